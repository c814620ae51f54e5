// Writer of the quota model's data set through the project's Header Array
// writer.
#include "models/quota/quota_data.h"

#include <array>

#include "headers/real_vectors_file.h"

namespace model::quota {

void write_quota_data(const std::filesystem::path& outdir, const quota_levels& levels, std::string_view leaf) {
    const std::array<headers::real_vector_header, 7> headers_{{
        {"PW", levels.pw, "World price"},
        {"TQ", levels.tq, "Power of the quota rent"},
        {"AQ", levels.aq, "Supply slope of the quota good"},
        {"QMAX", levels.qmax, "Quota"},
        {"BD", levels.bd, "Demand shifter"},
        {"PP", levels.pp, "Price"},
        {"AS", levels.as, "Supply slope"},
    }};
    headers::write_real_vectors_file(outdir / leaf, headers_);
}

}  // namespace model::quota
