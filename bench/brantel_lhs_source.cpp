// The first step's LHS of the Brantel model for the benchmarks.
#include "bench/brantel_lhs_source.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "tests/support/brantel_lhs.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs only in the forked child and leaves through _Exit on each path it ends itself, so the exit
// handlers and static destructors copied from the parent do not run a second time. Status 90 means
// the set-up failed and 91 that after_run gave false; run_brantel treats both as a failed run.
[[noreturn]] void child_run(const fs::path& dir, driver::model_factory make_model,
                            const std::function<bool()>& after_run) {
    if (::chdir(dir.c_str()) != 0 || std::freopen("terminal.txt", "w", stdout) == nullptr) std::_Exit(90);
    std::string program = "brantel_old";
    std::string word1 = "-cmf";
    std::string word2 = "bench.cmf";
    std::array<char*, 4> argv{program.data(), word1.data(), word2.data(), nullptr};
    driver::program_main(3, argv.data(), make_model);
    const bool ok = !after_run || after_run();
    // _Exit need not flush stdio buffers, so without this the tail of terminal.txt could be lost.
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 91);
}

}  // namespace

brantel_run::~brantel_run() {
    // An empty dir means there is nothing to remove: either no directory was made, or run_brantel
    // cleared the path after a failed run.
    if (dir.empty()) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void run_brantel(const tools::ModelDescription& d, const model::brantel::SyntheticOptions& size,
                 driver::model_factory make_model, const std::function<bool()>& after_run, brantel_run& run) {
    char pattern[] = "/tmp/brantel-lhs-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a work directory");
    // Set before the steps below that can throw, so the destructor removes the directory if one of
    // them does.
    run.dir = pattern;
    run.data = model::brantel::write_synthetic_data(d, run.dir, size);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // fork.
    std::ofstream(run.dir / "bench.cmf") << read_text(fs::path(BRANTEL_SOURCE_DIR) / "examples" / "johansen.cmf")
                                         << "equations file = lhs ;\n";
    // Text still buffered here would be copied into the child and written out twice.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) child_run(run.dir, make_model, after_run);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(run.dir / "lhs.eq4")) {
        const fs::path kept = run.dir;
        run.dir.clear();  // kept for a look
        throw std::runtime_error("the run in " + kept.string() + " failed; see terminal.txt there");
    }
}

brantel_lhs endogenous_lhs(const tools::ModelDescription& d, const brantel_run& run) {
    const test_support::lhs_matrix lhs = test_support::read_equations_file(run.dir / "lhs.eq4", 61);
    const test_support::description_view view(d, run.data.set_sizes);
    const std::vector<bool> exogenous = test_support::exogenous_columns(view, lhs);
    brantel_lhs out;
    out.rows = lhs.nrow;
    out.lhs_nonzeros = lhs.nonz.size();
    Matrix& a = out.endogenous;
    int n = 0;
    for (std::size_t j = 0; j < lhs.ncol(); ++j) {
        // Skipped columns leave no gap in the numbering: with flags false, true, false, columns 0
        // and 2 become 1 and 2. Row numbers are kept as read.
        if (exogenous[j]) continue;
        ++n;
        for (std::size_t k = lhs.first(j); k < lhs.end(j); ++k) {
            a.a.push_back(lhs.nonz[k]);
            a.irn.push_back(lhs.rpos[k]);
            a.jcn.push_back(n);
        }
    }
    if (n != lhs.nrow) {
        throw std::runtime_error(std::to_string(n) + " endogenous columns for " + std::to_string(lhs.nrow) + " rows");
    }
    a.m = a.n = n;
    return out;
}

}  // namespace bench
