// brantel_auxwriter <description> <output stem>: writes <stem>.axs and
// <stem>.axt from the model description. Values the description does not yet
// record are written as placeholders and listed on standard error. Exit
// status 0 on success, 1 when the description or a file is refused.
#include <iostream>
#include <string>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: brantel_auxwriter <model description> <output stem>\n";
        return 1;
    }
    const std::string stem = argv[2];
    try {
        const tools::ModelDescription d = tools::load_model_description(argv[1]);
        tools::AuxReport report;
        tools::write_axs(d, stem + ".axs", tools::AuxIdentity(), &report);
        tools::write_axt(d, stem + ".axt", tools::AuxIdentity(), nullptr);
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
