// Reading one untrusted byte string as the user's inputs of a run.
#include "tests/fuzz/cmf_reader_harness.h"

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "data/element_file.h"
#include "data/set_statement_services.h"
#include "driver/driver.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/parsers/checks.h"
#include "extra_statements/parsers/statement_reader.h"
#include "files/program_files.h"
#include "model_tables/set_tables.h"
#include "models/brantel/brantel.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "files/openers.h"
#include "files/units.h"
#include "input/input.h"
#include "startup/command_file_options.h"
#include "models/brantel/identity.h"
#include "startup/identity.h"
#include "startup/run_options.h"
#include "tests/fuzz/aux_reader_harness.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/batch_run.h"

namespace cmf_fuzz {

namespace {

namespace fs = std::filesystem;

fs::path work;

// Answers that a case reads from an empty terminal once its Stored-input
// file has ended: none, so the dialogue ends there.
std::istringstream no_terminal_answers;

// The command-line words of the Command-file parameters, taken as the
// driver takes them: "-pN=value" with a value that is not empty. Any
// "-newcmf" word asks for the new Command file, always named "new.cmf" in
// the case's directory (a case never chooses where files are written).
void take_parameters(const std::string& words) {
    input::kybas1_cmf_record& cmf = input::kybas1_cmf;
    std::istringstream lines(words);
    for (std::string w; std::getline(lines, w);) {
        if (w.rfind("-newcmf", 0) == 0) {
            cmf.newcmfsetcommandline = true;
            cmf.newcmfnamecommandline = (work / "new").string();
            continue;
        }
        if (w.size() < 5 || w[0] != '-' || (w[1] != 'p' && w[1] != 'P') || w[2] < '0' || w[2] > '9' || w[3] != '=') {
            continue;
        }
        const int k = w[2] - '0';
        cmf.cmfparam[k] = w.substr(4);
        cmf.cmfparamset[k] = true;
        cmf.lencmfparam[k] = static_cast<int>(w.size()) - 4;
    }
}

// Reads the Command file as the driver does: its lines with the parameters
// put in, the counting pass, the store, the storing pass, the debug options
// and the extra statements.
void read_command_file(const fs::path& cmf, read_outcome& out) {
    std::string errmes(base::llerrmes, ' ');
    base::zvbas1_variables.cmdfil = cmf.string();
    input::kybas1_cmf.origcmfname = cmf.string();
    std::string newname(base::llfnam, ' ');
    input::kyrwcmf(cmf.string(), newname, errmes);
    if (input::kybas1_cmf.newcmffilewritten) base::zvbas1_variables.cmdfil = std::string(base::trim_right(newname));
    input::zvalcm("p", 1, 1, errmes);
    input::kyrcmf(true, errmes);
    input::zvalcm("d", input::zvcm.ncm, input::zvcm.cmst.empty() ? 1 : input::zvcm.cmst[0], errmes);
    input::kyrcmf(false, errmes);
    input::cmdbop(input::zvcm, base::mmdebg, base::kydebg.DEBG, errmes);
    input::extra_statement_counts counts;
    input::kycexs(true, input::zvcm, counts, errmes);
    out.statements = input::zvcm.ncm;
    driver::model_state.extras = counts;
}

// Whether a statement of the store begins with the keyword of an extra
// statement.
bool has_extra_statements() {
    for (int k = 1; k <= input::zvcm.ncm; ++k) {
        const std::string text = input::zvcm.statement(k);
        const std::string first = text.substr(0, text.find(' '));
        for (const char* kw : {"xfile", "xset", "xsubset", "xwrite", "xdisplay", "xtransfer", "xpostsim"}) {
            if (first == kw) return true;
        }
    }
    return false;
}

// The extra statements checked as a run checks them: Brantel's model tables
// sized with room for them and filled from its auxiliary files, the element
// names in their store, then the checker.
void check_extra_statements(read_outcome& out) {
    if (!has_extra_statements()) return;
    std::string errmes(base::llerrmes, ' ');
    driver::open_auxiliary_files();
    driver::size_and_fill_model_tables();
    auto& st = model_tables::st;
    int el2un = 0;
    data::kyrfe(files::kyun1.axtun, st.mmnst, st.numst, st.stelst, st.stadd, st.stszub, el2un, errmes);
    bool exsuse = false;
    extra_statements::kypeac(files::kyun1.exsun, files::kylg1.exsop, exsuse, true, input::zvcm, true, el2un, errmes);
    out.extras_checked = true;
}

// A log-file statement names a file the run writes; a case may not choose
// where files are written, so the run-option statements are not taken from
// such a Command file.
bool names_a_log_file() {
    for (int k = 1; k <= input::zvcm.ncm; ++k) {
        if (input::zvcm.statement(k).rfind("log ", 0) == 0) return true;
    }
    return false;
}

void take_run_options(read_outcome& out) {
    if (names_a_log_file()) return;
    std::string errmes(base::llerrmes, ' ');
    startup::run_options ro;
    ro.iscmdf = true;
    startup::command_file_options co;
    startup::kyopcf(startup::program_code, model::brantel::brantel_identity.identity_text, ro, co, false, 0, errmes);
    out.options_read = true;
}

// A dialogue of every kind of answer, twice over, from the Stored-input file
// (an incomplete one: when it ends, the empty terminal answers).
void answer_dialogue(const fs::path& sti, read_outcome& out) {
    std::string errmes(base::llerrmes, ' ');
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool openok = false;
    files::opflpn(unit, sti.string(), "old", "formatted", openok, errmes);
    if (!openok) return;
    base::zvssti("a", unit, errmes);
    input::set_terminal_input(&no_terminal_answers);
    for (int round = 0; round < 2; ++round) {
        std::string choice(1, ' ');
        input::ansck(choice, "ynq", errmes);
        ++out.answers;
        int value = 0;
        input::zvinim(value, 0, errmes);
        ++out.answers;
        input::zvbet(1, 20, value, errmes);
        ++out.answers;
        float real = 0.0f;
        input::zvinrl(real, errmes);
        ++out.answers;
        bool doneok = false;
        std::array<std::int32_t, 6> ints{};
        input::zvini2(0, "zv", ints, 1, 3, 2, doneok, errmes);
        ++out.answers;
        std::array<float, 5> reals{};
        input::zvinra(0, "zv", reals, 1, 5, 1, doneok, errmes);
        ++out.answers;
        std::array<std::string, 3> names;
        input::zvinca(0, "zv", 3, 1, 3, 1, 12, 1, 12, doneok, errmes, names);
        ++out.answers;
        std::string line;
        input::zvincs(line, errmes);
        ++out.answers;
    }
}

}  // namespace

case_parts split_case(std::span<const std::uint8_t> bytes) {
    const std::string all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    case_parts p;
    const std::size_t first = all.find('\0');
    p.parameters = all.substr(0, first);
    if (first == std::string::npos) return p;
    const std::size_t second = all.find('\0', first + 1);
    p.command_file = all.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) p.stored_input = all.substr(second + 1);
    return p;
}

std::vector<std::uint8_t> join_case(const case_parts& parts) {
    std::string all = parts.parameters;
    all.push_back('\0');
    all += parts.command_file;
    all.push_back('\0');
    all += parts.stored_input;
    return std::vector<std::uint8_t>(all.begin(), all.end());
}

void prepare(const std::string& directory) {
    work = directory;
    fuzz_support::use_work_directory(directory);
    // Brantel's auxiliary files, as the build writes them beside the program,
    // copied beside the program's path here, for the checks of the extra
    // statements.
    for (const char* leaf : {"brantel_old.axs", "brantel_old.axt"}) {
        fs::copy_file(fs::path(BRANTEL_AUX_DIR) / leaf, work / leaf, fs::copy_options::overwrite_existing);
    }
    reset_state();
}

void reset_state() {
    fuzz_support::reset_run_state();
    test_support::reset_input_and_startup();
    no_terminal_answers.str("");
    no_terminal_answers.clear();

    // The model tables and the extra statements' state.
    aux_fuzz::reset_model_tables();
    extra_statements::reset_statement_reader();
    extra_statements::reset_checks();
    extra_statements::fhunits.reset();
    extra_statements::fhstack.reset();
    std::error_code ec;
    if (!work.empty()) fs::remove_all(work / "input-xxzvxxx", ec);
    model::register_model_procedures(model::make_brantel_procedures());
    // The SET statement parser reaches the set routines as a run's start-up
    // registers them.
    data::register_set_statement_services();

    test_support::start_batch_run();
    std::string errmes(base::llerrmes, ' ');
    base::kybas1.iskyprog = true;
    base::zvbas1_variables.programfullpathname = (work / "brantel_old").string();
    base::zvbas1_variables.programfullpathnameknown = true;
    driver::run_opts.iscmdf = true;
}

read_outcome run_case(std::span<const std::uint8_t> bytes) {
    const case_parts parts = split_case(bytes);
    const fs::path cmf = work / "input.cmf";
    const fs::path sti = work / "input.sti";
    std::error_code ec;
    fs::remove(work / "new.cmf", ec);
    fuzz_support::write_bytes(cmf, parts.command_file);
    fuzz_support::write_bytes(sti, parts.stored_input);
    read_outcome out;
    try {
        take_parameters(parts.parameters);
        read_command_file(cmf, out);
        check_extra_statements(out);
        take_run_options(out);
        answer_dialogue(sti, out);
    } catch (const base::RunEnd& end) {
        out.end = end;
    }
    reset_state();
    return out;
}

}  // namespace cmf_fuzz
