# Warnings, sanitizers and the helpers every library and test program uses.

add_compile_options(-Wall -Wextra)
if(KV_WERROR)
  add_compile_options(-Werror)
endif()

if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# kv_add_library(NAME DIR [DEPS ...]): a static library of every source below DIR.
# Sources are globbed so that new files need no edit of a shared list.
function(kv_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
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
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kv_add_test_program(NAME [GUI] [LOCK name] DEPS ...): one GoogleTest program of every
# .cpp in the current folder (not below it), with the shared test main.
# GUI programs get a QApplication (run under Xvfb); LOCK serialises programs that share
# a fixed system resource such as a named shared-memory block.
function(kv_add_test_program name)
  cmake_parse_arguments(ARG "GUI" "LOCK" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE kv_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE kv_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE KV_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  set(props TIMEOUT 300)
  if(ARG_LOCK)
    list(APPEND props RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
endfunction()
