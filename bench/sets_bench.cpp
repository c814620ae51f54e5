// How the working-out of sets grows with their size: a set whose 10^4 to 10^6
// element names are read from a Header Array file (names checked and searched
// for duplicates), a set defined by an expression over two such sets (A UNION
// B, half of B's names in A), and the membership map of a subset of half a
// big set's elements given by names. Each runs as the preliminary pass runs
// it, on tables set up afresh for every iteration (not timed). The complexity
// fit after each family shows whether a step grows faster than linearly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/dup_table.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "data/mapping_methods.h"
#include "data/name_rules.h"
#include "data/set_elements.h"
#include "data/subsets.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_hooks.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"

namespace {

namespace fs = std::filesystem;
using model_tables::ig;
using model_tables::ss;
using model_tables::st;

// Element name number k of a family: a letter and eight digits.
std::string element_name(char family, std::int64_t k) {
    char name[24];
    std::snprintf(name, sizeof name, "%c%08lld", family, static_cast<long long>(k));
    return name;
}

// Names 1..n of family A, or of family B where B's first half are A's last
// half (so that A UNION B has 3n/2 elements).
std::vector<std::string> names_of(char family, std::int64_t n) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 1; k <= n; ++k) {
        names.push_back(family == 'B' && k <= n / 2 ? element_name('A', n / 2 + k) : element_name(family, k));
    }
    return names;
}

// Every table the set routines use, empty, with room for three sets whose
// names fill `elements` positions.
void fresh_tables(std::int64_t elements) {
    std::string errmes;
    files::reset_units();
    files::reset_file_layer();
    headers::register_header_array_layer();
    files::register_file_layer_with_base();
    base::reset_run_switches();
    base::zvbas1_variables.reset();
    base::reset_kybas1();
    base::callinfo_reset();
    base::zvdup1.reset();
    data::reset_zvcda();
    data::reset_mapping_methods();
    model_tables::reset_set_tables();
    model_tables::reset_ig_group();
    model_tables::reset_file_tables();
    memory::reset_jwinc1();
    memory::reset_jwinc6();
    memory::reset_work_arrays();
    run_files::kyrun1.reset();
    run_files::psimmod1.reset();
    base::zvsefo(false);

    model_tables::allst("p", 4, "E-st");
    model_tables::allss("p", 2, "E-ss");
    model_tables::allig(6, "E-ig");
    model_tables::allfl(2, "E-fl");
    memory::allel("p", static_cast<int>(elements), errmes);
    memory::allssm("p", 1, errmes);
    model_tables::kyantermssetexp(4, errmes);
    model_tables::kyanumsetsingleton(4, errmes);
    model_tables::kyasetexparray(8, errmes);
    model_tables::kyasetsingletonarray(1, errmes);
    model_tables::kyasetexpstack(false, errmes);

    // The preliminary pass of a run that works out sizes, elements and
    // subsets.
    auto& j1 = memory::jwinc1;
    j1.dopre = j1.prelim = j1.runtel = j1.runtsz = j1.runtss = true;
}

// Set numst + 1, not yet worked out, and its SET statement.
int add_set(const std::string& name, char origin, std::int32_t bound) {
    const int s = ++st.numst;
    st.stnam(s) = base::pad_to(name, 12);
    st.sttp(s) = 'n';
    st.stszst(s) = origin == 'f' ? 'f' : 'e';
    st.stszub(s) = bound;
    st.stelst(s) = 'k';
    st.stelstorig(s) = origin;
    st.stistm(s) = base::pad_to("", 6);
    st.stelhd(s) = base::pad_to("", 4);
    st.stpostsim(s) = 'n';
    st.ssz(s) = -1;
    const int igno = ++ig.numig;
    ig.igtp(igno) = "st";
    ig.igtbn(igno) = s;
    ig.igpostsim(igno) = 'n';
    return igno;
}

// A set whose names are in the element store already, worked out.
int add_known_set(const std::string& name, const std::vector<std::string>& names) {
    const int igno = add_set(name, 'f', static_cast<std::int32_t>(names.size()));
    const int s = ig.igtbn(igno);
    const int start = memory::jwinc1.tpstel + 1;
    for (std::size_t k = 0; k < names.size(); ++k) {
        memory::jwinc3.stel(start + static_cast<int>(k)) = base::pad_to(names[k], 12);
    }
    st.stadd(s) = start;
    st.ssz(s) = static_cast<std::int32_t>(names.size());
    memory::jwinc1.tpstel += st.ssz(s);
    return igno;
}

// A Header Array file with the names at header "NAME".
void write_names_file(const std::string& path, const std::vector<std::string>& names) {
    std::string errmes;
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool opened = false;
    files::opflpn(unit, path, "new", "header", opened, errmes);
    std::string chars;
    chars.reserve(names.size() * 12);
    for (const std::string& n : names) chars += base::pad_to(n, 12);
    const auto count = static_cast<std::int32_t>(names.size());
    headers::putcv(unit, "NAME", headers::fixed_strings{std::span<char>(chars), 12}, count, 1, count, 12,
                   "Element names", errmes);
    headers::clnwhf(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// A set of n names read from a file, checked in the default style.
void BM_SetReadFromFile(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const std::string path = (fs::temp_directory_path() / ("sets_bench_" + std::to_string(getpid()) + ".har")).string();
    fresh_tables(1);
    write_names_file(path, names_of('A', n));
    std::string errmes;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_tables(1);
        auto& fl = model_tables::fl;
        fl.numfl = 1;
        fl.fllnam(1) = base::pad_to("SETS", 20);
        fl.fltyp(1) = "old";
        fl.flfm(1) = 'h';
        fl.afn(1)(1) = base::pad_to(path, model_tables::afn_length);
        for (int k = 1; k <= model_tables::fl_slots; ++k) fl.afs(1)(k) = ' ';
        files::zvunit("new", run_files::kyrun1.units.rdun, errmes);
        const int igno = add_set("READ", 'r', static_cast<std::int32_t>(n));
        st.stelfn(1) = 1;
        st.stelhd(1) = "NAME";
        state.ResumeTiming();
        data::kyst("ky", igno, true, errmes);
    }
    fs::remove(path);
    state.SetComplexityN(n);
}

// C = A UNION B over two sets of n names each.
void BM_ExpressionUnion(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const std::vector<std::string> a = names_of('A', n), b = names_of('B', n);
    std::string errmes;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_tables(2 * n);
        add_known_set("A", a);
        add_known_set("B", b);
        const int igno = add_set("C", 'E', static_cast<std::int32_t>(2 * n));
        st.stiscn(3) = st.stiecn(3) = base::setexpressionint;
        auto& k = base::kybas1;
        k.ntermssetexp(3) = 3;
        k.setexparray(1) = 1;
        k.setexparray(2) = base::unionint;
        k.setexparray(3) = 2;
        state.ResumeTiming();
        data::kyst("ky", igno, true, errmes);
    }
    state.SetComplexityN(n);
}

// The map of a subset holding every other element of a big set of n names,
// in reverse order, given by names.
void BM_SubsetMap(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const std::vector<std::string> big = names_of('A', n);
    std::vector<std::string> small;
    for (std::int64_t k = n; k >= 1; k -= 2) small.push_back(big[static_cast<std::size_t>(k - 1)]);
    std::string errmes;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_tables(n + static_cast<std::int64_t>(small.size()));
        add_known_set("BIG", big);
        add_known_set("SMALL", small);
        const int r = ++ss.numss;
        ss.ssltsn(r) = 2;
        ss.ssbgsn(r) = 1;
        ss.sstp(r) = 'e';
        ss.sspostsim(r) = 'n';
        ss.ssmpst(r) = 0;
        const int igno = ++ig.numig;
        ig.igtp(igno) = "ss";
        ig.igtbn(igno) = r;
        ig.igpostsim(igno) = 'n';
        state.ResumeTiming();
        data::kyniss(igno, errmes);
    }
    state.SetComplexityN(n);
}

BENCHMARK(BM_SetReadFromFile)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ExpressionUnion)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SubsetMap)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
