/*
 * Checks how values given for <p1>, <p2> and so on replace their references in a Command file, and
 * how <cmf> is replaced by a root name. Most tests place the values straight into kybas1_cmf with
 * give(), then lines_of() writes test.cmf, runs kyrwcmf on it and collects the line store from
 * zvcm. Both modules are global, so a test that goes through several cases calls fresh() first and
 * sets its values after that. The last test needs no file: it calls zvreps directly on strings.
 */
#include <gmock/gmock.h>

#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::HasSubstr;

class Parameters : public InputTest {
protected:
    // The three arrays are filled together: a value needs its flag and its length as well as its
    // text. It stays in force until the next reset, so fresh() must come before give(), not after.
    static void give(int n, const std::string& value) {
        input::kybas1_cmf.cmfparamset[n] = true;
        input::kybas1_cmf.cmfparam[n] = value;
        input::kybas1_cmf.lencmfparam[n] = static_cast<int>(value.size());
    }
    // The line store after kyrwcmf, trailing blanks removed.
    static Outcome lines_of(const std::string& contents, std::vector<std::string>& lines,
                            std::string* newname = nullptr) {
        write_file("test.cmf", contents);
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            std::string name(512, ' ');
            input::kyrwcmf("test.cmf", name, errmes);
            if (newname) {
                *newname = std::string(base::trim_right(name));
            }
        });
        for (int k = 0; k < input::zvcm.numcmflines; ++k) {
            // Appends to the caller's vector, so a test that uses one vector twice clears it in
            // between.
            lines.emplace_back(base::trim_right(input::zvcm.cmflines[static_cast<std::size_t>(k)]));
        }
        return o;
    }
};

TEST_F(Parameters, ReferencesAreReplacedFromTheRight) {
    struct Case {
        std::string line;
        std::string stored;
    };
    // In "<p1><p2>" the scan from the right replaces <p2> first. In "file <p1> = <pa>.har ;" it
    // meets <pa first and ends there, so <p1> stays although it has a value. <p4> becomes <p5> and
    // that becomes base.
    const Case cases[] = {
        {"steps = <p1> ;", "steps = 10.5 ;"},
        {"steps = <p3> ;", "steps =  ;"},  // no value: the reference goes
        {"file x = <p1><p2>.har ;", "file x = 10.5ab.har ;"},
        {"file <p1> = <pa>.har ;", "file <p1> = <pa>.har ;"},       // the scan ends at <pa
        {"file x = <p1>.har ! <px>", "file x = <p1>.har ! <px>"},   // ... and at <px in the comment
        {"file x = <P1>.har ;", "file x = <P1>.har ;"},
        {"file x = <p4>.har ;", "file x = base.har ;"},  // a value holding a reference is translated in turn
    };
    for (const Case& c : cases) {
        fresh();
        give(1, "10.5");
        give(2, "ab");
        give(4, "<p5>");
        give(5, "base");
        std::vector<std::string> lines;
        const Outcome o = lines_of(c.line + "\n", lines);
        ASSERT_FALSE(o.stopped()) << o.out;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.stored) << c.line;
    }
}

TEST_F(Parameters, ReportsSayWhereReferencesWereFound) {
    give(1, "x");
    std::vector<std::string> lines;
    Outcome o = lines_of("NEQ = yes ; ! run <p1>\n", lines);
    ASSERT_FALSE(o.stopped());
    // The reference is translated even behind the "!", in the comment, and the report tells the
    // two places apart.
    EXPECT_EQ(lines[0], "NEQ = yes ; ! run x");
    EXPECT_THAT(o.out, HasSubstr("[Have translated parameters <px> occurring in the original Command file"));
    EXPECT_THAT(o.out, HasSubstr(" [No such parameters were found in non-comment parts of the file.]"));

    fresh();
    give(1, "x");
    lines.clear();
    o = lines_of("NEQ = yes ;\n", lines);
    EXPECT_EQ(o.out.find("parameters"), std::string::npos) << o.out;  // silent without references
}

TEST_F(Parameters, FaultyValuesAreRefused) {
    struct Case {
        int n;
        std::string value;
        std::string line;
        std::string message;
    };
    // With <p2> set to <p1> below, the second case goes round in a circle: <p1>, a<p2>, a<p1>. In
    // the last case the line would grow to 8 + 495 + 2 = 505 characters.
    const Case cases[] = {
        {1, "<p1>", "steps = <p1> ;", "E-Command-line parameter refers to itself"},
        {1, "a<p2>", "steps = <p1> ;", "E-Command-line parameter refers to itself"},
        {1, "2\n3", "steps = <p1> ;", "E-Command-line parameter value holds a line end"},
        {1, std::string(495, '9'), "steps = <p1> ;",
         "E-New Line too long after command-line parameter substitution"},
    };
    for (const Case& c : cases) {
        fresh();
        give(c.n, c.value);
        give(2, "<p1>");
        std::vector<std::string> lines;
        const Outcome o = lines_of(c.line + "\n", lines);
        ASSERT_TRUE(o.stopped()) << c.value;
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 1);
    }
}

TEST_F(Parameters, NewCommandFileHoldsTheTranslatedLines) {
    give(1, "4");
    input::kybas1_cmf.newcmfsetcommandline = true;
    input::kybas1_cmf.newcmfnamecommandline = "new";
    std::vector<std::string> lines;
    std::string newname;
    const Outcome o = lines_of("steps = <p1> ;   ! steps\n\nNEQ = yes ;\n", lines, &newname);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(newname, "new.cmf");
    EXPECT_TRUE(input::kybas1_cmf.newcmffilewritten);
    // The empty line is written as a single blank, while the blanks before the comment are kept.
    EXPECT_EQ(read_file("new.cmf"), "steps = 4 ;   ! steps\n \nNEQ = yes ;\n");
    EXPECT_THAT(o.out, HasSubstr(" [Will now proceed as if this were the original CMF file.]"));

    fresh();
    input::kybas1_cmf.newcmfsetcommandline = true;
    input::kybas1_cmf.newcmfnamecommandline = "x.CMF";
    lines.clear();
    lines_of("NEQ = yes ;\n", lines, &newname);
    // A name that already ends in .cmf, in either case of letters, gets no second ending; "new"
    // above became new.cmf.
    EXPECT_EQ(newname, "x.CMF");
    EXPECT_THAT(o.out, HasSubstr("New Command file (contains translated parameters passed in) is:"));
}

TEST_F(Parameters, NewCommandFileNeverReplacesTheFileBeingRead) {
    give(1, "4");
    input::kybas1_cmf.newcmfsetcommandline = true;
    // "test" becomes test.cmf, the file being read. The check of its contents below shows that the
    // stop comes before anything is written over it.
    input::kybas1_cmf.newcmfnamecommandline = "test";
    std::vector<std::string> lines;
    const Outcome o = lines_of("steps = <p1> ;\n", lines);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-newcmf= names the Command file being read");
    EXPECT_EQ(read_file("test.cmf"), "steps = <p1> ;\n");
}

TEST_F(Parameters, CmfKeyIsReplacedByTheRoot) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The key matches in either case of letters and at each place it occurs, but not without its
    // closing ">". Quotes around the name are dropped.
    const Case cases[] = {
        {"<cmf>.sl4", "sim1.sl4"},         {"<CMF>-<cmf>.har", "sim1-sim1.har"},
        {"a<b>c", "a<b>c"},                {"<cm>", "<cm>"},
        {"\"<cmf>.sl4\"", "sim1.sl4"},     {"dir/<cmf", "dir/<cmf"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        std::string errmes;
        input::zvreps("cmf", true, "sim1", text, errmes);
        EXPECT_EQ(base::trim_right(text), c.out) << c.in;
    }
    std::string padded = "<cmf>.sl4" + std::string(20, ' ');
    std::string errmes;
    input::zvreps("cmf", true, "a-much-longer-root", padded, errmes);
    // The text keeps its length of 9 + 20 = 29 characters: the longer name takes 22, so 7 of the
    // trailing blanks remain.
    EXPECT_EQ(padded, "a-much-longer-root.sl4" + std::string(7, ' '));

    Outcome o = run([] {
        std::string text = "<cmf>.sl4";
        std::string errmes;
        input::zvreps("cmf", false, "", text, errmes);
    });
    EXPECT_EQ(o.message(), "E-<cmf> replacement not allowed here");
    EXPECT_THAT(o.out, HasSubstr("You are not allowed to use \"<cmf>\" as a replacement string in your"));
    o = run([] {
        std::string text = "plain.sl4";
        std::string errmes;
        // Passing false forbids the key itself, not the call: a name without <cmf> goes through.
        input::zvreps("cmf", false, "", text, errmes);
    });
    EXPECT_FALSE(o.stopped());
    o = run([] {
        // Three roots of 300 characters after 300 of text would make 1200, and the run stops
        // instead of cutting the name short.
        std::string text = std::string(300, 'x') + "<cmf><cmf><cmf>";
        std::string errmes;
        input::zvreps("cmf", true, std::string(300, 'r'), text, errmes);
    });
    EXPECT_EQ(o.message(), "E-Parameter value problem");
}

}  // namespace
}  // namespace input_test
