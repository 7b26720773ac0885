# tavrolin_add_qtest(<name>
#     SOURCES <files...>
#     LIBRARIES <targets...>
#     [XVFB]            run under a private Xvfb display (tests/support/with-xvfb.sh)
#     [WM]              ... with a window manager (jwm) on that display
#     [TIMEOUT <s>]
#     [LABELS <labels...>]
#     [ENVIRONMENT <VAR=value...>])
#
# In the Windows build every test runs under wine64 (tests/support/wine-run.sh)
# on a private Xvfb display, since the Windows platform plugin draws its
# windows through Wine's X11 driver; XVFB and WM keep their meaning there.
#
# Naming: a QtTest program tests/<area>/<Subject>Test.cpp is the CTest test
# <area>_<Subject>, with '/' in <area> written '_' (tests/ui/main/TForm1Test.cpp
# is ui_main_TForm1); a script tests/<area>/<name>.sh is <area>_<name>.
# Its test class, the one QTEST_MAIN runs, is <Subject>Test (helper classes
# in the file are named as they like). tavrolin_add_qtest checks both
# against its first source file when CMake runs.
#
# Every test gets the project's version in TAVROLIN_VERSION (scripts check
# what they built against it).
#
# Every test runs with HOME and the XDG folders pointed into the build tree,
# so that nothing ever touches the real home folder, and on the offscreen
# platform unless it asks for Xvfb. Tests that use those folders should still
# point them at a QTemporaryDir of their own.
function(tavrolin_add_qtest name)
  cmake_parse_arguments(T "XVFB;WM" "TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT" ${ARGN})
  tavrolin_check_test_name(${name} ${T_SOURCES})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBRARIES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  tavrolin_target_defaults(${name})

  set(cmd $<TARGET_FILE:${name}>)
  if(WIN32)
    set(cmd ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh
      ${PROJECT_SOURCE_DIR}/tests/support/wine-run.sh ${cmd})
    set(T_XVFB ON)
  elseif(T_XVFB)
    set(cmd ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh ${cmd})
  endif()
  add_test(NAME ${name} COMMAND ${cmd})
  tavrolin_test_environment(${name} ${T_XVFB} ${T_WM})
  if(T_ENVIRONMENT)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${T_ENVIRONMENT})
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# tavrolin_add_script_test(<name> COMMAND <cmd...> [XVFB] [WM] [TIMEOUT s] [LABELS ...] [ENVIRONMENT ...])
# A test that is a script rather than a QtTest program; same environment.
function(tavrolin_add_script_test name)
  cmake_parse_arguments(T "XVFB;WM" "TIMEOUT" "COMMAND;LABELS;ENVIRONMENT" ${ARGN})
  set(cmd ${T_COMMAND})
  if(T_XVFB)
    set(cmd ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh ${cmd})
  endif()
  add_test(NAME ${name} COMMAND ${cmd})
  tavrolin_test_environment(${name} ${T_XVFB} ${T_WM})
  if(T_ENVIRONMENT)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${T_ENVIRONMENT})
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

function(tavrolin_check_test_name name first_source)
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" area "${area}")
  get_filename_component(stem ${first_source} NAME)
  if(NOT stem MATCHES "^([A-Za-z0-9]+)Test\\.cpp$")
    message(FATAL_ERROR "test ${name}: its first source, ${first_source}, is not named <Subject>Test.cpp")
  endif()
  set(expected ${area}_${CMAKE_MATCH_1})
  set(expected_class ${CMAKE_MATCH_1}Test)
  if(NOT name STREQUAL expected)
    message(FATAL_ERROR "test ${name} should be named ${expected} after its source ${first_source}")
  endif()

  get_filename_component(path ${first_source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(READ ${path} text)
  if(NOT text MATCHES "(^|\n)[ \t]*QTEST_(APPLESS_|GUILESS_)?MAIN[ \t]*\\([ \t]*([A-Za-z0-9_]+)[ \t]*\\)")
    message(FATAL_ERROR "test ${name}: ${first_source} has no QTEST_MAIN line naming its test class")
  endif()
  if(NOT CMAKE_MATCH_3 STREQUAL expected_class)
    message(FATAL_ERROR "test ${name}: its test class is ${CMAKE_MATCH_3}; name it ${expected_class} after its source ${first_source}")
  endif()
endfunction()

function(tavrolin_test_environment name xvfb wm)
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home} ${home}/.config ${home}/.local/share ${home}/runtime)
  set(env
    HOME=${home}
    XDG_CONFIG_HOME=${home}/.config
    XDG_DATA_HOME=${home}/.local/share
    XDG_RUNTIME_DIR=${home}/runtime
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    TAVROLIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    TAVROLIN_BINARY_DIR=${CMAKE_BINARY_DIR}
    TAVROLIN_VERSION=${PROJECT_VERSION})
  if(WIN32)
    list(APPEND env
      TAVROLIN_WINE_PREFIX=${TAVROLIN_WINE_PREFIX}
      TAVROLIN_WINE_PRIVATE=1
      "TAVROLIN_WINE_PATH=${TAVROLIN_WINE_PATH}")
  endif()
  if(xvfb)
    if(wm)
      list(APPEND env TAVROLIN_XVFB_WM=jwm)
    endif()
  else()
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
endfunction()
