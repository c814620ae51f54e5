// The arithmetic error report of a model action (kyier): when a generated
// statement routine meets an arithmetic problem and problems are fatal, the
// run ends with a report of the problem, the operand values at its first
// occurrence, the statement, the active indices, the expression and the values
// of the coefficients and variables it uses.
//
// The generated routines fill module aritherror before each action. The parts
// of the report that need higher libraries (the element and set names of the
// model tables, the expression's token records in the Auxiliary Table file,
// the expression compiler and the writer of values to the Assert Fail file)
// are reached through arith_report_hooks, which the program registers at
// start-up. A hook that is not registered leaves its part out: set and
// element numbers stand for their names, and the report goes from the active
// indices straight to its closing lines.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace base {

struct aritherror_module {
    std::string currentaction;   // 120 characters
    std::string currentaction2;  // 120 characters
    int currentactno1 = 0;
    int currentactno2 = 0;
    int currentigno = 0;
    std::string currentigtp;  // 2 characters
    float errorrval1 = 0.0f;
    float errorrval2 = 0.0f;
    float errorival1 = 0.0f;
    float errorival2 = 0.0f;
    int numactiveind = 0;                     // 0 to 10
    std::array<std::string, 10> errorindname;  // 12 characters
    std::array<int, 10> errorindsetno{};
    std::array<int, 11> errorindval{};  // entry 0 unused
    int errordivno = 0;
    int errorpowerno = 0;
    int errorsqrtno = 0;
    int errorlogeno = 0;
    int errorlog10no = 0;
    int errorlognormalno = 0;
    int errorcumlognormalno = 0;
    bool errorisassertion = false;
    bool errorisdatadepndntset = false;
    int jwier = 0;
    int jwsun = 0;
    int jwtun = 0;

    void reset() { *this = aritherror_module{}; }
};
inline aritherror_module aritherror;

struct arith_report_hooks {
    // Name of set setno, and of element eltno (1-based position) of it.
    std::function<std::string(int setno)> set_name;
    std::function<std::string(int setno, int eltno)> element_name;
    // The middle of the report: the expression of the action (its operands
    // when the failing operation can be located) and the values of the
    // coefficients and variables it uses. ier is the problem code, axtun the
    // Auxiliary Table unit or, for code -120, the coefficient whose update was
    // being completed; direct: the report of a statement's own inline test;
    // errmes as in kyier. Returns false when the line naming the action is to
    // be left out (an update completion with nothing to list).
    std::function<bool(int ier, int axtun, bool direct, std::string& errmes)> expression_and_values;
};
void set_arith_report_hooks(arith_report_hooks hooks);

// The report; ends the run through error_stop (kind 15500) with the problem's
// error text. Returns early only when errmes begins "E" after the opening lines.
void kyier(int ier, int axtun, std::string& errmes);

// The Auxiliary Table header of an action's token records: "FM"+actno1,
// "SME"+actno1+"V"+actno2, "BSE"+actno1+"V"+actno2, "UD"+actno1.
void kyierheader(std::string_view actp, int actno1, int actno2, std::string& thisheader, int& lenthisheader,
                 std::string& errmes);

}  // namespace base
