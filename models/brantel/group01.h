// Formula group 1 of the Brantel model: the facts of its 18 formulas (MYX
// lines 301 to 577) and their statement routines s00001 to s00018, which its
// driver m00001 (groups.h) calls. Exposed so that tests can run one routine
// through formulas::run_statement.
#pragma once

#include "formulas/statements.h"

namespace model::brantel {

// Statement number, routine number, coefficient, MYX line, set formula,
// division defaults (the ten shares receive them).
inline constexpr formulas::statement_info kS00001{20, 1, "ISIRRI", 301, false, false};
inline constexpr formulas::statement_info kS00002{23, 2, "ISIRRI", 301, false, false};
inline constexpr formulas::statement_info kS00003{85, 3, "VWATSGgl", 511, false, false};
inline constexpr formulas::statement_info kS00004{86, 4, "VWATERgl", 513, false, false};
inline constexpr formulas::statement_info kS00005{87, 5, "VLNDWTRgl", 514, false, false};
inline constexpr formulas::statement_info kS00006{88, 6, "VNLANDgl", 515, false, false};
inline constexpr formulas::statement_info kS00007{89, 7, "VLANDg", 516, false, false};
inline constexpr formulas::statement_info kS00008{101, 8, "SHR_LANDgl", 559, false, true};
inline constexpr formulas::statement_info kS00009{102, 9, "SHR_NLANDgl", 561, false, true};
inline constexpr formulas::statement_info kS00010{103, 10, "SHR_WATSGgl", 562, false, true};
inline constexpr formulas::statement_info kS00011{104, 11, "SHR_WEQPTgl", 563, false, true};
inline constexpr formulas::statement_info kS00012{105, 12, "QLANDg", 564, false, false};
inline constexpr formulas::statement_info kS00013{107, 13, "SHR_LinLWgl", 567, false, true};
inline constexpr formulas::statement_info kS00014{108, 14, "SHR_WinLWgl", 569, false, true};
inline constexpr formulas::statement_info kS00015{111, 15, "SHR_WWinWgl", 573, false, true};
inline constexpr formulas::statement_info kS00016{112, 16, "SHR_WKinWgl", 575, false, true};
inline constexpr formulas::statement_info kS00017{113, 17, "SHR_VLANDgl", 576, false, true};
inline constexpr formulas::statement_info kS00018{114, 18, "SHR_QLANDgl", 577, false, true};

void s00001(formulas::formula_state& f);  // ISIRRI(e[4]) = 1
void s00002(formulas::formula_state& f);  // ISIRRI(e[5]) = 0
void s00003(formulas::formula_state& f);  // VWATSGgl = VWATSRFgl + VWATGRDgl
void s00004(formulas::formula_state& f);  // VWATERgl = VWATSGgl + VWEQPTgl
void s00005(formulas::formula_state& f);  // VLNDWTRgl = VLANDgl + VWATERgl
void s00006(formulas::formula_state& f);  // VNLANDgl = c00010 - VLNDWTRgl
void s00007(formulas::formula_state& f);  // VLANDg(g) = sum over l of VLANDgl(g, l)
void s00008(formulas::formula_state& f);  // SHR_LANDgl = VLANDgl / c00010
void s00009(formulas::formula_state& f);  // SHR_NLANDgl = VNLANDgl / c00010
void s00010(formulas::formula_state& f);  // SHR_WATSGgl = VWATSGgl / c00010
void s00011(formulas::formula_state& f);  // SHR_WEQPTgl = VWEQPTgl / c00010
void s00012(formulas::formula_state& f);  // QLANDg(g) = sum over l of QLANDgl(g, l)
void s00013(formulas::formula_state& f);  // SHR_LinLWgl = VLANDgl / VLNDWTRgl
void s00014(formulas::formula_state& f);  // SHR_WinLWgl = VWATERgl / VLNDWTRgl
void s00015(formulas::formula_state& f);  // SHR_WWinWgl = VWATSGgl / VWATERgl
void s00016(formulas::formula_state& f);  // SHR_WKinWgl = VWEQPTgl / VWATERgl
void s00017(formulas::formula_state& f);  // SHR_VLANDgl(g, l) = VLANDgl(g, l) / VLANDg(g)
void s00018(formulas::formula_state& f);  // SHR_QLANDgl(g, l) = QLANDgl(g, l) / QLANDg(g)

}  // namespace model::brantel
