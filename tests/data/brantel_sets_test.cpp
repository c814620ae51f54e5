// The Brantel model's sets on its synthetic data: the program is set up as far
// as its files (start-up, Command file, auxiliary files, model tables, element
// store, data files), then the SET and SUBSET statements of the model run in
// model order as the preliminary pass runs them. The listed sets and those read
// from the SETS file get their sizes and names, and every subset relation
// between them its map. The conditional region sets wait for the model's set
// formulas, which come with the generated statements; they and their subset
// relations are left alone here.
//
// The expected sizes, names and maps come from the model description and the
// data file, found by name here, not from the set routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/data/brantel_fixture.h"

namespace data_test {
namespace {

using model_tables::ig;
using model_tables::ss;
using model_tables::st;

using BrantelSets = BrantelFixture;

TEST_F(BrantelSets, ListedAndFileSetsGetTheirSizesNamesAndSubsetMaps) {
    // Each set's expected names: its list, or the header of SETS (read before
    // the run opens the file).
    std::map<int, std::vector<std::string>> expected;
    for (const tools::DescSet& s : description.sets) {
        if (s.from == "list") expected[s.number] = s.elements;
        if (s.from == "file") expected[s.number] = names_on_file("sets.har", s.header);
    }
    ASSERT_EQ(expected.size(), 37U);  // 34 listed sets and 3 read from SETS

    start_brantel();
    ASSERT_FALSE(HasFatalFailure());
    begin_preliminary_pass();
    const Outcome pass = run_statements(1, ig.numig, set_statement_without_formula);
    ASSERT_FALSE(pass.stopped()) << pass.message() << "\n" << pass.text();

    std::int32_t next = 1;            // where the next known set's names begin
    for (int s = 1; s <= st.numst; ++s) {
        if (conditional(s)) continue;
        const std::vector<std::string>& names = expected.at(s);
        SCOPED_TRACE(st.stnam(s));
        // A set of the post-simulation part is worked out only in the second
        // post-simulation pass; its listed names are in the store already.
        const bool postsim = st.stpostsim(s) == 'y';
        ASSERT_EQ(st.ssz(s), postsim ? -1 : static_cast<std::int32_t>(names.size()));
        if (!postsim && data.set_sizes.count(s) > 0) {
            EXPECT_EQ(st.ssz(s), data.set_sizes.at(s));
        }
        EXPECT_EQ(st.stszub(s), static_cast<std::int32_t>(names.size()));
        ASSERT_EQ(st.stadd(s), next);  // known sets one after another, in set order
        for (std::size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(base::fold_upper(base::trim_right(memory::jwinc3.stel(next + static_cast<int>(k)))),
                      base::fold_upper(names[k]));
        }
        next += static_cast<std::int32_t>(names.size());
    }

    // Every subset relation between worked-out sets: element k of the small
    // set sits at map entry k as its position in the big set.
    EXPECT_EQ(memory::jwinc1.tpstel, next - 1);
    int maps = 0;
    for (int r = 1; r <= ss.numss; ++r) {
        const int small = ss.ssltsn(r), big = ss.ssbgsn(r);
        if (conditional(small)) continue;
        SCOPED_TRACE(std::string(st.stnam(small)) + " in " + std::string(st.stnam(big)));
        ASSERT_GT(ss.ssmpst(r), 0);
        const std::vector<std::string>& in_big = expected.at(big);
        const std::vector<std::string>& in_small = expected.at(small);
        for (std::size_t k = 0; k < in_small.size(); ++k) {
            const auto at = std::find(in_big.begin(), in_big.end(), in_small[k]);
            ASSERT_NE(at, in_big.end());
            EXPECT_EQ(memory::jwinc6.ssmp(ss.ssmpst(r) + static_cast<std::int64_t>(k)), (at - in_big.begin()) + 1);
        }
        ++maps;
    }
    EXPECT_EQ(maps, 32);  // all but the 17 relations of the conditional region sets
}

}  // namespace
}  // namespace data_test
