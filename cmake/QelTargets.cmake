# Shared build rules: warnings, sanitizers and helpers that add tests,
# fuzz targets, benchmarks and deliverables in one uniform way.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Relative relocations packed (DT_RELR) where the linker and C library have
# them: the loader reads a bitmap of a few KB instead of 24 bytes for every
# vtable slot and pointer it relocates, pages that otherwise stay resident
# in every process of the platform (some 700 KB in a start-up benchmark).
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QEL_LINKER_PACKS_RELOCATIONS)
if(QEL_LINKER_PACKS_RELOCATIONS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

if(QEL_SANITIZE)
  set(_qel_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_qel_san})
  add_link_options(${_qel_san})
endif()

if(QEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QEL_FUZZ needs clang")
  endif()
  # Instrument everything for coverage; only the fuzz targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# qel_add_tests(NAME <name> SOURCES <files...> LIBS <libs...> [LABELS <labels>]
#               [PROPERTIES <name> <value>...])
# One GoogleTest executable; each test case becomes a CTest test, with the
# further test properties given. Nothing without QEL_TESTS.
function(qel_add_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  if(NOT QEL_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The deliverable whose list of expected findings the screen checks read
  # (qeltest/ExpectedFindings.h): the top folder of the test's sources.
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX MATCH "^[^/]+" _top "${_rel}")
  if(_top AND NOT _top STREQUAL "platform")
    target_compile_definitions(${T_NAME} PRIVATE QEL_EXPECTED_FINDINGS="${_top}")
  endif()
  # Every message box, popup and menu its tests open is judged against that
  # list (qeltest/WindowJudging.h).
  if("qel_testing" IN_LIST T_LIBS)
    target_sources(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testing/support/each-test/JudgeWindows.cpp)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${T_LABELS}" TIMEOUT 120 ${T_PROPERTIES})
endfunction()

# qel_add_test_dir(NAME <name> DIR <folder> LIBS <libs...> [LABELS <labels>]
#                  [PROPERTIES <name> <value>...])
# Every *.cpp in the folder is part of one test executable.
function(qel_add_test_dir)
  cmake_parse_arguments(T "" "NAME;DIR" "LIBS;LABELS;PROPERTIES" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(_srcs)
    qel_add_tests(NAME ${T_NAME} SOURCES ${_srcs} LIBS ${T_LIBS} LABELS ${T_LABELS} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()

# qel_add_fuzzer(NAME <name> SOURCES <files...> LIBS <libs...>)
# Built only with QEL_FUZZ; tools/test runs each one for a bounded time.
function(qel_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT QEL_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QEL_FUZZERS ${F_NAME})
endfunction()

# qel_add_bench(NAME <name> SOURCES <files...> LIBS <libs...>)
# Built only with QEL_BENCH; tools/test runs each one once in a short mode.
function(qel_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT QEL_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # Helpers shared by several benchmarks (bench/common).
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
  # The bare application as the launcher starts it (bench/common/AppStartBench.h).
  if(TARGET qel_bare_app AND TARGET qel-launch)
    add_dependencies(${B_NAME} qel_bare_app qel-launch)
    target_compile_definitions(${B_NAME} PRIVATE QEL_LAUNCHER_PATH="$<TARGET_FILE:qel-launch>"
                               QEL_BARE_DELIVERABLE_PATH="$<TARGET_FILE:qel_bare_app>")
  endif()
  set_property(GLOBAL APPEND PROPERTY QEL_BENCHES ${B_NAME})
endfunction()

# qel_add_deliverable(NAME <app> SOURCES <files...> LIBS <libs...>)
# A deliverable is a shared library that exports QelMain; the launcher loads it.
function(qel_add_deliverable)
  cmake_parse_arguments(D "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${D_NAME} SHARED ${D_SOURCES})
  target_link_libraries(${D_NAME} PRIVATE ${D_LIBS})
  set_target_properties(${D_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/apps)
endfunction()
