// The data-action dispatch: the record lengths of text data files, the
// checks of kydeac and kydorwd before any work is handed on, and the choice
// of the pass in which a READ is carried out.
#include <gtest/gtest.h>

#include <string>

#include "data/dispatch.h"
#include "memory/variable_lists.h"
#include "model_tables/file_tables.h"
#include "model_tables/statements.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace {

using model_tables::column;

struct lut_case {
    std::vector<char> rdtxor;
    std::vector<std::int32_t> rdfln, rddrls;
    std::vector<std::int32_t> flrls_before, flrls_after;
};

TEST(KyrlutTest, SpreadsheetReadsSetTheRecordLengthOfTheirFile) {
    const std::vector<lut_case> cases = {
        // a spreadsheet READ of 5 from a file of length 0: 16 * 5 + 1
        {{'s'}, {1}, {5}, {0, 0}, {81, 0}},
        // a READ in another layout changes nothing; a given length L still becomes 16 L + 1
        {{'n'}, {1}, {5}, {0, 3}, {0, 49}},
        // the larger of the file's length and the READ's wins
        {{'s', 's'}, {2, 2}, {2, 4}, {0, 3}, {0, 65}},
    };
    for (const lut_case& c : cases) {
        column<char> rdtxor;
        column<std::int32_t> rdfln, rddrls, flrls;
        rdtxor.allocate(static_cast<int>(c.rdtxor.size()));
        rdfln.allocate(static_cast<int>(c.rdfln.size()));
        rddrls.allocate(static_cast<int>(c.rddrls.size()));
        flrls.allocate(static_cast<int>(c.flrls_before.size()));
        rdtxor.values() = c.rdtxor;
        rdfln.values() = c.rdfln;
        rddrls.values() = c.rddrls;
        flrls.values() = c.flrls_before;
        std::string errmes;
        data::kyrlut(rdtxor.size(), rdtxor.size(), rdtxor, rdfln, rddrls, flrls.size(), flrls.size(), flrls, errmes);
        EXPECT_EQ(flrls.values(), c.flrls_after);
    }
}

class DispatchTest : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate();
        auto& rd = model_tables::rd;
        rd.rdcsn.allocate(2);
        rd.rdfln.allocate(2);
        rd.rdinit.allocate(2, 'n');
        rd.rdtp.allocate(2, ' ');
        rd.rdifheaderexists.allocate(2, 'n');
        rd.rdhd.allocate(2, "    ");
        rd.rdtxor.allocate(2, ' ');
        rd.numrd = 1;
        rd.rdcsn(1) = 1;
        rd.rdfln(1) = 1;
        auto& ig = model_tables::ig;
        ig.numig = 1;
        ig.igtp(1) = "rd";
        ig.igtbn(1) = 1;
        ig.doig(1) = 'y';
    }
    static Outcome dorwd(std::int32_t igno) {
        return run([&] {
            std::string errmes;
            data::kydorwd(igno, errmes);
        });
    }
    static Outcome deac(const std::string& actp, bool lowmem) {
        return run([&] {
            std::string errmes, lsactp;
            std::int32_t lsacno = 0;
            data::kydeac("TG", actp, 1, lowmem, false, false, lsactp, lsacno, errmes);
        });
    }
};

TEST_F(DispatchTest, KyrlutStopsOnAFileNumberOutOfRange) {
    column<char> rdtxor;
    column<std::int32_t> rdfln, rddrls, flrls;
    rdtxor.allocate(1, 's');
    rdfln.allocate(1, 3);
    rddrls.allocate(1, 5);
    flrls.allocate(2, 0);
    const Outcome o = run([&] {
        std::string errmes;
        data::kyrlut(1, 1, rdtxor, rdfln, rddrls, 2, 2, flrls, errmes);
    });
    EXPECT_EQ(o.message(), "E-FLNO out of range");
}

TEST_F(DispatchTest, KydeacRefusesLowMemoryAndUnknownKinds) {
    EXPECT_EQ(deac("rd", true).message(), "E-Cannot work when LOWMEM is true");
    EXPECT_EQ(deac("xx", false).message(), "E-Unexpected ACTP: xx");
}

TEST_F(DispatchTest, KydorwdChecksTheStatementBeforeAnyWork) {
    EXPECT_EQ(dorwd(-1).message(), "E-Expect write when IGNOPassedIn < 0");
    model_tables::rd.rdcsn(1) = 0;
    EXPECT_EQ(dorwd(1).message(), "E-Expect CSNO positive for read");
    model_tables::rd.rdcsn(1) = 1;
    model_tables::ig.igtp(1) = "fm";
    EXPECT_EQ(dorwd(1).message(), "E-Unexpected ACTP: fm");
}

TEST_F(DispatchTest, AReadWithoutInitialDataIsNotCarriedOutInThePreliminaryPass) {
    memory::jwinc1.prelim = true;
    model_tables::rd.rdinit(1) = 'n';
    const Outcome o = dorwd(1);
    EXPECT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(model_tables::rd.rdtxor(1), ' ');
    memory::jwinc1.prelim = false;
}

TEST_F(DispatchTest, UpdatedValuesAreWrittenOnlyForAnUpdatedCoefficient) {
    auto& wr = model_tables::wr;
    wr.numwr = 1;
    wr.wrcsn.allocate(1, 1);
    wr.wrfln.allocate(1, -1);
    wr.wrhd.allocate(1, "    ");
    wr.wrln.allocate(1, std::string(70, ' '));
    wr.wrvar.allocate(1, false);
    wr.wrtp.allocate(1, ' ');
    wr.wrmaptp.allocate(1, ' ');
    wr.wrtabletype.allocate(1, 'n');
    model_tables::ig.igtp(1) = "wr";
    if (model_tables::cs.csiufm.size() < 1) model_tables::cs.csiufm.allocate(1, 'n');
    model_tables::cs.csiufm(1) = 'n';
    // a coefficient without updated values: nothing is written
    const Outcome quiet = dorwd(-1);
    EXPECT_FALSE(quiet.stopped()) << quiet.message();
    EXPECT_TRUE(quiet.lines.empty()) << quiet.text();
    // a write of one set cannot take updated values
    wr.wrtp(1) = 's';
    wr.wrcsn(1) = -1;
    EXPECT_EQ(dorwd(-1).message(), "E-Should just write coeff if WriteUpdatedValues is true");
}

}  // namespace
}  // namespace data_test
