// Formula group 3 of the Brantel model: the fixed facts of its twenty
// formulas (s00040 to s00059) and the routines themselves, so that one
// routine can be run on its own through formulas::run_statement.
#pragma once

#include <array>

#include "formulas/statements.h"

namespace model::brantel {

// Markers of set 14 at its two named elements.
void s00040(formulas::formula_state& f);  // ISLOCAL(e[9]) = 0
void s00041(formulas::formula_state& f);  // ISGLOBAL(e[9]) = 1
void s00042(formulas::formula_state& f);  // ISGLOBAL(e[8]) = 0
// Shares and average prices.
void s00043(formulas::formula_state& f);  // SHRQSCROPr
void s00044(formulas::formula_state& f);  // PCROP_QS
void s00045(formulas::formula_state& f);  // PCROP_QD
void s00046(formulas::formula_state& f);  // QCRPTRADEr
void s00047(formulas::formula_state& f);  // QNCRPFEED
void s00048(formulas::formula_state& f);  // QNCRPFOOD
void s00049(formulas::formula_state& f);  // SHRCRPFEED
void s00050(formulas::formula_state& f);  // SHRNCRPFEED
void s00051(formulas::formula_state& f);  // SHRCRPFOOD
void s00052(formulas::formula_state& f);  // SHRNCRPFOOD
// Coefficients set to 1.
void s00053(formulas::formula_state& f);  // AOCRPFEED
void s00054(formulas::formula_state& f);  // AOCRPFOOD
void s00055(formulas::formula_state& f);  // AFCRPFEED
void s00056(formulas::formula_state& f);  // AFCRPFOOD
void s00057(formulas::formula_state& f);  // AFNCRPFEED
void s00058(formulas::formula_state& f);  // AFNCRPFOOD
void s00059(formulas::formula_state& f);  // AFCRPFEEDW

// Statement number, routine number, coefficient, model-file line. None of
// these formulas has a division default in force: a zero denominator is
// always an error (code 2), so none takes the zero-by-zero rule.
inline constexpr formulas::statement_info kS00040{306, 40, "ISLOCAL", 1159, false, false};
inline constexpr formulas::statement_info kS00041{308, 41, "ISGLOBAL", 1161, false, false};
inline constexpr formulas::statement_info kS00042{309, 42, "ISGLOBAL", 1161, false, false};
inline constexpr formulas::statement_info kS00043{325, 43, "SHRQSCROPr", 1216, false, false};
inline constexpr formulas::statement_info kS00044{331, 44, "PCROP_QS", 1239, false, false};
inline constexpr formulas::statement_info kS00045{335, 45, "PCROP_QD", 1244, false, false};
inline constexpr formulas::statement_info kS00046{339, 46, "QCRPTRADEr", 1249, false, false};
inline constexpr formulas::statement_info kS00047{365, 47, "QNCRPFEED", 1298, false, false};
inline constexpr formulas::statement_info kS00048{366, 48, "QNCRPFOOD", 1300, false, false};
inline constexpr formulas::statement_info kS00049{367, 49, "SHRCRPFEED", 1304, false, false};
inline constexpr formulas::statement_info kS00050{368, 50, "SHRNCRPFEED", 1307, false, false};
inline constexpr formulas::statement_info kS00051{369, 51, "SHRCRPFOOD", 1309, false, false};
inline constexpr formulas::statement_info kS00052{370, 52, "SHRNCRPFOOD", 1312, false, false};
inline constexpr formulas::statement_info kS00053{401, 53, "AOCRPFEED", 1355, false, false};
inline constexpr formulas::statement_info kS00054{402, 54, "AOCRPFOOD", 1356, false, false};
inline constexpr formulas::statement_info kS00055{403, 55, "AFCRPFEED", 1357, false, false};
inline constexpr formulas::statement_info kS00056{404, 56, "AFCRPFOOD", 1358, false, false};
inline constexpr formulas::statement_info kS00057{405, 57, "AFNCRPFEED", 1359, false, false};
inline constexpr formulas::statement_info kS00058{406, 58, "AFNCRPFOOD", 1360, false, false};
inline constexpr formulas::statement_info kS00059{407, 59, "AFCRPFEEDW", 1361, false, false};

// One formula of the group: its facts, its routine, and whether the driver
// runs it only under the first-pass gate.
struct group03_statement {
    const formulas::statement_info* info;
    formulas::statement_routine routine;
    bool gated;
};

// The group's formulas in driver order.
inline constexpr std::array<group03_statement, 20> group03_statements{{
    {&kS00040, s00040, true},  {&kS00041, s00041, true},  {&kS00042, s00042, true},  {&kS00043, s00043, false},
    {&kS00044, s00044, true},  {&kS00045, s00045, true},  {&kS00046, s00046, true},  {&kS00047, s00047, true},
    {&kS00048, s00048, true},  {&kS00049, s00049, false}, {&kS00050, s00050, false}, {&kS00051, s00051, false},
    {&kS00052, s00052, false}, {&kS00053, s00053, true},  {&kS00054, s00054, true},  {&kS00055, s00055, true},
    {&kS00056, s00056, true},  {&kS00057, s00057, true},  {&kS00058, s00058, true},  {&kS00059, s00059, true},
}};

}  // namespace model::brantel
