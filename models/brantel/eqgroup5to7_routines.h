// Equation groups 5 to 7 of the Brantel model: the submatrix routines that
// the drivers m00015 to m00017 call, with their fixed facts (the equation's
// table number and statement number, the variable's number, the cell of
// ceqrinfo in the condensed system, the names, and whether two terms of a row
// can meet in one column). The routines are defined with the terms they
// compute; the drivers are declared with the other group drivers.
#pragma once

#include "equations/submatrix_runtime.h"

namespace model::brantel {

// E_QWATGRDr: equation 75, statement 558, condensed equation 44.
void s00328(equations::submatrix_state& s);  // s_QWATGRDgl
void s00329(equations::submatrix_state& s);  // p_PCROPm
void s00330(equations::submatrix_state& s);  // p_QCROPm
// E_QWAT2CROPr: equation 78, statement 570, condensed equation 47.
void s00337(equations::submatrix_state& s);  // p_QCROPrl
// E_zQGRDm: equation 83, statement 619, condensed equation 49.
void s00343(equations::submatrix_state& s);  // s_QWATGRDgl
void s00344(equations::submatrix_state& s);  // p_PCROPm
void s00345(equations::submatrix_state& s);  // p_QCROPm
// E_zQSRFm: equation 84, statement 621, condensed equation 50.
void s00347(equations::submatrix_state& s);  // s_QWATGRDgl
void s00348(equations::submatrix_state& s);  // p_PCROPm
void s00349(equations::submatrix_state& s);  // p_QCROPm
// E_zQSGWm: equation 85, statement 623, condensed equation 51.
void s00351(equations::submatrix_state& s);  // s_QWATGRDgl
void s00352(equations::submatrix_state& s);  // p_PCROPm
void s00353(equations::submatrix_state& s);  // p_QCROPm
// E_zQGRDr: equation 86, statement 625, condensed equation 52.
void s00355(equations::submatrix_state& s);  // s_QWATGRDgl
void s00356(equations::submatrix_state& s);  // p_PCROPm
void s00357(equations::submatrix_state& s);  // p_QCROPm
// E_zQSRFr: equation 87, statement 627, condensed equation 53.
void s00359(equations::submatrix_state& s);  // s_QWATGRDgl
void s00360(equations::submatrix_state& s);  // p_PCROPm
void s00361(equations::submatrix_state& s);  // p_QCROPm
// E_zQSGWr: equation 88, statement 629, condensed equation 54.
void s00363(equations::submatrix_state& s);  // s_QWATGRDgl
void s00364(equations::submatrix_state& s);  // p_PCROPm
void s00365(equations::submatrix_state& s);  // p_QCROPm
// E_zQGRD_VIRm: equation 92, statement 637, condensed equation 55.
void s00367(equations::submatrix_state& s);  // s_QWATGRDgl
void s00368(equations::submatrix_state& s);  // p_PCROPm
void s00369(equations::submatrix_state& s);  // p_QCROPm
// E_zQSRF_VIRm: equation 93, statement 639, condensed equation 56.
void s00371(equations::submatrix_state& s);  // s_QWATGRDgl
void s00372(equations::submatrix_state& s);  // p_PCROPm
void s00373(equations::submatrix_state& s);  // p_QCROPm
// E_zQSGW_VIRm: equation 94, statement 641, condensed equation 57.
void s00375(equations::submatrix_state& s);  // s_QWATGRDgl
void s00376(equations::submatrix_state& s);  // p_PCROPm
void s00377(equations::submatrix_state& s);  // p_QCROPm
// E_zQGRD_VIRr: equation 95, statement 643, condensed equation 58.
void s00379(equations::submatrix_state& s);  // s_QWATGRDgl
void s00380(equations::submatrix_state& s);  // p_PCROPm
void s00381(equations::submatrix_state& s);  // p_QCROPm
// E_zQSRF_VIRr: equation 96, statement 645, condensed equation 59.
void s00383(equations::submatrix_state& s);  // s_QWATGRDgl
void s00384(equations::submatrix_state& s);  // p_PCROPm
void s00385(equations::submatrix_state& s);  // p_QCROPm
// E_zQSGW_VIRr: equation 97, statement 647, condensed equation 60.
void s00387(equations::submatrix_state& s);  // s_QWATGRDgl
void s00388(equations::submatrix_state& s);  // p_PCROPm
void s00389(equations::submatrix_state& s);  // p_QCROPm
// E_zQLANDm: equation 99, statement 673, condensed equation 61.
void s00392(equations::submatrix_state& s);  // p_PCROPm
void s00393(equations::submatrix_state& s);  // p_QCROPm
// E_zQLABORml: equation 101, statement 678, condensed equation 62.
void s00395(equations::submatrix_state& s);  // s_QWATGRDgl
void s00396(equations::submatrix_state& s);  // p_PCROPm
void s00397(equations::submatrix_state& s);  // p_QCROPm
// E_zQLABORrl: equation 102, statement 680, condensed equation 63.
void s00399(equations::submatrix_state& s);  // s_QWATGRDgl
void s00400(equations::submatrix_state& s);  // p_PCROPm
void s00401(equations::submatrix_state& s);  // p_QCROPm

inline constexpr equations::submatrix_info s00328_info{75, 558, 59, 44, 1, "E_QWATGRDr", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00329_info{75, 558, 63, 44, 5, "E_QWATGRDr", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00330_info{75, 558, 64, 44, 6, "E_QWATGRDr", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00337_info{78, 570, 108, 47, 36, "E_QWAT2CROPr", "p_QCROPrl", false};
inline constexpr equations::submatrix_info s00343_info{83, 619, 59, 49, 1, "E_zQGRDm", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00344_info{83, 619, 63, 49, 5, "E_zQGRDm", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00345_info{83, 619, 64, 49, 6, "E_zQGRDm", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00347_info{84, 621, 59, 50, 1, "E_zQSRFm", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00348_info{84, 621, 63, 50, 5, "E_zQSRFm", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00349_info{84, 621, 64, 50, 6, "E_zQSRFm", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00351_info{85, 623, 59, 51, 1, "E_zQSGWm", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00352_info{85, 623, 63, 51, 5, "E_zQSGWm", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00353_info{85, 623, 64, 51, 6, "E_zQSGWm", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00355_info{86, 625, 59, 52, 1, "E_zQGRDr", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00356_info{86, 625, 63, 52, 5, "E_zQGRDr", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00357_info{86, 625, 64, 52, 6, "E_zQGRDr", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00359_info{87, 627, 59, 53, 1, "E_zQSRFr", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00360_info{87, 627, 63, 53, 5, "E_zQSRFr", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00361_info{87, 627, 64, 53, 6, "E_zQSRFr", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00363_info{88, 629, 59, 54, 1, "E_zQSGWr", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00364_info{88, 629, 63, 54, 5, "E_zQSGWr", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00365_info{88, 629, 64, 54, 6, "E_zQSGWr", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00367_info{92, 637, 59, 55, 1, "E_zQGRD_VIRm", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00368_info{92, 637, 63, 55, 5, "E_zQGRD_VIRm", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00369_info{92, 637, 64, 55, 6, "E_zQGRD_VIRm", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00371_info{93, 639, 59, 56, 1, "E_zQSRF_VIRm", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00372_info{93, 639, 63, 56, 5, "E_zQSRF_VIRm", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00373_info{93, 639, 64, 56, 6, "E_zQSRF_VIRm", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00375_info{94, 641, 59, 57, 1, "E_zQSGW_VIRm", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00376_info{94, 641, 63, 57, 5, "E_zQSGW_VIRm", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00377_info{94, 641, 64, 57, 6, "E_zQSGW_VIRm", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00379_info{95, 643, 59, 58, 1, "E_zQGRD_VIRr", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00380_info{95, 643, 63, 58, 5, "E_zQGRD_VIRr", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00381_info{95, 643, 64, 58, 6, "E_zQGRD_VIRr", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00383_info{96, 645, 59, 59, 1, "E_zQSRF_VIRr", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00384_info{96, 645, 63, 59, 5, "E_zQSRF_VIRr", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00385_info{96, 645, 64, 59, 6, "E_zQSRF_VIRr", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00387_info{97, 647, 59, 60, 1, "E_zQSGW_VIRr", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00388_info{97, 647, 63, 60, 5, "E_zQSGW_VIRr", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00389_info{97, 647, 64, 60, 6, "E_zQSGW_VIRr", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00392_info{99, 673, 63, 61, 5, "E_zQLANDm", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00393_info{99, 673, 64, 61, 6, "E_zQLANDm", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00395_info{101, 678, 59, 62, 1, "E_zQLABORml", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00396_info{101, 678, 63, 62, 5, "E_zQLABORml", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00397_info{101, 678, 64, 62, 6, "E_zQLABORml", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00399_info{102, 680, 59, 63, 1, "E_zQLABORrl", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00400_info{102, 680, 63, 63, 5, "E_zQLABORrl", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00401_info{102, 680, 64, 63, 6, "E_zQLABORrl", "p_QCROPm", true};

}  // namespace model::brantel
