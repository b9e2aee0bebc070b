# Libraries the engine's adapters link (audio, MIDI): each subsystem keeps its own list
# in src/<folder>/deps.cmake, working on the orvane_engine target.
file(GLOB ENGINE_DEP_FILES ${CMAKE_CURRENT_SOURCE_DIR}/*/deps.cmake)
foreach(dep_file ${ENGINE_DEP_FILES})
  include(${dep_file})
endforeach()
