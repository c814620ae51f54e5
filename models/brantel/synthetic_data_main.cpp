// brantel_datagen <description> <output directory> [--cells N] [--markets M]
// [--text FILE]...: writes the synthetic data set of the model (one Header
// Array file per logical file read, named after it in lower case with ".har";
// each logical file named by --text also as a text data file, ".txt"). Exit status
// 0 on success, 1 on a bad command line, description, size or file.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace {

int usage() {
    std::cerr << "usage: brantel_datagen <model description> <output directory> [--cells N] [--markets M]"
                 " [--text FILE]...\n";
    return 1;
}

// A whole positive decimal number, nothing else.
bool parse_count(std::string_view text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    model::brantel::SyntheticOptions options;
    for (int k = 3; k < argc; k += 2) {
        const std::string_view flag = argv[k];
        if (k + 1 >= argc) return usage();
        if (flag == "--text") {
            std::string name = argv[k + 1];
            for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            options.text_files.insert(name);
            continue;
        }
        std::int64_t* target = flag == "--cells" ? &options.cells : flag == "--markets" ? &options.markets : nullptr;
        if (target == nullptr) return usage();
        if (!parse_count(argv[k + 1], *target)) {
            std::cerr << "brantel_datagen: " << flag << " needs a positive whole number, not \"" << argv[k + 1] << "\"\n";
            return 1;
        }
    }
    try {
        const tools::ModelDescription d = tools::load_model_description(argv[1], tools::statement_texts::as_written);
        const model::brantel::SyntheticReport report = model::brantel::write_synthetic_data(d, argv[2], options);
        for (const model::brantel::SyntheticFile& f : report.files) {
            std::cout << f.path.string() << ": " << f.headers.size() << " headers\n";
        }
    } catch (const tools::DescriptionError& e) {
        std::cerr << "brantel_datagen: " << e.what() << "\n";
        return 1;
    } catch (const model::brantel::SyntheticDataError& e) {
        std::cerr << "brantel_datagen: " << e.what() << "\n";
        return 1;
    } catch (const base::RunEnd& e) {
        std::cerr << "brantel_datagen: writing failed: " << e.message << "\n";
        return 1;
    }
    files::reset_units();
    return 0;
}
