// One shock statement as the shock set-up works through it: what the statement
// loop has found (family, variable, components, where its values go), handed
// on to the value readers, the levels-based conversions and the merging into
// the shock list.
#pragma once

#include <string>
#include <vector>

namespace shocks {

struct shock_statement {
    // The family: thistp "s" shock, "l" final_level, "c" change, "p"
    // percent_change, "a" additional, "t" target; thistp2 the kind of an
    // additional or target statement ("l", "c", "p" or blank); ch1 the letter
    // its newly shocked components get ("y", "a" or "t").
    char thistp = 's';
    char thistp2 = ' ';
    char ch1 = 'y';
    // The statement (number in the Command-file store) and the position of
    // its value part, for the marker of messages.
    int cmdnum = 0;
    int valpos = 0;
    // The condensed variable and the components named: which "a" all, "s" the
    // number components comps(1..number), listed in increasing order (isinc);
    // isarg: named by arguments in brackets.
    int vnum = 0;
    std::string vname;
    char which = 'a';
    bool isarg = false;
    bool isinc = true;
    int number = 0;
    std::vector<int> comps;
    // ncsh components are newly shocked; the statement gives nextra values
    // (all components of the variable with "select from"), read into the
    // shock array from position tshock + ncsh + 1.
    int ncsh = 0;
    int nextra = 0;
    bool select = false;
    bool ratepc = false;  // the values are "rate%" values
    // The value part: word is the first word after "=" (or after "select
    // from"), valpos its position; startp the position after it, nextp the
    // position after the last word read.
    std::string word;
    int startp = 0;
    int nextp = 0;
    // An argument list after the variable: the set number of each argument
    // (0 for an element) and the element names (blank for a set or subset).
    int narg = 0;
    std::vector<int> arg;
    std::vector<std::string> arge;
};

}  // namespace shocks
