// kycaiv, kypcuv and kycuv: the range checks of coefficient values. See
// range_checks.h.
#include "data/range_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/cell_blocks.h"
#include "base/convert.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/range_summary.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "data/coefficient_values.h"
#include "data/component_labels.h"
#include "model/callbacks.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

constexpr std::size_t label_length = 128;  // the callers' label text
constexpr int bound_text_limit = 20;        // characters of a bound at most

void stop(std::string_view routine, std::string message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// Failures of this kind are only warnings under the run's option letters.
bool only_warnings(char when) {
    const auto& acc = run_files::accuracy;
    switch (when) {
    case 's':
        return acc.inrtst == 'w';
    case 'u':
        return acc.udrtst == 'e' || acc.udrtst == 'w';
    default:
        return acc.udrtst == 'u' || acc.udrtst == 'w';
    }
}

// The test of one value against one condition. Each comparison is written so
// that a value that is not a number fails it.
bool fails(std::string_view op, float v, float b) {
    if (op == "GE") return !(v >= b);
    if (op == "GT") return !(v > b);
    if (op == "LE") return !(v <= b);
    return !(v < b);  // "LT"
}

// The first position in [from, to) of values whose value fails the condition
// op against b, or to when none does. The values are compared in blocks,
// without a branch per value, and with the quiet comparisons, which raise no
// floating-point flag for a value that is not a number: a failure found here
// is tested again with fails, so that the flags raised are those of a test
// of each value up to the failure, one by one.
template <class Passes>
std::int64_t first_failure_as(const float* values, std::int64_t from, std::int64_t to, Passes passes) {
    constexpr std::int64_t block = 256;
    for (std::int64_t start = from; start < to; start += block) {
        const std::int64_t end = std::min(to, start + block);
        bool any = false;
        for (std::int64_t k = start; k < end; ++k) any |= !passes(values[k]);
        if (!any) continue;
        for (std::int64_t k = start; k < end; ++k)
            if (!passes(values[k])) return k;
    }
    return to;
}

// A scan of at least this many values is cut into parts on the threads,
// each long enough for its scan to outweigh waking a thread for it.
constexpr std::int64_t values_per_part = std::int64_t{1} << 16;

std::int64_t first_failure_in(std::string_view op, const float* values, std::int64_t from, std::int64_t to, float b) {
    if (op == "GE") return first_failure_as(values, from, to, [b](float v) { return std::isgreaterequal(v, b); });
    if (op == "GT") return first_failure_as(values, from, to, [b](float v) { return std::isgreater(v, b); });
    if (op == "LE") return first_failure_as(values, from, to, [b](float v) { return std::islessequal(v, b); });
    return first_failure_as(values, from, to, [b](float v) { return std::isless(v, b); });  // "LT"
}

// The first value from `from` (0-based) before `to` that fails the test, or
// `to`. A long scan is split into parts: each part finds its own first
// failure, and the first part that has one gives the answer, as one scan
// from the start would.
std::int64_t first_failure(std::string_view op, const float* values, std::int64_t from, std::int64_t to, float b) {
    const std::int64_t n = to - from;
    const int parts = n > 0 ? base::cell_block_count(n, values_per_part) : 1;
    if (parts <= 1) return first_failure_in(op, values, from, to, b);
    // Part k's first failure, or the end of part k when it has none.
    std::vector<std::int64_t> found(static_cast<std::size_t>(parts));
    base::for_cell_blocks(n, parts, [&](const base::cell_block& part) {
        found[static_cast<std::size_t>(part.block)] =
            first_failure_in(op, values, from + part.first - 1, from + part.last, b);
    });
    for (int k = 0; k < parts; ++k) {
        if (found[static_cast<std::size_t>(k)] < from + base::cell_block_at(n, parts, k).last) {
            return found[static_cast<std::size_t>(k)];
        }
    }
    return to;
}

// Under automatic accuracy at the minimum subinterval length, with "continue"
// chosen, the subinterval is not redone.
void minimum_length_rule(double silen, float minsil, char minsfl, bool& contsi) {
    if (minsil >= static_cast<float>(silen) && minsfl == 'c') {
        contsi = true;
        base::zv_to_out_1("t", 0, "(But continuing since subinterval length is minimum.)");
    }
}

// The two lines that list one failing component (component number cmpno).
void list_failure(std::int32_t csno, char when, std::string_view name, std::string_view op, std::string_view bound,
                  std::int32_t cmpno, float value) {
    const std::string_view what = when == 's'   ? "initial"
                                  : when == 'u' ? "updated"
                                                : "extrapolated";
    base::zv_to_out_n("t", 0, "\\\\n %% Test that ", what, " values of ", name, " ", op, " ", bound, " fails since");
    std::string label(label_length, ' ');
    std::int32_t llabel = 0;
    std::string labelerr;
    kycvac("cs", csno, true, cmpno, 0, 0, 0, 0, 0, 0, 0, ",", true, label, llabel, labelerr);
    label.resize(std::min<std::size_t>(label_length, static_cast<std::size_t>(std::max(llabel, 0))));
    base::zv_to_out_n("t", 0, "   ", label, "=", base::str_from_re(value));
}

}  // namespace

void kycaiv(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc, bool postsimpass3,
            double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& ovok, bool& contsi,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYCAIV");
    auto& cs = model_tables::cs;
    for (std::int32_t csno = 1; csno <= cs.numcs; ++csno) {
        if (cs.csvrp(csno) == 0) continue;
        kypcuv(csno, 's', kstepa, kmstsl, ksinta, autacc, postsimpass3, silen, minsil, minsfl, udrtst, inrtst, ovok,
               contsi, errmes);
    }
}

void kypcuv(std::int32_t csno, char when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc,
            bool postsimpass3, double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& rtsiok,
            bool& contsi, std::string& errmes) {
    constexpr std::string_view routine = "KYPCUV";
    auto& cs = model_tables::cs;
    if (csno < 1 || csno > cs.numcs) {
        stop(routine, "E-CSNO out of range", errmes);
        return;
    }
    const std::int32_t nind = cs.csnind(csno);
    if (nind > 7) {
        stop(routine, "E-Not implemented NIND>7 here", errmes);
        return;
    }

    if (when == 's') {
        bool due = false;
        const char postsim = cs.cspostsim(csno);
        if (postsim == 'n') {
            due = kstepa == 1 && kmstsl == 1 && ksinta == 1;
        } else if (postsim == 'y') {
            due = postsimpass3;
        } else {
            stop(routine, std::string("E-Unexpected CSPOSTSIM value:") + postsim, errmes);
            return;
        }
        if (cs.csow(csno)) due = false;
        if (inrtst == 'n' || !due) {
            contsi = true;
            return;
        }
    } else if (when == 'u') {
        if (udrtst == 'n') {
            contsi = true;
            return;
        }
    } else {
        stop(routine, "E-Unexpected WHEN", errmes);
        return;
    }

    const char checked = cs.csrangecheckedthisstep(csno);
    if (checked == 'y') {
        contsi = true;
        return;
    }
    if (checked != 'n') {
        stop(routine, std::string("E-Unexpected value for csRangeCheckedThisStep: ") + checked, errmes);
        return;
    }
    if (!cs.csisallocated(csno)) {
        stop(routine, "E-Expect CSNO to be allocated", errmes);
        return;
    }
    cs.csrangecheckedthisstep(csno) = 'y';

    std::array<std::int32_t, 7> dims{1, 1, 1, 1, 1, 1, 1};
    for (std::int32_t j = 1; j <= nind; ++j)
        dims[static_cast<std::size_t>(j - 1)] = model_tables::st.ssz(cs.csstn(cs.csstnp(csno) + j - 1));

    const std::string_view name = base::trim_right(cs.csnam(csno));
    if (when == 's')
        base::zv_to_out_n("t", 0, " (Checking that values of '", name, "' are in the required range.)");

    // The values as 4-byte reals: a copy when coefficients are held in
    // 8 bytes, else the coefficient's own array. Only real coefficients have
    // them: any other would be read past its storage.
    if (cs.cstp(csno) != 'r') {
        stop(routine, "E-Expect real values here", errmes);
        return;
    }
    std::vector<float> copy;
    std::span<const float> values;
    if (base::kybas1.usedoublec) {
        std::int32_t size = 0;
        model_tables::kycvsiz("cs", csno, size, errmes);
        copy.assign(static_cast<std::size_t>(std::max(size, 1)), 0.0F);
        std::array<std::int32_t, 1> unused{};
        kycuvtv("ky", "cs", csno, when == 'u', static_cast<std::int64_t>(copy.size()), copy, 1, 1, unused, 1,
                errmes);
        values = copy;
    } else {
        base::tpcsvcrpointers r;
        base::tpcsvcdpointers d;
        base::tpcsvcipointers i;
        base::tpcscpointers c;
        if (when == 's')
            model::kyctp(csno, r, d, i, c, errmes);
        else
            model::kyutp(csno, r, d, errmes);
        model_tables::real_view rv;
        model_tables::double_view dv;
        model_tables::int_view iv;
        model_tables::flatten_ptr_array(r, d, i, rv, dv, iv, std::max(nind, 1));
        values = std::span<const float>(rv.first, static_cast<std::size_t>(rv.size()));
    }

    kycuv(csno, when, dims, values, dims, silen, minsil, minsfl, rtsiok, contsi, errmes);

    if (!autacc && !rtsiok) {
        const bool fatal = when == 's' ? inrtst == 'y' : (udrtst == 'u' || udrtst == 'b');
        if (!fatal) rtsiok = true;
    }
}

void kycuv(std::int32_t csno, char when, const std::array<std::int32_t, 7>& dimarray, std::span<const float> rarray,
           const std::array<std::int32_t, 7>& sizearray, double silen, float minsil, char minsfl, bool& rtsiok,
           bool& contsi, std::string& errmes) {
    constexpr std::string_view routine = "KYCUV ";
    auto& cs = model_tables::cs;
    const std::int32_t vrp = cs.csvrp(csno);
    if (vrp == 0) return;
    const int nconditions = vrp > 0 ? 1 : 2;

    // The extents must cover the sizes tested and the values the extents.
    std::int64_t extent = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        if (dimarray[k] < 0 || sizearray[k] < 0 || sizearray[k] > dimarray[k]) {
            stop(routine, "E-Unexpected sizes", errmes);
            return;
        }
        extent *= dimarray[k];
    }
    if (static_cast<std::int64_t>(rarray.size()) < extent) {
        stop(routine, "E-Unexpected sizes", errmes);
        return;
    }

    const auto& store = model_tables::cs_lists.csvrst;
    const std::int32_t used = std::min(model_tables::cs_range_length.tpcsvr, store.size());
    // Automatic accuracy in force for the run.
    const bool autac0 = run_files::accuracy.autacc || run_files::automatic_accuracy_kept();
    const bool debug = base::kydebg.on(76);
    auto& rc = base::kyrcw1;
    const std::string_view name = base::trim_right(cs.csnam(csno));

    std::int32_t pos = std::abs(vrp) - 1;  // the last character read
    bool anyfail = false;
    for (int condition = 1; condition <= nconditions; ++condition) {
        std::string op;
        if (pos + 2 <= used) op = {store(pos + 1), store(pos + 2)};
        if (op != "LE" && op != "LT" && op != "GE" && op != "GT") {
            stop(routine, "E-Unexpected RSTOP", errmes);
            return;
        }
        pos += 2;
        std::string bound;
        while (static_cast<int>(bound.size()) < bound_text_limit && pos + 1 <= used && store(pos + 1) != 'L' &&
               store(pos + 1) != 'G') {
            bound += store(pos + 1);
            ++pos;
        }
        bool isok = false;
        float b = 0.0F;
        std::string converr;
        base::zvchtr(bound, isok, b, converr);
        if (!isok) {
            stop(routine, "E-Not a real", errmes);
            return;
        }
        const std::string_view boundtext = base::trim_right(bound);

        // Every component in component order, first dimension fastest. The
        // leading dimensions tested in full make runs of consecutive values:
        // each run is searched for its failures, which are taken in order.
        const bool first_only = when != 's' && !debug;
        std::size_t inner = 1;
        std::int64_t runlength = sizearray[0];
        while (inner < 7 && sizearray[inner - 1] == dimarray[inner - 1]) {
            runlength *= sizearray[inner];
            ++inner;
        }
        std::array<std::int64_t, 7> stride{};
        std::int64_t mult = 1;
        for (std::size_t k = 0; k < 7; ++k) {
            stride[k] = mult;
            mult *= dimarray[k];
        }
        std::array<std::int32_t, 7> idx{};
        bool done = false;
        for (std::size_t k = 0; k < 7; ++k)
            if (sizearray[k] == 0) done = true;
        while (!done) {
            std::int64_t first = 0;
            for (std::size_t k = inner; k < 7; ++k) first += idx[k] * stride[k];
            const std::int64_t end = first + runlength;
            bool stop_condition = false;
            for (std::int64_t at = first_failure(op, rarray.data(), first, end, b); at < end;
                 at = first_failure(op, rarray.data(), at + 1, end, b)) {
                const float v = rarray[static_cast<std::size_t>(at)];
                if (!fails(op, v, b)) continue;
                anyfail = true;
                const auto cmpno = static_cast<std::int32_t>(at + 1);
                bool write = false;
                if (when == 's') {
                    ++rc.ninrw;
                    if (!autac0) {
                        base::set_errmes(errmes, "W-Initial value out of range");
                        write = rc.ninrw <= rc.mxinrw || debug;
                    } else {
                        write = true;
                    }
                } else {
                    std::int32_t& count = when == 'u' ? rc.nudrw : rc.nexrw;
                    const std::int32_t limit = when == 'u' ? rc.mxudrw : rc.mxexrw;
                    ++count;
                    if (!autac0) {
                        base::set_errmes(errmes, when == 'u' ? "W-Updated value out of range"
                                                            : "W-Extrapolated value out of range");
                        write = count <= limit || debug;
                    } else {
                        write = true;
                    }
                }
                if (write) list_failure(csno, when, name, op, boundtext, cmpno, v);
                if (first_only) {
                    stop_condition = true;
                    break;
                }
            }
            if (stop_condition) break;
            // The next run.
            std::size_t k = inner;
            while (k < 7 && ++idx[k] >= sizearray[k]) {
                idx[k] = 0;
                ++k;
            }
            if (k == 7) done = true;
        }
    }

    if (!anyfail) {
        contsi = true;
        return;
    }
    if (only_warnings(when)) {
        if (when != 's' && autac0) minimum_length_rule(silen, minsil, minsfl, contsi);
        return;
    }
    rtsiok = false;
    if (!autac0) return;
    contsi = false;
    if (when == 's') return;
    minimum_length_rule(silen, minsil, minsfl, contsi);
    if (!contsi)
        base::zv_to_out_1("t", 0, when == 'u' ? " Redoing this subinterval.\\\\n" : " (Will redo this subinterval.)");
}

}  // namespace data
