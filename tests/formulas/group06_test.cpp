// Formula group 6 of the Brantel model: the labour total by region and the
// set formulas of the region sets EEU to SAS, each with its own flag room
// and its own region.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/brantel/group06.h"
#include "tests/formulas/group5678_fixture.h"

namespace group5678_test {
namespace {

using namespace model::brantel;

class Group06Test : public Group5678Fixture {};

// The sum over land types is kept in double and rounded once: 1, 2^-24 and
// 2^-24 over three land types give 1 + 2^-23 (a single sum would stay at
// 1); with no land type every total is 0.
TEST_F(Group06Test, LabourByRegionSumsTheLandTypesRoundedOnce) {
    sizes({{7, 3}});
    give(147, {1, 2, 1, 3, 4, 0x1p-24F, 5, 6, 0x1p-24F});
    give(148, {-7, -7, -7});
    Outcome o = run_routine(kS00110, s00110);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    expect_values(values_of(148), {9, 12, 1.0F + 0x1p-23F}, "three land types");

    sizes({{7, 0}});
    give(147, {});
    o = run_routine(kS00110, s00110);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    expect_values(values_of(148), {0, 0, 0}, "no land type");
}

TEST_F(Group06Test, EachRegionSetFlagsTheCellsOfItsOwnRegion) {
    for (const region_set& c : {region_set{&kS00111, s00111, 16, 17}, region_set{&kS00112, s00112, 18, 19},
                                region_set{&kS00113, s00113, 20, 21}, region_set{&kS00114, s00114, 22, 23},
                                region_set{&kS00115, s00115, 24, 25}, region_set{&kS00116, s00116, 26, 27},
                                region_set{&kS00117, s00117, 28, 29}, region_set{&kS00118, s00118, 30, 31}}) {
        expect_region_set(c);
    }
}

}  // namespace
}  // namespace group5678_test
