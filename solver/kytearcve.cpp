// kytearcve: the LHS of a step in singly-bordered block-diagonal form. The
// blocks follow the elements of a tear set: block k holds the rows of the
// condensed equations and the columns of the intra-period variables that
// belong to the k-th element; every other variable's columns form the border
// on the right. The export only writes files; the run goes on afterwards.
#include "solver/kytearcve.h"

#include <array>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/container_stop.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/component_list_files.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "input/command_file.h"
#include "input/statement_queries.h"
#include "lu/empty_rows.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "lu/row_labels.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/subset_relation.h"
#include "run_files/run_file_names.h"
#include "sparse/ma28.h"

namespace solver {

namespace {

constexpr std::string_view routine = "KYTearCVE";
constexpr std::size_t label_length = 64;
constexpr char intra_period = 'I';
constexpr char inter_period = 'i';

using ivec = std::vector<std::int32_t>;

// Every failure ends the run; errmes carries the stop text as well.
void stop(std::string& errmes, std::string_view text, int kind, std::optional<int> status = std::nullopt) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, text, kind, status);
}

using base::say;

std::string num(std::int64_t value) { return std::to_string(value); }

std::string quoted(std::string_view name) {
    std::string text(1, '"');
    text.append(base::trim_right(name));
    text.push_back('"');
    return text;
}

using base::failed;

// Entry i (1-based) of a vector the routine sized itself.
template <class T>
T& at(std::vector<T>& v, std::int64_t i) {
    return v[static_cast<std::size_t>(i - 1)];
}
template <class T>
const T& at(const std::vector<T>& v, std::int64_t i) {
    return v[static_cast<std::size_t>(i - 1)];
}

// The set of the last argument of the one whose argument sets start at
// stn(stnp) and number nind.
int last_set(const model_tables::column<std::int32_t>& stn, std::int32_t stnp, std::int32_t nind) {
    return stn(stnp + nind - 1);
}

// Whether set `setno` is the tear set or a declared subset of it (post-
// simulation subsets aside).
bool within_tear_set(int setno, int tearsetno, std::string& errmes) {
    std::array<int, 60> ssdecn{};
    bool answer = false;
    int level = 0;
    const auto& ss = model_tables::ss;
    model_tables::fhsmis(setno, tearsetno, true, ss.numss, ss.ssltsn.values(), ss.ssbgsn.values(), answer, level,
                         "DSSDECN local to KYTearCVE", 0, ssdecn, errmes);
    return answer;
}

// Position (from 1) of the element `element` among the elements of set s; 0
// when it is not one of them.
int element_number(int s, const std::string& element, std::string& errmes) {
    const auto& st = model_tables::st;
    const auto& stel = memory::jwinc3.stel.values();
    bool found = false;
    int pos = 0;
    base::gicfd(element, static_cast<int>(stel.size()), stel, st.stadd(s), st.ssz(s), found, pos, errmes);
    return found ? pos - st.stadd(s) + 1 : 0;
}

void set_test_line(int lastsetno, int tearsetno) {
    const auto& st = model_tables::st;
    say("LastSetNo=" + num(lastsetno) + " " + quoted(st.stnam(lastsetno)) + ", TearSetNo=" + num(tearsetno) + " " +
        quoted(st.stnam(tearsetno)));
}

// The border flags of the call: the case's seed, then its rules, which only
// ever flag condensed variables.
void apply_case_rules(const tear_case& tc, std::vector<char>& localvchasios, std::string& errmes) {
    const auto& vc = model_tables::vc;
    const int numvc = vc.numvc;
    if (!tc.seed_from_model) localvchasios.assign(localvchasios.size(), 'n');
    const auto named = [&](int v, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            if (base::trim_right(vc.vcnam(v)) == base::trim_right(name)) return true;
        }
        return false;
    };
    for (int v = 1; v <= numvc; ++v) {
        if (vc.vcstat(v) == 'c' && named(v, tc.border_variables)) at(localvchasios, v) = 'y';
    }
    if (tc.conditional_variables.empty()) return;
    std::string local;
    bool found = false;
    int pos = 0;
    base::gicfd(tc.condition_variable, numvc, vc.vcnam.values(), 1, numvc, found, pos, local);
    if (failed(local)) {
        stop(errmes, local, base::user_err_id);
        return;
    }
    if (!found || vc.vcstat(pos) != 'b') return;
    for (int v = 1; v <= numvc; ++v) {
        if (vc.vcstat(v) == 'c' && named(v, tc.conditional_variables)) at(localvchasios, v) = 'y';
    }
}

// Flags the condensed variables with two arguments or more whose last two
// both range over the tear set.
void flag_over_tear_set(int tearsetno, std::vector<char>& localvchasios) {
    const auto& vc = model_tables::vc;
    for (int v = 1; v <= vc.numvc; ++v) {
        const std::int32_t nind = vc.vcnind(v);
        if (vc.vcstat(v) != 'c' || nind < 2) continue;
        if (vc.vcstn(vc.vcstnp(v) + nind - 1) == tearsetno && vc.vcstn(vc.vcstnp(v) + nind - 2) == tearsetno) {
            at(localvchasios, v) = 'y';
        }
    }
}

// One output file on a unit of the unit table: returned to the table on
// every way out. A stop that ends the run leaves the closing to the
// termination routine, which closes every registered file.
class output_unit {
public:
    output_unit(std::string_view description, std::string& errmes) {
        std::string desc(description);
        files::zvuni2("new", unit_, desc, errmes);
    }
    output_unit(const output_unit&) = delete;
    output_unit& operator=(const output_unit&) = delete;
    ~output_unit() {
        if (unit_ == 0 || std::uncaught_exceptions() > 0) return;
        base::interrupts_deferred quiet;
        if (open_) files::close_unit(unit_, files::close_status::keep);
        std::string ignored;
        files::zvunit("end", unit_, ignored);
    }
    int unit() const { return unit_; }
    void opened() { open_ = true; }
    // Closes the file, keeping it, and returns the unit.
    void close(bool header_file, std::string& errmes) {
        if (header_file) {
            headers::clnwhf(unit_, "keep", errmes);
        } else {
            files::clseq(unit_, "keep", errmes);
        }
        open_ = false;
        files::zvunit("end", unit_, errmes);
        unit_ = 0;
    }

private:
    int unit_ = 0;
    bool open_ = false;
};

// The records of the SBBD file; a record that cannot be written ends the run.
class sbbd_records {
public:
    sbbd_records(int unit, std::string& errmes) : unit_(unit), errmes_(errmes) {}
    void record(std::string_view text) {
        const int status = files::write_line(unit_, text);
        if (status != files::io_ok) {
            base::set_errmes(errmes_, "E-Error writing SBBD file");
            base::error_stop(routine, "E-Error writing SBBD file", base::write_err_id, status, unit_);
        }
    }
    void blank() { record(" "); }
    void integers(const std::int32_t* first, std::int64_t n) {
        base::free_format_line line;
        for (std::int64_t i = 0; i < n; ++i) line.int4(first[i]);
        record(line.line());
    }
    void reals(const float* first, std::int64_t n) {
        base::free_format_line line;
        for (std::int64_t i = 0; i < n; ++i) line.real4(first[i]);
        record(line.line());
    }

private:
    int unit_;
    std::string& errmes_;
};

// Name of an output file beside the Solution file: its name without the
// Solution file's default suffix, with `suffix` appended.
std::string beside_solution_file(std::string_view suffix, std::string& errmes) {
    std::string sln_suffix;
    int lsuf = 0;
    files::zvsuf("sln", sln_suffix, lsuf, errmes);
    std::string name = base::kybas1.slnfil;
    files::zvomsf(name, sln_suffix, errmes);
    std::string base_name(base::trim_right(name));
    if (base_name.empty()) base_name = " ";
    return base_name + std::string(suffix);
}

struct export_work {
    std::int32_t totrow = 0, totcol = 0, eqnz = 0, nblk = 0;
    int tearsetno = 0;
    ivec cvcperm, cvcinverseperm, ceqperm, ceqinverseperm;
    ivec numcolteargroup, numeqteargroup, colpointer, eqpointer;
};

void column_count_stop(std::int32_t numcolskip, std::int32_t newcolpos, const export_work& w, std::string& errmes) {
    say("NumColSkip=" + num(numcolskip) + ", NewColPos=" + num(newcolpos));
    say("TOTCOL=" + num(w.totcol) + ", TOTROW=" + num(w.totrow));
    stop(errmes, "E-NumColSkip/newColPos problem [2]", base::prog_err_id);
}

void row_count_stop(std::int32_t numrowskip, std::int32_t newrowpos, const export_work& w, std::string& errmes) {
    say("NumRowSkip=" + num(numrowskip) + ", NewRowPos=" + num(newrowpos));
    say("TOTROW=" + num(w.totrow));
    stop(errmes, "E-NumRowSkip/NewRowPos problem", base::prog_err_id);
}

// The LHS column of component thiscolno, checked before it indexes anything:
// a component beyond the columns, or an LHS column beyond the rows, means
// the counts do not add up. 0 or less: not endogenous.
bool lhs_column_of(std::int32_t thiscolno, std::int32_t numcolskip, std::int32_t newcolpos, const export_work& w,
                   std::int32_t& column, std::string& errmes) {
    const auto& lhsmap = memory::jwinc5.lhsmap;
    if (thiscolno < 1 || thiscolno > w.totcol || thiscolno > lhsmap.size()) {
        column_count_stop(numcolskip, newcolpos, w, errmes);
        return false;
    }
    column = lhsmap(thiscolno);
    if (column > w.totrow || (column > 0 && newcolpos >= w.totrow)) {
        column_count_stop(numcolskip, newcolpos, w, errmes);
        return false;
    }
    return true;
}

// The columns of the diagonal blocks, then the border.
bool place_columns(const std::vector<char>& ivctype, const ivec& cvctearsetno, export_work& w, std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    const auto& st = model_tables::st;
    std::int32_t newcolpos = 0;
    for (std::int32_t k = 1; k <= w.nblk; ++k) {
        at(w.numcolteargroup, k) = 0;
        std::int32_t numcolskip = 0;
        const std::string tearelementname = memory::jwinc3.stel(st.stadd(w.tearsetno) + k - 1);
        for (int kcvc = 1; kcvc <= j1.numcvc; ++kcvc) {
            if (ivctype[static_cast<std::size_t>(kcvc - 1)] == intra_period) {
                const int s = at(cvctearsetno, kcvc);
                const int element = element_number(s, tearelementname, errmes);
                if (failed(errmes)) return false;
                if (element > 0) {
                    const std::int32_t numcompthisgroup = j1.cvcncp(kcvc) / st.ssz(s);
                    for (std::int32_t c = (element - 1) * numcompthisgroup + 1; c <= element * numcompthisgroup;
                         ++c) {
                        const std::int32_t thiscolno = numcolskip + c;
                        std::int32_t column = 0;
                        if (!lhs_column_of(thiscolno, numcolskip, newcolpos, w, column, errmes)) return false;
                        if (column <= 0) continue;
                        ++newcolpos;
                        ++at(w.numcolteargroup, k);
                        if (at(w.cvcperm, column) != 0 || at(w.cvcinverseperm, newcolpos) != 0) {
                            say("lhsmap(ThisColNo)=" + num(column) + ", NewColPos=" + num(newcolpos));
                            say("CVCPerm(lhsmap(ThisColNo))=" + num(at(w.cvcperm, column)));
                            stop(errmes, "CVCPerm is not a permutation", base::prog_err_id);
                            return false;
                        }
                        at(w.cvcperm, column) = newcolpos;
                        at(w.cvcinverseperm, newcolpos) = column;
                    }
                }
            }
            numcolskip += j1.cvcncp(kcvc);
        }
        at(w.colpointer, k + 1) = at(w.colpointer, k) + at(w.numcolteargroup, k);
    }

    std::int32_t numcolskip = 0;
    for (int kcvc = 1; kcvc <= j1.numcvc; ++kcvc) {
        if (ivctype[static_cast<std::size_t>(kcvc - 1)] != intra_period) {
            for (std::int32_t c = 1; c <= j1.cvcncp(kcvc); ++c) {
                std::int32_t column = 0;
                if (!lhs_column_of(numcolskip + c, numcolskip, newcolpos, w, column, errmes)) return false;
                if (column <= 0) continue;
                ++newcolpos;
                at(w.cvcperm, column) = newcolpos;
                at(w.cvcinverseperm, newcolpos) = column;
            }
        }
        numcolskip += j1.cvcncp(kcvc);
    }
    say("Number of cols in RH border is " + num(w.totrow - at(w.colpointer, w.nblk + 1) + 1));
    if (numcolskip != w.totcol || newcolpos != w.totrow) {
        column_count_stop(numcolskip, newcolpos, w, errmes);
        return false;
    }
    return true;
}

// The rows of each diagonal block.
bool place_rows(const ivec& ceqtearsetno, export_work& w, std::string& errmes) {
    const auto& eq = model_tables::eq;
    const auto& st = model_tables::st;
    std::int32_t newrowpos = 0;
    std::int32_t numrowskip = 0;
    for (std::int32_t k = 1; k <= w.nblk; ++k) {
        at(w.numeqteargroup, k) = 0;
        numrowskip = 0;
        const std::string tearelementname = memory::jwinc3.stel(st.stadd(w.tearsetno) + k - 1);
        int kceq = 0;
        for (int e = 1; e <= eq.numeq; ++e) {
            if (eq.eqstat(e) != 'c') continue;
            ++kceq;
            const auto place = [&](std::int32_t eqno) {
                const std::int32_t thisrowno = numrowskip + eqno;
                if (thisrowno < 1 || thisrowno > w.totrow || newrowpos >= w.totrow) {
                    row_count_stop(numrowskip, newrowpos, w, errmes);
                    return false;
                }
                ++newrowpos;
                ++at(w.numeqteargroup, k);
                if (at(w.ceqperm, thisrowno) != 0 || at(w.ceqinverseperm, newrowpos) != 0) {
                    say("ThisRowNo=" + num(thisrowno) + ", NewRowPos=" + num(newrowpos));
                    say("EqNo=" + num(eqno) + ", NumRowSkip=" + num(numrowskip));
                    say("CEQPerm(ThisRowNo)=" + num(at(w.ceqperm, thisrowno)));
                    stop(errmes, "E-CEQPerm is not a permutation", base::prog_err_id);
                    return false;
                }
                at(w.ceqperm, thisrowno) = newrowpos;
                at(w.ceqinverseperm, newrowpos) = thisrowno;
                return true;
            };
            const int s = at(ceqtearsetno, kceq);
            if (s > 0) {
                const int element = element_number(s, tearelementname, errmes);
                if (failed(errmes)) return false;
                if (element > 0) {
                    const std::int32_t numeqthisgroup = eq.neq(e) / st.ssz(s);
                    for (std::int32_t r = 1; r <= numeqthisgroup; ++r) {
                        if (!place((element - 1) * numeqthisgroup + r)) return false;
                    }
                }
            } else if (k == w.nblk) {
                for (std::int32_t r = 1; r <= eq.neq(e); ++r) {
                    if (!place(r)) return false;
                }
            }
            numrowskip += eq.neq(e);
        }
        at(w.eqpointer, k + 1) = at(w.eqpointer, k) + at(w.numeqteargroup, k);
    }
    if (numrowskip != w.totrow || newrowpos != w.totrow) {
        row_count_stop(numrowskip, newrowpos, w, errmes);
        return false;
    }
    return true;
}

void block_report(const export_work& w) {
    say("\\\\n Sizes of " + num(w.nblk) + " diagonal blocks are as follows: ===========");
    for (std::int32_t k = 1; k <= w.nblk; ++k) {
        say("  " + num(w.numeqteargroup[static_cast<std::size_t>(k - 1)]) + " by " +
            num(w.numcolteargroup[static_cast<std::size_t>(k - 1)]));
    }
    say(" End of diagonal block sizes ==============");
    say("LHS Matrix is of size " + num(w.totrow) + " by " + num(w.totrow) + ".");
    const std::int32_t last = w.colpointer[static_cast<std::size_t>(w.nblk)] - 1;
    say("Last column number in diag blocks is " + num(last) + ".");
    say("NETCUT (number of cols in RH border) is " + num(w.totrow - last));
}

std::string row_text(std::int32_t row, std::string& errmes) {
    std::string text(label_length, ' ');
    int length = 0;
    lu::zveqn1(row, text, length, errmes);
    return std::string(base::trim_right(text));
}

std::string column_text(std::int32_t column, std::string& errmes) {
    std::string text(label_length, ' ');
    int length = 0;
    lu::kylhscoldesc(column, text, length, errmes);
    return std::string(base::trim_right(text));
}

// The first block whose pointer lies beyond `position`; nblk + 1 when none.
std::int32_t block_of(std::int32_t position, const ivec& pointer, std::int32_t nblk) {
    for (std::int32_t b = 1; b <= nblk; ++b) {
        if (position < pointer[static_cast<std::size_t>(b)]) return b;
    }
    return nblk + 1;
}

// The case the Command file names with "tear-case = <TearCase> ;".
bool read_tear_case(std::string& tearcase, std::string& errmes) {
    bool found = false;
    int ival = 0;
    float rval = 0.0F;
    input::cmpsc("tear-case =", "c", 3, found, tearcase, ival, rval, input::zvcm, errmes);
    if (failed(errmes)) return false;
    if (!found) {
        stop(errmes, "E-Expect \"tear-case = <TearCase> ;\" in Command file", base::user_err_id);
        return false;
    }
    return true;
}

// The stored LHS and RHS are the caller's; what is read of them must be there.
bool store_holds_the_lhs(const export_work& w, std::span<const int> eqrow, std::span<const int> eqcol,
                         std::span<const float> eqcoef, std::string& errmes) {
    const auto& j5 = memory::jwinc5;
    if (w.totrow < 0 || w.eqnz < 0 || static_cast<std::size_t>(w.eqnz) > eqrow.size() ||
        static_cast<std::size_t>(w.eqnz) > eqcol.size() || static_cast<std::size_t>(w.eqnz) > eqcoef.size()) {
        stop(errmes, "E-EQNZ beyond the nonzero store", base::prog_err_id);
        return false;
    }
    if (j5.cumcol.size() < 1 || j5.cumcol.extent(1) < w.totrow || j5.cumcol.extent(2) < 1) {
        stop(errmes, "E-CUMCOL shorter than TOTROW", base::prog_err_id);
        return false;
    }
    return true;
}

// The border flags of the model's variables, one per variable.
std::vector<char> model_border_flags() {
    const auto& vc = model_tables::vc;
    const int numvc = vc.numvc;
    std::vector<char> flags(vc.vchasios.values().begin(),
                            vc.vchasios.values().begin() + std::min<std::ptrdiff_t>(numvc, vc.vchasios.size()));
    flags.resize(static_cast<std::size_t>(std::max(numvc, 0)), 'n');
    return flags;
}

// The entry of `table` named `tearcase`; nullptr after the stop when none is.
const tear_case* chosen_case(std::span<const tear_case> table, const std::string& tearcase, std::string& errmes) {
    for (const tear_case& tc : table) {
        if (base::trim_right(tc.name) == base::trim_right(tearcase)) return &tc;
    }
    stop(errmes, "E-Unexpected Tear-Case: " + std::string(base::trim_right(tearcase)), base::user_err_id);
    return nullptr;
}

// The number of the case's tear set among the model's sets.
bool find_tear_set(const tear_case& chosen, export_work& w, std::string& errmes) {
    const auto& st = model_tables::st;
    std::string local;
    int pos = 0;
    bool found = false;
    base::gicfd(chosen.tear_set, st.numst, st.stnam.values(), 1, st.numst, found, pos, local);
    if (failed(local)) {
        stop(errmes, local, base::user_err_id);
        return false;
    }
    if (!found) {
        stop(errmes, "E-TearSetNo not found", base::prog_err_id);
        return false;
    }
    w.tearsetno = pos;
    return true;
}

// One diagonal block per element of the tear set.
void size_blocks(export_work& w) {
    w.nblk = model_tables::st.ssz(w.tearsetno);
    const auto blocks = static_cast<std::size_t>(std::max(w.nblk, 0));
    w.numcolteargroup.assign(blocks, 0);
    w.numeqteargroup.assign(blocks, 0);
    w.colpointer.assign(blocks + 1, 1);
    w.eqpointer.assign(blocks + 1, 1);
}

// Variable types: intra-period ones have their last argument over the tear
// set (or a subset of it), kept in cvctearsetno; the rest go to the border.
bool classify_variables(const std::vector<char>& localvchasios, const export_work& w, std::vector<char>& ivctype,
                        ivec& cvctearsetno, std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    const auto& vc = model_tables::vc;
    ivctype.assign(static_cast<std::size_t>(std::max(j1.numcvc, 0)), inter_period);
    cvctearsetno.assign(ivctype.size(), 0);
    int kcvc = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        if (vc.vcstat(v) != 'c') continue;
        ++kcvc;
        if (kcvc > j1.numcvc) {
            // more condensed variables in the model than in the lists
            stop(errmes, "E-KCVC/KBVC problem", base::prog_err_id);
            return false;
        }
        const bool flagged = at(localvchasios, v) == 'y';
        char& type = at(ivctype, kcvc);
        type = flagged ? inter_period : intra_period;
        if (vc.vcnind(v) <= 0) {
            type = inter_period;
            continue;
        }
        const int lastsetno = last_set(vc.vcstn, vc.vcstnp(v), vc.vcnind(v));
        const bool within = within_tear_set(lastsetno, w.tearsetno, errmes);
        if (failed(errmes)) return false;
        if (within) {
            at(cvctearsetno, kcvc) = lastsetno;
            continue;
        }
        type = inter_period;
        if (flagged) {
            set_test_line(lastsetno, w.tearsetno);
            say("Variable is " + quoted(vc.vcnam(v)));
            stop(errmes, "E-Last set argument not subset of TearSet [cvc]", base::prog_err_id);
            return false;
        }
    }
    return true;
}

// Equation tear sets: 0 sends the equation's rows to the last block. An
// equation whose last set is not within the tear set leaves a warning in
// errmes.
bool equation_tear_sets(const export_work& w, ivec& ceqtearsetno, std::string& errmes) {
    const auto& eq = model_tables::eq;
    ceqtearsetno.assign(static_cast<std::size_t>(std::max(eq.numceq, 0)), 0);
    int kceq = 0;
    for (int e = 1; e <= eq.numeq; ++e) {
        if (eq.eqstat(e) != 'c') continue;
        ++kceq;
        if (kceq > static_cast<int>(ceqtearsetno.size())) ceqtearsetno.resize(static_cast<std::size_t>(kceq), 0);
        if (eq.eqnind(e) == 0) {
            say("Prob finding tear set for eq block " + quoted(eq.eqnam(e)));
            continue;
        }
        const int lastsetno = last_set(eq.eqstn, eq.eqstnp(e), eq.eqnind(e));
        std::string local;
        const bool within = within_tear_set(lastsetno, w.tearsetno, local);
        if (failed(local)) {
            stop(errmes, local, base::user_err_id);
            return false;
        }
        if (within) {
            at(ceqtearsetno, kceq) = lastsetno;
        } else {
            set_test_line(lastsetno, w.tearsetno);
            say("Tear set not last in Eq block is " + quoted(eq.eqnam(e)));
            base::set_errmes(errmes, "W-Last set argument not subset of TearSet [ceq]");
        }
    }
    return true;
}

// The LHS entries in the new numbering, and the first entry of each new row
// once they are sorted by row.
struct permuted_entries {
    ivec eqrowcopy, eqcolcopy, rowptr;
    std::vector<float> eqcoefcopy;
};

// The entries in the new numbering; each must lie in its row's block or in
// the border.
bool renumber_entries(const export_work& w, std::span<const int> eqrow, std::span<const int> eqcol,
                      std::span<const float> eqcoef, permuted_entries& p, std::string& errmes) {
    const auto nz = static_cast<std::size_t>(w.eqnz);
    p.eqrowcopy.assign(nz, 0);
    p.eqcolcopy.assign(nz, 0);
    p.eqcoefcopy.assign(nz, 0.0F);
    bool issbbd = true;
    for (std::size_t k = 0; k < nz; ++k) {
        const std::int32_t row = eqrow[k];
        const std::int32_t col = eqcol[k];
        if (row < 1 || row > w.totrow) {
            stop(errmes, "E-EQRow out of range", base::prog_err_id);
            return false;
        }
        if (col < 1 || col > w.totrow || at(w.cvcperm, col) == 0) {
            stop(errmes, "E-EQCol out of range", base::prog_err_id);
            return false;
        }
        p.eqcoefcopy[k] = eqcoef[k];
        p.eqrowcopy[k] = at(w.ceqperm, row);
        p.eqcolcopy[k] = at(w.cvcperm, col);
        const std::int32_t thiseqblock = block_of(p.eqrowcopy[k], w.eqpointer, w.nblk);
        const std::int32_t thiscolblock = block_of(p.eqcolcopy[k], w.colpointer, w.nblk);
        if (thiscolblock <= w.nblk && thiscolblock != thiseqblock) {
            const std::string rowname = row_text(row, errmes);
            const std::string colname = column_text(col, errmes);
            if (failed(errmes)) return false;
            say("Entry " + rowname + " " + colname + " has EqBlock " + num(thiseqblock) + ", ColBlock " +
                num(thiscolblock));
            say("EqRowCopy=" + num(p.eqrowcopy[k]) + ", EqColCopy=" + num(p.eqcolcopy[k]));
            issbbd = false;
        }
    }
    if (!issbbd) {
        stop(errmes, "E-Not SBBD form", base::prog_err_id);
        return false;
    }
    return true;
}

// Both names are claimed before either file is opened.
bool claim_output_files(std::string& lhsfilename, std::string& sbbdfilename, std::string& errmes) {
    lhsfilename = beside_solution_file(".LHS", errmes);
    sbbdfilename = beside_solution_file(".SBBD", errmes);
    if (failed(errmes)) return false;
    // A longer name cut to the limit would name another file.
    for (const std::string* name : {&lhsfilename, &sbbdfilename}) {
        if (name->size() > static_cast<std::size_t>(files::llfnam)) {
            stop(errmes, "E-File name longer than 512 characters: " + *name, base::user_err_id);
            return false;
        }
    }
    run_files::claim_output_name(lhsfilename, "LHS file", errmes);
    if (failed(errmes)) return false;
    run_files::claim_output_name(sbbdfilename, "SBBD file", errmes);
    return !failed(errmes);
}

// Opens a new output file on the unit of `file`; `form` is "header" or
// "formatted".
bool open_new(output_unit& file, const std::string& name, std::string_view form, std::string_view failure,
              std::string& errmes) {
    bool openok = false;
    files::opflpn(file.unit(), name, "new", form, openok, errmes);
    if (!openok) {
        stop(errmes, failure, base::user_err_id);
        return false;
    }
    file.opened();
    return true;
}

// The sizes, the rows of each block and the sorted entries on the SBBD file.
void write_sbbd_matrix(sbbd_records& out, const export_work& w, const permuted_entries& p) {
    const std::array<std::int32_t, 3> sizes = {w.totrow, w.nblk, w.eqnz};
    out.integers(sizes.data(), 3);
    out.integers(w.numeqteargroup.data(), w.nblk);
    out.blank();
    out.integers(p.rowptr.data(), w.totrow + 1);
    out.blank();
    out.integers(p.eqcolcopy.data(), w.eqnz);
    out.blank();
    out.reals(p.eqcoefcopy.data(), w.eqnz);
}

// The RHS as stored and in the new row order, and the column permutation
// both ways, on both files.
bool write_rhs_and_permutations(int lu, sbbd_records& out, const export_work& w, std::string& errmes) {
    const auto& j5 = memory::jwinc5;
    headers::putrm(lu, "RHSO", j5.cumcol.values(), static_cast<std::int32_t>(j5.cumcol.extent(1)),
                   static_cast<std::int32_t>(j5.cumcol.extent(2)), w.totrow, 1, "Original RHS", errmes);
    if (failed(errmes)) return false;
    std::vector<float> permutedrhs(static_cast<std::size_t>(w.totrow), 0.0F);
    for (std::int32_t i = 1; i <= w.totrow; ++i) at(permutedrhs, at(w.ceqperm, i)) = -j5.cumcol(i, 1);
    out.blank();
    out.reals(permutedrhs.data(), w.totrow);
    out.blank();
    out.integers(w.cvcperm.data(), w.totrow);
    out.blank();
    out.integers(w.cvcinverseperm.data(), w.totrow);
    headers::putrv(lu, "RHSP", permutedrhs, w.totrow, 1, w.totrow, 1, "Permuted RHS", errmes);
    headers::putiv(lu, "CVCP", w.cvcperm, w.totrow, 1, w.totrow, 1, "CVCPerm", errmes);
    headers::putiv(lu, "CVIP", w.cvcinverseperm, w.totrow, 1, w.totrow, 1, "CVCInversePerm", errmes);
    return !failed(errmes);
}

// The components each variable keeps cumulatively, from the CND work file.
bool read_cumulative_components(ivec& cndcmp, std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    cndcmp.assign(static_cast<std::size_t>(std::max(j1.numbvc, 0)), 0);
    ivec cndlst(static_cast<std::size_t>(std::max(memory::jwinc5.mmlist, 0)), 0);
    output_unit cnd("CNDWKU", errmes);
    if (failed(errmes)) return false;
    bool openok = false;
    files::opflpn(cnd.unit(), memory::kymemwf.cndwkfil, "old", "unformatted", openok, errmes);
    if (!openok) {
        stop(errmes, "E-Unable to open CND Work file", base::user_err_id);
        return false;
    }
    cnd.opened();
    int count = 0;
    closure::rptrd(cnd.unit(), "CMND", true, "ha", j1.numbvc, j1.bvcncp.values(), cndcmp, count, "MMLIST", cndlst,
                   errmes);
    if (failed(errmes)) return false;
    cnd.close(false, errmes);
    return !failed(errmes);
}

// The condensed variables' names and the counts of the condensed ones among
// the cumulative counts of the backsolved and condensed ones.
bool write_condensed_variables(sbbd_records& out, ivec& cndcmp, std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    const auto& vc = model_tables::vc;
    base::free_format_line count_record;
    count_record.int4(j1.numcvc).text("      NUMCVC");
    out.record(count_record.line());
    for (int k = 1; k <= j1.numcvc; ++k) out.record(base::pad_to(j1.cvcnam(k), memory::llcvc));

    // Keep the counts of the condensed variables only.
    int kbvc = 0;
    int kcvc = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        const char status = vc.vcstat(v);
        if (status != 'b' && status != 'c') continue;
        ++kbvc;
        if (kbvc > j1.numbvc) break;
        if (status == 'c') {
            ++kcvc;
            at(cndcmp, kcvc) = at(cndcmp, kbvc);
        }
    }
    if (kcvc != j1.numcvc || kbvc != j1.numbvc) {
        stop(errmes, "E-KCVC/KBVC problem", base::prog_err_id);
        return false;
    }
    out.blank();
    out.integers(cndcmp.data(), j1.numcvc);
    return true;
}

// The entries as stored and as sorted on the LHS file.
bool write_lhs_entries(int lu, const export_work& w, std::span<const int> eqrow, std::span<const int> eqcol,
                       std::span<const float> eqcoef, const permuted_entries& p, std::string& errmes) {
    headers::putiv(lu, "EQRW", eqrow, w.eqnz, 1, w.eqnz, 1, "EQRow", errmes);
    headers::putiv(lu, "EQCL", eqcol, w.eqnz, 1, w.eqnz, 1, "EQCol", errmes);
    headers::putrv(lu, "EQCF", eqcoef, w.eqnz, 1, w.eqnz, 1, "EQCoef", errmes);
    headers::putiv(lu, "RWPT", p.rowptr, w.totrow + 1, 1, w.totrow + 1, 1, "ROWPTR", errmes);
    headers::putiv(lu, "CLCP", p.eqcolcopy, w.eqnz, 1, w.eqnz, 1, "EQColCopy", errmes);
    headers::putrv(lu, "CFCP", p.eqcoefcopy, w.eqnz, 1, w.eqnz, 1, "EQCoefCopy", errmes);
    return !failed(errmes);
}

void export_lhs(std::span<const tear_case> table, std::string& errmes) {
    auto& store = memory::kymnz;
    export_work w;
    w.totrow = memory::jwinc1.totrow;
    w.totcol = memory::jwinc1.totcol;
    w.eqnz = store.eqnz;

    std::string tearcase;
    if (!read_tear_case(tearcase, errmes)) return;
    const std::span<const int> eqrow = store.eqrow();
    const std::span<const int> eqcol = store.eqcol();
    const std::span<const float> eqcoef = store.eqcoef();
    if (!store_holds_the_lhs(w, eqrow, eqcol, eqcoef, errmes)) return;

    const auto n = static_cast<std::size_t>(w.totrow);
    w.cvcperm.assign(n, 0);
    w.cvcinverseperm.assign(n, 0);
    w.ceqperm.assign(n, 0);
    w.ceqinverseperm.assign(n, 0);
    permuted_entries p;
    p.rowptr.assign(n + 1, 0);
    std::vector<char> localvchasios = model_border_flags();

    // The case's tear set and its border rules.
    const tear_case* chosen = chosen_case(table, tearcase, errmes);
    if (chosen == nullptr) return;
    apply_case_rules(*chosen, localvchasios, errmes);
    if (failed(errmes)) return;
    if (!find_tear_set(*chosen, w, errmes)) return;
    if (chosen->last_two_over_tear_set) flag_over_tear_set(w.tearsetno, localvchasios);
    size_blocks(w);

    // The new numbering of the columns and rows, block by block.
    std::vector<char> ivctype;
    ivec cvctearsetno;
    ivec ceqtearsetno;
    if (!classify_variables(localvchasios, w, ivctype, cvctearsetno, errmes)) return;
    if (!equation_tear_sets(w, ceqtearsetno, errmes)) return;
    if (!place_columns(ivctype, cvctearsetno, w, errmes)) return;
    if (!place_rows(ceqtearsetno, w, errmes)) return;
    block_report(w);
    if (!renumber_entries(w, eqrow, eqcol, eqcoef, p, errmes)) return;

    // The LHS file gets the renumbered entries before they are sorted by row.
    std::string lhsfilename;
    std::string sbbdfilename;
    if (!claim_output_files(lhsfilename, sbbdfilename, errmes)) return;
    output_unit lhs("LHS", errmes);
    if (failed(errmes)) return;
    if (!open_new(lhs, lhsfilename, "header", "E-Unable to open LHS file", errmes)) return;
    const int lu = lhs.unit();
    headers::putiv(lu, "RWCO", p.eqrowcopy, w.eqnz, 1, w.eqnz, 1, "EQRowCopy before MC20A", errmes);
    headers::putiv(lu, "CLCO", p.eqcolcopy, w.eqnz, 1, w.eqnz, 1, "EQColCopy before MC20A", errmes);
    headers::putrv(lu, "CFCO", p.eqcoefcopy, w.eqnz, 1, w.eqnz, 1, "EQCoefCopy before MC20A", errmes);
    if (failed(errmes)) return;

    // Entries sorted by new row; rowptr(i) the first of row i.
    sparse::mc20a(w.totrow, w.eqnz, p.eqcoefcopy, p.eqcolcopy, p.rowptr, p.eqrowcopy, 0);
    p.rowptr[n] = w.eqnz + 1;

    // The SBBD file, then the rest of the LHS file.
    output_unit sbbd("SBBD", errmes);
    if (failed(errmes)) return;
    if (!open_new(sbbd, sbbdfilename, "formatted", "E-Unable to open SBBD file", errmes)) return;
    sbbd_records out(sbbd.unit(), errmes);
    write_sbbd_matrix(out, w, p);
    if (!write_rhs_and_permutations(lu, out, w, errmes)) return;
    ivec cndcmp;
    if (!read_cumulative_components(cndcmp, errmes)) return;
    if (!write_condensed_variables(out, cndcmp, errmes)) return;
    sbbd.close(false, errmes);
    if (failed(errmes)) return;
    if (!write_lhs_entries(lu, w, eqrow, eqcol, eqcoef, p, errmes)) return;
    lhs.close(true, errmes);
}

}  // namespace

void kytearcve_with(std::span<const tear_case> table, std::string& errmes) {
    BRANTEL_CALLINFO("KYTearCVE");
    try {
        export_lhs(table, errmes);
    } catch (const std::bad_alloc&) {
        // Taken by one of the export's writers: named by the innermost
        // routine that the failure unwound.
        const std::string where = base::callinfo_unwound_from();
        base::memory_ran_out(routine, "the work arrays of " + (where.empty() ? std::string(routine) : where), -1);
    }
}

void kytearcve(std::string& errmes) { kytearcve_with(tear_case_table(), errmes); }

}  // namespace solver
