// register_named_data_files: the files that the Command file's "file"
// statements name are protected as inputs as soon as the statements are
// stored, before the LOG file or any other output is opened. Which logical
// files are read is known only once the model's tables are filled, so every
// name is protected until kyoadf finds its logical file written instead.
#include <string>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "input/statement_queries.h"
#include "model_tables/file_tables.h"
#include "run_files/data_files.h"

namespace run_files {

namespace {

// Word 1 + skip of statement k, without trailing blanks.
std::string word_of(const input::zvcm_module& cm, int k, int skip, std::string& errmes) {
    std::string word(static_cast<std::size_t>(model_tables::afn_length), ' ');
    int nextp = 0;
    input::cmgnwc(word, k, 1, nextp, skip, cm, errmes);
    return std::string(base::trim_right(word));
}

bool has_cmf_key(std::string_view name) {
    const std::string folded = base::fold_lower(name);
    return folded.find("<cmf>") != std::string::npos;
}

}  // namespace

std::string named_data_file_use(std::string_view logical) {
    return "the data file with logical name '" + std::string(logical) + "'";
}

void register_named_data_files(const input::zvcm_module& cm, std::string& errmes) {
    bool cmrtok = false;
    std::string cmroot;
    int lcmroot = 0;
    files::kycmrt2(base::zvbas1_variables.cmdfil, cmrtok, cmroot, lcmroot, errmes);
    cmroot = std::string(base::trim_right(cmroot));
    for (int k = 1; k <= cm.ncm; ++k) {
        // Stored form "file <logical name> = <file name> ;".
        if (base::fold_lower(word_of(cm, k, 0, errmes)) != "file") continue;
        std::string name = word_of(cm, k, 3, errmes);
        // A key that cannot be replaced is reported where the statement is
        // read for the binding; its name names no file yet.
        if (has_cmf_key(name) && !cmrtok) continue;
        // Replaced in a full-length field, so that the name may grow.
        name.resize(static_cast<std::size_t>(model_tables::afn_length), ' ');
        input::zvreps("cmf", cmrtok, cmroot, name, errmes);
        files::register_input_file(base::trim_right(name), named_data_file_use(word_of(cm, k, 1, errmes)));
    }
}

}  // namespace run_files
