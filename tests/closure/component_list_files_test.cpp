/*
 * Writes component lists with closure::wrptr and reads them back with closure::rptrd, on Header
 * Array files and on unformatted sequential files. A list is stored as one count per variable
 * followed by the component numbers of all partly included variables in one run, so the reader
 * needs the variable lengths to cut it up again. Intact lists must survive the round trip; counts
 * and entries that contradict each other or the lengths must be refused, either by stopping or,
 * where stops are passed over, through errmes.
 */
#include "closure/component_list_files.h"

#include <gtest/gtest.h>

#include <numeric>

#include "headers/classic_access.h"
#include "headers/counted_records.h"
#include "headers/xxnb_xxwt.h"
#include "tests/closure/closure_statements_fixture.h"

namespace component_list_files_test {

using closure_statements_test::ClosureStatements;
using closure_statements_test::Outcome;

// Four variables of 3, 1, 4 and 2 components: the first and third partly in
// the set (components 2 of the first, 1 and 4 of the third), the second
// wholly, the fourth not at all.
struct sample_list {
    // The counts cut up the list: the first variable takes entry 2 and the third takes 1 and 4.
    // The second has a count equal to its length and needs no entries, so totlis is 1 + 2 = 3
    // although the counts add up to 4.
    int nvar = 4;
    std::vector<int> vectle{3, 1, 4, 2};
    std::vector<int> numcom{1, 1, 2, 0};
    int totlis = 3;
    std::vector<int> list{2, 1, 4};
};

// Filled with -7, which is no valid count or component, so anything the reader leaves unset shows.
// The list has room for 10 entries, the sum of the four lengths.
struct read_back {
    std::vector<int> numcom = std::vector<int>(4, -7);
    int totlis = -7;
    std::vector<int> list = std::vector<int>(10, -7);
    // The max turns a totlis still at -7 into an empty result instead of a range that ends before
    // it begins.
    std::vector<int> used() const { return {list.begin(), list.begin() + std::max(totlis, 0)}; }
};

class ComponentLists : public ClosureStatements {
protected:
    // Writes the list to a new file: a Header Array file (stream access,
    // XXWT of the write type) or an unformatted sequential file.
    static void write_list(const std::string& name, bool header_file, const std::string& writetype,
                           const sample_list& s, const std::string& header = "OREX") {
        const int unit = open(name, "new", header_file ? "header" : "unformatted");
        std::string errmes;
        if (header_file) {
            std::string wt = writetype;
            // Puts the write type on the file ahead of the list, so that a reader called with
            // knowtype false can find it there.
            headers::zvflwt("wr", unit, wt, errmes);
        }
        closure::wrptr(unit, header, writetype, "Exogenous components", s.nvar, s.numcom, s.totlis, s.list, errmes);
        // A failed expectation does not leave the function, so the unit is still closed below.
        EXPECT_FALSE(closure::failed(errmes)) << errmes;
        close(unit);
    }
    static Outcome read_list(const std::string& name, bool header_file, bool knowtype, const std::string& readtype,
                             const std::vector<int>& vectle, read_back& r, const std::string& header = "OREX") {
        const int unit = open(name, "old", header_file ? "header" : "unformatted");
        // The size of vectle gives the reader its number of variables, so a test can ask for more
        // variables than the file holds.
        Outcome o = run([&] {
            std::string errmes;
            closure::rptrd(unit, header, knowtype, readtype, static_cast<int>(vectle.size()), vectle, r.numcom,
                           r.totlis, "MMLIST", r.list, errmes);
            // Reached when rptrd returns; a stop leaves the lambda before this check.
            EXPECT_TRUE(errmes.empty()) << errmes;
        });
        return o;
    }
};

TEST_F(ComponentLists, ListsReadBackAsWrittenInEveryLayout) {
    struct row {
        bool header_file;
        std::string writetype;
        bool knowtype;
    };
    const std::vector<row> rows = {
        {true, "ha", false},   // header form, write type found on the file
        {true, "ha", true},    // header form, write type given
        {false, "ha", true},   // "ha" on a sequential file: counted records
        {false, "4b", false},  // sequential, type not asked
    };
    int k = 0;
    for (const row& r : rows) {
        fresh();
        // The counter keeps the names apart, because write_list opens each file as "new".
        const std::string name = "list" + std::to_string(++k) + (r.header_file ? ".har" : ".bin");
        const sample_list s;
        write_list(name, r.header_file, r.writetype, s);
        // Made anew for each row, so values read in one layout cannot pass for those of the next.
        read_back b;
        const Outcome o = read_list(name, r.header_file, r.knowtype, r.writetype, s.vectle, b);
        ASSERT_FALSE(o.stopped()) << name << o.out << o.message();
        EXPECT_EQ(std::vector<int>(b.numcom.begin(), b.numcom.end()), s.numcom) << name;
        EXPECT_EQ(b.used(), s.list) << name;
    }
}

TEST_F(ComponentLists, AnEmptyListIsWrittenAndReadAsNoEntries) {
    for (const bool header_file : {true, false}) {
        fresh();
        sample_list s;
        // Each variable is either out (count 0) or wholly in (1 of 1, 4 of 4, 2 of 2), so none
        // needs entries. The list member still holds three numbers; totlis = 0 tells the writer to
        // use none of them.
        s.numcom = {0, 1, 4, 2};
        s.totlis = 0;
        const std::string name = header_file ? "empty.har" : "empty.bin";
        write_list(name, header_file, "ha", s);
        read_back b;
        const Outcome o = read_list(name, header_file, true, "ha", s.vectle, b);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_EQ(b.totlis, 0);
        EXPECT_EQ(b.numcom, s.numcom);
    }
}

TEST_F(ComponentLists, LongListsSpanSeveralCountedRecords) {
    // one variable of 9000 components, 8000 of them in the set: more entries
    // than one record of 7996 holds
    sample_list s;
    // The set must leave some components out: with all 9000 in it the list would be empty. The
    // 8000 entries exceed one record by 4 and so need a second.
    s.nvar = 1;
    s.vectle = {9000};
    s.numcom = {8000};
    s.totlis = 8000;
    s.list.resize(8000);
    // Runs from 1 to 8000, as the reader demands strictly increasing entries within a variable.
    std::iota(s.list.begin(), s.list.end(), 1);
    write_list("long.bin", false, "4b", s);
    read_back b;
    // The default sizes of 4 and 10 do not fit this list: there is one count and there are 8000
    // entries.
    b.numcom.assign(1, -7);
    b.list.assign(8000, -7);
    const Outcome o = read_list("long.bin", false, true, "4b", s.vectle, b);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(b.used(), s.list);
}

TEST_F(ComponentLists, ACountHeaderEndingInLCannotBeWrittenAsHeaders) {
    const int unit = open("l.har", "new", "header");
    const Outcome o = run([&] {
        std::string errmes;
        std::string wt = "ha";
        headers::zvflwt("wr", unit, wt, errmes);
        const sample_list s;
        // The list goes under the count header with its last letter replaced by L, as OREX goes
        // with OREL. XXXL would give XXXL again, and two arrays cannot share a header.
        closure::wrptr(unit, "XXXL", "ha", "Some list", s.nvar, s.numcom, s.totlis, s.list, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Headers must not agree");
    EXPECT_EQ(o.exit_code(), 4);
}

// Lists on file that break the rules of the form are refused as damaged files
// naming the file and the header, in both layouts.
TEST_F(ComponentLists, DamagedListsAreRefusedNamingFileAndHeader) {
    struct row {
        std::string what;
        std::vector<int> numcom;
        std::vector<int> list;
        // Text expected in the output, naming the rule that was broken.
        std::string detail;
    };
    // variables of 3, 1, 4 and 2 components
    const std::vector<row> rows = {
        {"entry 0", {1, 1, 0, 0}, {0}, " N3 < 1"},
        {"entry above the components", {1, 1, 0, 0}, {4}, " N1 < N3"},
        {"repeated entry", {2, 0, 0, 0}, {3, 3}, " are not in strictly increasing order."},
        {"decreasing entries", {0, 0, 2, 0}, {4, 2}, " N3= 4 and N4= 2"},
        {"count above the components", {4, 0, 0, 0}, {}, "  VECTLE(I) < NUMCOM(I)"},
        {"negative count", {-1, 0, 0, 0}, {}, " NUMCOM(I) < 0"},
        {"entries left over", {3, 0, 0, 0}, {1}, " TOTLIS /= NLISTU"},
        {"entries missing", {2, 0, 0, 0}, {1}, " NLISTU + NUMCOM(I) > TOTLIS"},
    };
    // With these lengths, counts {1, 1, 0, 0} ask for one entry from 1 to 3, so 0 and 4 both fall
    // outside. Counts {3, 0, 0, 0} take the first variable whole and leave the single entry
    // unused, while {2, 0, 0, 0} need two entries and find one.
    const std::vector<int> vectle{3, 1, 4, 2};
    int k = 0;
    for (const bool header_file : {true, false}) {
        for (const row& r : rows) {
            fresh();
            const std::string name = "bad" + std::to_string(++k) + (header_file ? ".har" : ".bin");
            {
                // written by hand, as a damaged file would hold them
                const int unit = open(name, "new", header_file ? "header" : "unformatted");
                std::string errmes;
                if (header_file) {
                    std::string wt = "ha";
                    headers::zvflwt("wr", unit, wt, errmes);
                    // Written directly rather than through wrptr, as the same pair the reader
                    // looks for: counts under OREX, entries under OREL.
                    headers::putiv(unit, "OREX", r.numcom, 4, 1, 4, 1, "Exogenous components", errmes);
                    headers::putiv(unit, "OREL", r.list, static_cast<int>(r.list.size()), 1,
                                   static_cast<int>(r.list.size()), 1, "LIST for Exogenous components", errmes);
                } else {
                    // The sequential layout has no headers to search, so the order counts: first
                    // the name, then the counts, then the entries.
                    headers::put_counted_record(unit, files::as_bytes("OREX"));
                    headers::wr1i1b(unit, 4, r.numcom, 1, 4, 8000, "    ", errmes);
                    headers::wr1i1b(unit, static_cast<int>(r.list.size()), r.list, 1,
                                    static_cast<int>(r.list.size()), 8000, "    ", errmes);
                }
                // Closed before read_list opens the same file by name as "old".
                close(unit);
            }
            read_back b;
            const Outcome o = read_list(name, header_file, true, "ha", vectle, b);
            ASSERT_TRUE(o.stopped()) << r.what << " " << name;
            EXPECT_EQ(o.message(), "E-Damaged component list on file") << r.what;
            // Damage on the file ends the run with code 1, unlike the clash of headers above,
            // which ends it with 4.
            EXPECT_EQ(o.exit_code(), 1) << r.what;
            EXPECT_TRUE(o.has(r.detail)) << r.what << o.out;
            EXPECT_TRUE(o.has(" Component list OREX on file '" + name + "' is damaged.")) << r.what << o.out;
        }
    }
}

TEST_F(ComponentLists, ACountRecordOfTheWrongLengthIsADamagedFile) {
    const sample_list s;
    write_list("short.bin", false, "4b", s);
    read_back b;
    // Five places, to match the five variables asked for below; the file holds four counts.
    b.numcom.assign(5, -7);
    const Outcome o = read_list("short.bin", false, true, "4b", {3, 1, 4, 2, 1}, b);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Damaged component list on file");
    EXPECT_TRUE(o.has(" NVAR1 is not NVAR")) << o.out;
}

}  // namespace component_list_files_test

namespace component_list_files_test {

// A run that only analyses the closure passes the stop over: the reader
// returns with the error in errmes.
TEST_F(ComponentLists, ADamagedListReturnsWhenTheStopIsPassedOver) {
    sample_list s;
    // The counts stay {1, 1, 2, 0}: the first variable takes 2, which is valid, and the third is
    // left with 4 and 1.
    s.list = {2, 4, 1};  // entries of the third variable decrease
    write_list("bad.bin", false, "4b", s);
    // Opened here rather than through read_list, which expects an empty errmes and does not hand
    // it back.
    const int unit = open("bad.bin", "old", "unformatted");
    read_back b;
    std::string errmes;
    const Outcome o = run([&] {
        // Declared inside the lambda, so stops are passed over for this one call and the context
        // is gone when it returns.
        base::ErrorContext closure_only("kyjwen1clos");
        closure::rptrd(unit, "OREX", true, "4b", 4, s.vectle, b.numcom, b.totlis, "MMLIST", b.list, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(errmes, "E-Damaged component list on file");
    EXPECT_TRUE(o.has(" Component list OREX on file 'bad.bin' is damaged.")) << o.out;
}

}  // namespace component_list_files_test
