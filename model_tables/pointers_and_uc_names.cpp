// Pointer initialisers and the updated-coefficients work-file name.
#include "model_tables/pointers_and_uc_names.h"

#include <string_view>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace model_tables {

namespace {

// Points each member at a one-element dummy; the rank follows from the member.
template <class T, int Rank>
void point_at_dummy(base::array_pointer<T, Rank>& member, std::array<T, 1>& dummy) {
    std::array<std::int64_t, Rank> ones;
    ones.fill(1);
    member.associate(dummy.data(), ones);
}

}  // namespace

void kyinitcp(base::tpcscpointers& cscp, std::string& /*errmes*/) {
    point_at_dummy(cscp.pcvalues1, base::kybas1.tempca1);
}

void kyinitipv3(base::tpcsvcipointers& cvip, std::string& /*errmes*/) {
    auto& m = base::kybas1;
    point_at_dummy(cvip.pivalues1, m.tempia1);
    point_at_dummy(cvip.pivalues2, m.tempia2);
    point_at_dummy(cvip.pivalues3, m.tempia3);
    point_at_dummy(cvip.pivalues4, m.tempia4);
    point_at_dummy(cvip.pivalues5, m.tempia5);
    point_at_dummy(cvip.pivalues6, m.tempia6);
    point_at_dummy(cvip.pivalues7, m.tempia7);
}

void kyinitspv3(base::tpcsvcrpointers& cvrp, std::string& /*errmes*/) {
    auto& m = base::kybas1;
    point_at_dummy(cvrp.prvalues1, m.tempra1);
    point_at_dummy(cvrp.prvalues2, m.tempra2);
    point_at_dummy(cvrp.prvalues3, m.tempra3);
    point_at_dummy(cvrp.prvalues4, m.tempra4);
    point_at_dummy(cvrp.prvalues5, m.tempra5);
    point_at_dummy(cvrp.prvalues6, m.tempra6);
    point_at_dummy(cvrp.prvalues7, m.tempra7);
}

void kyinitdpv3(base::tpcsvcdpointers& cvdp, std::string& /*errmes*/) {
    auto& m = base::kybas1;
    point_at_dummy(cvdp.pdvalues1, m.tempda1);
    point_at_dummy(cvdp.pdvalues2, m.tempda2);
    point_at_dummy(cvdp.pdvalues3, m.tempda3);
    point_at_dummy(cvdp.pdvalues4, m.tempda4);
    point_at_dummy(cvdp.pdvalues5, m.tempda5);
    point_at_dummy(cvdp.pdvalues6, m.tempda6);
    point_at_dummy(cvdp.pdvalues7, m.tempda7);
}

void getucxfilename(std::int32_t kmstsl, std::int32_t ksint, std::string& filename, std::string& errmes) {
    // The suffix by multi-step calculation.
    std::string_view suffix;
    switch (kmstsl) {
        case 1: suffix = ".uc5"; break;
        case 2: suffix = ".uc6"; break;
        case 3: suffix = ".uc7"; break;
        case 4: suffix = ".uc8"; break;
        default:
            base::set_errmes(errmes, "E-Unexpected KMSTSL");
            base::error_stop("GetUCXFileName", "E-Unexpected KMSTSL", base::prog_err_id);
            return;
    }

    // The Command file's root: up to its last "." when that "." lies in the
    // last path component (a dotted directory name is not a suffix).
    std::string_view cmf = base::trim_right(base::zvbas1_variables.cmdfil);
    const std::size_t slash = cmf.rfind('/');
    const std::size_t dot = cmf.rfind('.');
    std::string root(cmf);
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        root = std::string(cmf.substr(0, dot));
    }
    root = std::string(base::trim_right(root));
    if (root.empty()) root.assign(1, ' ');

    // Subinterval and calculation numbers, as decimal digits.
    std::string name = root;
    name.append("-").append(std::to_string(ksint));
    if (kmstsl <= 3) name.append("-").append(std::to_string(kmstsl));
    name.append(suffix);
    if (filename.empty()) {
        filename = name;
    } else {
        base::assign_fixed(filename, name);
    }
}

}  // namespace model_tables
