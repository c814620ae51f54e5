# Run as a script (cmake -P) after a test program is linked: lists the
# program's test suites and writes the CTest file that gives each suite an
# entry of its own, which runs the suite's tests one after another in one
# process (see brantel_discover_tests in brantel.cmake).
#
# Variables: TEST_EXECUTABLE (the program), TEST_WORKING_DIR (where its tests
# run), TEST_PREFIX (put before each suite's name: the test folder, since two
# programs may hold suites of one name), TEST_ENVIRONMENT (a NAME=value for
# the tests), TEST_TIMEOUT (the seconds that a suite's entry may take),
# TEST_FILE (the CTest file to write).
if(NOT TEST_TIMEOUT)
  message(FATAL_ERROR "gtest_suites.cmake needs TEST_TIMEOUT, the time limit of a suite's entry")
endif()
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# A suite is a line that does not start with a blank and ends with a full
# stop, perhaps followed by the type of a typed suite ("Suite.  # TypeParam
# = ..."); its tests follow on indented lines. The program's other lines of
# output (the test framework's greeting) end otherwise.
string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\.(  #[^\n]*)?(\n|$)" suite_lines "${listing}")
set(suites "")
foreach(line IN LISTS suite_lines)
  string(REGEX REPLACE "^\n?([A-Za-z0-9_/]+)\\..*$" "\\1" suite "${line}")
  list(APPEND suites "${suite}")
endforeach()
list(REMOVE_DUPLICATES suites)
list(LENGTH suites count)
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${listing}")
endif()

set(content "# Written by cmake/gtest_suites.cmake from ${TEST_EXECUTABLE} --gtest_list_tests.\n")
foreach(suite IN LISTS suites)
  set(name "${TEST_PREFIX}:${suite}")
  string(APPEND content
    "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${TEST_WORKING_DIR}]=]"
    " ENVIRONMENT [=[${TEST_ENVIRONMENT}]=] TIMEOUT ${TEST_TIMEOUT})\n")
endforeach()
file(WRITE "${TEST_FILE}" "${content}")
