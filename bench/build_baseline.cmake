# Builds the baseline program that bench_simulation --compare runs beside this
# tree's: the sources of an earlier commit (bf0ba5d unless BASELINE_COMMIT
# says otherwise) taken from this repository into a scratch tree outside it,
# with this tree's bench/simulation_bench.cpp put in place of that commit's,
# so that both programs' runs are timed, sampled and digested by the same
# code, while the run itself is the earlier commit's, and with a header that
# records the commit (bench/baseline_commit.h). Nothing is written into
# this repository or its worktrees; the build output stays in the scratch
# tree.
#
#   taskset -c 2-14 cmake [-DBASELINE_COMMIT=bf0ba5d] [-DBASELINE_DIR=/tmp/brantel-baseline-bf0ba5d] \
#       [-DJOBS=3] -P bench/build_baseline.cmake
#
# The program is BASELINE_DIR/src/build/bench/bench_simulation. A second call
# keeps the extracted sources and the build, copies simulation_bench.cpp
# again and builds what changed.
cmake_minimum_required(VERSION 3.20)

if(NOT BASELINE_COMMIT)
  set(BASELINE_COMMIT bf0ba5d)
endif()
if(NOT BASELINE_DIR)
  set(BASELINE_DIR /tmp/brantel-baseline-${BASELINE_COMMIT})
endif()
if(NOT JOBS)
  set(JOBS 3)
endif()
get_filename_component(repository "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(source "${BASELINE_DIR}/src")
set(build "${source}/build")

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "build_baseline: ${what} failed (${status})")
  endif()
endfunction()

# The commit the name stands for now.
function(resolve_commit out)
  execute_process(COMMAND git -C "${repository}" rev-parse --short=7 "${BASELINE_COMMIT}^{commit}"
                  OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR hash STREQUAL "")
    message(FATAL_ERROR "build_baseline: ${BASELINE_COMMIT} names no commit")
  endif()
  set(${out} "${hash}" PARENT_SCOPE)
endfunction()

# The commit's sources, once, with the commit they came from kept beside
# them: a later call builds those sources, wherever the name has moved since.
if(NOT EXISTS "${source}/CMakeLists.txt")
  resolve_commit(commit)
  file(MAKE_DIRECTORY "${source}")
  run_step("taking the sources of ${BASELINE_COMMIT}"
           git -C "${repository}" archive --format=tar -o "${BASELINE_DIR}/sources.tar" "${commit}")
  run_step("unpacking the sources" ${CMAKE_COMMAND} -E chdir "${source}" ${CMAKE_COMMAND} -E tar xf "${BASELINE_DIR}/sources.tar")
  file(REMOVE "${BASELINE_DIR}/sources.tar")
  file(WRITE "${BASELINE_DIR}/commit.txt" "${commit}\n")
elseif(EXISTS "${BASELINE_DIR}/commit.txt")
  file(STRINGS "${BASELINE_DIR}/commit.txt" commit LIMIT_COUNT 1)
else()
  # Sources taken before the commit was kept: the name as it stands.
  resolve_commit(commit)
  file(WRITE "${BASELINE_DIR}/commit.txt" "${commit}\n")
endif()

# This tree's benchmark of whole runs, so that both sides are measured alike.
file(COPY_FILE "${repository}/bench/simulation_bench.cpp" "${source}/bench/simulation_bench.cpp" ONLY_IF_DIFFERENT)

# The commit, recorded in the program (bench_simulation --commit prints it),
# so that --compare names the baseline by it.
file(WRITE "${BASELINE_DIR}/baseline_commit.h"
     "// The commit this baseline program was built from (bench/build_baseline.cmake).\n"
     "#define BRANTEL_BENCH_COMMIT \"${commit}\"\n")
file(COPY_FILE "${BASELINE_DIR}/baseline_commit.h" "${source}/bench/baseline_commit.h" ONLY_IF_DIFFERENT)

# A release build as this tree's, through ccache where there is one; paths
# relative to the scratch tree, so that the objects of unchanged sources are
# found in the cache.
set(launcher)
find_program(ccache_program ccache)
if(ccache_program)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${ccache_program})
  set(ENV{CCACHE_BASEDIR} "${source}")
endif()
if(NOT EXISTS "${build}/build.ninja")
  run_step("configuring" ${CMAKE_COMMAND} -S "${source}" -B "${build}" -G Ninja -DCMAKE_BUILD_TYPE=Release
           -DBRANTEL_BENCH=ON ${launcher})
endif()
run_step("building" ${CMAKE_COMMAND} --build "${build}" -j ${JOBS} --target bench_simulation)
message(STATUS "build_baseline: ${build}/bench/bench_simulation (${commit})")
