#include "data/statement_choice.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "headers/classic_access.h"
#include "input/typed_values.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"

namespace data {

namespace {

using model_tables::cs;
using model_tables::ig;

// A stop of error_stop unwinds as the run's end. When a context passes the
// stop over, this is thrown instead, and kyrftd gives up the call.
struct passed_over {};

[[noreturn]] void stop(std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop("KYRFTD", message, base::prog_err_id);
    throw passed_over{};
}

// The pass as kyrftd sees it.
struct pass_kind {
    bool prelim = false;
    bool dopre = false;
    bool pgdsim = false;
    bool fstpas = false;
    bool psp1 = false, psp2 = false, psp3 = false;
    char side = 'n';  // "y" in post-simulation passes 2 and 3

    bool any_postsim() const { return psp1 || psp2 || psp3; }
    // The first pass of the run or the preliminary pass, pre-simulation side.
    bool first_or_prelim_n() const { return (fstpas || prelim) && side == 'n'; }
};

// One call of kyrftd: the tables it reads, the pass, and the random-formula
// flag that lasts for the whole call.
class chooser {
public:
    chooser(const kyrftd_switches& sw, const pass_kind& p, std::string& errmes)
        : sw_(sw), p_(p), errmes_(errmes) {
        starts_.assign(static_cast<std::size_t>(ig.numig) + 1, 0);
        std::int64_t total = 0;
        for (int i = 1; i <= ig.numig; ++i) {
            starts_[static_cast<std::size_t>(i - 1)] = static_cast<int>(total);
            const int n = ig.ncsrig(i);
            if (n < 0) stop("E-Negative NCSRIG", errmes_);
            total += n;
        }
        if (total > ig.csrig.size()) stop("E-CSRIG shorter than its entries", errmes_);
        starts_[static_cast<std::size_t>(ig.numig)] = static_cast<int>(total);
    }

    int count(int i) const { return ig.ncsrig(i); }
    // Entry k (1-based) of statement i's coefficient list.
    std::int32_t entry(int i, int k) const { return ig.csrig(starts_[static_cast<std::size_t>(i - 1)] + k); }

    // Coefficient c, checked against the table.
    char& cscalc(std::int32_t c) const {
        if (c < 1 || c > cs.numcs) stop("E-Unexpected CSNO here: " + std::to_string(c), errmes_);
        return cs.cscalc(c);
    }
    void mark(std::int32_t c) const {
        if (c > 0) cscalc(c) = 'y';
    }
    bool is_mapping(std::int32_t c) const {
        cscalc(c);  // range check
        return cs.csmpdm(c) > 0 && cs.csmpcd(c) > 0;
    }

    void backward_scan();
    void companion_reads();
    bool assertions_and_writes();

private:
    bool decide(int i, bool range_flag);
    bool decide_display_or_write(int i, bool is_write);
    bool decide_read(int i);
    void mark_statement_entries(int i);
    bool decide_formula(int i, bool range_flag);
    void mark_write(int i);

    const kyrftd_switches& sw_;
    const pass_kind& p_;
    std::string& errmes_;
    std::vector<int> starts_;
    bool random_on_ = false;
};

// Display or write: carried out in later steps only with the DWS option or in
// the first pass of an accurate complementarity run; never in the preliminary
// pass or post-simulation passes 1 and 2.
bool chooser::decide_display_or_write(int i, bool is_write) {
    const bool extra = i > sw_.numigo;
    const bool g = is_write ? (sw_.dowr && (extra || sw_.dowro)) : (sw_.dods && (extra || sw_.dodso));
    const bool all_steps = is_write ? sw_.wtalls : sw_.dsalls;
    return !p_.prelim && !p_.psp1 && !p_.psp2 && g &&
           (p_.psp3 || p_.fstpas || all_steps || (sw_.cpdoac && !sw_.cpfstpasdoneaccrun));
}

void chooser::mark_write(int i) {
    const int w = ig.igtbn(i);
    if (w < 1 || w > model_tables::wr.numwr) stop("E-Unexpected IGTBN for write", errmes_);
    const auto& wr = model_tables::wr;
    const char vl = wr.wrvltp(w);
    const bool table = wr.wrtabletype(w) != 'n';
    // A variable, one set or all sets: no coefficient to mark.
    if (vl == 'v' || vl == 's' || vl == 'S') return;
    if (vl == 'T' || vl == 'c') {
        if (table) {
            // The write's part of cvwritetable follows those of the earlier table writes.
            int start = 0;
            for (int e = 1; e < w; ++e)
                if (wr.wrtabletype(e) != 'n') start += wr.numcvwritetable(e);
            const int n = wr.numcvwritetable(w);
            if (start < 0 || n < 0 || start + n > model_tables::dimcvwritetable)
                stop("E-CVWRITETABLE entries out of range", errmes_);
            for (int k = 1; k <= n; ++k) mark(wr.cvwritetable(start + k));
            return;
        }
        if (vl == 'c') {
            if (count(i) >= 1) mark(entry(i, 1));
            return;
        }
    }
    stop("E-Expect WRVLTP to be c or v", errmes_);
}

bool chooser::decide_read(int i) {
    if (count(i) < 1) stop("E-READ without coefficient", errmes_);
    const std::int32_t c = entry(i, 1);
    if (is_mapping(c)) return p_.first_or_prelim_n() || p_.psp2 || p_.psp3;
    return sw_.doalli || cscalc(c) == 'y' || p_.psp1 || p_.psp3 ||
           (p_.prelim && count(i) == 2 && entry(i, 2) == -1);
}

// A formula's later entries, then its first.
void chooser::mark_statement_entries(int i) {
    for (int k = 2; k <= count(i); ++k) mark(entry(i, k));
    if (count(i) >= 1) mark(entry(i, 1));
}

bool chooser::decide_formula(int i, bool range_flag) {
    if (count(i) < 1) stop("E-Unexpected CSNO here: 0", errmes_);
    const int f = ig.igtbn(i);
    if (f < 1 || f > model_tables::fm.numfm) stop("E-Unexpected IGTBN for formula", errmes_);
    const std::int32_t first = entry(i, 1);
    const bool random = model_tables::fm.fmhasrandom(f) == 'y';

    // The base decision by the first entry.
    bool on = false;
    if (first == base::fmdeterminesetlhscsn) {
        if (p_.side == 'n')
            on = (p_.prelim && (p_.dopre || p_.fstpas)) || (!p_.prelim && p_.fstpas && !p_.dopre);
        else
            on = p_.psp2;
        if (on && random) random_on_ = true;
    } else if (first == base::fmassertionlhscsn) {
        on = sw_.doas && !p_.prelim && !p_.psp2;
    } else if (first == base::fmcyclelhscsn || first == base::fmbreaklhscsn) {
        on = range_flag;
    } else if (first > 0) {
        if (is_mapping(first)) {
            on = p_.first_or_prelim_n() || p_.psp2 || p_.psp3;
        } else {
            const bool needed = cscalc(first) == 'y';
            on = sw_.doalli || needed;
            if (needed && random) random_on_ = true;
        }
    } else {
        stop("E-Unexpected CSNO here: " + std::to_string(first), errmes_);
    }

    // Random numbers: once one such formula runs, they all run, so that the
    // sequence of draws is the same whichever coefficients are needed.
    if (random && random_on_ && (p_.first_or_prelim_n() || p_.psp2)) on = true;

    // RAS: the extra results sit in three of the entries.
    const char ras = model_tables::fm.fmhasras(f);
    if (ras == 'y' || ras == 'Y') {
        const int n = count(i);
        if (n != 7 && n != 8) {
            base::zv_to_out_n("t", 0, "  [NCSIV=", std::to_string(n), "]");
            stop("E-Unexpected NCSIV for RAS formula", errmes_);
        }
        const int from = ras == 'y' ? n - 2 : n - 3;
        for (int k = from; k < from + 3; ++k) {
            const std::int32_t c = entry(i, k);
            if (c > 0 && cscalc(c) == 'y') on = true;
        }
    }

    if (p_.psp3 && first > 0) on = true;
    if (p_.psp1 && first >= 1 && first <= std::min(sw_.numucs, cs.numcs)) on = true;

    if (on) {
        if (!p_.psp2 && !p_.psp3)
            for (int k = 2; k <= count(i); ++k)
                if (entry(i, k) <= 0) stop("E-Expect CSRIG positive except on PostSimPass3 or 2", errmes_);
        mark_statement_entries(i);
    }
    return on;
}

// Whether statement i is switched on (marks made); zd and st statements only mark.
bool chooser::decide(int i, bool range_flag) {
    const std::string_view kind = base::trim_right(ig.igtp(i));
    if (kind == "ds") {
        if (!decide_display_or_write(i, false)) return false;
        mark(entry(i, 1));
        return true;
    }
    if (kind == "wr") {
        if (!decide_display_or_write(i, true)) return false;
        mark_write(i);
        return true;
    }
    if (kind == "rd") {
        if (!decide_read(i)) return false;
        mark(entry(i, 1));
        return true;
    }
    if (kind == "zd") {
        if (count(i) > 1) stop("E-NCSIV/zd problem", errmes_);
        if (count(i) == 1) mark(entry(i, 1));
        return false;
    }
    if (kind == "st") {
        const char post = ig.igpostsim(i);
        if ((p_.prelim && post == 'n') || (p_.psp2 && post == 'y'))
            for (int k = 1; k <= count(i); ++k) mark(entry(i, k));
        return false;
    }
    if (kind == "fm") return decide_formula(i, range_flag);
    return false;
}

// Statements from numig down to 1; a loop (from its end marker down to its
// begin marker) is one range visited as many times as it has statements, so
// that a coefficient needed early in the loop reaches a formula late in it.
void chooser::backward_scan() {
    const auto& loops = model_tables::fhkycom1.loopigarray;
    int i = ig.numig;
    while (i >= 1) {
        int low = i;
        int visits = 1;
        if (base::trim_right(ig.igtp(i)) == "lp") {
            const int l = ig.igtbn(i);
            if (l < 1 || l > model_tables::fhkycom1.numloopig) stop("E-Unexpected IGTBN for loop", errmes_);
            if (loops(l).beginendtype == model_tables::lpigend) {
                const int begin = loops(l).matchingigno;
                if (begin < 1 || begin > i || loops(l).igno != i) stop("E-Unexpected loop markers", errmes_);
                low = begin;
                visits = i - begin + 1;
            }
        }
        bool range_flag = false;
        for (int v = 1; v <= visits; ++v) {
            for (int s = i; s >= low; --s) {
                if (ig.igpostsim(s) != p_.side) continue;
                const std::string_view kind = base::trim_right(ig.igtp(s));
                if (kind == "ds" && count(s) != 1) stop("E-Expect NCSRIG=1 for display", errmes_);
                if (decide(s, range_flag)) ig.doig(s) = 'y';
                const bool lp = kind == "lp";
                if (ig.doig(s) == 'y' || (lp && range_flag)) {
                    range_flag = true;
                    if (lp) ig.doig(s) = 'y';
                }
            }
        }
        i = low - 1;
    }
}

// Reads that share a second entry are read together (in the preliminary
// pass with all of them, otherwise with those before).
void chooser::companion_reads() {
    if (!(p_.fstpas || p_.prelim)) return;
    auto is_pair_read = [this](int s) { return base::trim_right(ig.igtp(s)) == "rd" && count(s) == 2; };
    for (int i = ig.numig; i >= 1; --i) {
        if (!is_pair_read(i) || ig.doig(i) != 'y') continue;
        const std::int32_t key = entry(i, 2);
        const int last = p_.prelim ? ig.numig : i - 1;
        for (int s = 1; s <= last; ++s)
            if (is_pair_read(s) && entry(s, 2) == key) ig.doig(s) = 'y';
    }
}

// Assertions and writes in the preliminary pass and post-simulation pass 2
// run when everything they name has a value. True when a letter became "y".
bool chooser::assertions_and_writes() {
    bool changed = false;
    auto set = [&changed](int s, char letter) {
        if (letter == 'y' && ig.doig(s) != 'y') changed = true;
        ig.doig(s) = letter;
    };
    for (int s = 1; s <= ig.numig; ++s) {
        const std::string_view kind = base::trim_right(ig.igtp(s));
        const char post = ig.igpostsim(s);
        const bool wrong_side = (post == 'y' && p_.prelim) || (post == 'n' && p_.psp2);
        if (kind == "fm" && count(s) >= 1 && entry(s, 1) == base::fmassertionlhscsn) {
            bool off = wrong_side || base::kybas1.doasch == 'n';
            for (int k = 2; k <= count(s) && !off; ++k) {
                const std::int32_t c = entry(s, k);
                if (c <= 0) continue;
                if (p_.psp2 && cs.cspostsim(c) != 'y') continue;
                if (cscalc(c) == 'n') off = true;
            }
            set(s, off ? 'n' : 'y');
        } else if (kind == "wr") {
            if (wrong_side || !sw_.dowr) {
                set(s, 'n');
            } else if (count(s) >= 1 && entry(s, 1) > 0) {
                set(s, cscalc(entry(s, 1)) == 'y' ? 'y' : 'n');
            }
        }
    }
    return changed;
}

}  // namespace

void kyrftd(const kyrftd_switches& sw, std::string& errmes) {
    BRANTEL_CALLINFO("KYRFTD");
    const auto& jw = memory::jwinc1;
    pass_kind p;
    p.prelim = jw.prelim;
    p.dopre = jw.dopre;
    p.pgdsim = jw.pgdsim;
    p.fstpas = run_files::kyrun1.fstpas;
    p.psp1 = run_files::psimmod1.postsimpass1;
    p.psp2 = run_files::psimmod1.postsimpass2;
    p.psp3 = run_files::psimmod1.postsimpass3;
    p.side = (p.psp2 || p.psp3) ? 'y' : 'n';

    try {
        // Header Array reads here are not echoed.
        std::string eha(5, ' ');
        base::zveha(eha, errmes);
        base::zvseha("off", errmes);

        if (p.prelim && sw.doalli) stop("E-PRELIM/DOALLI problem", errmes);
        if (ig.numig > ig.doig.size() || cs.numcs > cs.cscalc.size()) stop("E-Tables smaller than their counts", errmes);
        std::fill_n(ig.doig.values().begin(), ig.numig, 'n');
        std::fill_n(cs.cscalc.values().begin(), cs.numcs, 'n');
        chooser ch(sw, p, errmes);

        // Coefficients with a range test get values in the first pass.
        if (p.fstpas && sw.inrtst != 'n' && cs.numcs > 0) {
            std::string lname(70, ' ');
            headers::fixed_strings letters{std::span<char>(cs.cscalc.values().data(), cs.cscalc.values().size()), 1};
            headers::getcvc(sw.axtun, "CSRC", letters, cs.cscalc.size(), 1, cs.numcs, 1, lname, errmes);
        }

        // Set mappings needed in the preliminary pass.
        for (int c = 1; c <= cs.numcs; ++c) {
            if (cs.csmpdm(c) <= 0 || cs.csmpcd(c) <= 0) continue;
            if (cs.csmptp(c).size() < 2 || cs.csmptp(c)[1] != 'p') continue;
            if ((cs.cspostsim(c) == 'n' && (p.fstpas || p.prelim)) ||
                (cs.cspostsim(c) == 'y' && (p.psp2 || p.psp3)))
                cs.cscalc(c) = 'y';
        }

        // Coefficients whose values go to the SLC, CVL or UDC file.
        if (sw.alluc1 || sw.alluc2) {
            const int last = sw.slcasc ? cs.numcs : std::min(sw.numucs, cs.numcs);
            for (int c = 1; c <= last; ++c) {
                if (cs.csow(c)) continue;
                if (!sw.alluc1 || cs.cspostsim(c) == 'n') cs.cscalc(c) = 'y';
            }
        }

        // Levels values.
        const auto& vc = model_tables::vc;
        if ((sw.dolev || base::kybas1.homotypetocheck != ' ') && p.fstpas)
            for (int v = 1; v <= vc.numvc; ++v) ch.mark(vc.vclev(v));

        // Coefficients that every simulation pass needs.
        if (p.pgdsim && !p.prelim && !p.any_postsim())
            for (int c = 1; c <= cs.numcs; ++c)
                if (cs.csnud(c) == 'y') cs.cscalc(c) = 'y';

        // Coefficients of the submatrices.
        if (sw.doeq && !p.prelim && !p.any_postsim()) {
            const auto& lists = model_tables::cs_lists;
            int start = 0;
            for (int v = 1; v <= vc.numvc; ++v) {
                const int n = vc.ncsmvc(v);
                if (n < 0 || start + n > lists.csmvc.size()) stop("E-CSMVC shorter than its entries", errmes);
                if (vc.smnd(v) == 'y')
                    for (int k = 1; k <= n; ++k) ch.mark(lists.csmvc(start + k));
                start += n;
            }
        }

        // Scan, companion reads, and in the preliminary pass and
        // post-simulation pass 2 the assertions and writes, until no
        // assertion or write is newly switched on.
        const bool fixpoint = p.prelim || p.psp2;
        do {
            ch.backward_scan();
            ch.companion_reads();
        } while (fixpoint && ch.assertions_and_writes());

        if (base::kydebg.on(176)) {
            base::zv_to_out_1("t", 0, base::str("DOIG values at end of KYRFTD:"));
            std::vector<std::string> letters;
            letters.reserve(static_cast<std::size_t>(ig.numig));
            for (int i = 1; i <= ig.numig; ++i) letters.emplace_back(1, ig.doig(i));
            input::zvtoac("t", 0, letters, 1, ig.numig, errmes);
        }

        base::zvseha(base::trim_right(eha), errmes);
    } catch (const passed_over&) {
        // a context passed the stop over; the letters are not to be used
    }
}

void kylssw(std::int32_t numigo, bool isfnlv, std::string& shactp, std::int32_t& shacno, bool& noxssw,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYLSSW");
    const auto& wr = model_tables::wr;
    const auto& fl = model_tables::fl;

    // The write number of each statement: the WRITEs counted up to it.
    std::vector<int> write_number(static_cast<std::size_t>(ig.numig) + 1, 0);
    int w = 0;
    for (int i = 1; i <= ig.numig; ++i)
        if (base::trim_right(ig.igtp(i)) == "wr") write_number[static_cast<std::size_t>(i)] = ++w;

    // The last pre-simulation WRITE to a new file among statements numig down to low.
    auto last_write = [&](int low) -> int {
        for (int i = ig.numig; i >= std::max(low, 1); --i) {
            if (base::trim_right(ig.igtp(i)) != "wr" || ig.igpostsim(i) != 'n') continue;
            const int wn = write_number[static_cast<std::size_t>(i)];
            if (wn > wr.numwr) {
                base::set_errmes(errmes, "E-Unexpected write number");
                base::error_stop("KYLSSW", errmes, base::prog_err_id);
                return -1;
            }
            const std::int32_t f = wr.wrfln(wn);
            if (f == -1) continue;
            if (f < 1 || f > fl.numfl) {
                base::set_errmes(errmes, "E-Unexpected WRFLN");
                base::error_stop("KYLSSW", errmes, base::prog_err_id);
                return -1;
            }
            if (base::trim_right(fl.fltyp(f)) == "new") return i;
        }
        return 0;
    };

    const int found = last_write(1);
    if (found < 0) return;
    shactp = found > 0 ? "wr" : "1 ";
    shacno = found;

    const int extra = last_write(numigo + 1);
    if (extra < 0) return;
    if (extra > 0) {
        shactp = "wr";
        shacno = extra;
        noxssw = false;
        return;
    }
    noxssw = true;
    if (isfnlv) {
        shactp = "eu";
        shacno = ig.numig + 1;
    }
}

}  // namespace data
