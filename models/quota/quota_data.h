// The quota model's data set, written at build time: one Header Array file,
// quotadata.har, the file of the logical file QUOTADATA, holding the levels
// that the model reads over COM = (G1, G2). The shipped values put every
// component of QUOTA in state 1 (TQ = 1 with a slack quota) and every
// component of CEIL in state 2 (a cleared market below the ceiling).
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

namespace model::quota {

// The levels read from the data, by header.
struct quota_levels {
    std::array<float, 2> pw{1.0F, 1.0F};    // "PW": world price
    std::array<float, 2> tq{1.0F, 1.0F};    // "TQ": power of the quota rent
    std::array<float, 2> aq{1.0F, 1.0F};    // "AQ": supply slope
    std::array<float, 2> qmax{1.1F, 1.5F};  // "QMAX": quota
    std::array<float, 2> bd{1.0F, 1.0F};    // "BD": demand shifter B
    std::array<float, 2> pp{1.0F, 1.0F};    // "PP": price P
    std::array<float, 2> as{1.0F, 1.0F};    // "AS": supply slope
};

// The leaf name of the data file.
inline constexpr std::string_view quota_data_leaf = "quotadata.har";

// Writes the levels into outdir/leaf (outdir made when missing). Throws
// std::runtime_error naming the file when it cannot be written.
void write_quota_data(const std::filesystem::path& outdir, const quota_levels& levels = {},
                      std::string_view leaf = quota_data_leaf);

}  // namespace model::quota
