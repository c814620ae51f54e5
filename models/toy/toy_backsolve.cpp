// The toy's backsolve group m00003: p_S, eliminated with E_S, from
// p_S(c) = p_X(c) - p_Z(c) over COM, in single precision.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/termination.h"
#include "data/components.h"
#include "formulas/backsolve_statements.h"
#include "models/toy/toy_model.h"
#include "model_tables/set_tables.h"

namespace model::toy {

namespace {

// Variable vcno's values, checked to be one per element of COM.
std::span<float> values_over_com(std::int32_t vcno) {
    std::string errmes;
    const auto r = data::variable_storage(vcno, errmes).r;
    const std::int32_t n = model_tables::st.ssz(kCom);
    const std::int64_t want = n < 0 ? 0 : n;
    if (r.size() != want || (want > 0 && r.first == nullptr)) {
        const std::string text = "E-Variable " + std::to_string(vcno) + " holds " + std::to_string(r.size()) +
                                 " values, not " + std::to_string(want);
        base::error_stop("m00003", text, base::prog_err_id);
        throw std::logic_error(text);
    }
    return {r.first, static_cast<std::size_t>(want)};
}

constexpr formulas::backsolve_info backsolve_of_s{s00006, "p_S", "E_S", 22, 4, 5};

}  // namespace

// p_S(c) = p_X(c) - p_Z(c).
void s00006() {
    const std::span<const float> px = values_over_com(1);
    const std::span<const float> pz = values_over_com(3);
    const std::span<float> ps = values_over_com(5);
    for (std::size_t c = 0; c < ps.size(); ++c) ps[c] = px[c] - pz[c];
}

void m00003(backsolve_group_context& ctx, std::string& errmes) { formulas::backsolve_row(backsolve_of_s, ctx, errmes); }

}  // namespace model::toy
