// kyexsl: the extrapolation report of one result. See extrapolation_report.h.
#include "multistep/extrapolation_report.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/component_labels.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "multistep/accuracy_summary.h"
#include "multistep/multistep_support.h"
#include "multistep/xac_file.h"

namespace multistep {

namespace {

constexpr std::string_view kyexsl_routine = "KYEXSL";
constexpr std::string_view value_form = "1PG15.6E2";
constexpr std::size_t name_field = 25;

void report_stop(std::string& errmes, std::string_view message, int kind) {
    detail::stop(kyexsl_routine, errmes, message, kind);
}

// The label of a backsolved-list variable (component 0: its argument sets)
// or of one of its components.
std::string component_name(std::int32_t bvcno, std::int32_t component, std::string& errmes) {
    std::string label;
    std::int32_t length = 0;
    data::kycvac("vb", bvcno, true, component, 0, 0, 0, 0, 0, 0, 0, ",", true, label, length, errmes);
    return label.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, label.size())));
}

// Takes the next entry of a component list when it is component j of the
// current variable: at most `limit` entries per variable, never past `total`.
bool take_listed(std::span<const std::int32_t> list, std::int32_t total, std::int32_t limit, std::int32_t j,
                 std::int32_t& position, std::int32_t& taken) {
    if (taken >= limit || position >= total) return false;
    if (list[static_cast<std::size_t>(position)] != j) return false;
    ++position;
    ++taken;
    return true;
}

// The components the report takes, variable by variable: the retained ones
// (all of a variable, or those listed in slxlst) and, with debug option 193,
// the shocked ones (all, or those listed in shlst), the lists walked in order.
struct component_picker {
    std::span<const std::int32_t> slxlst;
    std::int32_t tsxlst = 0;
    std::span<const std::int32_t> shlst;
    std::int32_t tshlst = 0;
    std::int32_t list_position = 0;
    std::int32_t shock_position = 0;
    std::int32_t taken = 0;
    std::int32_t shocked_taken = 0;

    void start_variable() { taken = shocked_taken = 0; }
    // Component j of a variable of ncomp components, nretained retained and
    // nshocked shocked.
    void pick(std::int32_t j, std::int32_t ncomp, std::int32_t nretained, std::int32_t nshocked, bool& retained,
              bool& shocked) {
        retained = nretained == ncomp || take_listed(slxlst, tsxlst, nretained, j, list_position, taken);
        shocked = nshocked > 0 &&
                  (nshocked == ncomp || take_listed(shlst, tshlst, nshocked, j, shock_position, shocked_taken));
    }
};

// The accuracy tests of the components the report takes, worked ahead of it
// and taken in its order (see values_in_order). No check follows a test, and
// a test that raises no watched flag gives what kytds gives whatever the
// flags before it.
class tests_ahead {
public:
    tests_ahead(const values_ahead_setup& setup, std::vector<std::int32_t> columns, std::vector<char> types,
                std::int32_t ksubto)
        : setup_(setup),
          columns_(std::move(columns)),
          types_(std::move(types)),
          ksubto_(ksubto),
          slots_(values_ahead_slots(setup.usable, std::ssize(columns_))),
          solutions_(3 * slots_),
          code_(slots_),
          nfig_(slots_),
          lnfig_(slots_),
          in_order_(setup.usable, std::ssize(columns_), false, code_, group_work{this}) {}
    // The order keeps spans of the tests' own storage.
    tests_ahead(const tests_ahead&) = delete;
    tests_ahead& operator=(const tests_ahead&) = delete;

    // The test of column k, the next the report takes, into result, nfig and
    // lnfig: worked ahead, or by kytds() where it was left to the routine.
    template <class Kytds>
    void take(std::int32_t k, std::int32_t& result, std::int32_t& nfig, std::int32_t& lnfig, Kytds&& kytds) {
        // Out of step with the report: every later test is left to kytds.
        out_of_step_ = out_of_step_ || next_ >= columns_.size() || columns_[next_] != k;
        if (out_of_step_) return kytds();
        in_order_.take(static_cast<std::int64_t>(++next_), kytds, [&](std::size_t slot, std::int8_t code) {
            result = code;
            nfig = nfig_[slot];
            lnfig = lnfig_[slot];
            return false;
        });
    }

private:
    // The tests of one group of the tested columns, with their solutions.
    void work(const values_group& g) {
        const auto size = g.code.size();
        const auto& mstsol = memory::jwinc5.mstsol;
        const std::span<float> solutions = std::span(solutions_).subspan(3 * g.slot, 3 * size);
        for (std::size_t i = 0; i < size; ++i) {
            const std::int32_t k = columns_[static_cast<std::size_t>(g.first - 1) + i];
            for (int s = 1; s <= 3; ++s) solutions[3 * i + static_cast<std::size_t>(s - 1)] = mstsol(k, ksubto_, s);
        }
        const std::span<const char> types =
            std::span<const char>(types_).subspan(static_cast<std::size_t>(g.first - 1), size);
        judge_ahead(setup_, solutions, types, 0, size - 1, g.code, std::span(nfig_).subspan(g.slot, size),
                    std::span(lnfig_).subspan(g.slot, size));
    }
    struct group_work {
        tests_ahead* tests;
        void operator()(const values_group& g) const { tests->work(g); }
    };

    values_ahead_setup setup_;
    std::vector<std::int32_t> columns_;
    std::vector<char> types_;
    std::int32_t ksubto_;
    std::size_t slots_;
    std::vector<float> solutions_;
    std::vector<std::int8_t> code_, nfig_, lnfig_;
    values_in_order<group_work> in_order_;
    std::size_t next_ = 0;
    bool out_of_step_ = false;
};

// One accuracy record: the number in position p (1 .. 6) must lie in
// [lo, hi]; a record that was never set is a fault of the program.
std::int32_t record_number(const std::string& record, std::size_t p, std::int32_t lo, std::int32_t hi,
                           std::string& errmes) {
    const std::int32_t n = record.size() >= p ? accuracy_number(record[p - 1]) : -1;
    if (n < lo || n > hi) report_stop(errmes, "E-Unexpected accuracy record \"" + record + "\"", base::prog_err_id);
    return n;
}

}  // namespace

void kyexsl(int slxun, bool slxop, std::span<const float> extsol, std::span<const std::int32_t> slxcmp,
            std::int32_t tsxlst, std::span<const std::int32_t> slxlst, std::int32_t ksint, std::int32_t nsint,
            std::int32_t ksubto, bool autacc, code_counts& vsum, figure_counts& vnpfig, std::string& errmes) {
    static const base::CallName name{kyexsl_routine};
    const base::CallInfoScope scope(name);
    const auto& debug = base::kydebg;
    const auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const auto& vc = model_tables::vc;

    const bool written = ksubto == 1 || debug.on(164);
    const std::int32_t nmstsl = j5.nmstsl;
    const bool three = nmstsl == 3;
    if (!three && !(slxop && written)) return;

    // The arrays read below must match the solution columns.
    const int tbcol = j5.tbcol;
    std::int64_t columns = 0;
    for (int i = 1; i <= j1.numbvc && i <= j1.bvcncp.size(); ++i) columns += j1.bvcncp(i);
    if (nmstsl < 1 || nmstsl > j5.dmstsl || ksubto < 1 || ksubto > j5.nsubto + 1 || tbcol < 0 ||
        j1.numbvc > j1.bvcncp.size() || columns != tbcol || std::ssize(extsol) < tbcol ||
        (tbcol > 0 && (j5.mstsol.extent(1) < tbcol || j5.mstsol.extent(2) < ksubto ||
                       j5.mstsol.extent(3) < nmstsl)) ||
        std::ssize(slxcmp) < j1.numbvc || tsxlst < 0 || std::ssize(slxlst) < tsxlst) {
        return report_stop(errmes, "E-Solution arrays do not match TBCOL", base::prog_err_id);
    }

    int machf = 0;
    base::zvbnf1("machf", machf, errmes);
    const std::int32_t reqf = std::clamp(j1.reqf, 0, machf);
    const bool xac = slxop && written;
    const std::string_view mode = xac ? "b" : "t";
    const int unit = xac ? slxun : 0;
    auto xac_line = [&](std::string_view line) { write_report_line(slxun, line, kyexsl_routine, errmes); };
    // The subinterval's records begin here unless its step records came
    // first: automatic accuracy cuts the file back to that point on a redo.
    if (xac) xac_section_start(slxun, ksint, errmes);

    if (ksint == 1) {
        const std::string_view method = std::string_view(j1.method).substr(0, 5);
        std::string_view title;
        if (method == "gragg") {
            title = " Gragg's Method.";
        } else if (method == "midpt") {
            title = " Midpoint Method.";
        } else if (method == "euler") {
            title = " Euler's Method.";
        } else {
            return report_stop(errmes, "E-Unexpected method", base::prog_err_id);
        }
        if (xac) xac_line(" " + std::string(title));
    }

    std::array<std::int32_t, mmres> sum{};
    std::array<std::int32_t, mmres> minf{};
    figure_counts npfig{};
    figure_counts lnpfig{};
    code_texts code;
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = std::string(convergence_abbreviations[i]);
    if (three && slxop) {
        kywexs(mode, unit, machf, ksint == 1 && written, false, mmres, sum, minf, code, mmfig, npfig, false, lnpfig,
               false, "v", errmes);
    }
    minf.fill(machf);
    if (mmfig < machf) return report_stop(errmes, "mmfig < machf", base::user_err_id);

    if (xac) {
        xac_line("");
        if (nsint == 1) {
            xac_line("  ---> EXTRAPOLATION RESULTS.");
        } else {
            xac_line("  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number " + base::format_int(ksint, "I0") + ".");
        }
        if (j5.nsubto > 0) {
            xac_line("");
            xac_line(ksubto == 1 ? "        Cumulative results."
                                 : "        SUBTOTAL number " + base::format_int(ksubto - 1, "I0") + ".");
        }
        xac_line("   ");
    }
    if (model_tables::fhcddec_module::scshm) {
        return report_stop(errmes, "E-SCSHM should not be true", base::prog_err_id);
    }

    // Accuracy records and divergence marks are kept for the cumulative result
    // when results carry over subintervals or automatic accuracy judges them.
    const bool keep_records = ksubto == 1 && three && (nsint > 1 || autacc);
    const bool has_records = j5.dvnfga > 0 && j5.vnfga.allocated();
    const bool has_marks = j5.dimmv > 0 && j5.mvxtpc.allocated();
    const bool redone = ksint == accuracy_records.results;
    if (keep_records && has_records) accuracy_records.results = ksint;
    if (keep_records && ((has_records && j5.vnfga.size() < tbcol) || (has_marks && j5.mvxtpc.size() < tbcol))) {
        return report_stop(errmes, "E-Accuracy records do not match TBCOL", base::prog_err_id);
    }
    const bool shocks_too = debug.on(193);
    if (shocks_too && (j5.tshlst < 0 || j5.tshlst > j5.shlst.size())) {
        return report_stop(errmes, "E-Shocked list does not match TSHLST", base::prog_err_id);
    }
    const std::span<const std::int32_t> shlst(j5.shlst.values().data(), static_cast<std::size_t>(
                                                                             shocks_too ? j5.tshlst : 0));

    const component_picker start{slxlst, tsxlst, shlst, j5.tshlst};

    // The columns the loop below tests, in its order, with their variables'
    // types: their tests are worked ahead. The walk ends where the loop
    // stops on tables that differ.
    std::vector<std::int32_t> tested;
    std::vector<char> tested_types;
    if (three) {
        component_picker picker = start;
        std::int32_t bvcno = 0, cvcno = 0, offset = 0;
        for (int iv = 1; iv <= vc.numvc; ++iv) {
            const char status = vc.vcstat(iv);
            if (status != 'b' && status != 'c') continue;
            ++bvcno;
            if (status == 'c') ++cvcno;
            if (bvcno > j1.numbvc || (status == 'c' && shocks_too && cvcno > j1.shcomp.size())) break;
            const std::int32_t ncomp = j1.bvcncp(bvcno);
            const std::int32_t nretained = slxcmp[detail::at(bvcno)];
            const std::int32_t nshocked = shocks_too && status == 'c' ? j1.shcomp(cvcno) : 0;
            if (nretained != 0 || nshocked > 0) {
                picker.start_variable();
                for (std::int32_t j = 1; j <= ncomp; ++j) {
                    bool retained = false, shocked = false;
                    picker.pick(j, ncomp, nretained, nshocked, retained, shocked);
                    if (!retained && !shocked) continue;
                    tested.push_back(offset + j);
                    tested_types.push_back(j1.bvctp(bvcno));
                }
            }
            offset += ncomp;
        }
    }
    tests_ahead ahead(values_ahead(3, j5.dmstsl, j5.mstsl, j1.method, machf, reqf), std::move(tested),
                      std::move(tested_types), ksubto);

    component_picker picker = start;
    std::int32_t bvcno = 0, cvcno = 0, offset = 0;
    std::int32_t label_position = 0;
    for (int iv = 1; iv <= vc.numvc; ++iv) {
        const char status = vc.vcstat(iv);
        if (status != 'b' && status != 'c') continue;
        ++bvcno;
        if (status == 'c') ++cvcno;
        if (bvcno > j1.numbvc || (status == 'c' && shocks_too && cvcno > j1.shcomp.size())) {
            return report_stop(errmes, "E-Variable table and variable lists differ", base::prog_err_id);
        }
        const std::int32_t ncomp = j1.bvcncp(bvcno);
        const std::int32_t nretained = slxcmp[detail::at(bvcno)];
        const std::int32_t nshocked = shocks_too && status == 'c' ? j1.shcomp(cvcno) : 0;
        if (nretained == 0 && nshocked <= 0) {
            offset += ncomp;
            continue;
        }
        if (xac) {
            const std::string variable = component_name(bvcno, 0, errmes);
            std::string label;
            for (;;) {
                ++label_position;
                if (label_position > vc.numvc) return report_stop(errmes, "E-Problem finding label", base::prog_err_id);
                if (base::trim_right(vc.vcnam(label_position)) == base::trim_right(j1.bvcnam(bvcno))) break;
            }
            label = std::string(base::trim_right(vc.vclb(label_position)));
            BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
            if (label.empty()) label = " ";
            BRANTEL_GCC_IGNORE_END
            xac_line("");
            xac_line("  -->  Variable " + variable + " " + label);
        }

        picker.start_variable();
        for (std::int32_t j = 1; j <= ncomp; ++j) {
            const std::int32_t k = offset + j;
            bool retained = false, shocked = false;
            picker.pick(j, ncomp, nretained, nshocked, retained, shocked);
            if (!retained && !shocked) continue;

            std::int32_t result = 0, nfig = 0, lnfig = 0;
            if (three) {
                ahead.take(k, result, nfig, lnfig, [&] {
                    kytds(j5.dmstsl, 3, j5.mstsl, j5.mstsol(k, ksubto, 1), j5.mstsol(k, ksubto, 2),
                          j5.mstsol(k, ksubto, 3), j1.method, machf, reqf, result, nfig, j1.bvctp(bvcno), lnfig,
                          errmes);
                });
            }
            if (three) {
                if (retained) {
                    const auto c = detail::at(result);
                    ++sum[c];
                    minf[c] = std::min(minf[c], nfig);
                    if (nfig >= 0) ++npfig[static_cast<std::size_t>(nfig)];
                    ++lnpfig[static_cast<std::size_t>(lnfig)];
                }
            }
            if (keep_records) {
                if (result == 18 && nfig == 0 && has_marks) j5.mvxtpc(k) = 'b';
                if (retained && has_records) {
                    std::string& record = j5.vnfga(k);
                    std::string updated(memory::llvnfga, ' ');
                    std::int32_t kept_code = result;
                    if (ksint == 1) {
                        updated[0] = accuracy_char(machf);
                        updated[1] = accuracy_char(nfig == -1 ? machf : nfig);
                        updated[2] = accuracy_char(machf);
                        updated[3] = accuracy_char(lnfig);
                        updated[4] = accuracy_char(result);
                    } else {
                        // A redone subinterval starts from what the record held before it.
                        const std::size_t now = redone ? 0 : 1;
                        const std::int32_t old_figures = record_number(record, 1 + now, 0, mmfig, errmes);
                        const std::int32_t old_levels = record_number(record, 3 + now, 0, mmfig, errmes);
                        kept_code = record_number(record, 5 + now, 3, mmres, errmes);
                        updated[0] = accuracy_char(old_figures);
                        updated[1] = accuracy_char(nfig == -1 ? old_figures : std::min(old_figures, nfig));
                        updated[2] = accuracy_char(old_levels);
                        updated[3] = accuracy_char(std::min(old_levels, lnfig));
                        updated[4] = accuracy_char(kept_code);
                    }
                    updated[5] = accuracy_char(combined_convergence_code(result, kept_code));
                    record = record.size() > updated.size() ? base::pad_to(updated, record.size()) : updated;
                }
            }
            if (!xac) continue;
            if (three) {
                std::string cname = component_name(bvcno, j, errmes);
                if (cname.size() > name_field) {
                    xac_line(" " + cname);
                    cname.clear();
                }
                std::string line = " " + base::pad_to(cname, name_field);
                for (int s = 1; s <= 3; ++s) line += " " + base::format_real(j5.mstsol(k, ksubto, s), value_form);
                line += " " + base::format_real(extsol[detail::at(k)], value_form);
                line += " " + std::string(code[detail::at(result)]);
                line += result == 5 || result == 6 ? std::string(2, ' ') : base::format_int(nfig, "I2");
                if (j1.bvctp(bvcno) == 'p') line += " L" + base::format_int(lnfig, "I0");
                xac_line(line);
            } else {
                std::string line;
                for (int s = 1; s <= nmstsl; ++s) line += " " + base::format_real(j5.mstsol(k, ksubto, s), value_form);
                line += " " + base::format_real(extsol[detail::at(k)], value_form);
                xac_line(line);
            }
        }
        offset += ncomp;
    }
    if (picker.list_position != tsxlst) return report_stop(errmes, "tsxlst /= listus", base::user_err_id);

    if (three && written) {
        kywexs(mode, unit, machf, false, true, mmres, sum, minf, code, mmfig, npfig, true, lnpfig,
               ksubto == 1 && nsint == 1, "v", errmes);
        base::zv_to_out_1(mode, unit,
                          base::str(slxop || autacc
                                        ? "\\\\n (The summary above covers the XAC-retained variables.)\\\\n"
                                        : "\\\\n (The summary above covers all endogenous variables.)\\\\n"));
    }
    if (ksubto == 1 && three) {
        vsum = sum;
        for (int j = 0; j <= machf; ++j) vnpfig[static_cast<std::size_t>(j)] = lnpfig[static_cast<std::size_t>(j)];
    }
}

}  // namespace multistep
