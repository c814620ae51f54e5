# The standard headers that nearly every source of the libraries includes,
# precompiled once and shared by the libraries, so that no source parses them
# again.
set(BRANTEL_LIBRARY_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstring> <functional> <optional>
  <span> <string> <string_view> <vector>)
file(WRITE ${PROJECT_BINARY_DIR}/library_pch.cpp "// Builds the libraries' shared precompiled header.\n")

# brantel_library_pch_target(<target> <options...>): a shared precompiled
# header of the libraries, made with the compile options given; a library
# can reuse only one made with its own options.
function(brantel_library_pch_target target)
  add_library(${target} OBJECT ${PROJECT_BINARY_DIR}/library_pch.cpp)
  target_compile_options(${target} PRIVATE ${BRANTEL_UBSAN_OPTIONS} ${ARGN})
  target_precompile_headers(${target} PRIVATE ${BRANTEL_LIBRARY_PCH_HEADERS})
endfunction()

# The libraries that carry the fuzzer's coverage reuse brantel_library_pch;
# where some do not (BRANTEL_FUZZ_UNREACHED), those reuse
# brantel_library_uncovered_pch.
brantel_library_pch_target(brantel_library_pch ${BRANTEL_FUZZ_COVERAGE})
if(BRANTEL_FUZZ_COVERAGE)
  brantel_library_pch_target(brantel_library_uncovered_pch)
endif()

# Code to optimise in a build that is otherwise not optimised (CI's sanitizer
# build sets these in .ci/sanitizer.cmake): the libraries named in
# BRANTEL_HOT_LIBRARIES and the sources (relative to the project) named in
# BRANTEL_HOT_SOURCES compile with BRANTEL_HOT_OPTIONS. Sources compiled
# separately in a library that is otherwise not optimised parse their headers
# themselves: a precompiled header is made at one level.
set(BRANTEL_HOT_OPTIONS "" CACHE STRING "Compile options of the code named hot")
set(BRANTEL_HOT_LIBRARIES "" CACHE STRING "Libraries (by folder) that compile with BRANTEL_HOT_OPTIONS")
set(BRANTEL_HOT_SOURCES "" CACHE STRING "Sources that compile with BRANTEL_HOT_OPTIONS")
# A hot library whose code compiles faster at another level of optimisation
# gives that level in BRANTEL_HOT_OPTIONS_<folder>, after BRANTEL_HOT_OPTIONS.
# It still reuses the hot precompiled header: -O1 and -O2 define the same
# macros, and clang takes the header made at -O1 for a source built at -O2.
if(BRANTEL_HOT_OPTIONS)
  brantel_library_pch_target(brantel_library_hot_pch ${BRANTEL_FUZZ_COVERAGE} ${BRANTEL_HOT_OPTIONS})
  if(BRANTEL_FUZZ_COVERAGE)
    brantel_library_pch_target(brantel_library_hot_uncovered_pch ${BRANTEL_HOT_OPTIONS})
  endif()
endif()

# brantel_hot_sources(<sources...>): of the sources, those named in
# BRANTEL_HOT_SOURCES compile with BRANTEL_HOT_OPTIONS and without the
# library's precompiled header.
function(brantel_hot_sources)
  if(NOT BRANTEL_HOT_OPTIONS)
    return()
  endif()
  foreach(source ${ARGN})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative IN_LIST BRANTEL_HOT_SOURCES)
      set_source_files_properties(${source} PROPERTIES
        COMPILE_OPTIONS "${BRANTEL_HOT_OPTIONS}" SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# The libraries' sources compile several at a time in one unit: the headers
# they share and the templates they instantiate are then compiled once per batch
# rather than once per file. .ci/unity_check proves that batching changes no
# call and no reference to data: it compiles the libraries both ways and
# compares what every function refers to.
option(BRANTEL_LIBRARY_UNITY "Compile the libraries' sources in batches" ON)
set(BRANTEL_LIBRARY_UNITY_BATCH 8 CACHE STRING "Library sources per batch")
# Library sources that compile on their own: in a batch, a call or name in them
# would bind to another source's file-local overload or template, or their
# file-local names clash with another source's (see .ci/unity_check), or a
# diagnostic pragma that they or their headers set at file scope would reach
# the sources after them.
set(BRANTEL_LIBRARY_UNITY_SEPARATE
  base/reporters.cpp
  base/size_texts.cpp
  base/termination.cpp
  base/tlog.cpp
  base/words.cpp
  closure/closure_types.cpp
  closure/component_list_files.cpp
  closure/component_tables_fill.cpp
  closure/earlier_closure.cpp
  closure/editor.cpp
  closure/environment_file.cpp
  closure/information_files.cpp
  closure/save_dialogue.cpp
  closure/swap_statements.cpp
  data/component_labels.cpp
  data/dispatch.cpp
  data/header_labels.cpp
  data/header_reads.cpp
  data/set_expressions.cpp
  data/set_mappings.cpp
  data/subsets.cpp
  data/text_headings.cpp
  data/value_copies.cpp
  data/value_writes.cpp
  data/work_files.cpp
  driver/passes.cpp
  driver/run_end.cpp
  driver/run_set_up.cpp
  driver/start_up.cpp
  driver/step_end.cpp
  driver/step_solve.cpp
  driver/subinterval_end.cpp
  equations/header_forms.cpp
  equations/layout.cpp
  equations/nonzeros_info.cpp
  equations/organise.cpp
  equations/set_header_readers.cpp
  equations/set_headers.cpp
  equations/variable_headers.cpp
  files/file_services.cpp
  files/opsfl.cpp
  files/opsfpn.cpp
  files/unit_runtime.cpp
  headers/classic_checks.cpp
  headers/counted_records.cpp
  headers/creation_info.cpp
  headers/data_records_v3.cpp
  headers/getv3_readers.cpp
  headers/putheaders.cpp
  headers/read_header_methods.cpp
  headers/read_write_error_handler.cpp
  headers/record_format.cpp
  headers/text_copies.cpp
  headers/xxnb_xxwt.cpp
  input/component_statements.cpp
  input/component_syntax.cpp
  input/kyrwcmf.cpp
  input/terminal_lines.cpp
  input/typed_values.cpp
  lu/wqrlu.cpp
  lu/wqrnlu.cpp
  lu/wqwlu.cpp
  manual/manref.cpp
  memory/lhs_store_checks.cpp
  memory/memory_probe.cpp
  memory/sizing_reports.cpp
  memory/solution_work_files.cpp
  models/brantel/backsolve_group.cpp
  models/brantel/backsolve_terms.cpp
  models/brantel/backsolves_crop.cpp
  models/brantel/backsolves_land.cpp
  models/brantel/backsolves_water.cpp
  models/brantel/eqgroup5to7_a.cpp
  models/brantel/eqgroup5to7_b.cpp
  models/brantel/eqgroup5to7_c.cpp
  models/brantel/eqgroup5to7_terms.cpp
  models/brantel/eqgroup5to7_zq_table.cpp
  models/brantel/group02.cpp
  models/brantel/group03.cpp
  models/brantel/group04.cpp
  models/brantel/group05.cpp
  models/brantel/group06.cpp
  models/brantel/group10.cpp
  models/toy/toy_newton_model.cpp
  model_tables/file_tables.cpp
  model_tables/system_sets.cpp
  multistep/updated_data.cpp
  results/cumulative_solutions.cpp
  results/simulation_start.cpp
  results/solution_top.cpp
  results/updated_data_files.cpp
  run_files/name_table_checks.cpp
  run_files/work_files_opening.cpp
  shocks/subtotals.cpp
  shocks/terminal_shocks.cpp
  solver/kytearcve.cpp
  solver/lu_tuning_mode.cpp
  solver/old_lu_read.cpp
  sparse/ma50b.cpp
  startup/command_line.cpp
  startup/identity_checks.cpp
  startup/kycop.cpp
  startup/kyopcf.cpp
  startup/program_does.cpp
  models/brantel/synthetic_data.cpp
)

# brantel_compile_separately(<list variable> sources...): of the sources, those
# named (relative to the project) in the list compile on their own, outside the
# unity batches.
function(brantel_compile_separately list)
  foreach(source ${ARGN})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative IN_LIST ${list})
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# brantel_library(<folder> [OWN_PCH] [DEPS lib...]): one static library per
# source folder, made of every .cpp file in it, so adding a source file needs no
# CMake edit. OWN_PCH builds the library its own precompiled header, for a
# library whose compile flags differ from the others'.
function(brantel_library name)
  cmake_parse_arguments(ARG "OWN_PCH" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(/|_)main\\.cpp$")
  brantel_compile_separately(BRANTEL_LIBRARY_UNITY_SEPARATE ${sources})
  add_library(brantel_${name} STATIC ${sources})
  target_compile_options(brantel_${name} PRIVATE ${BRANTEL_UBSAN_OPTIONS})
  set(pch_kind "")
  if(BRANTEL_FUZZ_COVERAGE AND name IN_LIST BRANTEL_FUZZ_UNREACHED)
    set(pch_kind "_uncovered")
  else()
    target_compile_options(brantel_${name} PRIVATE ${BRANTEL_FUZZ_COVERAGE})
  endif()
  if(BRANTEL_LIBRARY_UNITY)
    set_target_properties(brantel_${name} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BRANTEL_LIBRARY_UNITY_BATCH})
  endif()
  set(hot OFF)
  if(BRANTEL_HOT_OPTIONS AND name IN_LIST BRANTEL_HOT_LIBRARIES)
    set(hot ON)
    target_compile_options(brantel_${name} PRIVATE ${BRANTEL_HOT_OPTIONS} ${BRANTEL_HOT_OPTIONS_${name}})
  else()
    brantel_hot_sources(${sources})
  endif()
  if(ARG_OWN_PCH)
    target_precompile_headers(brantel_${name} PRIVATE ${BRANTEL_LIBRARY_PCH_HEADERS})
  elseif(hot)
    target_precompile_headers(brantel_${name} REUSE_FROM brantel_library_hot${pch_kind}_pch)
  else()
    target_precompile_headers(brantel_${name} REUSE_FROM brantel_library${pch_kind}_pch)
  endif()
  target_include_directories(brantel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(brantel_${name} PUBLIC ${ARG_DEPS})
endfunction()

# brantel_openmp(<library> [SOURCES <source>...]): the library uses the OpenMP
# runtime. The sources named compile with the OpenMP flag on their own (every
# source of the library when none is named), and the library links the
# runtime through brantel_openmp (platform/CMakeLists.txt), so that every
# program that links the library starts with the runtime's wait policy
# chosen (platform/thread_waiting.h). No library links the runtime otherwise.
function(brantel_openmp library)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  find_package(OpenMP REQUIRED)
  if(ARG_SOURCES)
    set_source_files_properties(${ARG_SOURCES} PROPERTIES
      COMPILE_OPTIONS "${OpenMP_CXX_FLAGS}" SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    target_include_directories(${library} PRIVATE ${OpenMP_CXX_INCLUDE_DIRS})
  else()
    target_link_libraries(${library} PRIVATE OpenMP::OpenMP_CXX)
  endif()
  target_link_libraries(${library} PRIVATE brantel_openmp)
endfunction()

# brantel_model_program(<program> MAIN <source> MODEL <library>
#   DESCRIPTION <file> AUXWRITER <program> [AUX_TARGET <target>]): a program
# of a model (the run driver linked with the model's library), with its
# auxiliary files written from the model description beside it, where the
# program looks for them. The target that writes them is AUX_TARGET
# (<program>_auxiliary_files when not given), which the tests that read the
# files depend on.
function(brantel_model_program name)
  cmake_parse_arguments(ARG "" "MAIN;MODEL;DESCRIPTION;AUXWRITER;AUX_TARGET" "" ${ARGN})
  if(NOT ARG_AUX_TARGET)
    set(ARG_AUX_TARGET ${name}_auxiliary_files)
  endif()
  add_executable(${name} ${ARG_MAIN})
  target_link_libraries(${name} PRIVATE brantel_driver ${ARG_MODEL})
  set(aux_stem ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(description ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DESCRIPTION})
  add_custom_command(
    OUTPUT ${aux_stem}.axs ${aux_stem}.axt
    COMMAND ${ARG_AUXWRITER} ${description} ${aux_stem}
    DEPENDS ${ARG_AUXWRITER} ${description}
    COMMENT "Writing the auxiliary files of ${name}")
  add_custom_target(${ARG_AUX_TARGET} ALL DEPENDS ${aux_stem}.axs ${aux_stem}.axt)
  add_dependencies(${name} ${ARG_AUX_TARGET})
endfunction()

# The test programs spend most of their build time parsing the GoogleTest and
# standard headers again for every file: one precompiled header, built once and
# shared by every test program, holds them. In a release build the test code
# itself is compiled without optimisation, which halves its compile time; the
# code under test keeps the libraries' own optimisation.
set(BRANTEL_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h> <algorithm> <array> <cstdint> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <map> <optional> <set> <sstream> <string>
  <string_view> <vector>)

function(brantel_test_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0>)
  if(TARGET brantel_test_pch)
    target_precompile_headers(${target} REUSE_FROM brantel_test_pch)
  else()
    target_precompile_headers(${target} PRIVATE ${BRANTEL_TEST_PCH_HEADERS})
  endif()
endfunction()

# Test sources whose file-local names meet those of another test source of
# their program compile on their own.
set(BRANTEL_TEST_UNITY_SEPARATE
  tests/base/words_test.cpp
  tests/files/units_test.cpp
  tests/headers/objects_test.cpp
  tests/model_tables/statement_table_test.cpp
  tests/model_tables/system_sets_test.cpp
  tests/sparse/ma48ag_test.cpp
  tests/sparse/ma48bg_test.cpp
)

# The CTest entries of a test program: one per test, or with
# BRANTEL_CTEST_PER_SUITE one per test suite, whose tests then run one after
# another in one process. A process of its own for every test costs its
# start-up each time, a large share of the tests' time under the sanitizers;
# the tests of a suite share a fixture, and each resets what it changes.
#
# Every entry has a time limit, so that a test that waits for ever fails
# there and holds no run of CTest: the limits leave room for a loaded
# machine of two cores under the sanitizers, where the slowest suite takes
# a few minutes and the slowest test one or two.
option(BRANTEL_CTEST_PER_SUITE "One CTest entry per test suite rather than per test" OFF)
set(BRANTEL_SUITE_TIMEOUT 1500 CACHE STRING "Seconds that a CTest entry of a whole test suite may take")
set(BRANTEL_TEST_TIMEOUT 600 CACHE STRING "Seconds that a CTest entry of one test may take")
function(brantel_discover_tests target)
  if(NOT BRANTEL_CTEST_PER_SUITE)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "BRANTEL_BINARY_DIR=${PROJECT_BINARY_DIR}" TIMEOUT ${BRANTEL_TEST_TIMEOUT})
    return()
  endif()
  # The suites are known once the program is built: it lists them then, and
  # CTest reads the list through a file that stands in until it exists.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
      -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D TEST_PREFIX=${folder}
      -D TEST_ENVIRONMENT=BRANTEL_BINARY_DIR=${PROJECT_BINARY_DIR} -D TEST_TIMEOUT=${BRANTEL_SUITE_TIMEOUT}
      -D TEST_FILE=${suites_file}
      -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS [=[${suites_file}]=])\n"
    "  include([=[${suites_file}]=])\n"
    "else()\n"
    "  add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n"
    "  set_tests_properties([=[${target}_NOT_BUILT]=] PROPERTIES TIMEOUT 60)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# brantel_test(<folder> [DEPS lib...]): one GoogleTest program per test folder.
function(brantel_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  brantel_compile_separately(BRANTEL_TEST_UNITY_SEPARATE ${sources})
  add_executable(test_${name} ${sources})
  brantel_test_options(test_${name})
  # The test sources of one program compile many at a time in one unit: each
  # would otherwise instantiate the same test framework templates again.
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  brantel_discover_tests(test_${name})
endfunction()
