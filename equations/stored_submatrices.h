// Submatrices computed from statement records of the Auxiliary Statement file
// rather than by a routine of the model: kycsm2w (declared in
// equations/submatrix_filing.h, where the group drivers find it) reads the
// records of the next submatrix and finds the coefficient's storage; kycsm2
// reads the rest, computes every entry by looping over the sets and files the
// entries as kyanz2w does. fhvccl gives a variable component's column from
// its indices.
//
// The records are outside input: every number in them (equation, variable,
// coefficient, set numbers, positions, condensed numbers) is checked against
// the model tables, the loops and the coefficient's dimensions before it is
// used; a record that fails a check stops the run as a damaged Auxiliary
// Statement file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "equations/submatrix_filing.h"

namespace equations {

// At most 4 equation sets and 4 further sets: 8 loops.
inline constexpr int mmall = 8;
// Arguments of a variable and of a coefficient that the records may position.
inline constexpr int mmvipos = 7;
inline constexpr int mmcipos = 15;

// What the submatrix record says, as kycsm2w read it.
struct stored_submatrix_head {
    std::int32_t eqno = 0;   // the equation's number
    std::int32_t vnum = 0;   // the variable's number
    std::string sttype;      // "cf" or "rc"
    std::int32_t csno = 0;   // the coefficient's number ("cf")
};

// The coefficient's storage as kycsm2w hands it to kycsm2: its elements as
// one flat column-major array of one kind (the flag that is set), the element
// count of each kind, and the sizes of its dimensions (1 beyond its
// arguments). For an "rc" submatrix no flag is set.
struct stored_coefficient {
    bool usesingle = false, usedouble = false, useint = false;
    std::int64_t sizesinglearray = 1, sizedoublearray = 1, sizeintarray = 1;
    std::span<const float> singlearr;
    std::span<const double> doublearr;
    std::span<const std::int32_t> intarr;
    std::array<std::int64_t, mmcipos> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// Reads the description (and, for "cf", the coefficient) record of the
// submatrix whose head kycsm2w read, and computes and files its entries.
//   needsm  in  smnd of the variable ("n": not needed in this pass)
//   rbf     in  rowbf of the equation; cbf in: colbf of the variable
//   coef    in  the coefficient's storage ("cf")
// The other arguments as for kycsm2w; kstep is the step number.
void kycsm2(bool doeq, std::int32_t axsun, std::int32_t kstep, char needsm, bool echo1, std::int32_t rbf,
            std::int32_t cbf, std::int32_t ewkun, const stored_submatrix_head& head, const stored_coefficient& coef,
            bool kzc, bool ndewk, bool plainmode, bool strhs, std::int32_t& strhnz, bool calcnewterr,
            std::int32_t delnewtvcno, std::string& errmes);

// colnum := 1 + sum (i_k - 1) * m_1 * ... * m_(k-1) over k = 1..nind (1 for
// nind 0), for up to 10 indices; more stops the run (program error).
void fhvccl(std::int32_t modvn, std::int32_t nind, std::span<const std::int32_t> i, std::span<const std::int32_t> m,
            std::int32_t& colnum, std::string& errmes);

}  // namespace equations
