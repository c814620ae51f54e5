// The synthetic data set: generated from the model's own description, read
// back through the Header Array readers, and the model's own values computed
// from it checked against the constraints that keep its formulas valid.
#include "models/brantel/synthetic_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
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
#include "tests/formulas/pass_one_fixture.h"
#include "tests/support/header_reading.h"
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
        desc = tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                       tools::statement_texts::as_written);
    }
    void TearDown() override {
        files::reset_file_layer();
        headers::reset_headers_state();
        run_capture::RunTest::TearDown();
    }

    // Generates a data set into the test's directory, the writers' terminal
    // lines captured.
    model::brantel::SyntheticReport generate(const std::string& leaf, const model::brantel::SyntheticOptions& o) {
        model::brantel::SyntheticReport report;
        const run_capture::Captured c = run_capture::capture([&] { report = model::brantel::write_synthetic_data(desc, dir / leaf, o); });
        EXPECT_FALSE(c.end.has_value()) << c.end->message;
        return report;
    }

    // One data file open on kUnit while the object lives.
    struct Open {
        explicit Open(const std::filesystem::path& path) : ok(test_support::open_header_file(kUnit, path)) {}
        ~Open() {
            if (ok) test_support::close_header_file(kUnit);
        }
        bool ok = false;
    };

    using Shape = test_support::header_shape;
    static Shape shape(const std::string& h) { return test_support::shape_of(kUnit, h); }
    static std::vector<std::string> names(const std::string& h) { return test_support::names_of(kUnit, h); }
    static std::vector<float> reals(const std::string& h) { return test_support::reals_of(kUnit, h); }
    static std::vector<std::int32_t> ints(const std::string& h) { return test_support::ints_of(kUnit, h); }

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
// The test reader of character headers takes strings of any length: each
// from its own slot, also when the strings are shorter than the slots.
TEST_F(SyntheticDataTest, TheNameReaderTakesShortStringsFromTheirOwnSlots) {
    const std::filesystem::path file = dir / "short.har";
    {
        files::open_request rq;
        rq.name = file.string();
        rq.status = files::open_status::replace;
        rq.access = files::access_kind::stream;
        rq.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(kUnit, rq), files::io_ok);
        headers::ensure_har_file_index(kUnit);
        std::string four = "abcdwxyz1234";
        std::string errmes;
        headers::putcv(kUnit, "SHRT", headers::fixed_strings{four, 4}, 3, 1, 3, 4, "three short names", errmes);
        headers::remove_har_file_index(kUnit);
        ASSERT_EQ(files::close_unit(kUnit), files::io_ok);
    }
    Open open(file);
    ASSERT_TRUE(open.ok);
    EXPECT_EQ(names("SHRT"), (std::vector<std::string>{"abcd", "wxyz", "1234"}));
}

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
    const model::brantel::SyntheticOptions o;
    const model::brantel::SyntheticReport report = generate("d", o);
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
    generate("d", model::brantel::SyntheticOptions());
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
    const model::brantel::SyntheticOptions o;
    const model::brantel::SyntheticReport report = generate("d", o);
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
    // logarithm's argument, among them), except the terms of the own-price
    // responses EOP_PAR, which are strictly negative.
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
                const bool negative = desc.coef(r.coef)->name == "EOP_PAR";
                ASSERT_TRUE(std::isfinite(v) && (negative ? v < 0.0f : v > 0.0f)) << r.header << " holds " << v;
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
        generate("plain", model::brantel::SyntheticOptions());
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
        generate(leaf, model::brantel::SyntheticOptions());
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
        model::brantel::write_synthetic_data(desc, dir / "bad", model::brantel::SyntheticOptions());
        FAIL() << "no error";
    } catch (const model::brantel::SyntheticDataError& e) {
        EXPECT_STREQ(e.what(), "the values of VTOTgl leave its required range GE0LE1");
    }
}

// A scaled set has the sizes asked for; sizes that would leave a region
// without a market or a market without a grid cell are refused.
TEST_F(SyntheticDataTest, ScaledSetHasTheSizesAsked) {
    model::brantel::SyntheticOptions o;
    o.cells = 1000;
    o.markets = 100;
    const model::brantel::SyntheticReport report = generate("big", o);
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
        model::brantel::SyntheticOptions bad;
        bad.cells = b.cells;
        bad.markets = b.markets;
        EXPECT_THROW(model::brantel::write_synthetic_data(desc, dir / "bad", bad), model::brantel::SyntheticDataError)
            << b.cells << " cells, " << b.markets << " markets";
    }
}


// ---- the conditions that keep every formula of the model valid ------------

// The model's own values after pass 1's data part on the synthetic data: every
// coefficient read and every formula's result as the model's formula code
// computed them, in single precision, and the positions of the named
// elements. The run itself stops with no arithmetic error, so every formula
// (those that subtract and C00180 among them) met no zero divisor and no
// invalid operation; the conditions ask that the values keep a margin that a
// change of data cannot cross unnoticed.
struct ModelValues {
    std::function<std::vector<float>(const std::string&)> fetch;
    mutable std::map<std::string, std::vector<float>> v;
    std::vector<std::int32_t> mapgr, mapgm, mapmr;
    std::int64_t G = 0, M = 0, R = 0, L = 0, I = 0, A = 0, S = 0;
    // Positions (0-based) of the named elements.
    std::int64_t crops = 0, lvstk = 0, prcfd = 0, irrig = 0, global = 0;

    const std::vector<float>& of(const std::string& c) const {
        auto it = v.find(c);
        if (it == v.end()) it = v.emplace(c, fetch(c)).first;
        return it->second;
    }
    double at(const std::string& c, std::int64_t k) const { return of(c).at(static_cast<std::size_t>(k)); }
    // Element (g,l) of a coefficient over grid cells and land types.
    double gl(const std::string& c, std::int64_t g, std::int64_t l) const { return at(c, g + l * G); }
    // The denominator of a coefficient computed as -1/DEN.
    double den(const std::string& c, std::int64_t k) const { return -1.0 / at(c, k); }
};

class FormulaConditionsTest : public formula_group_test::PassOneFixture {
protected:
    ModelValues model_values() const {
        ModelValues d;
        d.fetch = [](const std::string& c) {
            std::vector<float> r = reals_of(c);
            EXPECT_FALSE(r.empty()) << "the model holds no values of " << c;
            return r;
        };
        const auto& st = model_tables::st;
        d.G = st.ssz(6);
        d.M = st.ssz(11);
        d.R = st.ssz(1);
        d.L = st.ssz(7);
        d.I = st.ssz(2);
        d.A = st.ssz(3);
        d.S = st.ssz(14);
        auto pos = [&](int set, const char* e) {
            const std::vector<std::string> el = description.set(set)->elements;
            return static_cast<std::int64_t>(std::find(el.begin(), el.end(), e) - el.begin());
        };
        d.crops = pos(2, "CROPS");
        d.lvstk = pos(2, "LVSTK");
        d.prcfd = pos(2, "PRCFD");
        d.irrig = pos(7, "IRRIG");
        d.global = pos(14, "GLOBAL");
        d.mapgr = integers_of("MAPGR");
        d.mapgm = integers_of("MAPGM");
        d.mapmr = integers_of("MAPMR");
        return d;
    }
};

// A condition on the model's values, named after the coefficient whose
// formula (or whose LHS entries) it protects; check returns the first element
// where it fails, or an empty text.
struct Condition {
    const char* coefficient;
    const char* requirement;
    std::function<std::string(const ModelValues&)> check;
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
    using D = const ModelValues&;
    std::vector<Condition> c;
    auto add = [&](const char* coef, const char* req, std::function<std::string(D)> f) { c.push_back({coef, req, std::move(f)}); };
    // Every value of coefficient name over n elements at least kMargin.
    auto positive = [](const char* name, const char* what, auto n) {
        return [name = std::string(name), what, n](D d) {
            return each(n(d), kMargin, what, [&](std::int64_t k) { return d.at(name, k); });
        };
    };
    const auto cells = [](D d) { return d.G; };
    const auto cell_types = [](D d) { return d.G * d.L; };
    const auto markets = [](D d) { return d.M; };
    const auto regions = [](D d) { return d.R; };
    const auto commodity_regions = [](D d) { return d.I * d.R; };
    // Group 1: the totals the shares divide by, and the non-land value.
    add("VNLANDgl", "VTOTgl exceeds land and water values", positive("VNLANDgl", "cell/type", cell_types));
    add("SHR_LANDgl", "VTOTgl > 0", positive("VTOTgl", "cell/type", cell_types));
    add("SHR_LinLWgl", "VLNDWTRgl > 0", positive("VLNDWTRgl", "cell/type", cell_types));
    add("SHR_WWinWgl", "VWATERgl > 0", positive("VWATERgl", "cell/type", cell_types));
    add("SHR_SinSGgl", "VWATSRFgl + VWATGRDgl > 0", positive("VWATSGgl", "cell/type", cell_types));
    add("SHR_VLANDgl", "VLANDg > 0", positive("VLANDg", "cell", cells));
    add("SHR_QLANDgl", "QLANDg > 0", positive("QLANDg", "cell", cells));

    // Group 2: prices as value over quantity, the logarithm of income, the
    // shares of the market scopes.
    add("PCROPm", "QCROPm > 0 and VCROPm > 0 (every market has a grid cell)", [](D d) {
        return each(d.M, kMargin, "market", [&](std::int64_t m) { return std::min(d.at("QCROPm", m), d.at("VCROPm", m)); });
    });
    add("PCROPr", "QCROPr > 0 and VCROPr > 0 (every region has a market)", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return std::min(d.at("QCROPr", r), d.at("VCROPr", r)); });
    });
    add("P", "QCONS > 0 and VCONS > 0", [](D d) {
        return each(d.I * d.R, kMargin, "commodity/region", [&](std::int64_t k) { return std::min(d.at("QCONS", k), d.at("VCONS", k)); });
    });
    add("PCROP_QD", "the sum of QCONS(CROPS, r) over r > 0", [](D d) {
        double s = 0;
        for (std::int64_t r = 0; r < d.R; ++r) s += d.at("QCONS", d.crops + r * d.I);
        return each(1, kMargin, "sum", [&](std::int64_t) { return s; });
    });
    add("QPC", "POP > 0", positive("POP", "region", regions));
    add("adhocEINC", "INC_PC > 0 (the logarithm's argument)", positive("INC_PC", "region", regions));
    add("EINC", "CONST + SLOPE * LOGE(INC_PC) > 0 (an entry of E_QPC)", positive("adhocEINC", "commodity/region", commodity_regions));
    add("EOP", "CONST + SLOPE * LOGE(INC_PC) < 0 (the own-price response of E_QPC: demand falls as its price rises)", [](D d) {
        return each(d.I * d.R, kMargin, "commodity/region", [&](std::int64_t k) { return -d.at("adhocEOP", k); });
    });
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
            return d.at("QCRPTRADEr", r) / d.at("QSCROPr", r + d.global * d.R);
        });
    });
    for (const auto& [share, rest] : {std::pair{"SHRCRPFEED", "SHRNCRPFEED"}, std::pair{"SHRCRPFOOD", "SHRNCRPFOOD"}}) {
        add(share, "0 < share < 1, so that its complement 1 - share stays positive", [share = std::string(share), rest = std::string(rest)](D d) {
            return each(d.R, kMargin, "region", [&](std::int64_t r) { return std::min(d.at(share, r), d.at(rest, r)); });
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
    add("QWAT2CROPr", "QCROPrl(r, IRRIG) > 0", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return d.at("QCROPrl", r + d.irrig * d.R); });
    });
    add("QYIELDrl", "QLANDrl > 0", positive("QLANDrl", "region/type", [](D d) { return d.R * d.L; }));
    add("SHR_EXPORTSr", "QSCROPr(r, GLOBAL) > 0 (keeps the _VIR values and C00191 positive)", [](D d) {
        return each(d.R, kMargin, "region", [&](std::int64_t r) { return d.at("QSCROPr", r + d.global * d.R); });
    });
    add("zQJOB_RATEm", "zQLANDm > 0", positive("zQLANDm", "market", markets));
    // Group 10: the two water divisors.
    add("C00190", "zQSGWg = zQSRFg + zQGRDg > 0", positive("zQSGWg", "cell", cells));
    // Group 9: every C = -1/DEN keeps its DEN away from zero.
    for (const char* coef : {"C00156", "C00157"}) {
        add(coef, "|DEN| clear of zero", [coef = std::string(coef)](D d) {
            return each(d.G, kMargin, "cell", [&](std::int64_t g) { return std::fabs(d.den(coef, g)); });
        });
    }
    for (const char* coef : {"C00158", "C00159", "C00160", "C00161", "C00162", "C00163", "C00164", "C00165", "C00170",
                             "C00175"}) {
        add(coef, "|DEN| clear of zero", [coef = std::string(coef)](D d) {
            return each(d.G * d.L, kMargin, "cell/type", [&](std::int64_t k) { return std::fabs(d.den(coef, k)); });
        });
    }
    add("C00188", "|PRM029 * C00181 + 1| clear of zero", [](D d) {
        return each(d.G, kMargin, "cell", [&](std::int64_t g) { return std::fabs(d.den("C00188", g)); });
    });
    add("C00189", "|C00177 * C00188 * PRM029 * C00180 + C00176| clear of zero", [](D d) {
        return each(d.G, kMargin, "cell", [&](std::int64_t g) { return std::fabs(d.den("C00189", g)); });
    });
    for (const char* coef : {"C00193", "C00194"}) {
        // One sign over all grid cells: a value that changes sign from cell
        // to cell is one change of data away from a vanishing entry.
        add(coef, "negative at the market of every grid cell (an entry of E_zQLANDm)", [coef = std::string(coef)](D d) {
            return each(d.G, kMargin, "cell", [&](std::int64_t g) {
                const std::int64_t market = d.mapgm.at(static_cast<std::size_t>(g)) - 1;
                return -d.at(coef, g + market * d.G);
            });
        });
    }
    add("C00191", "zQSGW_VIRg = SHR_EXPORTSr * (zQGRDg + zQSRFg) > 0", positive("zQSGW_VIRg", "cell", cells));
    return c;
}

// Each condition holds on the model's values d of a run on g grid cells.
void expect_conditions(const ModelValues& d, std::int64_t g) {
    ASSERT_EQ(d.G, g);
    ASSERT_EQ(d.mapgr.size(), static_cast<std::size_t>(d.G));
    for (const Condition& cond : formula_conditions()) {
        const std::string failure = cond.check(d);
        EXPECT_TRUE(failure.empty()) << cond.coefficient << " needs " << cond.requirement << "; " << failure;
    }
}

// Each condition holds on the model's values after pass 1's data part, at the
// default size and at a scaled size.
TEST_F(FormulaConditionsTest, EveryFormulaConditionHoldsOnTheModelsValuesAtTheDefaultSize) {
    ASSERT_NO_FATAL_FAILURE(run_pass_one());
    expect_conditions(model_values(), model::brantel::SyntheticOptions().cells);
}

TEST_F(FormulaConditionsTest, EveryFormulaConditionHoldsOnTheModelsValuesAtTheScaledSize) {
    ASSERT_NO_FATAL_FAILURE(run_pass_one(scaled_size()));
    expect_conditions(model_values(), scaled_size().cells);
}

}  // namespace
