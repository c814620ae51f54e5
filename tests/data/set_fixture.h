// What the tests of sets at run time share: the reset of every
// module that the set, subset and mapping routines touch, a runner that
// captures the terminal and a stop of the run, and the placing of coded set
// expressions. RunFixture runs each test in a fresh directory of its own with
// the file and Header Array layers registered. SetFixture adds the model's
// procedures and the manual table; its tables are allocated at small
// capacities; helpers add sets, subset relations, SET and SUBSET statements,
// integer coefficients, logical files and Header Array files of element
// names, place known elements in the element store, and choose the pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/dup_table.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "data/mapping_methods.h"
#include "data/name_rules.h"
#include "data/set_expressions.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_hooks.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "models/brantel/brantel.h"
#include "model/callbacks.h"
#include "memory/character_stores.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/positions.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "platform/platform.h"
#include "run_files/pass_state.h"
#include "tests/base/run_capture.h"
#include "tests/data/header_files.h"
#include "tests/support/manual_table.h"
#include "tests/support/layer_reset.h"
#include "tests/support/temp_dir.h"

namespace data_test {

namespace fs = std::filesystem;

// What a call left: the terminal lines and, when it ended the run, how.
struct Outcome {
    std::vector<std::string> lines;      // terminal lines, each without its leading blank
    std::optional<base::RunEnd> end;     // set when the call ended the run
    bool stopped() const { return end.has_value(); }
    int exit_code() const { return end ? end->exit_code : 0; }
    std::string message() const { return end ? end->message : std::string(); }
    // Whether some line equals text exactly.
    bool has_line(std::string_view text) const {
        for (const std::string& l : lines)
            if (l == text) return true;
        return false;
    }
    // All lines joined by "\n".
    std::string text() const {
        std::string t;
        for (const std::string& l : lines) t += l + "\n";
        return t;
    }
};

// One set as the model tables describe it.
struct set_entry {
    std::string name;
    char type = 'n';          // sttp: "n" or "i"
    char size_status = 'f';   // stszst: "f", "c" or "e"
    std::int32_t bound = 0;   // stszub
    char state = 'k';         // stelst: "k" known, "u" unknown
    char origin = 'f';        // stelstorig: "f", "r", "i", "=", "E", "F", "R", "p"
    std::int32_t size_coefficient = 0;  // stszcn
    std::int32_t isin = 0, iein = 0, iscn = 0, iecn = 0;  // stisin, stiein, stiscn, stiecn
    std::string stem;         // stistm (6 characters)
    std::int32_t file = 0;    // stelfn
    std::string header;       // stelhd (4 characters)
    char postsim = 'n';       // stpostsim
};

// Which pass the run is in, as the pass switches say it.
enum class pass {
    preliminary,                // prelim; fstpas off; a preliminary pass is run
    first_without_preliminary,  // fstpas; no preliminary pass
    first_after_preliminary,    // fstpas; didpre
    later,                      // neither prelim nor fstpas
    post_simulation_2,          // the second post-simulation pass
};

// Every module that the set, subset and mapping routines touch, back to the
// state a process starts in.
inline void reset_modules() {
    test_support::reset_layers_below_the_tables();
    files::reset_units();
    base::zvdup1.reset();
    base::reset_manref();
    data::reset_zvcda();
    data::reset_mapping_methods();
    data::set_fhsme2_hook(nullptr);
    model::reset_model_procedures();
    memory::reset_character_stores();
    model_tables::reset_set_tables();
    model_tables::reset_ig_group();
    model_tables::reset_fhkycom1();
    model_tables::reset_coefficient_tables();
    model_tables::reset_file_tables();
    model_tables::reset_positions();
    memory::reset_jwinc1();
    memory::reset_jwinc6();
    memory::reset_work_arrays();
    // The solver's arrays and memory figures, which the sizing after the
    // preliminary pass creates.
    memory::reset_jwinc5();
    memory::kymemwf.reset();
    run_files::kyrun1.reset();
    run_files::psimmod1.reset();
}

// Runs a call with the terminal captured into o; a stop of the run is caught
// and recorded in o.
inline void run_into(Outcome& o, const std::function<void()>& call) {
    ::testing::internal::CaptureStdout();
    try {
        call();
    } catch (const base::RunEnd& end) {
        o.end = end;
    }
    const std::vector<std::string> raw = run_capture::split_lines(::testing::internal::GetCapturedStdout());
    for (const std::string& l : raw) o.lines.push_back(!l.empty() && l[0] == ' ' ? l.substr(1) : l);
    if (o.end) {
        // a stop marks the run as stopping; the next call starts afresh
        base::zvbas1_variables.reset();
        base::reset_run_switches();
    }
}

// The coded expression of set setno (operands set numbers, operators the
// negative codes of kybas1) and its singleton names; the expression arrays
// grow to hold them. Expressions are kept set after set, so they must be
// given in increasing set number.
inline void place_set_expression(int setno, const std::vector<std::int32_t>& codes,
                                 const std::vector<std::string>& singletons) {
    auto& k = base::kybas1;
    int used = 0, used_singletons = 0;
    for (int s = 1; s < setno; ++s) {
        used += k.ntermssetexp(s);
        used_singletons += k.numsetsingleton(s);
    }
    for (int s = setno + 1; s <= model_tables::st.mmnst; ++s) ASSERT_EQ(k.ntermssetexp(s), 0);
    std::string errmes;
    const int need = used + static_cast<int>(codes.size());
    if (need > k.dimsetexparray) model_tables::kyrasetexparray(need, errmes);
    const int need_s = used_singletons + static_cast<int>(singletons.size());
    if (need_s > k.dimsetsingletonarray) model_tables::kyrasetsingletonarray(need_s, errmes);
    k.ntermssetexp(setno) = static_cast<std::int32_t>(codes.size());
    k.numsetsingleton(setno) = static_cast<std::int32_t>(singletons.size());
    for (std::size_t i = 0; i < codes.size(); ++i) k.setexparray(used + 1 + static_cast<int>(i)) = codes[i];
    for (std::size_t i = 0; i < singletons.size(); ++i)
        k.setsingletonarray(used_singletons + 1 + static_cast<int>(i)) = base::pad_to(singletons[i], 12);
}

// Each test runs in a fresh directory of its own (the current directory
// meanwhile), with every module reset and the file and Header Array layers
// registered, so that a stop deletes the files registered for deletion.
class RunFixture : public ::testing::Test {
protected:
    explicit RunFixture(const std::string& dir_prefix) : dir_(dir_prefix) {}

    void SetUp() override {
        old_dir_ = fs::current_path();
        fs::current_path(dir_.path());
        platform::set_sleeper([](std::int32_t) {});
        restart();
    }
    void TearDown() override {
        reset_modules();
        platform::set_sleeper({});
        fs::current_path(old_dir_);
    }

    // Every module back at its start with the layers registered again, as
    // for a new test: for a test that runs several cases in turn.
    static void restart() {
        reset_modules();
        headers::register_header_array_layer();
        files::register_file_layer_with_base();
        base::zvsefo(false);
    }

    // Runs a call with the terminal captured; a stop of the run is caught.
    static Outcome run(const std::function<void()>& call) {
        Outcome o;
        run_into(o, call);
        return o;
    }
    // Runs a call that must not end the run.
    static void ok(const std::function<void()>& call) {
        const Outcome o = run(call);
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    }

    // Opens the new text file path on a new unit, lets write use the unit and
    // closes the file again (a stop of the run has closed it already); out
    // receives how the call ended.
    static void write_new_text_file(const std::string& path, const std::function<void(int)>& write,
                                    Outcome* out = nullptr) {
        int unit = 0;
        ok([&] {
            std::string errmes;
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, path, "new", "formatted", opened, errmes);
            ASSERT_TRUE(opened) << errmes;
        });
        const Outcome o = run([&] { write(unit); });
        if (out != nullptr) *out = o;
        ok([&] {
            std::string errmes;
            files::unit_inquiry info;
            files::inquire_unit(unit, info);
            if (info.opened) files::clfile(unit, "keep", errmes);
        });
    }

    // Opens a new Header Array file at path on a new unit.
    static void open_new_header_file(const std::string& path, int& unit) { open_header_file(path, "new", unit); }

private:
    test_support::temp_dir dir_;
    fs::path old_dir_;
};

// The set tests: the model's procedures and the manual table installed as
// well; the tables are allocated at small capacities.
class SetFixture : public RunFixture {
protected:
    SetFixture() : RunFixture("sets") {}

    void SetUp() override {
        RunFixture::SetUp();
        install_model();
    }

    // Every module back at its start with the layers and the model
    // registered again (the tables are not allocated).
    static void restart() {
        RunFixture::restart();
        install_model();
    }
    static void install_model() {
        test_support::install_manual_table();
        model::register_model_procedures(model::make_brantel_procedures());
    }

    // ---- tables ---------------------------------------------------------------

    // Allocates the set, subset, statement, coefficient and file tables, the
    // element store, the subset-map store (all entries 0) and the expression
    // tables and stacks at the given capacities; nothing is in use yet.
    void allocate(int sets = 10, int elements = 40, std::int64_t map_entries = 40, int subsets = 5,
                  int statements = 20, int coefficients = 5, int files = 3) {
        ok([&] {
            std::string errmes;
            model_tables::allst("p", sets, "E-st");
            model_tables::allss("p", subsets, "E-ss");
            model_tables::allig(statements, "E-ig");
            model_tables::allcs(coefficients, "E-cs");
            model_tables::allfl(files, "E-fl");
            memory::allel("p", elements, errmes);
            memory::allssm("p", map_entries, errmes);
            model_tables::kyantermssetexp(sets, errmes);
            model_tables::kyanumsetsingleton(sets, errmes);
            model_tables::kyasetexparray(40, errmes);
            model_tables::kyasetsingletonarray(10, errmes);
            model_tables::kyasetexpstack(false, errmes);
        });
        using model_tables::cs;
        model_tables::cs.csstn.allocate(1);
        for (int i = 1; i <= cs.mmncs; ++i) cs.csstnp(i) = 1;
    }

    // Adds set numst + 1 and returns its number. Its size is unknown (-1)
    // and it has no element storage.
    static int add_set(const set_entry& s) {
        using model_tables::st;
        const int n = ++st.numst;
        st.stnam(n) = base::pad_to(s.name, 12);
        st.sttp(n) = s.type;
        st.stszst(n) = s.size_status;
        st.stszub(n) = s.bound;
        st.stelst(n) = s.state;
        st.stelstorig(n) = s.origin;
        st.stszcn(n) = s.size_coefficient;
        st.stisin(n) = s.isin;
        st.stiein(n) = s.iein;
        st.stiscn(n) = s.iscn;
        st.stiecn(n) = s.iecn;
        st.stistm(n) = base::pad_to(s.stem, 6);
        st.stelfn(n) = s.file;
        st.stelhd(n) = base::pad_to(s.header, 4);
        st.stpostsim(n) = s.postsim;
        st.stadd(n) = 0;
        st.stist(n) = 0;
        st.ssz(n) = -1;
        return n;
    }
    // A set whose elements are known from the model: its names are placed
    // after the last element in use, and it has its size.
    static int add_known_set(const std::string& name, const std::vector<std::string>& elements,
                             const std::vector<std::string>& long_names = {}) {
        set_entry s;
        s.name = name;
        s.bound = static_cast<std::int32_t>(elements.size());
        const int n = add_set(s);
        place_elements(n, elements, long_names);
        return n;
    }
    // An operation set: both kind fields hold code, a and b its operands.
    static int add_operation_set(set_entry s, std::int32_t code, std::int32_t a = 0, std::int32_t b = 0) {
        s.iscn = code;
        s.iecn = code;
        s.isin = a;
        s.iein = b;
        return add_set(s);
    }

    // Places the names after the last element in use (tpstel), gives the set
    // that position, its size and its bound, and moves tpstel on. Long names
    // default to all blanks.
    static void place_elements(int setno, const std::vector<std::string>& names,
                               const std::vector<std::string>& long_names = {}) {
        using memory::jwinc3;
        const int start = memory::jwinc1.tpstel + 1;
        const int n = static_cast<int>(names.size());
        ensure_element_room(start + n - 1);
        for (int k = 0; k < n; ++k) {
            jwinc3.stel(start + k) = base::pad_to(names[static_cast<std::size_t>(k)], 12);
            jwinc3.longstel(start + k) =
                base::pad_to(static_cast<std::size_t>(k) < long_names.size() ? long_names[static_cast<std::size_t>(k)]
                                                                             : std::string(),
                             40);
        }
        model_tables::st.stadd(setno) = start;
        model_tables::st.ssz(setno) = n;
        model_tables::st.stszub(setno) = n;
        memory::jwinc1.tpstel += n;
    }
    // Grows the element store to hold at least n names.
    static void ensure_element_room(int n) {
        if (n <= memory::jwinc3.mmel) return;
        ok([&] {
            std::string errmes;
            memory::kyincp(n, memory::jwinc3.mmel, "MMEL", errmes);
        });
    }

    // The set's short (12-character) names, trailing blanks removed.
    static std::vector<std::string> elements_of(int setno) {
        return names_at(memory::jwinc3.stel, setno);
    }
    // The set's long names, trailing blanks removed.
    static std::vector<std::string> long_elements_of(int setno) {
        return names_at(memory::jwinc3.longstel, setno);
    }
    static std::vector<std::string> names_at(const model_tables::column<std::string>& store, int setno) {
        std::vector<std::string> out;
        const int start = model_tables::st.stadd(setno);
        for (int k = 0; k < model_tables::st.ssz(setno); ++k)
            out.emplace_back(base::trim_right(store(start + k)));
        return out;
    }

    // Adds subset relation numss + 1 (small set in big set) and returns its
    // number.
    static int add_subset(int small, int big, char type = 's', char postsim = 'n') {
        using model_tables::ss;
        const int n = ++ss.numss;
        ss.ssltsn(n) = small;
        ss.ssbgsn(n) = big;
        ss.sstp(n) = type;
        ss.sspostsim(n) = postsim;
        ss.ssenfn(n) = 0;
        ss.ssenhd(n) = base::pad_to("", 4);
        return n;
    }
    // Gives subset relation ssno the map start m0 and writes values into
    // ssmp from m0 on (the store grows to hold them).
    static void place_map(int ssno, std::int64_t m0, const std::vector<std::int64_t>& values) {
        using memory::jwinc6;
        const std::int64_t last = m0 + static_cast<std::int64_t>(values.size()) - 1;
        if (last > jwinc6.dssmp) {
            ok([&] {
                std::string errmes;
                memory::kyincpi8(last, jwinc6.dssmp, "DSSMP", errmes);
            });
        }
        model_tables::ss.ssmpst(ssno) = m0;
        for (std::size_t k = 0; k < values.size(); ++k) jwinc6.ssmp(m0 + static_cast<std::int64_t>(k)) = values[k];
    }
    static std::vector<std::int64_t> map_entries(std::int64_t m0, std::int64_t n) {
        std::vector<std::int64_t> out;
        for (std::int64_t k = 0; k < n; ++k) out.push_back(memory::jwinc6.ssmp(m0 + k));
        return out;
    }

    // Statement numig + 1 of kind kind ("st" SET, "ss" SUBSET) for table
    // entry number; returns the statement number.
    static int add_statement(const std::string& kind, int number, char postsim = 'n') {
        using model_tables::ig;
        const int n = ++ig.numig;
        ig.igtp(n) = kind;
        ig.igtbn(n) = number;
        ig.igpostsim(n) = postsim;
        return n;
    }
    static int add_set_statement(int setno, char postsim = 'n') { return add_statement("st", setno, postsim); }
    static int add_subset_statement(int ssno, char postsim = 'n') { return add_statement("ss", ssno, postsim); }

    // The coded expression of set setno and its singleton names (see
    // place_set_expression).
    static void set_expression(int setno, const std::vector<std::int32_t>& codes,
                               const std::vector<std::string>& singletons = {}) {
        ok([&] { place_set_expression(setno, codes, singletons); });
    }

    // ---- coefficients -----------------------------------------------------------

    // Adds a scalar integer coefficient holding value (allocated through the
    // model's storage procedures) and returns its number.
    static int add_integer_coefficient(const std::string& name, std::int32_t value) {
        using model_tables::cs;
        const int n = ++cs.numcs;
        cs.csnam(n) = base::pad_to(name, 12);
        cs.cstp(n) = 'i';
        cs.csnind(n) = 0;
        cs.csstnp(n) = 1;
        cs.csiufm(n) = 'n';
        cs.cspostsim(n) = 'n';
        set_integer_coefficient(n, value);
        return n;
    }
    static void set_integer_coefficient(int csno, std::int32_t value) {
        with_integer_values(csno, [&](base::tpcsvcipointers& i) { i.pivalues1(1) = value; });
    }
    // Calls use with the integer values of coefficient csno, allocated when
    // needed.
    static void with_integer_values(int csno, const std::function<void(base::tpcsvcipointers&)>& use) {
        ok([&] {
            value_pointers p = current_values(csno);
            use(p.i);
        });
    }
    // Sets the current values of the real one-argument (or scalar)
    // coefficient csno, in order, allocating them when needed.
    static void set_real_values(int csno, const std::vector<float>& values) {
        ok([&] {
            value_pointers p = current_values(csno);
            for (std::size_t k = 0; k < values.size(); ++k)
                p.r.prvalues1(static_cast<std::int64_t>(k) + 1) = values[k];
        });
    }

    // The pointer records that the model's procedures fill for one array.
    struct value_pointers {
        base::tpcsvcrpointers r;
        base::tpcsvcdpointers d;
        base::tpcsvcipointers i;
        base::tpcscpointers c;
    };
    // The pointers to coefficient csno's current values, allocated through the
    // model's storage procedures when needed. For use inside run or ok.
    static value_pointers current_values(int csno) {
        std::string errmes;
        value_pointers p;
        model::kyal1c(csno, errmes);
        model::kyctp(csno, p.r, p.d, p.i, p.c, errmes);
        return p;
    }

    // ---- data files -------------------------------------------------------------

    // Adds logical file numfl + 1 whose first actual name is path, and gives
    // the run a read unit when it has none. Returns the file's number.
    static int add_logical_file(const std::string& logical, const std::string& path) {
        using model_tables::fl;
        const int i = ++fl.numfl;
        fl.fllnam(i) = base::pad_to(logical, 20);
        fl.fltyp(i) = "old";
        fl.flfm(i) = 'h';
        fl.afn(i)(1) = base::pad_to(path, model_tables::afn_length);
        for (int k = 1; k <= model_tables::fl_slots; ++k) fl.afs(i)(k) = ' ';
        auto& u = run_files::kyrun1.units;
        if (u.rdun == 0) {
            std::string errmes;
            files::zvunit("new", u.rdun, errmes);
        }
        u.rdfsno = 1;
        return i;
    }

    // Writes a new Header Array file holding character headers, each a list
    // of strings of length chl (0: the longest name's length); a header with
    // integers holds those (a 1 x n integer header) instead.
    struct character_header {
        character_header(std::string name_, std::vector<std::string> strings_, std::int32_t chl_ = 0,
                         std::vector<std::int32_t> integers_ = {})
            : name(std::move(name_)), strings(std::move(strings_)), chl(chl_), integers(std::move(integers_)) {}
        std::string name;                 // 4 characters
        std::vector<std::string> strings;
        std::int32_t chl = 0;
        std::vector<std::int32_t> integers;
    };
    static void write_character_file(const std::string& path, const std::vector<character_header>& headers_) {
        write_header_file(path, [&](int unit, std::string& errmes) {
            for (const character_header& h : headers_) {
                if (!h.integers.empty()) {
                    const auto n = static_cast<std::int32_t>(h.integers.size());
                    headers::putiv(unit, h.name, h.integers, n, 1, n, 1, "Integers", errmes);
                    continue;
                }
                std::int32_t chl = h.chl;
                if (chl <= 0)
                    for (const std::string& s : h.strings) chl = std::max<std::int32_t>(chl, static_cast<std::int32_t>(s.size()));
                chl = std::max<std::int32_t>(chl, 1);
                std::string chars;
                for (const std::string& s : h.strings) chars += base::pad_to(s, static_cast<std::size_t>(chl));
                if (chars.empty()) chars.assign(static_cast<std::size_t>(chl), ' ');
                const auto count = static_cast<std::int32_t>(h.strings.size());
                headers::putcv(unit, h.name, headers::fixed_strings{std::span<char>(chars), chl},
                               std::max(count, 1), 1, count, chl, "Element names", errmes);
            }
        });
    }
    // Writes a new Header Array file: put writes the headers on the unit.
    static void write_header_file(const std::string& path,
                                  const std::function<void(int unit, std::string& errmes)>& put) {
        ok([&] {
            int unit = 0;
            ASSERT_NO_FATAL_FAILURE(open_new_header_file(path, unit));
            std::string errmes;
            put(unit, errmes);
            headers::clnwhf(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
    }

    // ---- passes and switches -------------------------------------------------------

    static void set_pass(pass p) {
        auto& j = memory::jwinc1;
        auto& r = run_files::kyrun1;
        auto& ps = run_files::psimmod1;
        j.prelim = p == pass::preliminary;
        j.didpre = p == pass::first_after_preliminary || p == pass::later;
        j.dopre = p == pass::preliminary || j.didpre;
        r.fstpas = p == pass::first_without_preliminary || p == pass::first_after_preliminary;
        ps.postsimpass2 = p == pass::post_simulation_2;
        ps.postsimjob = p == pass::post_simulation_2;
    }
    // The run-time switches: sizes (runtsz), elements (runtel), subsets (runtss).
    static void set_run_time(bool sizes, bool elements, bool subsets) {
        memory::jwinc1.runtsz = sizes;
        memory::jwinc1.runtel = elements;
        memory::jwinc1.runtss = subsets;
    }
};

}  // namespace data_test
