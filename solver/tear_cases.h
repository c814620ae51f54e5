// The tear cases the tear-case export knows: for each, the set whose elements
// stand for periods and the rules that send variables to the border.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace solver {

struct tear_case {
    std::string name;      // as "tear-case = <name> ;" gives it (trailing blanks ignored)
    std::string tear_set;  // set name, found whatever the case of its letters
    // true: the border flags start from the model's own ("y" in vchasios);
    // false: no variable starts flagged.
    bool seed_from_model = true;
    // Condensed variables of these names (compared exactly) are flagged.
    std::vector<std::string> border_variables;
    // Condensed variables with two arguments or more whose last two both range
    // over the tear set itself are flagged.
    bool last_two_over_tear_set = false;
    // Condensed variables of these names are flagged when `condition_variable`
    // (found whatever the case) is a variable of the model with status "b".
    std::string condition_variable;
    std::vector<std::string> conditional_variables;
};

// The cases compiled into the program. Brantel's models have none, so every
// "tear-case" value is refused.
std::span<const tear_case> tear_case_table();

}  // namespace solver
