// The flat records of header descriptions and labelling.
#include "har_test_support.h"
#include "headers/classic_access.h"
#include "headers/har_format.h"
#include "headers/setel_info.h"

namespace {

// Fills flat description records by hand or from a file and checks what the helpers make of them.
// One test turns a coefficient and its arguments into text, then checks the size limit and the
// copying on the same record; its steps change a few fields and rely on what earlier ones left.
// The other writes a real matrix and translates its header into a basic description under two
// writing policies.
class SetelInfo : public har_test::HarTest {
protected:
    std::string errmes;
};

TEST_F(SetelInfo, CoefficientWithItsArguments) {
    headers::tphasetandeltinfo info;
    // The length of text is the room for the result, which is filled with blanks to the end.
    std::string text(128, '?');
    headers::workoutcoeffplusargsasstring(info, text, errmes);
    EXPECT_EQ(text, std::string(128, ' '));

    info.coeffdimknown = info.setinfoknown = true;
    info.coeffdim = 3;
    info.csname = headers::fixed_width("XDEM", 40);
    info.setnames[0] = headers::fixed_width("COM", 40);
    info.setnames[1] = headers::fixed_width("REG", 40);
    info.setnames[2] = headers::fixed_width("SRC", 40);
    info.argstatus = headers::fixed_width("keu", 15);
    // Status 'e' belongs to the second argument, yet its element is entry 0: names are taken in
    // the order of the 'e' arguments, not by argument position.
    info.argeltnames[0] = headers::fixed_width("food", 40);
    headers::workoutcoeffplusargsasstring(info, text, errmes);
    EXPECT_EQ(headers::trim_right(text), "XDEM(COM,\"food\":REG,SRC)");
    std::string shorter(10, ' ');
    // Ten characters of room cut the text just after the opening quote, without an error.
    headers::workoutcoeffplusargsasstring(info, shorter, errmes);
    EXPECT_EQ(shorter, "XDEM(COM,\"");

    info.coeffdim = 1;
    info.csname = std::string(40, ' ');
    headers::workoutcoeffplusargsasstring(info, text, errmes);
    EXPECT_EQ(headers::trim_right(text), " (COM)");

    info.argstatus[0] = 'x';
    auto out = run_capture::capture([&] { headers::workoutcoeffplusargsasstring(info, text, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ArgStatus: x");

    // The largest 4-byte integer still fits and one more does not, so the field itself must be
    // wider than that.
    info.totalsizestel = 2147483647;
    EXPECT_FALSE(headers::haeltsizebiggerthani4(info, errmes));
    info.totalsizestel = 2147483648LL;
    EXPECT_TRUE(headers::haeltsizebiggerthani4(info, errmes));

    // A copy without the store keeps the target's own.
    headers::tphasetandeltinfo target;
    target.stel = "abc";
    headers::copyhasetandeltinfo(info, false, target, errmes);
    EXPECT_EQ(target.stel, "abc");
    // The size goes with the kept store, 3 characters, and not with the 2147483648 of info, while
    // coeffdim is copied.
    EXPECT_EQ(target.totalsizestel, 3);
    EXPECT_EQ(target.coeffdim, 1);
}

TEST_F(SetelInfo, BasicDescriptionOfHeaders) {
    std::vector<float> r(12, 1.0f);
    for (const char* policy : {"y", "a"}) {
        base::zvbas1_variables.writehav3char = policy;
        open_new(20, "b.har");
        headers::putrm(20, "R34", r, 3, 4, 3, 4, "three by four", errmes);
        close(20);
        open_old(21, "b.har");
        headers::tphabasicinfo b;
        headers::tphasetandeltinfo s;
        headers::translate_header_info(21, base::str("R34"), std::nullopt, b, &s);
        // The policy changes the type code, but not the dimensions or the size 3 * 4 = 12.
        EXPECT_EQ(b.datatype, std::string(policy) == "a" ? "rl" : "2R");
        EXPECT_EQ(b.numdims, 2);
        EXPECT_EQ(b.totalarraysizei8, 12);
        EXPECT_EQ(headers::trim_right(b.longname), "three by four");
        EXPECT_FALSE(b.knownumsetandelt);
        EXPECT_FALSE(headers::hasizebiggerthani4(b, errmes));
        EXPECT_FALSE(s.setinfoknown);
        close(21);
    }
}

}  // namespace
