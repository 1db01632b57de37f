# Precompiled headers: the standard library, nlohmann-json and Qt headers that nearly every
# translation unit pulls in are parsed once per kind of target instead of once per file.
#
#   yc_precompile(target [WIDGETS] [SIZED])
#
# The libraries and benchmarks reuse one header per kind, built by a holder target of its own
# (yc_pch_core, or yc_pch_widgets for targets that link Qt6::Widgets), so a layer's files never
# wait for a header of their own. A target that reuses a header must compile with the holder's
# options: the same Qt modules' defines that the header reads, QT_NO_KEYWORDS, PIC and debug level.
#
#   yc_precompile_own(target [WIDGETS] [TESTS])   builds a header of the target's own (TESTS adds
#   yc_precompile_reuse(target from)              GoogleTest); the test programs share theirs
#                                                 through yc_precompile_reuse.
set(YC_PCH_CORE
  <algorithm> <functional> <map> <memory> <optional> <set> <string> <string_view> <vector>
  <nlohmann/json.hpp> <QObject> <QString> <QStringList>)
set(YC_PCH_WIDGETS <QPainter> <QWidget> <QLabel> <QFrame> <QTimer>)
set(YC_PCH_TESTS <gtest/gtest.h>)

option(YC_PRECOMPILE "Precompile the common headers" ON)

function(yc_precompile_own target)
  if(NOT YC_PRECOMPILE)
    return()
  endif()
  cmake_parse_arguments(P "WIDGETS;TESTS" "" "" ${ARGN})
  set(_headers ${YC_PCH_CORE})
  if(P_WIDGETS)
    list(APPEND _headers ${YC_PCH_WIDGETS})
  endif()
  if(P_TESTS)
    list(APPEND _headers ${YC_PCH_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()

# Uses the precompiled header of `from` instead of building one of its own.
function(yc_precompile_reuse target from)
  if(YC_PRECOMPILE)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${from})
  endif()
endfunction()

# The holders of the shared headers: an empty file compiled with the options of the libraries.
if(YC_PRECOMPILE)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/yc_pch_holder.cpp
    CONTENT "// Compiled only to build the shared precompiled header of its target.\n")
  add_library(yc_pch_core OBJECT ${PROJECT_BINARY_DIR}/yc_pch_holder.cpp)
  target_link_libraries(yc_pch_core PUBLIC Qt6::Core nlohmann_json::nlohmann_json)
  target_compile_definitions(yc_pch_core PUBLIC QT_NO_KEYWORDS)
  yc_precompile_own(yc_pch_core)
  add_library(yc_pch_widgets OBJECT ${PROJECT_BINARY_DIR}/yc_pch_holder.cpp)
  target_link_libraries(yc_pch_widgets PUBLIC yc_pch_core Qt6::Widgets)
  yc_precompile_own(yc_pch_widgets WIDGETS)
endif()

# SIZED: a release build compiles the target for its bytes (-Os) and without the shared header,
# which is compiled for speed and which GCC refuses for a file built with other optimisation.
function(yc_precompile target)
  cmake_parse_arguments(P "WIDGETS;SIZED" "" "" ${ARGN})
  if(P_SIZED)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:Release>:-Os>")
    string(TOUPPER "${CMAKE_BUILD_TYPE}" _config)
    if(_config STREQUAL "RELEASE")
      return()
    endif()
  endif()
  if(P_WIDGETS)
    yc_precompile_reuse(${target} yc_pch_widgets)
  else()
    yc_precompile_reuse(${target} yc_pch_core)
  endif()
endfunction()
