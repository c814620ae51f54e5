// Empty rows and columns of a matrix in coordinate form, and the names of LHS
// rows and columns.
//
// eqrcz2 checks a matrix given as triples for rows and columns without entries
// (structurally singular) and without a nonzero entry (numerically singular)
// and tells the user which equations and which variable components they are,
// by name where the tables allow and by number otherwise. It never stops the
// run for a singular matrix: the caller decides. Kind "lhs" checks the LHS of
// a step; kind "eqs" the whole equation system as it is organised, where a
// column without entries only means that its component must be exogenous.
//
// zveqn0 names an LHS row (its equation with the row's elements), eqdvlh an
// LHS column (a variable component) from the tables passed in, kylhscoldesc
// an LHS column from the model's own tables.
//
// Tables come from the caller as spans, entry i (1-based) being element i-1.
// A name is the equation or variable name followed, in parentheses and
// separated by commas, by one argument per dimension: the element name in
// double quotes when the set's elements are known, else the element's number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lu {

// The set table and the element names, with their availability flags.
struct set_naming {
    bool stav = false;                    // the set table is there
    int mmnst = 0;
    int numst = 0;
    std::span<const std::int32_t> ssz;    // set sizes
    std::string_view stelst;              // one letter per set, "k": element names known
    std::span<const std::int32_t> elad;   // first element name of each set in stel
    bool stelav = false;                  // the element names are there
    int mmel = 0;
    std::span<const std::string> stel;    // element names, 12 characters
};

// The equation blocks. Rows are the components of the blocks in block order,
// each block owning the product of its argument sets' sizes; with useqst only
// the blocks of status "c" own rows.
struct equation_naming {
    bool eqav = false;                    // the equation table is there
    int mmneq = 0;
    int numeq = 0;
    std::span<const std::string> eqnam;   // 20 characters
    std::span<const std::int32_t> eqnind; // argument counts
    std::string_view eqstat;              // one status letter per block
    bool useqst = false;
    int deqstn = 0;
    std::span<const std::int32_t> eqstn;  // argument sets, block after block
};

// The variables whose components are the columns. Kind "lhs": the endogenous
// components (endcmp of ncomp; a partly endogenous variable owns its next
// endcmp entries of endlst); kind "eqs" passes endcmp = ncomp.
struct variable_naming {
    int mmnvar = 0;
    int nvar = 0;
    std::span<const std::string> vnam;    // 15 characters
    std::span<const std::int32_t> ncomp;
    std::span<const std::int32_t> endcmp;
    int mmlist = 0;
    std::span<const std::int32_t> endlst;
    bool vcarav = false;                  // the argument sets of the variables are there
    int mmnvr2 = 0;
    std::span<const std::int32_t> vcnind;
    int dvcstn = 0;
    std::span<const std::int32_t> vcstn;
};

// The matrix: eqnz triples of totrow rows and totcol columns (capacities
// llicn of values and columns, llirn of rows).
struct coordinate_matrix {
    int totrow = 0;
    int totcol = 0;
    std::int64_t llicn = 0;
    std::int64_t llirn = 0;
    std::int64_t eqnz = 0;
    std::span<const float> eqcoef;
    std::span<const std::int32_t> eqrow;
    std::span<const std::int32_t> eqcol;
};

// Flags of eqrcz2: some row (column) has no entries (ne), or no nonzero entry (aez).
struct empty_lines {
    bool rowne = false;
    bool rowaez = false;
    bool colne = false;
    bool colaez = false;
};

// Examines the matrix and writes the lists (mode "t"). dmrwpt and dmclpt are
// the capacities of the caller's row- and column-pointer arrays (at least
// totrow+1 and totcol+1). type: "eqs" or "lhs". A value counts as nonzero when
// it is not equal to 0 (a NaN is nonzero).
void eqrcz2(const coordinate_matrix& m, std::string_view type, const variable_naming& vars,
            const set_naming& sets, const equation_naming& eqs, std::int64_t dmrwpt, std::int64_t dmclpt,
            empty_lines& flags, std::string& errmes);

// The name of row eqnum in chars (written over its present length) and its
// length in lchar; "number " and the digits when the tables are not there.
void zveqn0(std::int64_t eqnum, const set_naming& sets, const equation_naming& eqs, std::string& chars,
            int& lchar, std::string& errmes);

// The name of LHS column colno in chars, its length in lchar.
void eqdvlh(std::int64_t colno, const variable_naming& vars, const set_naming& sets, std::string& chars,
            int& lchar, std::string& errmes);

// The name of LHS column lhscolnumber from the model's own tables: the
// variables of status "c" (model_tables::vc) are the condensed variables in
// order, whose endogenous components (memory::jwinc1 endcmp, cvcncp and
// memory::jwinc5 endlst) are the columns. A number beyond the columns stops
// the run as a program error.
void kylhscoldesc(std::int64_t lhscolnumber, std::string& coldesc, int& lencoldesc, std::string& errmes);

}  // namespace lu
