// The memory library: the solver's work arrays and the modules that hold them.
// Callers may include this header or the one of the module they use.
//
//   solution_arrays.h     module jwinc5: simulation and solution arrays
//   variable_lists.h      modules jwinc1 and jwinc6: variable lists, run-time
//                         model-table arrays, subset maps
//   work_arrays.h         jwinc3, jwinc8, zvcwk, zviwk, zvrwk, jwcomp, jwinc5b,
//                         simres0, zvaccsum: the smaller global arrays
//   interpreter_arrays.h  module jwinc1b and the string-constant work arrays
//   argument_sets.h       argument sets and fixed elements of coefficients,
//                         variables and READ, WRITE and DISPLAY statements
//   work_array.h          the array type and allocation helpers they share
#pragma once

#include "memory/argument_sets.h"
#include "memory/interpreter_arrays.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_array.h"
#include "memory/work_arrays.h"
