# Helpers every component uses to declare its targets.

# vl_plugin(Name SOURCES ... [LIBS ...]): a plug-in loaded by file name, "Name.so" in the program folder.
function(vl_plugin name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
  target_link_libraries(${name} PRIVATE vl_common ${A_LIBS})
  add_dependencies(${name} vl_data)
endfunction()

# vl_shared(Name SOURCES ... [LIBS ...]): a library other deliverables link, "libName.so".
function(vl_shared name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# vl_test_link(Target): a test program links with gold (binutils, like the default linker), which
# takes half the time of the default one for the large sanitizer builds the tests link, many of
# them with the same libraries. What ships keeps the default linker.
function(vl_test_link name)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${name} PRIVATE -fuse-ld=gold)
  endif()
endfunction()

# The sources of one test program are compiled together, VL_TEST_BATCH files to a unit, so that
# GoogleTest (and often Qt) is parsed once per unit instead of once per file. 0 or 1 compiles each
# file alone, which is quicker after an edit of one test file.
set(VL_TEST_BATCH 8 CACHE STRING "Test sources compiled together in one unit (0 or 1: each file alone)")

# Every test sees the same fonts, the ones the install step installs, whatever else the machine has.
set(VL_TEST_FONTS "FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tests/support/fonts.conf")

# vl_test(Name [QT] SOURCES ... [LIBS ...] [DEPENDS targets...]): a GoogleTest program registered
# with CTest, one entry per test and one for the whole program shuffled. With QT its main runs a
# QApplication (offscreen). Tests never need a display and find the program folder through
# VL_BIN_DIR.
function(vl_test name)
  cmake_parse_arguments(A "QT" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin
    BUILD_RPATH "${VL_BIN_DIR}")
  if(A_QT)
    set(main vl_testmain_qt)
  else()
    set(main vl_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} vl_testsupport ${main} GTest::gtest GTest::gmock)
  # Test code is built unoptimised: the test macros make large functions that cost most of the
  # build at -O1, and what the tests exercise keeps its own flags.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  if(VL_TEST_BATCH GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VL_TEST_BATCH})
    # In a unit every test file is an included one, and GCC warns of a test class deriving from a
    # fixture in the file's anonymous namespace as it would of a header that several units share;
    # each test file is still in exactly one unit.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  vl_test_link(${name})
  target_compile_definitions(${name} PRIVATE VL_BIN_DIR="${VL_BIN_DIR}"
    VL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(${name} vl_data ${A_DEPENDS})
  set(env "QT_QPA_PLATFORM=offscreen;${VL_TEST_FONTS};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
  # Leaks are looked for in the whole-program pass below, where every test runs once; the scan at
  # the exit of each one-test process would find the same leaks and costs about a fifth of its time.
  string(REPLACE "detect_leaks=1" "detect_leaks=0" env_each "${env}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 PROPERTIES ENVIRONMENT "${env_each}")
  # Besides one process per test: the whole program once, its tests in a shuffled order, so that
  # state one test leaves for another shows. The seed is printed ("Randomizing tests' orders with
  # a seed of N"); GTEST_RANDOM_SEED=N replays that order. It costs the most, so it starts first.
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}.shuffled PROPERTIES ENVIRONMENT "${env}" COST 1000 TIMEOUT 1800)
endfunction()

# vl_bench(Name SOURCES ... [LIBS ...]): a benchmark program, never run by the tests.
function(vl_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchbin
    BUILD_RPATH "${VL_BIN_DIR}")
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  target_compile_definitions(${name} PRIVATE VL_BIN_DIR="${VL_BIN_DIR}")
endfunction()
