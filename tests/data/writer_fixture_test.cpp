// Fixture models through the whole chain that a run follows: a description,
// the auxiliary files the writer makes from it, the program's set-up on those
// files, then the SET and SUBSET statements in model order in the preliminary
// pass. Every expected size, name, position, map and offset is worked out by
// hand from the description and the data file written here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/data/writer_fixture.h"

namespace data_test {
namespace {

using model_tables::ss;
using model_tables::st;

// Every origin of set the run works out from the writer's tables, and one
// subset relation of each kind. Set 2 is read from the data file between
// listed sets, so the listed sets after it move up in the element store. Two
// expressions hold single elements: the second finds its own after the
// first one's.
const char* const kSetsModel = R"(file 1 DATA origin=old form=h label="Set data"
set 1 REG from=list elements=USA,EU,ROW
set 2 CELL from=file file=1 header=CELL bound=10
set 3 COM from=list elements=agr,mnfcs,svces
set 4 TRAD from=list elements=svces,agr
set 5 NA from=list elements=ROW,USA
set 6 COAST from=list elements=NORTH,West
set 7 REGB from=equal equal=1
set 8 MIX from=expression expr="(REG \ NA) union (COM intersect TRAD) + 'x' - 'agr'"
set 9 ALL from=expression expr="COM union REG + 'oth'"
set 10 PROD from=product factors=1,3
set 11 TIME from=range type=i first=0 last=3 stem=t
set 12 TFWD from=range type=i first=1 last=3 stem=t
set 13 TMID from=list type=i elements=t[1],t[2]
set 14 TIMEN from=equal equal=11
set 15 YEAR from=range type=i first=2000 last=2000 firstcoef=1 lastcoef=2 stem=y bound=10
set 16 SOME from=subset sizecoef=3
set 17 REST from=expression expr="CELL - SOME"
subset 1 small=5 big=1 kind=e
subset 2 small=1 big=9 kind=e
subset 3 small=5 big=9 kind=s
subset 4 small=6 big=2 kind=e
subset 5 small=16 big=2 file=1 header=SOMN
subset 6 small=17 big=2 kind=C
subset 7 small=12 big=11
subset 8 small=13 big=11
coef 1 FST type=i args=- computed=none
coef 2 LST type=i args=- computed=none
coef 3 NSOME type=i args=- computed=none
coef 4 VAL type=r args=1 computed=none
display 1 coef=4
stmt 1 kind=fl tbn=1
stmt 2..18 kind=st tbn=1
stmt 19..26 kind=ss tbn=1
stmt 27 kind=ds tbn=1 coefs=4
)";

struct expected_set {
    std::string name;
    char state;                           // 'k' elements known, 'u' only a size
    std::int32_t size;
    std::vector<std::string> names;       // short names, for a known set
    std::vector<std::string> long_names;  // when they differ from the short names
};

TEST_F(WriterFixture, SetsAndSubsetsOfEveryKindFromTheWritersTables) {
    write_character_file("data.har", {{"CELL", {"north", "south", "east", "west", "centre"}},
                                      {"SOMN", {}, 0, {4, 2}}});
    ASSERT_NO_FATAL_FAILURE(start_run(kSetsModel, "file DATA = data.har ;\n"));
    // The integer coefficients as the model's reads would leave them.
    set_integer_coefficient(1, 1);  // FST: YEAR starts at 2000 + 1
    set_integer_coefficient(2, 3);  // LST: YEAR ends at 2000 + 3
    set_integer_coefficient(3, 2);  // NSOME: SOME has 2 elements
    EXPECT_TRUE(startup::cmf_options.sertab);  // names read from files in the Myrax style

    // Before the pass only the listed sets have names, in set order from 1:
    // REG, COM, TRAD, NA, COAST and TMID.
    std::vector<std::int32_t> listed;
    for (int s = 1; s <= st.numst; ++s) listed.push_back(st.stadd(s));
    EXPECT_EQ(listed, (std::vector<std::int32_t>{1, 0, 4, 7, 9, 11, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 0}));
    EXPECT_EQ(memory::jwinc1.tpstel, 14);

    begin_preliminary_pass();
    const Outcome pass = run_statements(1, model_tables::ig.numig);
    ASSERT_FALSE(pass.stopped()) << pass.message() << "\n" << pass.text();

    const std::vector<expected_set> sets{
        {"REG", 'k', 3, {"USA", "EU", "ROW"}, {}},
        {"CELL", 'k', 5, {"north", "south", "east", "west", "centre"}, {}},
        {"COM", 'k', 3, {"agr", "mnfcs", "svces"}, {}},
        {"TRAD", 'k', 2, {"svces", "agr"}, {}},
        {"NA", 'k', 2, {"ROW", "USA"}, {}},
        {"COAST", 'k', 2, {"NORTH", "West"}, {}},
        {"REGB", 'k', 3, {"USA", "EU", "ROW"}, {}},
        // ((EU) union (agr, svces)) + x - agr
        {"MIX", 'k', 3, {"EU", "svces", "x"}, {}},
        {"ALL", 'k', 7, {"agr", "mnfcs", "svces", "USA", "EU", "ROW", "oth"}, {}},
        // the first factor varies fastest; long names join the full names by "."
        {"PROD", 'k', 9,
         {"USA_agr", "EU_agr", "ROW_agr", "USA_mnfcs", "EU_mnfcs", "ROW_mnfcs", "USA_svces", "EU_svces", "ROW_svces"},
         {"USA.agr", "EU.agr", "ROW.agr", "USA.mnfcs", "EU.mnfcs", "ROW.mnfcs", "USA.svces", "EU.svces",
          "ROW.svces"}},
        {"TIME", 'k', 4, {"t[0]", "t[1]", "t[2]", "t[3]"}, {}},
        {"TFWD", 'k', 3, {"t[1]", "t[2]", "t[3]"}, {}},
        {"TMID", 'k', 2, {"t[1]", "t[2]"}, {}},
        // a plain set equal to an intertemporal one loses the brackets of its short names
        {"TIMEN", 'k', 4, {"t0", "t1", "t2", "t3"}, {"t[0]", "t[1]", "t[2]", "t[3]"}},
        {"YEAR", 'k', 3, {"y[2001]", "y[2002]", "y[2003]"}, {}},
        {"SOME", 'u', 2, {}, {}},
        // CELL - SOME: a size only, 5 - 2
        {"REST", 'u', 3, {}, {}},
    };
    ASSERT_EQ(st.numst, static_cast<int>(sets.size()));
    std::int32_t next = 1;  // known sets' names one after another in set order
    for (int s = 1; s <= st.numst; ++s) {
        const expected_set& e = sets[static_cast<std::size_t>(s - 1)];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(std::string(base::trim_right(st.stnam(s))), e.name);
        EXPECT_EQ(st.stelst(s), e.state);
        ASSERT_EQ(st.ssz(s), e.size);
        EXPECT_EQ(st.stszub(s), e.size);
        if (e.state == 'u') {
            EXPECT_LE(st.stadd(s), 0);
            continue;
        }
        EXPECT_EQ(st.stadd(s), next);
        EXPECT_EQ(elements_of(s), e.names);
        EXPECT_EQ(long_elements_of(s), e.long_names.empty() ? e.names : e.long_names);
        next += e.size;
    }
    EXPECT_EQ(memory::jwinc1.tpstel, next - 1);

    // First numbers of the intertemporal sets worked out from a range.
    EXPECT_EQ(st.stist(11), 0);
    EXPECT_EQ(st.stist(12), 1);
    EXPECT_EQ(st.stist(15), 2001);
    EXPECT_TRUE(pass.has_line("  [Converting intertemporal set to non-intertemporal]"));

    // Maps: entry k is the position in the big set of element k of the small set.
    struct expected_map {
        int relation;
        std::vector<std::int64_t> map;
    };
    const std::vector<expected_map> maps{
        {1, {3, 1}},     // NA (ROW, USA) in REG by names
        {2, {4, 5, 6}},  // REG in ALL by names
        {3, {6, 4}},     // NA in ALL through NA in REG and REG in ALL
        {4, {1, 4}},     // COAST (NORTH, West) in CELL, names matched without regard to case
        {5, {4, 2}},     // SOME in CELL by the numbers on the file
        {6, {1, 3, 5}},  // REST: the positions of CELL that SOME does not reach
    };
    for (const expected_map& m : maps) {
        SCOPED_TRACE(m.relation);
        EXPECT_EQ(ss.sstp(m.relation), std::string("eesenC").at(static_cast<std::size_t>(m.relation - 1)));
        ASSERT_GT(ss.ssmpst(m.relation), 0);
        EXPECT_EQ(map_of(m.relation), m.map);
    }
    // Offsets of the intertemporal subsets of TIME: by the range's first
    // number (TFWD) and by the listed names (TMID).
    EXPECT_EQ(ss.ssios(7), 1);
    EXPECT_EQ(ss.ssios(8), 1);
}

// Names read from the file in the flexible style that the Command file asks
// for, a set equal to them, and a ranked set, whose ranking values come from
// the coefficient VAL.
const char* const kRankedModel = R"(file 1 DATA origin=old form=h
set 1 YRS from=file file=1 header=YRS bound=5
set 2 YRS2 from=equal equal=1
set 3 BYVAL from=ranked ranks=1 rankcoef=1 order=up
coef 1 VAL type=r args=1 computed=none
display 1 coef=1
stmt 1 kind=fl tbn=1
stmt 2..4 kind=st tbn=1
stmt 5 kind=ds tbn=1 coefs=1
)";

TEST_F(WriterFixture, FlexibleNamesThenARankedSet) {
    write_character_file("data.har", {{"YRS", {"2010", "2020", "usa:::United States"}}});
    ASSERT_NO_FATAL_FAILURE(
        start_run(kRankedModel, "file DATA = data.har ;\nset elements read style = flexible ;\n"));
    EXPECT_FALSE(startup::cmf_options.sertab);

    begin_preliminary_pass();
    const Outcome sets = run_statements(1, 3);
    ASSERT_FALSE(sets.stopped()) << sets.message() << "\n" << sets.text();
    // 2010 begins with a digit: only the flexible style takes it.
    const std::vector<std::string> names{"2010", "2020", "usa"}, long_names{"2010", "2020", "United States"};
    for (int s : {1, 2}) {
        SCOPED_TRACE(s);
        ASSERT_EQ(st.ssz(s), 3);
        EXPECT_EQ(st.stadd(s), 1 + 3 * (s - 1));
        EXPECT_EQ(elements_of(s), names);
        EXPECT_EQ(long_elements_of(s), long_names);
    }

    // VAL holds 3, 1, 2 for 2010, 2020, usa.
    set_real_values(1, {3.0F, 1.0F, 2.0F});
    const Outcome ranked = run_statements(4, 4);
    ASSERT_FALSE(ranked.stopped()) << ranked.message() << "\n" << ranked.text();
    ASSERT_EQ(st.ssz(3), 3);
    EXPECT_EQ(elements_of(3), (std::vector<std::string>{"2020", "usa", "2010"}));
    EXPECT_EQ(long_elements_of(3), (std::vector<std::string>{"2020", "United States", "2010"}));
}

// A set whose elements are not known has no names to operate on: the
// description must size it by a coefficient, and the writer refuses every
// operation that would read its names (only the plain complement "A - S"
// takes it, for a size alone). The set routines would otherwise meet a set
// that nothing gives a size, or names that are not in the element store.
TEST_F(WriterFixture, SetsOfUnknownElementsOnlySizedOrComplemented) {
    const std::string base = "set 1 A from=list elements=a,b,c\n"
                             "set 2 S from=subset sizecoef=1\n"
                             "coef 1 N type=i args=- computed=none\n"
                             "coef 2 V type=r args=2 computed=none\n";
    try {
        tools::parse_model_description("set 1 S from=subset bound=4\n", "fixture.desc");
        ADD_FAILURE() << "a set of unknown elements without sizecoef= was taken";
    } catch (const tools::DescriptionError& e) {
        EXPECT_STREQ(e.what(), "fixture.desc:1: set from=subset needs sizecoef=");
    }

    // Each case adds set 3 or subset 1, with the statements of the model.
    const std::string set3 = "\nstmt 1..3 kind=st tbn=1\n";
    const std::string subset1 = "\nstmt 1..2 kind=st tbn=1\nstmt 3 kind=ss tbn=1\n";
    const std::string made_from_s = "set X is made from set S, whose elements are not known";
    struct refused {
        std::string lines;
        std::string reason;
    };
    const std::vector<refused> cases{
        {"set 3 X from=expression expr=\"A \\ S\"" + set3, made_from_s},
        {"set 3 X from=expression expr=\"(A - S)\"" + set3, made_from_s},
        {"set 3 X from=equal equal=2" + set3, made_from_s},
        {"set 3 X from=product factors=1,2" + set3, made_from_s},
        {"set 3 X from=ranked ranks=2 rankcoef=2 order=up" + set3, made_from_s},
        {"subset 1 small=2 big=1 kind=e" + subset1, "subset 1 of kind e names set S, whose elements are not known"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.lines);
        const tools::ModelDescription d = tools::parse_model_description(base + c.lines, "fixture.desc");
        try {
            test_support::write_brantel_axt(d, "fixture.axt");
            ADD_FAILURE() << "written";
        } catch (const tools::AuxWriteError& e) {
            EXPECT_EQ(e.what(), c.reason);
        }
    }
    const tools::ModelDescription complement =
        tools::parse_model_description(base + "set 3 X from=expression expr=\"A - S\"" + set3, "fixture.desc");
    EXPECT_NO_THROW(test_support::write_brantel_axt(complement, "fixture.axt"));
}

}  // namespace
}  // namespace data_test
