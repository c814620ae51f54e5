// The Brantel model's data on its synthetic data set: after the set-up of the
// run (as far as its files), the preliminary pass and the first pass each
// begin with the choice of statements (kyrftd); then the model's SET, SUBSET
// and READ statements that need no formula run in model order, each through
// the data actions' entry kydeac (which sends a READ to kydorwd, a SET to
// kyst and a SUBSET to the subset routines). The conditional region sets and
// their relations wait for the set formulas and are passed over.
//
// Every coefficient read must hold the values of its header, read on its own
// from the file through the Header Array layer, and the run's default
// check-on-read must pass; a labelled header with another element name stops
// the first pass with the fatal check-on-read report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/components.h"
#include "data/dispatch.h"
#include "data/statement_choice.h"
#include "driver/driver.h"
#include "files/program_files.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
#include "tests/data/brantel_fixture.h"
#include "tests/data/header_files.h"

namespace data_test {
namespace {

using model_tables::ig;

class BrantelData : public BrantelFixture {
protected:
    void TearDown() override {
        data::dispatch_pass = data::data_action_pass{};
        BrantelFixture::TearDown();
    }

    // The statements run here: the SET and SUBSET statements of the sets that
    // need no set formula, and every READ.
    static bool without_formula(int igno) {
        return set_statement_without_formula(igno) || base::trim_right(ig.igtp(igno)) == "rd";
    }

    // The pass begins as the pass loop begins it, and kyrftd chooses its
    // statements with the run's switches. The first pass is the first step of
    // the first subinterval of the first multi-step calculation, after the
    // preliminary pass; it checks what it reads with the run's check-on-read
    // setting.
    static Outcome begin_pass(bool preliminary) {
        auto& jw = memory::jwinc1;
        auto& p = data::dispatch_pass;
        if (preliminary) {
            begin_preliminary_pass();
            jw.dopre = true;
        } else {
            jw.prelim = false;
            jw.didpre = true;
            run_files::kyrun1.fstpas = true;
            p.calc1 = true;
            p.kstep = p.ksint = p.ksinta = 1;
            p.chstel = driver::run_opts.chstel;
        }
        const auto& does = driver::run_set_up_data.does;
        jw.pgdsim = does.pgdsim;
        p.dowr = does.pgdowr;
        const data::kyrftd_switches sw = driver::statement_switches();
        return run([&] {
            std::string errmes;
            data::kyrftd(sw, errmes);
        });
    }

    // Both passes; the outcome of the first pass's statements.
    Outcome preliminary_then_first_pass() {
        Outcome o = begin_pass(true);
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        o = run_statements(1, ig.numig, without_formula);
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        o = begin_pass(false);
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        return run_statements(1, ig.numig, without_formula);
    }

    // The values of coefficient csno in its storage, in column order.
    static std::vector<double> current(int csno) {
        std::vector<double> out;
        ok([&] {
            std::string errmes;
            const data::flat_storage v = data::coefficient_storage(csno, errmes);
            if (model_tables::cs.cstp(csno) == 'i') {
                out.assign(v.i.first, v.i.first + v.i.size());
            } else {
                out.assign(v.r.first, v.r.first + v.r.size());
            }
        });
        return out;
    }

    // The whole array of the header that READ r reads, read on its own from
    // the data file through the Header Array layer, in column order.
    std::vector<double> on_file(const tools::DescRead& r) const {
        const tools::DescCoef& coef = *std::find_if(description.coefs.begin(), description.coefs.end(),
                                                    [&](const tools::DescCoef& c) { return c.number == r.coef; });
        headers::dim15 dims = headers::ones15();
        std::int64_t size = 1;
        for (std::size_t k = 0; k < coef.args.size(); ++k) {
            dims[k] = data.set_sizes.at(coef.args[k]);
            size *= dims[k];
        }
        std::vector<float> reals(static_cast<std::size_t>(size));
        std::vector<std::int32_t> ints(static_cast<std::size_t>(size));
        headers::v3_target target;
        if (coef.type == 'i') {
            target.readintoint = true;
            target.intarr = ints;
        } else {
            target.readintosingle = true;
            target.singlearr = reals;
        }
        ok([&] {
            read_header_file(data_file(r.header).string(), [&](int unit, std::string& errmes) {
                std::string lname;
                std::int32_t numdimonfile = 0;
                headers::tphasetandeltinfo se;
                headers::tphabasicinfo basic;
                headers::getv3hace(unit, r.header, dims, target, headers::ones15(), dims, false, lname, numdimonfile,
                                   false, se, basic, errmes);
            });
        });
        if (coef.type == 'i') return {ints.begin(), ints.end()};
        return {reals.begin(), reals.end()};
    }

    // The data file that the generator wrote header into.
    std::filesystem::path data_file(const std::string& header) const {
        for (const model::brantel::SyntheticFile& f : data.files) {
            if (std::find(f.headers.begin(), f.headers.end(), header) != f.headers.end()) return f.path;
        }
        ADD_FAILURE() << "no data file holds " << header;
        return {};
    }
};

TEST_F(BrantelData, EveryReadHoldsItsHeaderAndTheDefaultCheckOnReadPasses) {
    // What each READ must find, read before the run opens the files.
    std::map<int, std::vector<double>> expected;  // by coefficient
    for (const tools::DescRead& r : description.reads) {
        expected[r.coef] = on_file(r);
        const std::vector<double>& v = expected[r.coef];
        // The generator's values are clear of zero (positive, the own-price
        // response terms EOP_PAR negative).
        ASSERT_TRUE(!v.empty() && std::all_of(v.begin(), v.end(), [](double x) { return x != 0; })) << r.header;
    }
    ASSERT_FALSE(HasFailure());

    start_brantel();
    ASSERT_FALSE(HasFatalFailure());
    // The default setting: sets warn, elements fatal, coefficient names and
    // the argument count not checked.
    ASSERT_EQ(driver::run_opts.chstel, "wfnn");

    // The preliminary pass reads the three set mappings, which the set
    // formulas of the region sets need; nothing else is read yet.
    Outcome o = begin_pass(true);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    o = run_statements(1, ig.numig, without_formula);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    std::vector<int> read_in_preliminary;
    for (const tools::DescRead& r : description.reads) {
        if (!model_tables::cs.csisallocated(r.coef)) continue;
        read_in_preliminary.push_back(r.coef);
        EXPECT_EQ(current(r.coef), expected.at(r.coef)) << r.header;
    }
    EXPECT_EQ(read_in_preliminary, (std::vector<int>{1, 41, 42}));

    // The first pass carries out the READs that kyrftd chose for it (those of
    // the coefficients the simulation needs, among them every updated one)
    // and checks each header with the run's setting: no warning, no mismatch.
    o = begin_pass(false);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    o = run_statements(1, ig.numig, without_formula);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(o.text().find("mismatch"), std::string::npos) << o.text();
    EXPECT_EQ(o.text().find("%%"), std::string::npos) << o.text();
    int reads = 0;
    for (int igno = 1; igno <= ig.numig; ++igno) {
        if (base::trim_right(ig.igtp(igno)) != "rd") continue;
        const int c = model_tables::rd.rdcsn(ig.igtbn(igno));
        SCOPED_TRACE(model_tables::cs.csnam(c));
        const bool chosen = ig.doig(igno) == 'y';
        if (model_tables::cs.csiufm(c) == 'y') {
            EXPECT_TRUE(chosen);
        }
        ASSERT_EQ(model_tables::cs.csisallocated(c), chosen || c == 1 || c == 41 || c == 42);
        if (!model_tables::cs.csisallocated(c)) continue;
        EXPECT_EQ(current(c), expected.at(c));
        ++reads;
    }
    EXPECT_GT(reads, 3);
}

TEST_F(BrantelData, OtherElementNameOnALabelledHeaderStopsTheFirstPass) {
    // A copy of the base data in which the second use of crops on the one
    // labelled header, QDCROPr over REG, CRPUSE and SCOPE, is named LVSTX: the
    // name occurs on no other header of the file.
    std::ifstream in("basedata.har", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = base::pad_to("LVSTK", 12), to = base::pad_to("LVSTX", 12);
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(from, at + 1), std::string::npos);
    bytes.replace(at, from.size(), to);
    std::ofstream("basedata_x.har", std::ios::binary) << bytes;

    std::ifstream cmf_in("johansen.cmf", std::ios::binary);
    std::string cmf((std::istreambuf_iterator<char>(cmf_in)), std::istreambuf_iterator<char>());
    const std::string line = "file BASEDATA = basedata.har ;";
    ASSERT_NE(cmf.find(line), std::string::npos);
    cmf.replace(cmf.find(line), line.size(), "file BASEDATA = basedata_x.har ;");
    std::ofstream("changed.cmf", std::ios::binary) << cmf;

    start_brantel("changed.cmf");
    ASSERT_FALSE(HasFatalFailure());
    const Outcome o = preliminary_then_first_pass();
    ASSERT_TRUE(o.stopped()) << o.text();
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Check-on-read fatal error");
    const std::vector<std::string> report = {
        "%% Element number 2 in set at argument 2 on file",
        "  is 'LVSTX' but expected 'LVSTK'.",
        "(Set is 'CRPUSE'.)",
        "(Element information mismatch reading from header 'C069')",
        " You can turn off check-on-read.",
    };
    const auto first = std::find(o.lines.begin(), o.lines.end(), report.front());
    ASSERT_NE(first, o.lines.end()) << o.text();
    ASSERT_GE(o.lines.end() - first, static_cast<std::ptrdiff_t>(report.size())) << o.text();
    EXPECT_TRUE(std::equal(report.begin(), report.end(), first)) << o.text();
    EXPECT_NE(o.text().find("[TopicID:diz3.4.4]"), std::string::npos) << o.text();
    // The pass ends at that read: the READ before it (POP) was carried out,
    // the one after it (QSCROPr) was not.
    EXPECT_TRUE(model_tables::cs.csisallocated(59));
    EXPECT_FALSE(model_tables::cs.csisallocated(70));
}

}  // namespace
}  // namespace data_test
