# brantel_library(<folder> [DEPS lib...]): one static library per source folder,
# made of every .cpp file in it, so adding a source file needs no CMake edit.
function(brantel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(brantel_${name} STATIC ${sources})
  target_include_directories(brantel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(brantel_${name} PUBLIC ${ARG_DEPS})
endfunction()

# brantel_test(<folder> [DEPS lib...]): one GoogleTest program per test folder.
function(brantel_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "BRANTEL_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
