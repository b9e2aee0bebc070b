# The layers are kept by the build itself: a library sees only its own folder and the
# libraries it links. Each probe compiles one include from inside a library; the test
# passes when the compiler says the header is not there (or, for the control, when the
# include builds), so a broken rule shows as a failing test, not a quiet include.
set(LAYERING_PROBES
    "core|persistence/json_io.h|absent"
    "cues|playlist/playlist.h|absent"
    "core|QWidget|absent"
    "ui_widgets|ui/host/commands.h|absent"
    "ui_live|ui/cues/cue_pages.h|absent"
    "ui_cues|ui/shell/main_window.h|absent"
    "ui_settings|ui/midi/midi_config_window.h|absent"
    "ui_live|ui/host/host.h|present")
foreach(probe ${LAYERING_PROBES})
  string(REPLACE "|" ";" fields "${probe}")
  list(GET fields 0 library)
  list(GET fields 1 header)
  list(GET fields 2 expect)
  string(MAKE_C_IDENTIFIER "${library}_${expect}_${header}" id)
  set(name layering_${id})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/layering/${name}.cpp)
  file(WRITE ${source} "#include <${header}>\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE orvane_${library})
  add_test(NAME Layering.${id} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  if(expect STREQUAL "absent")
    # Only the missing header counts: any other failure of the probe fails the test.
    set_tests_properties(Layering.${id} PROPERTIES
      PASS_REGULAR_EXPRESSION "${header}: No such file or directory")
  endif()
  # The probes build in the shared build tree: one at a time.
  set_tests_properties(Layering.${id} PROPERTIES RESOURCE_LOCK build_tree)
endforeach()
