// The writer of auxiliary files as a program: <program> <description> <output
// stem> writes <stem>.axs and <stem>.axt from the model description, with the
// identity of the model's program that the caller hands over (each model's
// folder makes its own writer program): the files carry that program's
// creation stamp, and identity values that the description gives must be its
// own. Values the description does not yet record are written as
// placeholders and listed on standard error. Exit status 0 on success, 1 when
// the arguments, the description or a file is refused.
#include "tools/aux_writer_program.h"

#include <iostream>
#include <string>
#include <vector>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace tools {

int aux_writer_main(std::string_view program, int argc, char** argv, const model::model_identity& identity) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() != 2) {
        std::cerr << "usage: " << program << " <model description> <output stem>\n";
        return 1;
    }
    const std::string stem = words[1];
    try {
        const ModelDescription d = load_model_description(words[0]);
        AuxReport report;
        const AuxIdentity id(identity);
        write_axs(d, stem + ".axs", id, &report);
        write_axt(d, stem + ".axt", id, nullptr, identity);
        if (!report.gaps.empty()) {
            std::cerr << program << ": " << report.gaps.size()
                      << " values not yet recorded in the description were written as placeholders:\n";
            for (const std::string& g : report.gaps) std::cerr << "  " << g << "\n";
        }
    } catch (const DescriptionError& e) {
        std::cerr << program << ": " << e.what() << "\n";
        return 1;
    } catch (const AuxWriteError& e) {
        std::cerr << program << ": " << e.what() << "\n";
        return 1;
    } catch (const base::RunEnd& e) {
        std::cerr << program << ": writing failed: " << e.message << "\n";
        return 1;
    }
    files::reset_units();
    return 0;
}

}  // namespace tools
