# Helpers that give every library, test, benchmark and fuzzer the same shape.
#
#   qor_add_library(NAME SOURCES ... [DEPS ...])
#       Static library; the repository root is on its public include path so
#       system code includes "common/string_util.h", "config/...", ...
#   qor_add_gtest(NAME SOURCES ... [DEPS ...] [LABELS ...] [TIMEOUT s])
#       GoogleTest executable linked with the test kit (qor_test_support);
#       each test becomes one CTest test, run in parallel, labelled "unit"
#       or "integration" after the folder it is in (tests/unit/...,
#       tests/integration/...) besides any LABELS given.
#   qor_add_benchmark(NAME SOURCES ... [DEPS ...])
#       Google Benchmark executable in build/bench, listed in the benchmark
#       manifest (see qor_write_benchmark_manifest).
#   qor_write_benchmark_manifest(FILE)
#       Writes the paths of every benchmark executable, one per line.
#   qor_add_fuzzer(NAME SOURCES ... [DEPS ...])
#       libFuzzer target, only when QOR_FUZZ is on; lands in build/fuzz.

function(qor_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

function(qor_test_definitions target)
  target_compile_definitions(${target} PRIVATE
    QOR_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    QOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

function(qor_add_gtest name)
  if(NOT QOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main
                        Threads::Threads)
  # Every test links the one test kit (tests/support/).
  if(TARGET qor_test_support)
    target_link_libraries(${name} PRIVATE qor_test_support)
  endif()
  qor_test_definitions(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # Labels go on the folder: a list of them does not survive test discovery.
  qor_test_kind(kind)
  get_property(labels DIRECTORY PROPERTY LABELS)
  list(APPEND labels ${kind} ${ARG_LABELS})
  list(REMOVE_DUPLICATES labels)
  set_property(DIRECTORY PROPERTY LABELS ${labels})
endfunction()

# "unit" or "integration": the kind of the tests in the current folder,
# from where it is (tests/unit/... or tests/integration/...). Tests live in
# one of the two, so a test elsewhere is a configuration error.
function(qor_test_kind out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests
       ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^(unit|integration)(/|$)")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "tests belong in tests/unit or tests/integration, "
                        "not ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
endfunction()

function(qor_add_benchmark name)
  if(NOT QOR_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark
                        Threads::Threads)
  qor_test_definitions(${name})
  set_property(GLOBAL APPEND PROPERTY QOR_BENCHMARK_TARGETS ${name})
endfunction()

# The runner (./run.sh bench) reads this list instead of guessing which files
# in build/bench are benchmarks: helper programs and CMake's own folders sit
# there too.
function(qor_write_benchmark_manifest file)
  get_property(targets GLOBAL PROPERTY QOR_BENCHMARK_TARGETS)
  set(content "")
  foreach(target IN LISTS targets)
    string(APPEND content "$<TARGET_FILE:${target}>\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
endfunction()

function(qor_add_fuzzer name)
  if(NOT QOR_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  qor_test_definitions(${name})
endfunction()

# Adds every immediate sub-folder of the current folder that has a
# CMakeLists.txt, so each subsystem owns its own test/bench/fuzz folder.
function(qor_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
