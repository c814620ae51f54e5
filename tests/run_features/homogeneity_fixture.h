// What the homogeneity tests share: a copy of one of the toy's programs in a
// test's directory whose auxiliary files are written from its description
// after an edit of the test's own (a changed entry, type or levels
// coefficient), and the copy of the homogeneity programs beside it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "files/unit_runtime.h"
#include "models/toy/identity.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace homogeneity_tests {

// Copies `program` of the toy's folder into dir with auxiliary files written
// from the toy's description `description` after `edit` (none: as it is);
// returns the copy's path.
inline std::string program_copy(const std::filesystem::path& dir, const std::string& program,
                                const std::string& description,
                                const std::function<void(tools::ModelDescription&)>& edit) {
    tools::ModelDescription d =
        tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/toy/" + description);
    if (edit) edit(d);
    const tools::AuxIdentity id(model::toy::toy_identity);
    tools::write_axs(d, (dir / (program + ".axs")).string(), id);
    tools::write_axt(d, (dir / (program + ".axt")).string(), id, nullptr, model::toy::toy_identity);
    files::reset_file_layer();
    const std::filesystem::path copy = dir / program;
    std::filesystem::copy_file(toy_e2e::toy_built(program), copy);
    return copy.string();
}

// The three homogeneity programs, all but leave_out, copied into dir.
inline void copy_siblings(const std::filesystem::path& dir, const std::string& leave_out = "") {
    for (const std::string sibling : {"wimtag2b", "brevix", "qorlen"}) {
        if (sibling == leave_out) continue;
        std::filesystem::copy_file(e2e::binary_dir() / "tools" / sibling, dir / sibling);
    }
}

}  // namespace homogeneity_tests
