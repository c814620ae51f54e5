// Element names of product sets (kyelpr): joined names, the shortening of one
// or both factors' names, the clash of shortened names, an empty factor, and
// the element-name file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/product_names.h"
#include "memory/work_arrays.h"
#include "tests/data/expression_fixture.h"

namespace data_test {
namespace {

using Names = std::vector<std::string>;

// Each test builds factor sets with add_set, has product() join their names from next_element_ on,
// and then reads the result back from the element store or, for element_unit, from the file's
// records. Nothing here moves next_element_ past a product, so a second product made without
// adding a set in between starts at the same position.
class ProductNames : public ExpressionFixture {
protected:
    struct Result {
        Captured cap;
        // Starts false, so a true value after the call can only have been set by kyelpr.
        bool doneok = false;
        data::product_clash clash;
        std::int64_t stelt3 = 0;
    };
    // Names the product of sets s1 and s2 at the next free position of the
    // element store (eltun 0) or of the element-name file.
    Result product(int s1, int s2, int eltun = 0) {
        const auto& st = model_tables::st;
        Result r;
        r.stelt3 = next_element_;
        // The call goes through run so that a stop ends up in cap, where the test can check it
        // together with the message.
        r.cap = run([&] {
            std::string errmes;
            data::kyelpr(eltun, st.stnam(s1), st.stnam(s2), "PROD", st.stadd(s1), st.stadd(s2), r.stelt3,
                         st.ssz(s1), st.ssz(s2), r.doneok, r.clash, errmes);
        });
        return r;
    }
    // Positions count from first, and trailing blanks are cut so that names compare with plain
    // literals. A blank slot therefore reads as "", which the tests use to show that nothing was
    // written there.
    static Names short_names(std::int64_t first, std::int64_t n) {
        Names out;
        for (std::int64_t k = 0; k < n; ++k) {
            out.emplace_back(base::trim_right(memory::jwinc3.stel(static_cast<int>(first + k))));
        }
        return out;
    }
    // Reads the parallel store of long names at the same positions; there the two parts are joined
    // by a point instead of an underscore.
    static Names long_names(std::int64_t first, std::int64_t n) {
        Names out;
        for (std::int64_t k = 0; k < n; ++k) {
            out.emplace_back(base::trim_right(memory::jwinc3.longstel(static_cast<int>(first + k))));
        }
        return out;
    }
    // Names e1, e2, ... with some replaced.
    static Names numbered(int n, const std::vector<std::pair<int, std::string>>& replaced = {}) {
        Names out;
        for (int k = 1; k <= n; ++k) out.push_back("e" + std::to_string(k));
        // The numbers in replaced count from 1: {7, "NorthAmerica"} takes the place of "e7".
        for (const auto& [k, name] : replaced) out[static_cast<std::size_t>(k - 1)] = name;
        return out;
    }
};

// With two elements in REG, product element 3 is REG's first with COM's second, hence USA_mnfcs.
TEST_F(ProductNames, ShortNamesJoinedWithTheFirstSetVaryingFastest) {
    const int reg = add_set("REG", {"USA", "EU"});
    const int com = add_set("COM", {"agr", "mnfcs"});
    const Result r = product(reg, com);
    ASSERT_FALSE(r.cap.end) << r.cap.message();
    EXPECT_TRUE(r.doneok);
    EXPECT_EQ(r.clash.probsetno, 0);
    EXPECT_EQ(short_names(r.stelt3, 4), (Names{"USA_agr", "EU_agr", "USA_mnfcs", "EU_mnfcs"}));
    EXPECT_EQ(long_names(r.stelt3, 4), (Names{"USA.agr", "EU.agr", "USA.mnfcs", "EU.mnfcs"}));
}

struct ShorteningCase {
    const char* what;
    std::string name1;
    Names set1;
    std::string name2;
    Names set2;
    std::int64_t k;          // a product element number
    std::string shortname;   // its short name
    std::string longname;    // its long name
};

// A short name has 12 characters, one of them the underscore, which leaves 11 for both parts.
// ABCDE with NorthAmerica needs 17, so the second part gets 11 - 5 = 6: initial R, element number
// 7, then "Nort". Once a set is shortened, its short names get the code too, as e1 becomes R1e1. A
// name already starting with its code, in either case, does not get it twice: s2mining gives
// S2mini. In the case with both shortened, element 24 is 12 + 12, the last of com with the second
// of reg.
TEST_F(ProductNames, NamesThatDoNotFitAreShortenedByInitialAndNumber) {
    const std::vector<ShorteningCase> cases = {
        {"lengths 5 and 6 fit unshortened", "A", {"ABCDE"}, "B", {"FGHIJK"}, 1, "ABCDE_FGHIJK", "ABCDE.FGHIJK"},
        {"set 2 shortened to 11 - 5 characters", "SET1", {"ABCDE"}, "REGION",
         numbered(7, {{7, "NorthAmerica"}}), 7, "ABCDE_R7Nort", "ABCDE.NorthAmerica"},
        {"a short name keeps its own length", "SET1", {"ABCDE"}, "REGION", numbered(7, {{7, "NorthAmerica"}}), 1,
         "ABCDE_R1e1", "ABCDE.e1"},
        {"set 1 shortened to 11 - 5 characters", "sec", {"agriculture", "s2mining"}, "B", {"ABCDE"}, 1,
         "S1agri_ABCDE", "agriculture.ABCDE"},
        {"a name that begins with its own code", "sec", {"agriculture", "s2mining"}, "B", {"ABCDE"}, 2,
         "S2mini_ABCDE", "s2mining.ABCDE"},
        {"both shortened, 6 and 5 characters", "com", numbered(12, {{12, "services"}}), "reg",
         {"regionA", "regionB"}, 24, "C12ser_R2reg", "services.regionB"},
        {"no set name gives a blank initial", "", {"agriculture"}, "B", {"ABCDE"}, 1, " 1agri_ABCDE",
         "agriculture.ABCDE"},
    };
    for (const ShorteningCase& c : cases) {
        // googletest runs SetUp and TearDown once per test, so each case restarts the fixture
        // itself. The order keeps the calls paired with the framework's own first SetUp and last
        // TearDown.
        TearDown();
        SetUp();
        const int s1 = add_set(c.name1, c.set1);
        const int s2 = add_set(c.name2, c.set2);
        const Result r = product(s1, s2);
        ASSERT_FALSE(r.cap.end) << c.what << ": " << r.cap.message();
        EXPECT_TRUE(r.doneok) << c.what;
        // k counts from 1, so element 1 lies at stelt3 itself.
        const std::int64_t p = r.stelt3 + c.k - 1;
        EXPECT_EQ(short_names(p, 1), Names{c.shortname}) << c.what;
        EXPECT_EQ(long_names(p, 1), Names{c.longname}) << c.what;
    }
}

// Element 2, with 10 characters, forces the shortening: 10 + 5 exceeds 11, while s12abc alone
// would just fit beside ABCDE. Element 1 already begins with its code S1 and keeps "2abc" after
// it; element 12 puts S12 before "abc". Both give S12abc.
TEST_F(ProductNames, ClashingShortenedNamesAreReturnedAndNothingIsWritten) {
    // Element 1 "s12abc" and element 12 "abc" of set S both shorten to S12abc.
    const Names clashing = numbered(12, {{1, "s12abc"}, {2, "abcdefghij"}, {12, "abc"}});
    // The clashing set is tried as first and as second factor, since probsetno must tell which of
    // the two it was.
    for (int clashset = 1; clashset <= 2; ++clashset) {
        TearDown();
        SetUp();
        const int s = add_set("S", clashing);
        const int other = add_set("O", {"ABCDE"});
        const Result r = clashset == 1 ? product(s, other) : product(other, s);
        ASSERT_FALSE(r.cap.end) << r.cap.message();
        EXPECT_FALSE(r.doneok);
        EXPECT_EQ(r.clash.probsetno, clashset);
        EXPECT_EQ(r.clash.prben1, 1);
        EXPECT_EQ(r.clash.prben2, 12);
        EXPECT_EQ(r.clash.prbel1, base::pad_to("S12abc", 12));
        EXPECT_EQ(r.clash.prbel2, base::pad_to("S12abc", 12));
        EXPECT_EQ(r.clash.origprobelt1, base::pad_to("s12abc", 12));
        EXPECT_EQ(r.clash.origprobelt2, base::pad_to("abc", 12));
        // Twelve elements times one make twelve product names, so this covers the whole range the
        // product would have filled.
        EXPECT_EQ(short_names(r.stelt3, 12), Names(12, "")) << "nothing written";
    }
}

// An empty factor counts as success, not as a stop, whichever side it is on.
TEST_F(ProductNames, EmptyFactorGivesAnEmptyProduct) {
    const int reg = add_set("REG", {"USA", "EU"});
    const int none = add_set("NONE", {});
    for (const auto& [s1, s2] : std::vector<std::pair<int, int>>{{reg, none}, {none, reg}}) {
        const Result r = product(s1, s2);
        ASSERT_FALSE(r.cap.end) << r.cap.message();
        EXPECT_TRUE(r.doneok);
        EXPECT_EQ(short_names(r.stelt3, 1), Names{""});
    }
}

TEST_F(ProductNames, ElementFileReceivesShortNamesOnly) {
    const int reg = add_set("REG", {"USA", "EU"}, {"United States", "Europe"});
    const int com = add_set("COM", {"agr", "mnfcs"});
    open_element_file();
    // The names come from the file, not from the store.
    memory::jwinc3.stel(model_tables::st.stadd(reg)) = base::pad_to("XXX", 12);
    const Result r = product(reg, com, element_unit);
    ASSERT_FALSE(r.cap.end) << r.cap.message();
    EXPECT_TRUE(r.doneok);
    // A name taken from the store instead of the file would show up here as XXX_agr.
    const Names expected = {"USA_agr", "EU_agr", "USA_mnfcs", "EU_mnfcs"};
    for (int k = 0; k < 4; ++k) {
        // The comparison covers 52 characters, so a long name following the short one would fail
        // it.
        EXPECT_EQ(record_at(r.stelt3 + k), base::pad_to(expected[static_cast<std::size_t>(k)], 52)) << k;
    }
    EXPECT_EQ(short_names(r.stelt3, 4), Names(4, "")) << "the store is not written";
}

TEST_F(ProductNames, SizesAndPositionsThatDoNotFitStop) {
    const int reg = add_set("REG", {"USA", "EU"});
    const auto& st = model_tables::st;
    struct StopCase {
        std::int64_t size1, size2, stelt3;
        std::string message;
    };
    // The sizes are passed directly, independent of what REG holds. Four names from position 59
    // would run to 62, past the end at 60, and position 0 lies before the first. The size
    // 2147483648 is one more than a signed 32-bit integer can hold.
    const std::vector<StopCase> cases = {
        {-1, 2, 20, "E-Negative size of a set of the product"},
        {2147483648LL, 2, 20, "E-IntI8 is too large"},
        {2, 2, 59, "E-Product set elements outside the element store"},  // the store holds 60 names
        {2, 2, 0, "E-Product set elements outside the element store"},
    };
    for (const StopCase& c : cases) {
        // Starts true here, so the check after the stop shows that kyelpr cleared it before
        // stopping.
        bool doneok = true;
        data::product_clash clash;
        const Captured cap = run([&] {
            std::string errmes;
            data::kyelpr(0, "REG", "REG", "P", st.stadd(reg), st.stadd(reg), c.stelt3, c.size1, c.size2, doneok,
                         clash, errmes);
        });
        EXPECT_EQ(cap.exit_code(), 4) << c.message;
        EXPECT_EQ(cap.message(), c.message);
        EXPECT_FALSE(doneok);
    }
}

}  // namespace
}  // namespace data_test
