// The three small programs that check an automated homogeneity simulation
// for the solver (each started by it with an argument vector):
//
//   wimtag2b -sti <Stored-input file>
//     reads the Stored-input file the solver writes (line 4 the program's log
//     file, line 8 the actual Solution file, line 9 the stem of the expected
//     Solution file, line 11 the Values file), and writes the expected
//     Solution file <stem>.sl4: the actual Solution file with its cumulative
//     solution (CUMS) replaced by the expected results of the Values file.
//   brevix <stem> -homo
//     converts the Solution file <stem>.sl4 into <stem>.sol, a Header Array
//     file of the variables with cumulative results: their names (VARS), the
//     number of results of each (NRES) and the results (CUMS).
//   qorlen <actual Solution file> <expected Solution file> -sol
//     compares the two converted files (the names with ".sol" in place of
//     their suffix) variable by variable, leaving out expected values that
//     are unknown (999999), and writes the comparison report
//     <stem of the actual file>-sl4-sol.cmh.
//
// Each returns 0 when it wrote its output, else 1 with the reason on
// standard error (and, for wimtag2b, in its log file).
#pragma once

#include <string>
#include <vector>

namespace tools {

int wimtag2b_main(const std::vector<std::string>& words);
int brevix_main(const std::vector<std::string>& words);
int qorlen_main(const std::vector<std::string>& words);

// The converted form of a Solution file (what brevix writes, qorlen reads).
struct converted_solution {
    std::vector<std::string> names;  // the variables with results
    std::vector<int> counts;         // results of each
    std::vector<float> results;      // all results, variable after variable
};

}  // namespace tools
