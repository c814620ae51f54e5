// Reading one untrusted byte string as the two auxiliary files.
#include "tests/fuzz/aux_reader_harness.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/range_summary.h"
#include "base/range_summary.h"
#include "base/registry.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/tlog.h"
#include "driver/driver.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "headers/har_hooks.h"
#include "headers/record_format.h"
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
#include "model_tables/statements.h"
#include "platform/platform.h"
#include "startup/command_file_options.h"
#include "startup/start.h"

namespace aux_fuzz {

namespace {

namespace fs = std::filesystem;

fs::path work;

void write_file(const fs::path& p, std::span<const std::uint8_t> bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

aux_pair split_case(std::span<const std::uint8_t> bytes) {
    aux_pair p;
    if (bytes.size() < 4) {
        p.axs.assign(bytes.begin(), bytes.end());
        return p;
    }
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    const std::span<const std::uint8_t> rest = bytes.subspan(4);
    const std::size_t cut = std::min<std::size_t>(n, rest.size());
    p.axs.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(cut));
    p.axt.assign(rest.begin() + static_cast<std::ptrdiff_t>(cut), rest.end());
    return p;
}

std::vector<std::uint8_t> join_case(const aux_pair& pair) {
    std::vector<std::uint8_t> all(4);
    const auto n = static_cast<std::uint32_t>(pair.axs.size());
    std::memcpy(all.data(), &n, 4);
    all.insert(all.end(), pair.axs.begin(), pair.axs.end());
    all.insert(all.end(), pair.axt.begin(), pair.axt.end());
    return all;
}

void prepare(const std::string& directory) {
    work = directory;
    ::setenv("TEMP", directory.c_str(), 1);
    reset_state();
}

void reset_state() {
    files::close_registered_files();
    files::reset_units();
    headers::reset_record_format();
    headers::reset_headers_state();
    files::reset_file_layer();

    base::reset_termination();
    base::reset_run_switches();
    base::reset_warning_counts();
    base::zvbas1_variables.reset();
    base::reset_kybas1();
    base::callinfo_reset();
    base::reset_error_contexts();
    base::destroy_file_termination_type();
    base::reset_file_layer_hooks();
    base::kydebg.reset();
    base::aritherror.reset();
    base::kyrcw1.reset();
    base::reset_ieee();
    base::reset_tlog();
    base::reset_terminal_write_failed();
    base::reset_manref();
    base::set_unit_line_writer(nullptr);
    base::set_unit_name_inquirer(nullptr);
    input::reset_input();
    startup::reset_startup();
    startup::cmf_options.reset();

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

    platform::set_sleeper([](std::int32_t) {});
    startup::register_startup_services();
    // A run from a Command file, in batch mode, with the program's path
    // known: the auxiliary files are found beside it.
    std::string errmes(base::llerrmes, ' ');
    base::zvsrec(false);
    base::zvsefo(false);
    base::zvssti("n", 0, errmes);
    base::zvssif(false, 0);
    base::zvslog(false, 0, "b", errmes);
    base::zvseha("on", errmes);
    base::seed_random();
    base::kybas1.iskyprog = true;
    base::zvbas1_variables.programfullpathname = (work / "brantel_old").string();
    base::zvbas1_variables.programfullpathnameknown = true;
    driver::run_opts.iscmdf = true;
    input::zvalcm("p", 1, 1, errmes);
}

read_outcome run_case(std::span<const std::uint8_t> bytes) {
    const aux_pair pair = split_case(bytes);
    write_file(work / "brantel_old.axs", pair.axs);
    write_file(work / "brantel_old.axt", pair.axt);
    read_outcome out;
    try {
        driver::open_auxiliary_files();
        out.opened = true;
        driver::size_and_fill_model_tables();
        out.filled = true;
    } catch (const base::RunEnd& end) {
        out.end = end;
    }
    reset_state();
    return out;
}

bool is_finding(const read_outcome& out) { return out.end && (out.end->exit_code == 4 || out.end->exit_code == 0); }

}  // namespace aux_fuzz
