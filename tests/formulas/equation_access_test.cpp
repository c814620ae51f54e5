// The read-only coefficient views of the Brantel equation groups: element
// (i1, i2) of a real coefficient over sets 6 and 7 in column-major order, a
// mapping checked once against its codomain, and the program errors of a
// wrong index count, an index outside its set and a bad mapping value, read
// through the views and through the water routines' table of arrays; and the
// cells of each row of a mapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "models/brantel/cells_by_row.h"
#include "models/brantel/overwritten_table.h"
#include "models/brantel/equation_access.h"
// The water header makes float widening an error for the files that include
// it; the tests below are not written under that rule.
#pragma GCC diagnostic push
#include "models/brantel/eqgroup5to7_terms.h"
#pragma GCC diagnostic pop
#include "tests/formulas/group_fixture.h"

namespace equation_access_test {
namespace {

using model::brantel::coef;
using model::brantel::mapping;

// The water routines' table of arrays over VLANDgl and the routine's `own`.
model::brantel::water::arrays water_arrays(std::initializer_list<std::int32_t> own = {}) {
    static constexpr std::int32_t common[] = {4};
    return model::brantel::water::arrays(common, own);
}

class EquationAccessTest : public formula_group_test::BrantelGroupFixture {
protected:
    void SetUp() override {
        BrantelGroupFixture::SetUp();
        sizes({{1, 2}, {6, 3}, {7, 2}});
        // VLANDgl(g, l) = 10 g + l, stored with g fastest.
        give(4, {11.0F, 21.0F, 31.0F, 12.0F, 22.0F, 32.0F});
    }
};

TEST_F(EquationAccessTest, RealCoefficientIsReadColumnMajor) {
    ok([] {
        const auto v = coef(4);
        EXPECT_EQ(v.rank(), 2);
        EXPECT_EQ(v.extent(1), 3);
        EXPECT_EQ(v.extent(2), 2);
        for (std::int32_t l = 1; l <= 2; ++l) {
            for (std::int32_t g = 1; g <= 3; ++g) EXPECT_EQ(v(g, l), static_cast<float>(10 * g + l));
        }
        // The table of arrays that a water routine reads gives the same elements.
        const model::brantel::water::arrays c = water_arrays();
        for (std::int32_t l = 1; l <= 2; ++l) {
            for (std::int32_t g = 1; g <= 3; ++g) EXPECT_EQ(c(4, g, l), static_cast<float>(10 * g + l));
        }
    });
}

TEST_F(EquationAccessTest, BadIndexingIsAProgramError) {
    struct Case {
        std::string what;
        float (*read)();
        std::string message;
    };
    const std::vector<Case> cases = {
        {"index beyond set 7", [] { return coef(4)(1, 3); },
         "E-Index 3 of argument 2 of coefficient VLANDgl is outside 1 to 2"},
        {"index 0", [] { return coef(4)(0, 1); }, "E-Index 0 of argument 1 of coefficient VLANDgl is outside 1 to 3"},
        {"one index for two arguments", [] { return coef(4)(1); },
         "E-Coefficient VLANDgl read with 1 indices, not 2"},
        // The water routines' table of arrays stops alike, and on an array
        // the routine did not list.
        {"water: index beyond set 7", [] { return water_arrays()(4, 1, 3); },
         "E-Index 3 of argument 2 of coefficient VLANDgl is outside 1 to 2"},
        {"water: index beyond set 6", [] { return water_arrays()(4, 4, 1); },
         "E-Index 4 of argument 1 of coefficient VLANDgl is outside 1 to 3"},
        {"water: index 0", [] { return water_arrays()(4, 0, 1); },
         "E-Index 0 of argument 1 of coefficient VLANDgl is outside 1 to 3"},
        {"water: one index for two arguments", [] { return water_arrays()(4, 1); },
         "E-Coefficient VLANDgl read with 1 indices, not 2"},
        {"water: array not listed", [] { return water_arrays()(5, 1, 1); },
         "E-Coefficient number 5 is read but not passed to the routine"},
        {"water: number beyond the table", [] { return water_arrays()(200, 1); },
         "E-Coefficient number 200 is read but not passed to the routine"},
        {"water: listed number beyond the table", [] { return water_arrays({200})(4, 1, 1); },
         "E-Coefficient number 200 is not one a water routine reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = run([&] { c.read(); });
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_EQ(o.message(), c.message);
    }
}

// MAPGR (coefficient 1) takes the grid cells of set 6 to the regions of set 1.
TEST_F(EquationAccessTest, MappingValuesAreCheckedAgainstTheCodomain) {
    give_integers(1, {2, 1, 2});
    ok([] {
        const auto m = mapping(1, 1);
        EXPECT_EQ(m(1), 2);
        EXPECT_EQ(m(2), 1);
        EXPECT_EQ(m(3), 2);
    });
    for (const std::int32_t bad : {0, 3}) {
        SCOPED_TRACE(bad);
        give_integers(1, {2, bad, 1});
        const auto o = run([] { mapping(1, 1); });
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_EQ(o.message(), "E-Mapping MAPGR sends position 2 to " + std::to_string(bad) +
                                   ", not a position of set 'REG'");
    }
}

// The cells of each row of a mapping: a row's own cells in increasing order,
// none for a value outside the rows; the walk that keeps zeros meets every
// cell in order, the others as such.
TEST(CellsByRowTest, EachRowHoldsItsOwnCellsInOrder) {
    struct row_case {
        const char* what;
        std::vector<std::int32_t> map;
        std::int64_t cells;
        std::int32_t rows;
        std::vector<std::vector<std::int32_t>> expected;  // rows 1 to `rows`
    };
    const row_case cases[] = {
        {"interleaved", {2, 1, 2, 3, 1}, 5, 3, {{2, 5}, {1, 3}, {4}}},
        {"outside the rows", {0, 4, -1, 2}, 4, 3, {{}, {4}, {}}},
        {"an empty row", {3, 3, 1}, 3, 3, {{3}, {}, {1, 2}}},
        {"fewer cells than values", {1, 1, 1}, 2, 1, {{1, 2}}},
        {"no rows", {1, 2}, 2, 0, {}},
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.what);
        const model::brantel::cells_by_row by_row(c.map, c.cells, c.rows);
        for (std::int32_t r = 1; r <= c.rows; ++r) {
            const auto got = by_row(r);
            EXPECT_EQ(std::vector<std::int32_t>(got.begin(), got.end()), c.expected[static_cast<std::size_t>(r - 1)])
                << "row " << r;
        }
        EXPECT_TRUE(by_row(0).empty());
        EXPECT_TRUE(by_row(c.rows + 1).empty());
        for (const bool every_cell : {false, true}) {
            for (std::int32_t r = 1; r <= c.rows; ++r) {
                std::vector<std::int32_t> walked, expected;  // own cells as g, the others as -g
                by_row.walk(
                    r, every_cell, [&](std::int32_t g) { walked.push_back(g); },
                    [&](std::int32_t g) { walked.push_back(-g); });
                for (std::int32_t g = 1; g <= c.cells; ++g) {
                    const bool own = c.map[static_cast<std::size_t>(g - 1)] == r;
                    if (own || every_cell) expected.push_back(own ? g : -g);
                }
                EXPECT_EQ(walked, expected) << "row " << r << (every_cell ? ", every cell" : "");
            }
        }
    }
}

// A kept index is handed out again while the mapping holds the values it was
// built from, and built afresh once a value (or the number of cells or of
// rows) changes; an index handed out earlier keeps its own rows.
TEST(CellsByRowTest, AKeptIndexIsRebuiltWhenItsMappingChanges) {
    using model::brantel::cells_by_row;
    using model::brantel::kept_cells_by_row;
    const auto rows_of = [](const cells_by_row& index, std::int32_t rows) {
        std::vector<std::vector<std::int32_t>> out;
        for (std::int32_t r = 1; r <= rows; ++r) out.emplace_back(index(r).begin(), index(r).end());
        return out;
    };
    using rows = std::vector<std::vector<std::int32_t>>;
    std::vector<std::int32_t> map = {2, 1, 2, 3, 1};
    const auto first = kept_cells_by_row::get(map, 5, 3);
    EXPECT_EQ(rows_of(*first, 3), (rows{{2, 5}, {1, 3}, {4}}));
    EXPECT_EQ(kept_cells_by_row::get(map, 5, 3), first) << "the same mapping";
    const std::vector<std::int32_t> same_values = map;
    EXPECT_EQ(kept_cells_by_row::get(same_values, 5, 3), first) << "the same values elsewhere";

    map[3] = 1;  // cell 4 moves from row 3 to row 1
    const auto changed = kept_cells_by_row::get(map, 5, 3);
    EXPECT_NE(changed, first);
    EXPECT_EQ(rows_of(*changed, 3), (rows{{2, 4, 5}, {1, 3}, {}}));
    EXPECT_EQ(changed->row_of(4), 1);
    EXPECT_EQ(rows_of(*first, 3), (rows{{2, 5}, {1, 3}, {4}})) << "the earlier index";
    EXPECT_EQ(first->row_of(4), 3);

    const auto fewer_cells = kept_cells_by_row::get(map, 4, 3);
    EXPECT_EQ(rows_of(*fewer_cells, 3), (rows{{2, 4}, {1, 3}, {}}));
    const auto more_rows = kept_cells_by_row::get(map, 5, 4);
    EXPECT_NE(more_rows, changed);
    EXPECT_EQ(rows_of(*more_rows, 4), (rows{{2, 4, 5}, {1, 3}, {}, {}}));
    map[3] = 3;  // back to the first values
    EXPECT_EQ(rows_of(*kept_cells_by_row::get(map, 5, 3), 3), (rows{{2, 5}, {1, 3}, {4}}));
}

// A table that leaves the elements of a plain resize to its fill still
// makes every element given a value with that value, and keeps what it held.
TEST(OverwrittenTableTest, ElementsGivenAValueHoldIt) {
    model::brantel::overwritten_table<double> t;
    t.resize(2);
    t[0] = 1.5;
    t[1] = -2.0;
    t.resize(4, 7.25);
    t.push_back(3.0);
    t.insert(t.begin(), 0.5);
    EXPECT_EQ(std::vector<double>(t.begin(), t.end()), (std::vector<double>{0.5, 1.5, -2.0, 7.25, 7.25, 3.0}));
    const model::brantel::overwritten_table<double> copy = t;
    EXPECT_EQ(std::vector<double>(copy.begin(), copy.end()), std::vector<double>(t.begin(), t.end()));
}

}  // namespace
}  // namespace equation_access_test
