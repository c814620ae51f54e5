// The independent calculation of the Brantel formulas on the synthetic data:
// the sets it works out, identities that its values must keep (shares that
// add to 1, C * DEN = -1, totals by market and by region that add up to the
// grand totals) and elements checked by hand from the data read back.
#include "tests/support/brantel_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "tests/base/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace brantel_reference_test {

using test_support::BrantelReference;
using idx = std::int64_t;

class BrantelReferenceTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_file_layer();
        headers::reset_headers_state();
        desc = tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                       tools::statement_texts::as_written);
    }
    void TearDown() override {
        files::reset_file_layer();
        headers::reset_headers_state();
        run_capture::RunTest::TearDown();
    }

    // Writes a synthetic data set and computes the reference on it.
    BrantelReference reference(const std::string& leaf, const model::brantel::SyntheticOptions& o) {
        BrantelReference ref;
        const run_capture::Captured c = run_capture::capture([&] {
            model::brantel::write_synthetic_data(desc, dir.path() / leaf, o);
            ref = test_support::compute_brantel_reference(desc, dir.path() / leaf);
        });
        EXPECT_FALSE(c.end.has_value()) << c.end->message;
        return ref;
    }

    tools::ModelDescription desc;
    test_support::temp_dir dir{"reference"};
};

struct Size {
    const char* name;
    idx cells, markets;
};
const Size kSizes[] = {{"default", 102, 34}, {"scaled", 1000, 100}};

model::brantel::SyntheticOptions options(const Size& s) {
    model::brantel::SyntheticOptions o;
    o.cells = s.cells;
    o.markets = s.markets;
    return o;
}

// |a - b| small against the size of the values compared.
::testing::AssertionResult close(long double a, long double b, long double rel, long double scale = 0) {
    const long double tol = rel * std::max({std::fabs(a), std::fabs(b), scale, 1e-30L});
    if (std::fabs(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << static_cast<double>(a) << " and " << static_cast<double>(b) << " differ by "
                                         << static_cast<double>(std::fabs(a - b));
}

long double sum(const std::vector<long double>& v) {
    long double s = 0;
    for (long double x : v) s += x;
    return s;
}

// No zero divisor anywhere, every value finite, and every coefficient that
// groups 1 to 10 compute present.
TEST_F(BrantelReferenceTest, EveryFormulaHasFiniteValuesWithoutFailures) {
    for (const Size& s : kSizes) {
        const BrantelReference ref = reference(s.name, options(s));
        EXPECT_TRUE(ref.failures.empty()) << s.name << ": " << ref.failures.front();
        for (const tools::DescCoef& c : desc.coefs) {
            if (c.postsim == 'y') continue;
            ASSERT_TRUE(ref.values.count(c.name)) << s.name << ": " << c.name;
            for (long double v : ref.values.at(c.name)) ASSERT_TRUE(std::isfinite(v)) << s.name << ": " << c.name;
        }
        EXPECT_EQ(ref.set_sizes.at(6), s.cells);
        EXPECT_EQ(ref.set_sizes.at(11), s.markets);
    }
}

// The seventeen sets of grid cells by region split set 6: every cell lies in
// exactly the set of the region its mapping names, in the order of set 6.
TEST_F(BrantelReferenceTest, RegionSetsPartitionTheGridCells) {
    for (const Size& s : kSizes) {
        const BrantelReference ref = reference(s.name, options(s));
        const std::vector<std::string>& cells = ref.sets.at(6);
        const std::vector<std::string>& regions = ref.sets.at(1);
        std::vector<std::string> seen;
        int count = 0;
        for (const tools::DescSet& set : desc.sets) {
            if (set.from != "condition") continue;
            ++count;
            const std::vector<std::string>& members = ref.sets.at(set.number);
            EXPECT_FALSE(members.empty()) << set.name;
            const idx region = std::find(regions.begin(), regions.end(), set.name) - regions.begin();
            ASSERT_LT(region, static_cast<idx>(regions.size())) << set.name;
            idx last = -1;
            for (const std::string& m : members) {
                const idx g = std::find(cells.begin(), cells.end(), m) - cells.begin();
                ASSERT_LT(g, static_cast<idx>(cells.size())) << m;
                EXPECT_GT(g, last) << set.name << " out of order at " << m;
                last = g;
                EXPECT_EQ(static_cast<idx>(ref.at("MAPGR", {g})), region + 1) << set.name << " holds " << m;
                seen.push_back(m);
            }
        }
        EXPECT_EQ(count, 17);
        std::sort(seen.begin(), seen.end());
        std::vector<std::string> all = cells;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(seen, all) << s.name;
    }
}

// Shares of one whole add to 1, element by element.
TEST_F(BrantelReferenceTest, SharesOfOneWholeAddToOne) {
    struct Whole {
        const char* what;
        std::vector<const char*> parts;
    };
    const Whole wholes[] = {
        {"the two water shares", {"SHR_SinSGgl", "SHR_GinSGgl"}},
        {"land, non-land, water and equipment in the total", {"SHR_LANDgl", "SHR_NLANDgl", "SHR_WATSGgl", "SHR_WEQPTgl"}},
        {"land and water in land and water", {"SHR_LinLWgl", "SHR_WinLWgl"}},
        {"sources of water", {"SHR_WWinWgl", "SHR_WKinWgl"}},
    };
    for (const Size& s : kSizes) {
        const BrantelReference ref = reference(s.name, options(s));
        for (const Whole& w : wholes) {
            const std::size_t n = ref.values.at(w.parts[0]).size();
            ASSERT_EQ(n, static_cast<std::size_t>(ref.set_sizes.at(6) * ref.set_sizes.at(7)));
            for (std::size_t k = 0; k < n; ++k) {
                long double total = 0;
                for (const char* p : w.parts) total += ref.values.at(p).at(k);
                ASSERT_TRUE(close(total, 1, 1e-15L)) << s.name << ": " << w.what << " at " << k;
            }
        }
        // Over land types, and over market scopes; feed and food with their complements.
        const idx G = ref.set_sizes.at(6), L = ref.set_sizes.at(7), R = ref.set_sizes.at(1), S = ref.set_sizes.at(14);
        for (idx g = 0; g < G; ++g) {
            for (const char* c : {"SHR_VLANDgl", "SHR_QLANDgl"}) {
                long double t = 0;
                for (idx l = 0; l < L; ++l) t += ref.at(c, {g, l});
                ASSERT_TRUE(close(t, 1, 1e-15L)) << s.name << ": " << c << " at cell " << g + 1;
            }
        }
        for (idx r = 0; r < R; ++r) {
            for (const char* c : {"SHRQSCROPr", "SHRQDCROPr"}) {
                long double t = 0;
                for (idx k = 0; k < S; ++k) t += ref.at(c, {r, k});
                EXPECT_TRUE(close(t, 1, 1e-15L)) << s.name << ": " << c << " at region " << r + 1;
            }
            EXPECT_TRUE(close(ref.at("SHRCRPFEED", {r}) + ref.at("SHRNCRPFEED", {r}), 1, 1e-15L));
            EXPECT_TRUE(close(ref.at("SHRCRPFOOD", {r}) + ref.at("SHRNCRPFOOD", {r}), 1, 1e-15L));
        }
    }
}

// Each C = -1/DEN coefficient whose DEN is short enough to write again
// times that DEN gives -1.
TEST_F(BrantelReferenceTest, ReciprocalCoefficientsTimesTheirDivisorsGiveMinusOne) {
    struct Reciprocal {
        const char* coef;
        bool by_land_type;
        std::function<long double(const BrantelReference&, idx g, idx l)> den;
    };
    using R = const BrantelReference&;
    auto region = [](R ref, idx g) { return static_cast<idx>(ref.at("MAPGR", {g})) - 1; };
    const std::vector<Reciprocal> table = {
        {"C00156", false, [&](R ref, idx g, idx) { return -ref.at("PRM031", {region(ref, g)}); }},
        {"C00157", false, [](R ref, idx g, idx) { return ref.at("PRM027", {g}) * ref.at("C00156", {g}) + 1; }},
        {"C00159", true, [](R ref, idx g, idx l) { return -ref.at("PRM038", {g, l}); }},
        {"C00160", true, [](R ref, idx g, idx l) { return -ref.at("PRM039", {g, l}); }},
        {"C00161", true,
         [](R ref, idx g, idx l) {
             return (1 - ref.at("SHR_SinSGgl", {g, l})) * ref.at("PRM040", {g}) * ref.at("C00159", {g, l}) + 1;
         }},
        {"C00164", true, [](R ref, idx g, idx l) { return -ref.at("PRM025", {g, l}) - ref.at("PRM030", {g, l}); }},
        {"C00188", false, [](R ref, idx g, idx) { return ref.at("PRM029", {g}) * ref.at("C00181", {g}) + 1; }},
        {"C00189", false,
         [](R ref, idx g, idx) {
             return ref.at("C00177", {g}) * ref.at("C00188", {g}) * ref.at("PRM029", {g}) * ref.at("C00180", {g}) +
                    ref.at("C00176", {g});
         }},
        {"C00190", false, [](R ref, idx g, idx) { return ref.at("zQSGWg", {g}); }},
        {"C00191", false, [](R ref, idx g, idx) { return ref.at("zQSGW_VIRg", {g}); }},
    };
    for (const Size& s : kSizes) {
        const BrantelReference ref = reference(s.name, options(s));
        const idx G = ref.set_sizes.at(6), L = ref.set_sizes.at(7);
        for (const Reciprocal& c : table) {
            for (idx l = 0; l < (c.by_land_type ? L : 1); ++l) {
                for (idx g = 0; g < G; ++g) {
                    const long double value = c.by_land_type ? ref.at(c.coef, {g, l}) : ref.at(c.coef, {g});
                    ASSERT_TRUE(close(value * c.den(ref, g, l), -1, 1e-15L)) << s.name << ": " << c.coef << " at " << g + 1;
                }
            }
        }
    }
}

// Totals by market and by region of a grid-cell quantity add up to its grand
// total over the grid cells.
TEST_F(BrantelReferenceTest, MappedTotalsAddUpToTheGrandTotals) {
    struct Totals {
        const char* cells;                 // by grid cell (and land type)
        std::vector<const char*> mapped;   // its totals by market or region
    };
    const Totals table[] = {
        {"VTOTgl", {"VCROPm", "VCROPr"}},
        {"QCROPgl", {"QCROPm", "QCROPr", "QCROPrl", "QCROPw"}},
        {"QLANDgl", {"QLANDrl", "QLANDr", "QLANDw"}},
        {"zQGRDg", {"zQGRDm", "zQGRDr"}},
        {"zQSRFg", {"zQSRFm", "zQSRFr"}},
        {"zQSGWg", {"zQSGWm", "zQSGWr"}},
        {"zQGRD_VIRg", {"zQGRD_VIRm", "zQGRD_VIRr"}},
        {"zQSRF_VIRg", {"zQSRF_VIRm", "zQSRF_VIRr"}},
        {"zQSGW_VIRg", {"zQSGW_VIRm", "zQSGW_VIRr"}},
        {"zQLANDgl", {"zQLANDm"}},
        {"zQLABORgl", {"zQLABORml", "zQLABORrl", "zQLABORm", "zQLABORr"}},
    };
    for (const Size& s : kSizes) {
        const BrantelReference ref = reference(s.name, options(s));
        for (const Totals& t : table) {
            const long double grand = sum(ref.values.at(t.cells));
            ASSERT_GT(grand, 0) << t.cells;
            for (const char* m : t.mapped) EXPECT_TRUE(close(sum(ref.values.at(m)), grand, 1e-15L)) << s.name << ": " << m;
        }
        // The irrigated and rainfed totals of the world.
        EXPECT_TRUE(close(ref.at("QCROPwi", {}) + ref.at("QCROPwr", {}), ref.at("QCROPw", {}), 1e-15L));
        EXPECT_TRUE(close(ref.at("QWATSRFw", {}) + ref.at("QWATGRDw", {}), sum(ref.values.at("QWATSGr")), 1e-15L));
    }
}

// Elements worked out by hand from the data: the flags at the named
// elements, a price as value over quantity of one region's markets, the
// logarithm of income, the condensation coefficients that sit outside their
// grid cell's market.
TEST_F(BrantelReferenceTest, ElementsCheckedByHand) {
    const BrantelReference ref = reference("d", model::brantel::SyntheticOptions());
    const std::vector<std::string>& types = ref.sets.at(7);
    const std::vector<std::string>& scopes = ref.sets.at(14);
    ASSERT_EQ(types, (std::vector<std::string>{"IRRIG", "RAINF"}));
    ASSERT_EQ(scopes, (std::vector<std::string>{"LOCAL", "GLOBAL"}));
    EXPECT_EQ(ref.values.at("ISIRRI"), (std::vector<long double>{1, 0}));
    EXPECT_EQ(ref.values.at("ISLOCAL"), (std::vector<long double>{1, 0}));
    EXPECT_EQ(ref.values.at("ISGLOBAL"), (std::vector<long double>{0, 1}));
    for (const char* c : {"AOCRPFEED", "AFCRPFOODr", "AFNCRPFOOD"}) {
        for (long double v : ref.values.at(c)) EXPECT_EQ(v, 1) << c;
    }
    const idx G = ref.set_sizes.at(6), M = ref.set_sizes.at(11);
    // The rainfed column of the water quantities is set; the irrigated one read.
    EXPECT_TRUE(close(ref.at("QWATSRFgl", {G - 1, 1}), 0.000001L, 1e-18L));
    EXPECT_TRUE(close(ref.at("QWATGRDgl", {0, 1}), 0.000001L, 1e-18L));

    // PCROPr of region 1: its markets' value over their quantity.
    long double value = 0, quantity = 0;
    for (idx g = 0; g < G; ++g) {
        if (ref.at("MAPGR", {g}) != 1) continue;
        for (idx l = 0; l < 2; ++l) {
            value += ref.at("VTOTgl", {g, l});
            quantity += ref.at("QCROPgl", {g, l});
        }
    }
    EXPECT_TRUE(close(ref.at("PCROPr", {0}), value / quantity, 1e-15L));
    EXPECT_TRUE(close(ref.at("PCROPgl", {0, 1}), ref.at("PCROPr", {static_cast<idx>(ref.at("MAPGR", {0})) - 1}), 0));
    EXPECT_EQ(ref.at("PCROP", {}), ref.at("PCROP_QS", {}));

    // EINC(CROPS, 3) = CONST + SLOPE * ln(INC_PC(3)).
    const long double einc = ref.at("EINC_PAR", {0, 0}) + ref.at("EINC_PAR", {0, 1}) * std::log(ref.at("INC_PC", {2}));
    EXPECT_TRUE(close(ref.at("EINC", {0, 2}), einc, 1e-15L));
    EXPECT_EQ(ref.at("EINC", {0, 2}), ref.at("adhocEINC", {0, 2}));

    // C00156(g) = 1 / PRM031(region of g); the (g, market) coefficients
    // vanish away from g's market.
    EXPECT_TRUE(close(ref.at("C00156", {5}), 1 / ref.at("PRM031", {static_cast<idx>(ref.at("MAPGR", {5})) - 1}), 1e-15L));
    for (const char* c : {"C00184", "C00185", "C00186", "C00187", "C00193", "C00194"}) {
        for (idx g = 0; g < G; ++g) {
            const idx market = static_cast<idx>(ref.at("MAPGM", {g})) - 1;
            for (idx n = 0; n < M; ++n) {
                if (n != market) {
                    ASSERT_EQ(ref.at(c, {g, n}), 0) << c;
                }
            }
            EXPECT_NE(ref.at(c, {g, market}), 0) << c << " at cell " << g + 1;
        }
    }
    // C00186 = C00187 * PRM050 of the cell's market.
    for (idx g = 0; g < G; ++g) {
        const idx market = static_cast<idx>(ref.at("MAPGM", {g})) - 1;
        EXPECT_TRUE(close(ref.at("C00186", {g, market}), ref.at("C00187", {g, market}) * ref.at("PRM050", {market}), 1e-15L));
    }
}

// Zero divisors: zero over zero takes the default in force (0.25 for the
// shares of the total, 0.5 for the others); any other zero divisor, -0
// among them, gives 1 and a failure; a LOGE of zero gives NaN and a failure.
TEST_F(BrantelReferenceTest, ZeroDivisorsTakeTheDefaultsOrFail) {
    test_support::BrantelInputs data;
    const run_capture::Captured c = run_capture::capture([&] {
        model::brantel::write_synthetic_data(desc, dir.path() / "d", model::brantel::SyntheticOptions());
        data = test_support::read_brantel_inputs(desc, dir.path() / "d");
    });
    ASSERT_FALSE(c.end.has_value()) << c.end->message;
    const long double nan = std::nanl("");
    struct Value {
        const char* coef;
        std::size_t at;  // column-major offset
        long double value;
    };
    struct Case {
        const char* what;
        std::vector<Value> set;       // changed inputs
        std::vector<Value> expected;  // results (NaN: not a number)
        std::vector<std::string> failures;
        bool no_other_failure;
    };
    // (g,l) = (1,1) is offset 0; INC_PC and POP of region 3 offset 2, and
    // (i,r) = (1,3) of QPC and adhocEINC offset 2 * 4 = 8.
    const Case cases[] = {
        {"no surface or ground water in a cell",
         {{"VWATSRFgl", 0, 0}, {"VWATGRDgl", 0, 0}},
         {{"SHR_SinSGgl", 0, 0.5L}, {"SHR_GinSGgl", 0, 0.5L}, {"SHR_WATSGgl", 0, 0}},
         {},
         true},
        {"a cell with no value at all",
         {{"VLANDgl", 0, 0}, {"VWEQPTgl", 0, 0}, {"VWATSRFgl", 0, 0}, {"VWATGRDgl", 0, 0}, {"VTOTgl", 0, 0}},
         {{"SHR_LANDgl", 0, 0.25L}, {"SHR_NLANDgl", 0, 0.25L}, {"SHR_WATSGgl", 0, 0.25L}, {"SHR_WEQPTgl", 0, 0.25L},
          {"SHR_LinLWgl", 0, 0.5L}, {"SHR_WinLWgl", 0, 0.5L}, {"SHR_WWinWgl", 0, 0.5L}, {"SHR_WKinWgl", 0, 0.5L},
          {"SHR_SinSGgl", 0, 0.5L}},
         {},
         false},
        {"a zero total with nonzero parts",
         {{"VTOTgl", 0, 0}},
         {{"SHR_LANDgl", 0, 1}, {"SHR_WEQPTgl", 0, 1}},
         {"SHR_LANDgl (1,1): nonzero divided by zero", "SHR_WEQPTgl (1,1): nonzero divided by zero"},
         false},
        {"no population", {{"POP", 2, 0}}, {{"QPC", 8, 1}}, {"QPC (1,3): division by zero"}, true},
        {"a population of -0", {{"POP", 2, -0.0L}}, {{"QPC", 8, 1}}, {"QPC (1,3): division by zero"}, true},
        {"no income",
         {{"INC_PC", 2, 0}},
         {{"adhocEINC", 8, nan}, {"EOP", 8, nan}},
         {"adhocEINC (1,3): LOGE of a value that is not positive", "adhocEOP (1,3): LOGE of a value that is not positive"},
         true},
    };
    for (const Case& k : cases) {
        test_support::BrantelInputs in = data;
        for (const Value& v : k.set) in.values.at(v.coef).at(v.at) = v.value;
        const BrantelReference ref = test_support::compute_brantel_reference(desc, in);
        for (const Value& v : k.expected) {
            const long double got = ref.values.at(v.coef).at(v.at);
            if (std::isnan(v.value)) {
                EXPECT_TRUE(std::isnan(got)) << k.what << ": " << v.coef;
            } else {
                EXPECT_EQ(got, v.value) << k.what << ": " << v.coef;
            }
        }
        for (const std::string& f : k.failures) {
            EXPECT_NE(std::find(ref.failures.begin(), ref.failures.end(), f), ref.failures.end()) << k.what << ": " << f;
        }
        if (k.no_other_failure) {
            EXPECT_EQ(ref.failures, k.failures) << k.what;
        }
    }
}

}  // namespace brantel_reference_test
