// Levels values: which listed variables have levels partners (kylevc), the
// post-simulation levels values (kyfnlv), the pre-simulation values
// (kyorlv), the levels headers of the Solution file (wrlsl4), and the checks
// of the copy of results into the variable arrays (kyetsp).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/closers.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "model_tables/coefficient_tables.h"
#include "multistep/simulation_levels.h"
#include "results/levels_results.h"
#include "tests/data/set_fixture.h"
#include "tests/run_files/header_readback.h"
#include "tests/simulation/scalar_coefficients.h"

namespace levels_results_test {

// Four variables in model order: A (condensed, 3 components, levels, "p"),
// B (backsolved, 1 component, no levels), C (omitted, 2 components) and
// D (condensed, 1 component, levels, "c"). The listed variables are A, B, D.
struct variables {
    std::vector<char> vcstat{'c', 'b', 'o', 'c'};
    std::vector<std::int32_t> ncp{3, 1, 2, 1};
    std::vector<std::int32_t> vclev{5, 0, 4, -1};
    std::vector<char> bvctp{'p', 'p', 'c'};
};

struct fnlv_case {
    bool jstpst;
    std::string which;
    char type_of_a;
    std::string message;  // empty: no stop
};

class LevelsResults : public data_test::SetFixture {
protected:
    // kyfnlv over the variables with the given results and pre-simulation values.
    static std::vector<float> final_levels(const fnlv_case& c, data_test::Outcome& o) {
        variables v;
        v.bvctp[0] = c.type_of_a;
        // Results by column: A's three, B's one, D's one.
        const std::vector<float> endsol{-100.0F, -150.0F, 10.0F, 5.0F, 2.5F};
        // Levels by levels column: A's three, D's one.
        const std::vector<float> prelev{7.0F, 10.0F, 50.0F, 10.0F};
        std::vector<float> pstlev(4, -1.0F);
        const std::vector<float> levres;
        o = run([&] {
            std::string errmes;
            multistep::kyfnlv(c.jstpst, c.which, 4, 4, v.ncp, v.vcstat, v.vclev, 3, v.bvctp, 5, endsol, 0, levres, 4,
                              prelev, pstlev, errmes);
        });
        return pstlev;
    }
};

TEST_F(LevelsResults, FinalLevelsFollowTheTypeOfEachVariable) {
    data_test::Outcome o;
    const std::vector<float> pst = final_levels({true, "post", 'p', ""}, o);
    ASSERT_FALSE(o.stopped()) << o.message();
    // A ("p"): 7 x (1 - 1) = 0 exactly, 10 x (1 - 1.5) = -5, 50 x 1.1 = 55;
    // B has no levels and moves only the result column; D ("c"): 10 + 2.5.
    EXPECT_EQ(pst[0], 0.0F);
    EXPECT_FLOAT_EQ(pst[1], -5.0F);
    EXPECT_FLOAT_EQ(pst[2], 55.0F);
    EXPECT_FLOAT_EQ(pst[3], 12.5F);
}

TEST_F(LevelsResults, PercentageLevelIsRoundedOnceFromEightBytes) {
    // (-99 / 100 + 1) x 1 = 0.01, rounded once; 4-byte steps end units below.
    const std::vector<char> vcstat{'c'}, bvctp{'p'};
    const std::vector<std::int32_t> ncp{1}, vclev{1};
    const std::vector<float> endsol{-99.0F}, prelev{1.0F}, levres;
    std::vector<float> pstlev(1, -1.0F);
    const data_test::Outcome o = run([&] {
        std::string errmes;
        multistep::kyfnlv(true, "post", 1, 1, ncp, vcstat, vclev, 1, bvctp, 1, endsol, 0, levres, 1, prelev, pstlev,
                          errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(pstlev[0], 0.01F);
}

TEST_F(LevelsResults, FinalLevelsRefuseUnexpectedCalls) {
    const std::vector<fnlv_case> cases{
        {true, "change", 'p', "E-Unexpected call to KYFNLV"},
        {false, "post", 'p', "E-Unexpected call to KYFNLV"},
        {true, "pre", 'p', "E-Unexpected WHICH"},
        {true, "post", 'n', "E-Unexpected TYPE,VCLEV"},
    };
    for (const auto& c : cases) {
        data_test::Outcome o;
        final_levels(c, o);
        ASSERT_TRUE(o.stopped()) << c.which;
        EXPECT_EQ(o.exit_code(), 4) << c.which;
        EXPECT_EQ(o.message(), c.message) << c.which;
        restart();
    }
}

TEST_F(LevelsResults, LevelsMarksAndCountOfTheListedVariables) {
    variables v;
    std::vector<char> vclvc1(3, ' ');
    int tlval = -1;
    ok([&] {
        std::string errmes;
        multistep::kylevc(4, 4, v.vcstat, v.ncp, v.vclev, 3, 3, vclvc1, tlval, errmes);
    });
    EXPECT_EQ(std::string(vclvc1.begin(), vclvc1.end()), "yny");
    EXPECT_EQ(tlval, 4);  // A's 3 components and D's 1

    // A list that does not end at numbvc, or that would not fit its room.
    for (const auto& sizes : std::vector<std::pair<int, int>>{{2, 3}, {2, 2}}) {
        const int numbvc = sizes.first;
        const int mmnbvc = sizes.second;
        std::vector<char> room(static_cast<std::size_t>(mmnbvc), ' ');
        const auto o = run([&] {
            std::string errmes;
            multistep::kylevc(4, 4, v.vcstat, v.ncp, v.vclev, mmnbvc, numbvc, room, tlval, errmes);
        });
        EXPECT_EQ(o.message(), "E-Unexpected KBVC");
        EXPECT_EQ(o.exit_code(), 4);
        restart();
    }
}

TEST_F(LevelsResults, ResultsCopyChecksTheStartOfEachVariable) {
    // Scalar variables "B" and "c": the "B" one takes its place in the
    // solver's results (nothing is copied for it), so the "c" one must start
    // at 2 there; it says 3.
    ok([] { model_tables::allvc(2, "E-vc"); });
    auto& vc = model_tables::vc;
    vc.numvc = 2;
    const std::vector<char> vcstat{'B', 'c'};
    for (int i = 1; i <= 2; ++i) {
        vc.vcstat(i) = vcstat[static_cast<std::size_t>(i - 1)];
        vc.vcnind(i) = 0;
        vc.vcstnp(i) = 1;
    }
    const std::vector<std::int32_t> vcwkst{1, 3};
    const std::vector<float> endsol{1.0F, 2.0F};
    const auto o = run([&] {
        std::string errmes;
        multistep::kyetsp(2, 2, vcstat, vcwkst, 2, endsol, errmes);
    });
    EXPECT_EQ(o.message(), "E-VCWKST/SimResStart problem");
    EXPECT_EQ(o.exit_code(), 4);
}

// ---- pre-simulation levels values ----------------------------------------------

class PreSimulationLevels : public data_test::SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate();
        ok([] { model_tables::allvc(5, "E-vc"); });
        // A scalar real coefficient holding 7, the levels of variable 1.
        const int n = model_tables::cs.numcs + 1;
        scalar_coefficients::add_scalar_coefficient(n, "LEV", "levels", 'r');
        set_real_values(n, {7.0F});
        // 1: condensed, levels coefficient; 2: omitted; 3: backsolved, 2
        // components, no levels; 4: condensed, 3 components, constant 2.5;
        // 5: condensed, the levels coefficient again.
        auto& vc = model_tables::vc;
        vc.numvc = 5;
        const std::vector<char> stat{'c', 'o', 'b', 'c', 'c'};
        const std::vector<std::int32_t> ncp{1, 4, 2, 3, 1};
        const std::vector<std::int32_t> lev{n, 0, 0, -1, n};
        for (int i = 1; i <= 5; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            vc.vcstat(i) = stat[k];
            vc.ncp(i) = ncp[k];
            vc.vclev(i) = lev[k];
            vc.vclevc(i) = base::pad_to("2.5", 16);
        }
    }
};

TEST_F(PreSimulationLevels, CoefficientConstantAndMissingLevels) {
    std::vector<float> levres(7, -1.0F);
    std::vector<float> pre(5, -1.0F);
    ok([&] {
        std::string errmes;
        results::kyorlv(false, 7, 7, levres, 5, pre, errmes);
    });
    EXPECT_EQ(pre, (std::vector<float>{7.0F, 2.5F, 2.5F, 2.5F, 7.0F}));
    EXPECT_EQ(levres, (std::vector<float>{7.0F, 1.0E10F, 1.0E10F, 2.5F, 2.5F, 2.5F, 7.0F}));

    // Pre-values only: levres keeps its contents and its capacity is not tested.
    std::vector<float> untouched(1, -3.0F);
    std::vector<float> prelvi(5, -1.0F);
    ok([&] {
        std::string errmes;
        results::kyorlv(true, 7, 1, untouched, 5, prelvi, errmes);
    });
    EXPECT_EQ(prelvi, pre);
    EXPECT_EQ(untouched, std::vector<float>(1, -3.0F));
}

TEST_F(PreSimulationLevels, Failures) {
    std::vector<float> levres(6, 0.0F);
    std::vector<float> pre(4, 0.0F);
    auto o = run([&] {
        std::string errmes;
        results::kyorlv(false, 6, 5, levres, 4, pre, errmes);
    });
    EXPECT_EQ(o.message(), "E-DLEVRES problem");
    EXPECT_EQ(o.exit_code(), 4);
    model_tables::vc.vclevc(4) = base::pad_to("two", 16);
    o = run([&] {
        std::string errmes;
        results::kyorlv(false, 6, 6, levres, 4, pre, errmes);
    });
    EXPECT_EQ(o.message(), "E-VCLEVC conversion error");
}

// ---- the levels headers ----------------------------------------------------------

class LevelsHeaders : public data_test::SetFixture {
protected:
    // wrlsl4 on a new Header Array file levels.har: three bvc variables, the
    // first and third with levels (2 and 3 components).
    data_test::Outcome write(std::string_view form, std::string_view which, int tlval) {
        int unit = 0;
        open_new_header_file("levels.har", unit);
        const std::string flags = "yny";
        const std::vector<std::int32_t> bvcncp{2, 1, 3};
        const std::vector<float> endsol(6, 0.0F);
        return run([&] {
            std::string errmes;
            results::wrlsl4(unit, form, which, 3, flags, 6, 6, endsol, 5, tlval, prelev, pstlev, bvcncp, 0, 3,
                            errmes);
            headers::clnwhf(unit, "keep", errmes);
        });
    }
    const std::vector<float> prelev{1.0F, 2.0F, 3.0F, 4.0F, 5.0F};
    const std::vector<float> pstlev{1.5F, 2.5F, 3.5F, 4.5F, 5.5F};

    static std::vector<float> reals(const results_test::har_reader& r, const std::string& header) {
        std::vector<float> v(10, 0.0F);
        std::int32_t nr = 0;
        std::int32_t nc = 0;
        std::string lname;
        std::string errmes;
        headers::getrvn(r.unit(), header, v, 10, 1, nr, nc, lname, errmes);
        v.resize(static_cast<std::size_t>(nr * nc));
        return v;
    }
};

TEST_F(LevelsHeaders, AllFiveHeadersInOrder) {
    const auto o = write("ha", "A", 5);
    ASSERT_FALSE(o.stopped()) << o.message();
    const results_test::har_reader r("levels.har");
    std::vector<base::str> names;
    headers::get_headers_on_file(r.unit(), names);
    std::vector<std::string> order;
    for (const auto& n : names) order.push_back(n.chars());
    EXPECT_EQ(order, (std::vector<std::string>{"LV61", "LVOK", "PLEV", "LEVB", "LEVA"}));
    EXPECT_EQ(r.strings("LVOK"), (std::vector<std::string>{"y", "n", "y"}));
    EXPECT_EQ(r.ints("PLEV"), (std::vector<std::int32_t>{1, 0, 3}));
    EXPECT_EQ(reals(r, "LEVB"), prelev);
    EXPECT_EQ(reals(r, "LEVA"), pstlev);
    EXPECT_EQ(base::trim_right(r.lname("LEVA")),
              "Post-sim levels results for all levels variables (cond+backs, inc exog");
    EXPECT_EQ(base::trim_right(r.lname("LV61")), "No data here. Just a marker on the file.");
}

TEST_F(LevelsHeaders, Failures) {
    struct failure {
        std::string form, which;
        int tlval;
        std::string message;
    };
    const std::vector<failure> cases{
        {"ha", "x", 5, "E-Unexpected WhichToWrite:x"},
        {"hb", "A", 5, "E-Unexpected WriteType:hb"},
        {"ha", "A", 4, "E-SKIP/TLVAL problem"},
    };
    for (const auto& c : cases) {
        const auto o = write(c.form, c.which, c.tlval);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        if (c.tlval == 4) {
            EXPECT_TRUE(o.has_line("SKIP=5, TLVAL=4")) << o.text();
        }
        restart();
        std::filesystem::remove("levels.har");
    }
}

}  // namespace levels_results_test
