# The standard headers that nearly every source of the libraries includes,
# precompiled once and shared by the libraries: parsing them again for each
# source was a large part of the build.
set(BRANTEL_LIBRARY_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstring> <functional> <optional>
  <span> <string> <string_view> <vector>)
file(WRITE ${PROJECT_BINARY_DIR}/library_pch.cpp "// Builds the libraries' shared precompiled header.\n")
add_library(brantel_library_pch OBJECT ${PROJECT_BINARY_DIR}/library_pch.cpp)
target_compile_options(brantel_library_pch PRIVATE ${BRANTEL_UBSAN_OPTIONS})
target_precompile_headers(brantel_library_pch PRIVATE ${BRANTEL_LIBRARY_PCH_HEADERS})

# brantel_library(<folder> [OWN_PCH] [DEPS lib...]): one static library per
# source folder, made of every .cpp file in it, so adding a source file needs no
# CMake edit. OWN_PCH builds the library its own precompiled header, for a
# library whose compile flags differ from the others'.
function(brantel_library name)
  cmake_parse_arguments(ARG "OWN_PCH" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(brantel_${name} STATIC ${sources})
  target_compile_options(brantel_${name} PRIVATE ${BRANTEL_UBSAN_OPTIONS})
  if(ARG_OWN_PCH)
    target_precompile_headers(brantel_${name} PRIVATE ${BRANTEL_LIBRARY_PCH_HEADERS})
  else()
    target_precompile_headers(brantel_${name} REUSE_FROM brantel_library_pch)
  endif()
  target_include_directories(brantel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(brantel_${name} PUBLIC ${ARG_DEPS})
endfunction()

# The test programs spend most of their build time parsing the GoogleTest and
# standard headers again for every file: one precompiled header, built once and
# shared by every test program, holds them. In a release build the test code
# itself is compiled at -O1 (the code under test keeps the libraries' own
# optimisation).
set(BRANTEL_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h> <algorithm> <array> <cstdint> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <map> <optional> <set> <sstream> <string>
  <string_view> <vector>)

function(brantel_test_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
  if(TARGET brantel_test_pch)
    target_precompile_headers(${target} REUSE_FROM brantel_test_pch)
  else()
    target_precompile_headers(${target} PRIVATE ${BRANTEL_TEST_PCH_HEADERS})
  endif()
endfunction()

# Test sources whose file-local names meet those of another test source of
# their program compile on their own.
set(BRANTEL_TEST_UNITY_SEPARATE
  tests/files/units_test.cpp
  tests/model_tables/statements_test.cpp
  tests/model_tables/system_sets_test.cpp
  tests/sparse/ma48ag_test.cpp
  tests/sparse/ma48bg_test.cpp
)

# brantel_test(<folder> [DEPS lib...]): one GoogleTest program per test folder.
function(brantel_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative IN_LIST BRANTEL_TEST_UNITY_SEPARATE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  add_executable(test_${name} ${sources})
  brantel_test_options(test_${name})
  # The test sources of one program compile many at a time in one unit: each
  # would otherwise instantiate the same test framework templates again.
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "BRANTEL_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
