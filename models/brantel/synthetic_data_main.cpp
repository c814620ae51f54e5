// brantel_datagen <description> <output directory> [--cells N] [--markets M]
// [--text FILE]...: writes the synthetic data set of the model (one Header
// Array file per logical file read, named after it in lower case with ".har";
// each logical file named by --text also as a text data file, ".txt"). --help
// prints the usage with what each option does. Exit status 0 on success (and
// for --help), 1 on a bad command line, description, size or file.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace {

// The stream is a parameter because the same text goes to standard output for --help and to
// standard error after a bad command line.
void print_usage(std::ostream& out) {
    out << "usage: brantel_datagen <model description> <output directory> [--cells N] [--markets M]"
           " [--text FILE]...\n";
}

// The defaults come from a default-constructed SyntheticOptions and the upper limits from the
// header's constants, so a change there shows up in this text without an edit here. The lower
// limits are words only: markets bound cells from below, regions bound markets.
void print_help() {
    const model::brantel::SyntheticOptions defaults;
    print_usage(std::cout);
    std::cout << "\nWrites an invented (synthetic) data set of the model into the output directory (made when\n"
                 "missing): one Header Array file for each logical file that the model reads, named after it\n"
                 "in lower case with \".har\" (sets.har, basedata.har, params.har).\n\n"
                 "  <model description>  the model's description, models/brantel/brantel.desc\n"
                 "  <output directory>   where the files are written; files of the same names are replaced\n"
                 "  --cells N            the number of grid cells (set GCELL), from the number of markets to "
              << model::brantel::synthetic_max_cells << "; default " << defaults.cells
              << "\n"
                 "  --markets M          the number of markets (set MKT), from the number of regions to "
              << model::brantel::synthetic_max_markets << "; default " << defaults.markets
              << "\n"
                 "  --text FILE          also write the logical file FILE as a text data file, named after it\n"
                 "                       in lower case with \".txt\"; FILE is its logical name or the name of\n"
                 "                       that text file (BASEDATA or basedata.txt); may be given more than once\n"
                 "  --help               print this text and end\n\n"
                 "Exit status: 0 when every file was written, 1 on a bad command line, description, size or file.\n";
}

// Returns the failing exit status itself, so that main can report and leave in one statement.
int usage_error(const std::string& why) {
    std::cerr << "brantel_datagen: " << why << "\n";
    print_usage(std::cerr);
    std::cerr << "(brantel_datagen --help says what each option does.)\n";
    return 1;
}

// A whole positive decimal number, nothing else.
bool parse_count(std::string_view text, std::int64_t& out) {
    // The end is computed because from_chars works on a range of characters and does not look for
    // a terminating null.
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // Three tests, each for a different bad input. An overflowing number or one without digits
    // sets ec, "12x" stops at the x so p is not end, and "0" or "-5" parses in full but is not
    // positive. With "12x" out has already become 12, so a caller must not use out after a false
    // result.
    return ec == std::errc() && p == end && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The whole line is searched before anything else is judged, so --help works without the two
    // required arguments and wins over errors elsewhere on the line.
    for (int k = 1; k < argc; ++k) {
        if (std::string_view(argv[k]) == "--help") {
            print_help();
            return 0;
        }
    }
    if (argc < 3) return usage_error("a model description and an output directory are needed");
    model::brantel::SyntheticOptions options;
    // Options start after the two positional arguments and come as a flag with its value, hence
    // the step of two.
    for (int k = 3; k < argc; k += 2) {
        const std::string_view flag = argv[k];
        // Stays null for --text and for an unknown flag alike; the next test separates the two,
        // and below a null target means --text.
        std::int64_t* target = flag == "--cells" ? &options.cells : flag == "--markets" ? &options.markets : nullptr;
        if (target == nullptr && flag != "--text") return usage_error("unknown option \"" + std::string(flag) + "\"");
        // Tested after the flag's name, so an unknown flag at the end of the line is reported as
        // unknown and not as lacking a value.
        if (k + 1 >= argc) return usage_error(std::string(flag) + " needs a value");
        if (target == nullptr) {
            // A set, so repeating the same spelling has no further effect.
            options.text_files.insert(argv[k + 1]);
        } else if (!parse_count(argv[k + 1], *target)) {
            // Only the number's form is judged here; whether cells, markets and regions fit
            // together is left to write_synthetic_data, which has the description.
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
        // RunEnd carries its text in the member message, unlike the two exceptions above, which
        // are read through what().
        std::cerr << "brantel_datagen: writing failed: " << e.message << "\n";
        return 1;
    }
    files::reset_units();
    return 0;
}
