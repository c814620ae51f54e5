// The automated homogeneity simulation: in place of the user's shock
// statements, one statement per suitable variable of the condensed system,
// shocking every exogenous component of it by one per cent. The shock
// statement loop (cmchsh) takes each generated statement from the Command-file
// store as if it stood in the Command file; the generator keeps the user's
// statements aside meanwhile and puts them back when it ends, and also when the
// loop is left by a stop (the guard's destructor), so that the store is never
// left holding a generated statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/command_file.h"
#include "memory/variable_lists.h"

namespace shocks {

// The statement for one variable. chosen is false when the variable gets no
// statement: its value/price/quantity letter does not suit the test ('r'
// real: "v" or "q"; 'n' nominal: "v" or "p") or it has no exogenous
// component. text is the statement (not padded); thistp and thistp2 the
// family letters the statement loop uses for it.
struct auto_homogeneity_shock {
    bool chosen = false;
    std::string text;
    char thistp = ' ';
    char thistp2 = ' ';
};

// Selection and text for one variable. test: 'r' or 'n'; vpqtype: its
// cvcvpqtype; exocom: its number of exogenous components; cvctp: 'p'
// percent-change or 'c' change; name: its name (trailing blanks ignored).
// A chosen variable of another type stops the run ("E-Only change and
// percent-change allowed here", program error); when the stop returns,
// errmes holds the message and chosen is false.
auto_homogeneity_shock auto_homogeneity_statement(char test, char vpqtype, int exocom, char cvctp,
                                                  std::string_view name, std::string& errmes);

// The generator over the condensed variables of vars, writing into store.
// Construction is the start: it keeps a copy of the user's statements (ncm,
// cmst, cmen, cmch). Each next() is the next-variable step. Destruction, or
// restore(), puts the copy back (once; later calls do nothing).
class auto_homogeneity_generator {
public:
    // test: the run's autohomosimtodo letter, 'r' or 'n'.
    auto_homogeneity_generator(char test, input::zvcm_module& store, const memory::jwinc1_module& vars);
    ~auto_homogeneity_generator();
    auto_homogeneity_generator(const auto_homogeneity_generator&) = delete;
    auto_homogeneity_generator& operator=(const auto_homogeneity_generator&) = delete;

    // Puts the next variable's statement into the store as its only
    // statement (ncm = 1, cmst(1) = 1, cmen(1) = its length), announces it,
    // sets cmdnum = 1 and the family letters, and returns true. After the
    // last variable: puts the user's statements back, sets cmdnum = 0 and
    // returns false. When a stop returns (errmes begins "E"), the user's
    // statements are back and it returns false.
    bool next(int& cmdnum, char& thistp, char& thistp2, std::string& errmes);

    // Puts the user's statements back now.
    void restore();

    // The number of the variable whose statement is in hand (0 before the
    // first next()).
    int current_variable() const { return thiscvcnum_; }

private:
    char test_;
    input::zvcm_module& store_;
    const memory::jwinc1_module& vars_;
    int thiscvcnum_ = 0;
    bool restored_ = false;
    // The user's statements.
    int ncm_ = 0;
    std::vector<int> cmst_;
    std::vector<int> cmen_;
    std::vector<char> cmch_;
};

}  // namespace shocks
