// The Environment file written and read back in both write types, and the
// closure taken from a Header Array Solution file with its refusals of a
// damaged or unsuitable file.
#include "base/registry.h"
#include "tests/closure/closure_files_fixture.h"

namespace environment_file_test {

using closure_files_test::closure_room;
using closure_files_test::ClosureFiles;
using closure_files_test::Outcome;
using closure_files_test::small_closure;

class EnvironmentFile : public ClosureFiles {
protected:
    Outcome read_back(const std::string& name, closure_room& r, bool echmod = false) {
        return run([&] {
            std::string errmes;
            const int unit = open_old(name, "unformatted");
            closure::rden4(unit, r.model, r.versn, r.modid, 5, "MMVAR", r.nvar, r.vnam, r.ncomp, r.maxncomp, r.excmp,
                           r.endcmp, 20, "MMLIST", r.texlst, r.exlst, r.tndlst, r.endlst, echmod, errmes);
            close(unit);
        });
    }
    std::string write_type_on_file(const std::string& name) {
        std::string wt;
        std::string errmes;
        const int unit = open_old(name, "unformatted");
        headers::zvflwt("rd", unit, wt, errmes);
        close(unit);
        return std::string(base::trim_right(wt));
    }
};

TEST_F(EnvironmentFile, RoundTripInBothWriteTypes) {
    for (const std::string wt : {"ha", "4b"}) {
        SCOPED_TRACE(wt);
        set_write_type(wt);
        small_closure c;
        const std::string name = "rt" + wt + ".en4";
        write_environment(name, c);
        // An "ha" file reads back as "ha" (its XXWT comes first), a "4b" one has none.
        EXPECT_EQ(write_type_on_file(name), wt);
        closure_room r;
        const Outcome o = read_back(name, r);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_EQ(base::trim_right(r.model), "MODEL");
        EXPECT_EQ(r.versn, 3);
        EXPECT_EQ(base::trim_right(r.modid), "model id");
        ASSERT_EQ(r.nvar, 3);
        EXPECT_EQ(base::trim_right(r.vnam[0]), "p_A");
        EXPECT_EQ(base::trim_right(r.vnam[2]), "p_C");
        EXPECT_EQ(r.maxncomp, 4);
        EXPECT_EQ(r.first(r.ncomp, 3), (std::vector<int>{3, 1, 4}));
        EXPECT_EQ(r.first(r.excmp, 3), (std::vector<int>{1, 1, 0}));
        EXPECT_EQ(r.first(r.endcmp, 3), (std::vector<int>{2, 0, 4}));
        EXPECT_EQ(r.first(r.exlst, r.texlst), (std::vector<int>{2}));
        EXPECT_EQ(r.first(r.endlst, r.tndlst), (std::vector<int>{1, 3}));
        EXPECT_EQ(r.exlst[1], closure_room::sentinel);
    }
}

TEST_F(EnvironmentFile, WhollyExogenousOrEndogenousGivesEmptyLists) {
    small_closure c;
    c.excmp = {3, 1, 4};
    c.endcmp = {0, 0, 0};
    c.texlst = c.tndlst = 0;
    c.exlst.clear();
    c.endlst.clear();
    write_environment("allx.en4", c);
    closure_room r;
    ASSERT_FALSE(read_back("allx.en4", r).stopped());
    EXPECT_EQ(r.first(r.excmp, 3), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(r.first(r.endcmp, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(r.texlst, 0);
    EXPECT_EQ(r.tndlst, 0);
}

TEST_F(EnvironmentFile, EchoShowsTheOldModel) {
    write_environment("echo.en4", small_closure{});
    closure_room r;
    const Outcome o = read_back("echo.en4", r, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(o.has(" INFORMATION FROM THE OLD FILE IS AS FOLLOWS:")) << o.out;
    EXPECT_TRUE(o.has("MODEL")) << o.out;
}

TEST_F(EnvironmentFile, OpenKindFollowsTheWriteType) {
    EXPECT_EQ(closure::open_kind_for_env("ha"), "header");
    EXPECT_EQ(closure::open_kind_for_env("4b"), "unformatted");
    set_write_type("4b");
    EXPECT_EQ(closure::open_kind_for_env(), "unformatted");
}

// ---- the closure of a Solution file ------------------------------------------

// Variables a (3 components, condensed), b (2, backsolved), c (4, condensed)
// and o (neither, absent from VARS); a has component 2 exogenous, c 1 and 4.
ClosureFiles::solution_file standard_solution() {
    ClosureFiles::solution_file s;
    s.vcnm = {"a", "b", "c", "o"};
    s.vcs0 = "cbco";
    s.vars = {"a", "b", "c"};
    s.ncp = {3, 2, 4};
    s.orex = {1, 0, 2};
    s.orel = {2, 1, 4};
    return s;
}

class SolutionClosure : public EnvironmentFile {
protected:
    Outcome read(const std::string& name, bool justcount, closure_room& r, int& numcvc, int mmcomp = 10) {
        return run([&] {
            std::string errmes;
            std::vector<int> cmplst(static_cast<std::size_t>(mmcomp), 0);
            const int unit = open_old(name, "unformatted");
            closure::rdensl(unit, justcount, numcvc, mmcomp, cmplst, r.model, r.versn, r.modid, r.vnam, r.ncomp,
                            r.excmp, r.endcmp, 20, "MMLIST", r.texlst, r.exlst, r.tndlst, r.endlst, false, errmes);
            close(unit);
        });
    }
};

TEST_F(SolutionClosure, CountOnlyChangesNothingElse) {
    write_solution("s.sl4", standard_solution());
    closure_room r;
    int numcvc = -1;
    ASSERT_FALSE(read("s.sl4", true, r, numcvc).stopped());
    EXPECT_EQ(numcvc, 2);
    EXPECT_EQ(r.excmp[0], closure_room::sentinel);
    EXPECT_EQ(r.texlst, closure_room::sentinel);
    EXPECT_EQ(r.model, "x");
}

TEST_F(SolutionClosure, CondensedVariablesAndComplement) {
    write_solution("s.sl4", standard_solution());
    closure_room r;
    int numcvc = -1;
    const Outcome o = read("s.sl4", false, r, numcvc);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(numcvc, 2);
    EXPECT_EQ(base::trim_right(r.vnam[0]), "a");
    EXPECT_EQ(base::trim_right(r.vnam[1]), "c");
    EXPECT_EQ(r.first(r.ncomp, 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(r.first(r.excmp, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(r.first(r.exlst, r.texlst), (std::vector<int>{2, 1, 4}));
    // Complement: a {1, 3}, c {2, 3}.
    EXPECT_EQ(r.first(r.endcmp, 2), (std::vector<int>{2, 2}));
    EXPECT_EQ(r.first(r.endlst, r.tndlst), (std::vector<int>{1, 3, 2, 3}));
    EXPECT_EQ(r.ncomp[2], closure_room::sentinel);
}

TEST_F(SolutionClosure, DamagedOrUnsuitableFilesStop) {
    struct row {
        const char* what;
        std::function<void(ClosureFiles::solution_file&)> change;
        int mmcomp;
        const char* message;
        int exit_code;  // 1 for a file of the wrong form, 4 for inconsistent contents
    };
    const std::vector<row> rows = {
        {"4b file", [](auto& s) { s.write_type = "4b"; }, 10, "E-Can only read HA Solution file", 1},
        {"backsolved exogenous", [](auto& s) { s.orex = {1, 1, 2}; s.orel = {2, 1, 1, 4}; }, 10,
         "E-Expect EXCMPFile=0", 4},
        {"extra condensed status", [](auto& s) { s.vcs0 = "cbcc"; }, 10, "E-KCONDPLUSBS,NUMBVCFILE problem", 4},
        {"too few statuses", [](auto& s) { s.vcs0 = "cooo"; }, 10, "E-KCONDPLUSBS,NUMBVCFILE problem", 4},
        {"work list too small", [](auto&) {}, 3, "E-MMCOMP too small", 4},
    };
    int k = 0;
    for (const row& t : rows) {
        SCOPED_TRACE(t.what);
        ClosureFiles::solution_file s = standard_solution();
        t.change(s);
        const std::string name = "bad" + std::to_string(++k) + ".sl4";
        write_solution(name, s);
        closure_room r;
        int numcvc = -1;
        const Outcome o = read(name, false, r, numcvc, t.mmcomp);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), t.message);
        EXPECT_EQ(o.exit_code(), t.exit_code);
        fresh();
    }
}

TEST_F(SolutionClosure, PassedOverStopLeavesTheListsAlone) {
    ClosureFiles::solution_file s = standard_solution();
    s.vcs0 = "cbcc";
    write_solution("bad.sl4", s);
    closure_room r;
    int numcvc = -1;
    std::string errmes;
    const Outcome o = run([&] {
        base::ErrorContext analyse("kyjwen1clos");
        std::vector<int> cmplst(10, 0);
        const int unit = open_old("bad.sl4", "unformatted");
        closure::rdensl(unit, false, numcvc, 10, cmplst, r.model, r.versn, r.modid, r.vnam, r.ncomp, r.excmp,
                        r.endcmp, 20, "MMLIST", r.texlst, r.exlst, r.tndlst, r.endlst, false, errmes);
        close(unit);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(base::trim_right(errmes), "E-KCONDPLUSBS,NUMBVCFILE problem");
    EXPECT_EQ(r.texlst, closure_room::sentinel);
    EXPECT_EQ(r.tndlst, closure_room::sentinel);
    EXPECT_EQ(r.endcmp[0], closure_room::sentinel);
    EXPECT_EQ(r.excmp[0], closure_room::sentinel);
    EXPECT_EQ(r.ncomp[0], closure_room::sentinel);
}

}  // namespace environment_file_test
