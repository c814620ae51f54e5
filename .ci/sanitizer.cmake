# The initial cache of CI's sanitizer build (cmake -C): not optimised and with
# line tables only, enough for readable reports, and compiling in a third of
# the time an optimised build with the sanitizers takes. The debug checks of
# the data structures stay in (no NDEBUG). The code where the tests spend most
# of their time compiles at -O1: under the sanitizers, unoptimised, every
# accessor of a container of the Header Array layer, the file units, the
# table layer, the foundation, the auxiliary-file tools and the model's
# assembly and backsolve terms is a call of its own.
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O0 -g1" CACHE STRING "")
set(BRANTEL_CTEST_PER_SUITE ON CACHE BOOL "")
set(BRANTEL_SANITIZE ON CACHE BOOL "")
set(BRANTEL_HOT_OPTIONS -O1 CACHE STRING "")
set(BRANTEL_HOT_LIBRARIES base files headers model_tables tools CACHE STRING "")
set(BRANTEL_HOT_SOURCES
  models/brantel/backsolve_terms.cpp
  models/brantel/eqgroup5to7_a.cpp
  models/brantel/eqgroup5to7_b.cpp
  models/brantel/eqgroup5to7_c.cpp
  models/brantel/eqgroup5to7_terms.cpp
  models/brantel/eqgroup5to7_zq_table.cpp
  CACHE STRING "")
