// Set mappings: read by element names from a Header Array file, the terminal
// and the terminal-reads file, stored through subset chains, and checked
// once per run for range and ONTO.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "data/mapping_methods.h"
#include "data/set_mappings.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "tests/data/subset_fixture_extra.h"

namespace data_test {
namespace {

using model_tables::st;

// Matches the expected lines only as one unbroken run in the output, so a line missing, added or
// out of order inside a report fails. An empty expected list matches as long as the output holds
// at least one line.
bool has_sequence(const Outcome& o, const std::vector<std::string>& lines) {
    return std::search(o.lines.begin(), o.lines.end(), lines.begin(), lines.end()) != o.lines.end();
}

// Each test starts with one mapping from a four-element domain to a three-element codomain, so a
// full read needs 4 strings and valid values run from 1 to 3. The two wrappers run the code under
// test through run(), which hands back a stop, its message and the printed lines as an Outcome to
// examine.
class SetMappings : public SubsetTest {
protected:
    void SetUp() override {
        SubsetTest::SetUp();
        allocate(12, 60, 40, 12, 30, 12, 3);
        // The default pass for the tests here; the test of typed input replaces it with the
        // preliminary and first passes.
        set_pass(pass::later);
        domain = add_known_set("D", {"a", "b", "c", "d"});
        // Order matters: AGR is 1, MFG is 2 and SER is 3, and the expected values below are these
        // positions.
        codomain = add_known_set("C", {"AGR", "MFG", "SER"});
        // Kind 'o' asks for the ONTO check; the same values under kind '?' are accepted in
        // RangeAndOntoChecks.
        map = add_mapping("MAP", domain, codomain, 'o');
    }

    // Opens an existing Header Array file on a new unit.
    static int open_old(const std::string& path) {
        int unit = 0;
        // ASSERT_TRUE needs a function returning void, hence the lambda inside a function that
        // returns the unit. A failed assertion leaves only the lambda, and the unit number is
        // still returned to the caller.
        ok([&] {
            std::string errmes;
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, path, "old", "header", opened, errmes);
            ASSERT_TRUE(opened) << errmes;
        });
        return unit;
    }

    // Opens an existing text file on a new unit.
    static int open_text(const std::string& path) {
        int unit = 0;
        ok([&] {
            std::string errmes;
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, path, "old", "formatted", opened, errmes);
            ASSERT_TRUE(opened) << errmes;
        });
        return unit;
    }
    // Closes it unless a stop of the run has closed it already.
    static void close_unit(int unit) {
        ok([&] {
            std::string errmes;
            // The state is asked first because a stopped run may have closed the unit. The closing
            // call is skipped in that case, but the "end" call is made either way.
            files::unit_inquiry info;
            files::inquire_unit(unit, info);
            if (info.opened) files::clseq(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
    }
    // The full domain is passed every time, while argsetno names the set actually read over: the
    // domain itself or a subset of it. A nonzero argeltno narrows the read to one element, and
    // numsstouse is the number of subset links between argsetno and the domain. The order found
    // comes back in the fixture's dftopt.
    Outcome kyrmpe(int igno, int unit, int argsetno, int argeltno = 0, int numsstouse = 0) {
        return run([&] {
            data::kyrmpe(igno, unit, domain, argsetno, argeltno, numsstouse, true, dftopt, errmes);
        });
    }
    Outcome kychmr(bool dothis, int csno) { return run([&] { data::kychmr(dothis, csno, errmes); }); }

    int domain = 0, codomain = 0, map = 0;
    // Starts as a value no read returns, so a test can tell that the call has overwritten it.
    std::string dftopt = "xyz";
    std::string errmes;
};

TEST_F(SetMappings, FromAHeaderByNamesInAnyCase) {
    // The names differ in case from the codomain's, and one is repeated. They give agr 1, ser 3,
    // mfg 2 and Agr 1, since a mapping may send several elements to the same place.
    write_character_file("maps.har", {{"MAPN", {"agr", "ser", "mfg", "Agr"}}});
    const int file = add_logical_file("maps", "maps.har");
    const int igno = add_read(map, file, "MAPN");
    const Outcome o = kyrmpe(igno, open_old("maps.har"), domain);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(has_sequence(o, {"", " Reading the values of set mapping 'MAP'"})) << o.text();
    EXPECT_EQ(values_of(map), (std::vector<std::int32_t>{1, 3, 2, 1}));
    // A Header Array read leaves three blanks here, whereas a text file read gives "row".
    EXPECT_EQ(dftopt, "   ");
}

// Covers a wrong count, an unknown name and two headers holding numbers instead of strings. The
// count is compared with the size of the set read over, so five strings fail for the four elements
// of D even though each name is valid.
TEST_F(SetMappings, BadHeadersStopWithTheirReports) {
    write_character_file("names.har", {{"FIVE", {"agr", "agr", "agr", "agr", "agr"}},
                                       {"BADE", {"agr", "xyz", "mfg", "agr"}}});
    // The trailing true makes the first header real; the second holds the same numbers as
    // integers, so the two reports differ only in the type they name.
    write_numeric_file("nums.har", {{"REAL", 4, 1, {1, 2, 3, 1}, true}, {"INTS", 4, 1, {1, 2, 3, 1}}});
    const int names = add_logical_file("names", "names.har");
    const int nums = add_logical_file("nums", "nums.har");
    struct Case {
        int file;
        std::string path, header, stop;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {names, "names.har", "FIVE", "E-Unexpected number of strings",
         {"", " %% Error reading elements for set mapping 'MAP'.", "", "  Expected 4 strings at header 'FIVE' but found 5.",
          " (The header is on file 'names.har'.)"}},
        {names, "names.har", "BADE", "E-Element not in codomain",
         {"", " %% The element 'xyz' is not in the codomain of", "     the set mapping 'MAP'."}},
        {nums, "nums.har", "REAL", "E-Expected character data, found real data",
         {"", " Expected character data, found real data", "  at header 'REAL'."}},
        {nums, "nums.har", "INTS", "E-Expected character data, found integer data",
         {"", " Expected character data, found integer data", "  at header 'INTS'."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // Each case registers its own read and opens its file on a new unit, so it starts from the
        // beginning of the file whatever the case before it did.
        const Outcome o = kyrmpe(add_read(map, c.file, c.header), open_old(c.path), domain);
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), c.stop);
        EXPECT_TRUE(has_sequence(o, c.lines)) << o.text();
    }
}

TEST_F(SetMappings, TypedInThePreliminaryPassAndReadBackInTheFirst) {
    open_terminal_reads_file("rdt.har");
    // File number -1 makes this a read from the terminal, which is why the calls below pass unit
    // 0.
    const int igno = add_read(map, -1, "");
    set_pass(pass::preliminary);
    type_lines("ser\nAGR\nmfg\nagr\n");
    Outcome o = kyrmpe(igno, 0, domain);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(has_sequence(o, {"", " Reading the set mapping 'MAP' which maps", "  the set 'D' into the set 'C'.", "",
                                 " Expecting 4 character strings, all elements of",
                                 "  the set 'C'. Please input them one per line."}))
        << o.text();
    EXPECT_EQ(values_of(map), (std::vector<std::int32_t>{3, 1, 2, 1}));

    // The first pass takes the same strings from the terminal-reads file.
    set_values(map, {0, 0, 0, 0});
    set_pass(pass::first_after_preliminary);
    // Nothing is waiting at the terminal and the mapping has been zeroed, so the right values can
    // come only from the terminal-reads file.
    type_lines("");
    o = kyrmpe(igno, 0, domain);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_FALSE(o.has_line(" Reading the set mapping 'MAP' which maps"));
    EXPECT_EQ(values_of(map), (std::vector<std::int32_t>{3, 1, 2, 1}));
    std::string lname(70, ' ');
    // Room for 4 strings of 12 characters, 48 in all, laid end to end as fixed_strings expects.
    std::string chars(4 * 12, ' ');
    std::int32_t nsread = 0, chl = 0;
    ok([&] {
        headers::getcvn(run_files::opened_run_files.rdtun, "0001", headers::fixed_strings{std::span<char>(chars), 12}, 4,
                        1, nsread, chl, lname, errmes);
    });
    // The strings are stored under header "0001", with a long name that records which routine read
    // them and the number of the read.
    EXPECT_EQ(base::trim_right(lname), "Strings for KYRMPE: Read number 0001 from terminal");
    EXPECT_EQ(nsread, 4);
    EXPECT_EQ(chl, 12);
}

TEST_F(SetMappings, ReadOverASubsetStoresAtTheSubsetPositions) {
    const int sub = add_known_set("S", {"b", "d"});
    const int rel = add_subset(sub, domain, 'e');
    // Elements b and d of S sit at positions 2 and 4 of D, and this table carries each string to
    // its place in the full mapping.
    place_map(rel, 1, {2, 4});
    write_character_file("sub.har", {{"SUBN", {"mfg", "ser"}}});
    const int file = add_logical_file("sub", "sub.har");
    // A value no read can store, so untouched positions show. Two strings fill S: mfg puts 2 at
    // position 2 and ser puts 3 at position 4, while positions 1 and 3 keep -7.
    set_values(map, {-7, -7, -7, -7});
    const Outcome o = kyrmpe(add_read(map, file, "SUBN"), open_old("sub.har"), sub, 0, 1);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(o.has_line(" Reading the values of set mapping 'MAP(S)'")) << o.text();
    EXPECT_EQ(values_of(map), (std::vector<std::int32_t>{-7, 2, -7, 3}));
}

TEST_F(SetMappings, ReadOfOneElementAtTheTerminal) {
    set_values(map, {0, 0, 0, 0});
    type_lines("Ser\n");
    // Element 4 of D is "d", so one string is expected and only position 4 changes, to 3 for SER.
    const Outcome o = kyrmpe(add_read(map, -1, ""), 0, domain, 4);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(o.has_line(" Reading the values of set mapping 'MAP(\"d\")'")) << o.text();
    EXPECT_TRUE(o.has_line("Just reading where the mapping maps the element \"d\".")) << o.text();
    EXPECT_TRUE(o.has_line(" Expecting 1 character strings, all elements of")) << o.text();
    EXPECT_EQ(values_of(map), (std::vector<std::int32_t>{0, 0, 0, 3}));
}

// From a text data file: the array's how-much-data line (strings, their
// count and length), then one name a line, in any case; the order found comes
// back in dftopt. A wrong count, strings longer than 12, a name outside the
// codomain and a file that ends early stop the run.
TEST_F(SetMappings, FromATextDataFile) {
    struct Case {
        std::string name, contents;
        std::vector<std::int32_t> values;  // when accepted
        std::string stop;
        int exit = 0;
        std::vector<std::string> lines;
    };
    // In the second case the length is 3, so only the first three characters of "serXX" count and
    // it is read as ser. Length 13 is refused because names hold at most 12 characters, although
    // the names in that case are short.
    const std::vector<Case> cases{
        {"four names", "! the mapping\n 4 strings length 12 ;\nser\nAGR ! a comment\nmfg\nagr\n", {3, 1, 2, 1}, "", 0,
         {}},
        {"names shorter than 12", " 4 strings length 3 header \"MAPN\" ;\nserXX\nagr\nmfg\nMFG\n", {3, 1, 2, 2}, "",
         0, {}},
        {"count", " 3 strings length 12 ;\nser\nagr\nmfg\n", {}, "E-Unexpected number of strings", 1,
         {"", " %% Error reading elements for set mapping 'MAP'.", "", "  Expected 4 strings at header '' but found 3."}},
        {"length", " 4 strings length 13 ;\nser\nagr\nmfg\nagr\n", {}, "E-Unexpected length of strings", 1,
         {"", " %% Error reading elements for set mapping 'MAP'.", "",
          " Found strings of length 13 but expect strings of length 12 or less."}},
        {"not in the codomain", " 4 strings length 12 ;\nser\nxyz\nmfg\nagr\n", {}, "E-Element not in codomain", 1,
         {"", " %% The element 'xyz' is not in the codomain of", "     the set mapping 'MAP'."}},
    };
    const int file = add_logical_file("text", "text.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before it is opened for reading.
        std::ofstream("text.dat", std::ios::binary) << c.contents;
        // Both results are reset for every case, since values or a "row" left by an earlier case
        // could otherwise pass for this one's.
        set_values(map, {0, 0, 0, 0});
        dftopt = "xyz";
        const int unit = open_text("text.dat");
        const Outcome o = kyrmpe(add_read(map, file, ""), unit, domain);
        // Closed before any assertion can leave the test, and before the next case rewrites the
        // same file.
        close_unit(unit);
        if (c.stop.empty()) {
            ASSERT_FALSE(o.stopped()) << o.message() << o.text();
            EXPECT_EQ(values_of(map), c.values);
            EXPECT_EQ(dftopt.substr(0, 3), "row");
        } else {
            EXPECT_EQ(o.message(), c.stop) << o.text();
            EXPECT_EQ(o.exit_code(), c.exit);
            EXPECT_TRUE(has_sequence(o, c.lines)) << o.text();
        }
    }
}

// A text file that ends before the strings, or inside them, stops the run as
// an error reading that file, naming it.
TEST_F(SetMappings, ATextFileThatEndsEarly) {
    // The first text never reaches a how-much-data line; the second promises 4 strings and
    // supplies 2.
    for (const std::string& contents : {std::string("! nothing but a comment\n"),
                                       std::string(" 4 strings length 12 ;\nser\nagr\n")}) {
        SCOPED_TRACE(contents);
        std::ofstream("short.dat", std::ios::binary) << contents;
        const int file = add_logical_file("short", "short.dat");
        const int unit = open_text("short.dat");
        const Outcome o = kyrmpe(add_read(map, file, ""), unit, domain);
        close_unit(unit);
        EXPECT_TRUE(o.stopped());
        // Only a stop, a nonzero exit code and the file's name are required, not the exact
        // wording.
        EXPECT_NE(o.exit_code(), 0);
        EXPECT_NE(o.text().find("short.dat"), std::string::npos) << o.text();
    }
}

TEST_F(SetMappings, RangeAndOntoChecks) {
    const int d3 = add_known_set("D3", {"p", "q", "r"});
    const int none = add_known_set("EMPTY", {});
    // A set with a size of 3 but no element names, so the ONTO report has to say "element number
    // 2" instead of giving a name.
    set_entry unknown;
    unknown.name = "U";
    unknown.state = 'u';
    const int u = add_set(unknown);
    st.ssz(u) = 3;
    struct Case {
        std::string name;
        int domain, codomain;
        char kind;
        std::vector<std::int32_t> values;
        std::string stop;  // empty: accepted
        std::vector<std::string> lines;
    };
    // ONTO1 and INTO1 share the values 1, 3, 3, which miss MFG, and differ only in kind. RANGE
    // shows that both bad values, 0 and 4, are reported before the stop, and FROMNONE that an
    // empty domain leaves every codomain element reported. In the stop messages the mapping name
    // is padded to 12 characters.
    const std::vector<Case> cases{
        {"ONTO1", d3, codomain, 'o', {1, 3, 3}, "E-Mapping ONTO1        is not onto",
         {"", " %% Set mapping \"ONTO1\" is not onto since nothing from",
          "  set \"D3\" maps onto element \"MFG\" of set \"C\"."}},
        {"INTO1", d3, codomain, '?', {1, 3, 3}, "", {}},
        {"RANGE", d3, codomain, '?', {0, 4, 1}, "E-Set mapping goes out of range",
         {"", " %% The value 0 in position 1 of set mapping 'RANGE'", "     is out of range.",
          " (This value should be between 1 and 3.)", "", " %% The value 4 in position 2 of set mapping 'RANGE'",
          "     is out of range.", " (This value should be between 1 and 3.)"}},
        {"NUMBERS", d3, u, 'o', {3, 3, 1}, "E-Mapping NUMBERS      is not onto",
         {"", " %% Set mapping \"NUMBERS\" is not onto since nothing from",
          "  set \"D3\" maps onto element number 2 of set \"U\"."}},
        {"FROMNONE", none, codomain, 'o', {}, "E-Mapping FROMNONE     is not onto",
         {"  set \"EMPTY\" maps onto element \"AGR\" of set \"C\".", " %% Set mapping \"FROMNONE\" is not onto since nothing from",
          "  set \"EMPTY\" maps onto element \"MFG\" of set \"C\".", " %% Set mapping \"FROMNONE\" is not onto since nothing from",
          "  set \"EMPTY\" maps onto element \"SER\" of set \"C\"."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mapping for each case, because a mapping already checked in this run is not
        // checked again.
        const int csno = add_mapping(c.name, c.domain, c.codomain, c.kind);
        set_values(csno, c.values);
        const Outcome o = kychmr(true, csno);
        if (c.stop.empty()) {
            EXPECT_FALSE(o.stopped()) << o.message();
            continue;
        }
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), c.stop);
        EXPECT_TRUE(has_sequence(o, c.lines)) << o.text();
    }
}

TEST_F(SetMappings, CheckedOncePerRunAndNotWhenSwitchedOff) {
    set_values(map, {1, 2, 2, 1});  // misses SER
    // With checking switched off the faulty values pass silently, and the mapping is not marked as
    // checked, so a later call can still test it.
    Outcome o = kychmr(false, map);
    EXPECT_FALSE(o.stopped());
    EXPECT_TRUE(o.lines.empty());
    // The record is keyed by the mapping's number less 1000, written as text.
    EXPECT_FALSE(data::mapping_checked_has(std::to_string(map - 1000)));

    EXPECT_EQ(kychmr(true, map).message(), "E-Mapping MAP          is not onto");
    // The mark is set even though the check failed. The next call therefore prints nothing and
    // does not stop, while the values still miss SER.
    EXPECT_TRUE(data::mapping_checked_has(std::to_string(map - 1000)));
    o = kychmr(true, map);
    EXPECT_FALSE(o.stopped());
    EXPECT_TRUE(o.lines.empty());
}

}  // namespace
}  // namespace data_test
