# Folder-driven targets: adding a file to a folder needs no edit here.

# Targets compiled with the same flags share one precompiled header: the first target of a
# group makes it, the others reuse it (GROUP names the flags; ARGN adds headers to the set).
function(dv_precompile target group)
  if(NOT DV_PCH_HEADERS)
    return()
  endif()
  get_property(_owner GLOBAL PROPERTY DV_PCH_OWNER_${group})
  if(_owner)
    target_precompile_headers(${target} REUSE_FROM ${_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${DV_PCH_HEADERS} ${ARGN})
    set_property(GLOBAL PROPERTY DV_PCH_OWNER_${group} ${target})
  endif()
endfunction()

# DIRS is one folder or a ;-list of folders that make one library together.
function(dv_folder_library name dirs)
  set(_src)
  foreach(dir ${dirs})
    file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND _src ${_s})
  endforeach()
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  if(_src)
    add_library(${name} STATIC ${_src})
    target_compile_options(${name} PRIVATE ${DV_WARNINGS} ${DV_FUZZ_INSTRUMENT})
    if(DV_FUZZ_INSTRUMENT)
      dv_precompile(${name} library_fuzz)
    else()
      # Without the fuzzers' flags the libraries still differ in what they link (the test
      # kit brings GoogleTest's definitions), so each makes its own.
      dv_precompile(${name} library_${name})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# tests/a/b/*.cpp becomes one executable test_a_b that links everything below the client,
# and the libraries named after the folder. CTest runs it once per test suite, or once per
# test when it is named in DV_TESTS_ONE_PER_PROCESS.
function(dv_tests dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  string(REPLACE "tests/" "" _rel ${dir})
  string(REPLACE "/" "_" _rel ${_rel})
  set(_t test_${_rel})
  if(DV_TSAN AND NOT _t IN_LIST DV_THREAD_TESTS)
    return()
  endif()
  add_executable(${_t} ${_src} ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
  target_compile_options(${_t} PRIVATE ${DV_WARNINGS} ${DV_TEST_CODE_OPTIMIZE})
  dv_precompile(${_t} tests <gtest/gtest.h>)
  target_link_libraries(${_t} PRIVATE testkit GTest::gtest ${ARGN})
  set_target_properties(${_t} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Listing a sanitizer build's tests on a busy machine can take longer than the 5 s the
  # GoogleTest module allows, and a listing that times out stops the whole run. They are
  # also the long scenes: a higher cost makes CTest start them first, so that on a clean
  # checkout (no timings kept yet) the short suites fill the cores at the end instead of one
  # core idling behind the last scene.
  if(_t IN_LIST DV_TESTS_ONE_PER_PROCESS)
    include(GoogleTest)
    gtest_discover_tests(${_t} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests PROPERTIES COST 100)
  else()
    set(_include ${CMAKE_BINARY_DIR}/suites/${_t}_include.cmake)
    file(GENERATE OUTPUT ${_include} CONTENT
"set(DV_SUITE_EXE [==[$<TARGET_FILE:${_t}>]==])
set(DV_SUITE_DIR [==[${CMAKE_BINARY_DIR}/tests]==])
set(DV_SUITE_NAME [==[${_t}]==])
set(DV_SUITE_LIST [==[${CMAKE_BINARY_DIR}/suites/${_t}_list.cmake]==])
set(DV_SUITE_TIMEOUT 120)
include([==[${CMAKE_SOURCE_DIR}/cmake/SuiteTests.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
  endif()
endfunction()

# Each tests/fuzz/NAME_fuzz.cpp is one libFuzzer program fuzz_NAME.
function(dv_fuzzers dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_fuzz.cpp)
  foreach(_f ${_src})
    get_filename_component(_n ${_f} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" _n ${_n})
    add_executable(fuzz_${_n} ${_f})
    target_compile_options(fuzz_${_n} PRIVATE ${DV_WARNINGS} -fsanitize=fuzzer)
    target_link_options(fuzz_${_n} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${_n} PRIVATE client_app launcher_framework launcher_app tools_uninstaller)
    set_target_properties(fuzz_${_n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    dv_precompile(fuzz_${_n} fuzzers)
  endforeach()
  # Seed corpora are made by the fixture writers when the tests run, never committed:
  # tests/fuzz/seeds/*.cpp register a maker per target (see seeds.h).
  file(GLOB _seeds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/seeds/*.cpp)
  if(_seeds AND TARGET testkit)
    add_executable(make_fuzz_seeds ${_seeds})
    target_compile_options(make_fuzz_seeds PRIVATE ${DV_WARNINGS})
    target_link_libraries(make_fuzz_seeds PRIVATE testkit)
    set_target_properties(make_fuzz_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endfunction()

# Each bench/NAME.cpp is one Google Benchmark program bench_NAME.
function(dv_benchmarks dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(_f ${_src})
    get_filename_component(_n ${_f} NAME_WE)
    add_executable(bench_${_n} ${_f})
    target_compile_options(bench_${_n} PRIVATE ${DV_WARNINGS} ${DV_TEST_CODE_OPTIMIZE})
    target_link_libraries(bench_${_n} PRIVATE client_app testkit benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(bench_${_n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    dv_precompile(bench_${_n} benchmarks <benchmark/benchmark.h>)
  endforeach()
endfunction()
