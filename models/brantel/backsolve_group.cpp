// The backsolve group m00018: the check of the crop mapping and of the fixed
// land type, then the seventeen backsolves in their fixed order.
#include "models/brantel/backsolve_group.h"

#include <stdexcept>
#include <string>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "models/brantel/backsolve_terms.h"
#include "models/brantel/eqgroup5to7_terms.h"
#include "models/brantel/groups.h"
#include "model_tables/set_tables.h"

namespace model::brantel {

const formulas::backsolve_info backsolve_rows[17] = {
    {s00407, "p_zQLANDgl", "E_zQLANDgl", 671, 98, 142},      {s00408, "p_zQLABORgl", "E_zQLABORgl", 676, 100, 143},
    {s00409, "p_zQSGW_VIRg", "E_zQSGW_VIRg", 635, 91, 129},  {s00410, "p_zQSRF_VIRg", "E_zQSRF_VIRg", 633, 90, 128},
    {s00411, "p_zQGRD_VIRg", "E_zQGRD_VIRg", 632, 89, 127},  {s00412, "p_zQSGWg", "E_zQSGWg", 617, 82, 126},
    {s00413, "p_zQSRFg", "E_zQSRFg", 615, 81, 125},          {s00414, "p_zQGRDg", "E_zQGRDg", 614, 80, 124},
    {s00415, "p_PCROPgl", "E_PCROPgl", 228, 29, 38},         {s00416, "p_QCROPgl", "E_QCROPgl", 192, 26, 39},
    {s00417, "p_PLANDgl", "E_PLANDgl", 181, 15, 43},         {s00418, "p_QLANDgl", "E_QLANDgl", 184, 18, 37},
    {s00419, "p_PNLANDgl", "E_PNLANDgl", 178, 12, 46},       {s00420, "p_QWATGRDgl", "E_QWATGRDgl", 176, 10, 41},
    {s00421, "p_QWATSRFgl", "E_QWATSRFgl", 175, 9, 40},      {s00422, "p_QNLANDgl", "E_QNLANDgl", 187, 21, 45},
    {s00423, "p_QWEQPTgl", "E_QWEQPTgl", 186, 20, 47},
};

void check_backsolve_inputs(std::string& /*errmes*/) {
    // The crop mapping indexes p_PCROPm, p_QCROPm and c00050 over set 11.
    mapping(41, water::kMarkets, base::user_err_id);
    // The fixed land type l* is the first element of subset 4; only the
    // backsolves over set 6 read it, so an empty set 6 needs none.
    if (model_tables::st.ssz(water::kCells) < 1) return;
    const std::int32_t small = model_tables::ss.ssltsn(water::kFixedLandType);
    if (model_tables::st.ssz(small) < 1) {
        const std::string text = "E-Subset '" + std::string(base::trim_right(model_tables::st.stnam(small))) +
                                 "' is empty: the backsolves need its first element";
        base::error_stop("m00018", text, base::user_err_id);
        throw std::logic_error(text);
    }
}

void m00018(backsolve_group_context& ctx, std::string& errmes) {
    check_backsolve_inputs(errmes);
    // The backsolves change no coefficient: they share one land table and
    // one crop table.
    const backsolve::term_tables_pass pass;
    for (const formulas::backsolve_info& row : backsolve_rows) formulas::backsolve_row(row, ctx, errmes);
}

void brantel_model::run_backsolve_group(backsolve_group_context& ctx, std::string& errmes) { m00018(ctx, errmes); }

}  // namespace model::brantel
