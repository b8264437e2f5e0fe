# Warnings, sanitizers and the helpers every library and test program uses.

add_compile_options(-Wall -Wextra)

# No path of the source or build tree is compiled in: the assertions' __FILE__ and the debug
# information name files from the tree's root ("./src/..."), whatever folder the tree was
# built in and whether or not ccache rewrites the paths it is given; gdb started in the
# source folder finds the sources. The build tree's map comes last, so that a build folder
# inside the source folder is mapped as a build folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
if(KV_WERROR)
  add_compile_options(-Werror)
endif()

# KV_SANITIZE=ON: AddressSanitizer and UndefinedBehaviorSanitizer. KV_SANITIZE=thread:
# ThreadSanitizer alone (it cannot share a program with AddressSanitizer); build only the
# programs whose threads are under test with it, in a tree of its own (./kv tsan).
if(KV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A shared library of ours names every library it needs (--no-undefined), except under clang's
# sanitizers: their runtime is linked into the program alone, and a library leaves its
# symbols to it.
set(KV_NO_UNDEFINED -Wl,--no-undefined)
if(KV_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(KV_NO_UNDEFINED "")
endif()

# Each test program links the whole editor with its debug information, about 700 MB a
# program unpacked: packed as they are linked they take a fraction of the disk, and stack
# traces read them the same.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" KV_LINKER_PACKS_DEBUG_INFO)
if(KV_LINKER_PACKS_DEBUG_INFO)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# The libraries and what each may use: a small graph, bottom up. Each library sees at compile
# time only its own folder and the folders it may use, directly or through them: its include
# root holds just those, as links to the source folders, so a wrong include fails to compile
# rather than only to link. The edits and the GUI toolkit are siblings: neither sees the other.
set(KV_LAYERS foundation imaging model playback edit gui views app)
set(KV_LAYER_USES_foundation "")
set(KV_LAYER_USES_imaging foundation)
set(KV_LAYER_USES_model imaging)
set(KV_LAYER_USES_playback model)
set(KV_LAYER_USES_edit playback)
set(KV_LAYER_USES_gui playback)
set(KV_LAYER_USES_views edit gui)
set(KV_LAYER_USES_app views)

# The folders of one library from the top down, where it has more than one floor: a folder
# includes only itself and the folders after it. The shell, on top, installs what the others
# reach above them (the library's install function at its root); the commands run the
# optimiser, the usage records and the tools; the shared services (help pages, the option
# upgrade, the project check, the translations) are at the bottom. tools/check-layers.py
# holds it in src/<layer> and tests/<layer>.
set(KV_LAYER_FOLDERS_app shell commands optimiser usage tools preferences preview rendering signals profile support)

# The layer of a library target (kv_model: model); empty for anything else.
function(kv_layer_of target out)
  set(layer "")
  if(target MATCHES "^kv_(.+)$" AND CMAKE_MATCH_1 IN_LIST KV_LAYERS)
    set(layer ${CMAKE_MATCH_1})
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# The layer itself and every layer it may use, directly or not, in KV_LAYERS order.
function(kv_layers_through layer out)
  set(seen ${layer})
  set(todo ${layer})
  while(todo)
    list(POP_FRONT todo l)
    foreach(u ${KV_LAYER_USES_${l}})
      if(NOT u IN_LIST seen)
        list(APPEND seen ${u})
        list(APPEND todo ${u})
      endif()
    endforeach()
  endwhile()
  set(result)
  foreach(l ${KV_LAYERS})
    if(l IN_LIST seen)
      list(APPEND result ${l})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The include root of a library of layer: one link per visible layer folder.
function(kv_layer_include_root layer out)
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  kv_layers_through(${layer} visible)
  file(MAKE_DIRECTORY ${root})
  foreach(l ${KV_LAYERS})
    if(l IN_LIST visible)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${l} ${root}/${l} SYMBOLIC)
    elseif(EXISTS ${root}/${l} OR IS_SYMLINK ${root}/${l})
      file(REMOVE ${root}/${l})
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Where a layer's generated headers go (configure_file into it before kv_add_library).
function(kv_generated_dir layer out)
  set(${out} ${PROJECT_BINARY_DIR}/generated/${layer}/${layer} PARENT_SCOPE)
endfunction()

# kv_add_library(NAME [DEPS ...] [PRIVATE_DEPS ...]): a static library of every source
# below the current folder, which is its layer's folder (NAME is kv_<layer>), but those under
# its modules/ folder: each of those is a shared module of its own, opened at run time.
# Sources are globbed so that new files need no edit of a shared list. Headers generated
# into kv_generated_dir(<layer>) are included as "<layer>/name.h", as the layer's own are.
function(kv_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/modules/")
  set(has_code FALSE)
  foreach(f ${srcs})
    if(f MATCHES "\\.(c|cpp)$")
      set(has_code TRUE)
    endif()
  endforeach()
  # A library joins the build once it holds code.
  if(NOT has_code)
    return()
  endif()
  kv_layer_of(${name} layer)
  if(NOT layer)
    message(FATAL_ERROR "kv_add_library: ${name} is not kv_<layer> of one of: ${KV_LAYERS}")
  endif()
  kv_layer_include_root(${layer} root)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${root})
  kv_layers_through(${layer} visible)
  foreach(l ${visible})
    if(IS_DIRECTORY ${PROJECT_BINARY_DIR}/generated/${l})
      target_include_directories(${name} PUBLIC ${PROJECT_BINARY_DIR}/generated/${l})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kv_add_test_program(NAME [GUI] [DISPLAY] [LOCK name] DEPS ...): one GoogleTest program of
# every .cpp in the current folder (not below it), with the shared test main.
# GUI programs get a QApplication (run under Xvfb); DISPLAY marks a program without one that
# still talks to the X display (OpenGL); OFFSCREEN runs a program under Qt's offscreen
# platform without a display. Programs that need no display run with leak
# detection (tools/lsan.supp names what a library leaks by design); under Xvfb libdbus and
# Mesa leak small blocks, so the others run without. LOCK serialises programs that share
# a fixed system resource such as a named shared-memory block; LOCK pointer is the X pointer
# and focus (kv_hold_pointer). The shared main calls the install function of every layer the
# program links (KV_TEST_INSTALL_<LAYER>).
function(kv_add_test_program name)
  cmake_parse_arguments(ARG "GUI;DISPLAY;OFFSCREEN;SERIAL" "LOCK" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/testmain.cpp)
  target_link_libraries(${name} PRIVATE kv_testsupport)
  if(ARG_GUI)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
    target_compile_definitions(${name} PRIVATE KV_TEST_GUI=1)
  endif()
  set(linked)
  foreach(dep ${ARG_DEPS})
    kv_layer_of(${dep} layer)
    if(layer)
      kv_layers_through(${layer} below)
      list(APPEND linked ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  foreach(l ${linked})
    string(TOUPPER ${l} L)
    target_compile_definitions(${name} PRIVATE KV_TEST_INSTALL_${L}=1)
  endforeach()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE KV_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  set(props TIMEOUT 300)
  if(ARG_GUI OR ARG_DISPLAY)
    list(APPEND props ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0")
  else()
    list(APPEND props ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
  endif()
  set(hold)
  if(ARG_LOCK STREQUAL "pointer")
    # Held across test runs too: a second CTest on the same display waits for it.
    target_compile_definitions(${name} PRIVATE KV_TEST_POINTER_LOCK=1)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${KV_ON_DISPLAY})
    set(hold KIND display)
    if(ARG_SERIAL)
      # The display to itself: no other program's window takes the focus in the middle of a drag.
      list(APPEND hold SERIAL)
    endif()
  elseif(ARG_LOCK)
    list(APPEND props RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(ARG_SERIAL AND NOT hold)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(ARG_OFFSCREEN)
    # Widget-free programs prove it: listed and run through env, under Qt's offscreen
    # platform and without an X display.
    find_program(KV_ENV_PROGRAM env REQUIRED)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
                 ${KV_ENV_PROGRAM} -u DISPLAY QT_QPA_PLATFORM=offscreen)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       TEST_LIST ${name}_TESTS PROPERTIES ${props})
  if(hold)
    kv_hold_pointer(${name}_TESTS ${hold})
  endif()
endfunction()

# The tests that need the X pointer and the keyboard focus to themselves: they move the
# pointer, read where it is, or take the focus. ./kv test starts a pool of displays, writes
# CTest's resource file for it and sets KV_TEST_DISPLAY_POOL: CTest then gives each
# such test a display of the pool to itself, through RESOURCE_GROUPS, and tests/support/
# ondisplay.sh points the test's DISPLAY at it. A plain ctest has no pool: these tests hold
# the "pointer" lock on its one display and run one at a time, the SERIAL ones alone. The
# choice is made as CTest reads the tests (a lock once set cannot be taken off), so one tree
# serves both.
set(KV_ON_DISPLAY ${PROJECT_SOURCE_DIR}/tests/support/ondisplay.sh)

# kv_hold_pointer(LIST KIND display|desktop|none [SERIAL] [PROCESSORS n] [TESTS var]): the
# tests named by the CTest variable LIST. A desktop is a display with openbox running; none
# is for a test that starts a display of its own. The variable TESTS holds CTest code that
# adds them first.
function(kv_hold_pointer list)
  cmake_parse_arguments(ARG "SERIAL" "KIND;PROCESSORS;TESTS" "" ${ARGN})
  set(adding "")
  if(ARG_TESTS)
    set(adding "${${ARG_TESTS}}")
  endif()
  set(pool "")
  if(NOT ARG_KIND STREQUAL "none")
    string(APPEND pool " RESOURCE_GROUPS ${ARG_KIND}:1")
  endif()
  if(ARG_PROCESSORS)
    string(APPEND pool " PROCESSORS ${ARG_PROCESSORS}")
  endif()
  set(alone " RESOURCE_LOCK pointer")
  if(ARG_SERIAL)
    string(APPEND alone " RUN_SERIAL TRUE")
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${list}_pointer.cmake)
  file(GENERATE OUTPUT ${file} CONTENT "${adding}
foreach(kv_test IN LISTS ${list})
  if(DEFINED ENV{KV_TEST_DISPLAY_POOL})
    set_tests_properties(\"\${kv_test}\" PROPERTIES${pool})
  else()
    set_tests_properties(\"\${kv_test}\" PROPERTIES${alone})
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# kv_pointer_test(NAME TARGET [ARGS ...] [TIMEOUT s] [ENVIRONMENT ...] [KIND ...] [SERIAL]
# [PROCESSORS n] [COST c]): one CTest entry running TARGET, held as kv_hold_pointer holds its
# tests. Added as CTest reads the directory's includes, before its add_test entries.
function(kv_pointer_test name target)
  cmake_parse_arguments(ARG "SERIAL" "KIND;PROCESSORS;TIMEOUT;COST" "ARGS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_KIND)
    set(ARG_KIND display)
  endif()
  set(args "")
  foreach(a ${ARG_ARGS})
    string(APPEND args " [==[${a}]==]")
  endforeach()
  set(props "")
  foreach(p TIMEOUT COST ENVIRONMENT)
    if(ARG_${p})
      string(APPEND props " ${p} [==[${ARG_${p}}]==]")
    endif()
  endforeach()
  set(serial)
  if(ARG_SERIAL)
    set(serial SERIAL)
  endif()
  string(MAKE_C_IDENTIFIER "${name}" id)
  set(code "add_test([==[${name}]==] [==[${KV_ON_DISPLAY}]==] [==[$<TARGET_FILE:${target}>]==]${args})
set_tests_properties([==[${name}]==] PROPERTIES${props})
set(kv_pointer_${id} [==[${name}]==])")
  kv_hold_pointer(kv_pointer_${id} KIND ${ARG_KIND} PROCESSORS "${ARG_PROCESSORS}" ${serial} TESTS code)
endfunction()

# The small controls' pictures a layer's widgets ask for (drawn by tools/icons/controls.py):
# resources/icons/<layer>/<prefix>/<name>.png is found as ":/<prefix>/<name>". Further files,
# their aliases already set, come after the layer.
function(kv_add_control_icons target layer)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/${layer}/*/*.png)
  foreach(file ${files})
    get_filename_component(name ${file} NAME_WE)
    get_filename_component(dir ${file} DIRECTORY)
    get_filename_component(prefix ${dir} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${prefix}/${name})
  endforeach()
  qt_add_resources(${target} ${target}_control_icons PREFIX / FILES ${files} ${ARGN})
endfunction()
