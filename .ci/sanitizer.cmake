# The initial cache of CI's sanitizer build (cmake -C): line tables only,
# enough for readable reports, and the debug checks of the data structures
# kept in (no NDEBUG). The libraries and the models compile optimised (-O1;
# the Brantel model at -O2, below), where the sanitizers still see every
# access: unoptimised, every accessor of a container, a span or an array is a
# call of its own, and the tests take about 60% longer, more than twice the
# time that optimising adds to the build. The tests' own code stays
# unoptimised, as GoogleTest's sources compile far slower optimised. The
# multi-step library stays unoptimised too: clang's optimiser takes
# floating-point operations to have no side effects and may move them across
# the tests of the arithmetic flags, and the tests of the order in which
# worked-ahead values report their overflows then fail.
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O0 -g1" CACHE STRING "")
set(BRANTEL_CTEST_PER_SUITE ON CACHE BOOL "")
set(BRANTEL_SANITIZE ON CACHE BOOL "")
set(BRANTEL_HOT_OPTIONS -O1 CACHE STRING "")
# The Brantel model's code compiles at -O2: at -O1 clang takes more than twice
# as long over the long straight-line routines of its long submatrices (in its
# inliner, and in the pass over debug values of the huge functions it makes of
# them), and the tests run the code no slower at -O2.
set(BRANTEL_HOT_OPTIONS_model_brantel -O2 CACHE STRING "")
set(BRANTEL_HOT_LIBRARIES
  platform base files headers model_tables manual sparse memory input extra_statements text_data model
  run_files startup tools data formulas lu equations closure shocks solver classic complementarity results
  driver model_brantel model_toy model_quota
  CACHE STRING "")
