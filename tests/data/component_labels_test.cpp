// Component labels: kycvac.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/component_labels.h"
#include "tests/data/component_fixture.h"

namespace data_test {
namespace {

class ComponentLabels : public ComponentFixture {
protected:
    struct label {
        std::string text;
        std::int32_t length = 0;
    };
    // The label in a text of 128 characters, trailing blanks dropped.
    static label of(std::string_view kind, int no, bool usecmpno, int cmpno, std::vector<int> args,
                    std::string_view sep = ",", bool addquo = true) {
        // kycvac takes seven indices, so the places past the array's arguments are filled with 1.
        // args is a copy, so the caller's list stays as it is.
        args.resize(7, 1);
        label l;
        std::string chstr(128, ' ');
        ok([&] {
            std::string errmes;
            data::kycvac(kind, no, usecmpno, cmpno, args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                         sep, addquo, chstr, l.length, errmes);
        });
        l.text = std::string(base::trim_right(chstr));
        return l;
    }
};

TEST_F(ComponentLabels, NamesWithElementsSetsOrNumbers) {
    const int c0 = add_coefficient("C0", 'r', {});
    const int c1 = add_coefficient("C1", 'r', {a});
    const int c2 = add_coefficient("C2", 'r', {a, b});
    const int v1 = add_variable("V1", {u});
    struct label_case {
        std::string kind;
        int no;
        bool usecmpno;
        int cmpno;
        std::vector<int> args;
        std::string sep;
        bool addquo;
        std::string expected;
    };
    // C2(A,B) has 3 x 2 = 6 components and the index in A runs fastest. For component 0 the sets
    // are listed with a comma although the separator given is a semicolon, and without quotes
    // although quotes are asked for.
    const std::vector<label_case> cases{
        {"cs", c2, false, 0, {1, 2}, ",", true, "C2(\"a\",\"q\")"},
        {"cs", c2, false, 0, {1, 2}, ",", false, "C2(a,q)"},
        {"cs", c2, false, 0, {3, 1}, ", ", false, "C2(c, p)"},
        // Component 5 is (b, q); component 0 names the sets.
        {"cs", c2, true, 5, {}, ",", true, "C2(\"b\",\"q\")"},
        {"cs", c2, true, 0, {}, ";", true, "C2(A,B)"},
        {"cs", c1, false, 0, {3}, ",", true, "C1(\"c\")"},
        {"cs", c1, true, 0, {}, ",", true, "C1(A)"},
        {"cs", c0, false, 0, {}, ",", true, "C0"},
        {"cs", c0, true, 0, {}, ",", true, "C0"},
        {"cs", c0, true, 1, {}, ",", true, "C0"},
        // Elements of a set whose names are not known show as numbers, never quoted.
        {"va", v1, false, 0, {3}, ",", true, "V1(3)"},
    };
    for (const label_case& c : cases) {
        SCOPED_TRACE(c.expected);
        const label l = of(c.kind, c.no, c.usecmpno, c.cmpno, c.args, c.sep, c.addquo);
        EXPECT_EQ(l.text, c.expected);
        // The length is that of the label without the trailing blanks of the 128-character text.
        EXPECT_EQ(l.length, static_cast<std::int32_t>(c.expected.size()));
    }
}

TEST_F(ComponentLabels, CondensedAndBacksolvedListsArePacked) {
    auto& lists = memory::jwinc1;
    for (auto* names : {&lists.cvcnam, &lists.bvcnam}) names->allocate(2, std::string(15, ' '));
    lists.cvcnin.allocate(2);
    lists.bvcnin.allocate(2);
    lists.cvcstn.allocate(4);
    lists.bvcstn.allocate(4);
    lists.cvcnam(1) = base::pad_to("x", 15);
    lists.cvcnam(2) = base::pad_to("y", 15);
    lists.cvcnin(1) = 1;
    lists.cvcnin(2) = 2;
    // The set lists carry no start places: an entry's sets begin after those of the entries before
    // it. x has one argument, so y's two sets are at places 2 and 3.
    lists.cvcstn(1) = a;  // x(A)
    lists.cvcstn(2) = b;  // y(B, A)
    lists.cvcstn(3) = a;
    lists.bvcnam(1) = base::pad_to("w", 15);
    lists.bvcnin(1) = 0;
    // w has no arguments and takes no place, so the one set of z is at place 1 of its list.
    lists.bvcnam(2) = base::pad_to("z", 15);
    lists.bvcnin(2) = 1;
    lists.bvcstn(1) = b;
    // B runs fastest in y(B,A): component 6 is 1 + (2-1) + (3-1)*2, that is element 2 of B and
    // element 3 of A.
    EXPECT_EQ(of("vc", 2, true, 6, {}).text, "y(\"q\",\"c\")");
    EXPECT_EQ(of("vc", 1, false, 0, {2}).text, "x(\"b\")");
    EXPECT_EQ(of("vb", 2, false, 0, {1}, ",", false).text, "z(p)");
    EXPECT_EQ(of("vb", 1, true, 0, {}).text, "w");
}

TEST_F(ComponentLabels, ALongLabelIsCutToTheCallersText) {
    const int c2 = add_coefficient("C2", 'r', {a, b});
    std::string chstr(5, ' ');
    std::int32_t length = 0;
    ok([&] {
        std::string errmes;
        data::kycvac("cs", c2, false, 0, 1, 2, 1, 1, 1, 1, 1, ",", true, chstr, length, errmes);
    });
    // The whole label, C2("a","q"), has 11 characters. The text receives the first 5 while the
    // length still reports 11, so a caller can tell that the label was cut.
    EXPECT_EQ(chstr, "C2(\"a");
    EXPECT_EQ(length, 11);
}

TEST_F(ComponentLabels, BadKindsAndComponentNumbersStop) {
    const int c2 = add_coefficient("C2", 'r', {a, b});
    std::string chstr(128, ' ');
    std::int32_t length = 0;
    const auto call = [&](std::string_view kind, int cmpno) {
        return run([&] {
            std::string errmes;
            data::kycvac(kind, c2, true, cmpno, 1, 1, 1, 1, 1, 1, 1, ",", true, chstr, length, errmes);
        });
    };
    // C2 has 6 components, so 7 is the first number beyond them. A negative number has a message
    // of its own, and 0 is valid because it names the sets.
    const Outcome beyond = call("cs", 7);
    EXPECT_EQ(beyond.message(), "E-CMPNO out of range");
    EXPECT_EQ(beyond.exit_code(), 4);
    EXPECT_TRUE(beyond.has_line("ThisName=C2, cmpno=7, ThisSize=6")) << beyond.text();
    EXPECT_TRUE(beyond.has_line("CSVCNO=1, CSVCTP=cs")) << beyond.text();
    EXPECT_EQ(call("cs", -1).message(), "E-Unexpected Cmpno");
    EXPECT_EQ(call("xx", 1).message(), "E-Unexpected CSVCTP:xx");
}

}  // namespace
}  // namespace data_test
