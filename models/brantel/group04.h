// Formula group 4 of the Brantel model: the fixed facts of its twenty-five
// formulas (s00060 to s00084) and the routines themselves, so that one
// routine can be run on its own through formulas::run_statement.
#pragma once

#include <array>

#include "formulas/statements.h"

namespace model::brantel {

// Coefficients set to 1.
void s00060(formulas::formula_state& f);  // AFCRPFOODW
void s00061(formulas::formula_state& f);  // AFNCRPFEEDW
void s00062(formulas::formula_state& f);  // AFNCRPFOODW
void s00063(formulas::formula_state& f);  // AFCRPFEEDr
void s00064(formulas::formula_state& f);  // AFCRPFOODr
void s00065(formulas::formula_state& f);  // AFNCRPFEEDr
void s00066(formulas::formula_state& f);  // AFNCRPFOODr
// Weighted combinations over set 1 and their averages.
void s00067(formulas::formula_state& f);  // TFP_LVSTOCK
void s00068(formulas::formula_state& f);  // TFP_LVSTOCKW
void s00069(formulas::formula_state& f);  // TFP_PROC_FD
void s00070(formulas::formula_state& f);  // TFP_PROC_FDW
// Totals of the (set 6, set 7) quantities by the element of set 1 that
// c00001 assigns, and their sums.
void s00071(formulas::formula_state& f);  // QCROPrl
void s00072(formulas::formula_state& f);  // QCROPwi
void s00073(formulas::formula_state& f);  // QCROPwr
void s00074(formulas::formula_state& f);  // QCROPw
void s00075(formulas::formula_state& f);  // QLANDrl
void s00076(formulas::formula_state& f);  // QLANDr
void s00077(formulas::formula_state& f);  // QLANDwi
void s00078(formulas::formula_state& f);  // QLANDwr
void s00079(formulas::formula_state& f);  // QLANDw
void s00080(formulas::formula_state& f);  // QWATSRFr
void s00081(formulas::formula_state& f);  // QWATSRFw
void s00082(formulas::formula_state& f);  // QWATGRDr
void s00083(formulas::formula_state& f);  // QWATGRDw
void s00084(formulas::formula_state& f);  // QWATSGr

// Statement number, routine number, coefficient, model-file line. No
// division default is in force for the four formulas that divide: a zero
// denominator is always an error (code 2), so none takes the zero-by-zero
// rule.
inline constexpr formulas::statement_info kS00060{408, 60, "AFCRPFOODW", 1362, false, false};
inline constexpr formulas::statement_info kS00061{409, 61, "AFNCRPFEEDW", 1363, false, false};
inline constexpr formulas::statement_info kS00062{410, 62, "AFNCRPFOODW", 1364, false, false};
inline constexpr formulas::statement_info kS00063{411, 63, "AFCRPFEEDr", 1365, false, false};
inline constexpr formulas::statement_info kS00064{412, 64, "AFCRPFOODr", 1366, false, false};
inline constexpr formulas::statement_info kS00065{413, 65, "AFNCRPFEEDr", 1367, false, false};
inline constexpr formulas::statement_info kS00066{414, 66, "AFNCRPFOODr", 1368, false, false};
inline constexpr formulas::statement_info kS00067{421, 67, "TFP_LVSTOCK", 1385, false, false};
inline constexpr formulas::statement_info kS00068{425, 68, "TFP_LVSTOCKW", 1392, false, false};
inline constexpr formulas::statement_info kS00069{429, 69, "TFP_PROC_FD", 1399, false, false};
inline constexpr formulas::statement_info kS00070{433, 70, "TFP_PROC_FDW", 1406, false, false};
inline constexpr formulas::statement_info kS00071{517, 71, "QCROPrl", 1574, false, false};
inline constexpr formulas::statement_info kS00072{519, 72, "QCROPwi", 1578, false, false};
inline constexpr formulas::statement_info kS00073{521, 73, "QCROPwr", 1580, false, false};
inline constexpr formulas::statement_info kS00074{523, 74, "QCROPw", 1582, false, false};
inline constexpr formulas::statement_info kS00075{535, 75, "QLANDrl", 1591, false, false};
inline constexpr formulas::statement_info kS00076{537, 76, "QLANDr", 1593, false, false};
inline constexpr formulas::statement_info kS00077{539, 77, "QLANDwi", 1595, false, false};
inline constexpr formulas::statement_info kS00078{541, 78, "QLANDwr", 1597, false, false};
inline constexpr formulas::statement_info kS00079{543, 79, "QLANDw", 1599, false, false};
inline constexpr formulas::statement_info kS00080{549, 80, "QWATSRFr", 1605, false, false};
inline constexpr formulas::statement_info kS00081{551, 81, "QWATSRFw", 1607, false, false};
inline constexpr formulas::statement_info kS00082{557, 82, "QWATGRDr", 1613, false, false};
inline constexpr formulas::statement_info kS00083{559, 83, "QWATGRDw", 1615, false, false};
inline constexpr formulas::statement_info kS00084{567, 84, "QWATSGr", 1623, false, false};

// One formula of the group with its routine; every one runs only under the
// first-pass gate.
struct group04_statement {
    const formulas::statement_info* info;
    formulas::statement_routine routine;
};

// The group's formulas in driver order.
inline constexpr std::array<group04_statement, 25> group04_statements{{
    {&kS00060, s00060}, {&kS00061, s00061}, {&kS00062, s00062}, {&kS00063, s00063}, {&kS00064, s00064},
    {&kS00065, s00065}, {&kS00066, s00066}, {&kS00067, s00067}, {&kS00068, s00068}, {&kS00069, s00069},
    {&kS00070, s00070}, {&kS00071, s00071}, {&kS00072, s00072}, {&kS00073, s00073}, {&kS00074, s00074},
    {&kS00075, s00075}, {&kS00076, s00076}, {&kS00077, s00077}, {&kS00078, s00078}, {&kS00079, s00079},
    {&kS00080, s00080}, {&kS00081, s00081}, {&kS00082, s00082}, {&kS00083, s00083}, {&kS00084, s00084},
}};

}  // namespace model::brantel
