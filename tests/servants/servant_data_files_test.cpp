// The data files between a master and its servants, on module state filled
// by hand: what the master writes into a servant's work directory and what
// the servant reads back of it (sets, closure and shocks, job information),
// the copies of the master's files, and the Slave Output file with the
// servant's results and residual ratios going back to the master.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "closure/component_list_files.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_hooks.h"
#include "headers/labelled_arrays.h"
#include "lu/step_records.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/file_tables.h"
#include "model_tables/pointers_and_uc_names.h"
#include "model_tables/set_tables.h"
#include "multistep/mslave.h"
#include "platform/platform.h"
#include "shocks/servant_shocks.h"
#include "shocks/shock_work_file.h"
#include "tests/input/input_fixture.h"

namespace servant_data_files_test {

namespace fs = std::filesystem;
using input_test::Outcome;

// Reads in binary mode, so two files compare byte for byte. A file that cannot be opened gives an
// empty string, not an error, so two missing files would compare equal; a caller that compares
// copies has to check separately that the source is not empty.
std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills with blanks up to n characters, and cuts off anything beyond n. The element names are
// stored 12 characters wide and the read names 70, so a table filled by hand needs this padding to
// look like one filled by a run.
std::string padded(const std::string& s, std::size_t n) {
    std::string out = s;
    out.resize(n, ' ');
    return out;
}

// The master's state as a run leaves it before its servants are launched:
// two sets and one subset, five element names, two reads; three condensed
// variables with a closure and two shocks; the first step's results of the
// three calculations; and the master's files open on their units.
struct master_files {
    // Zero stands for a unit not yet opened. open_master_files replaces each of the nine with a
    // real unit, and whoever receives the struct has to close them.
    int slcun = 0, swkun = 0, axsun = 0, axtun = 0, pwkun = 0, sbtun = 0, iwkun = 0, ensun = 0, pnsun = 0;
};

// Master and servant are played in turn by one process on the same global module state. A test
// first writes as the master, then calls act_as_servant and overwrites or empties the tables the
// servant is to fill, because values left over from the master would make a read that did nothing
// look correct.
class ServantDataFiles : public input_test::InputTest {
protected:
    // The module state is reset before the file names are set, since the names live in that state.
    // The base fixture goes first because the servants' directories are created under whatever
    // directory is current at this point.
    void SetUp() override {
        InputTest::SetUp();
        base::reset_termination();
        headers::register_header_array_layer();
        // Waiting becomes a call that returns at once, so code that sleeps between attempts costs
        // the tests no time. The sleeper it replaces is kept, because the setting is global and
        // TearDown has to put it back.
        previous_sleeper = platform::set_sleeper([](std::int32_t) {});
        reset_modules();
        base::zvbas1_variables.cmdfil = "master.cmf";
        for (int k = 1; k <= 3; ++k) name_servant_files(k);
    }
    // Undoes SetUp in reverse: module state first, then the sleeper, and the base fixture last.
    void TearDown() override {
        reset_modules();
        platform::set_sleeper(previous_sleeper);
        InputTest::TearDown();
    }
    platform::sleeper previous_sleeper;

    // These modules are global and outlive a single test, so they are cleared before and after
    // each one. Tests that loop over rows also come through here by way of master_writes, which
    // makes a row start without the tables of the row before. The servants' file names are lost
    // too and must be set again with name_servant_files.
    static void reset_modules() {
        multistep::reset_servants();
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        memory::reset_jwinc6();
        memory::reset_work_arrays();
        model_tables::reset_set_tables();
        model_tables::reset_file_tables();
        lu::reset_step_records();
        base::reset_kybas1();
    }

    // The master's names of servant k's files, in work directory wk.
    static void name_servant_files(int k) {
        // The path is absolute, so the names stay valid whatever the current directory is later.
        // Creating a directory that already exists is not an error, which lets this run again for
        // the same servant.
        const std::string dir = (fs::current_path() / ("w" + std::to_string(k))).string();
        fs::create_directory(dir);
        auto& m = multistep::mslave;
        // The tables are indexed by the calculation number itself, from 1, so entry 0 is not
        // filled here.
        const auto at = static_cast<std::size_t>(k);
        const auto in = [&](std::string_view leaf) { return dir + "/" + std::string(leaf); };
        m.slaveworkdir[at] = dir;
        m.slavesetinfofile[at] = in(multistep::slavesetinfoshortname);
        m.slaveslcinfofile[at] = in(multistep::slaveslcinfoshortname);
        m.slavejobinfofile[at] = in(multistep::slavejobinfoshortname);
        m.slavecmffile[at] = in(multistep::slavecmfshortname);
        m.slavexsfile[at] = in(multistep::slavexsshortname);
        m.slavextfile[at] = in(multistep::slavextshortname);
        m.slaveoutputfile[at] = in(multistep::slaveoutputshortname);
        m.slaveswkfile[at] = in("servant-output.swk");
        m.slavepwkfile[at] = in("servant-output.pwk");
        m.slavesbtfile[at] = in("servant-output.sbt");
        m.slaveiwkfile[at] = in("servant-output.iwk");
        m.slaveensfile[at] = in("servant-output.en0");
        m.slavepnsfile[at] = in("servant-output.pn0");
    }
    // The same files as servant k sees them.
    static void act_as_servant(int k) {
        // Copies servant k's entries from the master's tables into the fields a servant uses for
        // itself. The master's tables and the solution arrays stay as they are, and isslave stays
        // true until a test clears it or the servants are reset.
        auto& m = multistep::mslave;
        const auto at = static_cast<std::size_t>(k);
        m.isslave = true;
        m.thisslavekmstsl = k;
        m.thisslaveworkdir = m.slaveworkdir[at];
        m.thisslavesetinfofile = m.slavesetinfofile[at];
        m.thisslavejobinfofile = m.slavejobinfofile[at];
        m.thisslaveoutputfile = m.slaveoutputfile[at];
        m.thisslaveswkfile = m.slaveswkfile[at];
    }

    void fill_sets() const {
        auto& st = model_tables::st;
        // Set 1 has 3 elements starting at position 1, so set 2 starts at 1 + 3 = 4 and its 2
        // elements end at 5, the number of names in stel. Sizes, start positions and names have to
        // agree in this way.
        st.numst = st.mmnst = 2;
        st.ssz.values() = {3, 2};
        st.stadd.values() = {1, 4};
        auto& j3 = memory::jwinc3;
        j3.mmel = 5;
        j3.stel.values() = {padded("agr", 12), padded("man", 12), padded("ser", 12), padded("north", 12),
                            padded("south", 12)};
        memory::jwinc1.tpstel = 5;
        auto& ss = model_tables::ss;
        ss.numss = ss.mmnss = 1;
        ss.ssios.values() = {0};
        // The start positions hold one entry more than there are subsets: the subset's entries run
        // from ssmpst(1) = 1 up to but not including ssmpst(2) = 3, which makes two entries in
        // ssmp. They name elements 1 and 3, agr and ser.
        ss.ssmpst.values() = {1, 3};
        auto& j6 = memory::jwinc6;
        ASSERT_TRUE(j6.ssmp.allocate({4}, 0));
        j6.ssmp(1) = 1;
        j6.ssmp(2) = 3;
        // The array has room for 4 entries while 2 are in use. The difference matters to the set
        // test, which expects the servant's array to be sized by the entries in use and not by the
        // master's room.
        j6.dssmp = 4;
        j6.nssmp = 2;
        auto& rd = model_tables::rd;
        rd.numrd = rd.mmnrd = 2;
        rd.rdtxor.values() = {'t', 'h'};
        rd.rdlnm.values() = {padded("first read", 70), padded("second read", 70)};
        // Applied on top of the full tables, so the old entries remain in the arrays and just the
        // counts say there is nothing. A writer that went by array length instead of by the counts
        // would send the leftovers.
        if (without_subsets_or_reads) {
            ss.numss = 0;
            ss.ssmpst.values() = {1, 1};
            j6.nssmp = 0;
            rd.numrd = 0;
        }
    }

    // p_x(2) with component 2 exogenous and shocked, gdp exogenous and
    // shocked, q(3) endogenous.
    static void fill_closure() {
        auto& m1 = memory::jwinc1;
        // The variables have 2, 1 and 3 components, and for each the exogenous and endogenous
        // counts add up to that: 1 + 1, 1 + 0 and 0 + 3. The shocked counts add up to 2, which
        // must equal tshock below.
        m1.numcvc = 3;
        m1.cvcncp.values() = {2, 1, 3};
        m1.excmp.values() = {1, 1, 0};
        m1.endcmp.values() = {1, 0, 3};
        m1.shcomp.values() = {1, 1, 0};
        auto& m5 = memory::jwinc5;
        m5.mmlist = 4;
        // Just the first variable is split between exogenous and endogenous, so it alone has
        // entries in the lists: component 2 exogenous, 1 endogenous, 2 shocked. For gdp and q the
        // counts already say everything, which is why each list total is 1 although the counts add
        // up to more.
        m5.exlst.values() = {2, 0, 0, 0};
        m5.texlst = 1;
        m5.endlst.values() = {1, 0, 0, 0};
        m5.tndlst = 1;
        m5.shlst.values() = {2, 0, 0, 0};
        m5.tshlst = 1;
        m5.mmshk = 5;
        m5.shock.values() = std::vector<float>(5, 0.0F);
        m5.tshock = 2;
    }

    // Element (i, j) of calculation k of mstsol: 100 k + 10 j + i; cumcol
    // (i, j): -(10 j + i).
    static float mst(int i, int j, int k) { return static_cast<float>(100 * k + 10 * j + i) + 0.25F; }
    // The first dimension is 4 while totrow is 3, so there is one row beyond the rows in use, and
    // tests can see which transfers include it. The second dimension is 2, the total and one
    // subtotal. Each value is distinct and quarters are exact in a float, so a swapped index shows
    // and results can be compared with plain equality: mst(2, 1, 3) is 300 + 10 + 2 + 0.25 =
    // 312.25.
    static void fill_solutions() {
        memory::jwinc1.totrow = 3;
        auto& m5 = memory::jwinc5;
        m5.nsubto = 1;
        m5.mmsbt = 1;
        m5.tbcol = 4;
        m5.nmstsl = 3;
        ASSERT_TRUE(m5.cumcol.allocate({4, 2}, 0.0F));
        ASSERT_TRUE(m5.mstsol.allocate({4, 2, 3}, 0.0F));
        m5.dim1_mstsol = 4;
        for (int i = 1; i <= 4; ++i) {
            for (int j = 1; j <= 2; ++j) {
                m5.cumcol(i, j) = -static_cast<float>(10 * j + i);
                for (int k = 1; k <= 3; ++k) m5.mstsol(i, j, k) = mst(i, j, k);
            }
        }
    }

    // A Header Array file holding one integer header.
    static void small_header_array(const std::string& name) {
        // The file is finished and its unit given back, so that the master can open it afterwards
        // as an old file. The unit number is copied because zvunit takes a variable it may change.
        const int unit = input_test::open_unit(name, "new", "header");
        std::string errmes;
        const std::vector<std::int32_t> v{7};
        headers::putiv(unit, "ABCD", v, 1, 1, 1, 1, "a header", errmes);
        headers::clnwhf(unit, "keep", errmes);
        int u = unit;
        files::zvunit("end", u, errmes);
    }

    // The master's files, open as during its run; the shock work file holds
    // the shocks before and after the complementarity code's rewrite.
    master_files open_master_files() {
        master_files f;
        // The command file is plain text written outside the unit system. Its stream is a
        // temporary that closes at the end of the statement, so the content is on disk before
        // anything copies it.
        std::ofstream("master.cmf", std::ios::binary) << "method = gragg;\nsteps = 2 4 6;\n";
        small_header_array("model.axt");
        f.axtun = input_test::open_unit("model.axt", "old", "header");
        std::string errmes;
        f.slcun = input_test::open_unit("sim.slc", "new", "header");
        const std::vector<std::int32_t> v{1, 2};
        headers::putiv(f.slcun, "SLC1", v, 2, 1, 2, 1, "first", errmes);
        f.swkun = input_test::open_unit("sim.swk", "new", "unformatted");
        // The two sections hold different values of the same length, so a test can tell which of
        // them was passed on to the servant.
        shocks::write_swk_shock_section(f.swkun, shocks::swk_shock_section, master_shoc, errmes);
        shocks::write_swk_shock_section(f.swkun, shocks::swk_shock_copy_section, master_shci, errmes);
        // Writes the text as one counted record and leaves the unit open, standing after that
        // record. Each work file gets its own text, so a copy made from the wrong source would
        // differ.
        const auto work = [&](const std::string& name, const std::string& content) {
            const int unit = input_test::open_unit(name, "new", "unformatted");
            std::vector<std::byte> p(content.size());
            std::memcpy(p.data(), content.data(), content.size());
            headers::put_counted_record(unit, p);
            return unit;
        };
        // This file is written, closed and opened again as an old one, like the AXT file above,
        // whereas the work files stay on the unit they were created on. The explicit length makes
        // the byte after the words part of the content.
        input_test::close_unit(work("model.axs", std::string("statements \x01\x02", 12)));
        f.axsun = input_test::open_unit("model.axs", "old", "unformatted");
        f.pwkun = work("sim.pwk", "pivots");
        f.sbtun = work("sim.sbt", "subtotals");
        f.ensun = work("sim.en0", "end solutions");
        f.pnsun = work("sim.pn0", "previous end solutions");
        f.iwkun = input_test::open_unit("sim.iwk", "new", "header");
        headers::putiv(f.iwkun, "IWK1", v, 2, 1, 2, 1, "interval", errmes);
        return f;
    }

    // The numbers differ from field to field, so values that change places on the way are noticed.
    // The thirds and sevenths have no exact binary form, which makes any loss of precision in the
    // position visible. The AXS and AXT names go without their suffix, unlike the others.
    static multistep::kywfsl_args args_for(const master_files& f) {
        multistep::kywfsl_args a;
        a.cmffil = "master.cmf";
        a.swkun = f.swkun;
        a.sbtun = f.sbtun;
        a.slcun = f.slcun;
        a.iwkun = f.iwkun;
        a.ensun = f.ensun;
        a.pnsun = f.pnsun;
        a.pwkun = f.pwkun;
        a.axsun = f.axsun;
        a.axtun = f.axtun;
        a.sbtop = a.slcop = a.iwkop = a.ensop = a.pnsop = true;
        a.slcfil = "sim.slc";
        a.axsfil = "model";
        a.axtfil = "model";
        a.sbtfil = "sim.sbt";
        a.pwkfil = "sim.pwk";
        a.iwkfil = "sim.iwk";
        a.ensfil = "sim.en0";
        a.pnsfil = "sim.pn0";
        a.ksint = 2;
        a.ksinta = 3;
        a.sidone = 1.0 / 3.0;
        a.silen = 2.0 / 7.0;
        a.sitot = 1.0 / 3.0 + 2.0 / 7.0;
        a.uma28 = 0.1F;
        a.use48 = true;
        // With use48 and rupiv both true the nonzero count below reaches the servant; if either is
        // false the servant reads 0 in its place.
        a.rupiv = true;
        a.lhsnz1 = 77;
        a.mmnz = 1000;
        a.mmnz1 = 2000;
        a.mmnz2 = 3000;
        return a;
    }

    void prepare_master() {
        fill_sets();
        fill_closure();
        fill_solutions();
    }

    // Running under capture turns a stop into an Outcome that the test can examine, with the
    // message, exit code and printed lines. The error text is local, so nothing carries over
    // between calls.
    static Outcome write_for(const multistep::kywfsl_args& a) {
        return input_test::run_captured([&] {
            std::string errmes;
            multistep::kywfsl(a, errmes);
        });
    }

    // A master of its own from the start whose calculation k goes to a
    // servant: its files written with the arguments as adjust leaves them,
    // then the master's files closed, as the servant finds them.
    void master_writes_for(int k, const std::function<void(multistep::kywfsl_args&)>& adjust = {}) {
        // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore
        // check HasFatalFailure right afterwards and return.
        const Outcome o = master_writes(k, adjust);
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    }
    // Returns the outcome instead of asserting, for tests in which the stop is the expected
    // result. When the write stops, the function returns before the closing loop, so the master's
    // units are still open and the caller has to clean up.
    Outcome master_writes(int k, const std::function<void(multistep::kywfsl_args&)>& adjust) {
        reset_modules();
        for (int j = 1; j <= 3; ++j) {
            // The directories are removed and made again so that a test can count on an unused one
            // being empty, and so that files from an earlier row cannot pass for new ones.
            fs::remove_all("w" + std::to_string(j));
            name_servant_files(j);
        }
        // These are the files that open_master_files creates with status new, so the ones from an
        // earlier row have to go first. The command file is not listed, because its stream simply
        // overwrites it.
        for (const char* leaf : {"sim.slc", "sim.swk", "sim.pwk", "sim.sbt", "sim.en0", "sim.pn0", "sim.iwk",
                                 "model.axs", "model.axt"}) {
            fs::remove(leaf);
        }
        prepare_master();
        const master_files f = open_master_files();
        multistep::mslave.dokmstslbyslave[static_cast<std::size_t>(k)] = true;
        multistep::kywfsl_args a = args_for(f);
        // The change comes last, when the files are already open and the arguments complete. It
        // can therefore alter the file system as well as the arguments, as the row that deletes a
        // work directory does.
        if (adjust) adjust(a);
        const Outcome o = write_for(a);
        if (o.stopped()) return o;
        for (const int unit : {f.slcun, f.swkun, f.axsun, f.axtun, f.pwkun, f.sbtun, f.iwkun, f.ensun, f.pnsun}) {
            input_test::close_unit(unit);
        }
        return o;
    }

    // The same info may be passed to several calls, and each action fills in just its own part.
    // The row count is needed by "rest", which also loads the first step's results into cumcol;
    // the tests pass 0 for the other actions.
    static Outcome read_job(std::string_view action, std::int32_t totrow, multistep::servant_job_info& info) {
        return input_test::run_captured([&] {
            std::string errmes;
            multistep::kyrjsl(action, totrow, info, errmes);
        });
    }

    // Has to be set before master_writes, where fill_sets looks at it.
    bool without_subsets_or_reads = false;
    // Two values each, to match tshock = 2, and no value in common, so the shocks read back show
    // which section they came from.
    const std::vector<float> master_shoc{0.25F, -1.5F};
    const std::vector<float> master_shci{0.5F, 3.0F};
};

// ---- what the master writes, and where ----------------------------------------------------

TEST_F(ServantDataFiles, OnlyTheServantsCalculationGetsFilesAndTheCopiesAreExact) {
    prepare_master();
    const master_files f = open_master_files();
    // One flag is set, for calculation 3, so the directories of servants 1 and 2 must stay empty
    // even though their file names are filled in.
    multistep::mslave.dokmstslbyslave[3] = true;
    const Outcome o = write_for(args_for(f));
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;

    EXPECT_TRUE(fs::is_empty("w1"));
    EXPECT_TRUE(fs::is_empty("w2"));
    const std::vector<std::pair<std::string, std::string>> copies{
        {"sim.slc", "servant-slc.ms0"},    {"master.cmf", "servant-cmf.cmf"}, {"model.axs", "servant-xs.axs"},
        {"model.axt", "servant-xt.axt"},   {"sim.sbt", "servant-output.sbt"}, {"sim.pwk", "servant-output.pwk"},
        {"sim.iwk", "servant-output.iwk"}, {"sim.en0", "servant-output.en0"}, {"sim.pn0", "servant-output.pn0"}};
    for (const auto& [from, to] : copies) {
        ASSERT_TRUE(fs::exists("w3/" + to)) << to;
        // Needed because file_bytes gives an empty string for a missing file; without this line an
        // empty source and an empty copy would pass.
        EXPECT_FALSE(file_bytes(from).empty()) << from;
        EXPECT_EQ(file_bytes("w3/" + to), file_bytes(from)) << to;
    }
    // These three are put together for the servant and are not copies of a master file, so there
    // is nothing to compare them with here. Their contents are checked by the tests that read them
    // back.
    for (const char* leaf : {"servant-set.ms0", "servant-job.ms0", "servant-output.swk"}) {
        EXPECT_TRUE(fs::exists(std::string("w3/") + leaf)) << leaf;
    }

    // Every master file is open again on its unit; the SLC file stands at
    // its end, ready for the next header.
    for (const int unit : {f.slcun, f.swkun, f.axsun, f.axtun, f.pwkun, f.sbtun, f.iwkun, f.ensun, f.pnsun}) {
        files::unit_inquiry info;
        ASSERT_EQ(files::inquire_unit(unit, info), files::io_ok);
        EXPECT_TRUE(info.opened) << unit;
    }
    files::unit_inquiry slc;
    files::inquire_unit(f.slcun, slc);
    EXPECT_EQ(slc.position, static_cast<std::int64_t>(fs::file_size("sim.slc")));
}

TEST_F(ServantDataFiles, TheFirstStepResultsAreThoseOfTheServantsCalculation) {
    // calculation 1 comes from cumcol, 2 and 3 from their columns of mstsol
    for (const int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        master_writes_for(k);
        if (HasFatalFailure()) return;

        // The servant: its cumcol starts empty and gets the master's values.
        act_as_servant(k);
        auto& c = memory::jwinc5.cumcol;
        // No value the master sends is 9: they are either negative or above 100. Any entry the
        // read skips therefore stays recognisable.
        std::fill(c.values().begin(), c.values().end(), 9.0F);
        multistep::servant_job_info info;
        const Outcome o = read_job("rest", 3, info);
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 2; ++j) {
                // For i = 2 and j = 1 this expects -12 when k is 1, and 312.25 when k is 3.
                const float want = k == 1 ? -static_cast<float>(10 * j + i) : mst(i, j, k);
                EXPECT_EQ(c(i, j), want) << i << "," << j;
            }
        }
        EXPECT_EQ(c(4, 1), 9.0F);  // rows beyond totrow untouched
        for (auto& dir : {"w1", "w2", "w3"}) {
            // Exactly one directory may hold files, the one of the calculation handed over in this
            // round.
            EXPECT_EQ(fs::is_empty(dir), dir != "w" + std::to_string(k)) << dir;
        }
    }
}

TEST_F(ServantDataFiles, AMasterThatCannotHandOverItsFilesStops) {
    struct row {
        const char* what;
        std::function<void(multistep::kywfsl_args&)> adjust;
        const char* stop;
        int exit_code;
    };
    const std::vector<row> rows{
        {"another program's caller code", [](multistep::kywfsl_args& a) { a.caller = "zz"; },
         "E-Unexpected CALLER:zz", 4},
        {"the SLC file not open", [](multistep::kywfsl_args& a) { a.slcop = false; }, "E-Expect SLCOP to be true", 4},
        {"the work directory gone", [](multistep::kywfsl_args&) { fs::remove_all("w2"); }, "E-Unable to copy file",
         1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        base::reset_termination();
        const Outcome o = master_writes(2, r.adjust);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), r.stop);
        EXPECT_EQ(o.exit_code(), r.exit_code);
        // The stop left the master's units open, so the fixture is put back to a fresh state
        // before the next row. The termination state and the header array layer are then set up
        // again, as SetUp does.
        input_test::InputTest::fresh();
        base::reset_termination();
        headers::register_header_array_layer();
    }
}

// ---- the sets ---------------------------------------------------------------------------------------

TEST_F(ServantDataFiles, TheServantsSetTablesBecomeTheMastersExactly) {
    // Each row gives what the servant must end up with. Without subsets ssmpst still has one
    // entry, the start position 1, because it is always one longer than the number of subsets in
    // these rows.
    struct row {
        const char* model;
        bool subsets_and_reads;
        std::vector<std::int64_t> ssmp, ssios, ssmpst;
        std::vector<char> rdtxor;
    };
    const std::vector<row> rows{
        {"with a subset and two reads", true, {1, 3}, {0}, {1, 3}, {'t', 'h'}},
        {"without subsets or reads", false, {}, {}, {1}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.model);
        without_subsets_or_reads = !r.subsets_and_reads;
        master_writes_for(2);
        if (HasFatalFailure()) return;
        // A copy, taken before the reset below clears the master's tables.
        const auto stel = memory::jwinc3.stel.values();

        // The servant's tables as its own start-up leaves them: the same
        // model, the sets not worked out, an element store of two names.
        reset_modules();
        name_servant_files(2);
        act_as_servant(2);
        auto& st = model_tables::st;
        st.numst = 2;
        st.ssz.values() = {-1, -1};
        st.stadd.values() = {0, 0};
        std::string errmes;
        // Room for 2 names is less than the 5 the master sends, so the read has to enlarge the
        // store before it fills it; the check on mmel below covers that.
        memory::allel("p", 2, errmes);
        auto& ss = model_tables::ss;
        ss.numss = ss.mmnss = static_cast<int>(r.ssios.size());
        // A filler that matches none of the expected values, so an entry the read leaves alone
        // fails the comparison.
        ss.ssios.values() = std::vector<std::int64_t>(r.ssios.size(), -9653);
        ss.ssmpst.values() = std::vector<std::int64_t>(r.ssmpst.size(), -9653);
        auto& rd = model_tables::rd;
        rd.numrd = static_cast<int>(r.rdtxor.size());
        rd.rdtxor.values() = std::vector<char>(r.rdtxor.size(), ' ');

        const Outcome o = input_test::run_captured([] {
            std::string e;
            multistep::kyrssl(e);
        });
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
        EXPECT_EQ(st.ssz.values(), (std::vector<std::int32_t>{3, 2}));
        EXPECT_EQ(st.stadd.values(), (std::vector<std::int32_t>{1, 4}));
        EXPECT_EQ(memory::jwinc1.tpstel, 5);
        EXPECT_GE(memory::jwinc3.mmel, 5);
        EXPECT_EQ(std::vector<std::string>(memory::jwinc3.stel.values().begin(),
                                           memory::jwinc3.stel.values().begin() + 5),
                  stel);
        const auto& j6 = memory::jwinc6;
        EXPECT_EQ(j6.nssmp, static_cast<std::int64_t>(r.ssmp.size()));
        // The servant's dimension follows the entries in use, with a minimum of 1: two entries
        // give 2, although the master had room for 4, and no entries give 1, not 0.
        EXPECT_EQ(j6.dssmp, std::max<std::int64_t>(1, static_cast<std::int64_t>(r.ssmp.size())));
        for (std::size_t i = 0; i < r.ssmp.size(); ++i) EXPECT_EQ(j6.ssmp(i + 1), r.ssmp[i]);
        EXPECT_EQ(ss.ssios.values(), r.ssios);
        EXPECT_EQ(ss.ssmpst.values(), r.ssmpst);
        EXPECT_EQ(rd.rdtxor.values(), r.rdtxor);
    }
}

// ---- the closure and the shocks ----------------------------------------------------------------

TEST_F(ServantDataFiles, TopSolutionFileCarriesTheShocksOfTheRunUnderWay) {
    // With cpdoac set, the file carries a further section, SHCI, and the servant must take its
    // shocks from that one although SHOC is still there.
    struct row {
        bool cpdoac;
        std::vector<std::string> records;
        bool from_shci;
    };
    const std::vector<row> rows{
        {false, {"OREX", "ORND", "SHCK", "SHOC", "UVAL"}, false},
        {true, {"OREX", "ORND", "SHCK", "SHOC", "SHCI", "UVAL"}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.cpdoac);
        master_writes_for(2, [&r](multistep::kywfsl_args& a) { a.cpdoac = r.cpdoac; });
        if (HasFatalFailure()) return;

        // The records that hold only a name, in order.
        const int unit = input_test::open_unit("w2/servant-output.swk", "old", "unformatted");
        std::vector<std::string> names;
        std::vector<std::byte> p;
        while (headers::get_counted_record(unit, p) == files::io_ok) {
            // Names are recognised by their length of four bytes alone, so a data record of that
            // size would turn up in the list as an extra name. The loop runs to the end of the
            // file, and the unit goes to kyresl below without being rewound here.
            if (p.size() == 4) names.emplace_back(reinterpret_cast<const char*>(p.data()), 4);
        }
        EXPECT_EQ(names, r.records);

        // The servant reads it into lists emptied beforehand.
        act_as_servant(2);
        auto& m1 = memory::jwinc1;
        auto& m5 = memory::jwinc5;
        // The master's closure is still in these tables, since both sides share them. Unless they
        // are zeroed, the checks below would pass even if nothing were read.
        m1.excmp.values() = {0, 0, 0};
        m1.endcmp.values() = {0, 0, 0};
        m1.shcomp.values() = {0, 0, 0};
        m5.exlst.values() = {0, 0, 0, 0};
        m5.endlst.values() = {0, 0, 0, 0};
        m5.shlst.values() = {0, 0, 0, 0};
        m5.texlst = m5.tndlst = m5.tshlst = m5.tshock = 0;
        m5.shock.values() = std::vector<float>(5, 0.0F);
        float uma28 = 0.0F;
        const Outcome o = input_test::run_captured([&] {
            std::string errmes;
            shocks::kyresl(unit, uma28, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
        EXPECT_TRUE(o.has(" [Reading closure and shock information.]"));
        EXPECT_EQ(m1.excmp.values(), (std::vector<std::int32_t>{1, 1, 0}));
        EXPECT_EQ(m1.endcmp.values(), (std::vector<std::int32_t>{1, 0, 3}));
        EXPECT_EQ(m1.shcomp.values(), (std::vector<std::int32_t>{1, 1, 0}));
        EXPECT_EQ(m5.texlst, 1);
        EXPECT_EQ(m5.exlst(1), 2);
        EXPECT_EQ(m5.tndlst, 1);
        EXPECT_EQ(m5.endlst(1), 1);
        EXPECT_EQ(m5.tshlst, 1);
        EXPECT_EQ(m5.shlst(1), 2);
        EXPECT_EQ(m5.tshock, 2);
        const std::vector<float>& want = r.from_shci ? master_shci : master_shoc;
        EXPECT_EQ(std::vector<float>(m5.shock.values().begin(), m5.shock.values().begin() + 2), want);
        EXPECT_EQ(uma28, 0.1F);
        input_test::close_unit(unit);
    }
}

TEST_F(ServantDataFiles, ABrokenClosureAndShockFileIsRefusedNamingIt) {
    // shcomp sums to 2: each row writes the file with one thing wrong
    struct row {
        const char* what;
        std::vector<std::int32_t> shcomp;
        std::vector<float> shoc;
        bool uval;
        const char* stop;
        int exit_code;
    };
    // In the first two rows the number of shock values, 1 or 3, disagrees with the 2 that shcomp
    // adds up to. In the third, gdp claims 2 shocked components but has just 1. The last row
    // leaves out the UVAL section; its message is not compared, so a null stop means that the exit
    // code alone is checked.
    const std::vector<row> rows{
        {"too few shock values", {1, 1, 0}, {1.0F}, true, "E-N1/TSHOCK problem", 1},
        {"too many shock values", {1, 1, 0}, {1.0F, 2.0F, 3.0F}, true, "E-N1/TSHOCK problem", 1},
        {"a count above the components", {1, 2, 0}, {1.0F, 2.0F}, true, "E-Damaged component list on file", 1},
        {"no pivoting threshold", {1, 1, 0}, {1.0F, 2.0F}, false, nullptr, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        base::reset_termination();
        fill_closure();
        auto& m1 = memory::jwinc1;
        auto& m5 = memory::jwinc5;
        const int unit = input_test::open_unit("bad.swk", "new", "unformatted");
        std::string errmes;
        const std::vector<std::int32_t> counts = r.shcomp;
        closure::wrptr(unit, "OREX", "4b", "x", 3, m1.excmp.values(), m5.texlst, m5.exlst.values(), errmes);
        closure::wrptr(unit, "ORND", "4b", "x", 3, m1.endcmp.values(), m5.tndlst, m5.endlst.values(), errmes);
        closure::wrptr(unit, "SHCK", "4b", "x", 3, counts, m5.tshlst, m5.shlst.values(), errmes);
        shocks::write_swk_shock_section(unit, "SHOC", r.shoc, errmes);
        if (r.uval) shocks::write_swk_shock_section(unit, "UVAL", std::vector<float>{0.1F}, errmes);
        files::zvrew(unit, errmes);
        float uma28 = -1.0F;
        const Outcome o = input_test::run_captured([&] {
            std::string e;
            shocks::kyresl(unit, uma28, e);
        });
        ASSERT_TRUE(o.stopped()) << o.out;
        if (r.stop != nullptr) {
            EXPECT_EQ(o.message(), r.stop);
        }
        EXPECT_EQ(o.exit_code(), r.exit_code);
        if (r.stop != nullptr) {
            EXPECT_TRUE(o.has("bad.swk")) << o.out;
        }
        // The starting value must survive: a refused file may not leave a threshold behind in the
        // caller's variable.
        EXPECT_EQ(uma28, -1.0F);
        // Deleted and its unit released, because the next row creates a file of the same name with
        // status new.
        files::clseq(unit, "delete", errmes);
        int u = unit;
        files::zvunit("end", u, errmes);
    }
}

// ---- the job information ---------------------------------------------------------------------

TEST_F(ServantDataFiles, JobInformationReadsBackActionByAction) {
    prepare_master();
    const master_files f = open_master_files();
    multistep::mslave.dokmstslbyslave[2] = true;
    multistep::kywfsl_args a = args_for(f);
    a.dopostsimpass1 = true;
    a.cpdoac = false;
    // This flag travels with the job information but is not among the arguments: the writer takes
    // it from module state, so it has to be set before the write.
    lu::kypiv2lh2.piv2lh2valid = true;
    ASSERT_FALSE(write_for(a).stopped());
    act_as_servant(2);

    multistep::servant_job_info info;
    ASSERT_FALSE(read_job("cmffile", 0, info).stopped());
    // The command file's name goes into the servant module state, not into info.
    EXPECT_EQ(multistep::mslave.mastercmffile, "master.cmf");

    ASSERT_FALSE(read_job("psp1", 0, info).stopped());
    EXPECT_TRUE(info.masterdopostsimpass1);
    EXPECT_EQ(info.ksinttodo, 0);  // "psp1" reads nothing else

    ASSERT_FALSE(read_job("ksint", 0, info).stopped());
    EXPECT_EQ(info.ksinttodo, 2);
    EXPECT_EQ(info.ksintatouse, 3);
    // the position in the simulation to the last bit
    EXPECT_EQ(info.sidone, 1.0 / 3.0);
    EXPECT_EQ(info.silen, 2.0 / 7.0);
    EXPECT_EQ(info.sitot, 1.0 / 3.0 + 2.0 / 7.0);
    // Still at its initial value, which shows that "ksint" does not read ahead into what belongs
    // to "rest".
    EXPECT_EQ(info.lhsnz1, 0);

    // Cleared so that finding it true afterwards proves it came from the file, not from the value
    // set for the master above.
    lu::kypiv2lh2.piv2lh2valid = false;
    ASSERT_FALSE(read_job("rest", 3, info).stopped());
    EXPECT_EQ(info.lhsnz1, 77);
    EXPECT_TRUE(info.use48);
    EXPECT_EQ(info.mmnzmaster, 1000);
    EXPECT_EQ(info.mmnz1master, 2000);
    EXPECT_EQ(info.mmnz2master, 3000);
    EXPECT_FALSE(info.mastercpdoac);
    EXPECT_TRUE(lu::kypiv2lh2.piv2lh2valid);

    const Outcome bad = read_job("all", 0, info);
    ASSERT_TRUE(bad.stopped());
    EXPECT_EQ(bad.message(), "E-Unexpected ACTION: all");
}

TEST_F(ServantDataFiles, PivotReuseDecidesTheFirstStepNonzeros) {
    struct row {
        bool use48, rupiv;
        std::int32_t lnz1;
    };
    // The four combinations show that the count of 77 gets through just when both flags are true.
    // use48 itself arrives unchanged in each case, also when the count has become 0.
    for (const row& r : {row{true, true, 77}, row{true, false, 0}, row{false, true, 0}, row{false, false, 0}}) {
        SCOPED_TRACE(std::to_string(r.use48) + std::to_string(r.rupiv));
        master_writes_for(3, [&r](multistep::kywfsl_args& a) {
            a.use48 = r.use48;
            a.rupiv = r.rupiv;
        });
        if (HasFatalFailure()) return;
        act_as_servant(3);
        multistep::servant_job_info info;
        ASSERT_FALSE(read_job("rest", 3, info).stopped());
        EXPECT_EQ(info.lhsnz1, r.lnz1);
        EXPECT_EQ(info.use48, r.use48);
    }
}

TEST_F(ServantDataFiles, AFlagHeaderHoldingAnythingButZeroOrOneStopsTheServant) {
    struct row {
        const char* header;
        const char* action;
        const char* stop;
    };
    const std::vector<row> rows{
        {"PSP1", "psp1", "E-Unexpected integer value for MasterDoPostsimPass1"},
        {"CPDA", "rest", "E-Unexpected integer value for MasterCPDOAC"},
        {"US48", "rest", "E-Unexpected value for USE48"},
        {"P2L2", "rest", "E-Unexpected value for PIV2LH2Valid"},
    };
    // The "rest" action loads results into cumcol, which therefore has to be allocated with the
    // dimensions of the MSTS header written below.
    fill_solutions();
    act_as_servant(1);
    for (const row& r : rows) {
        SCOPED_TRACE(r.header);
        base::reset_termination();
        fs::remove(multistep::mslave.thisslavejobinfofile);
        // A job information file whose flag header holds 2.
        const int unit = input_test::open_unit(multistep::mslave.thisslavejobinfofile, "new", "header");
        std::string errmes;
        // Writes a valid value for each header except the one named by the row, which becomes 2.
        // The file has a single fault, so the stop can be traced to that header.
        const auto ints = [&](const char* h, std::vector<std::int32_t> v) {
            if (std::string(h) == r.header) v = {2};
            headers::putiv(unit, h, v, static_cast<std::int32_t>(v.size()), 1, static_cast<std::int32_t>(v.size()),
                           1, h, errmes);
        };
        ints("LNZ1", {0});
        ints("NZBG", {1, 2, 3});
        ints("US48", {1});
        ints("KSNT", {1, 1});
        const std::array<double, 3> sid{0.0, 1.0, 1.0};
        // An array of up to 15 dimensions with the unused ones set to 1; the first is 3, for the
        // three numbers of the position.
        headers::dim15 dims = headers::ones15();
        dims[0] = 3;
        headers::putv3dv(unit, "SIDN", 1, dims, sid, headers::ones15(), dims, "SIDN", false, errmes);
        ints("CPDA", {0});
        ints("PSP1", {0});
        // Three rows by two columns, matching the totrow of 3 passed to the read and the total
        // plus one subtotal in cumcol.
        const std::vector<float> msts(6, 1.0F);
        headers::putrm(unit, "MSTS", msts, 3, 2, 3, 2, "MSTS", errmes);
        ints("P2L2", {1});
        headers::clnwhf(unit, "keep", errmes);
        int u = unit;
        files::zvunit("end", u, errmes);

        multistep::servant_job_info info;
        const Outcome o = read_job(r.action, 3, info);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), r.stop);
    }
}

// ---- the servant's output back to the master -----------------------------------------------

TEST_F(ServantDataFiles, TheMasterTakesEachServantsResultsAndTheLargestResidualRatios) {
    fill_solutions();
    auto& m5 = memory::jwinc5;
    auto& kb = base::kybas1;
    // Each servant's results and residual ratios.
    const std::map<int, std::array<float, 3>> servant_ratios{{2, {0.5F, 2.0F, 0.1F}}, {3, {0.7F, 0.2F, 0.3F}}};
    // Both servants write from the same module state, one after the other. act_as_servant points
    // each at its own output file, so the second does not overwrite the first.
    for (const auto& [k, ratios] : servant_ratios) {
        act_as_servant(k);
        kb.maxresidrat1wholesim = ratios[0];
        kb.maxresidrat2wholesim = ratios[1];
        kb.maxresidrat3wholesim = ratios[2];
        const Outcome o = input_test::run_captured([] {
            std::string errmes;
            multistep::kywslo(0, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    }

    // The master: its own ratios, and the servants' columns not yet known.
    multistep::mslave.isslave = false;
    multistep::mslave.dokmstslbyslave[2] = multistep::mslave.dokmstslbyslave[3] = true;
    kb.maxresidrat1wholesim = 0.6F;
    kb.maxresidrat2wholesim = 0.1F;
    kb.maxresidrat3wholesim = 0.4F;
    for (int i = 1; i <= 4; ++i) {
        // Columns 2 and 3 are wiped, so they can only come back from the servants' files. Column 1
        // keeps the master's own results and must not be disturbed by the reads.
        for (int j = 1; j <= 2; ++j) m5.mstsol(i, j, 2) = m5.mstsol(i, j, 3) = 0.0F;
    }
    for (const int k : {2, 3}) {
        const Outcome o = input_test::run_captured([k] {
            std::string errmes;
            multistep::kyrslo(k, 1, 0, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    }
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 2; ++j) {
            // The comparison goes up to row 4 although totrow is 3: the output file carries the
            // full first dimension, unlike the first step's results in the job information, which
            // stop at totrow.
            for (int k = 1; k <= 3; ++k) EXPECT_EQ(m5.mstsol(i, j, k), mst(i, j, k)) << i << j << k;
        }
    }
    // The largest of the master's value and the two servants' values: of 0.6, 0.5 and 0.7 it is
    // 0.7; of 0.1, 2.0 and 0.2 it is 2.0; of 0.4, 0.1 and 0.3 it is 0.4.
    EXPECT_EQ(kb.maxresidrat1wholesim, 0.7F);
    EXPECT_EQ(kb.maxresidrat2wholesim, 2.0F);
    EXPECT_EQ(kb.maxresidrat3wholesim, 0.4F);
}

TEST_F(ServantDataFiles, TheServantsUpdatedCoefficientsGoWhereTheMasterLooksForThem) {
    struct row {
        const char* what;
        bool servant_wrote, master_wrote;
        const char* stop;
    };
    // The master's own file for calculation 1 shows whether updated coefficients were written in
    // this run. If it exists and the servant's does not, the servant's results are incomplete and
    // the read stops; if neither exists, there is nothing to fetch and that is no error.
    const std::vector<row> rows{
        {"both wrote", true, true, nullptr},
        {"neither wrote", false, false, nullptr},
        {"only the master wrote", false, true, "E-Servant updated-coefficients file missing"},
    };
    fill_solutions();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        base::reset_termination();
        act_as_servant(3);
        ASSERT_FALSE(input_test::run_captured([] {
                         std::string errmes;
                         multistep::kywslo(0, errmes);
                     }).stopped());
        multistep::mslave.isslave = false;
        multistep::mslave.dokmstslbyslave = {false, false, false, true};
        std::string errmes;
        std::string servantname;
        // Three names are involved: the file the servant writes, the name under which the master
        // looks for calculation 3, and the master's own file for calculation 1. The read has to
        // bring the first to the second.
        multistep::getservantucxfilename(3, 4, servantname, errmes);
        std::string mastername;
        model_tables::getucxfilename(3, 4, mastername, errmes);
        std::string ownname;
        model_tables::getucxfilename(1, 4, ownname, errmes);
        // Earlier rows leave these files behind, and a leftover would change which case a row
        // tests.
        for (const std::string& name : {servantname, mastername, ownname}) fs::remove(name);
        if (r.servant_wrote) std::ofstream(servantname, std::ios::binary) << "updated\x01 values";
        if (r.master_wrote) std::ofstream(ownname, std::ios::binary) << "own";

        const Outcome o = input_test::run_captured([] {
            std::string e;
            multistep::kyrslo(3, 4, 0, e);
        });
        if (r.stop != nullptr) {
            ASSERT_TRUE(o.stopped());
            EXPECT_EQ(o.message(), r.stop);
            EXPECT_EQ(o.exit_code(), 1);
            continue;
        }
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
        EXPECT_EQ(mastername, "master-4-3.uc7");
        // The master's name for calculation 3 must exist exactly when the servant wrote its file,
        // so nothing is created in the row where neither did.
        EXPECT_EQ(fs::exists(mastername), r.servant_wrote);
        if (r.servant_wrote) {
            EXPECT_EQ(file_bytes(mastername), file_bytes(servantname));
        }
    }
}

TEST_F(ServantDataFiles, ASlaveOutputFileMissingOrNotOfTheRunIsAUserError) {
    struct row {
        const char* what;
        int servant_nsubto;  // -1: the servant wrote nothing
        const char* stop;
        const char* line;
    };
    // In the second row the servant believes there are no subtotals and writes 4 rows by 1 column,
    // 4 values. The master, with one subtotal, needs 4 by 2, which is 8, and must refuse the file
    // instead of filling half of its column.
    const std::vector<row> rows{
        {"no file", -1, "E-Unable to open Slave Output file", nullptr},
        {"results without the subtotal", 0, "E-Damaged servant data file", "servant-output' holds 4 values"},
    };
    fill_solutions();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        base::reset_termination();
        // Removed for each row, so that the row without a file really finds none, whatever ran
        // before it.
        fs::remove(multistep::mslave.slaveoutputfile[2]);
        if (r.servant_nsubto >= 0) {
            act_as_servant(2);
            memory::jwinc5.nsubto = r.servant_nsubto;
            ASSERT_FALSE(input_test::run_captured([] {
                             std::string errmes;
                             multistep::kywslo(0, errmes);
                         }).stopped());
        }
        multistep::mslave.isslave = false;
        multistep::mslave.dokmstslbyslave[2] = true;
        // The servant's part may have changed this count in the shared state, so the master's
        // value is set again before it reads.
        memory::jwinc5.nsubto = 1;
        const Outcome o = input_test::run_captured([] {
            std::string errmes;
            multistep::kyrslo(2, 1, 0, errmes);
        });
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), r.stop);
        EXPECT_EQ(o.exit_code(), 1);
        if (r.line != nullptr) {
            EXPECT_TRUE(o.has(r.line)) << o.out;
        }
    }
}

}  // namespace servant_data_files_test
