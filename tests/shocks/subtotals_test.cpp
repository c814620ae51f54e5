// Subtotals: counting the statements, the work file's name, and the
// definitions written to the subtotal work file and read back.
#include "tests/input/component_model.h"
#include "tests/input/input_fixture.h"

#include "files/closers.h"
#include "files/units.h"
#include "files/unit_runtime.h"
#include "input/statement_queries.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "run_files/run_file_names.h"
#include "shocks/subtotals.h"

namespace subtotals_test {

using input_test::Outcome;
namespace fs = std::filesystem;

class Subtotals : public input_test::InputTest {
protected:
    // The solution arrays, variable lists and claimed output names are global, so they are put
    // back before the base fixture is torn down; otherwise a later test would find this one's
    // lists and file names still in place.
    void TearDown() override {
        memory::reset_jwinc5();
        memory::jwinc1 = memory::jwinc1_module{};
        run_files::reset_run_outputs();
        InputTest::TearDown();
    }
};

TEST_F(Subtotals, WorkFileNameDropsOnlyTheSolutionSuffix) {
    // The suffix counts in either case and with trailing blanks after it, but only at the very
    // end: sim.sl4x keeps its whole name and gains .sbt. The names a and ab are shorter than the
    // suffix itself.
    const std::pair<const char*, const char*> cases[] = {
        {"x.sl4", "x.sbt"},   {"run/sim.SL4", "run/sim.sbt"}, {"ab", "ab.sbt"},
        {"a", "a.sbt"},       {"sim.sl4x", "sim.sl4x.sbt"},   {"sim.sl4   ", "sim.sbt"},
    };
    for (const auto& [sln, sbt] : cases) {
        std::string errmes;
        EXPECT_EQ(shocks::subtotal_file_name(sln, errmes), sbt) << sln;
    }
}

TEST_F(Subtotals, CountsTheStatementsNotYetTaken) {
    store_of("subtotal p_x = one ;\nexogenous p_x ;\nsubtotal gdp = two ;\nsubtotal tax = three ;\n");
    std::string errmes;
    int taken = 0;
    // Takes the first of the three subtotal statements, which leaves two to be counted below.
    input::cmgnck("subtotal", taken, input::zvcm, errmes);
    ASSERT_EQ(taken, 1);
    // Copy of the statement marks, compared after the call to show that counting takes no
    // statement.
    const auto before = input::zvcm.cmst;
    // Starts at a value no count can have, so the 2 must come from the call.
    int nsubto = -1;
    base::kydebg_module debg;
    debg.DEBG[80] = 1;
    const Outcome o = run([&] { shocks::kycsbt(true, true, input::zvcm, nsubto, debg, errmes); });
    EXPECT_EQ(nsubto, 2);
    EXPECT_TRUE(o.has(" NSUBTO=2")) << o.out;
    EXPECT_EQ(input::zvcm.cmst, before);
    // With either flag false the count is 0, even though statements are waiting; nsubto still
    // holds 2 here, so the call has to overwrite it.
    shocks::kycsbt(true, false, input::zvcm, nsubto, {}, errmes);
    EXPECT_EQ(nsubto, 0);
    shocks::kycsbt(false, true, input::zvcm, nsubto, {}, errmes);
    EXPECT_EQ(nsubto, 0);
}

// The component model's variables p_x(6) gdp(1) p_y(2) q_y(6) tax(1) with
// p_x, gdp, p_y's first component and tax exogenous, and p_x 1 2, p_y 1 and
// tax shocked.
class SubtotalDefinitions : public Subtotals {
protected:
    // Unit number obtained in SetUp; define writes the work file on it and read_back reads and
    // closes it.
    int sbtun = 0;

    void SetUp() override {
        Subtotals::SetUp();
        std::string e;
        files::zvunit("new", sbtun, e);
        auto& j1 = memory::jwinc1;
        j1.numcvc = 5;
        j1.cvcnam.allocate(5);
        j1.cvcnam.values() = model.var;
        set(j1.cvcncp, {6, 1, 2, 6, 1});
        set(j1.excmp, {6, 1, 1, 0, 1});
        set(j1.shcomp, {2, 0, 1, 0, 1});
        auto& j5 = memory::jwinc5;
        j5.mmlist = 20;
        set(j5.exlst, std::vector<std::int32_t>(20, 0));
        // Only a variable that is exogenous in part has entries here: p_y with 1 of its 2
        // components. The others are wholly exogenous or not at all, and their counts in excmp say
        // enough.
        j5.exlst.values()[0] = 1;
        j5.texlst = 1;
        set(j5.shlst, std::vector<std::int32_t>(20, 0));
        // Entries run in variable order: p_x 1 and 2, then p_y 1. Tax is shocked in its only
        // component and so has no entry, which is why tshlst is 3 while shcomp adds up to 4.
        j5.shlst.values()[0] = 1;
        j5.shlst.values()[1] = 2;
        j5.shlst.values()[2] = 1;
        j5.tshlst = 3;
        set(j5.sblist, std::vector<std::int32_t>(20, 0));
    }
    static void set(memory::column<std::int32_t>& c, std::vector<std::int32_t> v) {
        c.allocate(static_cast<int>(v.size()));
        c.values() = std::move(v);
    }

    // One subtotal as stored: counts has a place for each of the five variables, and list holds
    // the component numbers of those taken in part. The number is not compared, so expected values
    // leave it 0.
    struct written {
        int number;
        std::string description;
        std::vector<int> counts;
        std::vector<int> list;
    };

    // wquist with the given approximate-run setting; the file is read back.
    Outcome define(const std::string& basfil, char approx, bool reexamine, int& nsubto, bool& sbtope) {
        shocks::wquist_request r;
        r.iscmdf = true;
        r.sbtuni = sbtun;
        r.basfil = basfil;
        r.cpapproxassubtot = approx;
        r.reexamineall = reexamine;
        const input::component_tables t = model.tables();
        const input::variable_names names = model.names();
        std::string sbtdes(shocks::llsbtdes, ' ');
        return run([&] {
            std::string errmes;
            shocks::wquist(r, sbtope, nsubto, input::zvcm, memory::jwinc1, memory::jwinc5, t, names, sbtdes, errmes);
        });
    }
    // Goes back to the start of the file and reads subtotals 1 to nsubto in sequence, then closes
    // the unit so that the next define can use it again.
    std::vector<written> read_back(int nsubto) {
        std::vector<written> all;
        std::string errmes;
        files::zvrew(sbtun, errmes);
        for (int k = 1; k <= nsubto; ++k) {
            written w{k, std::string(shocks::llsbtdes, ' '), std::vector<int>(5), std::vector<int>(20)};
            // If the read left this at -1, the resize below would throw instead of passing
            // unnoticed.
            int tsubli = -1;
            shocks::read_subtotal(sbtun, k, w.description, w.counts, w.list, tsubli, errmes);
            w.list.resize(static_cast<std::size_t>(tsubli));
            // Drops the blank padding; for an all-blank description find_last_not_of gives npos,
            // and npos + 1 is 0, so the whole string goes.
            w.description.erase(w.description.find_last_not_of(' ') + 1);
            all.push_back(w);
        }
        files::close_unit(sbtun);
        return all;
    }

    input_test::component_model model;
};

TEST_F(SubtotalDefinitions, ShockedComponentsOfEachStatementInOrder) {
    // The second statement names tax before p_y, yet its counts stand in the variables' order: p_y
    // in third place, tax in fifth.
    store_of("subtotal p_x gdp = first part ;\nsubtotal tax p_y = taxes and prices ;\n");
    const written approx{0, "Cumulative solution from approximate run", {2, 0, 1, 0, 1}, {1, 2, 1}};
    // p_x keeps its shocked 1 and 2, gdp (not shocked) drops out
    const written first{0, "first part", {2, 0, 0, 0, 0}, {1, 2}};
    // tax stays whole (no list entries); p_y keeps its one shocked component
    const written second{0, "taxes and prices", {0, 0, 1, 0, 1}, {1}};
    // The letter places the approximate run's subtotal, which covers every shocked component: f
    // puts it first, l last, and a blank leaves it out.
    struct approx_case {
        char letter;
        std::vector<written> want;
    } cases[] = {{'f', {approx, first, second}}, {'l', {first, second, approx}}, {' ', {first, second}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        int nsubto = 0;
        bool sbtope = false;
        // every call after the first reads the statements it took anew
        const Outcome o = define(std::string("s") + c.letter + ".sl4", c.letter, c.letter != 'f', nsubto, sbtope);
        // Both this check and the one on nsubto are fatal, since read_back needs a written file
        // and the loop below indexes want by the number read.
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_TRUE(sbtope);
        ASSERT_EQ(nsubto, static_cast<int>(c.want.size()));
        // With f the approximate run is subtotal 1, so the first statement becomes number 2.
        EXPECT_TRUE(o.has("SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER " + std::to_string(c.letter == 'f' ? 2 : 1)))
            << o.out;
        EXPECT_EQ(o.has("will be the cumulative"), c.letter != ' ');
        const auto got = read_back(nsubto);
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].description, c.want[k].description) << k;
            EXPECT_EQ(got[k].counts, c.want[k].counts) << k;
            EXPECT_EQ(got[k].list, c.want[k].list) << k;
        }
    }
    EXPECT_TRUE(fs::exists("sf.sbt"));

    // every statement taken and none asked for: no file
    int nsubto = 0;
    bool sbtope = false;
    // The loop has taken both statements and reexamine is false, so nothing is left to define, and
    // this must end quietly rather than stop.
    const Outcome o = define("none.sl4", ' ', false, nsubto, sbtope);
    EXPECT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(nsubto, 0);
    EXPECT_FALSE(sbtope);
    EXPECT_FALSE(fs::exists("none.sbt"));
}

TEST_F(SubtotalDefinitions, Refusals) {
    store_of("subtotal %none = nothing ;\n");
    int nsubto = 0;
    bool sbtope = false;
    Outcome o = define("a.sl4", ' ', false, nsubto, sbtope);
    EXPECT_EQ(o.message(), "E-Nothing summed over");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has(" No exogenous components chosen to be summed over.")) << o.out;
    // The refused call never gets to read_back, so the unit is closed here before the next define
    // uses it.
    files::close_unit(sbtun);

    // the work file may not take the name of another output
    run_files::reset_run_outputs();
    std::string errmes;
    // Claims the very name that define derives from b.sl4.
    run_files::claim_output_name("b.sbt", "Solution file", errmes);
    // Asking for the approximate run's subtotal gives the call a reason to open the work file, and
    // so to meet the clash.
    o = define("b.sl4", 'f', true, nsubto, sbtope);
    EXPECT_EQ(o.message(), "E-File name clash: b.sbt");

    shocks::wquist_request r;
    // The request is otherwise left at its defaults and the description is empty: an unknown
    // caller is refused whatever else is asked.
    r.caller = "rx";
    std::string sbtdes;
    o = run([&] {
        shocks::wquist(r, sbtope, nsubto, input::zvcm, memory::jwinc1, memory::jwinc5, model.tables(), model.names(),
                       sbtdes, errmes);
    });
    EXPECT_EQ(o.message(), "E-Unexpected CALLER");
}

}  // namespace subtotals_test
