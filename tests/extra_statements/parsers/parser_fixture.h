// Shared fixture of the extra-statement parser tests.
//
// How to use it:
//   class MyThemeTest : public parser_fixture::ParserTest {};
//   TEST_F(MyThemeTest, Something) {
//       small_model();                                // optional: the tables below
//       statement s;
//       begin(s, {"xwrite V1BAS to file OUTHAR header \"V1B\" ;"});
//       outcome out = run([&] { /* call a parser with s.ctx */ });
//       EXPECT_TRUE(out.has_line(" Expecting 'TO'."));  // the message as the parser writes it
//   }
//
// begin() puts the statements into the Command file's store (input::zvcm) as
// the Command-file reader keeps them: each statement's words separated by one
// blank and ending with the word ";" (pass them already in that form; the
// keyword as the reader's template spells it, e.g. "xset", the rest as
// typed). It then prepares statement k (default 1) the way the checker does
// before it calls a parser: rdcpos at the statement's start plus the length
// of its keyword (so the first token read is the one after the keyword),
// cmchen at the statement's end, zvok and zvsyok set, semchk and semok set,
// currentpostsim and dfpostsim "n", and nssbefig the number of subsets. The
// statement object owns the errmes field its context refers to; keep it alive
// while the context is used. next_statement(s, k) moves on to statement k.
// read_command_file(text) instead runs the Command-file reader itself on a
// Command file's text; then next_statement(s, k) prepares statement k (set
// semchk and the other flags as begin() does, or call begin first).
//
// run() calls the action with the terminal and every unit captured (a stop of
// the run is caught: out.end). Lines the parsers write through parser_line go
// to the terminal (and, once fhunits.infun is set, also to that unit, seen in
// out.units).
//
// small_model() fills the model tables by hand (numbers are the entry numbers):
//   sets      1 COM (food, mfg, serv)      2 IND (agri, manu)
//             3 REG (north, south)         4 TIME intertemporal, stem "t",
//               elements t0..t3 (stisin 0, stiein 3)
//             5 PSET post-simulation set (p1, p2)
//   elements  in memory::jwinc3.stel, set after set (stadd, ssz, stelst "k")
//   subsets   none (numss 0)
//   coefficients 1 V1BAS(COM,IND) real   2 NREG integer parameter (no argument)
//             3 PRICE(COM) real          4 PSCOEF(COM) real, post-simulation
//             5 DUAL real (no argument; also the name of variable 3)
//   variables 1 p_com(COM)   2 x(COM,IND)   3 DUAL (no argument)
//   files     1 BASEDATA old Header Array (updated version written: fludst "y")
//             2 OUTHAR new Header Array   3 OUTTXT new text file
//             4 INTXT old text file       5 UPDV wuv Header Array
//   header    BASEDATA holds header "BAS1" (the name only: no file is written)
// The tables are allocated with room to spare (capacities in the constants
// below), so that a parser may add entries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "extra_statements/compiler/expression_text.h"
#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "input/input.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/parsers/statement_reader.h"
#include "input/command_file.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/base/run_capture.h"
#include "tests/input/input_fixture.h"
#include "tests/support/temp_dir.h"

namespace parser_fixture {

inline constexpr int cap_sets = 20;
inline constexpr int cap_subsets = 20;
inline constexpr int cap_coefficients = 20;
inline constexpr int cap_variables = 20;
inline constexpr int cap_files = 10;
inline constexpr int cap_statements = 40;
inline constexpr int cap_elements = 100;

// What a call left: the terminal lines, each without the one blank the
// terminal output puts before it (so a line equals the message as written),
// the unit records, and how the run ended, if it did.
struct outcome {
    std::vector<std::string> lines;
    std::vector<run_capture::UnitLine> units;
    std::optional<base::RunEnd> end;
    bool stopped() const { return end.has_value(); }
    int exit_code() const { return end ? end->exit_code : 0; }
    std::string message() const { return end ? end->message : std::string(); }
    bool has_line(std::string_view text) const {
        for (const std::string& l : lines)
            if (l == text) return true;
        return false;
    }
    // Whether some line contains text.
    bool mentions(std::string_view text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string text() const {
        std::string t;
        for (const std::string& l : lines) t += l + "\n";
        return t;
    }
};

// One statement being read: the errmes its context refers to, and the context.
struct statement {
    std::string errmes = std::string(70, ' ');
    extra_statements::statement_context ctx{input::zvcm, 0, 0, true, errmes};
    statement() = default;
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;
};

// Every module the parsers touch, back to the state a process starts in.
inline void reset_parser_modules() {
    files::reset_file_layer();
    headers::reset_headers_state();
    input::reset_input();
    run_capture::reset_run();
    extra_statements::reset_statement_reader();
    extra_statements::fhunits.reset();
    extra_statements::fhstack.reset();
    input::zvcm.reset();
    model_tables::reset_set_tables();
    model_tables::reset_coefficient_tables();
    model_tables::reset_file_tables();
    model_tables::reset_ig_group();
    memory::reset_work_arrays();
    memory::reset_jwinc1();
}

// Runs the call with the terminal and units captured.
inline outcome run(const std::function<void()>& call) {
    outcome o;
    run_capture::Captured c = run_capture::capture(call);
    for (const std::string& l : c.terminal) o.lines.push_back(!l.empty() && l[0] == ' ' ? l.substr(1) : l);
    o.units = std::move(c.units);
    o.end = std::move(c.end);
    if (o.end) {
        // A stop marks the run as stopping; the next call starts afresh.
        base::zvbas1_variables.reset();
        base::reset_run_switches();
    }
    return o;
}

// Fills the Command file's store with the statements, none taken.
inline void store_statements(const std::vector<std::string>& statements) {
    input::zvcm = input_test::statements_store(statements);
}

// Reads the text as a Command file through the Command-file reader (its
// lines, the counting pass, the exact store, the storing pass) and leaves the
// statements in the store as the reader keeps them. Returns false, with the
// reader's report in out, when the reader refused a statement.
inline bool read_command_file(const std::string& contents, outcome* out = nullptr) {
    test_support::temp_dir dir("parsers");
    const std::string name = dir / "extras.cmf";
    dir.write("extras.cmf", contents);
    bool doneok = false;
    headers::register_header_array_layer();
    files::register_file_layer_with_base();
    outcome o = run([&] {
        std::string errmes(70, ' ');
        std::string newname(512, ' ');
        input::zvcm.reset();
        input::kyrwcmf(name, newname, errmes);
        input::zvalcm("p", 1, 1, errmes);
        input::cmrdf(0, input::statement_templates(), true, doneok, errmes);
        input::zvalcm("d", input::zvcm.ncm, input::zvcm.cmst[0], errmes);
        input::cmrdf(0, input::statement_templates(), false, doneok, errmes);
    });
    if (out) *out = o;
    return doneok && !o.stopped();
}

// Prepares statement k of the store as the checker does before its parser.
inline void next_statement(statement& s, int k) {
    const input::zvcm_module& cm = input::zvcm;
    const int start = cm.cmst.at(static_cast<std::size_t>(k - 1));
    const std::string text = cm.statement(k);
    const std::size_t keyword = text.find(' ') == std::string::npos ? text.size() : text.find(' ');
    s.ctx.cmdnum = k;
    s.ctx.cmchen = cm.cmen.at(static_cast<std::size_t>(k - 1));
    s.ctx.extras = true;
    extra_statements::fhsdec.rdcpos = (start < 0 ? -start : start) + static_cast<int>(keyword);
    extra_statements::fhsdec.zvok = true;
    extra_statements::fhsdec.zvsyok = true;
    extra_statements::fhsdec.stok = false;
    extra_statements::nssbfi.nssbefig = model_tables::ss.numss;
}

// Stores the statements and prepares statement k for its parser.
inline void begin(statement& s, const std::vector<std::string>& statements, int k = 1) {
    store_statements(statements);
    extra_statements::fhpflags.semchk = true;
    extra_statements::fhpflags.semok = true;
    extra_statements::fhsdec.currentpostsim = 'n';
    extra_statements::fhsdec.dfpostsim = 'n';
    extra_statements::fhsdec.rqszub = false;
    extra_statements::jwl1.kalvid = true;
    extra_statements::jwl1.zazuvi = false;
    extra_statements::fhunits.recun = 0;
    next_statement(s, k);
}

// ---- the small model ----------------------------------------------------------

// Adds a set with known elements placed after the last element in use.
inline int add_set(const std::string& name, const std::vector<std::string>& elements, char type = 'n',
                   char postsim = 'n') {
    using model_tables::st;
    const int n = ++st.numst;
    st.stnam(n) = base::pad_to(name, 12);
    st.stnamedby(n) = 'u';
    st.stszst(n) = 'f';
    st.stelst(n) = 'k';
    st.stelstorig(n) = 'f';
    st.stszcn(n) = 0;
    st.stelfn(n) = 0;
    st.stelhd(n) = base::pad_to("", 4);
    st.sttp(n) = type;
    st.stpostsim(n) = postsim;
    st.stiscn(n) = 0;
    st.stiecn(n) = 0;
    st.stisin(n) = 0;
    st.stiein(n) = 0;
    st.stistm(n) = base::pad_to("", 6);
    st.stlb(n) = base::pad_to(name + " set", 80);
    const int start = memory::jwinc1.tpstel + 1;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        memory::jwinc3.stel(start + static_cast<int>(k)) = base::pad_to(elements[k], 12);
        memory::jwinc3.longstel(start + static_cast<int>(k)) = base::pad_to("", 40);
    }
    memory::jwinc1.tpstel += static_cast<int>(elements.size());
    st.stadd(n) = start;
    st.stszub(n) = static_cast<std::int32_t>(elements.size());
    st.ssz(n) = static_cast<std::int32_t>(elements.size());
    st.stist(n) = 0;
    return n;
}

// Adds a coefficient with the argument sets given by number.
inline int add_coefficient(const std::string& name, char type, const std::vector<int>& args, char postsim = 'n') {
    using model_tables::cs;
    const int n = ++cs.numcs;
    cs.csnam(n) = base::pad_to(name, 12);
    cs.csnind(n) = static_cast<std::int32_t>(args.size());
    cs.csstnp(n) = cs.ncsstn + 1;
    for (int a : args) cs.csstn(++cs.ncsstn) = a;
    cs.cstp(n) = type;
    cs.cspostsim(n) = postsim;
    cs.cslb(n) = base::pad_to(name + " coefficient", 80);
    return n;
}

// Adds a variable with the argument sets given by number.
inline int add_variable(const std::string& name, const std::vector<int>& args) {
    using model_tables::vc;
    const int n = ++vc.numvc;
    vc.vcnam(n) = base::pad_to(name, 15);
    vc.vcnind(n) = static_cast<std::int32_t>(args.size());
    vc.vcstnp(n) = vc.nvcstn + 1;
    for (int a : args) vc.vcstn(++vc.nvcstn) = a;
    vc.vctp(n) = 'c';
    vc.vclb(n) = base::pad_to(name + " variable", 80);
    return n;
}

// Adds a logical file: kind "old", "new" or "wuv"; form 'h' or 't'.
inline int add_file(const std::string& name, const std::string& kind, char form, char updated = 'n') {
    using model_tables::fl;
    const int n = ++fl.numfl;
    fl.fllnam(n) = base::pad_to(name, 20);
    fl.flstat(n) = 'u';
    fl.fltyp(n) = base::pad_to(kind, 3);
    fl.flfm(n) = form;
    fl.fludst(n) = updated;
    fl.flspsp(n) = ' ';
    fl.fltoo(n) = base::pad_to("row", 3);
    return n;
}

// Allocates the tables with room to spare and fills the small model above.
inline void small_model() {
    std::string errmes(70, ' ');
    model_tables::allst("p", cap_sets, "E-st");
    model_tables::allss("p", cap_subsets, "E-ss");
    model_tables::allig(cap_statements, "E-ig");
    model_tables::allcs(cap_coefficients, "E-cs");
    model_tables::allvc(cap_variables, "E-vc");
    model_tables::allfl(cap_files, "E-fl");
    memory::allel("p", cap_elements, errmes);
    model_tables::cs.csstn.allocate(4 * cap_coefficients);
    model_tables::vc.vcstn.allocate(4 * cap_variables);

    const int com = add_set("COM", {"food", "mfg", "serv"});
    const int ind = add_set("IND", {"agri", "manu"});
    add_set("REG", {"north", "south"});
    const int time = add_set("TIME", {"t0", "t1", "t2", "t3"}, 'i');
    model_tables::st.stistm(time) = base::pad_to("t", 6);
    model_tables::st.stisin(time) = 0;
    model_tables::st.stiein(time) = 3;
    add_set("PSET", {"p1", "p2"}, 'n', 'y');

    add_coefficient("V1BAS", 'r', {com, ind});
    add_coefficient("NREG", 'i', {});
    add_coefficient("PRICE", 'r', {com});
    add_coefficient("PSCOEF", 'r', {com}, 'y');
    add_coefficient("DUAL", 'r', {});

    add_variable("p_com", {com});
    add_variable("x", {com, ind});
    add_variable("DUAL", {});

    add_file("BASEDATA", "old", 'h', 'y');
    add_file("OUTHAR", "new", 'h');
    add_file("OUTTXT", "new", 't');
    add_file("INTXT", "old", 't');
    add_file("UPDV", "wuv", 'h');
}

// A test with every parser module fresh before and after.
class ParserTest : public testing::Test {
protected:
    void SetUp() override { reset_parser_modules(); }
    void TearDown() override { reset_parser_modules(); }
};

}  // namespace parser_fixture
