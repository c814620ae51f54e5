// The synthetic data set: generated from the model's own description, read
// back through the Header Array readers, and checked against the constraints
// that keep the model's formulas valid.
#include "tools/synthetic_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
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
#include "tests/support/brantel_reference.h"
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
            const std::string& range = desc.coef(r.coef)->range;
            for (float v : reals(r.header)) {
                ASSERT_TRUE(std::isfinite(v) && v > 0.0f) << r.header << " holds " << v;
                if (!range.empty()) {
                    ASSERT_TRUE(tools::meets_required_range(v, tools::required_range_conditions(range)))
                        << r.header << " holds " << v << ", outside " << range;
                }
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

// A value read is drawn inside its coefficient's required range wherever a
// plain draw (0.5 to 1.5) would leave it; ranges that every draw meets leave
// the values as they are.
TEST_F(SyntheticDataTest, ValuesReadKeepTheirRequiredRanges) {
    const std::string header = header_of("PRM025");
    std::vector<float> plain;
    {
        generate("plain", tools::SyntheticOptions());
        Open open(dir / "plain/params.har");
        ASSERT_TRUE(open.ok);
        plain = reals(header);
    }
    struct Case {
        std::string range;
        float low, high;  // where every value must lie (inclusive)
        bool unchanged;
    };
    const std::vector<Case> cases = {
        {"GE0", 0.5f, 1.5f, true},          {"GE0LE0.2", 0.05f, 0.15f, false}, {"GT-1LT-0.5", -0.875f, -0.625f, false},
        {"GE2", 2.5f, 3.5f, false},         {"LT1", -0.5f, 0.5f, false},       {"LE9", 0.5f, 1.5f, true},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.range);
        desc.coefs[static_cast<std::size_t>(coef_named("PRM025").number) - 1].range = c.range;
        const std::string leaf = "r" + std::to_string(k);
        generate(leaf, tools::SyntheticOptions());
        Open open(dir / (leaf + "/params.har"));
        ASSERT_TRUE(open.ok);
        const std::vector<float> v = reals(header);
        ASSERT_EQ(v.size(), plain.size());
        for (float x : v) {
            EXPECT_TRUE(tools::meets_required_range(x, tools::required_range_conditions(c.range))) << x;
            EXPECT_GE(x, c.low - 1e-6f);
            EXPECT_LE(x, c.high + 1e-6f);
        }
        if (c.unchanged) {
            EXPECT_EQ(v, plain);
        }
    }
}

// A range that the values made for the formulas would leave (the total
// VTOTgl is twice the sum of its parts) stops the generator with the
// coefficient named, rather than writing data outside it.
TEST_F(SyntheticDataTest, RangeThatTheMadeValuesLeaveIsRefused) {
    desc.coefs[static_cast<std::size_t>(coef_named("VTOTgl").number) - 1].range = "GE0LE1";
    try {
        tools::write_synthetic_data(desc, dir / "bad", tools::SyntheticOptions());
        FAIL() << "no error";
    } catch (const tools::SyntheticDataError& e) {
        EXPECT_STREQ(e.what(), "the values of VTOTgl leave its required range GE0LE1");
    }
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


// ---- the conditions that keep every formula of the model valid ------------

// The data set read back through the Header Array readers, with what the
// conditions need: every real coefficient read, the three mappings, the
// positions of the named elements and the values of group 1 that the other
// formulas build on. Formulas are evaluated in double precision: each
// condition asks for a margin that rounding to single precision cannot cross.
struct ReadBack {
    std::map<std::string, std::vector<float>> v;
    std::vector<std::int32_t> mapgr, mapgm, mapmr;
    std::int64_t G = 0, M = 0, R = 0, L = 0, I = 0, A = 0, S = 0;
    // Positions (0-based) of the named elements.
    std::int64_t crops = 0, lvstk = 0, prcfd = 0, irrig = 0, local = 0, global = 0, cnst = 0, slope = 0;

    double at(const std::string& c, std::int64_t k) const { return v.at(c).at(static_cast<std::size_t>(k)); }
    // Element (g,l) of a coefficient over grid cells and land types.
    double gl(const std::string& c, std::int64_t g, std::int64_t l) const { return at(c, g + l * G); }
    double isirri(std::int64_t l) const { return l == irrig ? 1.0 : 0.0; }

    // The group-1 values and shares of (g,l).
    double vwatsg(std::int64_t g, std::int64_t l) const { return gl("VWATSRFgl", g, l) + gl("VWATGRDgl", g, l); }
    double vwater(std::int64_t g, std::int64_t l) const { return vwatsg(g, l) + gl("VWEQPTgl", g, l); }
    double vlndwtr(std::int64_t g, std::int64_t l) const { return gl("VLANDgl", g, l) + vwater(g, l); }
    double vnland(std::int64_t g, std::int64_t l) const { return gl("VTOTgl", g, l) - vlndwtr(g, l); }
    double sum_l(const std::string& c, std::int64_t g) const {
        double s = 0;
        for (std::int64_t l = 0; l < L; ++l) s += gl(c, g, l);
        return s;
    }
};

// The shares and condensation coefficients of one (g,l), as groups 1, 2 and 9
// compute them; den holds the denominator of every C = -1/DEN formula.
struct CellTerms {
    double LAND, NLAND, WATSG, WEQPT, LinLW, WinLW, WWinW, WKinW, SinSG, GinSG;
    double QLAND, VLAND;
    double c25, c26, c27, c28, c29, c30, c38, c39, c40, c31, c50, I;
    double C156, C157, C158, C159, C160, C161, C162, C163, C164, C165, C170, C175;
    // zQLANDgl, and the values by grid cell that the terms of C00193 and
    // C00194 read (set once the sums over land types are known).
    double c145;
    double C177 = 0, C178 = 0, C179 = 0, C180 = 0, C182 = 0, C183 = 0, C188 = 0, C189 = 0;
    std::map<std::string, double> den;
};

CellTerms cell_terms(const ReadBack& d, std::int64_t g, std::int64_t l) {
    CellTerms t{};
    const double vtot = d.gl("VTOTgl", g, l);
    t.LAND = d.gl("VLANDgl", g, l) / vtot;
    t.NLAND = d.vnland(g, l) / vtot;
    t.WATSG = d.vwatsg(g, l) / vtot;
    t.WEQPT = d.gl("VWEQPTgl", g, l) / vtot;
    t.LinLW = d.gl("VLANDgl", g, l) / d.vlndwtr(g, l);
    t.WinLW = d.vwater(g, l) / d.vlndwtr(g, l);
    t.WWinW = d.vwatsg(g, l) / d.vwater(g, l);
    t.WKinW = d.gl("VWEQPTgl", g, l) / d.vwater(g, l);
    t.SinSG = d.gl("VWATSRFgl", g, l) / d.vwatsg(g, l);
    t.GinSG = d.gl("VWATGRDgl", g, l) / d.vwatsg(g, l);
    t.c25 = d.gl("PRM025", g, l);
    t.c26 = d.at("PRM026", g);
    t.c27 = d.at("PRM027", g);
    t.c28 = d.at("PRM028", g);
    t.c29 = d.at("PRM029", g);
    t.c145 = d.gl("zQLANDgl", g, l);
    t.VLAND = d.gl("VLANDgl", g, l) / d.sum_l("VLANDgl", g);
    t.QLAND = d.gl("QLANDgl", g, l) / d.sum_l("QLANDgl", g);
    t.c30 = d.gl("PRM030", g, l);
    t.c38 = d.gl("PRM038", g, l);
    t.c39 = d.gl("PRM039", g, l);
    t.c40 = d.at("PRM040", g);
    t.c31 = d.at("PRM031", d.mapgr[static_cast<std::size_t>(g)] - 1);
    t.c50 = d.at("PRM050", d.mapgm[static_cast<std::size_t>(g)] - 1);
    t.I = d.isirri(l);
    auto div = [&](const char* name, double D) {
        t.den[name] = D;
        return -1.0 / D;
    };
    const double I = t.I, c25 = t.c25, c26 = t.c26, c27 = t.c27, c28 = t.c28, c40 = t.c40;
    const double LAND = t.LAND, NLAND = t.NLAND, WATSG = t.WATSG, WEQPT = t.WEQPT, LinLW = t.LinLW, WinLW = t.WinLW,
                 WWinW = t.WWinW, WKinW = t.WKinW, SinSG = t.SinSG, GinSG = t.GinSG;
    const double C156 = div("C00156", -t.c31);
    const double C157 = div("C00157", c27 * C156 + 1);
    double C158, C159, C160, C161, C162, C163, C164, C165, C170;
    {
        const double T1 = WKinW * C156 * C157, T2 = T1 * I, T3 = c26 * T2;
        C158 = div("C00158", T1 * c27 + WinLW * (T3 - T2 * c25) + 1 - T3);
    }
    C159 = div("C00159", -t.c38);
    C160 = div("C00160", -t.c39);
    C161 = div("C00161", (1 - SinSG) * c40 * C159 + 1);
    C162 = div("C00162", C160 * (c40 * (1 - GinSG)) + (SinSG * c40 * C159 * C161 * c40 * GinSG * C160 + 1));
    {
        const double T1 = I * c26;
        const double T2 = c27 - (T1 + ((c25 * I - T1) * WinLW - c27)) * C158 * WWinW;
        const double T3 = T2 * SinSG * C159 * C161;
        const double T4 = -(T3 * c40 * GinSG * C160);
        const double T5 = C160 * (GinSG * T2);
        const double T6 = C161 * (C159 * (c40 * SinSG)) - 1;
        C163 = div("C00163", (T4 + T5) * C162 * T6 - T3 + 1);
    }
    C164 = div("C00164", -c25 - t.c30);
    {
        const double T1 = c25 - c26;
        const double T2 = T1 * WinLW * C158;
        const double T3 = WKinW * C156 * C157 * I;
        const double T4 = c26 * T3 - T3 * c25;
        const double T5 = LinLW * (T2 * T4);
        const double T6 = c26 * I;
        const double T7 = c25 * I - T6;
        const double T8 = T7 * LinLW;
        const double T9 = (WinLW * T7 - c27 + T6) * C158 * T4 * LinLW;
        const double T10 = WWinW * T2;
        const double T11 = T10 * SinSG * C159 * C161;
        const double T12 = (c40 * T11 * GinSG * C160 - T10 * GinSG * C160) * C162;
        const double T13 = SinSG * c40 * C159 * C161 - 1;
        const double T14 = T1 * LinLW;
        C165 = div("C00165", c28 - (T5 + ((T8 + T9) * ((T12 * T13 + T11) * C163) + c26 + T14)));
    }
    {
        const double T1 = WEQPT * C157, T2 = T1 * I, T3 = c25 - c26;
        const double T4 = T3 * WinLW * C158;
        const double T5 = T4 * WKinW * C156 * C157 * I - 1;
        const double T6 = T4 * WWinW;
        const double T7 = C159 * (T6 * SinSG) * C161;
        const double T8 = (c40 * T7 * GinSG * C160 - T6 * GinSG * C160) * C162;
        const double T9 = c40 * SinSG * C159 * C161 - 1;
        const double T10 = (T7 + T8 * T9) * C163;
        const double T11 = c26 * I;
        const double T12 = c25 * I - T11;
        const double T13 = (WinLW * T12 - c27 + T11) * C158;
        const double T14 = WKinW * T13 * C156 * C157 * I - I;
        const double T15 = T5 + T10 * T14;
        const double T16 = c26 * T2;
        const double T17 = T16 - c25 * T2;
        const double T18 = (WinLW * T17 + c27 * T1 - T16) * C158;
        const double T19 = WKinW * T18 * C156 * C157 * I;
        const double T20 = WWinW * T18;
        const double T21 = C159 * (SinSG * T20) * C161;
        const double T22 = c40 * T21;
        const double T23 = GinSG * T20 * C160;
        const double T24 = T21 - WATSG;
        const double T25 = ((GinSG * T22 * C160 - T23) * C162 * T9 + T24) * C163;
        const double T26 = NLAND * c25 * C164;
        const double T27 = C156 * WKinW * C157 * I;
        const double T28 = c26 * T27 - T27 * c25;
        const double T29 = T12 * LinLW;
        const double T30 = T13 * T28 * LinLW;
        const double T31 = T29 + T30;
        const double T32 = T3 * LinLW;
        const double T33 = T4 * T28 * LinLW;
        const double T34 = T17 * LinLW;
        C170 = div("C00170", T2 + (T15 * LAND + 1) - NLAND + T19 + T14 * T25 + T26 -
                                 (LinLW * (T28 * T18) + (T25 * T31 + LAND * (T10 * T31 + c26 + T32 + T33) + T34)) * C165 *
                                     T15);
    }
    {
        const double T1 = NLAND * c25;
        const double T2 = C164 * T1 * c25;
        const double T3 = c25 * I;
        const double T4 = c26 * I;
        const double T5 = T3 - T4;
        const double T6 = (WinLW * T5 - c27 + T4) * C158;
        const double T7 = WKinW * C156 * C157 * I;
        const double T8 = c26 * T7 - T7 * c25;
        const double T9 = T6 * T8 * LinLW;
        const double T10 = T5 * LinLW;
        const double T11 = T9 + T10;
        const double T12 = C157 * WEQPT;
        const double T13 = T12 * I;
        const double T14 = c26 * T13;
        const double T15 = T13 * c25;
        const double T16 = T14 - T15;
        const double T17 = (T12 * c27 + WinLW * T16 - T14) * C158;
        const double T18 = WWinW * T17;
        const double T19 = SinSG * T18 * C159 * C161;
        const double T20 = c40 * T19;
        const double T21 = T18 * GinSG * C160;
        const double T22 = SinSG * c40 * C159 * C161 - 1;
        const double T23 = T19 - WATSG;
        const double T24 = ((GinSG * T20 * C160 - T21) * C162 * T22 + T23) * C163;
        const double T25 = c25 - c26;
        const double T26 = T25 * WinLW * C158;
        const double T27 = T26 * WWinW;
        const double T28 = T27 * SinSG * C159 * C161;
        const double T29 = (T28 * c40 * GinSG * C160 - T27 * GinSG * C160) * C162;
        const double T30 = (T29 * T22 + T28) * C163;
        const double T31 = T25 * LinLW;
        const double T32 = T26 * T8 * LinLW;
        const double T33 = T16 * LinLW;
        const double T34 = T26 * WKinW * C156 * C157 * I * c25 - c25;
        const double T35 = WKinW * T6 * C156 * C157 * I * c25 - T3;
        const double T36 = T34 + T35 * T30;
        const double T37 = c25 * (T17 * WKinW * C156 * C157 * I);
        t.C175 = div("C00175", (T2 - (T11 * T24 + (T30 * T11 + c26 + T31 + T32) * LAND + T33 + T8 * T17 * LinLW) * C165 * T36 +
                       (T24 * T35 + (T36 * LAND + T15 - T1 + T37))) *
                              C170 +
                          t.c50);
    }
    t.C156 = C156;
    t.C157 = C157;
    t.C158 = C158;
    t.C159 = C159;
    t.C160 = C160;
    t.C161 = C161;
    t.C162 = C162;
    t.C163 = C163;
    t.C164 = C164;
    t.C165 = C165;
    t.C170 = C170;
    return t;
}

// The terms that the sums over land types of the condensation coefficients
// add, each as the model computes it for one (g,l).
// The term of C00168 (times PRM028) and C00169.
double term_c00168(const CellTerms& t) {
    const double T1 = t.c25 - t.c26;
    const double T2 = T1 * t.WinLW * t.C158;
    const double T3 = t.WWinW * T2;
    const double T4 = T3 * t.SinSG * t.C159 * t.C161;
    const double T5 = (T4 * t.c40 * t.GinSG * t.C160 - T3 * t.GinSG * t.C160) * t.C162;
    const double T6 = t.SinSG * t.c40 * t.C159 * t.C161 - 1;
    const double T7 = t.I * t.c26;
    const double T8 = t.c25 * t.I - T7;
    const double T9 = t.C156 * t.WKinW * t.C157 * t.I;
    const double T10 = T9 * t.c26 - T9 * t.c25;
    const double T11 = (T7 + (t.WinLW * T8 - t.c27)) * t.C158 * T10 * t.LinLW;
    const double T12 = T8 * t.LinLW;
    const double T13 = T1 * t.LinLW;
    const double T14 = t.LinLW * (T2 * T10);
    return (1 - ((T4 + T5 * T6) * t.C163 * (T11 + T12) + t.c26 + T13 + T14)) * t.VLAND * t.C165;
}

// The term of C00171 (times PRM028) and C00172.
double term_c00171(const CellTerms& t) {
    const double T1 = t.c25 - t.c26;
    const double T2 = T1 * t.WinLW * t.C158;
    const double T3 = t.C156 * t.WKinW * t.C157 * t.I;
    const double T4 = t.c26 * T3 - T3 * t.c25;
    const double T5 = T2 * T4 * t.LinLW;
    const double T6 = T1 * t.LinLW;
    const double T7 = t.c26 * t.I;
    const double T8 = t.c25 * t.I - T7;
    const double T9 = (t.WinLW * T8 - t.c27 + T7) * t.C158;
    const double T10 = T9 * T4 * t.LinLW;
    const double T11 = T8 * t.LinLW;
    const double T12 = T10 + T11;
    const double T13 = t.WWinW * T2;
    const double T14 = T13 * t.SinSG * t.C159 * t.C161;
    const double T15 = (t.c40 * T14 * t.GinSG * t.C160 - T13 * t.GinSG * t.C160) * t.C162;
    const double T16 = t.c40 * t.SinSG * t.C159 * t.C161 - 1;
    const double T17 = (T14 + T15 * T16) * t.C163;
    const double T18 = t.C157 * t.WEQPT;
    const double T19 = t.I * T18;
    const double T20 = t.c26 * T19;
    const double T21 = T20 - t.c25 * T19;
    const double T22 = t.C158 * (t.WinLW * T21 + T18 * t.c27 - T20);
    const double T23 = t.WWinW * T22;
    const double T24 = t.SinSG * T23 * t.C159 * t.C161;
    const double T25 = t.c40 * T24;
    const double T26 = t.GinSG * T23 * t.C160;
    const double T27 = T24 - t.WATSG;
    const double T28 = T21 * t.LinLW;
    const double T29 = T9 * t.WKinW * t.C156 * t.C157 * t.I - t.I;
    const double T30 = t.I * (t.WKinW * T2 * t.C156 * t.C157) - 1;
    const double T31 = t.QLAND * t.C165;
    return ((T5 + (T6 + (T12 * T17 + t.c26))) * t.LAND + ((t.GinSG * T25 * t.C160 - T26) * t.C162 * T16 + T27) * t.C163 * T12 + T28 + T22 * T4 * t.LinLW) * ((T29 * T17 + T30) * T31 * t.C170) * t.C165;
}

// The term of C00173 (times PRM028) and C00174.
double term_c00173(const CellTerms& t) {
    const double T1 = t.WEQPT * t.C157;
    const double T2 = t.I * T1;
    const double T3 = T2 * t.c26;
    const double T4 = T3 - T2 * t.c25;
    const double T5 = t.C158 * (T1 * t.c27 + t.WinLW * T4 - T3);
    const double T6 = t.WWinW * T5;
    const double T7 = t.SinSG * T6 * t.C159 * t.C161;
    const double T8 = t.c40 * T7;
    const double T9 = t.GinSG * T6 * t.C160;
    const double T10 = t.SinSG * t.c40 * t.C159 * t.C161 - 1;
    const double T11 = T7 - t.WATSG;
    const double T12 = t.I * t.c26;
    const double T13 = t.c25 * t.I - T12;
    const double T14 = (t.WinLW * T13 - t.c27 + T12) * t.C158;
    const double T15 = t.WKinW * t.C156 * t.C157 * t.I;
    const double T16 = T15 * t.c26 - T15 * t.c25;
    const double T17 = T14 * T16 * t.LinLW;
    const double T18 = T13 * t.LinLW;
    const double T19 = T17 + T18;
    const double T20 = t.c25 - t.c26;
    const double T21 = T20 * t.LinLW;
    const double T22 = T20 * t.WinLW * t.C158;
    const double T23 = t.WWinW * T22;
    const double T24 = t.SinSG * T23 * t.C159 * t.C161;
    const double T25 = (t.c40 * T24 * t.GinSG * t.C160 - T23 * t.GinSG * t.C160) * t.C162;
    const double T26 = (T25 * T10 + T24) * t.C163;
    const double T27 = T22 * T16 * t.LinLW;
    const double T28 = T21 + (T26 * T19 + t.c26) + T27;
    const double T29 = T4 * t.LinLW;
    const double T30 = t.WKinW * T14 * t.C156 * t.C157 * t.I - t.I;
    const double T31 = T22 * t.WKinW * t.C156 * t.C157 * t.I - 1;
    const double T32 = T30 * T26 + T31;
    return t.C165 * ((((t.GinSG * T8 * t.C160 - T9) * t.C162 * T10 + T11) * t.C163 * T19 + t.LAND * T28 + T29 + t.LinLW * (T16 * T5)) * ((T32 * t.VLAND + (1 - T28) * t.VLAND * t.C165 * T32) * t.C170));
}

// The term of C00176 (times PRM028) and C00177.
double term_c00176(const CellTerms& t) {
    const double T1 = t.C156 * t.WKinW * t.C157 * t.I;
    const double T2 = t.c26 * T1 - T1 * t.c25;
    const double T3 = t.WEQPT * t.C157;
    const double T4 = t.I * T3;
    const double T5 = t.c26 * T4;
    const double T6 = T4 * t.c25;
    const double T7 = T5 - T6;
    const double T8 = (t.WinLW * T7 + T3 * t.c27 - T5) * t.C158;
    const double T9 = T7 * t.LinLW;
    const double T10 = t.c25 * t.I;
    const double T11 = t.c26 * t.I;
    const double T12 = T10 - T11;
    const double T13 = (t.WinLW * T12 - t.c27 + T11) * t.C158;
    const double T14 = T13 * T2 * t.LinLW;
    const double T15 = T12 * t.LinLW;
    const double T16 = T14 + T15;
    const double T17 = t.WWinW * T8;
    const double T18 = t.SinSG * T17 * t.C159 * t.C161;
    const double T19 = t.c40 * T18;
    const double T20 = T17 * t.GinSG * t.C160;
    const double T21 = t.c40 * t.SinSG * t.C159 * t.C161 - 1;
    const double T22 = T18 - t.WATSG;
    const double T23 = t.C163 * ((t.GinSG * T19 * t.C160 - T20) * t.C162 * T21 + T22);
    const double T24 = t.c25 - t.c26;
    const double T25 = T24 * t.WinLW * t.C158;
    const double T26 = t.WWinW * T25;
    const double T27 = T26 * t.SinSG * t.C159 * t.C161;
    const double T28 = (t.c40 * T27 * t.GinSG * t.C160 - T26 * t.GinSG * t.C160) * t.C162;
    const double T29 = (T27 + T28 * T21) * t.C163;
    const double T30 = T24 * t.LinLW;
    const double T31 = T25 * T2 * t.LinLW;
    const double T32 = t.LinLW * (T2 * T8) + (T9 + (T16 * T23 + (T29 * T16 + t.c26 + T30 + T31) * t.LAND));
    const double T33 = t.NLAND * t.c25;
    const double T34 = T33 * t.C164 * t.c25;
    const double T35 = t.C156 * (t.WKinW * T25) * t.C157 * t.I;
    const double T36 = T35 * t.c25 - t.c25;
    const double T37 = t.C156 * (t.WKinW * T13) * t.C157 * t.I;
    const double T38 = T37 * t.c25 - T10;
    const double T39 = T36 + T38 * T29;
    const double T40 = t.C156 * (t.WKinW * T8) * t.C157 * t.I * t.c25;
    const double T41 = T35 - 1;
    const double T42 = T37 - t.I;
    const double T43 = t.C165 * t.QLAND;
    return t.C165 * (T32 * (-(t.C170 * (((T34 - T32 * t.C165 * T39 + (T23 * T38 + (t.LAND * T39 + T6 - T33 + T40))) * ((T41 + T29 * T42) * T43 * t.C170) + T39 * T43) * t.C175))));
}

// The term of C00180, without its factor PRM028.
double term_c00180(const CellTerms& t) {
    const double T1 = t.c25 * t.I;
    const double T2 = t.c26 * t.I;
    const double T3 = T1 - T2;
    const double T4 = (t.WinLW * T3 - t.c27 + T2) * t.C158;
    const double T5 = t.C156 * t.WKinW * t.C157 * t.I;
    const double T6 = t.c26 * T5 - T5 * t.c25;
    const double T7 = T4 * T6 * t.LinLW;
    const double T8 = T3 * t.LinLW;
    const double T9 = T7 + T8;
    const double T10 = t.WEQPT * t.C157;
    const double T11 = t.I * T10;
    const double T12 = t.c26 * T11;
    const double T13 = T11 * t.c25;
    const double T14 = T12 - T13;
    const double T15 = (T10 * t.c27 + t.WinLW * T14 - T12) * t.C158;
    const double T16 = t.WWinW * T15;
    const double T17 = t.C159 * (t.SinSG * T16) * t.C161;
    const double T18 = t.c40 * T17;
    const double T19 = T16 * t.GinSG * t.C160;
    const double T20 = t.c40 * t.SinSG * t.C159 * t.C161 - 1;
    const double T21 = T17 - t.WATSG;
    const double T22 = ((t.C160 * (t.GinSG * T18) - T19) * t.C162 * T20 + T21) * t.C163;
    const double T23 = t.c25 - t.c26;
    const double T24 = T23 * t.WinLW * t.C158;
    const double T25 = t.WWinW * T24;
    const double T26 = T25 * t.SinSG * t.C159 * t.C161;
    const double T27 = (t.c40 * T26 * t.GinSG * t.C160 - T25 * t.GinSG * t.C160) * t.C162;
    const double T28 = (T27 * T20 + T26) * t.C163;
    const double T29 = T23 * t.LinLW;
    const double T30 = T24 * T6 * t.LinLW;
    const double T31 = T28 * T9 + t.c26 + T29 + T30;
    const double T32 = T14 * t.LinLW;
    const double T33 = T9 * T22 + T31 * t.LAND + T32 + T6 * T15 * t.LinLW;
    const double T34 = t.WKinW * T4 * t.C156 * t.C157 * t.I;
    const double T35 = t.c25 * T34 - T1;
    const double T36 = T24 * t.WKinW * t.C156 * t.C157 * t.I;
    const double T37 = t.c25 * T36 - t.c25;
    const double T38 = T37 + T35 * T28;
    const double T39 = t.NLAND * t.c25;
    const double T40 = T15 * t.WKinW * t.C156 * t.C157 * t.I * t.c25;
    const double T41 = T39 * t.C164 * t.c25;
    const double T42 = (1 - T31) * t.VLAND * t.C165;
    const double T43 = T34 - t.I;
    const double T44 = T36 - 1;
    const double T45 = T43 * T28 + T44;
    return T33 * (-(t.C170 * (((T22 * T35 + (t.LAND * T38 + T13 - T39 + T40) + (T41 - t.C165 * T33 * T38)) * ((T42 * T45 + T45 * t.VLAND) * t.C170) + (T38 * T42 + t.VLAND * T38)) * t.C175))) * t.C165;
}

// The term of C00181.
double term_c00181(const CellTerms& t) {
    const double T1 = t.c25*t.I - t.c26*t.I;
    const double T2 = (t.WinLW*T1 - t.c27 + t.c26*t.I)*t.C158;
    const double T3 = t.C156*t.WKinW*t.C157*t.I;
    const double T4 = t.c26*T3 - T3*t.c25;
    const double T5 = (T2*T4*t.LinLW) + (T1*t.LinLW);
    const double T6 = t.I*(t.WEQPT*t.C157);
    const double T7 = t.c26*T6;
    const double T8 = T6*t.c25;
    const double T9 = T7 - T8;
    const double T10 = (t.WEQPT*t.C157*t.c27 + t.WinLW*T9 - T7)*t.C158;
    const double T11 = t.WWinW*T10;
    const double T12 = t.C159*(t.SinSG*T11)*t.C161;
    const double T13 = ((t.C160*(t.GinSG*(t.c40*T12)) - (T11*t.GinSG*t.C160))*t.C162*(t.c40*t.SinSG*t.C159*t.C161 - 1) + (T12 - t.WATSG))*t.C163;
    const double T14 = (t.c25 - t.c26)*t.WinLW*t.C158;
    const double T15 = t.WWinW*T14;
    const double T16 = T15*t.SinSG*t.C159*t.C161;
    const double T17 = (((t.c40*T16*t.GinSG*t.C160 - T15*t.GinSG*t.C160)*t.C162)*(t.c40*t.SinSG*t.C159*t.C161 - 1) + T16)*t.C163;
    const double T18 = T17*T5 + t.c26 + ((t.c25 - t.c26)*t.LinLW) + (T14*T4*t.LinLW);
    const double T19 = T5*T13 + T18*t.LAND + (T9*t.LinLW) + T4*T10*t.LinLW;
    const double T20 = (1 - T18)*t.VLAND*t.C165;
    const double T21 = t.WKinW*T2*t.C156*t.C157*t.I;
    const double T22 = T14*t.WKinW*t.C156*t.C157*t.I;
    const double T23 = (T21 - t.I)*T17 + (T22 - 1);
    const double T24 = (t.c25*T22 - t.c25) + (t.c25*T21 - t.c25*t.I)*T17;
    return T19*(-(t.C170*(((T20*T23 + T23*t.VLAND)*t.C170*((t.NLAND*t.c25*t.C164*t.c25) - t.C165*T19*T24 + (T13*(t.c25*T21 - t.c25*t.I) + (t.LAND*T24 + T8 - (t.NLAND*t.c25) + (T10*t.WKinW*t.C156*t.C157*t.I*t.c25)))) + (T24*T20 + t.VLAND*T24))*t.C175)))*t.C165;
}

// The term of C00182.
double term_c00182(const CellTerms& t) {
    const double T1 = t.C157*(t.C156*t.WKinW)*t.I;
    const double T2 = t.c26*T1 - T1*t.c25;
    const double T3 = t.I*(t.WEQPT*t.C157);
    const double T4 = t.c26*T3;
    const double T5 = T3*t.c25;
    const double T6 = T4 - T5;
    const double T7 = (t.WEQPT*t.C157*t.c27 + t.WinLW*T6 - T4)*t.C158;
    const double T8 = t.c25*t.I - t.c26*t.I;
    const double T9 = (t.WinLW*T8 - t.c27 + t.c26*t.I)*t.C158;
    const double T10 = (T9*T2*t.LinLW) + (T8*t.LinLW);
    const double T11 = (t.c25 - t.c26)*t.WinLW*t.C158;
    const double T12 = t.WWinW*T11;
    const double T13 = T12*t.SinSG*t.C159*t.C161;
    const double T14 = (((t.c40*T13*t.GinSG*t.C160 - T12*t.GinSG*t.C160)*t.C162)*(t.c40*t.SinSG*t.C159*t.C161 - 1) + T13)*t.C163;
    const double T15 = T10*T14 + t.c26 + ((t.c25 - t.c26)*t.LinLW) + (T11*T2*t.LinLW);
    const double T16 = t.WWinW*T7;
    const double T17 = t.SinSG*T16*t.C159*t.C161;
    const double T18 = ((t.C160*(t.GinSG*(t.c40*T17)) - (T16*t.GinSG*t.C160))*t.C162*(t.c40*t.SinSG*t.C159*t.C161 - 1) + (T17 - t.WATSG))*t.C163;
    const double T19 = t.C156*(T11*t.WKinW)*t.C157*t.I;
    const double T20 = t.C156*(t.WKinW*T9)*t.C157*t.I;
    const double T21 = (t.c25*T19 - t.c25) + (t.c25*T20 - t.c25*t.I)*T14;
    const double T22 = (T20 - t.I)*T14 + (T19 - 1);
    const double T23 = (1 - T15)*t.VLAND*t.C165;
    return (((t.C164*(t.NLAND*t.c25)*t.c25) - (T2*T7*t.LinLW + (T15*t.LAND + T10*T18 + (T6*t.LinLW)))*t.C165*T21 + (t.LAND*T21 + T5 - (t.NLAND*t.c25) + (t.I*(T7*t.WKinW*t.C156*t.C157)*t.c25) + T18*(t.c25*T20 - t.c25*t.I)))*((T22*t.VLAND + T23*T22)*t.C170) + (T21*T23 + t.VLAND*T21))*t.C175*t.c50;
}

// The term of C00179 (times PRM050 at the market of the cell, that of C00178).
double term_c00179(const CellTerms& t) {
    const double T1 = t.NLAND * t.c25;
    const double T2 = t.C164 * T1 * t.c25;
    const double T3 = t.C157 * (t.C156 * t.WKinW) * t.I;
    const double T4 = t.c26 * T3 - T3 * t.c25;
    const double T5 = t.WEQPT * t.C157;
    const double T6 = t.I * T5;
    const double T7 = t.c26 * T6;
    const double T8 = T6 * t.c25;
    const double T9 = T7 - T8;
    const double T10 = (T5 * t.c27 + t.WinLW * T9 - T7) * t.C158;
    const double T11 = t.c25 * t.I;
    const double T12 = t.c26 * t.I;
    const double T13 = T11 - T12;
    const double T14 = (t.WinLW * T13 - t.c27 + T12) * t.C158;
    const double T15 = T14 * T4 * t.LinLW;
    const double T16 = T13 * t.LinLW;
    const double T17 = T15 + T16;
    const double T18 = t.WWinW * T10;
    const double T19 = t.SinSG * T18 * t.C159 * t.C161;
    const double T20 = t.c40 * T19;
    const double T21 = T18 * t.GinSG * t.C160;
    const double T22 = t.c40 * t.SinSG * t.C159 * t.C161 - 1;
    const double T23 = T19 - t.WATSG;
    const double T24 = t.C163 * ((t.GinSG * T20 * t.C160 - T21) * t.C162 * T22 + T23);
    const double T25 = t.c25 - t.c26;
    const double T26 = T25 * t.WinLW * t.C158;
    const double T27 = t.WWinW * T26;
    const double T28 = T27 * t.SinSG * t.C159 * t.C161;
    const double T29 = (t.c40 * T28 * t.GinSG * t.C160 - T27 * t.GinSG * t.C160) * t.C162;
    const double T30 = (T28 + T29 * T22) * t.C163;
    const double T31 = T25 * t.LinLW;
    const double T32 = T26 * T4 * t.LinLW;
    const double T33 = T9 * t.LinLW;
    const double T34 = t.C156 * (t.WKinW * T26) * t.C157 * t.I;
    const double T35 = T34 * t.c25 - t.c25;
    const double T36 = t.C156 * (t.WKinW * T14) * t.C157 * t.I;
    const double T37 = T36 * t.c25 - T11;
    const double T38 = T35 + T37 * T30;
    const double T39 = t.c25 * (T10 * t.WKinW * t.C156 * t.C157 * t.I);
    const double T40 = T34 - 1;
    const double T41 = T36 - t.I;
    const double T42 = t.QLAND * t.C165;
    return ((T2 - (T4 * T10 * t.LinLW + (T17 * T24 + (T30 * T17 + t.c26 + T31 + T32) * t.LAND + T33)) * t.C165 * T38 + (T24 * T37 + (t.LAND * T38 + T8 - T1 + T39))) * ((T40 + T41 * T30) * T42 * t.C170) + T38 * T42) * t.C175;
}

// The term of C00183.
double term_c00183(const CellTerms& t) {
    const double T1 = t.C156*t.WKinW*t.C157*t.I;
    const double T2 = t.c26*T1 - T1*t.c25;
    const double T3 = t.I*(t.WEQPT*t.C157);
    const double T4 = t.c26*T3;
    const double T5 = T3*t.c25;
    const double T6 = T4 - T5;
    const double T7 = (t.WEQPT*t.C157*t.c27 + t.WinLW*T6 - T4)*t.C158;
    const double T8 = t.c25*t.I - t.c26*t.I;
    const double T9 = (t.WinLW*T8 - t.c27 + t.c26*t.I)*t.C158;
    const double T10 = (T9*T2*t.LinLW) + (T8*t.LinLW);
    const double T11 = (t.c25 - t.c26)*t.WinLW*t.C158;
    const double T12 = T11*t.WWinW;
    const double T13 = T12*t.SinSG*t.C159*t.C161;
    const double T14 = (((t.c40*T13*t.GinSG*t.C160 - T12*t.GinSG*t.C160)*t.C162)*(t.c40*t.SinSG*t.C159*t.C161 - 1) + T13)*t.C163;
    const double T15 = T10*T14 + t.c26 + ((t.c25 - t.c26)*t.LinLW) + (T11*T2*t.LinLW);
    const double T16 = t.WWinW*T7;
    const double T17 = t.C159*(t.SinSG*T16)*t.C161;
    const double T18 = ((t.C160*(t.GinSG*(t.c40*T17)) - (T16*t.GinSG*t.C160))*t.C162*(t.c40*t.SinSG*t.C159*t.C161 - 1) + (T17 - t.WATSG))*t.C163;
    const double T19 = T11*t.WKinW*t.C156*t.C157*t.I;
    const double T20 = t.WKinW*T9*t.C156*t.C157*t.I;
    const double T21 = (t.c25*T19 - t.c25) + (t.c25*T20 - t.c25*t.I)*T14;
    const double T22 = (T20 - t.I)*T14 + (T19 - 1);
    const double T23 = (1 - T15)*t.VLAND*t.C165;
    return (((t.C164*(t.NLAND*t.c25)*t.c25) - (T2*T7*t.LinLW + (T15*t.LAND + T10*T18 + (T6*t.LinLW)))*t.C165*T21 + (T18*(t.c25*T20 - t.c25*t.I) + ((t.I*(T7*t.WKinW*t.C156*t.C157)*t.c25) + (t.LAND*T21 + T5 - (t.NLAND*t.c25)))))*((T22*t.VLAND + T23*T22)*t.C170) + (T21*T23 + t.VLAND*T21))*t.C175;
}

// The term of C00194 at the market of the grid cell.
double term_c00194(const CellTerms& t) {
    const double T1 = t.c25*t.I - t.c26*t.I;
    const double T2 = (t.WinLW*T1 - t.c27 + t.c26*t.I)*t.C158;
    const double T3 = T2*t.WKinW*t.C156*t.C157*t.I;
    const double T4 = (t.c25 - t.c26)*t.WinLW*t.C158;
    const double T5 = t.WWinW*T4;
    const double T6 = t.SinSG*T5*t.C159*t.C161;
    const double T7 = (((t.GinSG*(t.c40*T6)*t.C160 - T5*t.GinSG*t.C160)*t.C162)*(t.SinSG*t.c40*t.C159*t.C161 - 1) + T6)*t.C163;
    const double T8 = t.C156*(T4*t.WKinW)*t.C157*t.I;
    const double T9 = (T3 - t.I)*T7 + (T8 - 1);
    const double T10 = t.C156*t.WKinW*t.C157*t.I;
    const double T11 = t.c26*T10 - T10*t.c25;
    const double T12 = (T2*T11*t.LinLW) + (T1*t.LinLW);
    const double T13 = T12*T7 + t.c26 + ((t.c25 - t.c26)*t.LinLW) + (T11*T4*t.LinLW);
    const double T14 = T13*t.C165;
    const double T15 = T9 - T14*T9;
    const double T16 = t.I*(t.C157*t.WEQPT);
    const double T17 = t.c26*T16;
    const double T18 = T16*t.c25;
    const double T19 = T17 - T18;
    const double T20 = t.C158*(t.C157*t.WEQPT*t.c27 + t.WinLW*T19 - T17);
    const double T21 = t.WWinW*T20;
    const double T22 = t.SinSG*T21*t.C159*t.C161;
    const double T23 = ((t.C160*(t.GinSG*(t.c40*T22)) - (T21*t.GinSG*t.C160))*t.C162*(t.SinSG*t.c40*t.C159*t.C161 - 1) + (T22 - t.WATSG))*t.C163;
    const double T24 = t.LinLW*(T20*T11) + (T13*t.LAND + T12*T23 + (T19*t.LinLW));
    const double T25 = (-T15)*t.C170*T24*t.C165;
    const double T26 = T7*(t.c25*T3 - t.c25*t.I) + (T8*t.c25 - t.c25);
    const double T27 = (T15*t.C170*(T23*(t.c25*T3 - t.c25*t.I) + (t.LAND*T26 + T18 - (t.NLAND*t.c25) + (t.WKinW*T20*t.C156*t.C157*t.I*t.c25)) + ((t.NLAND*t.c25*t.C164*t.c25) - T26*(t.C165*T24))) + (T26 - T14*T26))*t.C175;
    const double T28 = t.C165*(T24*(-(t.C170*T27)));
    const double T29 = (T28 + (T25 - T14))*t.C188*t.c29;
    return ((T25*t.c28 - T14*t.c28 + t.c28*T28 + t.C180*T29)*t.C189*(t.C188*t.C177*t.c29*t.C183 + t.C179) + T29*t.C183 - T27)*t.c145;
}

// The term of C00193 at the market of the grid cell.
double term_c00193(const CellTerms& t) {
    const double T1 = t.I*(t.C157*t.WEQPT);
    const double T2 = t.c26*T1;
    const double T3 = T1*t.c25;
    const double T4 = T2 - T3;
    const double T5 = t.C158*(t.C157*t.WEQPT*t.c27 + t.WinLW*T4 - T2);
    const double T6 = t.C156*t.WKinW*t.C157*t.I;
    const double T7 = t.c26*T6 - T6*t.c25;
    const double T8 = t.c25*t.I - t.c26*t.I;
    const double T9 = (t.WinLW*T8 - t.c27 + t.c26*t.I)*t.C158;
    const double T10 = (T9*T7*t.LinLW) + (T8*t.LinLW);
    const double T11 = (t.c25 - t.c26)*t.WinLW*t.C158;
    const double T12 = t.WWinW*T11;
    const double T13 = t.SinSG*T12*t.C159*t.C161;
    const double T14 = (((t.GinSG*(t.c40*T13)*t.C160 - T12*t.GinSG*t.C160)*t.C162)*(t.SinSG*t.c40*t.C159*t.C161 - 1) + T13)*t.C163;
    const double T15 = T10*T14 + t.c26 + ((t.c25 - t.c26)*t.LinLW) + (T7*T11*t.LinLW);
    const double T16 = t.WWinW*T5;
    const double T17 = t.SinSG*T16*t.C159*t.C161;
    const double T18 = ((t.C160*(t.GinSG*(t.c40*T17)) - (T16*t.GinSG*t.C160))*t.C162*(t.SinSG*t.c40*t.C159*t.C161 - 1) + (T17 - t.WATSG))*t.C163;
    const double T19 = t.LinLW*(T5*T7) + (T15*t.LAND + T10*T18 + (T4*t.LinLW));
    const double T20 = T9*t.WKinW*t.C156*t.C157*t.I;
    const double T21 = t.C156*(T11*t.WKinW)*t.C157*t.I;
    const double T22 = (T20 - t.I)*T14 + (T21 - 1);
    const double T23 = T15*t.C165;
    const double T24 = T22 - T23*T22;
    const double T25 = T14*(t.c25*T20 - t.c25*t.I) + (T21*t.c25 - t.c25);
    const double T26 = (T24*t.C170*(T18*(t.c25*T20 - t.c25*t.I) + (t.LAND*T25 + T3 - (t.NLAND*t.c25) + (t.WKinW*T5*t.C156*t.C157*t.I*t.c25)) + ((t.NLAND*t.c25*t.C164*t.c25) - T25*(t.C165*T19))) + (T25 - T23*T25))*t.C175;
    const double T27 = t.C165*(T19*(-(t.C170*T26)));
    const double T28 = (-T24)*t.C170*T19*t.C165;
    const double T29 = (T27 + (T28 - T23))*t.C188*t.c29;
    return (T29*t.C182 + (T28*t.c28 - T23*t.c28 + t.c28*T27 + t.C180*T29)*t.C189*(t.C188*t.C177*t.c29*t.C182 + t.C178) - T26*t.c50)*t.c145;
}

// The denominators of C00188 and C00189 at grid cell g, and the values of
// C00193 and C00194 at the cell's market (their entries in E_zQLANDm): the
// sums over land types that they need, from C00166 on.
struct CellSums {
    double den188 = 0, den189 = 0, c193 = 0, c194 = 0;
};

CellSums cell_sums(const ReadBack& d, std::int64_t g) {
    std::vector<CellTerms> ts;
    for (std::int64_t l = 0; l < d.L; ++l) ts.push_back(cell_terms(d, g, l));
    const double c28 = d.at("PRM028", g), c29 = d.at("PRM029", g);
    auto sum = [&](auto term) {
        double s = 0;
        for (const CellTerms& t : ts) s += term(t);
        return s;
    };
    const double C166 = 1 + sum([&](const CellTerms& t) { return t.QLAND * t.C165 * c28; });
    const double C167 = sum([&](const CellTerms& t) { return t.QLAND * t.C165; });
    const double C168 = sum([&](const CellTerms& t) { return term_c00168(t) * c28; });
    const double C169 = 1 + sum([&](const CellTerms& t) { return term_c00168(t); });
    const double C171 = C166 - sum([&](const CellTerms& t) { return term_c00171(t) * c28; });
    const double C172 = C167 - sum([&](const CellTerms& t) { return term_c00171(t); });
    const double C173 = C168 - sum([&](const CellTerms& t) { return term_c00173(t) * c28; });
    const double C174 = C169 - sum([&](const CellTerms& t) { return term_c00173(t); });
    const double C176 = C171 + sum([&](const CellTerms& t) { return term_c00176(t) * c28; });
    const double C177 = C172 + sum([&](const CellTerms& t) { return term_c00176(t); });
    const double C179 = -sum([&](const CellTerms& t) { return term_c00179(t); });
    const double C178 = C179 * d.at("PRM050", d.mapgm[static_cast<std::size_t>(g)] - 1);
    const double C180 = C173 + sum([&](const CellTerms& t) { return term_c00180(t) * c28; });
    const double C181 = C174 + sum([&](const CellTerms& t) { return term_c00181(t); });
    const double C182 = -sum([&](const CellTerms& t) { return term_c00182(t); });
    const double C183 = -sum([&](const CellTerms& t) { return term_c00183(t); });
    CellSums r;
    r.den188 = c29 * C181 + 1;
    const double C188 = -1.0 / r.den188;
    r.den189 = C177 * C188 * c29 * C180 + C176;
    const double C189 = -1.0 / r.den189;
    for (CellTerms& t : ts) {
        t.C177 = C177;
        t.C178 = C178;
        t.C179 = C179;
        t.C180 = C180;
        t.C182 = C182;
        t.C183 = C183;
        t.C188 = C188;
        t.C189 = C189;
    }
    r.c193 = sum([&](const CellTerms& t) { return term_c00193(t); });
    r.c194 = sum([&](const CellTerms& t) { return term_c00194(t); });
    return r;
}

class FormulaConditionsTest : public SyntheticDataTest {
protected:
    ReadBack read_back(const std::string& leaf, const tools::SyntheticReport& report) {
        ReadBack d;
        d.G = report.set_sizes.at(6);
        d.M = report.set_sizes.at(11);
        d.R = report.set_sizes.at(1);
        d.L = report.set_sizes.at(7);
        d.I = report.set_sizes.at(2);
        d.A = report.set_sizes.at(3);
        d.S = report.set_sizes.at(14);
        auto pos = [&](int set, const char* e) {
            const std::vector<std::string> el = elements(desc, set);
            return static_cast<std::int64_t>(std::find(el.begin(), el.end(), e) - el.begin());
        };
        d.crops = pos(2, "CROPS");
        d.lvstk = pos(2, "LVSTK");
        d.prcfd = pos(2, "PRCFD");
        d.irrig = pos(7, "IRRIG");
        d.local = pos(14, "LOCAL");
        d.global = pos(14, "GLOBAL");
        d.cnst = pos(5, "CONST");
        d.slope = pos(5, "SLOPE");
        for (const char* f : {"basedata.har", "params.har"}) {
            Open open(dir / (leaf + "/" + f));
            EXPECT_TRUE(open.ok) << f;
            for (const tools::DescRead& r : desc.reads) {
                const tools::DescCoef& c = *desc.coef(r.coef);
                if (!headers::file_has_header(kUnit, r.header)) continue;
                if (c.type == 'r') {
                    d.v[c.name] = reals(r.header);
                } else if (c.name == "MAPGR") {
                    d.mapgr = ints(r.header);
                } else if (c.name == "MAPGM") {
                    d.mapgm = ints(r.header);
                } else if (c.name == "MAPMR") {
                    d.mapmr = ints(r.header);
                }
            }
        }
        return d;
    }
};

// A condition on the data, named after the coefficient whose formula (or
// whose LHS entries) it protects; check returns the first element where it
// fails, or an empty text.
struct Condition {
    const char* coefficient;
    const char* requirement;
    std::function<std::string(const ReadBack&)> check;
};

std::string at_index(const char* what, std::int64_t k, double value) {
    return std::string(what) + " " + std::to_string(k + 1) + " gives " + std::to_string(value);
}

// Every k in [0, n) must give a value of at least floor.
template <class F>
std::string each(std::int64_t n, double floor, const char* what, F value) {
    for (std::int64_t k = 0; k < n; ++k) {
        const double x = value(k);
        if (!(x >= floor)) return at_index(what, k, x);
    }
    return {};
}

// The smallest margin a denominator or a value in an LHS entry keeps from
// zero, relative to the size of its terms; far above what rounding to single
// precision can take away.
constexpr double kMargin = 1e-3;

std::vector<Condition> formula_conditions() {
    using D = const ReadBack&;
    std::vector<Condition> c;
    auto add = [&](const char* coef, const char* req, std::function<std::string(D)> f) { c.push_back({coef, req, std::move(f)}); };
    // Group 1: the totals the shares divide by, and the non-land value.
    add("VNLANDgl", "VTOTgl exceeds land and water values", [](D d) {
        return each(d.G * d.L, kMargin, "cell/type", [&](std::int64_t k) { return d.vnland(k % d.G, k / d.G); });
    });
    add("SHR_LANDgl", "VTOTgl > 0", [](D d) { return each(d.G * d.L, kMargin, "cell/type", [&](std::int64_t k) { return d.at("VTOTgl", k); }); });
    add("SHR_LinLWgl", "VLNDWTRgl > 0", [](D d) {
        return each(d.G * d.L, kMargin, "cell/type", [&](std::int64_t k) { return d.vlndwtr(k % d.G, k / d.G); });
    });
    add("SHR_WWinWgl", "VWATERgl > 0", [](D d) {
        return each(d.G * d.L, kMargin, "cell/type", [&](std::int64_t k) { return d.vwater(k % d.G, k / d.G); });
    });
    add("SHR_SinSGgl", "VWATSRFgl + VWATGRDgl > 0", [](D d) {
        return each(d.G * d.L, kMargin, "cell/type", [&](std::int64_t k) { return d.vwatsg(k % d.G, k / d.G); });
    });
    add("SHR_VLANDgl", "VLANDg > 0", [](D d) { return each(d.G, kMargin, "cell", [&](std::int64_t g) { return d.sum_l("VLANDgl", g); }); });
    add("SHR_QLANDgl", "QLANDg > 0", [](D d) { return each(d.G, kMargin, "cell", [&](std::int64_t g) { return d.sum_l("QLANDgl", g); }); });

    // Group 2: prices as value over quantity, the logarithm of income, the
    // shares of the market scopes.
    add("PCROPm", "QCROPm > 0 and VCROPm > 0 (every market has a grid cell)", [](D d) {
        std::vector<double> q(static_cast<std::size_t>(d.M)), v(q.size());
        for (std::int64_t g = 0; g < d.G; ++g) {
            const auto m = static_cast<std::size_t>(d.mapgm[static_cast<std::size_t>(g)] - 1);
            q.at(m) += d.sum_l("QCROPgl", g);
            v.at(m) += d.sum_l("VTOTgl", g);
        }
        return each(d.M, kMargin, "market", [&](std::int64_t m) { return std::min(q[static_cast<std::size_t>(m)], v[static_cast<std::size_t>(m)]); });
    });
    add("PCROPr", "QCROPr > 0 and VCROPr > 0 (every region has a market)", [](D d) {
        std::vector<double> q(static_cast<std::size_t>(d.R)), v(q.size());
        for (std::int64_t g = 0; g < d.G; ++g) {
            const auto m = d.mapgm[static_cast<std::size_t>(g)] - 1;
            const auto r = static_cast<std::size_t>(d.mapmr.at(static_cast<std::size_t>(m)) - 1);
            q.at(r) += d.sum_l("QCROPgl", g);
            v.at(r) += d.sum_l("VTOTgl", g);
        }
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return std::min(q[static_cast<std::size_t>(r)], v[static_cast<std::size_t>(r)]); });
    });
    add("P", "QCONS > 0 and VCONS > 0", [](D d) {
        return each(d.I * d.R, kMargin, "commodity/region", [&](std::int64_t k) { return std::min(d.at("QCONS", k), d.at("VCONS", k)); });
    });
    add("PCROP_QD", "the sum of QCONS(CROPS, r) over r > 0", [](D d) {
        double s = 0;
        for (std::int64_t r = 0; r < d.R; ++r) s += d.at("QCONS", d.crops + r * d.I);
        return each(1, kMargin, "sum", [&](std::int64_t) { return s; });
    });
    add("QPC", "POP > 0", [](D d) { return each(d.R, kMargin, "region", [&](std::int64_t r) { return d.at("POP", r); }); });
    add("adhocEINC", "INC_PC > 0 (the logarithm's argument)", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return d.at("INC_PC", r); });
    });
    for (const auto& [coef, par] : {std::pair{"EINC", "EINC_PAR"}, std::pair{"EOP", "EOP_PAR"}}) {
        add(coef, "CONST + SLOPE * LOGE(INC_PC) > 0 (an entry of E_QPC)", [par = std::string(par)](D d) {
            return each(d.I * d.R, kMargin, "commodity/region", [&](std::int64_t k) {
                const std::int64_t i = k % d.I, r = k / d.I;
                return d.at(par, i + d.cnst * d.I) + d.at(par, i + d.slope * d.I) * std::log(d.at("INC_PC", r));
            });
        });
    }
    add("SHRQDCROPr", "QDCROPr summed over uses and scopes > 0", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) {
            double s = 0;
            for (std::int64_t k = 0; k < d.A * d.S; ++k) s += d.at("QDCROPr", r + k * d.R);
            return s;
        });
    });
    add("SHRQSCROPr", "QSCROPr summed over scopes > 0", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return d.at("QSCROPr", r) + d.at("QSCROPr", r + d.R); });
    });
    // Group 3: net trade and the feed and food shares with their complements.
    add("QCRPTRADEr", "QSCROPr(r, GLOBAL) exceeds QDCROPr(r, a, GLOBAL) summed over a", [](D d) {
        return each(d.R, kMargin, "region (relative margin)", [&](std::int64_t r) {
            const double supply = d.at("QSCROPr", r + d.global * d.R);
            double demand = 0;
            for (std::int64_t a = 0; a < d.A; ++a) demand += d.at("QDCROPr", r + a * d.R + d.global * d.R * d.A);
            return (supply - demand) / supply;
        });
    });
    for (const auto& [share, q, v] : {std::tuple{"SHRCRPFEED", "QCRPFEED", "VNCRPFEED"}, std::tuple{"SHRCRPFOOD", "QCRPFOOD", "VNCRPFOOD"}}) {
        add(share, "0 < share < 1, so that its complement 1 - share stays positive", [q = std::string(q), v = std::string(v)](D d) {
            return each(d.R, kMargin, "region", [&](std::int64_t r) {
                const double price = d.at("VCONS", d.crops + r * d.I) / d.at("QCONS", d.crops + r * d.I);
                const double crop = d.at(q, r) * price;
                const double s = crop / (d.at(v, r) + crop);
                return std::min(s, 1.0 - s);
            });
        });
    }
    // Group 4: the consumption values that TFP_LVSTOCK and TFP_PROC_FD divide by.
    add("TFP_LVSTOCK", "VCONS(LVSTK, r) > 0", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return d.at("VCONS", d.lvstk + r * d.I); });
    });
    add("TFP_PROC_FD", "VCONS(PRCFD, r) > 0", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return d.at("VCONS", d.prcfd + r * d.I); });
    });
    // Group 5: ratios of regional and market totals.
    auto by_region = [](D d, const std::string& c, std::int64_t l) {
        std::vector<double> s(static_cast<std::size_t>(d.R));
        for (std::int64_t g = 0; g < d.G; ++g) s.at(static_cast<std::size_t>(d.mapgr[static_cast<std::size_t>(g)] - 1)) += d.gl(c, g, l);
        return s;
    };
    add("QWAT2CROPr", "QCROPrl(r, IRRIG) > 0", [by_region](D d) {
        const std::vector<double> s = by_region(d, "QCROPgl", d.irrig);
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return s[static_cast<std::size_t>(r)]; });
    });
    add("QYIELDrl", "QLANDrl > 0", [by_region](D d) {
        for (std::int64_t l = 0; l < d.L; ++l) {
            const std::vector<double> s = by_region(d, "QLANDgl", l);
            std::string f = each(d.R, kMargin, "region", [&](std::int64_t r) { return s[static_cast<std::size_t>(r)]; });
            if (!f.empty()) return f;
        }
        return std::string();
    });
    add("SHR_EXPORTSr", "QSCROPr(r, GLOBAL) > 0 (keeps the _VIR values and C00191 positive)", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return d.at("QSCROPr", r + d.global * d.R); });
    });
    add("zQJOB_RATEm", "zQLANDm > 0", [](D d) {
        std::vector<double> s(static_cast<std::size_t>(d.M));
        for (std::int64_t g = 0; g < d.G; ++g) s.at(static_cast<std::size_t>(d.mapgm[static_cast<std::size_t>(g)] - 1)) += d.sum_l("zQLANDgl", g);
        return each(d.M, kMargin, "market", [&](std::int64_t m) { return s[static_cast<std::size_t>(m)]; });
    });
    // Group 10: the two water divisors.
    add("C00190", "zQSGWg = zQSRFg + zQGRDg > 0", [](D d) {
        return each(d.G, kMargin, "cell", [&](std::int64_t g) { return d.at("zQSRFg", g) + d.at("zQGRDg", g); });
    });
    // Group 9: every C = -1/DEN keeps its DEN away from zero.
    for (const char* coef : {"C00156", "C00157", "C00158", "C00159", "C00160", "C00161", "C00162", "C00163", "C00164",
                             "C00165", "C00170", "C00175"}) {
        add(coef, "|DEN| clear of zero", [coef = std::string(coef)](D d) {
            return each(d.G * d.L, kMargin, "cell/type", [&](std::int64_t k) {
                return std::fabs(cell_terms(d, k % d.G, k / d.G).den.at(coef));
            });
        });
    }
    add("C00188", "|PRM029 * C00181 + 1| clear of zero", [](D d) {
        return each(d.G, kMargin, "cell", [&](std::int64_t g) { return std::fabs(cell_sums(d, g).den188); });
    });
    add("C00189", "|C00177 * C00188 * PRM029 * C00180 + C00176| clear of zero", [](D d) {
        return each(d.G, kMargin, "cell", [&](std::int64_t g) { return std::fabs(cell_sums(d, g).den189); });
    });
    for (const char* coef : {"C00193", "C00194"}) {
        // One sign over all grid cells: a value that changes sign from cell
        // to cell is one change of data away from a vanishing entry.
        add(coef, "negative at the market of every grid cell (an entry of E_zQLANDm)", [coef = std::string(coef)](D d) {
            return each(d.G, kMargin, "cell", [&](std::int64_t g) {
                const CellSums cs = cell_sums(d, g);
                return -(coef == "C00193" ? cs.c193 : cs.c194);
            });
        });
    }
    add("C00191", "zQSGW_VIRg = SHR_EXPORTSr * (zQGRDg + zQSRFg) > 0", [](D d) {
        return each(d.G, kMargin, "cell", [&](std::int64_t g) {
            const std::int64_t r = d.mapgr[static_cast<std::size_t>(g)] - 1;
            const double exports = d.at("QSCROPr", r + d.global * d.R) / (d.at("QSCROPr", r) + d.at("QSCROPr", r + d.R));
            return exports * (d.at("zQSRFg", g) + d.at("zQGRDg", g));
        });
    });
    return c;
}

// Each condition holds on the written data, at the default size and at a
// scaled size.
TEST_F(FormulaConditionsTest, EveryFormulaConditionHoldsOnTheData) {
    tools::SyntheticOptions scaled;
    scaled.cells = 1000;
    scaled.markets = 100;
    for (const auto& [leaf, o] : {std::pair<std::string, tools::SyntheticOptions>{"small", tools::SyntheticOptions()},
                                  std::pair<std::string, tools::SyntheticOptions>{"scaled", scaled}}) {
        const ReadBack d = read_back(leaf, generate(leaf, o));
        ASSERT_EQ(d.mapgr.size(), static_cast<std::size_t>(d.G));
        for (const Condition& cond : formula_conditions()) {
            const std::string failure = cond.check(d);
            EXPECT_TRUE(failure.empty()) << leaf << ": " << cond.coefficient << " needs " << cond.requirement << "; " << failure;
        }
    }
}

// The condensation coefficients as the conditions above write them out agree
// with the independent reference calculation: two transcriptions of the same
// formulas, made apart, in double and in long double.
TEST_F(FormulaConditionsTest, TranscriptionAgreesWithTheReferenceCalculation) {
    tools::SyntheticOptions scaled;
    scaled.cells = 1000;
    scaled.markets = 100;
    auto agree = [](double mine, long double theirs) {
        return std::fabs(static_cast<long double>(mine) - theirs) <= 1e-9L * std::max(std::fabs(theirs), 1e-12L);
    };
    for (const auto& [leaf, o] : {std::pair<std::string, tools::SyntheticOptions>{"small", tools::SyntheticOptions()},
                                  std::pair<std::string, tools::SyntheticOptions>{"scaled", scaled}}) {
        const ReadBack d = read_back(leaf, generate(leaf, o));
        test_support::BrantelReference ref;
        const run_capture::Captured c =
            run_capture::capture([&] { ref = test_support::compute_brantel_reference(desc, dir / leaf); });
        ASSERT_FALSE(c.end.has_value()) << c.end->message;
        for (std::int64_t g = 0; g < d.G; ++g) {
            for (std::int64_t l = 0; l < d.L; ++l) {
                const CellTerms t = cell_terms(d, g, l);
                const std::pair<const char*, double> per_cell[] = {
                    {"C00158", t.C158}, {"C00159", t.C159}, {"C00160", t.C160}, {"C00161", t.C161},
                    {"C00162", t.C162}, {"C00163", t.C163}, {"C00164", t.C164}, {"C00165", t.C165},
                    {"C00170", t.C170}, {"C00175", t.C175}};
                for (const auto& [name, mine] : per_cell) {
                    ASSERT_TRUE(agree(mine, ref.at(name, {g, l})))
                        << leaf << ": " << name << " at " << g + 1 << "," << l + 1 << ": " << mine << " against "
                        << static_cast<double>(ref.at(name, {g, l}));
                }
                ASSERT_TRUE(agree(t.C156, ref.at("C00156", {g}))) << leaf;
                ASSERT_TRUE(agree(t.C157, ref.at("C00157", {g}))) << leaf;
            }
            const CellSums s = cell_sums(d, g);
            const std::int64_t market = d.mapgm[static_cast<std::size_t>(g)] - 1;
            const std::pair<const char*, std::pair<double, long double>> per_g[] = {
                {"C00188", {-1.0 / s.den188, ref.at("C00188", {g})}},
                {"C00189", {-1.0 / s.den189, ref.at("C00189", {g})}},
                {"C00193", {s.c193, ref.at("C00193", {g, market})}},
                {"C00194", {s.c194, ref.at("C00194", {g, market})}}};
            for (const auto& [name, v] : per_g) {
                ASSERT_TRUE(agree(v.first, v.second)) << leaf << ": " << name << " at cell " << g + 1 << ": " << v.first
                                                      << " against " << static_cast<double>(v.second);
            }
        }
    }
}

}  // namespace
