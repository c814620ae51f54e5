// Reading one untrusted byte string as the two auxiliary files.
#include "tests/fuzz/aux_reader_harness.h"

#include <cstring>
#include <filesystem>

#include "base/clock.h"
#include "base/kybas1.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "data/element_file.h"
#include "driver/driver.h"
#include "files/program_files.h"
#include "input/input.h"
#include "memory/interpreter_arrays.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/axs_reader.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/mappings.h"
#include "model_tables/positions.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "models/brantel/brantel.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/batch_run.h"

namespace aux_fuzz {

namespace {

namespace fs = std::filesystem;

// Set by prepare and read by reset_state, which builds the program's path from it, and by
// run_case, which writes the case's files there.
fs::path work;

}  // namespace

// Accepts input of any length. Under four bytes there is no room for a length, so everything
// becomes the statement file and the table file stays empty; exactly four bytes make both empty.
aux_pair split_case(std::span<const std::uint8_t> bytes) {
    aux_pair p;
    if (bytes.size() < 4) {
        p.axs.assign(bytes.begin(), bytes.end());
        return p;
    }
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    const std::span<const std::uint8_t> rest = bytes.subspan(4);
    // The length comes from the input, so it is capped at the bytes present; otherwise the
    // iterators below would run past the end. With 5 bytes after the length, a length of 3 splits
    // them 3 and 2, and a length of 9 gives 5 and 0.
    const std::size_t cut = std::min<std::size_t>(n, rest.size());
    p.axs.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(cut));
    p.axt.assign(rest.begin() + static_cast<std::ptrdiff_t>(cut), rest.end());
    return p;
}

// Inverse of split_case as long as the statement file's size fits in 32 bits: parts of 3 and 2
// bytes give 9 bytes that split back into the same parts.
std::vector<std::uint8_t> join_case(const aux_pair& pair) {
    std::vector<std::uint8_t> all(4);
    const auto n = static_cast<std::uint32_t>(pair.axs.size());
    std::memcpy(all.data(), &n, 4);
    all.insert(all.end(), pair.axs.begin(), pair.axs.end());
    all.insert(all.end(), pair.axt.begin(), pair.axt.end());
    return all;
}

void prepare(const std::string& directory) {
    // Must be set before reset_state runs, which already uses it.
    work = directory;
    fuzz_support::use_work_directory(directory);
    reset_state();
}

void reset_model_tables() {
    model_tables::reset_axs_splitting();
    model_tables::reset_axt_reader();
    model_tables::reset_fhkycom1();
    model_tables::reset_ig_group();
    model_tables::reset_fm_group();
    model_tables::reset_ud_group();
    model_tables::reset_eq_group();
    model_tables::reset_mf_group();
    model_tables::reset_positions();
    model_tables::reset_coefficient_tables();
    model_tables::reset_set_tables();
    model_tables::reset_file_tables();
    model_tables::reset_table_module();
    model_tables::reset_cs_lists_standin();
    model_tables::reset_fhcddec();
    memory::reset_jwinc1();
    memory::reset_jwinc6();
    memory::reset_jwinc1b();
    memory::reset_jwinc5();
    memory::reset_work_arrays();
    driver::reset_driver();
}

void reset_state() {
    fuzz_support::reset_run_state();
    test_support::reset_input_and_startup();

    reset_model_tables();
    // The files are the Brantel program's: its storage under its identity.
    model::register_model_procedures(model::make_brantel_procedures());

    // A run from a Command file, in batch mode, with the program's path
    // known: the auxiliary files are found beside it.
    test_support::start_batch_run();
    std::string errmes(base::llerrmes, ' ');
    base::zvseha("on", errmes);
    base::seed_random();
    base::kybas1.iskyprog = true;
    // The stem must match the file names that run_case writes, since the auxiliary files are
    // looked for beside this path.
    base::zvbas1_variables.programfullpathname = (work / "brantel_old").string();
    base::zvbas1_variables.programfullpathnameknown = true;
    driver::run_opts.iscmdf = true;
    input::zvalcm("p", 1, 1, errmes);
}

// Relies on the state left by prepare or by the previous case, because the reset comes at the end.
// Each flag is set only after its step returns: a stop while the tables are being filled leaves
// opened true, filled and elements false, and end set.
read_outcome run_case(std::span<const std::uint8_t> bytes) {
    const aux_pair pair = split_case(bytes);
    fuzz_support::write_bytes(work / "brantel_old.axs", pair.axs);
    fuzz_support::write_bytes(work / "brantel_old.axt", pair.axt);
    read_outcome out;
    try {
        driver::open_auxiliary_files();
        out.opened = true;
        driver::size_and_fill_model_tables();
        out.filled = true;
        auto& st = model_tables::st;
        std::string errmes(base::llerrmes, ' ');
        int el2un = 0;
        // Needs the counts and lists in st, so it can only follow the filling of the tables.
        data::kyrfe(files::kyun1.axtun, st.mmnst, st.numst, st.stelst, st.stadd, st.stszub, el2un, errmes);
        data::kytem(st.mmnst, st.numst, st.stelst, st.stadd, st.stszub, el2un, errmes);
        data::kymels(st.mmnst, st.numst, st.stelst, errmes);
        out.elements = true;
    } catch (const base::RunEnd& end) {
        // Copied, so it outlives the exception. Only RunEnd is caught; another exception leaves
        // run_case without the reset below.
        out.end = end;
    }
    // Reached after a full read and after a RunEnd alike; out holds its own values, so the reset
    // does not touch them.
    reset_state();
    return out;
}

}  // namespace aux_fuzz
