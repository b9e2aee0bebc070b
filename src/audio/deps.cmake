# The audio input (PortAudio for sound cards, JACK itself for JACK's clients) and the
# spectrum (KissFFT, float).
pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
target_link_libraries(orvane_audio PRIVATE PkgConfig::PORTAUDIO PkgConfig::KISSFFT PkgConfig::JACK)
