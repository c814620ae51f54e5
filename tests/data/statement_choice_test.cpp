// The choice of statements and needed coefficients for each pass (kyrftd)
// and the search for the last pre-simulation WRITE (kylssw), on small
// statement tables set up in code. Letters are shown as one string per
// table: character i is the letter of statement (or coefficient) i.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/statement_choice.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/formula_tables.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace {

using model_tables::cs;
using model_tables::ig;

// The model's tables, built up statement by statement and installed at once.
struct table_model {
    // Field order matters here: coef() fills nud and post by position. A mapping coefficient gets
    // fixed set numbers on install, domain 1 and codomain 2. The others get 0 for both.
    struct coefficient {
        char nud = 'n', post = 'n';
        bool ow = false;
        bool mapping = false;
        std::string mptp = "  ";
    };
    // tbn is the 1-based place of the statement's own record in formulas, writes or loops, and
    // stays 0 for kinds that keep no record here, such as "rd" and "ds". add() fills the fields by
    // position, so their order must not change.
    struct statement {
        std::string kind;
        std::vector<std::int32_t> entries;
        char post = 'n';
        int tbn = 0;
    };
    // The tests build this by position as {vltp, tabletype, file, table}. file counts from 1 into
    // file_types, and -1 stands for the terminal. table holds the coefficient list that install()
    // copies to cvwritetable, apart from the statement's own entries.
    struct write {
        char vltp = 'c', tabletype = 'n';
        std::int32_t file = 1;
        std::vector<std::int32_t> table;
    };
    // coefs lists the coefficients that belong to the variable and lev is the number of its levels
    // coefficient, 0 for none. The tests fill these by position too.
    struct variable {
        char smnd = 'n';
        std::vector<std::int32_t> coefs;
        std::int32_t lev = 0;
    };
    std::vector<coefficient> coefs;
    std::vector<statement> stmts;
    std::vector<std::pair<char, char>> formulas;  // fmhasras, fmhasrandom
    std::vector<write> writes;
    // Logical file 1 is new and file 2 is old, so a write with the default file 1 goes to a new
    // file.
    std::vector<std::string> file_types{"new", "old"};
    std::vector<variable> variables;
    std::vector<model_tables::tploopig> loops;

    // Returns the new coefficient's number. Model numbers count from 1 while the vector counts
    // from 0, so the size after the push is the number: the first call returns 1, stored at
    // coefs[0].
    int coef(char nud = 'n', char post = 'n') {
        coefs.push_back({nud, post});
        return static_cast<int>(coefs.size());
    }
    // Returns the statement number, again from 1. Statements are numbered in the order of the
    // calls, and the expected letter strings depend on that order.
    int add(const std::string& kind, std::vector<std::int32_t> entries, char post = 'n', int tbn = 0) {
        stmts.push_back({kind, std::move(entries), post, tbn});
        return static_cast<int>(stmts.size());
    }
    int read(std::vector<std::int32_t> entries, char post = 'n') { return add("rd", std::move(entries), post); }
    int formula(std::vector<std::int32_t> entries, char ras = 'n', char random = 'n', char post = 'n') {
        // The record goes in before add() is called, so that the size passed as tbn is this
        // formula's own number.
        formulas.emplace_back(ras, random);
        return add("fm", std::move(entries), post, static_cast<int>(formulas.size()));
    }
    // Shorthand for a plain write of coefficients to logical file 1, outside post-simulation.
    int wr(std::vector<std::int32_t> entries) { return wr(std::move(entries), write{'c', 'n', 1, {}}); }
    int wr(std::vector<std::int32_t> entries, write w, char post = 'n') {
        writes.push_back(std::move(w));
        return add("wr", std::move(entries), post, static_cast<int>(writes.size()));
    }
    // A loop around the statements that body adds.
    template <class Body>
    void loop(Body body) {
        // The begin statement takes the number of the slot that the next push creates, and the end
        // statement does the same after the body. A single loop in an empty model gets records 1
        // and 2. With one loop nested in another, the outer begin is 1, the inner pair 2 and 3,
        // and the outer end 4.
        const int begin = add("lp", {}, 'n', static_cast<int>(loops.size()) + 1);
        // An empty record holds the place of the begin until the end statement's number is known.
        // Without it a nested loop in body would take this slot and the tbn values would no longer
        // match.
        loops.push_back({});
        const int l = static_cast<int>(loops.size());
        body();
        const int end = add("lp", {}, 'n', static_cast<int>(loops.size()) + 1);
        model_tables::tploopig b, e;
        b.igno = begin;
        b.beginendtype = model_tables::lpigbegin;
        b.matchingigno = end;
        e.igno = end;
        e.beginendtype = model_tables::lpigend;
        e.matchingigno = begin;
        // The slot is reached by its index, because body may have added loops and moved the
        // vector's storage, which would leave an earlier reference or pointer dangling.
        loops[static_cast<std::size_t>(l - 1)] = b;
        loops.push_back(e);
    }

    // Copies the model into the global tables that the routines under test read. It allocates and
    // fills them but resets nothing else, so restart_tables() does its resets before calling it.
    void install() const {
        std::string errmes;
        const int ncs = static_cast<int>(coefs.size());
        cs.numcs = ncs;
        cs.mmncs = ncs;
        // The letters start at 'n', so a 'y' seen after a run was set by that run.
        cs.cscalc.allocate(ncs, 'n');
        cs.csnud.allocate(ncs);
        cs.cspostsim.allocate(ncs);
        cs.csow.allocate(ncs);
        cs.csmpdm.allocate(ncs);
        cs.csmpcd.allocate(ncs);
        cs.csmptp.allocate(ncs);
        for (int c = 1; c <= ncs; ++c) {
            const coefficient& k = coefs[static_cast<std::size_t>(c - 1)];
            cs.csnud(c) = k.nud;
            cs.cspostsim(c) = k.post;
            cs.csow(c) = k.ow;
            cs.csmpdm(c) = k.mapping ? 1 : 0;
            cs.csmpcd(c) = k.mapping ? 2 : 0;
            cs.csmptp(c) = k.mptp;
        }
        const int n = static_cast<int>(stmts.size());
        // The entries of all statements share one array, so their total is needed before it is
        // allocated. The max with 1 keeps the requested size positive when a model has no
        // statements or no entries.
        int total = 0;
        for (const statement& s : stmts) total += static_cast<int>(s.entries.size());
        model_tables::allig(std::max(n, 1), errmes);
        model_tables::allrig(std::max(total, 1), errmes);
        ig.numig = n;
        // at is not set back between statements: their entries lie end to end and ncsrig says how
        // many belong to each. For the entry lists {3}, {5}, {2,3}, {1,2}, {4,5} the counts are 1,
        // 1, 2, 2, 2, csrig holds 3 5 2 3 1 2 4 5, and tcsrig ends at 8. A reader finds a
        // statement's entries by adding up the counts before it.
        int at = 0;
        for (int i = 1; i <= n; ++i) {
            const statement& s = stmts[static_cast<std::size_t>(i - 1)];
            ig.igtp(i) = s.kind;
            ig.igpostsim(i) = s.post;
            ig.igtbn(i) = s.tbn;
            ig.ncsrig(i) = static_cast<std::int32_t>(s.entries.size());
            for (std::int32_t e : s.entries) ig.csrig(++at) = e;
        }
        ig.tcsrig = at;
        auto& fm = model_tables::fm;
        // The arrays get at least one element even when the model has no formula, while numfm
        // keeps the true count of 0. Writes and variables below are treated alike.
        const int nfm = std::max<int>(static_cast<int>(formulas.size()), 1);
        fm.fmhasras.allocate(nfm, 'n');
        fm.fmhasrandom.allocate(nfm, 'n');
        fm.numfm = static_cast<int>(formulas.size());
        for (int f = 1; f <= fm.numfm; ++f) {
            fm.fmhasras(f) = formulas[static_cast<std::size_t>(f - 1)].first;
            fm.fmhasrandom(f) = formulas[static_cast<std::size_t>(f - 1)].second;
        }
        auto& wr = model_tables::wr;
        const int nwr = std::max<int>(static_cast<int>(writes.size()), 1);
        wr.wrvltp.allocate(nwr);
        wr.wrtabletype.allocate(nwr);
        wr.wrfln.allocate(nwr);
        wr.numcvwritetable.allocate(nwr);
        wr.numwr = static_cast<int>(writes.size());
        // The write tables are packed end to end as well. t runs on over the writes and
        // numcvwritetable gives each one's share, which is 0 for a write without a table.
        int t = 0;
        for (int w = 1; w <= wr.numwr; ++w) {
            const write& x = writes[static_cast<std::size_t>(w - 1)];
            wr.wrvltp(w) = x.vltp;
            wr.wrtabletype(w) = x.tabletype;
            wr.wrfln(w) = x.file;
            wr.numcvwritetable(w) = static_cast<std::int32_t>(x.table.size());
            for (std::int32_t e : x.table) wr.cvwritetable(++t) = e;
        }
        auto& fl = model_tables::fl;
        fl.numfl = static_cast<int>(file_types.size());
        fl.fltyp.allocate(fl.numfl);
        for (int f = 1; f <= fl.numfl; ++f) fl.fltyp(f) = file_types[static_cast<std::size_t>(f - 1)];
        auto& vc = model_tables::vc;
        const int nvc = std::max<int>(static_cast<int>(variables.size()), 1);
        vc.numvc = static_cast<int>(variables.size());
        vc.smnd.allocate(nvc, 'n');
        vc.ncsmvc.allocate(nvc);
        vc.vclev.allocate(nvc);
        // Gathers the variables' coefficient lists in variable order, because csmvc is one array
        // divided by the counts in ncsmvc.
        std::vector<std::int32_t> list;
        for (int v = 1; v <= vc.numvc; ++v) {
            const variable& x = variables[static_cast<std::size_t>(v - 1)];
            vc.smnd(v) = x.smnd;
            vc.ncsmvc(v) = static_cast<std::int32_t>(x.coefs.size());
            vc.vclev(v) = x.lev;
            list.insert(list.end(), x.coefs.begin(), x.coefs.end());
        }
        auto& lists = model_tables::cs_lists;
        lists.csmvc.allocate(std::max<int>(static_cast<int>(list.size()), 1));
        for (std::size_t k = 0; k < list.size(); ++k) lists.csmvc(static_cast<int>(k) + 1) = list[k];
        auto& m = model_tables::fhkycom1;
        m.numloopig = static_cast<int>(loops.size());
        for (int l = 1; l <= m.numloopig; ++l) m.loopigarray(l) = loops[static_cast<std::size_t>(l - 1)];
    }
};

// The kinds of pass that set_pass() turns into module flags. first and first_after_preliminary
// differ only in dopre, and later is the case where the preliminary, first-pass and
// post-simulation flags are all off.
enum class pass_kind { preliminary, first, first_after_preliminary, later, post1, post2, post3 };

// The tables, the pass flags and the assertion settings are globals that outlive a test, so the
// fixture resets the model groups both before and after each one.
class StatementChoice : public RunFixture {
protected:
    StatementChoice() : RunFixture("statement_choice") {}

    void SetUp() override {
        RunFixture::SetUp();
        model_tables::reset_fm_group();
        model_tables::reset_cs_lists_standin();
        std::string errmes;
        // A known setting for the echo of Header Array reads, so that the first test can check
        // that kyrftd leaves it as it found it.
        base::zvseha("on", errmes);
        // These switches allow the kinds of statement the tests use. sw belongs to the fixture and
        // restart_tables() does not touch it, so within one test a changed switch lasts until the
        // test sets it back.
        sw.dowr = sw.dods = sw.doas = sw.dowro = sw.dodso = true;
        sw.inrtst = 'n';  // no AXT file unless a test writes one
        base::kybas1.doasch = ' ';
        base::kybas1.homotypetocheck = ' ';
    }
    void TearDown() override {
        model_tables::reset_fm_group();
        model_tables::reset_cs_lists_standin();
        base::kybas1.doasch = ' ';
        base::kybas1.homotypetocheck = ' ';
        RunFixture::TearDown();
    }

    // Assigns each of the flags on each call, so nothing from the pass chosen before carries over.
    static void set_pass(pass_kind p) {
        auto& jw = memory::jwinc1;
        auto& ps = run_files::psimmod1;
        jw.pgdsim = true;
        jw.prelim = p == pass_kind::preliminary;
        jw.dopre = p == pass_kind::preliminary || p == pass_kind::first_after_preliminary;
        run_files::kyrun1.fstpas = p == pass_kind::first || p == pass_kind::first_after_preliminary;
        ps.postsimpass1 = p == pass_kind::post1;
        ps.postsimpass2 = p == pass_kind::post2;
        ps.postsimpass3 = p == pass_kind::post3;
    }

    // Runs kyrftd for the installed tables in the given pass.
    Outcome choose(pass_kind p) {
        // Only the pass flags change here. The tables stay as last installed, so a test can run
        // several passes in a row on the same tables, as the range-test case does.
        set_pass(p);
        return run([this] {
            std::string errmes;
            data::kyrftd(sw, errmes);
        });
    }
    // Installs m, runs kyrftd, and gives the statement letters.
    std::string letters(const table_model& m, pass_kind p) {
        restart_tables(m);
        const Outcome o = choose(p);
        // EXPECT rather than ASSERT, since the gtest ASSERT macros return without a value and
        // cannot be used in a function that returns a string.
        EXPECT_FALSE(o.stopped()) << o.message();
        return doig();
    }
    // Starts the run state afresh and then installs m, so letters from an earlier pass do not leak
    // into the next. The assertion setting is copied from the fixture's doasch, so a test changes
    // that member and not the module variable, which would be overwritten here.
    void restart_tables(const table_model& m) {
        restart();
        model_tables::reset_fm_group();
        model_tables::reset_cs_lists_standin();
        std::string errmes;
        base::zvseha("on", errmes);
        base::kybas1.doasch = doasch;
        m.install();
    }
    static std::string doig() {
        std::string s;
        for (int i = 1; i <= ig.numig; ++i) s += ig.doig(i);
        return s;
    }
    static std::string cscalc() {
        std::string s;
        for (int c = 1; c <= cs.numcs; ++c) s += cs.cscalc(c);
        return s;
    }

    data::kyrftd_switches sw;
    char doasch = ' ';  // the assertion setting of module kybas1
};

TEST_F(StatementChoice, NeededCoefficientsPullInTheirFormulasAndReads) {
    table_model m;
    // The coefficients are numbered 1 to 5 in this order. Only A is marked as needed: statement 4
    // computes it from B, statement 3 computes B from C, and statement 1 reads C. D and E belong
    // to a separate chain that nothing needs, so statements 2 and 5 stay off.
    const int a = m.coef('y'), b = m.coef(), c = m.coef(), d = m.coef(), e = m.coef();
    m.read({c});
    m.read({e});
    m.formula({b, c});
    m.formula({a, b});
    m.formula({d, e});
    restart_tables(m);
    // DEBUG options count from 1 and this array from 0, hence index 175.
    base::kydebg.DEBG[175] = 1;  // option 176: print the letters
    const Outcome o = choose(pass_kind::later);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(doig(), "ynyyn");
    EXPECT_EQ(cscalc(), "yyynn");
    EXPECT_EQ(o.lines, (std::vector<std::string>{"DOIG values at end of KYRFTD:", "y", "n", "y", "y", "n"}));
    // The echo of Header Array reads is as it was.
    std::string eha(5, ' '), errmes;
    base::zveha(eha, errmes);
    EXPECT_EQ(eha, "on   ");
}

// One model seen in each kind of pass: a preliminary formula, a mapping read,
// a read with a display and a write of its coefficient, and a post-simulation
// formula with its display.
TEST_F(StatementChoice, EachPassKindChoosesItsStatements) {
    table_model m;
    const int map = m.coef(), c1 = m.coef(), p = m.coef('n', 'y');
    m.coefs[static_cast<std::size_t>(map - 1)].mapping = true;
    // The statements are 1 the preliminary formula, 2 the mapping read, 3 the read of C1, 4 its
    // display, 5 its write, 6 the post-simulation formula and 7 its display. The letters in the
    // rows below stand in that order.
    m.formula({-1});
    m.read({map});
    m.read({c1});
    m.add("ds", {c1});
    m.wr({c1});
    m.formula({p, c1}, 'n', 'n', 'y');
    m.add("ds", {p}, 'y');

    struct row {
        const char* name;
        pass_kind pass;
        bool dws, cpdoac;
        const char* expected;
    };
    // Statement 3 runs only where something wants C1. In a later step that is the display and
    // write, once switched on. In post-simulation pass 1 it is formula 6, which does not run until
    // pass 3 but needs C1 read beforehand.
    const row rows[] = {
        {"preliminary", pass_kind::preliminary, false, false, "yynnnnn"},
        {"first, no preliminary", pass_kind::first, false, false, "yyyyynn"},
        {"first after preliminary", pass_kind::first_after_preliminary, false, false, "nyyyynn"},
        {"later step", pass_kind::later, false, false, "nnnnnnn"},
        {"later step, DWS", pass_kind::later, true, false, "nnyyynn"},
        {"later step, accurate run", pass_kind::later, false, true, "nnyyynn"},
        {"post-simulation 1", pass_kind::post1, false, false, "nnynnnn"},
        {"post-simulation 2", pass_kind::post2, false, false, "nnnnnnn"},
        {"post-simulation 3", pass_kind::post3, false, false, "nnnnnyy"},
    };
    for (const row& r : rows) {
        sw.wtalls = sw.dsalls = r.dws;
        sw.cpdoac = r.cpdoac;
        EXPECT_EQ(letters(m, r.pass), r.expected) << r.name;
    }

    // Without WRITE and DISPLAY statements of its own in the MYX file, the
    // run writes and displays only for the Command file's extra statements.
    sw.wtalls = sw.dsalls = sw.cpdoac = false;
    sw.dowro = sw.dodso = false;
    // With numigo at 7 all the statements count as the MYX file's own, so display 4 and write 5 go
    // off and the read of C1 with them. With numigo at 3, statements 4 and 5 are extra ones and
    // run again, while 6 and 7 still wait for post-simulation.
    sw.numigo = 7;
    EXPECT_EQ(letters(m, pass_kind::first), "yynnnnn");
    sw.numigo = 3;
    EXPECT_EQ(letters(m, pass_kind::first), "yyyyynn");
}

TEST_F(StatementChoice, DebugOption14RunsEveryReadAndFormula) {
    table_model m;
    const int a = m.coef(), b = m.coef(), map = m.coef();
    m.coefs[static_cast<std::size_t>(map - 1)].mapping = true;
    m.read({a});
    m.formula({b, a});
    m.read({map});
    m.add("ds", {a});
    // No coefficient is marked as needed, so the two 'y' letters come from this switch alone. The
    // read of the mapping and the display stay off in a later step even so.
    sw.doalli = true;
    EXPECT_EQ(letters(m, pass_kind::later), "yynn");

    restart_tables(m);
    const Outcome o = choose(pass_kind::preliminary);
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_NE(o.message().find("E-PRELIM/DOALLI problem"), std::string::npos) << o.message();
}

TEST_F(StatementChoice, LoopIsScannedOncePerStatement) {
    // B is computed after the formula that needs it, inside a loop; the
    // loop-control formula runs once something in the loop runs.
    table_model m;
    // The statements are 1 the read of C, 2 the loop begin, 3 to 5 the formulas and 6 the loop
    // end. A in statement 3 needs B from statement 5, which needs C from statement 1, so one sweep
    // over the table in either direction would miss part of the chain.
    const int a = m.coef('y'), b = m.coef(), c = m.coef();
    m.read({c});
    m.loop([&] {
        m.formula({a, b});
        // The special first entry marks a loop-control formula, which computes no coefficient. Its
        // other entry, here A, is what it needs.
        m.formula({base::fmcyclelhscsn, a});
        m.formula({b, c});
    });
    EXPECT_EQ(letters(m, pass_kind::later), "yyyyyy");
    EXPECT_EQ(cscalc(), "yyy");

    // Nothing in the loop needed: the loop stays off.
    m.coefs[static_cast<std::size_t>(a - 1)].nud = 'n';
    EXPECT_EQ(letters(m, pass_kind::later), "nnnnnn");
}

TEST_F(StatementChoice, CompanionReadsShareTheirSecondEntry) {
    table_model m;
    const int c1 = m.coef(), c2 = m.coef('y'), c3 = m.coef(), c4 = m.coef();
    // Reads 1, 2 and 4 share the second entry 7, and read 3 has 8. Only C2 is needed, so read 2
    // runs by itself and the others can run only as its companions. Read 4 comes after it and
    // therefore joins in the preliminary pass but not in the first, and read 3 joins in neither.
    m.read({c1, 7});
    m.read({c2, 7});
    m.read({c3, 8});
    m.read({c4, 7});
    m.add("st", {c2});  // a set statement that needs C2 in the preliminary pass
    // First pass: only the earlier companion; preliminary pass: all of them.
    EXPECT_EQ(letters(m, pass_kind::first), "yynnn");
    EXPECT_EQ(letters(m, pass_kind::preliminary), "yynyn");
    // Later steps have no companions.
    EXPECT_EQ(letters(m, pass_kind::later), "nynnn");
}

TEST_F(StatementChoice, RandomFormulasRunTogether) {
    table_model m;
    const int r1 = m.coef(), r2 = m.coef('y'), x = m.coef();
    m.formula({r1}, 'n', 'y');
    m.formula({r2}, 'n', 'y');
    m.formula({x});
    // Only R2 is needed. The formula of R1 runs along with it in the first pass because both are
    // random, but not in a later step. The formula of X, which is not random, stays off in both.
    EXPECT_EQ(letters(m, pass_kind::first), "yyn");
    EXPECT_EQ(letters(m, pass_kind::later), "nyn");
}

TEST_F(StatementChoice, RasFormulaRunsForItsExtraResults) {
    struct row {
        char ras;
        int needed;  // entry of the formula whose coefficient is needed
        const char* expected;
    };
    // Entries 1..8 are coefficients 1..8; "y" looks at entries 6-8, "Y" at 5-7.
    const row rows[] = {{'y', 7, "y"}, {'y', 5, "n"}, {'Y', 5, "y"}, {'Y', 8, "n"}, {'n', 7, "n"}};
    for (const row& r : rows) {
        table_model m;
        std::vector<std::int32_t> entries;
        // The model is new for each row, so entry k is coefficient k. Entry 1, the formula's
        // ordinary result, is not needed in the rows below, which leaves the letter to depend on
        // the extra results. Entries 5 and 8 lie in just one of the two ranges and so tell 'y'
        // from 'Y'.
        for (int k = 1; k <= 8; ++k) entries.push_back(m.coef(k == r.needed ? 'y' : 'n'));
        m.formula(entries, r.ras);
        EXPECT_EQ(letters(m, pass_kind::later), r.expected) << r.ras << " " << r.needed;
    }

    table_model bad;
    std::vector<std::int32_t> entries;
    // Six entries are too few for 'Y', whose range reaches entry 7, so the run stops with exit
    // code 4 and reports the count.
    for (int k = 1; k <= 6; ++k) entries.push_back(bad.coef());
    bad.formula(entries, 'Y');
    restart_tables(bad);
    const Outcome o = choose(pass_kind::later);
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_NE(o.message().find("E-Unexpected NCSIV for RAS formula"), std::string::npos) << o.message();
    EXPECT_TRUE(o.has_line("  [NCSIV=6]")) << o.text();
}

TEST_F(StatementChoice, AssertionsAndWritesReachAFixpoint) {
    // An assertion inside a loop runs in the preliminary pass; then the loop's
    // control formula runs, which needs E, so E is read too.
    table_model m;
    // The statements are 1 the read of E, 2 the read of C, 3 to 6 the loop with its assertion and
    // control formula, 7 the write of C, 8 the assertion on D and 9 the write of D. Nothing here
    // reads or computes D, and statements 8 and 9 stay off throughout.
    const int e = m.coef(), c = m.coef(), d = m.coef();
    m.read({e});
    m.read({c, -1});
    m.loop([&] {
        m.formula({base::fmassertionlhscsn, c});
        m.formula({base::fmcyclelhscsn, e});
    });
    m.wr({c});
    m.formula({base::fmassertionlhscsn, d});
    m.wr({d});
    EXPECT_EQ(letters(m, pass_kind::preliminary), "yyyyyyynn");
    // Without assertions nothing in the loop runs, so its control formula and the read of E go off
    // too. The read and the write of C remain.
    doasch = 'n';
    EXPECT_EQ(letters(m, pass_kind::preliminary), "nynnnnynn");
    doasch = ' ';
    sw.dowr = false;
    EXPECT_EQ(letters(m, pass_kind::preliminary), "yyyyyynnn");
}

// A write of one set or of all sets lists no coefficient and marks none; it
// is carried out in the first pass like any other write.
TEST_F(StatementChoice, WritesOfSetsMarkNoCoefficient) {
    for (const char vltp : {'s', 'S'}) {
        SCOPED_TRACE(vltp);
        table_model m;
        const int c = m.coef();
        m.read({c});
        // The empty entry list is what such a write looks like in the table. As it marks nothing,
        // the read of C stays off although the write itself runs.
        m.wr({}, {vltp, 'n', 1, {}});
        const std::string chosen = letters(m, pass_kind::first);
        EXPECT_EQ(chosen, "ny");
        EXPECT_EQ(cscalc(), "n");
    }
}

TEST_F(StatementChoice, RangeTestedCoefficientsAreReadInTheFirstPassOnly) {
    // The AXT file marks C2 for a range test.
    int axtun = 0;
    ok([&] {
        ASSERT_NO_FATAL_FAILURE(open_new_header_file("model.axt", axtun));
        // One character per coefficient, in order: 'n' for C1 and 'y' for C2.
        std::string errmes, chars = "ny";
        headers::putcv(axtun, "CSRC", headers::fixed_strings{std::span<char>(chars), 1}, 2, 1, 2, 1, "Range tests",
                       errmes);
        // The file is closed with its contents kept and then opened again as an old one, because
        // kyrftd has to read the header just written.
        headers::clnwhf(axtun, "keep", errmes);
        bool opened = false;
        files::opflpn(axtun, "model.axt", "old", "header", opened, errmes);
        ASSERT_TRUE(opened);
    });
    table_model m;
    const int c1 = m.coef(), c2 = m.coef();
    m.read({c1});
    m.read({c2});
    // Installed directly, without the restart that letters() would do first, so the unit opened
    // above is the one passed on in sw.axtun. The passes below then call choose() for the same
    // reason.
    m.install();
    sw.axtun = axtun;
    sw.inrtst = 'y';
    ASSERT_FALSE(choose(pass_kind::first).stopped());
    EXPECT_EQ(doig(), "ny");
    ASSERT_FALSE(choose(pass_kind::later).stopped());
    EXPECT_EQ(doig(), "nn");
    // The same first pass without range tests leaves read 2 off, which shows that its 'y' came
    // from the AXT letters and not from the kind of pass.
    sw.inrtst = 'n';
    ASSERT_FALSE(choose(pass_kind::first).stopped());
    EXPECT_EQ(doig(), "nn");
}

TEST_F(StatementChoice, PassMarksBeforeTheScan) {
    table_model m;
    // The coefficients are 1 the mapping, 2 and 3 plain and post-simulation ones, 4 the one with
    // csow set, 5 an ordinary member of a variable, 6 the levels, 7 the submatrix member and 8 the
    // table entry. The only statement is the write, so the statement letters are a single
    // character.
    const int map_p = m.coef();
    m.coef();          // 2: goes to the SLC file
    m.coef('n', 'y');  // 3: goes to the SLC file, post-simulation
    const int slc_ow = m.coef(), rest = m.coef(), lev = m.coef(), sm = m.coef(), tab = m.coef();
    m.coefs[static_cast<std::size_t>(map_p - 1)].mapping = true;
    m.coefs[static_cast<std::size_t>(map_p - 1)].mptp = "sp";
    m.coefs[static_cast<std::size_t>(slc_ow - 1)].ow = true;
    m.variables.push_back({'n', {}, lev});
    m.variables.push_back({'y', {sm}, 0});
    m.variables.push_back({'n', {rest}, 0});
    table_model::write t{'T', 'S', 1, {tab, -1}};
    m.wr({tab}, t);
    sw.numucs = 4;  // coefficients 1-4 go to the SLC file

    EXPECT_EQ(letters(m, pass_kind::preliminary), "n");
    EXPECT_EQ(cscalc(), "ynnnnnnn");  // the preliminary mapping

    sw.alluc1 = true;
    sw.dolev = true;
    sw.doeq = true;
    EXPECT_EQ(letters(m, pass_kind::first), "y");
    EXPECT_EQ(cscalc(), "yynnnyyy");  // mapping, SLC but not post-sim or csow, levels, submatrix, table

    // A homogeneity check needs the levels values as well.
    sw.alluc1 = sw.dolev = sw.doeq = false;
    restart_tables(m);
    // Set after restart_tables(), with choose() called directly, so no further restart comes
    // between the setting and the pass. Coefficient 6 is marked although dolev is off, while 2 and
    // 7 drop out with their switches.
    base::kybas1.homotypetocheck = base::homotpreal;
    ASSERT_FALSE(choose(pass_kind::first).stopped());
    EXPECT_EQ(cscalc(), "ynnnnyny");

    sw.alluc1 = false;
    sw.doeq = true;
    // Coefficient 3 is marked here, although the first pass left it out as a post-simulation one.
    // Coefficient 4 stays off in both because of csow.
    sw.alluc2 = true;
    sw.slcasc = true;
    EXPECT_EQ(letters(m, pass_kind::later), "n");
    EXPECT_EQ(cscalc(), "yyynyyyy");  // every coefficient but csow; submatrix
}

TEST_F(StatementChoice, InconsistentTablesStopTheRun) {
    struct row {
        const char* name;
        // Adds the faulty statement to an otherwise empty model, so each row breaks one rule and
        // the message can be tied to it.
        std::function<void(table_model&)> build;
        pass_kind pass;
        const char* message;
    };
    const std::vector<row> rows = {
        {"display of two", [](table_model& m) { m.add("ds", {m.coef(), m.coef()}); }, pass_kind::first,
         "E-Expect NCSRIG=1 for display"},
        {"zd of two", [](table_model& m) { m.add("zd", {m.coef(), m.coef()}); }, pass_kind::first,
         "E-NCSIV/zd problem"},
        {"T write not a table", [](table_model& m) { m.wr({m.coef()}, {'T', 'n', 1, {}}); }, pass_kind::first,
         "E-Expect WRVLTP to be c or v"},
        {"formula of -5", [](table_model& m) { m.formula({-5}); }, pass_kind::first,
         "E-Unexpected CSNO here: -5"},
        {"non-positive later entry", [](table_model& m) { m.formula({m.coef('y'), 0}); }, pass_kind::later,
         "E-Expect CSRIG positive except on PostSimPass3 or 2"},
    };
    for (const row& r : rows) {
        table_model m;
        r.build(m);
        restart_tables(m);
        const Outcome o = choose(r.pass);
        EXPECT_EQ(o.exit_code(), 4) << r.name;
        EXPECT_NE(o.message().find(r.message), std::string::npos) << r.name << ": " << o.message();
    }
    // In post-simulation pass 2 a non-positive later entry is allowed.
    table_model m;
    // The set statement needs P, so the formula runs although the set statement's own letter stays
    // 'n'. Displays do not run in this pass, so Q, wanted only by one, is left unmarked.
    const int p = m.coef('n', 'y'), q = m.coef('n', 'y');
    m.formula({p, 0}, 'n', 'n', 'y');
    m.add("ds", {q}, 'y');
    m.add("st", {p}, 'y');
    EXPECT_EQ(letters(m, pass_kind::post2), "ynn");
    EXPECT_EQ(cscalc(), "yn");
}

TEST_F(StatementChoice, KylsswFindsTheLastPreSimulationWriteToANewFile) {
    struct row {
        const char* name;
        std::int32_t numigo;
        bool isfnlv;
        const char* shactp;
        std::int32_t shacno;
        bool noxssw;
    };
    // 1 write to the new file; 2 to the terminal; 3 to the old file; 4 a
    // formula; 5 post-simulation write to the new file.
    table_model m;
    const int c = m.coef();
    m.wr({c}, {'c', 'n', 1, {}});
    m.wr({c}, {'c', 'n', -1, {}});
    m.wr({c}, {'c', 'n', 2, {}});
    m.formula({c});
    m.wr({c}, {'c', 'n', 1, {}}, 'y');
    // Statement 1 is the only write that qualifies. A statement numbered above numigo is an extra
    // one: with numigo at 5 the write is the file's own and noxssw is true, with 0 it is extra and
    // noxssw is false. For final levels the answer is "eu" with 6, one past the five statements.
    const row rows[] = {
        {"no extra statements", 5, false, "wr", 1, true},
        {"final levels", 5, true, "eu", 6, true},
        {"the write is extra", 0, false, "wr", 1, false},
    };
    for (const row& r : rows) {
        restart_tables(m);
        // The starting values differ from the expected answers, so a result that the routine
        // failed to set would show up.
        std::string shactp = "??";
        std::int32_t shacno = -7;
        bool noxssw = false;
        ok([&] {
            std::string errmes;
            data::kylssw(r.numigo, r.isfnlv, shactp, shacno, noxssw, errmes);
        });
        EXPECT_EQ(shactp, r.shactp) << r.name;
        EXPECT_EQ(shacno, r.shacno) << r.name;
        EXPECT_EQ(noxssw, r.noxssw) << r.name;
    }

    // No qualifying write at all.
    table_model none;
    // The one write goes to logical file 2, which is old, so the search comes up empty. It then
    // gives action "1 " with number 0, and noxssw is true.
    none.wr({none.coef()}, {'c', 'n', 2, {}});
    restart_tables(none);
    std::string shactp;
    std::int32_t shacno = -7;
    bool noxssw = false;
    ok([&] {
        std::string errmes;
        data::kylssw(1, false, shactp, shacno, noxssw, errmes);
    });
    EXPECT_EQ(shactp, "1 ");
    EXPECT_EQ(shacno, 0);
    EXPECT_TRUE(noxssw);
}

}  // namespace
}  // namespace data_test
