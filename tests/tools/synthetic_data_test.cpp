// The synthetic data set: generated from the model's own description, read
// back through the Header Array readers, and checked against the constraints
// that keep the model's formulas valid.
#include "tools/synthetic_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/labelled_arrays.h"
#include "headers/read_header_methods.h"
#include "headers/setel_info.h"
#include "tests/base/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

namespace {

constexpr int kUnit = 911;

class SyntheticDataTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_file_layer();
        headers::reset_headers_state();
        desc = tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/model/brantel.desc");
    }
    void TearDown() override {
        files::reset_file_layer();
        headers::reset_headers_state();
        run_capture::RunTest::TearDown();
    }

    // Generates a data set into the test's directory, the writers' terminal
    // lines captured.
    tools::SyntheticReport generate(const std::string& leaf, const tools::SyntheticOptions& o) {
        tools::SyntheticReport report;
        const run_capture::Captured c = run_capture::capture([&] { report = tools::write_synthetic_data(desc, dir / leaf, o); });
        EXPECT_FALSE(c.end.has_value()) << c.end->message;
        return report;
    }

    // One data file open on kUnit while the object lives.
    struct Open {
        explicit Open(const std::string& path) {
            files::open_request rq;
            rq.name = path;
            rq.status = files::open_status::old_file;
            rq.access = files::access_kind::stream;
            rq.form = files::form_kind::unformatted;
            rq.action = files::open_action::read;
            ok = files::open_unit(kUnit, rq) == files::io_ok;
            if (ok) headers::create_har_file_index(kUnit);
        }
        ~Open() {
            headers::remove_har_file_index(kUnit);
            files::close_unit(kUnit);
        }
        bool ok = false;
    };

    struct Shape {
        char type = ' ';
        std::vector<std::int64_t> dims;
        std::int64_t total = 0;
    };
    static Shape shape(const std::string& h) {
        Shape s;
        std::int32_t numdim = 0, len = 0;
        std::array<std::int64_t, 15> dims{};
        std::string errmes;
        headers::hahmdv3(kUnit, h, true, false, false, 'r', s.type, numdim, dims, s.total, len, errmes);
        s.dims.assign(dims.begin(), dims.begin() + numdim);
        return s;
    }
    static std::vector<std::string> names(const std::string& h) {
        const Shape s = shape(h);
        std::vector<char> room(static_cast<std::size_t>(s.total) * 12 + 12);
        headers::fixed_strings arr{std::span<char>(room.data(), room.size()), 12};
        std::int32_t n = 0, chl = 0;
        std::string lname, errmes;
        headers::getcvn(kUnit, h, arr, static_cast<std::int32_t>(arr.count()), 1, n, chl, lname, errmes);
        std::vector<std::string> out;
        for (int k = 0; k < n; ++k) {
            std::string e(room.data() + static_cast<std::size_t>(k) * chl, static_cast<std::size_t>(chl));
            out.push_back(e.substr(0, e.find_last_not_of(' ') + 1));
        }
        return out;
    }
    static std::pair<std::int32_t, std::int32_t> rc(const Shape& s) {
        const auto rows = static_cast<std::int32_t>(s.dims.empty() ? 1 : s.dims[0]);
        return {rows, static_cast<std::int32_t>(s.total / std::max(rows, 1))};
    }
    // A real header of any number of dimensions, through the labelled reader.
    static std::vector<float> reals(const std::string& h) {
        const Shape s = shape(h);
        std::vector<float> a(static_cast<std::size_t>(s.total));
        headers::dim15 dims = headers::ones15();
        for (std::size_t k = 0; k < s.dims.size() && k < dims.size(); ++k) dims[k] = s.dims[k];
        headers::v3_target t;
        t.readintosingle = true;
        t.singlearr = a;
        std::string lname, errmes;
        std::int32_t ondisk = 0;
        headers::tphasetandeltinfo se;
        headers::tphabasicinfo basic;
        headers::getv3hace(kUnit, h, dims, t, headers::ones15(), dims, false, lname, ondisk, false, se, basic, errmes);
        return a;
    }
    static std::vector<std::int32_t> ints(const std::string& h) {
        const auto [r, c] = rc(shape(h));
        std::vector<std::int32_t> a(static_cast<std::size_t>(r) * c);
        std::string lname, errmes;
        headers::getimc(kUnit, h, a, r, c, r, c, lname, errmes);
        return a;
    }

    const tools::DescCoef& coef_named(const std::string& name) const {
        for (const tools::DescCoef& c : desc.coefs) {
            if (c.name == name) return c;
        }
        throw std::runtime_error("no coefficient " + name);
    }
    std::string header_of(const std::string& coef) const {
        for (const tools::DescRead& r : desc.reads) {
            if (r.coef == coef_named(coef).number) return r.header;
        }
        throw std::runtime_error("no read of " + coef);
    }

    tools::ModelDescription desc;
    test_support::temp_dir dir{"datagen"};
};

std::vector<std::string> elements(const tools::ModelDescription& d, int set) { return d.set(set)->elements; }

// The listed sets that the data rely on, as the description gives them.
TEST_F(SyntheticDataTest, ListedSetsAreThoseTheFormulasNeed) {
    const std::vector<std::string> regions = elements(desc, 1);
    EXPECT_EQ(regions.size(), 17u);
    // The seventeen one-element region sets (R_EEU ... R_CAS) name the regions.
    std::set<std::string> named;
    for (const tools::DescSet& s : desc.sets) {
        if (s.name.rfind("R_", 0) == 0) {
            ASSERT_EQ(s.elements.size(), 1u) << s.name;
            EXPECT_EQ(s.name, "R_" + s.elements[0]);
            named.insert(s.elements[0]);
        }
    }
    EXPECT_EQ(named, std::set<std::string>(regions.begin(), regions.end()));
    EXPECT_EQ(regions.front(), "EEU");
    EXPECT_EQ(regions.back(), "CAS");

    EXPECT_EQ(elements(desc, 7), (std::vector<std::string>{"IRRIG", "RAINF"}));
    EXPECT_EQ(elements(desc, 14).size(), 2u);
    EXPECT_EQ(elements(desc, 3), (std::vector<std::string>{"CROPS", "LVSTK", "PRCFD"}));
    const std::vector<std::string> comm = elements(desc, 2);
    for (const std::string& e : elements(desc, 3)) EXPECT_NE(std::find(comm.begin(), comm.end(), e), comm.end()) << e;
    EXPECT_EQ(elements(desc, 5), (std::vector<std::string>{"CONST", "SLOPE"}));
    EXPECT_EQ(desc.coef(154)->args.at(1), 54);
    EXPECT_EQ(elements(desc, 54).size(), 11u);
}

// Every read statement finds its header in its file, with the coefficient's
// type and size; the sets read from files are there with distinct names.
TEST_F(SyntheticDataTest, EveryReadFindsItsHeaderWithTheRightShape) {
    const tools::SyntheticOptions o;
    const tools::SyntheticReport report = generate("d", o);
    ASSERT_EQ(report.files.size(), 3u);
    for (const char* f : {"sets.har", "basedata.har", "params.har"}) {
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "d" / f)) << f;
    }
    for (const tools::DescFile& f : desc.files) {
        bool read = false;
        for (const tools::DescRead& r : desc.reads) read |= r.file == f.number;
        for (const tools::DescSet& s : desc.sets) read |= s.from == "file" && s.file == f.number;
        if (!read) continue;
        std::string leaf = f.name;
        for (char& ch : leaf) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        Open open(dir / ("d/" + leaf + ".har"));
        ASSERT_TRUE(open.ok) << leaf;
        for (const tools::DescSet& s : desc.sets) {
            if (s.from != "file" || s.file != f.number) continue;
            const std::vector<std::string> v = names(s.header);
            EXPECT_EQ(static_cast<std::int64_t>(v.size()), report.set_sizes.at(s.number)) << s.name;
            EXPECT_EQ(std::set<std::string>(v.begin(), v.end()).size(), v.size()) << s.name;
            for (const std::string& e : v) EXPECT_LE(e.size(), 12u);
        }
        for (const tools::DescRead& r : desc.reads) {
            if (r.file != f.number) continue;
            const tools::DescCoef& c = *desc.coef(r.coef);
            const Shape s = shape(r.header);
            EXPECT_EQ(s.type, c.type == 'i' ? 'i' : 'r') << r.header;
            std::int64_t total = 1;
            for (int a : c.args) total *= report.set_sizes.at(a);
            EXPECT_EQ(s.total, total) << r.header;
            if (!c.args.empty()) {
                ASSERT_FALSE(s.dims.empty()) << r.header;
                EXPECT_EQ(s.dims[0], report.set_sizes.at(c.args[0])) << r.header;
            }
            // A coefficient over more than two sets has all its dimensions.
            if (c.args.size() > 2) {
                std::vector<std::int64_t> sizes;
                for (int a : c.args) sizes.push_back(report.set_sizes.at(a));
                EXPECT_EQ(s.dims, sizes) << r.header;
            }
        }
    }
}

// QDCROPr, over regions, uses of crops and market scopes, is written with
// its three dimensions and labelled with its name, its sets and their
// elements; its values read back through the labelled reader.
TEST_F(SyntheticDataTest, ThreeDimensionalCoefficientKeepsItsDimensionsAndLabels) {
    generate("d", tools::SyntheticOptions());
    const tools::DescCoef& c = coef_named("QDCROPr");
    ASSERT_EQ(c.args, (std::vector<int>{1, 3, 14}));
    const std::string h = header_of("QDCROPr");
    Open open(dir / "d/basedata.har");
    ASSERT_TRUE(open.ok);
    const Shape s = shape(h);
    EXPECT_EQ(s.type, 'r');
    EXPECT_EQ(s.dims, (std::vector<std::int64_t>{17, 3, 2}));

    headers::tphabasicinfo basic;
    headers::tphasetandeltinfo se;
    headers::translate_header_info(kUnit, base::str(h), std::nullopt, basic, &se);
    EXPECT_EQ(basic.numdims, 3);
    ASSERT_TRUE(se.setinfoknown);
    ASSERT_EQ(se.coeffdim, 3);
    auto trim = [](const std::string& t) { return t.substr(0, t.find_last_not_of(' ') + 1); };
    EXPECT_EQ(trim(se.csname), "QDCROPr");
    const char* sets[] = {"REG", "CRPUSE", "SCOPE"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(trim(se.setnames[k]), sets[k]);
        EXPECT_EQ(se.argstatus[k], 'k') << sets[k];
        // The argument's elements, as the description lists them.
        const std::vector<std::string> want = elements(desc, c.args[k]);
        std::vector<std::string> got;
        for (std::size_t j = 0; j < want.size(); ++j) {
            const auto at = static_cast<std::size_t>(se.argelad[k] - 1 + static_cast<std::int64_t>(j)) *
                            static_cast<std::size_t>(se.lenstringsinstel);
            ASSERT_LE(at + static_cast<std::size_t>(se.lenstringsinstel), se.stel.size()) << sets[k];
            got.push_back(trim(se.stel.substr(at, static_cast<std::size_t>(se.lenstringsinstel))));
        }
        EXPECT_EQ(got, want) << sets[k];
    }

    // The values: one for each combination, finite and positive.
    const std::vector<float> v = reals(h);
    ASSERT_EQ(v.size(), 102u);
    for (float x : v) EXPECT_TRUE(std::isfinite(x) && x > 0.0f) << x;
}

// The values: mappings consistent and inside their codomains, every real
// value finite and strictly positive, the total behind the shares larger than
// the parts it is shared among.
TEST_F(SyntheticDataTest, ValuesKeepTheFormulasValid) {
    const tools::SyntheticOptions o;
    const tools::SyntheticReport report = generate("d", o);
    const std::int64_t cells = report.set_sizes.at(6), markets = report.set_sizes.at(11), regions = 17;
    EXPECT_EQ(cells, o.cells);
    EXPECT_EQ(markets, o.markets);

    std::vector<std::int32_t> c1, c41, c42;
    {
        Open open(dir / "d/params.har");
        ASSERT_TRUE(open.ok);
        c1 = ints(header_of("MAPGR"));
        c41 = ints(header_of("MAPGM"));
        c42 = ints(header_of("MAPMR"));
    }
    ASSERT_EQ(static_cast<std::int64_t>(c1.size()), cells);
    ASSERT_EQ(static_cast<std::int64_t>(c41.size()), cells);
    ASSERT_EQ(static_cast<std::int64_t>(c42.size()), markets);
    std::set<std::int32_t> markets_used, regions_used;
    for (std::int64_t g = 0; g < cells; ++g) {
        ASSERT_GE(c41[g], 1);
        ASSERT_LE(c41[g], markets);
        ASSERT_GE(c1[g], 1);
        ASSERT_LE(c1[g], regions);
        EXPECT_EQ(c42[c41[g] - 1], c1[g]) << "grid cell " << g + 1;
        markets_used.insert(c41[g]);
    }
    for (std::int64_t m = 0; m < markets; ++m) {
        ASSERT_GE(c42[m], 1);
        ASSERT_LE(c42[m], regions);
        regions_used.insert(c42[m]);
    }
    // Every market has a grid cell and every region a market: no empty sum.
    EXPECT_EQ(static_cast<std::int64_t>(markets_used.size()), markets);
    EXPECT_EQ(static_cast<std::int64_t>(regions_used.size()), regions);

    // Every real value read is finite and strictly positive (INC_PC, the
    // logarithm's argument, among them).
    std::size_t checked = 0, real_reads = 0;
    for (const tools::DescRead& r : desc.reads) real_reads += desc.coef(r.coef)->type == 'r' ? 1 : 0;
    for (const char* f : {"basedata.har", "params.har"}) {
        Open open(dir / (std::string("d/") + f));
        ASSERT_TRUE(open.ok);
        for (const tools::DescRead& r : desc.reads) {
            if (desc.coef(r.coef)->type != 'r' || !headers::file_has_header(kUnit, r.header)) continue;
            ++checked;
            for (float v : reals(r.header)) {
                ASSERT_TRUE(std::isfinite(v) && v > 0.0f) << r.header << " holds " << v;
            }
        }
    }
    EXPECT_EQ(checked, real_reads);
    std::vector<float> sum(static_cast<std::size_t>(cells) * 2, 0.0f);
    {
        Open base(dir / "d/basedata.har");
        ASSERT_TRUE(base.ok);
        EXPECT_EQ(static_cast<std::int64_t>(reals(header_of("INC_PC")).size()), regions);
        for (const char* part : {"VLANDgl", "VWEQPTgl", "VWATSRFgl", "VWATGRDgl"}) {
            const std::vector<float> v = reals(header_of(part));
            ASSERT_EQ(v.size(), sum.size());
            for (std::size_t k = 0; k < v.size(); ++k) sum[k] += v[k];
        }
    }
    Open params(dir / "d/params.har");
    ASSERT_TRUE(params.ok);
    const std::vector<float> total = reals(header_of("VTOTgl"));
    ASSERT_EQ(total.size(), sum.size());
    for (std::size_t k = 0; k < sum.size(); ++k) EXPECT_GT(total[k], sum[k]) << "entry " << k + 1;
}

// A scaled set has the sizes asked for; sizes that would leave a region
// without a market or a market without a grid cell are refused.
TEST_F(SyntheticDataTest, ScaledSetHasTheSizesAsked) {
    tools::SyntheticOptions o;
    o.cells = 1000;
    o.markets = 100;
    const tools::SyntheticReport report = generate("big", o);
    EXPECT_EQ(report.set_sizes.at(6), 1000);
    EXPECT_EQ(report.set_sizes.at(8), 1000);
    EXPECT_EQ(report.set_sizes.at(11), 100);
    Open open(dir / "big/sets.har");
    ASSERT_TRUE(open.ok);
    const std::vector<std::string> g = names("GCEL");
    ASSERT_EQ(g.size(), 1000u);
    EXPECT_EQ(g.front(), "G0001");
    EXPECT_EQ(g.back(), "G1000");
    EXPECT_EQ(names("MKTS").size(), 100u);

    struct Bad {
        std::int64_t cells, markets;
    };
    for (const Bad& b : {Bad{100, 16}, Bad{50, 60}, Bad{0, 17}}) {
        tools::SyntheticOptions bad;
        bad.cells = b.cells;
        bad.markets = b.markets;
        EXPECT_THROW(tools::write_synthetic_data(desc, dir / "bad", bad), tools::SyntheticDataError)
            << b.cells << " cells, " << b.markets << " markets";
    }
}

}  // namespace
