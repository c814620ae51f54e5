// The components that may feed a cell of a statement. See statement_inputs.h.
#include "data/statement_inputs.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "base/registry.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "data/arith_expression_report.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"
#include "files/program_files.h"
#include "headers/har_files.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

// The argument sets of entry `no` of a table with a start position per
// entry; nothing when the table cannot tell them.
std::optional<std::vector<std::int32_t>> argument_sets(const model_tables::column<std::int32_t>& nind,
                                                       const model_tables::column<std::int32_t>& stnp,
                                                       const model_tables::column<std::int32_t>& stn, int count,
                                                       std::int32_t no) {
    // Entry numbers are 1-based, and both columns must reach the entry, because count alone does
    // not show that they are filled that far.
    if (no < 1 || no > count || no > nind.size() || no > stnp.size()) return std::nullopt;
    const int n = nind(no);
    const int start = stnp(no);
    // The start position matters only when there are arguments, so an entry with n = 0 passes
    // whatever its start is and yields an empty list. Otherwise the whole run must lie inside stn:
    // with start 5 and n 2, entries 5 and 6 are read, so stn needs at least 6.
    if (n < 0 || (n > 0 && (start < 1 || start - 1 + n > stn.size()))) return std::nullopt;
    std::vector<std::int32_t> sets;
    for (int j = 1; j <= n; ++j) sets.push_back(stn(start + j - 1));
    return sets;
}

// The operators that bind an index over the whole of its set inside an
// expression (the quantifier ALL binds it for the whole statement).
bool binds_index(std::string_view op) {
    static constexpr std::array<std::string_view, 9> names = {"RSUM", "ISUM", "VSUM",  "RPROD", "IPROD",
                                                              "MAXS", "IMAXS", "MINS", "IMINS"};
    return std::find(names.begin(), names.end(), op) != names.end();
}

// A coefficient's arguments as the token reader gives them.
struct token_use {
    // The vectors run in parallel, with one entry per argument, and are copied out because the
    // reader's argument buffer lives for only one token.
    std::int32_t csno = 0;
    std::vector<char> isinel;
    std::vector<std::int32_t> ieint, ieos, elstn, nstmap;
};

// Turns argument k into its written form. A nonzero nstmap or ieos entry returns the argument with
// neither index nor element filled in, so nothing is concluded from it. The set of bound indices
// must be complete before the call.
written_argument written_form(const token_use& u, std::size_t k, const std::set<std::int32_t>& bound) {
    written_argument a;
    if (u.nstmap[k] != 0 || u.ieos[k] != 0) return a;
    if (u.isinel[k] == 'i') {
        a.index = u.ieint[k];
        // Binding is judged by index number over the whole statement: an index that some operator
        // binds counts as bound wherever it appears.
        a.what = bound.count(a.index) != 0 ? written_argument::kind::bound : written_argument::kind::quantified;
    } else if (u.isinel[k] == 'e') {
        a.what = written_argument::kind::element;
        a.set = u.elstn[k];
        a.element = u.ieint[k];
    }
    return a;
}

// Walks the statement's tokens: its quantifiers, the indices that operators
// bind, and every coefficient with its arguments; the coefficient just
// before the assignment is the one the statement computes.
statement_inputs read_inputs(const std::vector<std::string>& cells, std::string& errmes) {
    // Works in two passes. The token loop collects quantifiers, bound indices and raw coefficient
    // uses; only then are the arguments classified, since an operator that binds an index may come
    // after a use already collected.
    const extra_statements::model_names names = report_model_names();
    const int n = static_cast<int>(cells.size());
    statement_inputs s;
    std::set<std::int32_t> bound;
    std::vector<token_use> uses;
    // Holds a position in uses rather than a pointer, because uses goes on growing and may move
    // its elements.
    std::optional<std::size_t> result;
    bool after_use = false;
    for (int pos = 1; pos <= n;) {
        int nxtpos = 0, tkint = 0, tkindn = 0, tksetn = 0, lchar = 0;
        // An index expression that stands alone is one argument long.
        int tkvnie = 1;
        bool tkcond = false;
        std::string tktp(2, ' '), tkop(extra_statements::lltkop, ' '), chr(extra_statements::lltext_room, ' ');
        extra_statements::token_arguments args(extra_statements::mmargs, "STATEMENTINPUTS");
        extra_statements::fhnxt4("kyjw", 0, n, cells, pos, n, nxtpos, tktp, tkint, tkop, tkindn, tksetn, tkcond,
                                 tkvnie, args, chr, lchar, names, errmes);
        // Without progress the loop would read the same token for ever. The break ends it even if
        // error_stop returns.
        if (nxtpos <= pos) {
            base::error_stop("STATEMENTINPUTS", "E-Token reader did not move on", base::prog_err_id);
            break;
        }
        const std::string_view type = base::trim_right(tktp);
        const std::string_view op = base::trim_right(tkop);
        if (type == "op" && op == "ALL") {
            s.quantifiers.emplace_back(tkindn, tksetn);
        } else if (type == "op" && binds_index(op)) {
            bound.insert(tkindn);
        } else if (type == "op" && op == ":=" && after_use) {
            // after_use still describes the previous token here, so the last entry of uses is the
            // coefficient directly before the assignment and the subtraction cannot wrap below
            // zero.
            result = uses.size() - 1;
        }
        // Must come after the assignment test above, which needs the value left by the preceding
        // token.
        after_use = type == "rv" && tkint >= 1;
        if (after_use) {
            token_use u;
            u.csno = tkint;
            // tkvnie comes back from the reader as the argument count; the second bound keeps k
            // inside the mmargs entries that args was made with.
            for (int k = 0; k < tkvnie && k < extra_statements::mmargs; ++k) {
                const auto j = static_cast<std::size_t>(k);
                u.isinel.push_back(args.isinel[j]);
                u.ieint.push_back(args.ieint[j]);
                u.ieos.push_back(args.ieos[j]);
                u.elstn.push_back(args.elstn[j]);
                u.nstmap.push_back(args.nstmap[j]);
            }
            uses.push_back(std::move(u));
        }
        pos = nxtpos;
    }
    for (std::size_t k = 0; k < uses.size(); ++k) {
        coefficient_use use{uses[k].csno, {}};
        for (std::size_t j = 0; j < uses[k].isinel.size(); ++j) {
            use.arguments.push_back(written_form(uses[k], j, bound));
        }
        // The copy has to be taken before use is moved into the list. The computed coefficient
        // therefore appears both as the result and among the uses.
        if (result && *result == k) s.result = use;
        s.uses.push_back(std::move(use));
    }
    return s;
}

// Whether an argument written as `a` may take element `input` of the
// coefficient's argument set.
bool may_take_element(const written_argument& a, const std::pair<std::int32_t, std::int64_t>& input,
              const index_elements& cell) {
    // Answers false only when the element is certainly excluded; whatever cannot be decided counts
    // as possible.
    switch (a.what) {
        case written_argument::kind::element:
            // Element numbers compare only within one set. If the argument names an element of
            // another set than the input's, the two numbers say nothing about each other and the
            // answer stays true.
            return a.set != input.first || a.element == input.second;
        case written_argument::kind::quantified: {
            // Suppose the cell gives this index element 2 of set 5. Input (5, 2) is possible and
            // (5, 4) is not, while (6, 4) is possible because the index has no known element in
            // set 6.
            const auto given = cell.find(a.index);
            if (given == cell.end()) return true;
            bool over_set = false;
            for (const auto& element : given->second) {
                if (element.first != input.first) continue;
                if (element.second == input.second) return true;
                over_set = true;
            }
            return !over_set;
        }
        case written_argument::kind::bound:
        case written_argument::kind::any:
            break;
    }
    return true;
}

}  // namespace

// Splits a 1-based position into one element per argument, the first argument varying fastest.
// With set sizes 3 and 4, position 8 leaves rest 7: 7 % 3 + 1 = 2, then 7 / 3 = 2 gives 2 % 4 + 1
// = 3, so the elements are 2 and 3.
std::optional<component_elements> elements_of(std::string_view kind, std::int32_t no, std::int64_t position) {
    std::optional<std::vector<std::int32_t>> sets;
    if (kind == "cs") {
        const auto& cs = model_tables::cs;
        sets = argument_sets(cs.csnind, cs.csstnp, cs.csstn, cs.numcs, no);
    } else if (kind == "va") {
        const auto& vc = model_tables::vc;
        sets = argument_sets(vc.vcnind, vc.vcstnp, vc.vcstn, vc.numvc, no);
    } else if (kind == "eq") {
        const auto& eq = model_tables::eq;
        sets = argument_sets(eq.eqnind, eq.eqstnp, eq.eqstn, eq.numeq, no);
    }
    if (!sets || position < 1) return std::nullopt;
    const auto& st = model_tables::st;
    component_elements c;
    std::int64_t rest = position - 1;
    for (const std::int32_t set : *sets) {
        // A set number outside the table is given size 0, so it ends in the same return as an
        // empty set, before the division by size.
        const std::int64_t size = set >= 1 && set <= st.ssz.size() ? st.ssz(set) : 0;
        if (size < 1) return std::nullopt;
        c.emplace_back(set, rest % size + 1);
        rest /= size;
    }
    // A remainder means the position lies beyond the last cell. For sizes 3 and 4, position 13
    // leaves 1 here. An entry without arguments accepts only position 1 and gives an empty list.
    if (rest != 0) return std::nullopt;
    return c;
}

std::optional<statement_inputs> statement_inputs_of(std::string_view kind, int actno1, int actno2, int axtun) {
    if (axtun <= 0) return std::nullopt;
    std::string errmes(base::llerrmes, ' ');
    std::string header(40, ' ');
    int lenheader = 0;
    base::kyierheader(kind, actno1, actno2, header, lenheader, errmes);
    header = std::string(base::trim_right(header));
    // A statement without stored cells is an ordinary case, so the header is looked up first and
    // its absence just means that the inputs are unknown.
    if (!headers::file_has_header(axtun, header)) return std::nullopt;
    // The cells come from outside: cells that cannot be read leave the
    // statement's inputs unknown, and the arithmetic error report that
    // follows says that the file is damaged.
    try {
        const base::ErrorContext hand_over("kyiertokens");
        const std::vector<std::string> cells = read_token_cells(axtun, header, errmes);
        if (cells.empty()) return std::nullopt;
        return read_inputs(cells, errmes);
    } catch (const base::stop_handed_to_caller&) {
        return std::nullopt;
    }
}

std::optional<statement_inputs> current_statement_inputs() {
    const auto& a = base::aritherror;
    const std::string_view kind = base::trim_right(a.currentigtp);
    // Set formulas and the formulas of the statements that the Command file
    // adds keep their cells as formulas do.
    const bool as_formula = kind == "as" || kind == "st" || kind == "cy" || kind == "br";
    // Any other kind of action has no token cells to look up here, and the caller gets no inputs.
    if (!as_formula && kind != "fm" && kind != "ud" && kind != "sm") return std::nullopt;
    return statement_inputs_of(as_formula ? "fm" : kind, a.currentactno1, a.currentactno2, files::kyun1.axtun);
}

// Finds which elements the quantified indices have in the given cell. An index may receive several
// elements, and may_take_element accepts a match with any of them.
index_elements cell_indices(const statement_inputs& s, const component_elements& cell) {
    index_elements given;
    if (s.result) {
        const std::vector<written_argument>& written = s.result->arguments;
        // With a computed coefficient, arguments and cell elements pair up by position, which
        // keeps two indices over the same set apart. An index written twice collects both
        // elements.
        for (std::size_t p = 0; p < written.size() && p < cell.size(); ++p) {
            if (written[p].what == written_argument::kind::quantified) given[written[p].index].push_back(cell[p]);
        }
        return given;
    }
    // Without a result only the sets can link indices to the cell. If two indices both run over
    // set 5 and the cell holds elements 2 and 7 of it, each index gets both, which excludes less
    // but drops no possible input.
    for (const auto& [index, set] : s.quantifiers) {
        for (const auto& element : cell) {
            if (element.first == set) given[index].push_back(element);
        }
    }
    return given;
}

bool may_be_input(const statement_inputs& s, std::int32_t csno, const std::optional<component_elements>& input,
                  const index_elements& cell) {
    for (const coefficient_use& use : s.uses) {
        if (use.csno != csno) continue;
        // An input whose elements are unknown, or whose argument count differs from the written
        // one, cannot be ruled out, so the coefficient number alone decides.
        if (!input || input->size() != use.arguments.size()) return true;
        bool may = true;
        for (std::size_t j = 0; j < use.arguments.size() && may; ++j) {
            may = may_take_element(use.arguments[j], (*input)[j], cell);
        }
        // One use that fits is enough; a use that excludes the input leaves the later uses of the
        // same coefficient to be tried.
        if (may) return true;
    }
    return false;
}

std::vector<const base::non_finite_read*> reads_behind(const std::optional<statement_inputs>& s,
                                                       const std::optional<component_elements>& cell,
                                                       std::span<const std::int32_t> involved) {
    // The pointers refer to entries of base::non_finite_reads.reads, so they hold only as long as
    // that list is not changed.
    std::vector<const base::non_finite_read*> behind;
    const index_elements given = s && cell ? cell_indices(*s, *cell) : index_elements{};
    for (const base::non_finite_read& r : base::non_finite_reads.reads) {
        // The test weakens with what is known: with statement and cell, elements are compared;
        // without the cell, any use of the coefficient counts; without the statement, the
        // coefficient only has to be listed in involved.
        const bool may = s ? may_be_input(*s, r.csno, cell ? elements_of("cs", r.csno, r.position) : std::nullopt,
                                          given)
                           : std::find(involved.begin(), involved.end(), r.csno) != involved.end();
        if (may) behind.push_back(&r);
    }
    return behind;
}

}  // namespace data
