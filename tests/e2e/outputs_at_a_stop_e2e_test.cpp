// Every kind of output of a run, whatever way the run ends, with a file of
// its name there before the run or not. After the run each name holds the
// whole new file, said to be kept, or the earlier file byte for byte (the
// same inode), said to be put back, or nothing where there was nothing; no
// earlier file is left under a hidden name that the run does not name, and
// every line the run prints about an output is true of it. Inputs never
// change. Two more ends are true to what the run says: where there was no
// earlier file, an unfinished one that the stop says it retains, possibly
// incomplete; and where a full disk met the run, no file where the run says
// it deleted the earlier one to make room. On a disk that an earlier run's
// outputs fill, or that is a few MB short, no earlier file goes but the copy
// of an output that the run completed or was writing when the disk was full,
// and the stop says that it is not put back.
//
// The Brantel runs are every_output.cmf on the shipped data, made a Gragg
// run of 2, 4 and 6 steps with automatic accuracy so that it also writes the
// accuracy log; the later-pass stop is the toy's, whose updated X leaves its
// required range at the end of the run. A whole file is told from the same
// run without a stop: a text file has the same lines (times and dates
// aside), a Header Array file its length, and a LOG file ends with the line
// the run closes it with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stopped_runs.h"
#include "tests/support/temp_dir.h"

namespace outputs_at_a_stop_e2e_test {

namespace fs = std::filesystem;

// How a whole file of an output is told from the file of a run that ends well.
enum class whole_when { same_length, same_lines, log_closed };

struct output {
    const char* kind;
    std::string brantel;  // its name in the Brantel run
    std::string toy;      // in the toy's run; empty: the toy writes none
    whole_when whole;
};

const std::vector<output> outputs = {
    {"Solution", "all.sl4", "sim.sl4", whole_when::same_length},
    {"SLC", "all.slc", "sim.slc", whole_when::same_length},
    {"Display", "every_output.dis", "", whole_when::same_lines},
    {"LOG", "every_output.log", "sim.log", whole_when::log_closed},
    {"accuracy log", "all.aal", "sim.aal", whole_when::same_lines},
    {"UDC", "all.udc", "sim.udc", whole_when::same_length},
    {"AVC", "all.avc", "sim.avc", whole_when::same_length},
    {"updated data", "every_output_basedata.har", "upd.har", whole_when::same_length},
    {"results", "every_output_results.har", "", whole_when::same_length},
    {"WRITE table", "every_output_tables.csv", "", whole_when::same_lines},
    {"WRITE set list", "every_output_markets.txt", "", whole_when::same_lines},
    {"WRITE prices", "every_output_prices.gms", "", whole_when::same_lines},
    {"dump", "all-DumpCUV.har", "sim-DumpCUV.har", whole_when::same_length},
};

enum class model { brantel, toy };
// small_disk: half the room the outputs take; full_of_earlier: a disk that
// the earlier outputs (an earlier run's whole files, where there are earlier
// files) and a filler leave with no room at all; some_mb_short: a disk a few
// MB short of the room that the new outputs take, which holds the earlier
// outputs (an earlier run's smaller files) when the run begins.
enum class ending { plain, refused_allocation, sigterm_at_line, small_disk, full_of_earlier, some_mb_short };

// What the stop must do with an output whatever else: keep it whole, or take
// its unfinished file away (putting back the earlier one). An output named in
// neither is held to the rule alone: whole and kept, or earlier and put back.
struct end_case {
    const char* name;
    model m;
    std::string extra;   // statements added to the Command file
    ending how;
    std::string marker;  // sigterm_at_line: the signal comes once this line is read
    std::string stop;    // a line of the stop's explanation
    std::set<std::string> kept;
    std::set<std::string> unfinished;
};

void PrintTo(const end_case& c, std::ostream* os) { *os << c.name; }

const std::set<std::string> write_files = {"WRITE table", "WRITE set list", "WRITE prices"};
std::set<std::string> with(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Where an output is opened at the run's start and not written yet, a case
// meets it unfinished; every Brantel output is opened before the first pass,
// so each case meets every output the run writes. The toy writes no Display
// file, no results and no WRITE files: with an earlier file of such a name
// its run leaves it as it was, and says nothing of it.
const std::vector<end_case> cases = {
    // The shocks are read in the first pass, before the model's formulas
    // write anything: no output is complete but the LOG.
    {"a_user_error_before_the_simulation", model::brantel, "shock p_PCROP = 1 ;\n", ending::plain, "",
     "(E-Shocked variable is not exogenous)", {"LOG"},
     {"Solution", "SLC", "Display", "accuracy log", "UDC", "AVC", "updated data", "results", "WRITE table",
      "WRITE set list", "WRITE prices", "dump"}},
    // The updated X out of its range at the end of the toy's subintervals,
    // which the run redoes until it stops.
    {"a_stop_in_a_later_pass", model::toy, "range test updated values = extrapolated ;\n", ending::plain, "",
     "(E-", {"LOG"},
     {"Solution", "accuracy log", "updated data", "dump"}},
    // An allocation of the middle of the run refused: its first passes have
    // written the Display and WRITE files.
    {"a_memory_stop", model::brantel, "", ending::refused_allocation, "", "(E-Insufficient memory for ",
     with({"LOG", "Display"}, write_files), {"Solution", "accuracy log", "updated data", "results", "dump"}},
    // SIGTERM while the model's WRITE statements write their files.
    {"sigterm_while_a_write_file_is_open", model::brantel, "", ending::sigterm_at_line, "Writing MAPMR(MKT)",
     "(E-Run interrupted by signal SIGTERM)", {"LOG"},
     {"Solution", "accuracy log", "UDC", "AVC", "updated data", "results", "dump"}},
    {"sigterm_in_a_later_pass", model::brantel, "", ending::sigterm_at_line,
     "Beginning pass number 2 of 3-pass calculation, subinterval 1.", "(E-Run interrupted by signal SIGTERM)",
     with({"LOG", "Display"}, write_files),
     {"Solution", "accuracy log", "UDC", "AVC", "updated data", "results", "dump"}},
    // The results are written once every subinterval is done, and the
    // accuracy log has its line for each.
    {"sigterm_while_the_results_are_written", model::brantel, "", ending::sigterm_at_line,
     "Writing pctResults(GCELL,RESCOL)", "(E-Run interrupted by signal SIGTERM)",
     with({"LOG", "Display", "accuracy log"}, write_files), {"Solution", "results"}},
    // A disk of half the room the outputs take, the inputs aside: the dump
    // of a later step fills it. The Display file, whose last lines reach
    // the disk only when it is closed, may be met by the full disk too.
    {"a_full_disk", model::brantel, "", ending::small_disk, "", "(E-", write_files, {"Solution", "dump"}},
    // A folder already full of an earlier run's outputs: the first write of
    // the run (its temporary LOG's) meets the full disk, and no earlier
    // file makes room for it.
    {"a_folder_full_of_earlier_outputs", model::brantel, "", ending::full_of_earlier, "", "(E-Error in write)", {},
     {"Solution", "SLC", "Display", "accuracy log", "UDC", "AVC", "updated data", "results", "WRITE table",
      "WRITE set list", "WRITE prices", "dump"}},
    // A few MB short of the room that the new outputs take, holding an
    // earlier run's smaller outputs: the copies of complete outputs make room
    // first, then the dump's own copy, as the dump of a later step fills the
    // disk.
    {"a_folder_a_few_mb_short", model::brantel, "", ending::some_mb_short, "", "(E-Error in write)", {}, {}},
};

bool on_a_disk_of_its_own(ending how) {
    return how == ending::small_disk || how == ending::full_of_earlier || how == ending::some_mb_short;
}
// Whether the earlier files are those of an earlier run that ended well:
// the disk's room is counted in real outputs.
bool real_earlier_files(ending how) { return how == ending::full_of_earlier || how == ending::some_mb_short; }

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with the times and dates that a run writes into its files, and
// the name of its folder, made one placeholder each.
std::string without_stamps(std::string text, const std::string& folder) {
    static const std::regex stamp(R"(\d{1,2}:\d\d:\d\d|\d\d-[A-Z]{3}-\d{4})");
    for (std::size_t at = 0; (at = text.find(folder, at)) != std::string::npos;) text.replace(at, folder.size(), "@");
    return std::regex_replace(text, stamp, "#");
}

std::string brantel_cmf(const std::string& extra) {
    std::string text = read_file(toy_e2e::example("every_output.cmf"));
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"method = euler ;", "method = gragg ;"}, {"steps = 2 ;", "steps = 2 4 6 ;"}}) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos) return {};
        text.replace(at, from.size(), to);
    }
    return text + "automatic accuracy = yes ;\n" + extra;
}

std::string toy_cmf(const std::string& extra) {
    return "auxiliary files = toy ;\nverbal description = toy run ;\nfile TOYDATA = toydata.har ;\n"
           "updated file TOYDATA = upd.har ;\nmethod = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n"
           "exogenous p_X ;\nrest endogenous ;\nfinal_level p_X = 3 6 ;\nudc file = yes ;\navc file = yes ;\n"
           "debug options = 248 ;\nlog file = sim.log ;\n" + extra;
}

const std::string& name_in(const output& o, model m) { return m == model::toy ? o.toy : o.brantel; }
std::string cmf_name(model m) { return m == model::toy ? "sim.cmf" : "all.cmf"; }
std::vector<std::string> input_names(model m) {
    if (m == model::toy) return {"toydata.har"};
    return {"sets.har", "basedata.har", "params.har"};
}

// What a run left in its folder: its end and its lines, and every file there
// (hidden ones too) with its bytes and inode.
struct file_state {
    std::string bytes;
    ino_t inode = 0;
    bool regular = false;
};
struct run_outcome {
    bool exited = false;
    int exit_status = -1;
    int signal = 0;
    std::string out;
    std::map<std::string, file_state> files;
    // On a disk of its own: the inodes of the files there when the run began.
    std::map<std::string, ino_t> inodes_before;
    std::string failure;  // why the run could not be made as the case asks
};

std::map<std::string, file_state> files_of(const fs::path& folder) {
    std::map<std::string, file_state> all;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0) continue;
        file_state f;
        f.inode = st.st_ino;
        f.regular = S_ISREG(st.st_mode);
        if (f.regular) f.bytes = read_file(e.path());
        all[e.path().filename().string()] = f;
    }
    return all;
}

// The inodes of a folder's files, written one "inode name" a line, and read.
void write_inodes(const fs::path& folder, const fs::path& to) {
    std::ofstream out(to);
    for (const auto& [leaf, f] : files_of(folder)) out << f.inode << ' ' << leaf << '\n';
}
std::map<std::string, ino_t> read_inodes(const fs::path& from) {
    std::map<std::string, ino_t> all;
    std::ifstream in(from);
    ino_t inode = 0;
    for (std::string leaf; in >> inode && std::getline(in >> std::ws, leaf);) all[leaf] = inode;
    return all;
}

void take_status(int status, run_outcome& r) {
    const test_support::child_end end = test_support::end_of(status);
    r.exited = end.exited;
    r.exit_status = end.exit_status;
    r.signal = end.signal;
}

// The run, met by SIGTERM at the line that holds `marker`.
run_outcome run_signalled_at(const std::vector<std::string>& args, const fs::path& folder, const std::string& marker) {
    const test_support::signalled_run s = test_support::run_signalled_at_line(args, folder, marker);
    run_outcome r;
    r.exited = s.end.exited;
    r.exit_status = s.end.exit_status;
    r.signal = s.end.signal;
    r.out = s.out;
    r.failure = s.failure;
    r.files = files_of(folder);
    return r;
}

// The run with its standard output into the file `out`.
run_outcome run_plainly(const std::vector<std::string>& args, const fs::path& folder, const fs::path& out) {
    run_outcome r;
    const int status = test_support::run_and_wait_in(args, folder, out.string());
    r.exited = status < 128;
    if (r.exited) r.exit_status = status;
    if (!r.exited) r.signal = status - 128;
    r.out = read_file(out);
    r.files = files_of(folder);
    return r;
}

// The run in `folder` on a filesystem of `kb` kilobytes of its own, mounted
// there in a mount namespace of a child's own, which moves what the folder
// held before onto it (with a filler that leaves `leave_kb` kilobytes free,
// where given) and, once the run has ended, back into `folder`'s sibling
// `left` (hidden files too, the filler aside), with lists of the inodes the
// files had on it before and after the run: the filesystem goes with the
// namespace. Needs the right to mount.
run_outcome run_on_a_small_disk(const std::vector<std::string>& args, const fs::path& folder, std::uintmax_t kb,
                                const fs::path& out, std::optional<std::uintmax_t> leave_kb = std::nullopt) {
    run_outcome r;
    const fs::path before = folder.string() + ".before";
    const fs::path left = folder.string() + ".left";
    fs::rename(folder, before);
    fs::create_directory(folder);
    fs::create_directory(left);
    const int status = test_support::in_own_filesystem(folder, kb, [&] {
        std::error_code ec;
        fs::copy(before, folder, fs::copy_options::recursive, ec);
        if (ec || (leave_kb && !test_support::fill_all_but(folder, *leave_kb))) return 125;
        write_inodes(folder, folder.string() + ".inodes-before");
        const int run = test_support::run_and_wait_in(args, folder, out.string());
        fs::remove(folder / "filler", ec);
        write_inodes(folder, folder.string() + ".inodes-after");
        fs::copy(folder, left, fs::copy_options::recursive, ec);
        return ec ? 124 : run;
    });
    take_status(status, r);
    if (r.exited && r.exit_status == test_support::no_own_filesystem) {
        r.failure = "no filesystem of its own can be mounted here";
    }
    if (r.exited && (r.exit_status == 125 || r.exit_status == 124)) r.failure = "the files could not be copied";
    if (r.exited && r.exit_status >= 128) {
        r.exited = false;
        r.signal = r.exit_status - 128;
    }
    r.out = read_file(out);
    r.files = files_of(left);
    const std::map<std::string, ino_t> after = read_inodes(folder.string() + ".inodes-after");
    for (auto& [leaf, f] : r.files) f.inode = after.count(leaf) > 0 ? after.at(leaf) : 0;
    r.inodes_before = read_inodes(folder.string() + ".inodes-before");
    return r;
}

// The last lines of a run's output, where its stop reports on its files.
std::string last_lines(const std::string& out, std::size_t count = 70) {
    std::size_t at = out.size();
    for (std::size_t n = 0; n <= count && at != std::string::npos && at > 0; ++n) at = out.rfind('\n', at - 1);
    return at == std::string::npos ? out : out.substr(at + 1);
}

// Shows the end of the run's output when its test has failed, however the
// test ended.
struct shown_on_failure {
    const std::string& out;
    ~shown_on_failure() {
        if (testing::Test::HasFailure()) std::cout << "The run's last lines:\n" << last_lines(out) << std::flush;
    }
};

// A run of the model that ends well, once for all cases: its outputs, and for
// the Brantel model the number of its allocations of 1 MB or more.
struct reference_run {
    std::map<std::string, file_state> files;
    std::string folder;
    std::int64_t large_allocations = 0;
};

fs::path refuse_shim() {
    return fs::absolute(e2e::binary_dir() / "tests" / "e2e" / "refuse_allocation" / "refuse_allocation.so");
}
const std::string large = "1000000";

// The program of a model's runs; for the toy's stopped run, a copy in `dir`
// whose auxiliary files give X the range X <= 3.1.
std::string program_for(model m, bool with_range, const fs::path& dir) {
    if (m == model::brantel) return fs::absolute(e2e::built()).string();
    if (!with_range) return fs::absolute(toy_e2e::toy_built()).string();
    return fs::absolute(toy_e2e::toy_with_range(dir, "X", "LE3.1")).string();
}

void put_inputs(model m, const fs::path& folder) {
    for (const std::string& leaf : input_names(m)) fs::copy_file(toy_e2e::example(leaf), folder / leaf);
}

const reference_run& reference(model m) {
    static std::map<model, reference_run> done;
    static std::map<model, std::unique_ptr<test_support::temp_dir>> dirs;
    if (done.count(m) > 0) return done[m];
    // A folder whose name is as long as those of the cases' runs: a long
    // name breaks a line where a shorter one does not.
    auto& dir = dirs[m] = std::make_unique<test_support::temp_dir>("outputs-reference");
    const fs::path folder = fs::canonical(dir->path()) / "run";
    fs::create_directory(folder);
    put_inputs(m, folder);
    std::ofstream(folder / cmf_name(m)) << (m == model::toy ? toy_cmf("") : brantel_cmf(""));
    const fs::path count = folder.parent_path() / (folder.filename().string() + ".count");
    reference_run& ref = done[m];
    {
        const test_support::scoped_env threads("OMP_NUM_THREADS", "2");
        const bool counted = m == model::brantel && !test_support::sanitizer_build;
        const test_support::scoped_env preload("LD_PRELOAD", counted ? refuse_shim().string() : "");
        const test_support::scoped_env counting("BRANTEL_COUNT_ALLOCATIONS", count.string());
        const test_support::scoped_env none("BRANTEL_REFUSE_ALLOCATION", "0 " + large);
        const run_outcome r =
            run_plainly({program_for(m, false, folder), "-cmf", cmf_name(m)}, folder, folder / "out.txt");
        EXPECT_TRUE(r.exited && r.exit_status == 0) << last_lines(r.out);
        ref.files = r.files;
        ref.folder = folder.string();
    }
    std::ifstream in(count);
    if (!(in >> ref.large_allocations)) ref.large_allocations = 0;
    fs::remove(count);
    return ref;
}

// Whether `bytes`, written by a run in `folder`, are the whole file of an
// output that the run that ends well wrote.
bool is_whole(const output& o, const std::string& bytes, const std::string& folder, const std::string& reference_bytes,
              const std::string& reference_folder) {
    switch (o.whole) {
        case whole_when::same_length:
            return !bytes.empty() && bytes.size() == reference_bytes.size();
        case whole_when::same_lines:
            return !bytes.empty() &&
                   without_stamps(bytes, folder) == without_stamps(reference_bytes, reference_folder);
        case whole_when::log_closed:
            return bytes.find("\n This run ended at ") != std::string::npos;
    }
    return false;
}

std::string earlier_bytes(const std::string& leaf) { return "an earlier run's " + leaf + ", which a stop must keep\n"; }

// The room that a file of `bytes` bytes takes on a disk of 4 KB pages.
std::uintmax_t pages_of(std::uintmax_t bytes) { return (bytes + 4095) / 4096 * 4096; }

class OutputsAtAStop : public testing::TestWithParam<std::tuple<end_case, bool>> {};

TEST_P(OutputsAtAStop, EachNameHoldsTheWholeFileOrTheEarlierOneOrNothing) {
    const auto& [c, earlier] = GetParam();
    if (c.m == model::brantel && test_support::sanitizer_build) {
        GTEST_SKIP() << "whole Gragg runs of the Brantel model: the release build's";
    }
    ASSERT_TRUE(fs::exists(toy_e2e::example("every_output.cmf"))) << "build the examples";
    const reference_run& ref = reference(c.m);
    ASSERT_FALSE(ref.files.empty());
    test_support::temp_dir dir("outputs-at-a-stop");
    const fs::path folder = fs::canonical(dir.path()) / "run";
    fs::create_directory(folder);
    put_inputs(c.m, folder);
    const std::string cmf = c.m == model::toy ? toy_cmf(c.extra) : brantel_cmf(c.extra);
    ASSERT_FALSE(cmf.empty());
    std::ofstream(folder / cmf_name(c.m)) << cmf;
    const std::string program = program_for(c.m, true, dir.path());
    ASSERT_FALSE(program.empty());

    // The earlier files: one of each output's name, the toy's too where it
    // writes none (such a file is never the run's to touch).
    // Where the disk's room is counted in real outputs, each earlier file of
    // the run's names holds the whole file of a run that ended well (or, a
    // few MB short, its first half: an earlier run's smaller file), with a
    // line that tells it from the new one.
    std::map<std::string, file_state> earlier_files;
    if (earlier) {
        for (const output& o : outputs) {
            for (const std::string& leaf : {o.brantel, o.toy}) {
                if (leaf.empty() || fs::exists(folder / leaf)) continue;
                const auto whole = ref.files.find(leaf);
                const bool real = real_earlier_files(c.how) && leaf == name_in(o, c.m) && whole != ref.files.end();
                const std::string& bytes = real ? whole->second.bytes : std::string();
                std::ofstream(folder / leaf, std::ios::binary)
                    << (c.how == ending::some_mb_short ? bytes.substr(0, bytes.size() / 2) : bytes)
                    << earlier_bytes(leaf);
            }
        }
        earlier_files = files_of(folder);
    }
    const std::map<std::string, file_state> inputs = files_of(folder);

    const std::vector<std::string> args = {program, "-cmf", cmf_name(c.m)};
    run_outcome r;
    switch (c.how) {
        case ending::plain:
            r = run_plainly(args, folder, dir.path() / "out.txt");
            break;
        case ending::refused_allocation: {
            ASSERT_GT(ref.large_allocations, 10) << "the allocations were not counted";
            const test_support::scoped_env threads("OMP_NUM_THREADS", "2");
            const test_support::scoped_env preload("LD_PRELOAD", refuse_shim().string());
            const test_support::scoped_env refuse("BRANTEL_REFUSE_ALLOCATION",
                                                  std::to_string(ref.large_allocations / 2) + " " + large);
            r = run_plainly(args, folder, dir.path() / "out.txt");
            break;
        }
        case ending::sigterm_at_line:
            r = run_signalled_at(args, folder, c.marker);
            break;
        case ending::small_disk: {
            std::uintmax_t room = 0;
            for (const auto& [leaf, f] : inputs) room += f.bytes.size();
            std::uintmax_t made = 0;
            for (const output& o : outputs) {
                const auto it = ref.files.find(name_in(o, c.m));
                if (it != ref.files.end()) made += it->second.bytes.size();
            }
            r = run_on_a_small_disk(args, folder, (room + made / 2) / 1024 + 64, dir.path() / "out.txt");
            break;
        }
        case ending::full_of_earlier:
        case ending::some_mb_short: {
            std::uintmax_t held = 0;
            for (const auto& [leaf, f] : files_of(folder)) held += pages_of(f.bytes.size());
            std::uintmax_t made = 0;
            for (const output& o : outputs) {
                const auto it = ref.files.find(name_in(o, c.m));
                if (it != ref.files.end()) made += pages_of(it->second.bytes.size());
            }
            const std::uintmax_t short_by = 3u << 20;
            if (c.how == ending::full_of_earlier) {
                r = run_on_a_small_disk(args, folder, held / 1024 + 1024, dir.path() / "out.txt", 0);
            } else {
                std::uintmax_t inputs_held = pages_of(cmf.size());
                for (const std::string& leaf : input_names(c.m)) inputs_held += pages_of(inputs.at(leaf).bytes.size());
                ASSERT_GT(inputs_held + made, held + short_by + (1u << 20)) << "the earlier outputs leave no room";
                r = run_on_a_small_disk(args, folder, (inputs_held + made - short_by) / 1024, dir.path() / "out.txt");
            }
            break;
        }
    }
    if (!r.failure.empty() && on_a_disk_of_its_own(c.how)) GTEST_SKIP() << r.failure;
    const shown_on_failure shown{r.out};
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.exit_status, 1);
    const std::string said = test_support::as_one_line(r.out);
    EXPECT_NE(test_support::find_message(said, c.stop), std::string::npos) << c.stop;
    EXPECT_EQ(test_support::find_message(said, "Please notify"), std::string::npos);

    // A run on a disk of its own had copies of the earlier files there.
    for (auto& [leaf, f] : earlier_files) {
        if (r.inodes_before.count(leaf) > 0) f.inode = r.inodes_before.at(leaf);
    }
    const std::string at = folder.string() + "/";
    for (const output& o : outputs) {
        const std::string& leaf = name_in(o, c.m);
        if (leaf.empty()) continue;
        const auto whole_ref = ref.files.find(leaf);
        ASSERT_NE(whole_ref, ref.files.end()) << "the run that ends well writes no " << leaf;
        const std::string quoted = "'" + at + leaf + "'";
        const auto says = [&](const std::string& line) {
            return test_support::find_message(said, line + quoted) != std::string::npos;
        };
        // A LOG file is also said to be kept by the line that names it at
        // the end of the run.
        const bool kept = says("[Kept ") || (o.whole == whole_when::log_closed &&
                                             says("(Output has also been written to log file "));
        const bool put_back = says("[Put back ");
        const bool deleted = says("[Deleted ");
        const bool retained = says("Retained (possibly incomplete) file ");
        // A full disk may take the earlier file, said to be deleted to make
        // room for the run's writes.
        const bool let_go = on_a_disk_of_its_own(c.how) &&
                            test_support::find_message(said, "the file " + quoted +
                                                                 " as it was before this run, to make room") !=
                                std::string::npos;
        const auto now = r.files.find(leaf);
        const auto before = earlier_files.find(leaf);
        const bool had = before != earlier_files.end();
        // A run that stops before it opens an output leaves its earlier
        // file as it was, and says nothing of it.
        const bool untouched = c.how == ending::full_of_earlier && !says("");

        // What the name holds after the run, and whether that is as the rule
        // and the case's table ask, and as the lines say.
        std::string holds;
        bool right = false;
        if (now == r.files.end()) {
            holds = "nothing";
            right = (!had || let_go) && c.kept.count(o.kind) == 0 && !kept && !put_back && !retained;
        } else if (!now->second.regular) {
            holds = "something other than a file";
        } else if (had && now->second.bytes == before->second.bytes) {
            holds = now->second.inode == before->second.inode ? "the earlier file" : "a copy of the earlier file";
            right = now->second.inode == before->second.inode && c.kept.count(o.kind) == 0 &&
                    (put_back || untouched) && !kept && !retained;
        } else if (is_whole(o, now->second.bytes, folder.string(), whole_ref->second.bytes, ref.folder)) {
            holds = "the whole new file";
            right = c.unfinished.count(o.kind) == 0 && kept && !put_back && !retained && !deleted;
        } else {
            // Where there was no earlier file, the stop may keep an
            // unfinished one as the stops of the program always have, saying
            // that it may be incomplete.
            holds = "a file of " + std::to_string(now->second.bytes.size()) + " bytes (the whole one has " +
                    std::to_string(whole_ref->second.bytes.size()) + ")";
            right = (!had || let_go) && c.kept.count(o.kind) == 0 && retained && !kept && !put_back;
        }
        // Where the disk's room is counted in real outputs, an earlier file
        // is gone only where it was let go while the run wrote that output
        // (one whose write met the full disk, as the stop's report says),
        // never for an output whose new file was not yet written, and the
        // stop says it is not put back.
        const bool gone = had && holds != "the earlier file" && holds != "the whole new file";
        const bool written_when_full =
            test_support::find_message(said, "'" + leaf + "' (" + std::strerror(ENOSPC) + ")") != std::string::npos;
        if (real_earlier_files(c.how) && gone) {
            right = right && let_go && written_when_full && says("[Not put back ");
        }
        EXPECT_TRUE(right) << o.kind << " " << leaf << (had ? " (an earlier file there)" : " (none there before)")
                           << " holds " << holds << "; said kept: " << kept << ", put back: " << put_back
                           << ", retained: " << retained << ", deleted: " << deleted << ", let go for room: " << let_go
                           << ", its write met the full disk: " << written_when_full
                           << "; the table asks "
                           << (c.kept.count(o.kind) > 0         ? "kept"
                               : c.unfinished.count(o.kind) > 0 ? "unfinished"
                                                                : "either");
    }

    // The outputs of the other model's names: an earlier file stays, unnamed.
    for (const output& o : outputs) {
        const std::string& other = c.m == model::toy ? o.brantel : o.toy;
        if (!earlier || other.empty() || other == name_in(o, c.m)) continue;
        const auto now = r.files.find(other);
        ASSERT_NE(now, r.files.end()) << other;
        EXPECT_EQ(now->second.bytes, earlier_bytes(other)) << other;
        EXPECT_EQ(test_support::find_message(said, "'" + at + other + "'"), std::string::npos) << other;
    }

    // No earlier file is left under a hidden name that the run does not
    // name; the inputs are as they were.
    for (const auto& [leaf, f] : r.files) {
        if (leaf.find(".earlier-") == std::string::npos) continue;
        EXPECT_NE(test_support::find_message(said, at + leaf), std::string::npos) << leaf << " is left unnamed";
    }
    for (const std::string& leaf : input_names(c.m)) {
        ASSERT_TRUE(r.files.count(leaf) > 0) << leaf;
        EXPECT_TRUE(r.files.at(leaf).bytes == inputs.at(leaf).bytes) << leaf << " has changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OutputsAtAStop, testing::Combine(testing::ValuesIn(cases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<end_case, bool>>& i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "_with_earlier_files" : "_in_an_empty_folder");
                         });

}  // namespace outputs_at_a_stop_e2e_test
