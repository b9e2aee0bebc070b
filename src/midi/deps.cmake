# The MIDI ports (RtMidi), and JACK to connect them by name when RtMidi runs on JACK.
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
target_link_libraries(orvane_midi PRIVATE PkgConfig::RTMIDI PkgConfig::JACK)
