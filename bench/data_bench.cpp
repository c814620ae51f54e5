// What the data actions cost over the Header Array layer.
//
// 1. A coefficient VAL(BIG, COL) of 10^7 components (BIG 10^6 elements, COL
//    10). It is read from a header by kyrdpcu (with the default check-on-read)
//    and written to a header by kywcvva (labelled), in two shapes: over its
//    whole sets (argument 0) and over SMALL x COL (argument 1), where SMALL
//    (8 of every 10 elements of BIG) is a subset of MID (9 of every 10), a
//    subset of BIG, so that every value goes through a chain of two subset
//    maps. Beside each, the plain read and write of the same header through
//    the Header Array layer alone: the same values as one flat vector, read
//    with its labelling, written with the same labelling and long name.
// 2. The Data Work blocks of the Brantel model's updated coefficients at the
//    sizes of its synthetic data on a large scale (10^6 grid cells, 10^4
//    markets; about 3 x 10^7 values): kywdwk writes every block, rdvda reads
//    each back, and kyuda2 (midpoint, second pass) reads each back as the
//    update does. Coefficients that the model reads hold the synthetic data,
//    the others (computed by formulas) a fixed pattern.
//
// Tables, files and values are set up once per part, outside the timed
// loops. Every timed run is checked afterwards (not timed): the values must
// come back exactly, or the benchmark stops with an error and the program
// exits with status 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/termination.h"
#include "data/components.h"
#include "data/data_work.h"
#include "data/header_reads.h"
#include "data/updates.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "models/brantel/brantel.h"
#include "model/callbacks.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "run_files/pass_state.h"
#include "tests/support/layer_reset.h"
#include "tests/support/manual_table.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace {

namespace fs = std::filesystem;
using model_tables::cs;
using model_tables::ss;
using model_tables::st;

// ---- failures ---------------------------------------------------------------------

bool any_failure = false;

// A benchmark that went wrong: reported, and the program's status becomes 1.
void fail(benchmark::State& state, const std::string& why) {
    any_failure = true;
    state.SkipWithError(why.c_str());
}

// Runs a library call; a stop of the run fails the benchmark. False when it
// stopped.
bool guarded(benchmark::State& state, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const base::RunEnd& end) {
        fail(state, "the run stopped: " + end.message);
        return false;
    }
}

// One timed call, then its check untimed: a stop or a wrong result (check
// gives its description) marks the benchmark as an error. False when the loop
// must end.
bool timed_and_checked(benchmark::State& state, const std::function<void()>& call,
                       const std::function<std::string()>& check) {
    if (!guarded(state, call)) return false;
    state.PauseTiming();
    std::string wrong;
    guarded(state, [&] { wrong = check(); });
    state.ResumeTiming();
    if (!wrong.empty()) {
        fail(state, wrong);
        return false;
    }
    return true;
}

// A set-up that does not go through cannot be measured: the program ends.
[[noreturn]] void setup_failed(const std::string& why) {
    std::fprintf(stderr, "data_bench: set-up failed: %s\n", why.c_str());
    std::exit(1);
}
void setup_call(const std::function<void()>& call) {
    try {
        call();
    } catch (const base::RunEnd& end) {
        setup_failed("the run stopped: " + end.message);
    } catch (const std::exception& e) {
        setup_failed(e.what());
    }
}

// ---- tables and storage -----------------------------------------------------------

// The library's state back to that of a fresh process, with the file and
// Header Array layers, the manual table and the model's storage registered.
void fresh_library() {
    test_support::reset_layers_below_the_tables();
    files::reset_units();
    model::reset_model_procedures();
    model_tables::reset_set_tables();
    model_tables::reset_coefficient_tables();
    memory::reset_jwinc1();
    memory::reset_jwinc6();
    memory::reset_work_arrays();
    run_files::kyrun1.reset();
    run_files::psimmod1.reset();
    headers::register_header_array_layer();
    files::register_file_layer_with_base();
    base::zvsefo(false);
    test_support::install_manual_table();
    model::register_model_procedures(model::make_brantel_procedures());
}

// Coefficient csno's current values (allocated when needed) as one vector in
// component order, the first argument varying fastest.
std::span<float> current_values(int csno) {
    std::string errmes;
    model::kyal1c(csno, errmes);
    const auto rv = data::coefficient_storage(csno, errmes).r;
    return {rv.first, static_cast<std::size_t>(rv.size())};
}

// Set numst + 1 with the given element names, placed after the names in use.
int add_set(const std::string& name, const std::vector<std::string>& elements) {
    const int n = ++st.numst;
    const auto size = static_cast<std::int32_t>(elements.size());
    st.stnam(n) = base::pad_to(name, 12);
    st.sttp(n) = 'n';
    st.stszst(n) = 'f';
    st.stszub(n) = size;
    st.stelst(n) = 'k';
    st.stelstorig(n) = 'f';
    st.stistm(n) = base::pad_to("", 6);
    st.stelhd(n) = base::pad_to("", 4);
    st.stpostsim(n) = 'n';
    const int start = memory::jwinc1.tpstel + 1;
    for (std::int32_t k = 0; k < size; ++k) {
        memory::jwinc3.stel(start + k) = base::pad_to(elements[static_cast<std::size_t>(k)], 12);
    }
    st.stadd(n) = start;
    st.ssz(n) = size;
    memory::jwinc1.tpstel += size;
    return n;
}

// Subset relation numss + 1 (small in big) whose map, the position in big of
// each element of small, starts at entry m0 of the map store.
void add_subset(int small, int big, std::int64_t m0, const std::vector<std::int64_t>& map) {
    const int n = ++ss.numss;
    ss.ssltsn(n) = small;
    ss.ssbgsn(n) = big;
    ss.sstp(n) = 's';
    ss.sspostsim(n) = 'n';
    ss.ssenfn(n) = 0;
    ss.ssenhd(n) = base::pad_to("", 4);
    ss.ssmpst(n) = m0;
    for (std::size_t k = 0; k < map.size(); ++k) memory::jwinc6.ssmp(m0 + static_cast<std::int64_t>(k)) = map[k];
    memory::jwinc6.nssmp = std::max(memory::jwinc6.nssmp, m0 + static_cast<std::int64_t>(map.size()) - 1);
}

// ---- plain Header Array access ------------------------------------------------------

// A header as the Header Array layer reads it back: values, labelling, long name.
struct header_contents {
    std::vector<float> values;
    headers::tphasetandeltinfo labels;
    std::string lname;
};

headers::dim15 extents(std::int64_t rows, std::int64_t cols) {
    headers::dim15 e = headers::ones15();
    e[0] = rows;
    e[1] = cols;
    return e;
}

int open_header_file(const std::string& path, bool fresh) {
    std::string errmes;
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool opened = false;
    files::opflpn(unit, path, fresh ? "new" : "old", "header", opened, errmes);
    if (!opened) base::error_stop("DATA_BENCH", "E-Cannot open " + path, base::user_err_id);
    return unit;
}
void close_read_file(int unit) {
    std::string errmes;
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}
void close_written_file(int unit) {
    std::string errmes;
    headers::clnwhf(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// Reads a rows x cols real header with its labelling into values (sized
// already).
void plain_read(const std::string& path, const std::string& header, std::int64_t rows, std::int64_t cols,
                header_contents& into) {
    std::string errmes;
    const int unit = open_header_file(path, false);
    headers::v3_target target;
    target.readintosingle = true;
    target.singlearr = into.values;
    into.lname.assign(1024, ' ');
    std::int32_t ndim = 0;
    headers::tphabasicinfo basic;
    const headers::dim15 dims = extents(rows, cols);
    headers::getv3hacess(unit, header, dims, target, headers::ones15(), dims, headers::subset_maps{}, false,
                         into.lname, ndim, true, into.labels, basic, errmes);
    close_read_file(unit);
}

// Writes values as a rows x cols real header with the given labelling.
void plain_write(const std::string& path, const std::string& header, std::int64_t rows, std::int64_t cols,
                 std::span<const float> values, const headers::tphasetandeltinfo& labels, const std::string& lname) {
    std::string errmes;
    const int unit = open_header_file(path, true);
    headers::v3_source source;
    source.writefromsingle = true;
    source.singlearr = values;
    const headers::dim15 dims = extents(rows, cols);
    headers::putv3haenossnc(unit, header, 2, dims, source, true, false, headers::ones15(), dims, true, labels, lname,
                            false, errmes);
    close_written_file(unit);
}

// ---- part 1: a coefficient of 10^7 components over a subset chain ----------------------

constexpr std::int64_t big_size = 1'000'000;
constexpr std::int64_t col_size = 10;

// Component (i, j) of VAL, 1-based: distinct within 10^6 and exact in a
// 4-byte real.
float component_value(std::int64_t i, std::int64_t j) {
    return static_cast<float>((i * col_size + j) % 1'000'000) + 0.5F;
}

std::string element_name(char family, std::int64_t k) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%07lld", family, static_cast<long long>(k));
    return name;
}

// One of the two shapes: the sets read or written, the rows' positions in
// BIG, and the header as it must stand on its file.
struct shape {
    std::string header;
    std::int32_t rowset = 0;
    std::vector<std::int64_t> rows_in_big;  // BIG position of each row, in order
    std::vector<float> values;              // the header's values, rows fastest
    headers::tphasetandeltinfo labels;      // the labelling kywcvva gave it
    std::string file;                       // written by kywcvva at set-up
    std::int64_t count() const { return static_cast<std::int64_t>(values.size()); }
    std::int64_t rows() const { return static_cast<std::int64_t>(rows_in_big.size()); }
};

struct chain_scene {
    test_support::temp_dir dir{"data-bench"};
    std::int32_t big = 0, mid = 0, small = 0, cols = 0, val = 0;
    shape whole, chain;
    const shape& of(std::int64_t arg) const { return arg == 0 ? whole : chain; }
};

// The files and tables as a scene needs them; rebuilt when the other part
// has used the tables in between.
enum class scene_kind { none, chain, brantel };
scene_kind active = scene_kind::none;

// kywcvva of VAL over the shape's sets to its header on a new file at path.
void write_coefficient(const chain_scene& sc, const shape& sh, const std::string& path) {
    std::string errmes;
    const int unit = open_header_file(path, true);
    data::argument_selection sets{};
    sets[0] = sh.rowset;
    sets[1] = sc.cols;
    const data::argument_selection elements{};
    std::array<float, 1> r{};
    std::array<double, 1> d{};
    std::array<std::int32_t, 1> i{};
    data::kywcvva("cs", sc.val, false, "har", unit, sh.header, "", false, "row", ",", false, 1, r, 1, false, 1, d, 1,
                  false, 1, i, 1, true, sets, elements, false, ss.numss, errmes);
    close_written_file(unit);
}

// Whether the header at path holds the shape's values and element names.
std::string check_header(const shape& sh, const std::string& path) {
    header_contents back;
    back.values.assign(static_cast<std::size_t>(sh.count()), -1.0F);
    plain_read(path, sh.header, sh.rows(), col_size, back);
    if (back.values != sh.values) return "the values on " + sh.header + " differ from the coefficient's";
    if (!back.labels.setinfoknown || back.labels.stel != sh.labels.stel) {
        return "the element names on " + sh.header + " differ from the sets'";
    }
    return {};
}

// VAL's values, component_value at every component.
void fill_coefficient(const chain_scene& sc) {
    const std::span<float> v = current_values(sc.val);
    for (std::int64_t j = 1; j <= col_size; ++j) {
        for (std::int64_t i = 1; i <= big_size; ++i) {
            v[static_cast<std::size_t>((i - 1) + big_size * (j - 1))] = component_value(i, j);
        }
    }
}

chain_scene& chain_setup() {
    static std::unique_ptr<chain_scene> scene;
    if (scene && active == scene_kind::chain) return *scene;
    if (!scene) scene = std::make_unique<chain_scene>();
    chain_scene& sc = *scene;
    setup_call([&] {
        fresh_library();
        std::string errmes;
        // BIG; MID: the elements of BIG but every tenth; SMALL: those of MID
        // but every ninth.
        std::vector<std::string> big_names, mid_names, small_names, col_names;
        std::vector<std::int64_t> mid_in_big, small_in_mid, small_in_big;
        for (std::int64_t k = 1; k <= big_size; ++k) {
            big_names.push_back(element_name('E', k));
            if (k % 10 == 0) continue;
            mid_names.push_back(big_names.back());
            mid_in_big.push_back(k);
            if (static_cast<std::int64_t>(mid_names.size()) % 9 == 0) continue;
            small_names.push_back(big_names.back());
            small_in_mid.push_back(static_cast<std::int64_t>(mid_names.size()));
            small_in_big.push_back(k);
        }
        for (std::int64_t j = 1; j <= col_size; ++j) col_names.push_back(element_name('C', j));
        const auto elements = big_names.size() + mid_names.size() + small_names.size() + col_names.size();

        model_tables::allst("p", 4, "E-st");
        model_tables::allss("p", 2, "E-ss");
        model_tables::allcs(1, "E-cs");
        memory::allel("p", static_cast<int>(elements), errmes);
        memory::allssm("p", static_cast<std::int64_t>(mid_names.size() + small_names.size()), errmes);
        sc.big = add_set("BIG", big_names);
        sc.mid = add_set("MID", mid_names);
        sc.small = add_set("SMALL", small_names);
        sc.cols = add_set("COL", col_names);
        add_subset(sc.mid, sc.big, 1, mid_in_big);
        add_subset(sc.small, sc.mid, static_cast<std::int64_t>(mid_names.size()) + 1, small_in_mid);

        cs.csstn.release();
        cs.csstn.allocate(2);
        cs.numcs = 1;
        sc.val = 1;
        cs.csnam(1) = base::pad_to("VAL", 12);
        cs.cstp(1) = 'r';
        cs.csnind(1) = 2;
        cs.csstnp(1) = 1;
        cs.csstn(1) = sc.big;
        cs.csstn(2) = sc.cols;
        cs.csiufm(1) = 'n';
        cs.cspostsim(1) = 'n';
        fill_coefficient(sc);

        // The two headers, written by kywcvva and checked through the plain
        // reader against the values they must hold.
        std::vector<std::int64_t> all(static_cast<std::size_t>(big_size));
        for (std::int64_t k = 0; k < big_size; ++k) all[static_cast<std::size_t>(k)] = k + 1;
        const std::vector<std::pair<shape*, std::pair<std::string, std::int32_t>>> shapes = {
            {&sc.whole, {"WHOL", sc.big}}, {&sc.chain, {"CHAN", sc.small}}};
        for (const auto& [sh, what] : shapes) {
            sh->header = what.first;
            sh->rowset = what.second;
            sh->rows_in_big = sh == &sc.whole ? all : small_in_big;
            sh->values.clear();
            for (std::int64_t j = 1; j <= col_size; ++j) {
                for (const std::int64_t i : sh->rows_in_big) sh->values.push_back(component_value(i, j));
            }
            sh->file = sc.dir / (sh->header + ".har");
            write_coefficient(sc, *sh, sh->file);
            header_contents back;
            back.values.assign(static_cast<std::size_t>(sh->count()), -1.0F);
            plain_read(sh->file, sh->header, sh->rows(), col_size, back);
            sh->labels = back.labels;
            // The element names it must carry: the row set's, then COL's (all
            // of 8 characters, the length the labelling keeps).
            std::string names;
            for (const std::int64_t i : sh->rows_in_big) names += element_name('E', i);
            for (const std::string& c : col_names) names += c;
            if (back.values != sh->values) setup_failed("kywcvva wrote other values on " + sh->header);
            if (!back.labels.setinfoknown || back.labels.stel.substr(0, names.size()) != names) {
                setup_failed("kywcvva wrote other element names on " + sh->header);
            }
        }
    });
    active = scene_kind::chain;
    return sc;
}

// Whether VAL holds the shape's values at its rows and `untouched` elsewhere.
std::string check_coefficient(const chain_scene& sc, const shape& sh, float untouched) {
    const std::span<float> v = current_values(sc.val);
    std::vector<char> read_here(static_cast<std::size_t>(big_size), 0);
    for (const std::int64_t i : sh.rows_in_big) read_here[static_cast<std::size_t>(i - 1)] = 1;
    for (std::int64_t j = 1; j <= col_size; ++j) {
        for (std::int64_t i = 1; i <= big_size; ++i) {
            const float want = read_here[static_cast<std::size_t>(i - 1)] ? component_value(i, j) : untouched;
            if (v[static_cast<std::size_t>((i - 1) + big_size * (j - 1))] != want) {
                return "VAL(" + std::to_string(i) + "," + std::to_string(j) + ") is not the value read";
            }
        }
    }
    return {};
}

void count_bytes(benchmark::State& state, const shape& sh) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * sh.count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * sh.count() * 4);
}

constexpr float sentinel = -7.0F;

void BM_CoefficientRead(benchmark::State& state) {
    chain_scene& sc = chain_setup();
    const shape& sh = sc.of(state.range(0));
    data::read_arguments sets{};
    sets[0] = sh.rowset;
    sets[1] = sc.cols;
    const data::read_arguments elements{};
    std::string txoo, errmes;
    for (auto _ : state) {
        state.PauseTiming();
        std::ranges::fill(current_values(sc.val), sentinel);
        state.ResumeTiming();
        if (!guarded(state, [&] {
                const int unit = open_header_file(sh.file, false);
                data::kyrdpcu(unit, "h", sh.header, "cs", sc.val, sets, elements, false, "wynn", false, txoo, errmes);
                close_read_file(unit);
            })) {
            break;
        }
        state.PauseTiming();
        const std::string wrong = check_coefficient(sc, sh, sentinel);
        state.ResumeTiming();
        if (!wrong.empty()) {
            fail(state, wrong);
            break;
        }
    }
    count_bytes(state, sh);
}

void BM_PlainRead(benchmark::State& state) {
    chain_scene& sc = chain_setup();
    const shape& sh = sc.of(state.range(0));
    header_contents into;
    into.values.resize(static_cast<std::size_t>(sh.count()));
    for (auto _ : state) {
        state.PauseTiming();
        std::ranges::fill(into.values, sentinel);
        state.ResumeTiming();
        if (!guarded(state, [&] { plain_read(sh.file, sh.header, sh.rows(), col_size, into); })) break;
        if (into.values != sh.values) {
            fail(state, "the plain read gave other values");
            break;
        }
    }
    count_bytes(state, sh);
}

void BM_CoefficientWrite(benchmark::State& state) {
    chain_scene& sc = chain_setup();
    const shape& sh = sc.of(state.range(0));
    const std::string path = sc.dir / ("written_" + sh.header + ".har");
    // The reads leave VAL partly overwritten.
    setup_call([&] { fill_coefficient(sc); });
    for (auto _ : state) {
        if (!timed_and_checked(
                state, [&] { write_coefficient(sc, sh, path); }, [&] { return check_header(sh, path); })) {
            break;
        }
    }
    fs::remove(path);
    count_bytes(state, sh);
}

void BM_PlainWrite(benchmark::State& state) {
    chain_scene& sc = chain_setup();
    const shape& sh = sc.of(state.range(0));
    const std::string path = sc.dir / ("plain_" + sh.header + ".har");
    for (auto _ : state) {
        if (!timed_and_checked(
                state, [&] { plain_write(path, sh.header, sh.rows(), col_size, sh.values, sh.labels, "VAL"); },
                [&] { return check_header(sh, path); })) {
            break;
        }
    }
    fs::remove(path);
    count_bytes(state, sh);
}

// ---- part 2: the Data Work blocks of the Brantel data, scaled up --------------------------

// Records of a block of n values: a head and one per 180 values.
std::int64_t block_records(std::int64_t n) { return (n - 1) / 180 + 2; }

struct brantel_scene {
    test_support::temp_dir dir{"data-bench-dwk"};
    std::vector<std::int32_t> updated;  // the coefficients with a block, in order
    std::int64_t values = 0;            // their values in all
    int read_from_data = 0;             // blocks holding the synthetic data
    int unit = 0;                       // the Data Work file
};

brantel_scene& brantel_setup() {
    static std::unique_ptr<brantel_scene> scene;
    if (scene && active == scene_kind::brantel) return *scene;
    scene = std::make_unique<brantel_scene>();
    brantel_scene& sc = *scene;
    setup_call([&] {
        fresh_library();
        std::string errmes;
        const tools::ModelDescription d =
            tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                       tools::statement_texts::as_written);
        model::brantel::SyntheticOptions scale;
        scale.cells = 1'000'000;
        scale.markets = 10'000;
        // The generator gives the sizes of the sets at this scale and the
        // values of the coefficients read from its files.
        const fs::path data_dir = sc.dir / "data";
        const model::brantel::SyntheticReport report = model::brantel::write_synthetic_data(d, data_dir, scale);

        int numst = 0;
        for (const tools::DescSet& s : d.sets) numst = std::max(numst, s.number);
        model_tables::allst("p", numst, "E-st");
        model_tables::allss("p", 1, "E-ss");
        st.numst = numst;
        for (const tools::DescSet& s : d.sets) {
            const auto it = report.set_sizes.find(s.number);
            st.ssz(s.number) = it == report.set_sizes.end() ? -1 : static_cast<std::int32_t>(it->second);
            st.stnam(s.number) = base::pad_to(s.name, 12);
            st.stpostsim(s.number) = s.postsim;
        }
        int numcs = 0;
        for (const tools::DescCoef& c : d.coefs) numcs = std::max(numcs, c.number);
        model_tables::allcs(numcs, "E-cs");
        int arguments = 0;
        for (const tools::DescCoef& c : d.coefs) arguments += static_cast<int>(c.args.size());
        cs.csstn.release();
        cs.csstn.allocate(std::max(arguments, 1));
        cs.numcs = numcs;
        int next = 1;
        std::int64_t record = 1;
        for (const tools::DescCoef& c : d.coefs) {
            const int j = c.number;
            cs.csnam(j) = base::pad_to(c.name, 12);
            cs.cstp(j) = c.type;
            cs.csnind(j) = static_cast<std::int32_t>(c.args.size());
            cs.csstnp(j) = next;
            bool sized = true;
            for (const int s : c.args) {
                cs.csstn(next++) = s;
                sized = sized && st.ssz(s) >= 0;
            }
            cs.csiufm(j) = c.updated;
            cs.cspostsim(j) = c.postsim;
            cs.dwkpos(j) = 0;
            // Here every updated real coefficient of the simulation has a
            // block, one after another from record 1.
            if (c.updated != 'y' || c.type != 'r' || c.postsim == 'y') continue;
            if (!sized) setup_failed("updated coefficient " + c.name + " is over a set of no known size");
            // A pattern, replaced below by the data where the model reads them.
            const std::span<float> v = current_values(j);
            for (std::size_t k = 0; k < v.size(); ++k) {
                v[k] = static_cast<float>((static_cast<std::int64_t>(k) * 7 + j) % 100'003) + 0.25F;
            }
            cs.dwkpos(j) = record;
            record += block_records(static_cast<std::int64_t>(v.size()));
            sc.updated.push_back(j);
            sc.values += static_cast<std::int64_t>(v.size());
        }

        // Where the data give them, the blocks hold the Brantel data: each
        // coefficient with a block that the model reads takes its values
        // from the synthetic file (whole sets, no check of the labelling,
        // since the element names are not in the store here).
        std::set<int> read_here;
        for (const tools::DescRead& r : d.reads) {
            const tools::DescCoef* c = d.coef(r.coef);
            if (c == nullptr || cs.dwkpos(c->number) < 1) continue;
            const auto file = std::ranges::find_if(report.files, [&](const model::brantel::SyntheticFile& f) {
                return std::ranges::find(f.headers, r.header) != f.headers.end();
            });
            if (file == report.files.end()) setup_failed("no synthetic file holds header " + r.header);
            data::read_arguments sets{};
            for (std::size_t k = 0; k < c->args.size(); ++k) sets[k] = c->args[k];
            std::string txoo;
            const int unit = open_header_file(file->path.string(), false);
            data::kyrdpcu(unit, "h", r.header, "cs", c->number, sets, data::read_arguments{}, false, "nnnn", false,
                          txoo, errmes);
            close_read_file(unit);
            read_here.insert(c->number);
        }
        sc.read_from_data = static_cast<int>(read_here.size());
        fs::remove_all(data_dir);

        files::zvunit("new", sc.unit, errmes);
        bool opened = false;
        files::opdpfn(sc.unit, sc.dir / "run.dwk", "new", "unformatted", 0, 0, 200, opened, errmes);
        if (!opened) setup_failed("cannot open the Data Work file");
        data::kywdwk(sc.unit, true, 200, errmes);
    });
    active = scene_kind::brantel;
    return sc;
}

// Whether every block on the file reads back as the coefficient's values.
std::string check_blocks(const brantel_scene& sc) {
    std::string errmes;
    std::vector<double> dout(1);
    for (const std::int32_t j : sc.updated) {
        const std::span<float> v = current_values(j);
        std::vector<float> back(v.size(), sentinel);
        data::rdvda(sc.unit, cs.dwkpos(j), static_cast<std::int64_t>(v.size()), true,
                    static_cast<std::int64_t>(v.size()), back, false, 1, dout, errmes);
        if (!std::ranges::equal(back, v)) {
            return "the block of " + std::string(base::trim_right(cs.csnam(j))) + " does not hold its values";
        }
    }
    return {};
}

void count_values(benchmark::State& state, const brantel_scene& sc) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * sc.values);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * sc.values * 4);
    state.counters["blocks"] = static_cast<double>(sc.updated.size());
    state.counters["from_data"] = static_cast<double>(sc.read_from_data);
}

void BM_DataWorkWrite(benchmark::State& state) {
    brantel_scene& sc = brantel_setup();
    std::string errmes;
    for (auto _ : state) {
        if (!timed_and_checked(
                state, [&] { data::kywdwk(sc.unit, true, 200, errmes); }, [&] { return check_blocks(sc); })) {
            break;
        }
    }
    count_values(state, sc);
}

// Times reading every block back, read_one(k, into) for the k-th updated
// coefficient, into buffers filled with fill beforehand; afterwards every
// buffer must hold its coefficient's own values.
void time_block_reads(benchmark::State& state, brantel_scene& sc, float fill,
                      const std::function<void(std::size_t, std::vector<float>&)>& read_one, const std::string& wrong) {
    std::vector<std::vector<float>> into;
    for (const std::int32_t j : sc.updated) into.emplace_back(current_values(j).size());
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& b : into) std::ranges::fill(b, fill);
        state.ResumeTiming();
        if (!guarded(state, [&] {
                for (std::size_t k = 0; k < sc.updated.size(); ++k) read_one(k, into[k]);
            })) {
            break;
        }
        state.PauseTiming();
        bool same = true;
        for (std::size_t k = 0; k < sc.updated.size() && same; ++k) {
            same = std::ranges::equal(into[k], current_values(sc.updated[k]));
        }
        state.ResumeTiming();
        if (!same) {
            fail(state, wrong);
            break;
        }
    }
    count_values(state, sc);
}

void BM_DataWorkRead(benchmark::State& state) {
    brantel_scene& sc = brantel_setup();
    std::string errmes;
    std::vector<double> dout(1);
    time_block_reads(
        state, sc, sentinel,
        [&](std::size_t k, std::vector<float>& back) {
            const auto n = static_cast<std::int64_t>(back.size());
            data::rdvda(sc.unit, cs.dwkpos(sc.updated[k]), n, true, n, back, false, 1, dout, errmes);
        },
        "rdvda read back other values");
}

// The midpoint rule's second pass, x(2) = x(0) + 2 d(1), with no change:
// every updated value must come back as the value on the file.
void BM_DataWorkUpdate(benchmark::State& state) {
    brantel_scene& sc = brantel_setup();
    std::string errmes;
    std::vector<float> saved;
    time_block_reads(
        state, sc, 0.0F,
        [&](std::size_t k, std::vector<float>& ux) {
            const std::int32_t j = sc.updated[k];
            const std::span<float> cx = current_values(j);
            data::kyuda2(sc.unit, cs.dwkpos(j), 2, 4, "midpt", static_cast<std::int64_t>(cx.size()), cx, ux, true,
                         "c", saved, errmes);
        },
        "kyuda2 gave other values than those saved");
}

// Argument 0: over the whole sets; 1: over the subset chain SMALL in MID in BIG.
BENCHMARK(BM_CoefficientRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoefficientWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DataWorkWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DataWorkRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DataWorkUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return any_failure ? 1 : 0;
}
