# The MIDI ports (RtMidi).
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
target_link_libraries(orvane_midi PRIVATE PkgConfig::RTMIDI)
