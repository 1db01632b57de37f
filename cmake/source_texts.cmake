# The program's own source texts, packed into the resources under ":/src/", where the self-check
# reads them by module name (":/src/services/GameState"): the release audit and the package scan
# read every module, and the story checks read the catalogue's and the rules' texts. A module is
# the files it names joined in list order (cmake/concat.cmake), whatever folders they live in.
# Included by src/CMakeLists.txt once every target of the program exists; the texts go into the
# self-check's library, so that whatever links it reads them.
#
# The modules the checks name come first. Every other file of the program is a module of its
# own folder and file stem ("fx/env_layer": env_layer.h and env_layer.cpp), so that no file of the
# program is left out of the scans. Every text is compressed (zstd where rcc has it, else zlib),
# however little it gains (rcc's default keeps most of them raw): they are read once a check and
# would otherwise weigh on the release binary.

set(YC_SRCTEXT_DIR ${CMAKE_CURRENT_BINARY_DIR}/srctext)
set(YC_SRCTEXT_FILES)
set(YC_SRCTEXT_TAKEN)

# Packs the files (absolute paths) as the text of the module.
function(yc_pack_module module)
  set(_out ${YC_SRCTEXT_DIR}/${module})
  string(REPLACE ";" "|" _joined "${ARGN}")
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${_out} -DROOT=${PROJECT_SOURCE_DIR} -DIN=${_joined} -P ${PROJECT_SOURCE_DIR}/cmake/concat.cmake
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/cmake/concat.cmake
    COMMENT "Packing the source text of ${module}"
    VERBATIM)
  set(YC_SRCTEXT_FILES ${YC_SRCTEXT_FILES} ${_out} PARENT_SCOPE)
  set(YC_SRCTEXT_TAKEN ${YC_SRCTEXT_TAKEN} ${ARGN} PARENT_SCOPE)
endfunction()

# The source files of a target (absolute paths) whose names match the pattern.
function(yc_target_files out target pattern)
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_found)
  foreach(s ${_srcs})
    get_filename_component(_name ${s} NAME)
    if(_name MATCHES "${pattern}")
      get_filename_component(_abs ${s} ABSOLUTE BASE_DIR ${_dir})
      list(APPEND _found ${_abs})
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Packs the files of a target that match the pattern, after the files given first.
function(yc_module_text module target pattern)
  yc_target_files(_files ${target} "${pattern}")
  yc_pack_module(${module} ${ARGN} ${_files})
  set(YC_SRCTEXT_FILES ${YC_SRCTEXT_FILES} PARENT_SCOPE)
  set(YC_SRCTEXT_TAKEN ${YC_SRCTEXT_TAKEN} PARENT_SCOPE)
endfunction()

set(_src ${PROJECT_SOURCE_DIR}/src)
yc_module_text(main yc_shell "^root_view.*\\.(h|cpp)$" ${_src}/app/main.cpp)
yc_module_text(services/Data yc_catalogue "\\.(h|cpp)$")
# The rules engine is GameState and the pure rules beneath it: both are its source text.
yc_target_files(_rules yc_rules "\\.(h|cpp)$")
yc_module_text(services/GameState yc_game "^game_state.*\\.(h|cpp)$" ${_rules})
yc_module_text(services/Profile yc_game "^profile.*\\.(h|cpp)$")
yc_module_text(services/Ui yc_kit "^ui.*\\.(h|cpp)$")
foreach(screen title_screen map_screen home_screen event_screen combat_screen character_screen martial_screen
    bag_screen sect_screen settings_screen)
  yc_module_text(screens/${screen} yc_screens "^${screen}.*\\.(h|cpp)$")
endforeach()
# The self-check's runner and the release audit with the package scan, so that the audit scans
# itself among the modules.
yc_module_text(verifier yc_selfcheck "^(selfcheck|selfcheck_modes|release_audit|release_checks|packed_files|pack_scan)\\.(h|cpp)$")

# Every other file of the program, by folder and stem. The phone's platform code is compiled for
# Android only and the version header is generated from its template; both are the program's too.
set(_rest)
foreach(target yc_util yc_catalogue yc_rules yc_audio_port yc_audio yc_platform yc_game yc_kit yc_fx yc_shell
    yc_screens yc_selfcheck yc_selfcheck_screens yanchuan)
  yc_target_files(_files ${target} "\\.(h|cpp)$")
  list(APPEND _rest ${_files})
endforeach()
foreach(f platform/android_platform.cpp platform/android_platform.h platform/jni_bridge.cpp platform/jni_bridge.h
    util/version.h.in)
  list(APPEND _rest ${_src}/${f})
endforeach()
list(REMOVE_DUPLICATES _rest)
list(REMOVE_ITEM _rest ${YC_SRCTEXT_TAKEN})
set(_modules)
foreach(f ${_rest})
  file(RELATIVE_PATH _rel ${_src} ${f})
  get_filename_component(_folder ${_rel} DIRECTORY)
  get_filename_component(_stem ${f} NAME_WE)
  set(_module ${_folder}/${_stem})
  string(MAKE_C_IDENTIFIER ${_module} _key)
  if(NOT DEFINED _files_${_key})
    list(APPEND _modules ${_module})
  endif()
  list(APPEND _files_${_key} ${f})
endforeach()
foreach(m ${_modules})
  string(MAKE_C_IDENTIFIER ${m} _key)
  list(SORT _files_${_key} ORDER DESCENDING)
  yc_pack_module(${m} ${_files_${_key}})
endforeach()

qt_add_resources(yc_selfcheck "yc_source_texts" PREFIX "/src" BASE ${YC_SRCTEXT_DIR} FILES ${YC_SRCTEXT_FILES}
  OPTIONS --compress 9 --threshold 0)
