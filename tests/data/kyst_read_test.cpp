// Sets whose element names are read from a character header of a Header
// Array data file: counting, long forms, both read styles, and every user
// error with its lines.
#include <gtest/gtest.h>

#include "data/set_elements.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace {

using model_tables::st;

// Each test writes a data file, describes a set that takes its names from one header, and has kyst
// work the statement. The outcome is compared through the set table, the element store and the
// terminal lines.
class KystRead : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate(10, 20);
        // This enters the file in the table under its logical name only; the file on disk is
        // written by the tests that need one.
        file = add_logical_file("sets", "sets.har");
    }
    // A set read from header hd of the file, in the preliminary pass.
    int read_set(const std::string& name, const std::string& hd, std::int32_t bound, char size_status = 'e') {
        set_entry s;
        s.name = name;
        s.origin = 'r';
        s.bound = bound;
        s.size_status = size_status;
        s.file = file;
        s.header = hd;
        const int n = add_set(s);
        if (size_status == 'f') st.ssz(n) = bound;
        return n;
    }
    // sertab true selects the Myrax style with its rules for names, false the flexible style. Each
    // call adds a new statement for the set.
    Outcome work(int setno, bool sertab = true, bool runtime_sizes = false) {
        set_pass(pass::preliminary);
        set_run_time(runtime_sizes, true, true);
        const int ig = add_set_statement(setno);
        return run([&] {
            std::string errmes;
            data::kyst("ky", ig, sertab, errmes);
        });
    }
    // The number of the logical file, which read_set puts in each set. After restart it must be
    // set again, since the file tables are cleared too.
    int file = 0;
};

TEST_F(KystRead, NamesGiveTheSizeAndLongFormsInBothStyles) {
    // ":::" separates the short name from the long one. A name without it serves as both, so EU
    // has EU as its long form.
    write_character_file("sets.har", {{"REG", {"EU", "usa:::United States of America", "rest_of_world"}}});
    for (const bool sertab : {true, false}) {
        SCOPED_TRACE(sertab ? "Myrax style" : "flexible style");
        // The counters for sets, names and statements are set back by hand and restart is not
        // called, so the logical file made in SetUp keeps its number for the second style.
        st.numst = 0;
        memory::jwinc1.tpstel = 0;
        model_tables::ig.numig = 0;
        const int reg = read_set("REG", "REG", 5);
        const Outcome o = work(reg, sertab);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        // The one name wider than the model's names is cut, and that is said.
        const std::string sets_file = std::filesystem::canonical("sets.har").string();
        // Only rest_of_world counts as cut. The record for usa is much longer, but the part before
        // ":::" fits, so it adds nothing to the width of 13 or to the count of 1.
        EXPECT_EQ(o.lines, (std::vector<std::string>{
                               "Set 'REG'", "",
                               " %%WARNING. Element names at header 'REG' of file '" + sets_file +
                                   "' are up to 13 characters wide,",
                               "  but an element name has at most 12 characters: 1 name of set 'REG' is cut to its "
                               "first 12.",
                               "  [Set has size 3.]"}));
        EXPECT_EQ(st.ssz(reg), 3);
        // The bound starts at 5 and comes down to the number of names found, 3.
        EXPECT_EQ(st.stszub(reg), 3);
        EXPECT_EQ(elements_of(reg), (std::vector<std::string>{"EU", "usa", "rest_of_worl"}));
        // The long form keeps all 13 characters of the name that was cut to 12.
        EXPECT_EQ(long_elements_of(reg), (std::vector<std::string>{"EU", "United States of America", "rest_of_world"}));
        // lfnord holds the logical file now open on the read unit, which is how a later set from
        // the same file can do without opening it again.
        EXPECT_EQ(run_files::kyrun1.units.lfnord, file);
        EXPECT_EQ(model_tables::fl.afs(file)(1), 'r');
    }
}

TEST_F(KystRead, TwoSetsFromOneFileOpenItOnce) {
    write_character_file("sets.har", {{"REG", {"usa", "eu"}}, {"COM", {"agr", "mnf", "ser"}}});
    const int reg = read_set("REG", "REG", 5);
    const int com = read_set("COM", "COM", 5);
    ASSERT_FALSE(work(reg).stopped());
    // The file is still open on the read unit: the second set reads it
    // without opening it again, even once its name is gone.
    fs::remove("sets.har");
    const Outcome o = work(com);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(elements_of(com), (std::vector<std::string>{"agr", "mnf", "ser"}));
    // REG's two names take places 1 and 2, so COM starts at 3.
    EXPECT_EQ(st.stadd(com), 3);
}

TEST_F(KystRead, NameRulesOfTheTwoStyles) {
    const std::string hint1 = " If you wish to use this element name, add the statement";
    const std::string normally = "  Normally characters must be letters, digits, \"_\" or \"@\".";
    struct rule_case {
        std::vector<std::string> names;
        bool myrax_stops;
        // These lines are compared in the Myrax style only; in the flexible style each of these
        // names must be accepted.
        std::vector<std::string> lines;  // Myrax style
    };
    // Each stopping case breaks one rule: a leading digit, a space, or a character outside the
    // allowed ones. The last case shows that capitals, digits, "_" and "@" are accepted after a
    // leading letter.
    const std::vector<rule_case> cases{
        {{"2010"}, true, {" Element number 1 \"2010\" does not begin with a letter.", "  This is normally not allowed."}},
        {{"a", "New York"}, true, {" Element number 2 \"New York\" has a space in its name.", normally}},
        {{"a-b"}, true, {" Element number 1 \"a-b\" contains character \"-\".", normally}},
        {{"Ab#"}, true, {" Element number 1 \"Ab#\" contains character \"#\".", normally}},
        {{"ABC", "x_1@"}, false, {}},
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.names.back());
        for (const bool sertab : {true, false}) {
            // A stop can leave a set half made and the file open, so each style starts again from
            // empty tables, with the file entered and written anew.
            restart();
            allocate(10, 20);
            file = add_logical_file("sets", "sets.har");
            write_character_file("sets.har", {{"NAME", c.names}});
            const Outcome o = work(read_set("S", "NAME", 5), sertab);
            if (sertab && c.myrax_stops) {
                EXPECT_EQ(o.message(), "E-Illegal element name (Myrax style)");
                EXPECT_EQ(o.exit_code(), 1);
                for (const std::string& l : c.lines) EXPECT_TRUE(o.has_line(l)) << l << "\n" << o.text();
                EXPECT_TRUE(o.has_line(hint1)) << o.text();
                EXPECT_TRUE(o.has_line("   \"set elements read style = flexible ;\" ")) << o.text();
                EXPECT_TRUE(o.has_line(" to your Command file.")) << o.text();
            } else {
                EXPECT_FALSE(o.stopped()) << o.message() << o.text();
            }
        }
    }
}

TEST_F(KystRead, UserErrorsOfTheNames) {
    struct error_case {
        std::string what;
        std::vector<std::string> names;
        std::int32_t bound;
        char size_status;
        std::string message;
        std::vector<std::string> lines;
    };
    // The first case shows that names are compared without regard to case and that the message
    // quotes the first spelling. Too many names is tested with both statuses, because the limit
    // applies while counting as well as for a known size.
    const std::vector<error_case> cases{
        {"duplicate ignoring case", {"abc", "x", "ABC"}, 5, 'e', "E-Duplicate names",
         {"  Element numbers 1 and 3 are the same 'abc' (ignoring case).", "  This is not allowed."}},
        {"blank name", {"a", "", "c"}, 5, 'e', "E-One name blank",
         {"  Element name number 2 is all blanks.", "  This is not allowed."}},
        {"too many names while counting", {"a", "b", "c"}, 2, 'e', "E-Too many names",
         {"  At header 'NAME' expected at most 2 names but found 3."}},
        {"too many names for a known size", {"a", "b", "c"}, 2, 'f', "E-Too many names",
         {"  At header 'NAME' expected at most 2 names but found 3."}},
        {"fewer names than the known size", {"a", "b"}, 3, 'f', "E-Unexpected number of names",
         {"  At header 'NAME' expected 3 names but found 2."}},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.what);
        // These errors do not depend on the style, so both must give the same message, exit code
        // and lines.
        for (const bool sertab : {true, false}) {
            restart();
            allocate(10, 20);
            file = add_logical_file("sets", "sets.har");
            write_character_file("sets.har", {{"NAME", c.names, 12}});
            const Outcome o = work(read_set("S", "NAME", c.bound, c.size_status), sertab);
            EXPECT_EQ(o.message(), c.message);
            EXPECT_EQ(o.exit_code(), 1);
            for (const std::string& l : c.lines) EXPECT_TRUE(o.has_line(l)) << l << "\n" << o.text();
        }
    }
}

TEST_F(KystRead, RunTimeSizesAcceptMoreNamesThanTheBound) {
    write_character_file("sets.har", {{"NAME", {"a", "b", "c"}}});
    // The header and bound match the "too many names while counting" case. Here run-time sizes are
    // on, so the third name is accepted and the bound rises from 2 to 3.
    const int s = read_set("S", "NAME", 2);
    const Outcome o = work(s, true, true);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(st.ssz(s), 3);
    EXPECT_EQ(st.stszub(s), 3);
    EXPECT_EQ(elements_of(s), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(KystRead, AMissingOrNonCharacterHeaderIsAUserError) {
    for (const std::string hd : {"NONE", "INTS"}) {
        SCOPED_TRACE(hd);
        restart();
        allocate(10, 20);
        file = add_logical_file("sets", "sets.har");
        // NAME is valid, so the file itself can be opened and read. NONE is absent from it and
        // INTS holds integers, which leaves the choice of header as the only cause of the stop.
        write_character_file("sets.har", {{"NAME", {"a", "b"}}, {"INTS", {}, 0, {1, 2}}});
        // Only the exit code is compared, because the two headers fail for different reasons and
        // share no message.
        const Outcome o = work(read_set("S", hd, 5));
        EXPECT_EQ(o.exit_code(), 1) << o.message() << "\n" << o.text();
    }
}

TEST_F(KystRead, AFileThatCannotBeOpenedIsAUserError) {
    // No file is written in this test, so opening the registered name fails. The message must give
    // that name and the set that needed it.
    const Outcome o = work(read_set("S", "NAME", 2));
    EXPECT_EQ(o.message(), "E-New file not opened");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has_line(" Could not open file 'sets.har' to read the element names of set 'S'.")) << o.text();
}

}  // namespace
}  // namespace data_test
