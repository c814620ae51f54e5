// brantel_auxwriter [--program <name>] <description> <output stem>: writes
// <stem>.axs and <stem>.axt from the model description, for the program
// named (brantel, the default, or toy): the files carry that program's creation
// stamp, and identity values that the description gives must be its own.
// Values the description does not yet record are written as placeholders and
// listed on standard error. Exit status 0 on success, 1 when the arguments,
// the description or a file is refused.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "model/brantel/identity.h"
#include "model/model_identity.h"
#include "model/toy/identity.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace {

// The identity of the program named on the command line.
std::optional<model::model_identity> program_identity(std::string_view name) {
    if (name == "brantel") return model::brantel::brantel_identity;
    if (name == "toy") return model::toy::toy_identity;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string program = "brantel";
    if (words.size() == 4 && words[0] == "--program") {
        program = words[1];
        words.erase(words.begin(), words.begin() + 2);
    }
    const std::optional<model::model_identity> identity = program_identity(program);
    if (words.size() != 2 || !identity) {
        std::cerr << "usage: brantel_auxwriter [--program brantel|toy] <model description> <output stem>\n";
        return 1;
    }
    const std::string stem = words[1];
    try {
        const tools::ModelDescription d = tools::load_model_description(words[0]);
        tools::AuxReport report;
        const tools::AuxIdentity id(*identity);
        tools::write_axs(d, stem + ".axs", id, &report);
        tools::write_axt(d, stem + ".axt", id, nullptr, *identity);
        if (!report.gaps.empty()) {
            std::cerr << "brantel_auxwriter: " << report.gaps.size()
                      << " values not yet recorded in the description were written as placeholders:\n";
            for (const std::string& g : report.gaps) std::cerr << "  " << g << "\n";
        }
    } catch (const tools::DescriptionError& e) {
        std::cerr << "brantel_auxwriter: " << e.what() << "\n";
        return 1;
    } catch (const tools::AuxWriteError& e) {
        std::cerr << "brantel_auxwriter: " << e.what() << "\n";
        return 1;
    } catch (const base::RunEnd& e) {
        std::cerr << "brantel_auxwriter: writing failed: " << e.message << "\n";
        return 1;
    }
    files::reset_units();
    return 0;
}
