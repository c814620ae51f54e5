// Operator precedence (fhprec) and the push of an operator's cells (fhpsop).
#include "extra_statements/compiler/precedence.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"

namespace extra_statements {

namespace {

// One lookup string per name length: names of one character one after
// another, longer names each followed by one blank; with their numbers.
struct precedence_table {
    std::string_view names;
    // The number at position row belongs to the name in field row of names, so a new operator has
    // to be added at the same place in both.
    std::span<const int> numbers;
};

// Tighter binding has the smaller number: "^" has 5, "*" 40, "R+" 70, "AND" 76 and "OR" 78. Equal
// numbers, as for "/" and "*", put operators on one level.
constexpr std::array<int, 5> vop1{5, 40, 40, 100, 102};
constexpr std::array<int, 17> vop2{10, 10, 20, 20, 40, 60, 60, 70, 70, 72, 72, 72, 72, 72, 72, 78, 113};
constexpr std::array<int, 11> vop3{74, 76, 130, 140, 140, 140, 150, 150, 150, 80, 90};
constexpr std::array<int, 7> vop4{80, 90, 90, 90, 120, 90, 90};
constexpr std::array<int, 8> vop5{105, 106, 111, 112, 88, 82, 80, 80};

constexpr std::string_view cop1 = "^/*)(";
constexpr std::string_view cop2 = "RN VN RP VP SM R- V- R+ V+ LT LE EQ NE GT GE OR := ";
constexpr std::string_view cop3 = "NOT AND ALL EEQ EFM EUD BEQ BFM BUD ECE BCE ";
constexpr std::string_view cop4 = "ESUM RSUM VSUM VSU( EALL MAXS MINS ";
constexpr std::string_view cop5 = "ECOND BCOND EFARG BFARG RPROD EPROD EMAXS EMINS ";

// These checks stop the build when a name is added without its number or a blank is missing, which
// would shift the fields and give operators the wrong precedence.
static_assert(cop1.size() == vop1.size());
static_assert(cop2.size() == 3 * vop2.size());
static_assert(cop3.size() == 4 * vop3.size());
static_assert(cop4.size() == 5 * vop4.size());
static_assert(cop5.size() == 6 * vop5.size());

}  // namespace

int fhprec(std::string_view op, std::string& /*errmes*/) {
    const std::string field = base::pad_to(op, static_cast<std::size_t>(lltkop));
    const std::string_view name_field = field;
    // These two spellings are in none of the tables; they get the same number as "R+" and "V+".
    if (base::trim_right(name_field) == "-+" || base::trim_right(name_field) == "++") return 70;

    // The name's length is the position of its first blank less one.
    const std::size_t blank = name_field.find(' ');
    // The padded field must start with the name and contain a blank. An empty name, a leading
    // blank or a name that fills the whole field is an error.
    if (blank == std::string_view::npos || blank == 0) {
        base::error_stop("FHPREC", "E-Length error for '" + field + "'", base::prog_err_id);
        return 0;
    }
    const std::size_t length = blank;
    const std::string_view name = name_field.substr(0, length);
    static constexpr std::array<precedence_table, 5> tables{{{cop1, vop1}, {cop2, vop2}, {cop3, vop3},
                                                             {cop4, vop4}, {cop5, vop5}}};
    if (length <= tables.size()) {
        const precedence_table& table = tables[length - 1];
        // Each name has its own field: one character, or the name and a blank.
        const std::size_t width = length == 1 ? 1 : length + 1;
        // Comparing whole fields avoids a match across two neighbouring names. For "R+" the width
        // is 3, and row 7 starts at character 21, which yields 70.
        for (std::size_t row = 0; row < table.numbers.size(); ++row)
            if (table.names.substr(row * width, length) == name) return table.numbers[row];
    }
    base::error_stop("FHPREC", "E-Unknown operator: " + field, base::prog_err_id);
    return 0;
}

// The caller must already have raised tpopsk for the new operator, since the cell count is stored
// in that entry. nxtpos is the position after the token: stpos 4 and nxtpos 6 push the cells 4 and
// 5.
void fhpsop(int rdunit, int rddim, std::span<const std::string> rdarr, int stpos, int nxtpos, std::string& errmes) {
    auto& s = fhstack;
    const int lexp = nxtpos - stpos;
    if (lexp < 0) {
        base::error_stop("FHPSOP", "E-Operator token ends before it starts", base::prog_err_id);
        return;
    }
    // Twice the needed size is requested to make further growth rare, with the exact need as the
    // fallback minimum.
    if (s.tpoesk + lexp > s.mmoesk) fhaoek("d", 2 * (s.tpoesk + lexp), s.tpoesk + lexp, errmes);
    for (int i = 1; i <= lexp; ++i) {
        stack_entry(s.oesk, s.tpoesk + i, "FHPSOP", "operator-token stack") =
            token_cell(rdunit, rddim, rdarr, stpos + i - 1, "FHPSOP", errmes);
    }
    // The top moves only after all cells are copied. The length stored next is what fhrwob reads
    // as lo to find these cells and pop them again.
    s.tpoesk += lexp;
    stack_entry(s.oelsk, s.tpopsk, "FHPSOP", "operator stack") = lexp;
}

}  // namespace extra_statements
