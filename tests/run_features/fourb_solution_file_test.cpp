// Solution files of the "4b" form (debug option 184), end to end: a whole
// run writes one, the program's own readers of that form read back the
// values the "ha" run writes as Header Array headers, and a reader written
// here from the record layout alone finds the levels results and the
// individual solutions and checks them against the toy's closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "closure/component_list_files.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/xxnb_xxwt.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/run_features/fourb_records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace fourb_solution_file_test {

namespace fs = std::filesystem;
using fourb_records::FourbFile;
using fourb_records::FourbSolution;

// The toy: p_X (2 components, shocked by 10 percent), p_Y, p_Z (2 each), c_T
// (1) and p_S (2, backsolved), in the order of the file's variables.
const std::vector<int> fourb_ncomp{2, 2, 2, 1, 2};

const std::string fourb_toy_statements =
    "auxiliary files = toy ;\nverbal description = toy results in two forms ;\n"
    "file TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
    "exogenous p_X ;\nrest endogenous ;\nshock p_X = uniform 10 ;\n"
    "method = euler ;\nsteps = 2 4 6 ;\nSSL = all ;\n";

// Runs `program` on the Command file name.cmf in dir; the run must end
// without error and leave name.sl4.
void fourb_run(const fs::path& dir, const std::string& program, const std::string& name, const std::string& cmf) {
    std::ofstream(dir / (name + ".cmf")) << cmf;
    const test_support::program_result r = test_support::run_program({program, "-cmf", name + ".cmf"}, dir.string());
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    ASSERT_EQ(r.exit_status, 0) << r.out;
    ASSERT_TRUE(e2e::has(r.out, e2e::run_completed)) << r.out;
    ASSERT_TRUE(fs::exists(dir / (name + ".sl4"))) << r.out;
}

// The program's readers of the "4b" form on a file of that form.
class FourbProjectReader {
public:
    explicit FourbProjectReader(const fs::path& path, int unit = 941) : unit_(unit) {
        files::open_request rq;
        rq.name = path.string();
        rq.status = files::open_status::old_file;
        rq.access = files::access_kind::sequential;
        rq.form = files::form_kind::unformatted;
        EXPECT_EQ(files::open_unit(unit_, rq), files::io_ok) << path;
    }
    ~FourbProjectReader() { files::close_unit(unit_); }
    FourbProjectReader(const FourbProjectReader&) = delete;
    FourbProjectReader& operator=(const FourbProjectReader&) = delete;

    std::string write_type() {
        std::string wt(2, ' ');
        headers::zvflwt("rd", unit_, wt, errmes_);
        return wt;
    }
    // A header-name record followed by one counted real array.
    std::vector<float> reals(const std::string& header) {
        bool found = false;
        std::int32_t ndata = 0;
        headers::rhmdv2(unit_, "4b", header, true, found, ndata, errmes_);
        EXPECT_TRUE(found) << header;
        position(header);
        return counted_reals(ndata);
    }
    // The cumulative solution: its count and zeros records, then the values.
    std::vector<float> cumulative() {
        position("CUMS");
        const std::int32_t r = int_record(0);
        EXPECT_EQ(int_record(1), 0);
        return counted_reals(r);
    }
    // The solutions after "STLS": the results of each in order.
    std::vector<std::vector<float>> solutions(std::vector<std::string>& descriptions) {
        position("STLS");
        const std::int32_t n = int_record(0);
        const std::int32_t r = int_record(0);
        std::vector<std::vector<float>> out;
        for (std::int32_t m = 1; m <= n; ++m) {
            EXPECT_EQ(int_record(1), m);
            descriptions.push_back(text_record());
            // The counts per variable, then the component list.
            std::vector<std::int32_t> room(1 << 16, 0);
            const auto cap = static_cast<std::int32_t>(room.size());
            std::int32_t total = 0;
            std::string tfilpb(4, ' ');
            headers::rd1i1b(unit_, cap, room, 1, total, "    ", tfilpb, errmes_);
            headers::rd1i1b(unit_, cap, room, 1, total, "    ", tfilpb, errmes_);
            out.push_back(counted_reals(r));
        }
        return out;
    }
    // A component list over the file's variables.
    std::vector<int> list_counts(const std::string& header, int& total) {
        std::vector<int> counts(fourb_ncomp.size(), -1);
        std::vector<int> list(64, 0);
        closure::rptrd(unit_, header, true, "4b", static_cast<int>(fourb_ncomp.size()), fourb_ncomp, counts, total,
                       "MMLIST", list, errmes_);
        return counts;
    }

private:
    void position(const std::string& header) {
        std::string tempch(4, ' ');
        headers::posfil(unit_, header, tempch, errmes_);
    }
    std::vector<float> counted_reals(std::int32_t n) {
        std::vector<float> v(static_cast<std::size_t>(std::max(n, 1)), 0.0F);
        std::int32_t total = 0;
        std::string tfilpb(4, ' ');
        headers::r1r1bd(unit_, static_cast<std::int32_t>(v.size()), "NDATA", v, 1, total, "    ", tfilpb, errmes_);
        EXPECT_EQ(total, n);
        v.resize(static_cast<std::size_t>(std::max(total, 0)));
        return v;
    }
    std::vector<std::byte> record() {
        std::vector<std::byte> p;
        EXPECT_EQ(headers::get_counted_record(unit_, p), files::io_ok);
        return p;
    }
    // Integer k after the four blanks of the next record.
    std::int32_t int_record(std::size_t k) {
        const std::vector<std::byte> p = record();
        std::int32_t v = -1;
        if (p.size() >= 8 + 4 * k) std::memcpy(&v, p.data() + 4 + 4 * k, 4);
        return v;
    }
    std::string text_record() {
        const std::vector<std::byte> p = record();
        return p.size() < 4 ? std::string() : std::string(reinterpret_cast<const char*>(p.data()) + 4, p.size() - 4);
    }
    int unit_;
    std::string errmes_;
};

std::vector<float> fourb_slice(const std::vector<float>& v, std::size_t from, std::size_t n) {
    return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(from),
                              v.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// The toy's results by hand. Euler with n steps splits the 10 percent shock
// of X into n equal compound steps s; at each step, with X the level reached,
// p_Y = 2 s, p_Z = s (1 + 2X) / (1 + X), p_S = s - p_Z and c_T adds
// sum(X s (1 + 2X)); percentage changes compound over the steps.
struct FourbToyResults {
    double p_y, p_z[2], c_t, p_s[2];
};
FourbToyResults fourb_euler(int n) {
    const double s = std::pow(1.1, 1.0 / n) - 1.0;
    FourbToyResults r{};
    r.p_y = (std::pow(1.0 + 2.0 * s, n) - 1.0) * 100.0;
    for (int c = 0; c < 2; ++c) {
        double x = c == 0 ? 2.0 : 3.0, z = 1.0, sh = 1.0;
        for (int k = 0; k < n; ++k) {
            const double pz = s * (1.0 + 2.0 * x) / (1.0 + x);
            z *= 1.0 + pz;
            sh *= 1.0 + s - pz;
            r.c_t += x * s * (1.0 + 2.0 * x);
            x *= 1.0 + s;
        }
        r.p_z[c] = (z - 1.0) * 100.0;
        r.p_s[c] = (sh - 1.0) * 100.0;
    }
    return r;
}

void fourb_expect_near(const std::vector<float>& got, const std::vector<double>& want, double rel) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(got[k], want[k], rel * std::fabs(want[k])) << "value " << k + 1;
    }
}

class FourbToy : public toy_e2e::FileLayerTest {
protected:
    void SetUp() override {
        toy_e2e::FileLayerTest::SetUp();
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        fourb_run(dir.path(), toy_e2e::toy_built(), "ha", fourb_toy_statements);
        fourb_run(dir.path(), toy_e2e::toy_built(), "fb", fourb_toy_statements + "debug options = 184 ;\n");
    }
    test_support::temp_dir dir{"fourbtoy"};
};

// Reads the "ha" file's levels, cumulative and individual solutions (n of
// them) and expects the program's readers to find the same in the "4b" file;
// gives the number of retained components.
std::size_t fourb_expect_same_results(const fs::path& ha_path, const fs::path& fb_path, int n) {
    std::vector<float> levb, leva, cums;
    std::vector<std::vector<float>> individual;
    std::vector<std::string> stds;
    {
        const toy_e2e::HarReader ha(ha_path);
        levb = ha.reals("LEVB");
        leva = ha.reals("LEVA");
        cums = ha.reals("CUMS");
        for (int m = 1; m <= n; ++m) individual.push_back(ha.reals("00" + std::to_string(m) + "S"));
        stds = ha.strings("STDS");
    }
    EXPECT_FALSE(cums.empty());
    FourbProjectReader fb(fb_path);
    EXPECT_EQ(fb.write_type(), "4b");
    EXPECT_EQ(fb.reals("LEVB"), levb);
    EXPECT_EQ(fb.reals("LEVA"), leva);
    EXPECT_EQ(fb.cumulative(), cums);
    std::vector<std::string> descriptions;
    EXPECT_EQ(fb.solutions(descriptions), individual);
    EXPECT_EQ(descriptions.size(), stds.size());
    for (std::size_t k = 0; k < std::min(stds.size(), descriptions.size()); ++k) {
        EXPECT_EQ(base::trim_right(descriptions[k]), stds[k]);
    }
    return cums.size();
}

TEST_F(FourbToy, TheProgramsReadersGiveTheValuesOfTheHaRun) {
    EXPECT_EQ(fourb_expect_same_results(dir.path() / "ha.sl4", dir.path() / "fb.sl4", 3), 7U);
    std::vector<std::int32_t> cmnd;
    {
        const toy_e2e::HarReader ha(dir.path() / "ha.sl4");
        cmnd = ha.ints("CMND");
    }
    FourbProjectReader fb(dir.path() / "fb.sl4");
    int total = -1;
    const std::vector<int> counts = fb.list_counts("CMND", total);
    EXPECT_EQ(std::vector<std::int32_t>(counts.begin(), counts.end()), cmnd);
    EXPECT_EQ(total, 0);
}

// A closure can be taken only from a Header Array Solution file: a policy
// closure analysis against the "4b" file is a user error that names the
// file, where the same analysis against the "ha" file goes through to its end.
TEST_F(FourbToy, APolicyClosureAnalysisAgainstItIsAUserErrorNamingTheFile) {
    for (const std::string base : {"ha", "fb"}) {
        SCOPED_TRACE(base);
        const std::string name = "policy" + base;
        std::ofstream(dir.path() / (name + ".cmf"))
            << "auxiliary files = toy ;\nverbal description = policy closure against " << base
            << " ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = " << name
            << "upd.har ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = uniform 10 ;\n"
               "method = euler ;\nsteps = 2 ;\nsimulation = policy-closure-analyse ;\n"
               "base analyse-closure file = "
            << base << " ;\n";
        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", name + ".cmf"}, dir.path().string());
        ASSERT_TRUE(r.exited) << r.out;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_FALSE(e2e::has(r.out, "internal program error")) << r.out;
        const bool refused = base == "fb";
        EXPECT_EQ(e2e::has(r.out, "  %% The Solution file '" + (dir / "fb.sl4") + "'"), refused) << r.out;
        EXPECT_EQ(e2e::has(r.out, "    is not a Header Array file, so no closure can be taken from it."), refused)
            << r.out;
        EXPECT_EQ(e2e::has(r.out, "(E-Can only read HA Solution file)"), refused) << r.out;
        EXPECT_EQ(e2e::has(r.out, "  %% Have now completed the \"simulation = policy-closure-analyse ;\" case."),
                  !refused)
            << r.out;
        if (refused) { EXPECT_FALSE(fs::exists(dir.path() / (name + ".sl4"))); }
    }
}

TEST_F(FourbToy, ARecordReaderFindsTheLevelsAndTheIndividualSolutions) {
    const FourbFile fb(dir.path() / "fb.sl4");
    // The levels results stand at the end, in this order.
    const std::vector<std::string> names = fb.names();
    ASSERT_GE(names.size(), 6U);
    EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()),
              (std::vector<std::string>{"LV61", "LVOK", "LINS", "LEVB", "LEVA", "STLV"}));
    FourbFile::Cursor lvok = fb.after("LVOK");
    EXPECT_EQ(lvok.chars(), "yyyyy");

    // Before: X = 2, 3; Y = X^2; Z = X + Y; T = sum Z; S = X / Z.
    FourbFile::Cursor b = fb.after("LEVB");
    const std::vector<float> levb = b.reals();
    EXPECT_EQ(levb, (std::vector<float>{2, 3, 4, 9, 6, 12, 18, 2.0F / 6.0F, 0.25F}));
    // After: the levels at X = 2.2, 3.3.
    FourbFile::Cursor a = fb.after("LEVA");
    const std::vector<float> leva = a.reals();
    fourb_expect_near(leva, {2.2, 3.3, 4.84, 10.89, 7.04, 14.19, 21.23, 2.2 / 7.04, 3.3 / 14.19}, 1e-5);

    // The cumulative results of every component; the exogenous p_X holds
    // its shock, the others what CUMS holds for them.
    FourbFile::Cursor l = fb.after("LINS");
    const std::vector<float> lins = l.reals();
    ASSERT_EQ(lins.size(), 9U);
    EXPECT_EQ(lins[0], 10.0F);
    EXPECT_EQ(lins[1], 10.0F);
    const std::vector<float> cums = fourb_records::read_cumulative(fb);
    EXPECT_EQ(fourb_slice(lins, 2, 7), cums);
    fourb_expect_near(cums, {21.0, 21.0, 100.0 * (7.04 / 6.0 - 1.0), 100.0 * (14.19 / 12.0 - 1.0), 3.23,
                             100.0 * (2.2 / 7.04 * 3.0 - 1.0), 100.0 * (3.3 / 14.19 * 4.0 - 1.0)},
                      1e-4);

    // The three levels solutions over the seven retained components (all
    // but p_X's): before, after and their difference.
    std::int32_t c = 0;
    const std::vector<FourbSolution> lv = fourb_records::read_solutions(fb, "STLV", c);
    EXPECT_EQ(c, 7);
    ASSERT_EQ(lv.size(), 3U);
    const char* descriptions[] = {"Original (that is, pre-simulation) levels values",
                                  "Final (that is, post-simulation) levels values", "Changes in levels values"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(lv[k].number, static_cast<std::int32_t>(k + 1));
        EXPECT_EQ(lv[k].description.size(), 77U);
        EXPECT_EQ(base::trim_right(lv[k].description), descriptions[k]);
        EXPECT_EQ(lv[k].counts, (std::vector<std::int32_t>{0, 2, 2, 1, 2}));
        EXPECT_TRUE(lv[k].list.empty());
    }
    EXPECT_EQ(lv[0].values, fourb_slice(levb, 2, 7));
    EXPECT_EQ(lv[1].values, fourb_slice(leva, 2, 7));
    std::vector<float> change;
    for (std::size_t k = 2; k < 9; ++k) change.push_back(leva[k] - levb[k]);
    EXPECT_EQ(lv[2].values, change);

    // The individual solutions of the 2-, 4- and 6-step calculations, each
    // over the retained components with the shocked list (p_X whole).
    std::int32_t r = 0;
    const std::vector<FourbSolution> sols = fourb_records::read_solutions(fb, "STLS", r);
    EXPECT_EQ(r, 7);
    ASSERT_EQ(sols.size(), 3U);
    const int steps[] = {2, 4, 6};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(steps[k]);
        EXPECT_EQ(sols[k].number, static_cast<std::int32_t>(k + 1));
        EXPECT_EQ(base::trim_right(sols[k].description),
                  "Results from the " + std::to_string(steps[k]) + "-step solution");
        EXPECT_EQ(sols[k].counts, (std::vector<std::int32_t>{2, 0, 0, 0, 0}));
        EXPECT_TRUE(sols[k].list.empty());
        const FourbToyResults e = fourb_euler(steps[k]);
        fourb_expect_near(sols[k].values, {e.p_y, e.p_y, e.p_z[0], e.p_z[1], e.c_t, e.p_s[0], e.p_s[1]}, 1e-4);
    }
}

// The Brantel model: a run of two calculations with its individual
// solutions, in both forms.
class FourbBrantel : public e2e::ProgramCopyTest {
protected:
    FourbBrantel() : ProgramCopyTest("fourbbrantel") {}
};

TEST_F(FourbBrantel, TheProgramsReadersGiveTheValuesOfTheHaRun) {
    const std::string cmf = "auxiliary files = brantel_old ;\n" + e2e::data_files_with_update +
                            "method = euler ;\nsteps = 1 2 ;\nSSL = all ;\n";
    fourb_run(dir.path(), program(), "ha", cmf);
    fourb_run(dir.path(), program(), "fb", cmf + "debug options = 184 ;\n");
    files::reset_file_layer();
    headers::reset_headers_state();
    const std::size_t retained = fourb_expect_same_results(dir.path() / "ha.sl4", dir.path() / "fb.sl4", 2);
    files::reset_file_layer();
    headers::reset_headers_state();
    const FourbFile own(dir.path() / "fb.sl4");
    std::int32_t c = 0;
    const std::vector<FourbSolution> lv = fourb_records::read_solutions(own, "STLV", c);
    ASSERT_EQ(lv.size(), 3U);
    EXPECT_EQ(static_cast<std::size_t>(c), retained);
}

}  // namespace fourb_solution_file_test
