// Formula group 7 of the Brantel model: the set formulas of the region sets
// CCA to JPK, each with its own flag room and its own region.
#include <gtest/gtest.h>

#include "models/brantel/group07.h"
#include "tests/formulas/group5678_fixture.h"

namespace group5678_test {
namespace {

using namespace model::brantel;

class Group07Test : public Group5678Fixture {};

TEST_F(Group07Test, EachRegionSetFlagsTheCellsOfItsOwnRegion) {
    for (const region_set& c : {region_set{&kS00119, s00119, 32, 33}, region_set{&kS00120, s00120, 34, 35},
                                region_set{&kS00121, s00121, 36, 37}, region_set{&kS00122, s00122, 38, 39},
                                region_set{&kS00123, s00123, 40, 41}, region_set{&kS00124, s00124, 42, 43},
                                region_set{&kS00125, s00125, 44, 45}, region_set{&kS00126, s00126, 46, 47}}) {
        expect_region_set(c);
    }
}

}  // namespace
}  // namespace group5678_test
