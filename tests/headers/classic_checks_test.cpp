// Data-type codes, and the size and type checks with their explanations.
#include <array>

#include "headers/classic_checks.h"
#include "tests/base/run_capture.h"

namespace {

// Calls the checks directly with type codes, sizes and letters, without opening a file, and
// compares their answers, the lines they print and the way they stop. A mismatch between what is
// expected and what is found is an answer: ok becomes false and the explanation goes to the
// terminal. A letter a routine does not know ends the run instead, so those calls stand inside a
// capture whose end is examined. The last test covers the routines that report a finished read or
// write in one line.
class ClassicChecks : public run_capture::RunTest {
protected:
    std::string errmes;
};

TEST_F(ClassicChecks, CodesAnswerExactlyTheirQuestions) {
    // char int single double real setel 7dim 2dim v3
    struct {
        const char* code;
        // Case matters: RE and re are both single reals with set and element information, but only
        // RE answers to 7dim and only re to v3. Trailing blanks are ignored, so "RE  " is a code,
        // while "RE x", "R" and "1c" answer no to all nine questions.
        std::array<bool, 9> answers;
    } cases[] = {
        {"1C", {1, 0, 0, 0, 0, 0, 0, 0, 0}}, {"2I", {0, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"2R", {0, 0, 1, 0, 1, 0, 0, 1, 0}}, {"RL", {0, 0, 1, 0, 1, 0, 1, 0, 0}},
        {"RE  ", {0, 0, 1, 0, 1, 1, 1, 0, 0}}, {"re", {0, 0, 1, 0, 1, 1, 0, 0, 1}},
        {"DE", {0, 0, 0, 1, 1, 1, 1, 0, 0}}, {"dl", {0, 0, 0, 1, 1, 0, 0, 0, 1}},
        {"ce", {1, 0, 0, 0, 0, 1, 0, 0, 1}}, {"il", {0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"1c", {}}, {"ri", {}}, {"  ", {}}, {"RE x", {}}, {"R", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The calls must stand in the order of the columns above, since the two arrays are
        // compared place by place.
        const std::array<bool, 9> got = {
            headers::datatpischar(c.code), headers::datatpisint(c.code),   headers::datatpisrealsingle(c.code),
            headers::datatpisdouble(c.code), headers::datatpisreal(c.code), headers::datatphasseteltinfo(c.code),
            headers::datatpis7dim(c.code),  headers::datatpis2dim(c.code),  headers::datatpisv3(c.code)};
        EXPECT_EQ(got, c.answers);
    }
}

TEST_F(ClassicChecks, DescriptionsFitTheirField) {
    std::string d(10, '?');
    int len = 0;
    headers::descdatatype("2R", d, len);
    EXPECT_EQ(d, "real (sing");
    // The length is that of the whole description, 13 characters, although only 10 fit. A caller
    // can tell from it that the text was cut.
    EXPECT_EQ(len, 13);
    std::string wide(20, '?');
    headers::descdatatype("ie", wide, len);
    EXPECT_EQ(wide, "integer             ");
    EXPECT_EQ(len, 7);
    headers::descdatatype("1c", wide, len);  // no code: untouched
    EXPECT_EQ(wide, "integer             ");
    EXPECT_EQ(len, 7);
}

TEST_F(ClassicChecks, SizesSuitWhenOnlyOnesDiffer) {
    // Unused places of a required size are 1, not 0, because sizes of 1 are what the comparison
    // may pass over.
    const auto req = [](std::initializer_list<std::int32_t> l) {
        std::array<std::int32_t, 15> a{};
        a.fill(1);
        std::copy(l.begin(), l.end(), a.begin());
        return a;
    };
    // Sizes suit when they agree in order once the ones are dropped: 3x1x4 suits 3x4 but is not
    // perfect, and 4x3 is refused. An empty size counts as a single value, so it suits all ones
    // perfectly and is reported as size 1 when 5 is expected.
    struct {
        std::array<std::int32_t, 15> rq;
        std::vector<std::int32_t> found;
        bool ok, perfect;
        std::vector<std::string> lines;
    } cases[] = {
        {req({3, 4}), {3, 4}, true, true, {}},
        {req({3, 4}), {3, 1, 4}, true, false, {}},
        {req({3, 4}), {4, 3}, false, false, {" ", "  Expecting data of size 3x4 but found", "      data of size 4x3 on the file."}},
        {req({}), {}, true, true, {}},
        {req({5}), {}, false, false, {" ", "  Expecting data of size 5 but found", "      data of size 1 on the file."}},
    };
    for (const auto& c : cases) {
        bool ok = false, perfect = true;
        auto out = run_capture::capture([&] {
            headers::zvchmd(c.rq, static_cast<int>(c.found.size()), c.found, ok, perfect, errmes);
        });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(perfect, c.perfect);
        EXPECT_EQ(out.terminal, c.lines);
    }
    // 8-byte sizes: entries beyond fldim become 1.
    std::array<std::int64_t, 15> rq8{};
    rq8.fill(1);
    rq8[0] = 7;
    std::array<std::int64_t, 15> fl8{};
    // Only the first size is in use, and the 9s behind it would spoil the match if they were
    // compared. The check on fl8[14] shows that the caller's own array is overwritten with ones.
    fl8.fill(9);
    fl8[0] = 7;
    bool ok = false, perfect = false;
    headers::zvchmd2i8(rq8, 1, fl8, "slice", ok, perfect, errmes);
    EXPECT_TRUE(ok && perfect);
    EXPECT_EQ(fl8[14], 1);
}

TEST_F(ClassicChecks, TypeLetters) {
    // Without exact, double data is accepted where real is expected. With exact the same pair is
    // refused.
    struct {
        bool exact;
        const char* ex;
        const char* found;
        bool ok;
        const char* line;  // nullptr: silent
    } cases[] = {
        {false, "r", "d", true, nullptr},
        {true, "r", "d", false, "  ", },
        {true, "i", "i", true, nullptr},
        {false, "i", "c", false, "  "},
    };
    // Runs parallel to cases through the index k, so a new case needs its entry here at the same
    // place.
    const char* second[] = {nullptr, " Expected real data but found double precision data on the file.", nullptr,
                            " Expected integer data but found character data on the file."};
    int k = 0;
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves ok alone fails the
        // test.
        bool ok = !c.ok;
        auto out = run_capture::capture([&] { headers::zvcdt2(c.exact, c.ex, c.found, ok, errmes); });
        EXPECT_EQ(ok, c.ok) << k;
        if (c.line == nullptr) {
            EXPECT_TRUE(out.terminal.empty()) << k;
        } else {
            ASSERT_EQ(out.terminal.size(), 2u) << k;
            EXPECT_EQ(out.terminal[1], second[k]);
        }
        ++k;
    }
    bool ok = false;
    // The letter d may be found on a file but is not accepted here as the expected type, so the
    // run stops even though both letters agree.
    auto out = run_capture::capture([&] { headers::zvcdt("d", "d", ok, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected EXTP: d");
    out = run_capture::capture([&] { headers::zvcdt2(false, "r", "x", ok, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected NEWTP: x");
}

}  // namespace

#include "base/run_switches.h"
#include "headers/classic_report.h"

namespace {

TEST_F(ClassicChecks, ReportLinesOfReadsAndWrites) {
    struct {
        const char* act;
        const char* type;
        // Ones at the end are left out of the line but inner ones stay: 3, 1, 1 prints as 3, and
        // 3, 1, 2 as 3x1x2. When all sizes are 1, a single 1 remains.
        std::vector<std::int64_t> size;
        int clen;
        const char* header;  // nullptr: no header piece
        const char* line;
    } cases[] = {
        {"r", "r", {3, 1, 1}, 0, nullptr, " (Read real array, size 3.)"},
        {"r", "d", {3, 1, 2}, 0, "ABCD  ", " (Read real (double) array, size 3x1x2, header \"ABCD\".)"},
        {"w", "i", {1, 1}, 0, nullptr, " (Written integer array, size 1.)"},
        {"r", "c", {5}, 12, nullptr, " (Read array of strings, each of length 12, size 5.)"},
    };
    for (const auto& c : cases) {
        auto out = run_capture::capture([&] {
            headers::rprwhsv3(c.act, c.type, static_cast<int>(c.size.size()), c.size, c.clen, c.header != nullptr,
                              c.header ? c.header : "", 200, errmes);
        });
        EXPECT_EQ(out.terminal, std::vector<std::string>{c.line});
    }
    const std::vector<std::int32_t> small = {2, 2};
    // The line does not fit into a width of 20, and the routine stops rather than cutting or
    // wrapping it.
    auto out = run_capture::capture([&] { headers::rprwhs("w", "i", 2, small, true, "LONGNAME", 20, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-LINWID too small");
    // This form has no argument for a string length, so it refuses the type c that rprwhsv3
    // accepts.
    out = run_capture::capture([&] { headers::rprwhs("w", "c", 2, small, false, "", 80, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected TYPE: c");
}

}  // namespace
