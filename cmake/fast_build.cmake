# A clean build (CI builds from a fresh clone, without a compiler cache) spends most of
# its time parsing the same standard, JSON, Qt and GoogleTest headers in every source and
# linking some fifty programs. Included once, after every target exists, this file gives
# each Qt target a precompiled header shared by all targets compiled with the same
# flags, and links the programs with lld where the compiler can use it. Neither changes
# what is compiled or how it is optimised.
include_guard(GLOBAL)

# Every target of the build, in src/, tests/ and below.
function(orvane_fast_build_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    orvane_fast_build_targets(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The libraries whose compile settings reach a target's sources: its own, and what
# the project's libraries pass on.
function(orvane_fast_build_links target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue name)
    if(name IN_LIST seen)
      continue()
    endif()
    if(NOT TARGET ${name})
      # A library found by pkg-config in a subfolder: its flags are in the cache.
      if(name MATCHES "^PkgConfig::(.+)$")
        if("-pthread" IN_LIST ${CMAKE_MATCH_1}_CFLAGS_OTHER)
          list(APPEND seen -pthread)
        endif()
      elseif(name MATCHES "::" AND NOT name MATCHES "^\\$<LINK_ONLY:")
        list(APPEND seen unknown)
      endif()
      continue()
    endif()
    list(APPEND seen ${name})
    get_target_property(imported ${name} IMPORTED)
    if(imported)
      get_target_property(options ${name} INTERFACE_COMPILE_OPTIONS)
      if("-pthread" IN_LIST options)
        list(APPEND seen -pthread)
      endif()
      continue()
    endif()
    get_target_property(type ${name} TYPE)
    get_target_property(links ${name} INTERFACE_LINK_LIBRARIES)
    if(name STREQUAL target AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own_links ${name} LINK_LIBRARIES)
      list(APPEND links ${own_links})
    endif()
    foreach(link ${links})
      if(link AND NOT link MATCHES "-NOTFOUND$")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

set(ORVANE_PCH_STANDARD
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <span>
    <sstream> <stdexcept> <string> <string_view> <thread> <utility> <vector>
    <nlohmann/json.hpp>)
set(ORVANE_PCH_QT
    <QApplication> <QCheckBox> <QComboBox> <QDoubleSpinBox> <QFrame> <QGridLayout>
    <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QMouseEvent>
    <QObject> <QPainter> <QPointer> <QPushButton> <QScrollArea> <QSignalBlocker>
    <QSpinBox> <QString> <QTabWidget> <QTimer> <QVBoxLayout> <QWidget>)

# One precompiled header per set of compile flags that decide whether GCC may use it:
# the interface's (Qt, position independent) with or without -pthread, with or without
# GoogleTest. A target whose flags differ is told so by -Winvalid-pch, an error under
# -Werror.
function(orvane_fast_build_host flavour)
  set(host orvane_pch_${flavour})
  if(TARGET ${host})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${flavour}.cpp)
  file(WRITE ${source} "// The precompiled header's own translation unit.\n")
  add_library(${host} OBJECT ${source})
  target_link_libraries(${host} PRIVATE nlohmann_json::nlohmann_json)
  set(headers ${ORVANE_PCH_STANDARD})
  if(flavour MATCHES "qt")
    target_link_libraries(${host} PRIVATE Qt6::Widgets Qt6::Network)
    target_compile_definitions(${host} PRIVATE QT_NO_KEYWORDS)
    list(APPEND headers ${ORVANE_PCH_QT})
  endif()
  if(flavour MATCHES "pthread")
    target_compile_options(${host} PRIVATE -pthread)
  endif()
  if(flavour MATCHES "test")
    target_link_libraries(${host} PRIVATE GTest::gtest)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

function(orvane_fast_build)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  # A build through a compiler cache (ccache) would miss the cache on every source
  # that uses a precompiled header, so there the headers are compiled as before.
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(precompile_default OFF)
  else()
    set(precompile_default ON)
  endif()
  set(ORVANE_PRECOMPILE_HEADERS ${precompile_default} CACHE BOOL
      "Precompile the Qt and GoogleTest headers shared by the interface's targets")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ORVANE_HAVE_LLD)
  # tests/ finds these for itself; the hosts and the checks of the links live here.
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
  orvane_fast_build_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    # The layering probes prove what a library cannot include: they compile alone.
    if(target MATCHES "^(layering_|orvane_pch_)" OR type STREQUAL "INTERFACE_LIBRARY"
       OR type STREQUAL "UTILITY")
      continue()
    endif()
    orvane_fast_build_links(${target} links)
    list(FILTER links INCLUDE REGEX "^(Qt6::|GTest::|-pthread$|unknown$)")
    set(flavour engine)
    if(links MATCHES "Qt6::")
      set(flavour qt)
    endif()
    if(links MATCHES "-pthread")
      string(APPEND flavour _pthread)
    endif()
    if(links MATCHES "GTest::")
      string(APPEND flavour _test)
    endif()
    if(NOT ORVANE_PRECOMPILE_HEADERS)
    elseif(flavour MATCHES "^engine")
      # Sources without Qt parse far fewer headers, and GCC 12, given them precompiled,
      # inlines std::string differently and reports impossible out-of-bounds copies in
      # them (the family of false reports behind the top file's -Wno-restrict).
    elseif(links MATCHES "unknown")
      # Flags from a library not seen from here: GCC could not be sure to use a shared
      # precompiled header, so the target compiles its headers itself.
    else()
      orvane_fast_build_host(${flavour})
      target_precompile_headers(${target} REUSE_FROM orvane_pch_${flavour})
    endif()
    if(ORVANE_HAVE_LLD AND type MATCHES "EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY")
      target_link_options(${target} PRIVATE -fuse-ld=lld)
    endif()
  endforeach()
endfunction()
orvane_fast_build()

