// What the real-sized seeds of the fuzz targets take from the Brantel model:
// its description, read once for the whole test program (it is large), and
// files of its synthetic data set.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/fuzz/corpus_fixture.h"
#include "tests/support/brantel_description.h"
#include "tools/model_description.h"

namespace fuzz_support {

using test_support::brantel_description;

// Writes the synthetic data set of `options` into the folder `made` (what
// the writer says is thrown away), copies its file `leaf` into the folder
// `into`, removes `made` and returns that file's headers (or arrays), in
// order; none when the set has no such file. The caller resets its
// harness's state after.
inline std::vector<std::string> copy_synthetic_file(const model::brantel::SyntheticOptions& options,
                                                    const std::filesystem::path& made, const std::string& leaf,
                                                    const std::filesystem::path& into) {
    const model::brantel::SyntheticReport report =
        quietly([&] { return model::brantel::write_synthetic_data(brantel_description(), made, options); });
    const auto file = std::find_if(report.files.begin(), report.files.end(),
                                   [&](const model::brantel::SyntheticFile& f) { return f.path.filename() == leaf; });
    std::vector<std::string> headers;
    if (file != report.files.end()) {
        std::filesystem::copy_file(made / leaf, into / leaf, std::filesystem::copy_options::overwrite_existing);
        headers = file->headers;
    }
    std::filesystem::remove_all(made);
    return headers;
}

}  // namespace fuzz_support
