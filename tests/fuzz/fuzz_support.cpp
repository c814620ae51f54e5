// What the fuzz harnesses of the readers of outside input share.
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/range_summary.h"
#include "base/registry.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/tlog.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "headers/har_hooks.h"
#include "headers/record_format.h"
#include "platform/platform.h"

namespace fuzz_support {

namespace {

namespace fs = std::filesystem;

// The private directory of a fuzz target, removed at the exit of the process.
fs::path fuzz_directory;

void remove_fuzz_directory() {
    std::error_code ec;
    fs::remove_all(fuzz_directory, ec);
}

}  // namespace

void reset_run_state() {
    // Files first, while the hooks that forget their indexes are in place:
    // what a stopped case left open is closed by its action, then the unit
    // table, the Header Array layer and the file layer start again.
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

    platform::set_sleeper([](std::int32_t) {});
}

void use_work_directory(const std::string& directory) { ::setenv("TEMP", directory.c_str(), 1); }

std::string make_fuzz_directory(const std::string& prefix) {
    std::string name = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    fuzz_directory = name;
    std::atexit(remove_fuzz_directory);
    return name;
}

bool is_finding(const std::optional<base::RunEnd>& end) {
    return end && (end->exit_code == 4 || end->exit_code == 0);
}

void abort_on_finding(const std::optional<base::RunEnd>& end) {
    if (!is_finding(end)) return;
    std::fprintf(stderr, "run ended with exit code %d: %s\n", end->exit_code, end->message.c_str());
    std::abort();
}

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_bytes(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace fuzz_support
