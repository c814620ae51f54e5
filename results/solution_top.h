// The top and the set block of the Solution file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace results {

// Start positions of the variables' values in a vector that holds c(k) values
// for variable k, variable after variable: entry k is p when c(k) > 0, else 0,
// where p starts at 1 and grows by c(k).
std::vector<int> start_positions(std::span<const int> counts);

// The per-bvc-variable counts and lists the top shows.
struct solution_top_lists {
    std::vector<int> excount, endcount, shcount;  // numbvc each
    std::vector<int> cncount;                     // cumulatively-retained counts
    std::vector<int> cnlist;                      // cumulatively-retained list (tcnlst entries)
    int tcnlst = 0;
};

// Writes the top (VCNM .. PCUM, and CUMS of zeros when analyse_closure) on
// unit in form writetype ("ha" or "4b"). cumans: the
// cumulative answer of CINA ('b' or 'y'). A second top in the run is refused.
void write_solution_top(int unit, std::string_view writetype, const solution_top_lists& lists, char cumans,
                        bool analyse_closure, std::string& errmes);

// The cumulative answer of CINA: 'b' when ssl is not 'n' or subtotals are
// accumulated, else 'y'.
char cumulative_answer(char ssl, int nsubtoac);

// Writes the set block (set names, sizes, labels, SIST, STIM, elements,
// subset tables) with the header echo off.
void write_set_block(int unit, std::string_view writetype, std::string& errmes);

}  // namespace results
