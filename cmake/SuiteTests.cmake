# Read by ctest (a test include file): one test per suite of a GoogleTest program, run as
# `PROGRAM --gtest_filter=SUITE.*`, so the program starts once per suite instead of once per
# test: a large sanitizer-built program spends about a second of its own in start-up and the
# leak check at exit, which dwarfs most unit tests. The suite list is made again whenever the
# program is newer than it.
#
# Set by the including file: DV_SUITE_EXE (the program), DV_SUITE_DIR (its working folder),
# DV_SUITE_NAME (the program's name, the prefix of each test's name), DV_SUITE_LIST (where the
# list is kept), DV_SUITE_TIMEOUT (seconds a listing may take).

if(NOT EXISTS "${DV_SUITE_EXE}")
  # A program that was not built fails as one test rather than vanishing from the run.
  add_test("${DV_SUITE_NAME}_NOT_BUILT" "${DV_SUITE_EXE}")
  return()
endif()

if(NOT EXISTS "${DV_SUITE_LIST}" OR "${DV_SUITE_EXE}" IS_NEWER_THAN "${DV_SUITE_LIST}")
  execute_process(
    COMMAND "${DV_SUITE_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${DV_SUITE_DIR}"
    TIMEOUT ${DV_SUITE_TIMEOUT}
    OUTPUT_VARIABLE _listing
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    file(REMOVE "${DV_SUITE_LIST}")
    message(WARNING "${DV_SUITE_NAME}: listing its tests failed (${_result}):\n${_listing}${_errors}")
    add_test("${DV_SUITE_NAME}_LISTING_FAILED" "${DV_SUITE_EXE}" --gtest_list_tests)
    return()
  endif()
  set(_content "")
  string(REPLACE "\n" ";" _lines "${_listing}")
  foreach(_line IN LISTS _lines)
    # Suites start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ...");
    # their tests are indented under them.
    if(_line MATCHES "^([^ #][^ ]*)\\.")
      set(_suite "${CMAKE_MATCH_1}")
      set(_test "${DV_SUITE_NAME}.${_suite}")
      string(APPEND _content
        "add_test([==[${_test}]==] [==[${DV_SUITE_EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
        "set_tests_properties([==[${_test}]==] PROPERTIES WORKING_DIRECTORY [==[${DV_SUITE_DIR}]==])\n")
    endif()
  endforeach()
  file(WRITE "${DV_SUITE_LIST}" "${_content}")
endif()
include("${DV_SUITE_LIST}")
