# Precompiled headers: the standard library, nlohmann-json and Qt headers that nearly every
# translation unit pulls in are parsed once per target instead of once per file.
#
#   yc_precompile(target [WIDGETS] [TESTS])
#
# WIDGETS adds the Qt Widgets headers (only for targets that link Qt6::Widgets); TESTS adds
# GoogleTest. Each library builds its own header, so the compile options of every file stay its
# own; the test programs share one header per kind (yc_precompile_reuse).
set(YC_PCH_CORE
  <algorithm> <functional> <map> <memory> <optional> <set> <string> <string_view> <vector>
  <nlohmann/json.hpp> <QObject> <QString> <QStringList>)
set(YC_PCH_WIDGETS <QPainter> <QWidget> <QLabel> <QFrame> <QTimer>)
set(YC_PCH_TESTS <gtest/gtest.h>)

option(YC_PRECOMPILE "Precompile the common headers of each target" ON)

function(yc_precompile target)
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

# Uses the precompiled header of `from` (whose compile options `target` must share) instead of
# building one of its own.
function(yc_precompile_reuse target from)
  if(YC_PRECOMPILE)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${from})
  endif()
endfunction()
