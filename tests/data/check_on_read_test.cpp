// Check-on-read (kycse): the header's labelling against the READ, at each
// setting and in exact mode, with the lines written and how the run ends.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/check_on_read.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "model_tables/coefficient_tables.h"
#include "tests/data/set_fixture.h"

namespace check_on_read_test {

using data_test::Outcome;

// One argument of a header's labelling: a whole set with its element names,
// or (element > 0) the one element named first in names, at that position.
struct header_arg {
    std::string set;
    std::vector<std::string> names;
    std::int64_t element = 0;
};

// The header's records as the reader returns them.
struct header_records {
    // se carries the names and where they lie, basic the number and sizes of the dimensions. kycse
    // takes both, so their counts have to agree.
    headers::tphasetandeltinfo se;
    headers::tphabasicinfo basic;
};

// Builds the records in memory, so that most tests need no file. With known false, the flags and
// coeffdim say that there is no labelling while the names are still filled in, which lets a test
// show that they then have no effect.
header_records labelled(const std::string& coefficient, const std::vector<header_arg>& args, bool known = true) {
    header_records r;
    r.se.coeffdimknown = r.se.setinfoknown = known;
    r.se.coeffdim = known ? static_cast<std::int32_t>(args.size()) : -1;
    r.se.csname = base::pad_to(coefficient, 40);
    std::vector<std::string> names;
    r.basic.numdims = static_cast<std::int32_t>(args.size());
    r.basic.sizearrayi8.fill(1);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const header_arg& a = args[i];
        r.se.setnames[i] = base::pad_to(a.set, 40);
        r.se.argstatus[i] = a.element > 0 ? 'e' : 'k';
        // The 1-based place of this argument's first name in the one list that the arguments
        // share, taken before its names are appended. For COM with three names and then REG, the
        // places are 1 and 4.
        r.se.argelad[i] = static_cast<std::int64_t>(names.size()) + 1;
        r.se.argelno[i] = a.element;
        // An argument fixed at one element has extent 1; argelno keeps its position in the whole
        // set, which may be 2 although only one name is given.
        r.basic.sizearrayi8[i] = a.element > 0 ? 1 : static_cast<std::int64_t>(a.names.size());
        for (const std::string& n : a.names) names.push_back(n);
    }
    r.se.lenstringsinstel = 12;
    r.se.numstringsinstel = static_cast<std::int64_t>(names.size());
    r.se.totalsizestel = 12 * r.se.numstringsinstel;
    // The names stand end to end in slots of 12 characters, so name k starts at character
    // 12*(k-1), counted from 0. COM and REG together give 5 names and a text of 60 characters; an
    // unpadded name would shift those after it.
    for (const std::string& n : names) r.se.stel += base::pad_to(n, 12);
    r.basic.numseteltherei8 = r.se.numstringsinstel;
    r.basic.maxlenseteltname = 12;
    return r;
}

class CheckOnRead : public data_test::SetFixture {
protected:
    // The model reads FLOW(COM,REG). AREA has the same elements as REG, so swapping the two
    // changes the set name and nothing else; ONE has a single element, for an argument that is a
    // whole set and yet one position wide.
    void SetUp() override {
        SetFixture::SetUp();
        allocate();
        com = add_known_set("COM", {"agr", "man", "ser"});
        reg = add_known_set("REG", {"north", "south"});
        area = add_known_set("AREA", {"north", "south"});
        one = add_known_set("ONE", {"only"});
        using model_tables::cs;
        // FLOW must be coefficient 1, because check() passes that number to kycse.
        cs.numcs = 1;
        cs.csnam(1) = base::pad_to("FLOW", 12);
        cs.csnind(1) = 2;
        cs.cstp(1) = 'r';
    }

    // kycse for a READ of FLOW over sets (elements fixed where not 0),
    // reading rssz positions per argument.
    Outcome check(const std::string& chstel, const header_records& r, std::array<std::int32_t, 7> sets,
                  std::array<std::int32_t, 7> elements = {}, std::array<std::int64_t, 7> rssz = {3, 2, 1, 1, 1, 1, 1}) {
        // Both members are reset here and then hold the result of the latest call, so
        // expect_warning and expect_pass have to run before the next check().
        ok_ = true;
        errmes_.clear();
        return run([&] { data::kycse(chstel, "FLOW", 1, sets, elements, rssz, r.se, r.basic, ok_, errmes_); });
    }

    // The lines of a fatal report, after the detail lines.
    static void expect_fatal(const Outcome& o, const std::string& kind) {
        EXPECT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), "E-Check-on-read fatal error");
        EXPECT_TRUE(o.has_line("(" + kind + " information mismatch reading from header 'FLOW')")) << o.text();
        EXPECT_TRUE(o.has_line(" You can turn off check-on-read.")) << o.text();
        EXPECT_NE(o.text().find("[TopicID:diz3.4.4]"), std::string::npos) << o.text();
    }
    void expect_warning(const Outcome& o, const std::string& kind) const {
        EXPECT_FALSE(o.stopped()) << o.message();
        EXPECT_FALSE(ok_);
        EXPECT_EQ(base::trim_right(errmes_), "W-Check-on-read warning");
        EXPECT_TRUE(o.has_line("(%%WARNING. " + kind + " info mismatch reading from header 'FLOW')")) << o.text();
        EXPECT_NE(o.text().find("[TopicID:diz3.4.4]"), std::string::npos) << o.text();
        // The heading line has %%WARNING with no blank after the signs, so a search for the signs
        // followed by a blank does not match it.
        EXPECT_EQ(o.text().find("%% "), std::string::npos) << "a warning has no detail line\n" << o.text();
    }
    void expect_pass(const Outcome& o) const {
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_TRUE(ok_);
        EXPECT_TRUE(o.lines.empty()) << o.text();
    }

    // Set numbers in the model tables. In the sets passed to check(), the places left at 0 are
    // arguments that FLOW does not have.
    int com = 0, reg = 0, area = 0, one = 0;
    bool ok_ = true;
    std::string errmes_;
};

const header_arg com_arg{"COM", {"agr", "man", "ser"}};
const header_arg reg_arg{"REG", {"north", "south"}};

TEST_F(CheckOnRead, MatchingHeaderPassesEverySetting) {
    const header_records r = labelled("flow", {com_arg, reg_arg});
    // The letters stand for set names, element names, coefficient name and exact mode, in that
    // order: w warns, f is fatal, n is off, and y in the last place turns exact mode on. The
    // header's lower-case name against FLOW shows that case does not count.
    for (const char* setting : {"wfnn", "fffn", "fffy", "wwwn", "wwwy", "nnnn"}) {
        SCOPED_TRACE(setting);
        expect_pass(check(setting, r, {com, reg}));
    }
}

TEST_F(CheckOnRead, NothingIsComparedWhenAllChecksAreOff) {
    // This header differs in coefficient name, set, elements and number of arguments. The setting
    // nnny shows that exact mode reports none of this while the three checks are off.
    const header_records r = labelled("other", {{"XYZ", {"a", "b", "c"}}});
    for (const char* setting : {"nnnn", "nnny"}) expect_pass(check(setting, r, {com, reg}));
}

TEST_F(CheckOnRead, HeaderWithoutLabellingPassesEvenExact) {
    const header_records r = labelled("other", {{"XYZ", {"a", "b", "c"}}}, false);
    expect_pass(check("fffy", r, {com, reg}));
}

TEST_F(CheckOnRead, DefaultWarnsOnAnotherSetName) {
    // sets warn, elements fatal (the default after the conversion of "wynn")
    const header_records r = labelled("flow", {com_arg, {"AREA", {"north", "south"}}});
    // AREA and REG have equal elements, so the element check finds nothing to stop on and the set
    // name alone gives the warning.
    for (const char* setting : {"wynn", "wfnn"}) {
        SCOPED_TRACE(setting);
        const Outcome o = check(setting, r, {com, reg});
        expect_warning(o, "Set");
    }
}

TEST_F(CheckOnRead, DefaultStopsOnOtherElementNames) {
    const header_records r = labelled("flow", {{"COM", {"agr", "man", "svc"}}, reg_arg});
    const Outcome o = check("wfnn", r, {com, reg});
    EXPECT_TRUE(o.has_line("%% Element number 3 in set at argument 1 on file")) << o.text();
    EXPECT_TRUE(o.has_line("  is 'svc' but expected 'ser'.")) << o.text();
    EXPECT_TRUE(o.has_line("(Set is 'COM'.)")) << o.text();
    expect_fatal(o, "Element");
}

TEST_F(CheckOnRead, FixedAndSingleElementArgumentsTakePartOnlyWhenExact) {
    // argument 2 is fixed to "south" of REG; the header names AREA there
    const header_records fixed = labelled("flow", {com_arg, {"AREA", {"south"}, 2}});
    // The READ takes one position of argument 2, element 2 of REG, so the extents are 3 and 1.
    // Outside exact mode the set named there does not count.
    expect_pass(check("fffn", fixed, {com, reg}, {0, 2}, {3, 1}));
    Outcome o = check("fffy", fixed, {com, reg}, {0, 2}, {3, 1});
    EXPECT_TRUE(o.has_line("%% Set at argument 2 on file is 'AREA' but expected 'REG'.")) << o.text();
    expect_fatal(o, "Set");

    // argument 2 read over the one-element set ONE; the header names REG
    const header_records single = labelled("flow", {com_arg, {"REG", {"north"}}});
    // No element is fixed here; argument 2 counts as single because its set has one element. The
    // element names differ too (north against only), but the set mismatch is the one reported.
    expect_pass(check("fffn", single, {com, one}, {}, {3, 1}));
    o = check("fffy", single, {com, one}, {}, {3, 1});
    EXPECT_TRUE(o.has_line("%% Set at argument 2 on file is 'REG' but expected 'ONE'.")) << o.text();
    expect_fatal(o, "Set");
}

TEST_F(CheckOnRead, SetThatTheModelLacks) {
    const header_records r = labelled("flow", {com_arg, {"XYZ", {"north", "south"}}});
    expect_warning(check("wnnn", r, {com, reg}), "Set");
    const Outcome o = check("fnnn", r, {com, reg});
    EXPECT_TRUE(o.has_line(" %% Unexpected set \"XYZ\" on the file.")) << o.text();
    EXPECT_TRUE(o.has_line("   Unexpected since this set is not in the MYX file.")) << o.text();
    expect_fatal(o, "Set");
}

TEST_F(CheckOnRead, FatalCoefficientNameComesBeforeSetWarning) {
    const header_records r = labelled("flows", {com_arg, {"AREA", {"north", "south"}}});
    // Two mismatches at different settings: the set name would only warn, the coefficient name is
    // fatal, and the fatal one must win. When both only warn, the set warning is the one given.
    const Outcome o = check("wnfn", r, {com, reg});
    EXPECT_TRUE(o.has_line("%% Coefficient name on file is 'flows' but expected 'FLOW'.")) << o.text();
    expect_fatal(o, "Coefficient");
    expect_warning(check("wnwn", r, {com, reg}), "Set");
    expect_warning(check("nnwn", r, {com, reg}), "Coefficient");
}

TEST_F(CheckOnRead, ExactModeChecksTheNumberOfArguments) {
    const header_records r = labelled("flow", {com_arg});
    // The number of arguments has no letter of its own. With the element and coefficient checks
    // off, changing the first letter from f to w turns the stop into a warning, so the set letter
    // decides.
    Outcome o = check("fnny", r, {com, reg});
    EXPECT_TRUE(o.has_line("%% Number of arguments on file is 1, expected 2.")) << o.text();
    expect_fatal(o, "Number of arguments");
    expect_warning(check("wnny", r, {com, reg}), "Number of arguments");
}

TEST_F(CheckOnRead, ShorterArgumentListOnFileIsASetMismatch) {
    // not exact: the READ compares two arguments, the header has one
    const header_records r = labelled("flow", {com_arg});
    Outcome o = check("fnnn", r, {com, reg});
    EXPECT_TRUE(o.has_line("%% Set at argument 2 on file is '' but expected 'REG'.")) << o.text();
    expect_fatal(o, "Set");
    // Although elements are fatal here, the absent argument leads only to the set warning. With
    // the set check off the next call passes, so the elements of an absent argument are no
    // mismatch.
    expect_warning(check("wfnn", r, {com, reg}), "Set");
    expect_pass(check("nfnn", r, {com, reg}));
}

TEST_F(CheckOnRead, ShorterElementListOnFileIsAnElementMismatch) {
    // the header's COM has two names where the model's has three; the
    // header's list of names ends there
    const header_records r = labelled("flow", {reg_arg, {"COM", {"agr", "man"}}});
    Outcome o = check("nfnn", r, {reg, com}, {}, {2, 3});
    EXPECT_TRUE(o.has_line("%% Element number 3 in set at argument 2 on file")) << o.text();
    EXPECT_TRUE(o.has_line("  is '' but expected 'ser'.")) << o.text();
    expect_fatal(o, "Element");
    expect_warning(check("nwnn", r, {reg, com}, {}, {2, 3}), "Element");
}

TEST_F(CheckOnRead, ExactModeSetAgainstElement) {
    // the READ fixes "south" of REG; the header has the whole set
    const header_records whole = labelled("flow", {com_arg, reg_arg});
    // Elements {0, 2} fix argument 2 at element 2 of REG while the header marks it as a whole set.
    // The set is REG on both sides, so the mismatch is one of kind.
    Outcome o = check("fffy", whole, {com, reg}, {0, 2}, {3, 1});
    EXPECT_TRUE(o.has_line("%% Found set 'REG' at argument 2 on file but")) << o.text();
    EXPECT_TRUE(o.has_line("  expected element 'south'.")) << o.text();
    expect_fatal(o, "Set/Element");
    expect_warning(check("wwny", whole, {com, reg}, {0, 2}, {3, 1}), "Set/Element");

    // the READ takes the whole of REG; the header has its element "south"
    const header_records element = labelled("flow", {com_arg, {"REG", {"south"}, 2}});
    o = check("fffy", element, {com, reg});
    EXPECT_TRUE(o.has_line("%% Found element 'south' at argument 2 on file but")) << o.text();
    EXPECT_TRUE(o.has_line("  expected set 'REG'.")) << o.text();
    expect_fatal(o, "Set/Element");
}

TEST_F(CheckOnRead, ExactModeElementAgainstElement) {
    const header_records r = labelled("flow", {com_arg, {"REG", {"north"}, 1}});
    // Both sides fix one element of REG, so the set names agree and the element decides: element 1
    // on the file against element 2 in the READ.
    Outcome o = check("fffy", r, {com, reg}, {0, 2}, {3, 1});
    EXPECT_TRUE(o.has_line("%% Element at argument 2 on file is 'north' but")) << o.text();
    EXPECT_TRUE(o.has_line("  expected 'south'.")) << o.text();
    expect_fatal(o, "Element");
    expect_pass(check("fffy", labelled("flow", {com_arg, {"REG", {"south"}, 2}}), {com, reg}, {0, 2}, {3, 1}));
}

TEST_F(CheckOnRead, DamagedElementAddressesAreNeverFollowed) {
    // addresses beyond the header's list of names: nothing is read there
    header_records r = labelled("flow", {com_arg, reg_arg});
    // The header's list holds 5 names, so place 99 lies outside it; the name then counts as blank
    // and the element check reports it.
    r.se.argelad[1] = 99;
    Outcome o = check("nfnn", r, {com, reg});
    EXPECT_TRUE(o.has_line("  is '' but expected 'north'.")) << o.text();
    expect_fatal(o, "Element");
    r.se.argstatus[1] = 'e';
    r.se.argelno[1] = 1;
    o = check("fffy", r, {com, reg}, {0, 1}, {3, 1});
    EXPECT_FALSE(o.stopped()) << o.text();
}

// The labelling as the reader gives it back from a Header Array file: FLOW
// written over extents with the labelling, then read back.
TEST_F(CheckOnRead, LabellingReadBackFromAFile) {
    // Writes the given labelling with FLOW to flow.har and reads it into fresh records. Nothing
    // passes from written to back except through the file, so a later mismatch shows labelling
    // that was lost or changed on the way.
    const auto round_trip = [&](const header_records& written, const headers::dim15& extents) {
        header_records back;
        ok([&] {
            std::string errmes;
            std::vector<float> values(6, 1.5f);
            int unit = 0;
            ASSERT_NO_FATAL_FAILURE(open_new_header_file("flow.har", unit));
            headers::v3_source src;
            src.writefromsingle = true;
            src.singlearr = values;
            headers::putv3haenossnc(unit, "FLOW", 2, extents, src, false, false, headers::ones15(), extents, true,
                                    written.se, "flows", false, errmes);
            headers::clnwhf(unit, "keep", errmes);
            bool opened = false;
            files::opflpn(unit, "flow.har", "old", "header", opened, errmes);
            ASSERT_TRUE(opened) << errmes;
            std::vector<float> into(6);
            headers::v3_target t;
            t.readintosingle = true;
            t.singlearr = into;
            std::string lname(1024, ' ');
            std::int32_t ndim = 0;
            headers::getv3hacess(unit, "FLOW", extents, t, headers::ones15(), extents, headers::subset_maps{}, false,
                                 lname, ndim, true, back.se, back.basic, errmes);
            files::clseq(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
        return back;
    };
    headers::dim15 whole = headers::ones15();
    whole[0] = 3;
    whole[1] = 2;
    header_records r = round_trip(labelled("flow", {com_arg, reg_arg}), whole);
    // A pass in exact mode with all three checks fatal means that the coefficient name, sets,
    // elements and argument kinds still match the model after the trip through the file.
    expect_pass(check("fffy", r, {com, reg}));
    r = round_trip(labelled("flow", {{"COM", {"agr", "man", "svc"}}, reg_arg}), whole);
    Outcome o = check("wfnn", r, {com, reg});
    EXPECT_TRUE(o.has_line("  is 'svc' but expected 'ser'.")) << o.text();
    expect_fatal(o, "Element");

    // argument 2 fixed to "north" of REG on the file; the READ fixes "south"
    headers::dim15 column = headers::ones15();
    column[0] = 3;
    r = round_trip(labelled("flow", {com_arg, {"REG", {"north"}, 1}}), column);
    o = check("fffy", r, {com, reg}, {0, 2}, {3, 1});
    EXPECT_TRUE(o.has_line("%% Element at argument 2 on file is 'north' but")) << o.text();
    expect_fatal(o, "Element");
    // The same header passes once the READ fixes element 1, so the stop above came from the choice
    // of element and not from the trip through the file.
    expect_pass(check("fffy", r, {com, reg}, {0, 1}, {3, 1}));
}

}  // namespace check_on_read_test
