// Equation-system and simulation sizes after the preliminary pass, and the
// memory estimates with their reports.
#include "memory/sizing_reports.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/str.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "memory/character_stores.h"
#include "memory/memory_figures.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace memory {

namespace {

constexpr float bytes_real = 4.0F;     // "chprl"
constexpr float bytes_integer = 4.0F;  // "chpi"
// A power of two, so multiplying by it changes only the exponent of a figure and adds no rounding.
constexpr float to_mb = 1.0F / 1048576.0F;

// Sets errmes first and then stops with its trimmed text. Control can come back from here, so a
// caller that must not go on returns right after the call.
void stop(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, base::trim_right(errmes), kind);
}

using base::say;

std::string digits(std::int64_t n) { return std::to_string(n); }

// Text without its leading and trailing blanks.
std::string_view trim(std::string_view text) {
    text = base::trim_right(text);
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// A component total accumulated in single precision, printed rounded to the
// nearest integer.
std::string rounded(float value) { return std::to_string(std::llround(static_cast<double>(value))); }

// Compares the first five characters only, in lower case, so trailing blanks or a longer name make
// no difference. A shorter text cannot match. In kymem1 the answer sets how many solution columns
// are counted.
bool gragg_or_midpt() {
    const std::string first5 = jwinc1.method.substr(0, std::min<std::size_t>(5, jwinc1.method.size()));
    return first5 == "gragg" || first5 == "midpt";
}

// A megabyte figure as the reports show it: F10.2, or F10.1 from 10000 MB
// up, without its blanks.
std::string mb_text(float mb, std::string& errmes) {
    // The string is as long as the width 10 passed below, because kyr2dnc refuses a shorter one. A
    // value of 12.5 gives "12.50" and 12345.6 gives "12345.6". If kyr2dnc gives up before setting
    // the length, it stays 0 and the text is empty.
    std::string field(10, ' ');
    std::int32_t length = 0;
    kyr2dnc(mb, "F", 10, mb >= 10000.0F ? 1 : 2, 0, field, length, errmes);
    return field.substr(0, static_cast<std::size_t>(length));
}

// A megabyte figure in the string type's default real format.
std::string plain(float mb) { return base::s2c(base::str_from_re(mb)); }

// F10.1 with the trailing blanks removed (the leading ones stay).
std::string f10_1(float mb) { return std::string(base::trim_right(base::format_real(mb, "F10.1"))); }

std::int64_t components(std::int32_t vcno, std::string& errmes) {
    std::int64_t n = 0;
    model_tables::kycvsizi8("vc", vcno, n, errmes);
    return n;
}

}  // namespace

// --------------------------------------------------------------------------
// Equation-system sizes and the MODEL REPORT.

void kyapr2(std::string_view caller, bool doeq, bool pgdsim, equation_system_sizes& sizes, std::string& errmes) {
    (void)caller;
    std::string maxint_text(20, ' ');
    int length = 0;
    base::zvbnfc("max int", maxint_text, length, errmes);
    maxint_text = std::string(trim(maxint_text));
    std::int64_t maxint = 0;
    try {
        std::size_t used = 0;
        maxint = std::stoll(maxint_text, &used);
        // stoll stops quietly at the first character that is not a digit, so the count of
        // characters used is compared with the whole text. Empty text and a number too big for 64
        // bits throw by themselves and end in the same stop.
        if (used != maxint_text.size()) throw std::invalid_argument("max int");
    } catch (const std::exception&) {
        stop("KYAPR2", "E-Expect integer from max int call", base::prog_err_id, errmes);
        return;
    }

    // Reset before the doeq test, so a caller without equations gets the default sizes and not
    // those of an earlier call.
    sizes = equation_system_sizes{};
    if (!doeq) return;

    auto& vc = model_tables::vc;
    const auto& st = model_tables::st;
    const auto& eq = model_tables::eq;

    // Dimension sizes and index multipliers of every variable.
    for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
        auto& dim = vc.vcdim(vcno);
        auto& mult = vc.vcmult(vcno);
        // Unused dimensions get size 1, so the products below run over the whole array without a
        // special case. A variable over sets of 3 and 4 elements gets sizes 3, 4, 1, ... and
        // multipliers 1, 3, 12, 12, ..., the first index having the smallest step.
        dim.values.fill(1);
        for (int k = 1; k <= vc.vcnind(vcno); ++k) dim(k) = st.ssz(vc.vcstn(vc.vcstnp(vcno) + k - 1));
        mult(1) = 1;
        for (std::size_t k = 2; k <= mult.values.size(); ++k) {
            mult(static_cast<int>(k)) = mult(static_cast<int>(k) - 1) * dim(static_cast<int>(k) - 1);
        }
        const char stat = vc.vcstat(vcno);
        if (stat == 'b' || stat == 'c' || stat == 'B') {
            std::int32_t tested = 0;
            model_tables::kycvsiz("vc", vcno, tested, errmes);
        }
    }

    // Each total is kept in 64 bits and as a double; the 4-byte result is
    // the 64-bit one once the limit test has passed.
    const float limit = 1.01F * static_cast<float>(maxint);
    const auto check = [&](std::int64_t total, double total_double, std::string_view what,
                           std::string_view message) {
        if (total_double <= static_cast<double>(limit) && total <= std::numeric_limits<std::int32_t>::max()) return;
        say("\\\\n %% It seems that there are more than " + maxint_text + std::string(what));
        base::manreftt("diz9.4.1.1", "[See section 4.1.1 of ZAV-9.]", errmes);
        stop("KYAPR2", message, base::user_err_id, errmes);
    };
    constexpr std::string_view never = "\\\\n    At present Zelvaro does not allow this.";

    std::int64_t rows = 0;
    double rows_double = 0.0;
    int condensed_blocks = 0;
    for (int eqno = 1; eqno <= eq.numeq; ++eqno) {
        if (eq.eqstat(eqno) != 'c') continue;
        ++condensed_blocks;
        // Starting from 1 makes an equation with no index count as one row. Sets of 3 and 4
        // elements give 12 rows.
        std::int64_t product = 1;
        double product_double = 1.0;
        for (int k = 1; k <= eq.eqnind(eqno); ++k) {
            const std::int32_t size = st.ssz(eq.eqstn(eq.eqstnp(eqno) + k - 1));
            product = std::min<std::int64_t>(product * size, std::int64_t{1} << 40);
            product_double *= size;
        }
        rows += product;
        rows_double += product_double;
    }
    check(rows, rows_double, std::string(" rows \\\\n     in the Equations Matrix.").append(never), "E-Too many rows");

    std::int64_t cols = 0;
    double cols_double = 0.0;
    int condensed_vars = 0;
    for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
        if (vc.vcstat(vcno) != 'c') continue;
        ++condensed_vars;
        const std::int64_t n = components(vcno, errmes);
        cols += n;
        cols_double += static_cast<double>(n);
    }
    check(cols, cols_double, std::string(" columns \\\\n     in the Equations Matrix.").append(never),
          "E-Too many columns");

    if (pgdsim) {
        // The endogenous total starts at the row count, which stands for the endogenous part of
        // the condensed system, and grows by the backsolved variables: 80 rows and 20 backsolved
        // components give 100. Status 'B' enters the simulation total but neither of the other
        // two.
        std::int64_t cb = 0, sim = 0, endog = rows;
        double cb_double = 0.0, sim_double = 0.0, endog_double = rows_double;
        for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
            const char stat = vc.vcstat(vcno);
            if (stat != 'b' && stat != 'c' && stat != 'B') continue;
            const std::int64_t n = components(vcno, errmes);
            const double nd = static_cast<double>(n);
            if (stat == 'c' || stat == 'b') {
                cb += n;
                cb_double += nd;
            }
            sim += n;
            sim_double += nd;
            if (stat == 'b') {
                endog += n;
                endog_double += nd;
            }
        }
        check(cb, cb_double,
              std::string(" total\\\\n     components in all condensed+backsolved variables.").append(never),
              "E-Too many condensed+backsolved components");
        check(sim, sim_double,
              std::string(" total\\\\n     components in all variables in the simulation.").append(never),
              "E-Too many components of simulation variables");
        check(endog, endog_double,
              std::string(" components \\\\n     of endogenous (including backsolved) variables.").append(never),
              "E-Too many endog+backsolved components");
    }

    // The largest single variable among statuses 'c' and 'b'. It starts at 1, so the size is at
    // least 1 even in a model with no such variable.
    std::int64_t comp = 1;
    for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
        const char stat = vc.vcstat(vcno);
        if (stat == 'b' || stat == 'c') comp = std::max(comp, components(vcno, errmes));
    }

    sizes.xmnrow = static_cast<std::int32_t>(rows);
    sizes.xmncol = static_cast<std::int32_t>(cols);
    // Only this size is clamped. Rows and columns have been through check, but the largest
    // variable may be a backsolved one, and those totals are tested only when pgdsim is set. The
    // double below keeps the unclamped value.
    sizes.xmcomp = static_cast<std::int32_t>(std::min<std::int64_t>(comp, std::numeric_limits<std::int32_t>::max()));
    sizes.xmnrowdouble = rows_double;
    sizes.xmncoldouble = cols_double;
    sizes.xmcompdouble = static_cast<double>(comp);

    // The MODEL REPORT.
    int nb = 0, ns = 0, no = 0;
    // Single precision holds whole numbers exactly up to 16777216; component totals beyond that
    // may be printed slightly off. These sums serve the report alone and do not feed the sizes
    // returned above.
    float cb = 0.0F, cs = 0.0F, co = 0.0F;
    for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
        const char stat = vc.vcstat(vcno);
        if (stat != 'b' && stat != 's' && stat != 'B' && stat != 'o') continue;
        const float n = static_cast<float>(components(vcno, errmes));
        if (stat == 'b') {
            ++nb;
            cb += n;
        } else if (stat == 'o') {
            ++no;
            co += n;
        } else {
            // Statuses 's' and 'B' are reported together as substituted out.
            ++ns;
            cs += n;
        }
    }
    const float all_components = static_cast<float>(cols_double) + cb + cs + co;
    // Omitted variables count as components but bring no equation. With 100 columns, 80 rows, 20
    // backsolved, 30 substituted and 5 omitted components, the un-condensed model has 155
    // components and 130 equations.
    const float all_equations = static_cast<float>(rows_double) + cb + cs;
    const auto model_line = [](int vars, const std::string& comps, int blocks, const std::string& eqs) {
        return "     " + digits(vars) + " variables comprising " + comps + " components\\\\n and " + digits(blocks) +
               " equation blocks comprising " + eqs + " separate equations.";
    };
    say("\\\\n ------- MODEL REPORT ------");
    say(" The un-condensed model contains:");
    say(model_line(vc.numvc, rounded(all_components), eq.numeq, rounded(all_equations)));
    say("\\\\n     " + digits(nb) + " variables (comprising " + rounded(cb) + " components) will be backsolved for.");
    say("     " + digits(ns) + " variables (comprising " + rounded(cs) + " components) were substituted out.");
    say("     " + digits(no) + " variables (comprising " + rounded(co) + " components) were omitted.");
    say("\\\\n So the condensed model contains:");
    say(model_line(condensed_vars, rounded(static_cast<float>(cols_double)), condensed_blocks,
                   rounded(static_cast<float>(rows_double))));
    say(" ------- END OF MODEL REPORT ------\\\\n");
}

// --------------------------------------------------------------------------
// Totals for a simulation.

void kyapr3(std::string_view progcode, bool prelim, bool didpre, bool runtcs, bool pgdsim, bool ucshm,
            std::int32_t xmnrow, simulation_totals& totals, std::string& errmes) {
    (void)prelim;
    totals = simulation_totals{};
    if (!pgdsim) return;

    auto& cs = model_tables::cs;
    auto& vc = model_tables::vc;
    std::int64_t real_total = 0, integer_total = 0;
    for (int csno = 1; csno <= cs.numcs; ++csno) {
        // The loop that sets the record positions further down uses the same exclusion. The two
        // must stay alike, or the comparison of their totals stops the run.
        if (cs.cspostsim(csno) == 'y') continue;
        std::int64_t count = 0;
        model_tables::kycvsizi8("cs", csno, count, errmes);
        const char tp = cs.cstp(csno);
        // Type 's' is accepted but adds to neither the real nor the integer total.
        if (tp != 'r' && tp != 'i' && tp != 's') {
            stop("KYAPR3", std::string("E-Unexpected CSTP: ") + tp, base::prog_err_id, errmes);
            return;
        }
        if (cs.cssmch(csno) == 'y') {
            if (tp == 'r') real_total += count;
            if (tp == 'i') integer_total += count;
        }
        if (cs.csiufm(csno) == 'y') {
            totals.tpucm += count;
            // Tested here and not at the top, so a run with ucshm set is refused only once a
            // coefficient to be updated turns up.
            if (ucshm) {
                stop("KYAPR3", "E-Expect UCSHM to be false", base::prog_err_id, errmes);
                return;
            }
        }
    }
    // Counts the components of variables with status 'c', 'b' or 'B'; the others have no place in
    // the simulation results. The same statuses get a start position in the variable work store
    // below.
    const auto simulation_components = [&] {
        std::int64_t n = 0;
        for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
            const char stat = vc.vcstat(vcno);
            if (stat == 'c' || stat == 'b' || stat == 'B') n += components(vcno, errmes);
        }
        return n;
    };
    totals.xsmres = simulation_components();
    // A sum of counts of values, not of bytes; kymem1 is where such counts are turned into bytes.
    const std::int64_t grand = real_total + integer_total + totals.tpucm + totals.xsmres;
    if (base::kydebg.on(97)) {
        base::zv_to_out_1("t", 0, base::str(" DRCMEM=" + digits(real_total) + ", DICMEM=" + digits(integer_total)));
        base::zv_to_out_1("t", 0,
                          base::str(" DUCMEMI8=" + digits(totals.tpucm) + ", XSMRESI8=" + digits(totals.xsmres)));
        base::zv_to_out_1("t", 0, base::str(" TMEM=" + digits(grand)));
    }
    // The same totals in the run-report file, when one is open.
    bool isrpt = false;
    int rptun = 0;
    base::zvrpt(isrpt, rptun, errmes);
    if (isrpt) {
        base::zv_to_out_1("f", rptun, base::str("TPRCM = " + digits(real_total)));
        base::zv_to_out_1("f", rptun, base::str("TPICM = " + digits(integer_total)));
        base::zv_to_out_1("f", rptun, base::str("TPUCM = " + digits(totals.tpucm)));
        base::zv_to_out_1("f", rptun, base::str("XSMRES = " + digits(totals.xsmres)));
        base::zv_to_out_1("f", rptun, base::str("TMEM = " + digits(grand)));
    }

    // The program of code "ky" is ZAZUVI.
    std::string prname(8, ' ');
    base::zvprn(prname);
    if (progcode == "ky" && base::trim_right(prname) != "ZAZUVI") {
        stop("KYAPR3", "E-Unexpected PRNAME " + std::string(base::trim_right(prname)), base::prog_err_id, errmes);
        return;
    }
    // For "ky" without runtcs the work ends here: tpucm and xsmres are set, but the store
    // positions, xrcow, xbncol and xmcndr are not. For other program codes runtcs plays no part.
    if (progcode == "ky" && !runtcs) return;
    if (!didpre) {
        stop("KYAPR3", "E-Expect DIDPRE to be true here", base::prog_err_id, errmes);
        return;
    }

    // Start of each variable in the variable work store.
    std::int64_t position = 0;
    for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
        const char stat = vc.vcstat(vcno);
        if (stat == 'c' || stat == 'b' || stat == 'B') {
            vc.vcwkst(vcno) = static_cast<std::int32_t>(position + 1);
            position += components(vcno, errmes);
        } else {
            vc.vcwkst(vcno) = 0;
        }
    }
    // One place past the end of the store, 9 in the example above, written only when the array has
    // room for an extra entry.
    if (vc.vcwkst.size() > vc.numvc) vc.vcwkst(vc.numvc + 1) = static_cast<std::int32_t>(position + 1);

    // First record of each updated coefficient in the Data Work store.
    std::int64_t record = 1, updated = 0;
    for (int csno = 1; csno <= cs.numcs; ++csno) {
        if (cs.csiufm(csno) == 'y' && cs.cspostsim(csno) != 'y') {
            cs.dwkpos(csno) = record;
            record += model_tables::kycsmr(csno, errmes);
            std::int64_t count = 0;
            model_tables::kycvsizi8("cs", csno, count, errmes);
            updated += count;
            // The largest updated coefficient; kymem1 counts a buffer of this length for the gragg
            // and midpt methods.
            totals.xrcow = std::max(totals.xrcow, count);
        } else {
            cs.dwkpos(csno) = 0;
        }
    }
    // Both loops pick coefficients by the same two flags, so unequal sums mean that the positions
    // just stored cannot be relied on.
    if (updated != totals.tpucm) {
        stop("KYAPR3", "E-Expect TPUCMI8=XUCMEM", base::prog_err_id, errmes);
        return;
    }

    std::int64_t condensed_backsolved = 0, backsolved = 0;
    for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
        const char stat = vc.vcstat(vcno);
        if (stat == 'c' || stat == 'b') condensed_backsolved += components(vcno, errmes);
        if (stat == 'b') backsolved += components(vcno, errmes);
    }
    // kyapr2 has tested these totals against the 4-byte limit.
    totals.xbncol = static_cast<std::int32_t>(condensed_backsolved);
    // Rows plus backsolved components, the same sum that kyapr2 tested as its endogenous total.
    // This holds as long as xmnrow is the row count kyapr2 returned for the same tables.
    totals.xmcndr = static_cast<std::int32_t>(xmnrow + backsolved);
    totals.xsmres = simulation_components();
}

// --------------------------------------------------------------------------
// Large counts as text.

void zvrpsize(float inputreal, std::string& outputstring, std::string& errmes) {
    if (inputreal < 0.0F) {
        stop("ZVRPSIZE", "E-Expect InputReal to be positive", base::prog_err_id, errmes);
        return;
    }
    // The number is cut, not rounded: 9999.9 gives "9999", 12999 gives "12 thousand" and 25400000
    // gives "25 million".
    std::string text;
    bool fits = false;
    if (inputreal < 10000.0F) {
        text = digits(static_cast<std::int64_t>(inputreal));
        // A plain number must leave at least one character of the string free, whereas a number
        // with a word may fill it completely. The caller's string must already have its final
        // length.
        fits = outputstring.size() > text.size();
    } else {
        if (inputreal < 10000000.0F) {
            text = digits(static_cast<std::int64_t>(inputreal / 1000.0F)) + " thousand";
        } else {
            text = digits(static_cast<std::int64_t>(inputreal / 1000000.0F)) + " million";
        }
        fits = outputstring.size() >= text.size();
    }
    if (!fits) {
        stop("ZVRPSIZE", "E-OutputString too short", base::prog_err_id, errmes);
        return;
    }
    base::assign_fixed(outputstring, text);
}

// --------------------------------------------------------------------------
// Memory estimates.

void kymem1(std::string_view caller, const kymem1_inputs& in, std::string& errmes) {
    if (caller != "ky" && caller != "jw") {
        stop("KYMEM1", "E-Unexpected CALLER", base::prog_err_id, errmes);
        return;
    }
    auto& m = kymemwf;
    const bool pgdsim = jwinc1.pgdsim;
    const float R = bytes_real, I = bytes_integer;
    // The letters follow the inputs: C columns, W rows, P the largest component count, S the value
    // of mmsbt, and B the condensed and backsolved components. They are floats because the
    // formulas below are estimates and mix sizes that could overflow 4-byte integers when
    // multiplied.
    const float C = static_cast<float>(in.xmncoldouble);
    const float W = static_cast<float>(in.xmnrowdouble);
    const float P = static_cast<float>(in.xmcompdouble);
    const float S = static_cast<float>(in.mmsbt);
    const float B = static_cast<float>(in.xbncol);
    // Three running sums by kind of element: r counts reals, i integers and c single bytes. They
    // are turned into bytes together when tmem1 is formed. The coefficients start off r and i, so
    // the totals in jwinc4 must be set before this call.
    float r = static_cast<float>(jwinc4.tprcmdouble);
    float i = static_cast<float>(jwinc4.tpicmdouble);
    float c = 0.0F;
    // These four are filled only in the simulation branch. Without the reset, figures of an
    // earlier call would pass into the derived figures below and into the total estimate.
    m.mstsolmem = 0.0F;
    m.vnfgamem = 0.0F;
    m.dimmvmem = 0.0F;
    m.sol1mem = 0.0F;

    float submatrices = 0.0F;
    if (in.doeqmd) {
        // With C=100, W=80, P=20 and S=2 this adds 800 bytes to c, 605 to the integers and 680 to
        // the reals.
        c += 5.0F * C + (S + 1.0F) * C;
        i += 2.0F * C + 1.0F + 4.0F * (C + 1.0F);
        r += 4.0F * C + (S + 1.0F) * W + 2.0F * P;
        submatrices = P * (3.0F * I + R);
    }
    float H = 26.0F, G = 5.0F;
    float D = 1.0F, K = 2.0F;
    const bool simulation_arrays = pgdsim || in.doshck;
    // With a single subinterval and no automatic accuracy, the extrapolation arrays are counted
    // with length 1 and not B.
    const bool one_subinterval = in.nsint < 2 && !in.autacc;
    if (simulation_arrays) {
        // C - W is the number of columns beyond the rows. With the sizes used above, the sum is
        // 100 - 80 + 20 + 1 = 41 reals.
        r += C - W + P + 1.0F;
        if (pgdsim) r += static_cast<float>(in.tpucm);
        // A 4-byte product in the original; kept in 64 bits here.
        const std::int64_t mm = static_cast<std::int64_t>(in.mmsbt + 1) * in.xbncol * in.nmstsl;
        const float mf = static_cast<float>(mm);
        r += static_cast<float>(in.xsmres) + 2.0F * B + static_cast<float>(in.newterr_dim) + mf;
        // Already part of r; kept by itself as well because it enters several stage figures and
        // has to be taken out again for the part that cannot be shared.
        m.mstsolmem = mf * R;
        if (one_subinterval) {
            m.vnfgamem = 6.0F;
            c += 6.0F + 1.0F;
            r += 4.0F;
            i += 1.0F;
            m.dimmvmem = I + 1.0F + 4.0F * R;
        } else {
            m.vnfgamem = 6.0F * B;
            c += 6.0F * B + B;
            r += 4.0F * B;
            i += B;
            // Matches, in bytes, what was just added to r, i and the last term of c; the 6B bytes
            // are held in vnfgamem. With B=120 this is 1920 + 480 + 120 = 2520 bytes. If one of
            // these sums changes, its counterpart has to change too, or the subtraction for
            // unshareablekymem1 no longer balances.
            m.dimmvmem = 4.0F * B * R + B * I + B;
        }
        D = pgdsim ? B : 1.0F;
        // The number of solution columns: S + 3 for gragg and midpt, 2 for other methods. With S=2
        // and B=120, the first case gives K=5 and 120 * 5 * 4 = 2400 bytes for sol1mem.
        K = gragg_or_midpt() ? S + 3.0F : 2.0F;
        r += D + B * K;
        m.sol1mem = B * K * R;
        if (pgdsim) {
            if (gragg_or_midpt()) r += static_cast<float>(in.xrcow);
            // H counts integers and G reals of the solve. With W=80 they become 1527 and 880, and
            // scaling raises G to 1040. Without pgdsim the small starting values stay.
            H = 19.0F * W + 7.0F;
            G = 11.0F * W;
            if (in.scaleq) G += 2.0F * W;
        }
    }
    const float tlval = static_cast<float>(in.tlval);
    // c is already in bytes; the other sums are multiplied by their element size here. Every later
    // figure is either a part of this total or a regrouping of such parts.
    m.tmem1 = c + (H + i) * I + (r + G + 4.0F * tlval) * R;

    // Taken from the jwinc4 totals and not from r and i, which by now include the other arrays.
    m.coeffmem = R * static_cast<float>(jwinc4.tprcmdouble) + I * static_cast<float>(jwinc4.tpicmdouble);
    m.updatedcoeffmem = pgdsim ? R * static_cast<float>(in.tpucm) : 0.0F;
    m.variablesmem = R * static_cast<float>(in.xsmres);
    m.formulasmem = m.updatedcoeffmem + m.coeffmem;
    m.submatricesmem = submatrices;
    const float L = H * I + G * R;
    m.lusolvememexcmmnz = L + m.mstsolmem;
    // This and its neighbours are sums of the arrays one stage of the run needs together. An array
    // may appear in several of them; estimate_total compares the stages and does not add them up.
    m.backsolvemem = m.coeffmem + m.variablesmem + m.dimmvmem + m.sol1mem + m.mstsolmem;
    m.updatemem = m.updatedcoeffmem + m.coeffmem + m.variablesmem;
    m.extrapmem = m.mstsolmem + m.dimmvmem + m.vnfgamem;
    const float Q = C * (I + 5.0F + 4.0F * R) + 2.0F * B * R + 4.0F * R * tlval;
    // What is left of tmem1 once the coefficient and variable data, the arrays that can go to work
    // files, the solve arrays and the submatrices are taken out. estimate_total adds it to the
    // largest stage, since sharing does not reduce it.
    m.unshareablekymem1 = m.tmem1 - m.updatemem - (m.mstsolmem + m.dimmvmem + m.vnfgamem + m.sol1mem) - (L + Q) -
                          m.submatricesmem;

    // The figures are all stored by now, so this return skips printing and nothing else.
    if (!base::kydebg.on(96)) return;
    const auto mb = [&](float bytes) { return mb_text(bytes * to_mb, errmes); };
    say("\\\\n Memory required for coefficient and sim-related\\\\n  arrays (KYMEM1 part) in this program will be\\\\n"
        "   approximately " + mb(m.tmem1) + " MB (megabytes).");
    say("  [This includes " + mb(m.coeffmem) + " MB for the Coefficients and\\\\n   " +
        mb(pgdsim ? R * static_cast<float>(in.tpucm) : 0.0F) + " MB for the Updated Coefficients.]");
    if (pgdsim) {
        const float variables = (caller == "ky" ? 2.0F : 1.0F) * R * static_cast<float>(in.xsmres);
        say("  [It also includes " + mb(variables) + " MB for the Variables.]");
    }
    if (in.doeq) say("  [This does NOT include memory related to MMNZ,MMNZ1.]");
    say("  [Some of the associated arrays may not have been allocated memory at this\\\\n   point.]");
    const auto counted = [&](std::string_view label, float bytes, std::string_view count_name, std::int64_t count) {
        say(std::string(label) + mb(bytes) + " MB (" + std::string(count_name) + "=" + digits(count) + ").]");
    };
    if (in.doeqmd) {
        counted("\\\\n  [XMNROWMEM=", (S + 1.0F) * R * W + I, "MMNROW", in.xmnrow);
        counted("  [XMNCOLMEM=", (2.0F * I + 6.0F + 3.0F * R + S) * C + 1.0F, "MMNCOL", in.xmncol);
        counted("  [MMLISTMEM=", 4.0F * (C + 1.0F) * I, "MMLIST", std::int64_t{in.xmncol} + 1);
        counted("  [MCOMEM=", P * (3.0F * I + R), "MMCOMP", in.xmcomp);
    }
    if (simulation_arrays) {
        // The same choice of length as in the sums above, so that the count printed agrees with
        // the bytes beside it.
        const std::int64_t b_or_1 = one_subinterval ? 1 : in.xbncol;
        counted("  [XBNCOLMEM=", 2.0F * B * R, "MBNCOL", in.xbncol);
        say("  [XBNCOLMEM was " + mb(((4.0F * S + 17.0F) * R + 2.0F * I + 28.0F) * B) + " MB for Release 8.0.]");
        counted("  [MMSHKMEM=", (C - W + P + 1.0F) * R, "MMSHKUSE",
                std::int64_t{in.xmncol} - in.xmnrow + in.xmcomp + 1);
        counted("  [DIMMVMEM=", m.dimmvmem, "DIMMVUSE", b_or_1);
        counted("  [VNFGAMEM=", m.vnfgamem, "DVNFGAUSE", b_or_1);
        counted("  [LEVRESMEM is ", D * R, "DLEVRESUSE", static_cast<std::int64_t>(D));
        counted("  [SOL1MEM is ", m.sol1mem, "MBNCOL", in.xbncol);
        counted("  [MSTSOLMEM is ", m.mstsolmem, "MBNCOL", in.xbncol);
        counted("  [MMLVALMEM is ", 4.0F * R * tlval, "TLVAL", in.tlval);
        say("  [SIMWKMEM is " + mb(Q) + " MB.]");
    }
    say("  [FormulasMem is " + mb(m.formulasmem) + " MB, LUSolveMemExcMMNZ is " + mb(m.lusolvememexcmmnz) + " MB.]");
    say("  [BacksolveMem is " + mb(m.backsolvemem) + " MB, UpdateMem is " + mb(m.updatemem) + " MB.]");
    say("  [ExtrapMem is " + mb(m.extrapmem) + " MB, UnShareableKYMem1 is " + mb(m.unshareablekymem1) + " MB.]");
    say("  [SubmatricesMem is " + mb(m.submatricesmem) + " MB, Sim1Mem is " + mb(L) + " MB.]");
}

void kymem2(std::string_view caller, bool doeq, bool pgdsim, const kymem2_counts& k, std::string& errmes) {
    if (caller != "ky" && caller != "jw") {
        stop("KYMEM2", "E-Unexpected CALLER", base::prog_err_id, errmes);
        return;
    }
    // Sums of table lengths; 64 bits so that no sum wraps.
    std::int64_t n = std::int64_t{k.tcsmvc} + k.xnumig + k.xcsrig + 8LL * k.xnumst + 4LL * k.xnumss + 16LL * k.numcs +
                     k.ncsstn + k.xnumwr + 10LL * k.numrd + 2LL * k.xnumfl;
    std::int64_t h = 3LL * k.xnumig + 104LL * k.xnumst + 96LL * k.numcs + 4LL * k.xnumwr + 72LL * k.numrd +
                     1231LL * k.xnumfl;
    if (doeq) {
        n += 14LL * k.numvc + k.nvcstn + 4LL * k.numeq + k.neqstn + 7LL * k.numcvc;
        h += 114LL * k.numvc + 102LL * k.numeq + 31LL * k.numcvc;
    }
    if (pgdsim) {
        n += std::int64_t{k.xcvcsn} + 3LL * k.numbvc + k.xbvcsn;
        h += 29LL * k.numbvc;
    }
    kymemwf.tmem2 = static_cast<float>(n) * bytes_integer + static_cast<float>(h);

    if (!base::kydebg.on(96)) return;
    const float tmem2 = kymemwf.tmem2;
    // Small totals are shown in kilobytes: 512000 bytes print as 500.00 KB and 2097152 bytes as
    // 2.00 MB.
    const std::string figure = tmem2 > 999999.0F ? mb_text(tmem2 * to_mb, errmes) + " MB (megabytes)."
                                                 : mb_text(tmem2 * (1.0F / 1024.0F), errmes) + " KB (kilobytes).";
    say("\\\\n Memory required for arrays whose size is \\\\n   determined by the Myrax file and condensation\\\\n"
        "  (the KYMEM2 part) in this program will be approximately " + figure);
    if (doeq) say("  [This does NOT include memory related to MMNZ,MMNZ1.]");
    say("  [Some of the associated arrays may not have been allocated memory at this\\\\n   point.]");
}

namespace {

// The figures of the total memory estimate, in megabytes.
struct total_estimate {
    // The N figures size the store of nonzeros, the U figures add the solve arrays to it, T0 is
    // the total without sharing and T1 the total with it, and M1 is T1 without the kymem2 part.
    // The z values are counts, not megabytes.
    float N0 = 0.0F, N48 = 0.0F, N1 = 0.0F, U0 = 0.0F, U1 = 0.0F, T0 = 0.0F, T1 = 0.0F, M1 = 0.0F, z = 0.0F,
          z1 = 0.0F, z2 = 0.0F;
    bool sharing = false;
};

total_estimate estimate_total(bool autacc, std::int32_t nsint, bool pgdsim, bool svef, std::int32_t mmnz,
                              std::int32_t mmnz1, std::int32_t mmnz2, std::int32_t mmnzbig, std::int32_t mmnz1big,
                              std::int32_t mmnz2big, bool use48, std::int32_t lhsnzbig) {
    // Works entirely from the figures in kymemwf, so kymem1 and kymem2 must have run first. It
    // prints and stores nothing, which lets the report and the plain query share it.
    const auto& m = kymemwf;
    const float R = bytes_real, I = bytes_integer;
    total_estimate e;
    e.z = static_cast<float>(m.nzshm ? mmnzbig : mmnz);
    e.z1 = static_cast<float>(m.nzshm ? mmnz1big : mmnz1);
    e.z2 = static_cast<float>(m.nzshm ? mmnz2big : mmnz2);
    const float z = e.z, z1 = e.z1, z2 = e.z2;
    e.N0 = (z1 * R + (z2 + z) * I) * to_mb;
    e.N48 = ((z1 + static_cast<float>(lhsnzbig)) * I + z * R) * to_mb;
    // With use48 the larger of two layouts counts. For z and z2 of 1048576, and z1 and lhsnzbig of
    // 2097152, N0 is 16 MB and N48 is 20 MB, so N1 is 20. U0 is always built on N0.
    e.N1 = use48 ? std::max(e.N0, e.N48) : e.N0;
    e.U0 = e.N0 + m.lusolvememexcmmnz * to_mb;
    e.U1 = e.N1 + m.lusolvememexcmmnz * to_mb;

    // Sharing counts only when every piece it needs is in place: both switches, for a simulation
    // the two solution work files, and with automatic accuracy or several subintervals two more.
    // If one is missing, the callers report T0.
    bool sharing = m.csshm && m.nzshm;
    if (sharing && pgdsim) {
        sharing = m.usesol1wk && m.usemstsolwk;
        if (sharing && (autacc || nsint > 1)) sharing = m.usemvwk && m.usefgawk;
    }
    e.sharing = sharing;

    if (!pgdsim && !svef) {
        e.T0 = (m.unshareablekymem1 + m.tmem2 + m.coeffmem) * to_mb;
    } else {
        float F = m.formulasmem;
        // A simulation passes through all these stages, so the most demanding one decides. With
        // svef alone only the formulas stage is compared.
        if (pgdsim) F = std::max({m.formulasmem, m.backsolvemem, m.updatemem, m.extrapmem});
        float bytes = m.tmem2 + m.unshareablekymem1 + m.coeffmem;
        if (pgdsim) bytes += m.updatedcoeffmem + m.variablesmem;
        // Without sharing everything is held at once, so T0 is a plain sum, completed by the solve
        // store in U0.
        bytes += m.dimmvmem + m.vnfgamem + m.sol1mem + m.mstsolmem;
        e.T0 = bytes * to_mb + e.U0;
        // With sharing the stages take turns, so the largest counts and not the sum. If U1 is 300
        // MB, the largest other stage 250 and the unshareable part 40, M1 is 340.
        e.M1 = std::max(e.U1, F * to_mb) + m.unshareablekymem1 * to_mb;
    }
    e.T1 = m.tmem2 * to_mb + e.M1;
    return e;
}

}  // namespace

float kytmem_total_mb(bool autacc, std::int32_t nsint, bool pgdsim, bool svef, bool use48, std::int32_t lhsnzbig,
                      std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2) {
    // The current counts are passed in place of the big ones as well, so the nzshm switch does not
    // change the counts used. The result is in megabytes, with no output and no error text.
    const total_estimate e =
        estimate_total(autacc, nsint, pgdsim, svef, mmnz, mmnz1, mmnz2, mmnz, mmnz1, mmnz2, use48, lhsnzbig);
    return e.sharing ? e.T1 : e.T0;
}

void kytmem(bool autacc, std::int32_t nsint, bool pgdsim, bool svef, std::int32_t mmnz, std::int32_t mmnz1,
            std::int32_t mmnz2, std::int32_t mmnzbig, std::int32_t mmnz1big, std::int32_t mmnz2big, bool use48,
            std::int32_t lhsnzbig, std::string& errmes) {
    // A pending error message is set aside and put back at the end.
    std::optional<std::string> pending;
    if (!errmes.empty() && errmes.front() == 'E') {
        pending = errmes;
        // Overwritten with blanks and not cleared, so that errmes keeps its length for the calls
        // below.
        std::fill(errmes.begin(), errmes.end(), ' ');
    }
    const auto& m = kymemwf;
    const total_estimate e =
        estimate_total(autacc, nsint, pgdsim, svef, mmnz, mmnz1, mmnz2, mmnzbig, mmnz1big, mmnz2big, use48, lhsnzbig);
    const float z = e.z, z1 = e.z1, z2 = e.z2, N0 = e.N0, N48 = e.N48, N1 = e.N1, U0 = e.U0, U1 = e.U1, T0 = e.T0,
                T1 = e.T1, M1 = e.M1;
    const bool sharing = e.sharing;

    const std::string figure = mb_text(sharing ? T1 : T0, errmes);
    if (m.nzshm) {
        say("\\\\n Total memory estimate for all arrays is approximately " + figure + " megabytes.");
    } else {
        say("\\\\n Total memory currently used for all arrays is approximately " + figure + " megabytes.");
    }
    if (pgdsim || svef) {
        // Counts of 1 in all three are taken as a sign that the arrays are not allocated. The
        // comparison is exact, as 1 has no rounding error in a float.
        if (z == 1.0F && z1 == 1.0F && z2 == 1.0F) {
            say(" [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The\\\\n  associated arrays are not "
                "allocated.]");
        } else {
            const auto count = [](float v) { return digits(static_cast<std::int64_t>(v)); };
            say(" [This includes memory relating to current values: \\\\b   MMNZ=" + count(z) + ", MMNZ1=" + count(z1) +
                " and MMNZ2=" + count(z2) + ".]");
        }
    }
    say(" [Add about 5-10 megabytes for the memory used by the code.]");
    if (sharing) {
        say(" [If memory sharing was not being used, this would be approx " + mb_text(T0, errmes) + " megabytes.]");
    }

    // A pending error prints the details too, even when the debug switch is off.
    if (base::kydebg.on(96) || pending) {
        say(" [FormulasMem=" + plain(m.formulasmem * to_mb) + " MB, LUSolveMemExcMMNZ=" +
            plain(m.lusolvememexcmmnz * to_mb) + " MB.]");
        say(" [BacksolveMem=" + plain(m.backsolvemem * to_mb) + " MB, UpdateMem=" + plain(m.updatemem * to_mb) +
            " MB.]");
        say(" [ExtrapMem=" + plain(m.extrapmem * to_mb) + " MB.]");
        if (use48) say(" [LHSNZBIG=" + digits(lhsnzbig) + ".]");
        say(" In megabytes, LUSolveMemUse_RMB = " + plain(m.nzshm ? U1 : U0));
        say(" In megabytes, TmemUseIfShare_RMB = " + plain(T1));
        say(" In megabytes, KYMem1UseIfShare_RMB= " + plain(M1));
        if (use48) {
            say(" In megabytes, LUSolveMemUseIfShare_RMB = " + plain(U1) +
                ",\\\\n               LUSolveMemUseNoShare_RMB = " + plain(U0));
            say(" In megabytes, MA48AMMNZMemUseIfShare_RMB= " + plain(N0) +
                "\\\\n               MA48BMMNZMemUseIfShare_RMB= " + plain(N48));
        }
        say(" In megabytes, MMNZMemUseIfShare_RMB = " + plain(N1) + ",\\\\n               MMNZMemUseNoShare_RMB = " +
            plain(N0) + "\\\\n");
        if (sharing) {
            const float work =
                1.1F * (N1 + (m.vnfgamem + m.dimmvmem + m.sol1mem + m.mstsolmem + m.coeffmem) * to_mb);
            if (work > 0.1F) {
                say(" [Total size of work files used to share memory is about " +
                    std::string(trim(base::format_real(work, "F10.1"))) + " MB.]");
            }
        }
    }

    // Must come before the message, which prints the two figures this call brings up to date.
    csucmemalloc(errmes);
    say(" [Total memory currently allocated for Coefficients and Updated\\\\n  Coefficients is about " +
        f10_1(kymemwf.coeffmemalloc * to_mb) + " and " + f10_1(kymemwf.updatedcoeffmemalloc * to_mb) +
        " MB respectively.]");

    // Done last, because the calls above may write to errmes themselves.
    if (pending) base::set_errmes(errmes, *pending);
}

// --------------------------------------------------------------------------
// A real as compact text.

void kyr2dnc(float inreal, std::string_view formattype, std::int32_t nfieldwidth, std::int32_t ndecimal,
             std::int32_t nexponent, std::string& charstring, std::int32_t& lencharstring, std::string& errmes) {
    if (static_cast<std::int64_t>(charstring.size()) < nfieldwidth) {
        stop("KYR2DNC", "E-char string too small for field width", base::prog_err_id, errmes);
        return;
    }
    // Leaves room for more than the decimals and exponent digits. Two decimals and no exponent
    // need a width of at least 5.
    if (nexponent + ndecimal + 2 >= nfieldwidth) {
        stop("KYR2DNC", "E-ndecimal+nexponents too big", base::prog_err_id, errmes);
        return;
    }
    const std::string type(trim(formattype));
    if (type != "E" && type != "D" && type != "G" && type != "F" && type != "EN" && type != "ES") {
        stop("KYR2DNC", "E-illegal formattype", base::prog_err_id, errmes);
        return;
    }
    const std::string exponent = type != "F" && nexponent > 0 ? "E" + digits(nexponent) : "";
    // Type F with width 10 and 2 decimals becomes "(F10.2)"; type ES with width 12, 4 decimals and
    // 2 exponent digits becomes "(1PE12.4E2)". For F a given exponent width is ignored.
    const std::string tail = digits(nfieldwidth) + "." + digits(ndecimal) + exponent;
    // The formatting module writes F, E and G; D is E with the letter D, ES
    // is E with one digit before the point. EN has no writer here and fails
    // as a failed write.
    std::optional<std::string> field;
    if (type == "F" || type == "E" || type == "G") {
        field = base::try_format_real(inreal, "(" + type + tail + ")");
    } else if (type == "D") {
        field = base::try_format_real(inreal, "(E" + tail + ")");
        if (field) std::replace(field->begin(), field->end(), 'E', 'D');
    } else if (type == "ES") {
        field = base::try_format_real(inreal, "(1PE" + tail + ")");
    }
    if (!field) {
        if (errmes.empty()) base::set_errmes(errmes, "E-Internal write failed");
        else base::set_errmes(errmes, "E-Internal write failed");
        base::error_stop("KYR2DNC", base::trim_right(errmes), base::int_write_err_id, 1);
        // charstring and lencharstring are left as the caller passed them, as they are after the
        // argument checks above.
        return;
    }
    const std::string text(trim(*field));
    // The whole string is blanked first, so nothing of its old content remains behind a shorter
    // text. The result starts at the left: 12.5 written as F10.2 gives "12.50" with length 5.
    std::fill(charstring.begin(), charstring.end(), ' ');
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), charstring.size())),
              charstring.begin());
    // At least 1, so a caller can cut the string by this length even when the field came out
    // blank.
    lencharstring = std::max<std::int32_t>(1, static_cast<std::int32_t>(text.size()));
    if (lencharstring > nfieldwidth) {
        stop("KYR2DNC", "E-charstring too long", base::prog_err_id, errmes);
        return;
    }
}

}  // namespace memory
