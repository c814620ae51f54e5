// The set, element, subset and variable headers written in both forms, with
// and without the post-simulation sets, checked against hand-derived contents
// and read back through the readers that size an Equations file and take an
// earlier run's set tables; and the refusals of bad sizes.
//
// The model of these tests has five sets, the second of them a
// post-simulation set that comes before ordinary ones:
//   1 COM  size 2, known: agr mfg            (element store 1-2)
//   2 POST size 2, known: p1 p2, post-sim    (3-4)
//   3 REG  size 3, known: north south east   (5-7), intertemporal
//   4 SUB  size 1, known: mfg                (8)
//   5 UNK  size 2, elements not known
// subsets SUB of COM (map 2) and SUB of POST (map 1, post-sim), and four
// variables: p_x(COM) "c", q_post(POST) "b", z(REG,SUB) "c", o() "o".
// Leaving POST out, the file's sets are COM 1, REG 2, SUB 3, UNK 4.
#include <algorithm>
#include <functional>

#include "base/fixed_text.h"
#include "base/run_switches.h"
#include "equations/description_headers.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/header_interface.h"
#include "headers/xxnb_xxwt.h"
#include "memory/variable_lists.h"
#include "memory/work_array.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"
#include "tests/headers/har_test_support.h"

namespace description_headers_test {

using har_test::payload;

// Takes the list by value, so the brace lists of the fixture can be padded in place and returned.
// Every entry of a table must come out at one length, because the headers store strings of fixed
// width; expected values are compared after trimming instead.
std::vector<std::string> padded(std::vector<std::string> v, std::size_t len) {
    for (auto& s : v) s = base::pad_to(s, len);
    return v;
}

// The tables run in parallel and are read by 1-based number. REG is set 3, so its size is stsz[2]
// = 3 and its first element is elad[2] = 5, which makes entries 5 to 7 of stel its own. Adding or
// moving a set means changing every st table, mmel, stel and the set numbers held in ssltsn,
// ssbgsn and vcstn together.
struct model_fixture {
    std::int32_t numst = 5;
    std::vector<std::string> stnam = padded({"COM", "POST", "REG", "SUB", "UNK"}, 12);
    std::vector<std::int32_t> stsz{2, 2, 3, 1, 2};
    std::vector<std::string> stlb = padded({"commodities", "post-simulation set", "regions", "sub", "unknown"}, 80);
    std::vector<char> stelst{'k', 'k', 'k', 'k', 'u'};
    std::vector<char> stpostsim{'n', 'y', 'n', 'n', 'n'};
    std::vector<char> sttp{'n', 'n', 'i', 'n', 'n'};
    // Each start is the previous start plus the previous size: 1, 1+2=3, 3+2=5, 5+3=8. UNK has no
    // known elements, so it has no place in stel and its address is 0.
    std::vector<std::int32_t> elad{1, 3, 5, 8, 0};
    std::vector<std::int32_t> stszub{2, 2, 3, 1, 2};
    std::int32_t mmel = 8;
    std::vector<std::string> stel = padded({"agr", "mfg", "p1", "p2", "north", "south", "east", "mfg"}, 12);
    std::int32_t numss = 2;
    // Small set and big set of each subset, as model numbers: subset 1 is set 4 in set 1, subset 2
    // is set 4 in set 2. These numbers have to be changed when a file leaves a set out.
    std::vector<std::int32_t> ssltsn{4, 4}, ssbgsn{1, 2};
    // ssmpst gives the 1-based place in ssmp where the mapping of a subset starts. SUB has one
    // element, so each mapping takes one entry: subset 1 reads ssmp entry 1, which is 2, the place
    // of mfg in COM; subset 2 reads entry 2, which is 1.
    std::vector<std::int64_t> ssios{0, 0}, ssmpst{1, 2}, ssmp{2, 1};
    // The second subset has the post-simulation set as its big set and is flagged for that, so it
    // drops out of a file along with POST.
    std::vector<char> sspostsim{'n', 'y'};
    std::int32_t numvc = 4;
    std::vector<char> vcstat{'c', 'b', 'c', 'o'};
    // The argument counts cut vcstn into pieces, in variable order: p_x takes entry 1, q_post
    // entry 2, z entries 3 and 4, and o none. The counts must add up to the length of vcstn, here
    // 1+1+2+0 = 4.
    std::vector<std::int32_t> vcnind{1, 1, 2, 0};
    std::vector<std::int32_t> vcstn{1, 2, 3, 4};
    std::vector<std::string> vclb = padded({"price of x", "post quantity", "z by region", "omitted"}, 80);
    std::vector<char> vpq{'p', 'q', 'v', 'n'};
};

// Shared ground for the tests: a fresh model per test, writers that put it on a file in either
// form, and readers that bring headers back as plain vectors for comparison. One errmes string is
// handed to all the calls; refusals are checked through expect_stop, not through errmes.
class DescriptionHeaders : public har_test::HarTest {
protected:
    model_fixture m;
    std::string errmes;

    // The tables, work arrays and allocation ceiling are global and outlive a test. Clearing them
    // here also covers a test that returned early on a failed ASSERT, which would otherwise leave,
    // for example, a ceiling of 16 in force for the tests after it. The base class cleans up last.
    void TearDown() override {
        memory::set_allocation_ceiling(std::nullopt);
        model_tables::reset_set_tables();
        memory::reset_jwinc6();
        memory::reset_work_arrays();
        har_test::HarTest::TearDown();
    }

    // Opens a file for reading back as unformatted stream, as the "4b" tests do. The ASSERT needs
    // a function returning void, and on failure it leaves only this helper: the calling test
    // carries on with the unit unopened.
    void open_stream(int unit, const std::string& name, files::open_status status) {
        files::open_request s;
        s.name = path(name);
        s.status = status;
        s.access = files::access_kind::stream;
        s.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
    }

    // The headers of an Equations file, as the equations organiser writes
    // them: post-simulation sets left out.
    void write_equations_headers(int unit, const std::string& type, bool writeelad) {
        // The second of the two flags is the one that leaves post-simulation sets out: it is true
        // in the calls here and false in write_solution_headers. The dimension after it must cover
        // the sets, since stpostsim is looked up by model set number.
        equations::wrsts(unit, type, 5, m.numst, m.stnam, m.stsz, m.stlb, true, true, 5, m.stpostsim, errmes);
        // The addresses passed in are those of the model, but a file without POST needs its own.
        // With writeelad on, the ELAD of the file becomes 1, 3, 6, 7, while the model has 1, 3, 5,
        // 8, 0.
        equations::wrstel(unit, type, 5, m.numst, m.stsz, m.stelst, m.mmel, m.stel, true, true, 5, m.stpostsim,
                          writeelad, m.elad, m.stszub, errmes);
        // Action "c" picks the variables with status 'c', here p_x and z. Their arguments, sets 1,
        // 3 and 4 of the model, go out as 1, 2, 3, so this call needs stpostsim to renumber just
        // as the set writers do.
        equations::kywcva("c", unit, type, m.numvc, m.vcstat, m.vcnind, 4, m.vcstn, m.vclb, m.vpq, true, 5, m.numst,
                          m.stpostsim, errmes);
        // The offsets, mapping starts and mapping are 64-bit in the model, hence this writer;
        // wrssmp is called with 32-bit tables in another test. Both the flags of the sets and
        // those of the subsets are passed: the first renumber the sets, the second drop whole
        // subsets.
        equations::wrssmpi8(unit, type, 2, m.numss, m.ssltsn, m.ssbgsn, m.ssios, m.ssmpst, 5, m.numst, m.sttp, m.stsz,
                            2, 2, m.ssmp, true, true, 5, m.stpostsim, 2, m.sspostsim, errmes);
        // These two lists must follow the order in which kywcva picks the "c" variables, or names
        // and arguments on the file no longer belong together. The component counts are handed in,
        // not worked out from the sets, so the maxncp of 6 that size_file expects comes from here.
        const std::vector<std::string> vars = padded({"p_x", "z"}, 15);
        const std::vector<std::int32_t> ncp{2, 6};
        equations::wrvars(unit, type, "c", 2, 2, vars, ncp, errmes);
        // One letter for each "c" variable, in the same order as the names above. This list is
        // separate from the vpq letters of the model, where z has 'v'.
        const std::vector<char> cvctp{'p', 'c'};
        equations::wrvctp(unit, type, "c", 2, cvctp, errmes);
    }

    // The headers of a Solution file: every set kept.
    void write_solution_headers(int unit, const std::string& type) {
        // With the second flag false the post-simulation letters are passed but nothing is left
        // out, so set numbers, addresses and subset tables reach the file as the model has them.
        equations::wrsts(unit, type, 5, m.numst, m.stnam, m.stsz, m.stlb, true, false, 5, m.stpostsim, errmes);
        equations::wrstel(unit, type, 5, m.numst, m.stsz, m.stelst, m.mmel, m.stel, true, false, 5, m.stpostsim, true,
                          m.elad, m.stszub, errmes);
        equations::wrssmpi8(unit, type, 2, m.numss, m.ssltsn, m.ssbgsn, m.ssios, m.ssmpst, 5, m.numst, m.sttp, m.stsz,
                            2, 2, m.ssmp, true, false, 5, m.stpostsim, 2, m.sspostsim, errmes);
    }

    // Asks the header for its item count and item length first, then sizes the buffer from them.
    // Room for at least one item is kept even when the header holds none; the result still has n
    // entries, so an empty header gives an empty list.
    std::vector<std::string> strings_at(int unit, const std::string& header) {
        const auto info = headers::get_header_info(unit, base::str(header));
        std::int32_t n = 0;
        headers::hahmd1(unit, header, n, errmes);
        std::string chars(static_cast<std::size_t>(std::max(n, 1) * info.c_len), ' ');
        std::int32_t nread = 0, chl = 0;
        std::string lname;
        headers::getcvn(unit, header, headers::fixed_strings{chars, info.c_len}, std::max(n, 1), 1, nread, chl, lname,
                        errmes);
        std::vector<std::string> out;
        for (std::int32_t k = 0; k < n; ++k) {
            // Items lie end to end without separators, so item k starts at k * chl. For a 12-wide
            // STNM, REG as the second name is taken from characters 12 to 23 and trimmed. Trimming
            // is on the right only, so leading blanks stay visible to the tests.
            out.emplace_back(base::trim_right(chars.substr(static_cast<std::size_t>(k * chl), static_cast<std::size_t>(chl))));
        }
        return out;
    }
    // Reads an integer header as a matrix of one column, after asking for its count. As in
    // strings_at, one place is kept for an empty header, and the final resize cuts it away again.
    std::vector<std::int32_t> ints_at(int unit, const std::string& header) {
        std::int32_t n = 0;
        headers::hahmd1(unit, header, n, errmes);
        std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(n, 1)));
        std::string lname;
        headers::getimc(unit, header, v, std::max(n, 1), 1, n, 1, lname, errmes);
        v.resize(static_cast<std::size_t>(n));
        return v;
    }
    std::string lname_at(int unit, const std::string& header) {
        return headers::get_header_info(unit, base::str(header)).lname;
    }

    // Takes the first n entries only, since the tables read into are larger than what the file
    // holds. The caller must keep n within the vector, as the loop does not check it.
    static std::vector<std::string> trimmed(const std::vector<std::string>& v, std::size_t n) {
        std::vector<std::string> out;
        for (std::size_t k = 0; k < n; ++k) out.emplace_back(base::trim_right(v[k]));
        return out;
    }

    // The size results of rdneqsl, compared as one record.
    struct sizes {
        // No count on a file can be -9, so a result that rdneqsl leaves unset differs from any
        // expected record instead of passing as a zero.
        std::int32_t nvar = -9, nvarstn = -9, maxncp = -9, numst = -9, numstel = -9, numss = -9, nssmp = -9;
        bool stav = false, stelav = false, vcalav = false, ssinav = false;
        // The defaulted comparison takes in every member, so a result added to this struct is
        // compared at once and needs a value in each expected record too.
        bool operator==(const sizes&) const = default;
    };
    // The false and the empty type tell rdneqsl that the form of the file is not known beforehand.
    // The same call therefore serves "ha" and "4b" files, and tests the finding of the form along
    // with the sizes.
    sizes size_file(int unit) {
        sizes s;
        equations::rdneqsl(unit, false, "", s.nvar, s.nvarstn, s.maxncp, s.stav, s.numst, s.numstel, s.stelav,
                           s.vcalav, s.ssinav, s.numss, s.nssmp, errmes);
        return s;
    }

    // The sets read back with rdsts and rdste2 (capacities 10).
    struct sets_read {
        std::int32_t numst = -1, sizestel = -1;
        bool avail = false, eladfound = false, elements = false;
        std::vector<std::string> names, labels, stel;
        std::vector<std::int32_t> sizes, elad;
        std::string stelst;
    };
    // rdsts has to run first: the set count and sizes it returns are inputs of rdste2. Both
    // readers get the same form arguments, so one call tests either a form that is given or one
    // that must be found.
    sets_read read_sets(int unit, bool knowreadtype, const std::string& type) {
        sets_read r;
        // The start values are ones no file here contains. A place the readers should have filled
        // but did not then shows up as '.' or -5 in the failed comparison.
        std::vector<std::string> names(10), labels(10), stel(10, std::string(12, '.'));
        std::vector<std::int32_t> sizes(10, -5), elad(10, -5);
        std::vector<char> letters(10, '.');
        equations::rdsts(unit, knowreadtype, type, 10, "MMNST", r.avail, r.numst, names, sizes, labels, errmes);
        equations::rdste2(unit, knowreadtype, type, 10, "MMNST", r.numst, sizes, elad, r.eladfound, r.elements,
                          letters, 10, "MMEL", stel, r.sizestel, errmes);
        const auto n = static_cast<std::size_t>(r.numst);
        r.names = trimmed(names, n);
        r.labels = trimmed(labels, n);
        r.sizes.assign(sizes.begin(), sizes.begin() + r.numst);
        r.elad.assign(elad.begin(), elad.begin() + r.numst);
        r.stelst.assign(letters.begin(), letters.begin() + r.numst);
        // sizestel starts at -1 and stays there if no elements were read. Without the lower bound
        // of 0 the cast would turn it into a huge count and trimmed would run off the table.
        r.stel = trimmed(stel, static_cast<std::size_t>(std::max(r.sizestel, 0)));
        return r;
    }

    // The payload of the record after the name record `name` of a "4b" file.
    static std::string after(const std::vector<std::string>& recs, const std::string& name, std::size_t k = 1) {
        // The match is on the whole record and takes the first one found. Names shorter than four
        // characters must therefore be given with their trailing blank, as in "SSZ ".
        const auto it = std::find(recs.begin(), recs.end(), name);
        if (it == recs.end() || it + static_cast<std::ptrdiff_t>(k) >= recs.end()) return "<none>";
        return *(it + static_cast<std::ptrdiff_t>(k));
    }
    // One counted record holding a whole array.
    static std::string counted_strings(const std::vector<std::string>& values, std::size_t len) {
        // The payload opens with four blanks, the number 1 and the count twice, then the items at
        // full width. Spelling the bytes out here, apart from the writers under test, is what
        // makes the comparison mean something.
        payload p;
        p.text("    ").i4(1).i4(static_cast<std::int32_t>(values.size())).i4(static_cast<std::int32_t>(values.size()));
        for (const auto& v : values) p.text(v, len);
        return p.bytes;
    }
    // Same opening as counted_strings, with integers behind it, so {2, 3, 1, 2} gives the blanks,
    // then 1, 4, 4, then the four values.
    static std::string counted_ints(const std::vector<std::int32_t>& values) {
        payload p;
        p.text("    ").i4(1).i4(static_cast<std::int32_t>(values.size())).i4(static_cast<std::int32_t>(values.size()));
        for (std::int32_t v : values) p.i4(v);
        return p.bytes;
    }

    // Runs the action under capture and expects it to end the run with this message and exit code.
    // If it does not end, the ASSERT leaves at once, because out.end then holds nothing to look
    // at. An empty line argument means that the terminal text is not checked.
    void expect_stop(const std::function<void()>& action, const std::string& message, int exit_code,
                     const std::string& line = "") {
        auto out = run_capture::capture(action);
        ASSERT_TRUE(out.end) << message;
        EXPECT_EQ(out.end->message, message);
        EXPECT_EQ(out.end->exit_code, exit_code) << message;
        // The search compares whole terminal lines, so the text given must be complete apart from
        // the one blank added here. Where a caller's line itself begins with a blank, the terminal
        // line begins with two.
        if (!line.empty()) {
            // Lines in mode "t" begin with one blank.
            EXPECT_NE(std::find(out.terminal.begin(), out.terminal.end(), " " + line), out.terminal.end())
                << "missing line: " << line << "\nterminal:\n" << testing::PrintToString(out.terminal);
        }
        // The ended run has to be cleared before the next action, since several tests call this
        // helper repeatedly, some of them in a loop.
        run_capture::reset_run();
    }
};

// ---- the Equations file: post-simulation sets left out ---------------------------------------

TEST_F(DescriptionHeaders, EquationsFileHeadersLeaveOutPostSimulationSetsHa) {
    open_new(20, "eq.har");
    std::string ha = "ha";
    // The form is put on the file ahead of the other headers. The reads at the end of this test
    // pass no form and leave it to the readers to find.
    headers::zvflwt("wr", 20, ha, errmes);
    write_equations_headers(20, "ha", true);
    close(20);

    open_old(21, "eq.har");
    EXPECT_EQ(strings_at(21, "STNM"), (std::vector<std::string>{"COM", "REG", "SUB", "UNK"}));
    EXPECT_EQ(ints_at(21, "SSZ"), (std::vector<std::int32_t>{2, 3, 1, 2}));
    EXPECT_EQ(lname_at(21, "SSZ"), "SSZ(NUMST) - sizes of the sets");
    EXPECT_EQ(strings_at(21, "STLB"), (std::vector<std::string>{"commodities", "regions", "sub", "unknown"}));
    EXPECT_EQ(strings_at(21, "ELST"), (std::vector<std::string>{"k", "k", "k", "u"}));
    EXPECT_EQ(strings_at(21, "STEL"), (std::vector<std::string>{"agr", "mfg", "north", "south", "east", "mfg"}));
    // Running starts over the written sets: COM 1, REG 1+2=3, SUB 3+3=6. UNK has no elements and
    // gets 7, one past the last, where the model's own table has 0.
    EXPECT_EQ(ints_at(21, "ELAD"), (std::vector<std::int32_t>{1, 3, 6, 7}));
    // Variables: the "c" ones, their arguments in the file's set numbers.
    EXPECT_EQ(ints_at(21, "VCNA"), (std::vector<std::int32_t>{1, 2}));
    // p_x has set 1 and z has sets 3 and 4 in the model. With set 2 gone these become 1, 2, 3. The
    // argument of q_post is absent because that variable has status 'b'.
    EXPECT_EQ(ints_at(21, "VCAR"), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(lname_at(21, "VCNA"), "VCNIND - number of arguments for variables (condensed only)");
    EXPECT_EQ(strings_at(21, "VCLB"), (std::vector<std::string>{"price of x", "z by region"}));
    // The status letters are expected only from action "b", where two statuses are mixed; with
    // action "c" every variable written has the same one.
    EXPECT_FALSE(headers::file_has_header(21, "VCST"));
    // Set types of the written sets; the one kept subset, renumbered, with
    // its mapping moved to the start.
    EXPECT_EQ(strings_at(21, "STTP"), (std::vector<std::string>{"n", "i", "n", "n"}));
    // SUB is set 4 in the model and set 3 on the file. Its big set COM comes before POST and keeps
    // number 1.
    EXPECT_EQ(ints_at(21, "SSLS"), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(ints_at(21, "SSBS"), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(ints_at(21, "SSIO"), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(ints_at(21, "SSMS"), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(ints_at(21, "SSMP"), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(strings_at(21, "VARS"), (std::vector<std::string>{"p_x", "z"}));
    EXPECT_EQ(lname_at(21, "VARS"), "Names of the variables (condensed only)");
    EXPECT_EQ(ints_at(21, "VNCP"), (std::vector<std::int32_t>{2, 6}));
    EXPECT_EQ(strings_at(21, "VCTP"), (std::vector<std::string>{"p", "c"}));
    EXPECT_EQ(lname_at(21, "VCTP"), "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]");

    // ---- read back: sizes, sets, elements
    sizes want;
    // nvarstn is the arguments of p_x and z together, 1+2 = 3, and maxncp the larger of 2 and 6.
    // numstel is 2+3+1 = 6, as UNK adds no elements to STEL although its size is 2.
    want.nvar = 2, want.nvarstn = 3, want.maxncp = 6, want.numst = 4, want.numstel = 6, want.numss = 1,
    want.nssmp = 1, want.stav = true, want.stelav = true, want.vcalav = true, want.ssinav = true;
    EXPECT_EQ(size_file(21), want);
    const sets_read r = read_sets(21, false, "");
    EXPECT_TRUE(r.avail);
    EXPECT_TRUE(r.elements);
    EXPECT_TRUE(r.eladfound);
    EXPECT_EQ(r.names, (std::vector<std::string>{"COM", "REG", "SUB", "UNK"}));
    EXPECT_EQ(r.labels, (std::vector<std::string>{"commodities", "regions", "sub", "unknown"}));
    EXPECT_EQ(r.sizes, (std::vector<std::int32_t>{2, 3, 1, 2}));
    EXPECT_EQ(r.stelst, "kkku");
    EXPECT_EQ(r.elad, (std::vector<std::int32_t>{1, 3, 6, 7}));
    EXPECT_EQ(r.stel, (std::vector<std::string>{"agr", "mfg", "north", "south", "east", "mfg"}));
    close(21);
}

TEST_F(DescriptionHeaders, EquationsFileHeadersLeaveOutPostSimulationSets4b) {
    // A "4b" file carries no XXWT; its STEL and ELAD are Header Array headers.
    open_new(20, "eq.bin");
    write_equations_headers(20, "4b", true);
    close(20);

    const auto recs = har_test::records_of(contents("eq.bin"));
    EXPECT_EQ(after(recs, "STNM"), counted_strings({"COM", "REG", "SUB", "UNK"}, 12));
    EXPECT_EQ(after(recs, "STSZ"), counted_ints({2, 3, 1, 2}));
    EXPECT_EQ(after(recs, "ELST"), counted_strings({"k", "k", "k", "u"}, 1));
    // Each Eddd holds its own set's elements under the file's set number:
    // REG, the model's set 3, is E002 and holds north south east.
    EXPECT_EQ(after(recs, "E001"), counted_strings({"agr", "mfg"}, 12));
    EXPECT_EQ(after(recs, "E002"), counted_strings({"north", "south", "east"}, 12));
    EXPECT_EQ(after(recs, "E003"), counted_strings({"mfg"}, 12));
    // E004 would be UNK, which has no elements to write. E005 would appear only if the model's set
    // numbers were used instead of those of the file.
    EXPECT_EQ(after(recs, "E004"), "<none>");
    EXPECT_EQ(after(recs, "E005"), "<none>");
    // The sizes go under STSZ in this form and under SSZ in a Header Array file, so finding the
    // other name here would mean the forms were mixed.
    EXPECT_EQ(std::count(recs.begin(), recs.end(), "SSZ "), 0);
    // The four subset tables behind one SSI1, then SSMP.
    EXPECT_EQ(after(recs, "SSI1", 1), counted_ints({3}));
    EXPECT_EQ(after(recs, "SSI1", 2), counted_ints({1}));
    EXPECT_EQ(after(recs, "SSI1", 3), counted_ints({0}));
    EXPECT_EQ(after(recs, "SSI1", 4), counted_ints({1}));
    EXPECT_EQ(after(recs, "SSMP"), counted_ints({2}));
    EXPECT_EQ(after(recs, "VCAR"), counted_ints({1, 2, 3}));
    // VARS holds the names and right after them the counts; no VNCP.
    EXPECT_EQ(after(recs, "VARS", 1), counted_strings({"p_x", "z"}, 15));
    EXPECT_EQ(after(recs, "VARS", 2), counted_ints({2, 6}));
    EXPECT_EQ(std::count(recs.begin(), recs.end(), "VNCP"), 0);
    EXPECT_EQ(after(recs, "VCTP"), counted_strings({"p", "c"}, 1));

    // ---- read back from the file as a "4b" file, its form found on it
    open_stream(21, "eq.bin", files::open_status::old_file);
    sizes want;
    want.nvar = 2, want.nvarstn = 3, want.maxncp = 6, want.numst = 4, want.numstel = 6, want.numss = 1,
    want.nssmp = 1, want.stav = true, want.stelav = true, want.vcalav = true, want.ssinav = true;
    // The expected record is the same as for the Header Array form, although the headers behind it
    // differ: the caller need not know which form it was given.
    EXPECT_EQ(size_file(21), want);
    const sets_read r = read_sets(21, false, "");
    EXPECT_TRUE(r.avail && r.elements && r.eladfound);
    EXPECT_EQ(r.names, (std::vector<std::string>{"COM", "REG", "SUB", "UNK"}));
    EXPECT_EQ(r.sizes, (std::vector<std::int32_t>{2, 3, 1, 2}));
    EXPECT_EQ(r.stelst, "kkku");
    EXPECT_EQ(r.elad, (std::vector<std::int32_t>{1, 3, 6, 7}));
    EXPECT_EQ(r.stel, (std::vector<std::string>{"agr", "mfg", "north", "south", "east", "mfg"}));
    close(21);
}

// Takes the path on which rdste2 has neither STEL nor ELAD and must build the element table from
// the single sets.
TEST_F(DescriptionHeaders, FourBElementsReadBackFromEdddHeadersWithoutStel) {
    // Without ELAD, and with STEL taken out of the file, the reader derives
    // the addresses from the sizes and takes each set from its Eddd header.
    open_new(20, "eq.bin");
    write_equations_headers(20, "4b", false);
    close(20);
    const auto recs = har_test::records_of(contents("eq.bin"));
    std::string kept;
    bool skipping = false;
    for (const auto& r : recs) {
        // A record of exactly four bytes is taken as a header name. That holds because each data
        // record opens with blanks and three numbers and is longer than that. Everything from STEL
        // up to the next name is dropped, and the frame around each kept record is put back.
        if (r.size() == 4) skipping = r == "STEL";
        if (!skipping) kept += har_test::frame(r);
    }
    write_file("nostel.bin", kept);

    open_stream(21, "nostel.bin", files::open_status::old_file);
    const sets_read r = read_sets(21, true, "4b");
    EXPECT_TRUE(r.elements);
    EXPECT_FALSE(r.eladfound);
    // Derived from the sizes: 1, 1+2=3, 3+3=6. UNK has the letter 'u' and gets 0 here, whereas a
    // written ELAD gives it 7, so callers must not take the address of an unknown set as meaning
    // anything.
    EXPECT_EQ(r.elad, (std::vector<std::int32_t>{1, 3, 6, 0}));
    EXPECT_EQ(r.sizestel, 6);
    EXPECT_EQ(r.stel, (std::vector<std::string>{"agr", "mfg", "north", "south", "east", "mfg"}));
    close(21);
}

// ---- the Solution file: every set kept ----------------------------------------------------

TEST_F(DescriptionHeaders, SolutionFileKeepsEverySetAndTheModelNumbers) {
    open_new(20, "sl.har");
    write_solution_headers(20, "ha");
    close(20);
    open_old(21, "sl.har");
    EXPECT_EQ(strings_at(21, "STNM"), (std::vector<std::string>{"COM", "POST", "REG", "SUB", "UNK"}));
    EXPECT_EQ(strings_at(21, "STTP"), (std::vector<std::string>{"n", "n", "i", "n", "n"}));
    EXPECT_EQ(strings_at(21, "STEL"),
              (std::vector<std::string>{"agr", "mfg", "p1", "p2", "north", "south", "east", "mfg"}));
    // With no set left out the addresses equal the model's, down to the 0 of UNK.
    EXPECT_EQ(ints_at(21, "ELAD"), (std::vector<std::int32_t>{1, 3, 5, 8, 0}));
    EXPECT_EQ(ints_at(21, "SSLS"), (std::vector<std::int32_t>{4, 4}));
    EXPECT_EQ(ints_at(21, "SSBS"), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(ints_at(21, "SSMS"), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(ints_at(21, "SSMP"), (std::vector<std::int32_t>{2, 1}));
    close(21);

    open_new(22, "sl.bin");
    write_solution_headers(22, "4b");
    close(22);
    const auto recs = har_test::records_of(contents("sl.bin"));
    // Set numbers are those of the model here, so POST is E002 and REG is E003. In the Equations
    // file of the same model REG is E002; the number in the name means nothing without knowing
    // which sets were kept.
    EXPECT_EQ(after(recs, "E002"), counted_strings({"p1", "p2"}, 12));
    EXPECT_EQ(after(recs, "E003"), counted_strings({"north", "south", "east"}, 12));
    EXPECT_EQ(after(recs, "SSI1", 1), counted_ints({4, 4}));
    EXPECT_EQ(after(recs, "SSI1", 2), counted_ints({1, 2}));
    open_stream(23, "sl.bin", files::open_status::old_file);
    const sets_read r = read_sets(23, true, "4b");
    EXPECT_EQ(r.names, (std::vector<std::string>{"COM", "POST", "REG", "SUB", "UNK"}));
    EXPECT_TRUE(r.eladfound);
    EXPECT_EQ(r.elad, (std::vector<std::int32_t>{1, 3, 5, 8, 0}));
    EXPECT_EQ(r.stel, (std::vector<std::string>{"agr", "mfg", "p1", "p2", "north", "south", "east", "mfg"}));
    close(23);
}

TEST_F(DescriptionHeaders, KnownSetOfUnknownSizeKeepsItsRoomInTheSolutionFile) {
    // Set B is known but its size is still negative: STEL keeps its bound of 3.
    const std::vector<std::int32_t> stsz{2, -1, 1}, elad{1, 3, 6}, stszub{2, 3, 1};
    const std::vector<char> stelst{'k', 'k', 'k'}, post{'n', 'n', 'n'};
    const std::vector<std::string> stel = padded({"a1", "a2", "b1", "b2", "b3", "c1"}, 12);
    open_new(20, "room.har");
    equations::wrstel(20, "ha", 3, 3, stsz, stelst, 6, stel, true, false, 3, post, true, elad, stszub, errmes);
    close(20);
    open_old(21, "room.har");
    EXPECT_EQ(strings_at(21, "STEL"), (std::vector<std::string>{"a1", "a2", "b1", "b2", "b3", "c1"}));
    close(21);
}

TEST_F(DescriptionHeaders, SubsetsFollowTheFilesSetNumbers) {
    // Set 1 is a post-simulation set, no subset is: the subset 3 of 2 names
    // the file's sets 2 and 1. With no post-simulation set at all the tables
    // are written as they stand.
    struct {
        std::vector<char> stpostsim;
        std::vector<std::int32_t> ssls, ssbs;
    } cases[] = {{{'y', 'n', 'n'}, {2}, {1}}, {{'n', 'n', 'n'}, {3}, {2}}};
    // Post-simulation set first: small set 3 becomes 2 and big set 2 becomes 1. No such set: 3 and
    // 2 stay. Both cases run with the leaving-out flag on, so the flag alone must not shift any
    // number.
    for (const auto& c : cases) {
        const std::vector<std::int32_t> ltsn{3}, bgsn{2}, ssz{4, 2, 1}, ios{0}, mpst{1}, mp{2};
        const std::vector<char> sttp{'n', 'n', 'n'}, sspost{'n'};
        open_new(20, "ss.har");
        equations::wrssmp(20, "ha", 1, 1, ltsn, bgsn, ios, mpst, 3, 3, sttp, ssz, 1, 1, mp, true, true, 3,
                          c.stpostsim, 1, sspost, errmes);
        close(20);
        open_old(21, "ss.har");
        EXPECT_EQ(ints_at(21, "SSLS"), c.ssls);
        EXPECT_EQ(ints_at(21, "SSBS"), c.ssbs);
        // The mapping value is a place within the big set, not a set number, so it stays 2 in both
        // cases while SSLS and SSBS change.
        EXPECT_EQ(ints_at(21, "SSMP"), (std::vector<std::int32_t>{2}));
        close(21);
    }
}

// ---- variables and accuracy summaries ------------------------------------------------------

TEST_F(DescriptionHeaders, BackSolvedVariablesCarryStatusAndTypeLetters) {
    // Action "b" takes statuses 'c' and 'b' and passes over o, whose status is 'o'. The
    // leaving-out flag is false, so q_post keeps set 2 and the arguments stay 1, 2, 3, 4.
    open_new(20, "b.har");
    equations::kywcva("b", 20, "ha", m.numvc, m.vcstat, m.vcnind, 4, m.vcstn, m.vclb, m.vpq, false, 5, m.numst,
                      m.stpostsim, errmes);
    close(20);
    open_old(21, "b.har");
    EXPECT_EQ(ints_at(21, "VCNA"), (std::vector<std::int32_t>{1, 1, 2}));
    EXPECT_EQ(ints_at(21, "VCAR"), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(strings_at(21, "VCST"), (std::vector<std::string>{"c", "b", "c"}));
    EXPECT_EQ(strings_at(21, "VPQT"), (std::vector<std::string>{"p", "q", "v"}));
    EXPECT_EQ(lname_at(21, "VCLB"), "VCLB - labelling information for variables (condensed+backsolved)");
    close(21);
}

TEST_F(DescriptionHeaders, AccuracySummariesWrittenAndCopied) {
    // Room for three lines is set up before any is filled. Only two are used, so the file has to
    // follow numvarsumstrings and not the room.
    memory::kyacsall("v", 3, errmes);
    memory::kyacsall("d", 3, errmes);
    auto& acc = memory::zvaccsum;
    acc.varaccsumstrings(1) = base::pad_to("Line one", 132);
    acc.varaccsumstrings(2) = base::pad_to("  second line is longer", 132);
    acc.numvarsumstrings = 2;
    acc.varaccsumtype = 'o';

    open_new(20, "s.har");
    auto out = run_capture::capture([&] { equations::zvwiacs("w", 20, 0, errmes); });
    EXPECT_FALSE(out.end);
    close(20);
    open_old(21, "s.har");
    EXPECT_EQ(strings_at(21, "ACSV"), (std::vector<std::string>{"Line one", "  second line is longer"}));
    // The lines are held at 132 characters but written at the length of the longest after
    // trimming: the second one, with its two leading blanks, has 23.
    EXPECT_EQ(headers::get_header_info(21, base::str("ACSV")).c_len, 23);
    EXPECT_EQ(lname_at(21, "ACSV"), "Overall Variable Accuracy Summary");
    EXPECT_FALSE(headers::file_has_header(21, "ACSD"));  // no data summary lines

    open_new(22, "copy.har");
    // Action "rw" copies from the second unit, 21, to the first, 22. The source has no ACSD, and
    // the copy must not gain one.
    equations::zvwiacs("rw", 22, 21, errmes);
    close(22);
    close(21);
    open_old(23, "copy.har");
    EXPECT_EQ(strings_at(23, "ACSV"), (std::vector<std::string>{"Line one", "  second line is longer"}));
    EXPECT_FALSE(headers::file_has_header(23, "ACSD"));
    close(23);

    // Action "i" empties the stored summary and uses neither unit, which is why both are 0.
    equations::zvwiacs("i", 0, 0, errmes);
    EXPECT_EQ(acc.numvarsumstrings, 0);
    EXPECT_EQ(acc.varaccsumtype, ' ');
}

TEST_F(DescriptionHeaders, ChangeTypesWrittenWithoutEchoThatIsRestored) {
    // The echo is turned on first so that both checks below can fail: the writer must show nothing
    // even so, and must leave the setting at "on" when it returns.
    base::zvseha("on", errmes);
    const std::vector<char> types{'p', 'c', 'p'};
    open_new(20, "t.har");
    auto out = run_capture::capture([&] { equations::wrvctp(20, "ha", "b", 3, types, errmes); });
    EXPECT_TRUE(out.terminal.empty());
    std::string eha(5, ' ');
    // The setting comes back in a string of fixed length, filled with blanks, so it is trimmed
    // before the comparison.
    base::zveha(eha, errmes);
    EXPECT_EQ(base::trim_right(eha), "on");
    close(20);
    open_old(21, "t.har");
    EXPECT_EQ(lname_at(21, "VCTP"), "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]");
    close(21);
}

// ---- an earlier run's set tables ------------------------------------------------------------

TEST_F(DescriptionHeaders, EarlierRunsSetTablesReadBackWithBoundsApartFromAddresses) {
    open_new(20, "old.slc");
    std::string ha = "ha";
    headers::zvflwt("wr", 20, ha, errmes);
    write_solution_headers(20, "ha");
    // The bounds differ from the sizes 2, 2, 3, 1, 2 in four of the five sets, so a mix-up of SZUB
    // and SSZ cannot pass. Likewise sist has a single 1, in third place, to catch a shifted table.
    const std::vector<std::int32_t> vrno{6}, szub{4, 4, 6, 2, 9}, sist{0, 0, 1, 0, 0};
    headers::putiv(20, "VRNO", vrno, 1, 1, 1, 1, "version", errmes);
    headers::putiv(20, "SZUB", szub, 5, 1, 5, 1, "bounds", errmes);
    headers::putiv(20, "SIST", sist, 5, 1, 5, 1, "starts", errmes);
    close(20);

    // The global tables must have their room before the readers run, since kyrtb1 fills several of
    // them directly and not through its arguments.
    model_tables::allst("p", 5, "E-st");
    model_tables::allss("p", 2, "E-ss");
    memory::allssm("p", 2, errmes);
    memory::allel("p", 10, errmes);
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;
    ss.numss = 2;
    memory::jwinc6.nssmp = 2;
    // A mark no address can equal. If kyrtb1 wrote bounds or starts into stadd, the check after it
    // would show it.
    for (int i = 1; i <= 5; ++i) st.stadd(i) = -77;

    open_old(21, "old.slc");
    std::int32_t numstf = 0, numssf = 0, nssmpf = 0, neltf = 0;
    // Compares the set and subset counts of the file with those of the model, given as 5 and 2,
    // and returns what it found. It goes first because numstf is an input of kyrtb1.
    equations::kyntb1(21, 5, 2, numstf, numssf, nssmpf, errmes);
    EXPECT_EQ(numstf, 5);
    EXPECT_EQ(numssf, 2);
    EXPECT_EQ(nssmpf, 2);
    equations::kyrtb1(21, numstf, st.stszub.values(), false, neltf, errmes);
    EXPECT_EQ(st.stszub.values(), szub);
    EXPECT_EQ(st.stadd.values(), std::vector<std::int32_t>(5, -77));  // the addresses are not touched
    EXPECT_EQ(st.ssz.values(), m.stsz);
    EXPECT_EQ(st.stist.values(), sist);
    EXPECT_EQ(trimmed(st.stnam.values(), 5), (std::vector<std::string>{"COM", "POST", "REG", "SUB", "UNK"}));
    EXPECT_EQ(st.sttp.values(), m.sttp);
    EXPECT_EQ(st.stelst.values(), m.stelst);
    EXPECT_EQ(memory::jwinc6.ssmp.values(), (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(ss.ssltsn.values(), (std::vector<std::int32_t>{4, 4}));
    EXPECT_EQ(ss.ssbgsn.values(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(ss.ssios.values(), (std::vector<std::int64_t>{0, 0}));
    // One entry more than there are subsets. The last, 3, is one past the 2 mapping entries, so
    // the length of a mapping is the next start less its own: 2-1 = 1 and 3-2 = 1.
    EXPECT_EQ(ss.ssmpst.values(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(neltf, 8);

    // The second step needs the sizes, bounds and letters that kyrtb1 has just read. It fills in
    // the addresses and the element names, so stadd loses its marks here.
    equations::kyrtb2(21, 5, 5, st.ssz.values(), st.stszub.values(), st.stadd.values(), st.stelst.values(), 10,
                      memory::jwinc3.stel.values(), false, errmes);
    EXPECT_EQ(st.stadd.values(), m.elad);
    EXPECT_EQ(trimmed(memory::jwinc3.stel.values(), 8),
              (std::vector<std::string>{"agr", "mfg", "p1", "p2", "north", "south", "east", "mfg"}));
    EXPECT_EQ(st.stszub.values(), szub);
    close(21);
}

TEST_F(DescriptionHeaders, EarlierFilesThatDoNotFitAreRefused) {
    open_new(20, "small.slc");
    write_solution_headers(20, "ha");
    // The file that reads back in the test before this has VRNO 6. This one has 5 and no SZUB or
    // SIST, yet its counts fit the model, so it gets past kyntb1 with 5 and 2 and is refused only
    // by kyrtb1.
    const std::vector<std::int32_t> vrno{5};
    headers::putiv(20, "VRNO", vrno, 1, 1, 1, 1, "version", errmes);
    close(20);
    open_old(21, "small.slc");
    std::int32_t a = 0, b = 0, c = 0;
    expect_stop([&] { equations::kyntb1(21, 6, 2, a, b, c, errmes); }, "E-Incompatible BCV file", 1,
                " The BCV file has 5 sets but the model has 6.");
    expect_stop([&] { equations::kyntb1(21, 5, 3, a, b, c, errmes); }, "E-Incompatible BCV file", 1,
                " The BCV file has 2 subsets but the model has 3.");
    std::vector<std::int32_t> szub(5);
    expect_stop([&] { equations::kyrtb1(21, 5, szub, false, a, errmes); }, "E-Not current BCV file", 1,
                " Rerun this program and create new Equations/BCV files.");
    close(21);
}

TEST_F(DescriptionHeaders, EarlierSubsetNamingAMissingSetIsRefused) {
    // One set of size 2 and one subset whose small set is number 9.
    open_new(20, "sub.slc");
    // Writes a list in one piece, so its length serves as both the room and the total. The header
    // name doubles as the long name, which no check here reads.
    const auto ints = [&](const char* h, std::vector<std::int32_t> v) {
        const auto n = static_cast<std::int32_t>(v.size());
        headers::putiv(20, h, v, n, 1, n, 1, h, errmes);
    };
    // The items arrive joined in one string, and their number is its length over the item length:
    // COM padded to 12 gives 12/12 = 1. A string that is not a whole multiple would lose its tail.
    const auto chars = [&](const char* h, std::string v, std::int32_t len) {
        const auto n = static_cast<std::int32_t>(v.size()) / len;
        headers::putcv(20, h, headers::fixed_strings{v, len}, n, 1, n, len, h, errmes);
    };
    ints("VRNO", {6});
    ints("SSZ ", {2});
    ints("SZUB", {2});
    ints("SIST", {0});
    chars("STNM", base::pad_to("COM", 12), 12);
    chars("STTP", "n", 1);
    ints("SSMP", {1});
    ints("SSIO", {0});
    ints("SSMS", {1, 2});
    // The one value out of range: the file has a single set, so 9 names nothing, while SSBS with 1
    // is valid. The other headers fit together so that the stop can be put down to this table.
    ints("SSLS", {9});
    ints("SSBS", {1});
    chars("ELST", "k", 1);
    close(20);
    model_tables::allst("p", 1, "E-st");
    model_tables::allss("p", 1, "E-ss");
    memory::allssm("p", 1, errmes);
    model_tables::ss.numss = 1;
    memory::jwinc6.nssmp = 1;
    open_old(21, "sub.slc");
    std::vector<std::int32_t> szub(1);
    std::int32_t neltf = 0;
    expect_stop([&] { equations::kyrtb1(21, 1, szub, false, neltf, errmes); },
                "E-Subset table of BCV file out of range", 1, " Subset number 1 of the BCV file is out of range.");
    close(21);
}

// ---- bad sizes on read ---------------------------------------------------------------------

TEST_F(DescriptionHeaders, BadSizesOnReadAreRefused) {
    const std::vector<std::string> names12 = padded({"A", "B"}, 12), names10 = padded({"A", "B"}, 10);
    const std::vector<std::string> labels = padded({"a", "b"}, 80);
    const std::vector<std::string> els = padded({"x1", "x2", "y1"}, 12);
    struct bad_case {
        const char* what;
        std::function<void(int)> write;  // puts the headers of a file of two sets, sizes 2 and 1
        std::function<void(int)> read;
        std::string message;
        std::string line;
    };
    // Takes the item length from the first name, which lets one case write names of 10 characters.
    // The count of sizes follows the list given, independent of the two names, so a third size can
    // be put in.
    const auto put_sets = [&](int u, const std::vector<std::string>& names, std::vector<std::int32_t> sizes) {
        std::string n = base::pad_to(names[0], names[0].size()) + names[1];
        const auto len = static_cast<std::int32_t>(names[0].size());
        headers::putcv(u, "STNM", headers::fixed_strings{n, len}, 2, 1, 2, len, "names", errmes);
        headers::putiv(u, "SSZ ", sizes, static_cast<std::int32_t>(sizes.size()), 1,
                       static_cast<std::int32_t>(sizes.size()), 1, "sizes", errmes);
        std::string l = labels[0] + labels[1];
        headers::putcv(u, "STLB", headers::fixed_strings{l, 80}, 2, 1, 2, 80, "labels", errmes);
    };
    // els always supplies three names, but nel sets how many the header holds, so 2 gives a STEL
    // too short for the sizes 2 and 1. With an empty elad no ELAD header is written, and the
    // reader must work from the sizes.
    const auto put_elements = [&](int u, std::int32_t nel, std::vector<std::int32_t> elad) {
        std::string k = "kk";
        headers::putcv(u, "ELST", headers::fixed_strings{k, 1}, 2, 1, 2, 1, "letters", errmes);
        std::string e = els[0] + els[1] + els[2];
        headers::putcv(u, "STEL", headers::fixed_strings{e, 12}, 3, 1, nel, 12, "elements", errmes);
        if (!elad.empty()) headers::putiv(u, "ELAD", elad, 2, 1, 2, 1, "addresses", errmes);
    };
    // Results shared by all the read lambdas through references. Nothing looks at their values, as
    // each case must end in a refusal.
    std::vector<std::string> nm(4), lb(4), stel(4);
    std::vector<std::int32_t> sz(4), ad(4);
    std::vector<char> lt(4);
    std::int32_t n = 0, sizestel = 0;
    bool avail = false, found = false;
    const std::vector<std::int32_t> sizes21{2, 1};
    const auto rdsts = [&](int u) { equations::rdsts(u, true, "ha", 4, "MMNST", avail, n, nm, sz, lb, errmes); };
    // Makes a reader for a given element room. mmel is copied into the inner lambda because the
    // parameter is gone by the time the case runs; the other names belong to the test and may be
    // held by reference.
    const auto rdste2 = [&](std::int32_t mmel) {
        return [&, mmel](int u) {
            equations::rdste2(u, true, "ha", 4, "MMNST", 2, sizes21, ad, found, avail, lt, mmel, "MMEL", stel,
                              sizestel, errmes);
        };
    };
    // The sizes 2 and 1 ask for 3 elements. ELAD {1, 4} puts set 2 at place 4 of 3, and {1, 0}
    // before the first place; both name set 2. In the room case the file is sound and only the
    // caller's 2 places fall short of 3.
    const bad_case cases[] = {
        {"names of 10 characters", [&](int u) { put_sets(u, names10, {2, 1}); }, rdsts, "E-NCRead/LLST problem", ""},
        {"three sizes for two sets", [&](int u) { put_sets(u, names12, {2, 1, 4}); }, rdsts,
         "E-Header size differs from the expected one", " Header 'SSZ' holds 3 values where 2 are expected."},
        {"STEL shorter than the sets", [&](int u) { put_elements(u, 2, {}); }, rdste2(4), "E-NEltExpect too large",
         "NEltExpect=3, NEltFound=2"},
        {"ELAD past STEL", [&](int u) { put_elements(u, 3, {1, 4}); }, rdste2(4),
         "E-Not room for elements of set in STEL", "Set number 2"},
        {"ELAD below 1", [&](int u) { put_elements(u, 3, {1, 0}); }, rdste2(4),
         "E-Not room for elements of set in STEL", "Set number 2"},
        {"element room too small", [&](int u) { put_elements(u, 3, {1, 3}); }, rdste2(2), "E-MMEL not large enough",
         "MMEL=2, NEltFound=3"},
        {"variable names of 12 characters",
         [&](int u) {
             // Variable names are 15 characters wide in the files written above; these are 12, the
             // width of set names.
             std::string v = names12[0] + names12[1];
             headers::putcv(u, "VARS", headers::fixed_strings{v, 12}, 2, 1, 2, 12, "vars", errmes);
             const std::vector<std::int32_t> ncp{1, 1};
             headers::putiv(u, "VNCP", ncp, 2, 1, 2, 1, "ncp", errmes);
         },
         [&](int u) {
             std::int32_t mx = 0;
             equations::rdvars(u, true, "ha", 4, "MMVNME", mx, n, nm, sz, errmes);
         },
         "E-NCRead/LLVC problem", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_new(20, "bad.har");
        c.write(20);
        close(20);
        open_old(21, "bad.har");
        expect_stop([&] { c.read(21); }, c.message, 1, c.line);
        // A refused read never reaches a close, so unit 21 is still open and the header state
        // still refers to it. Both are reset before the next case uses the same units and file
        // name.
        files::reset_units();
        headers::reset_headers_state();
    }
}

TEST_F(DescriptionHeaders, SizingWithoutRoomForTheLocalArraysStopsCleanly) {
    open_new(20, "eq.har");
    write_equations_headers(20, "ha", true);
    close(20);
    open_old(21, "eq.har");
    memory::set_allocation_ceiling(16);  // less than two names
    // Memory that is not there is said to be so, never an array allocated twice.
    expect_stop([&] { size_file(21); }, "E-Insufficient memory for a work array of RDNEQSL", 1,
                " %% Not enough memory for a work array of RDNEQSL:");
    // Lifted before the file is closed, so the limit covers only the call under test.
    memory::set_allocation_ceiling(std::nullopt);
    close(21);
}

TEST_F(DescriptionHeaders, FourBElementHeaderOfAnotherSizeIsRefused) {
    // E002 holds two names where set 2 has one.
    std::string bytes;
    // Built by hand, as the writers would not produce such a file. It has no STEL, so the names
    // must come from the Eddd headers; E001 fits its size of 2, which leaves E002 as the one that
    // is refused.
    bytes += har_test::frame("ELST") + har_test::frame(counted_strings({"k", "k"}, 1));
    bytes += har_test::frame("E001") + har_test::frame(counted_strings({"x1", "x2"}, 12));
    bytes += har_test::frame("E002") + har_test::frame(counted_strings({"y1", "y2"}, 12));
    write_file("e.bin", bytes);
    open_stream(21, "e.bin", files::open_status::old_file);
    std::vector<std::string> stel(4);
    std::vector<std::int32_t> ad(4);
    std::vector<char> lt(4);
    const std::vector<std::int32_t> sizes{2, 1};
    std::int32_t sizestel = 0;
    bool found = false, avail = false;
    expect_stop([&] {
        equations::rdste2(21, true, "4b", 4, "MMNST", 2, sizes, ad, found, avail, lt, 4, "MMEL", stel, sizestel,
                          errmes);
    }, "E-N1 /= STSZ(I)", 1);
}

// ---- writers' refusals ----------------------------------------------------------------------

TEST_F(DescriptionHeaders, WritersRefuseWhatTheyCannotWrite) {
    // One wrong letter in second place; the others are valid, so a writer that looked only at the
    // first set would miss it.
    const std::vector<char> bad_post{'n', 'x', 'n', 'n', 'n'};
    // 2 to the power 40 does not fit the 32-bit integers of the file. The shift is made on a
    // 64-bit 1, since shifting an int that far is undefined.
    const std::vector<std::int64_t> huge{std::int64_t{1} << 40, 1};
    // No variable has status 'c', so action "c" finds none and must refuse instead of writing an
    // empty header.
    const std::vector<char> all_o{'o', 'o', 'o', 'o'};
    struct {
        const char* what;
        std::function<void()> write;
        std::string message;
        int exit_code;
    } cases[] = {
        {"write type", [&] { equations::wrsts(20, "xy", 5, 5, m.stnam, m.stsz, m.stlb, false, false, 5, m.stpostsim, errmes); },
         "E-Unexpected WriteType:xy", 4},
        {"post-sim dimension", [&] { equations::wrsts(20, "ha", 5, 5, m.stnam, m.stsz, m.stlb, true, true, 4, m.stpostsim, errmes); },
         "E-DimSTPostsim error", 4},
        {"post-sim letter", [&] { equations::wrsts(20, "ha", 5, 5, m.stnam, m.stsz, m.stlb, true, true, 5, bad_post, errmes); },
         "E-Unexpected STPostsim value:x", 4},
        {"kyords letter",
         [&] {
             std::vector<std::int32_t> ord(5);
             equations::kyords(5, 5, bad_post, ord, errmes);
         },
         "E-Unexpected STPOSTSIM: x", 4},
        {"8-byte map value",
         [&] {
             equations::wrssmpi8(20, "ha", 2, 2, m.ssltsn, m.ssbgsn, m.ssios, m.ssmpst, 5, 5, m.sttp, m.stsz, 2, 2, huge,
                                 false, false, 5, m.stpostsim, 2, m.sspostsim, errmes);
         },
         "E-IntI8 is too large", 4},
        {"kywcva action",
         [&] { equations::kywcva("x", 20, "ha", 4, m.vcstat, m.vcnind, 4, m.vcstn, m.vclb, m.vpq, false, 5, 5, m.stpostsim, errmes); },
         "E-Unexpected ACTION", 4},
        {"no condensed variable",
         [&] { equations::kywcva("c", 20, "ha", 4, all_o, m.vcnind, 4, m.vcstn, m.vclb, m.vpq, false, 5, 5, m.stpostsim, errmes); },
         "E-Unexpected TempNUMVC", 4},
        {"argument list too short",
         [&] { equations::wrvcal(20, "ha", "c", 4, m.vcnind, 3, m.vcstn, m.vclb, errmes); }, "E-DVCSTN < NVCSTN", 1},
        {"which variables", [&] {
             const std::vector<std::string> v = padded({"a"}, 15);
             const std::vector<std::int32_t> c{1};
             equations::wrvars(20, "ha", "z", 1, 1, v, c, errmes);
         },
         "E-Unexpected WhichVar:z", 4},
        {"summary type", [&] {
             // The allocation comes first, because the case needs a stored line for the wrong type
             // letter to matter: the count is set to 1 and then the type to 'x'.
             memory::kyacsall("v", 1, errmes);
             memory::zvaccsum.numvarsumstrings = 1;
             memory::zvaccsum.varaccsumtype = 'x';
             equations::zvwiacs("w", 20, 0, errmes);
         },
         "E-Unexpected VarAccSumType:x", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_new(20, "w.har");
        expect_stop(c.write, c.message, c.exit_code);
        // Each case stops in the middle of writing w.har, so the unit and header state are cleared
        // by hand. The work arrays go too, since the summary case allocates lines.
        files::reset_units();
        headers::reset_headers_state();
        memory::reset_work_arrays();
    }
}

TEST_F(DescriptionHeaders, FourBElementHeadersStopAboveSet999) {
    // The name Eddd has three digits for the set number, so 999 is the last it can hold and 1000
    // sets is the smallest model that goes over.
    const std::int32_t n = 1000;
    // With every size 0 the sets are known but empty, so a single blank entry is enough for stel
    // and the set number is the only thing put to the test.
    const std::vector<std::int32_t> sizes(n, 0), elad(n, 1), szub(n, 0);
    const std::vector<char> known(n, 'k'), post(n, 'n');
    const std::vector<std::string> stel(1, std::string(12, ' '));
    open_new(20, "many.bin");
    expect_stop([&] {
        equations::wrstel(20, "4b", n, n, sizes, known, 1, stel, false, false, n, post, false, elad, szub, errmes);
    }, "E - too many sets", 4, "Unable to write header Eddd for set 1000");
    files::reset_units();
    headers::reset_headers_state();
    // The same set in a Header Array file is written normally.
    open_new(21, "many.har");
    // This form gathers all elements under one STEL and names no header after a set number, so the
    // limit does not apply and the call must return without a stop.
    equations::wrstel(21, "ha", n, n, sizes, known, 1, stel, false, false, n, post, false, elad, szub, errmes);
    close(21);
}

}  // namespace description_headers_test
