// kysim3: the reuse test of one step of the classic step solver. It compares
// this step's LHS with the pattern whose pivots the pivot work file keeps,
// column by column, and leaves the store ready for what follows: the stored
// pattern with this step's values (reuse as stored), the pattern extended for
// modified pivot information, or what a new analysis works on. After a new
// analysis is asked for or the pivots are modified it records the pattern of
// the step on the pivot work file.
#include "classic/kysim3.h"

#include <algorithm>
#include <string>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "classic/pivot_records.h"
#include "classic/reuse_store.h"
#include "files/program_files.h"
#include "lu/empty_rows.h"
#include "lu/row_labels.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/formula_tables.h"
#include "startup/command_file_options.h"

namespace classic {
namespace {

// Passed to the stop and checked-access helpers and to the section writer as the routine name, so
// messages from this code name KYSIM3.
constexpr std::string_view reuse_routine = "KYSIM3";

// The name part of an LHS row or column label: the text before its first "(".
std::string reuse_name_part(const std::string& label, std::size_t longest) {
    // When the label has no "(", find gives npos and the min brings it down to the label's length,
    // so the whole label counts as the name. Blanks inside or after the name are kept.
    std::string name = label.substr(0, std::min(label.find('('), label.size()));
    if (name.size() > longest) name.resize(longest);
    return name;
}

// The equation block and condensed variable of a new entry at LHS (row, col).
void reuse_find_submatrix(std::int32_t row, std::int32_t column, bool transpose, std::int32_t& cvcno,
                          std::int32_t& eqno, std::string& eqtext, std::string& vartext, std::string& errmes) {
    // LHS rows normally stand for equations and columns for variables. When the transpose is
    // decomposed the two swap, so entry (5, 9) then means variable 5 in equation 9.
    const std::int32_t varcol = transpose ? row : column;
    const std::int32_t eqrow = transpose ? column : row;
    int len = 0;
    lu::kylhscoldesc(varcol, vartext, len, errmes);
    if (base::failed(errmes)) return;
    vartext.resize(static_cast<std::size_t>(std::max(len, 0)));
    // The text is blanked to 160 characters before the call and cut to the returned length after
    // it. A negative length is treated as zero, since resize takes an unsigned size.
    eqtext.assign(160, ' ');
    lu::zveqn1(eqrow, eqtext, len, errmes);
    if (base::failed(errmes)) return;
    eqtext.resize(static_cast<std::size_t>(std::max(len, 0)));

    auto& j1 = memory::jwinc1;
    bool found = false;
    int pos = 0;
    base::gicfd(reuse_name_part(vartext, memory::llcvc), j1.cvcnam.size(), j1.cvcnam.values(), 1, j1.numcvc, found,
                pos, errmes);
    // A name missing from the table ends the run as a program error, because cvcno and eqno must
    // identify real table entries when submatrices are collected.
    if (!found) {
        reuse::stop(reuse_routine, "E-Unknown CVC variable", base::prog_err_id, errmes);
        return;
    }
    cvcno = pos;
    auto& eq = model_tables::eq;
    found = false;
    base::gicfd(reuse_name_part(eqtext, 20), eq.eqnam.size(), eq.eqnam.values(), 1, eq.numeq, found, pos, errmes);
    if (!found) {
        reuse::stop(reuse_routine, "E-Unknown equation block", base::prog_err_id, errmes);
        return;
    }
    eqno = pos;
}

// The pattern of the step on the pivot work file: slot 1 at the first step of
// the first multi-step calculation (the file starts afresh in the first
// subinterval), slot 2 otherwise.
void reuse_record_pattern(kysim_call& c, reuse_scan& s, std::string& errmes) {
    auto& store = memory::kymnz;
    const auto& a = *c.args;
    const auto& p = *c.pass;
    // Slot 1 is chosen at step 1 of every subinterval while kmstsl is 1, but the file starts
    // afresh only when ksint is also 1. With kstepa=1, kmstsl=1 and ksint=3, slot 1 is written
    // without a fresh start.
    const bool slot1 = a.kstepa == 1 && p.kmstsl == 1;
    const int slot = slot1 ? 1 : 2;
    // Later steps find the pattern through this marker, so it has to name the same slot as the
    // section written below.
    kysim_kept.lhsath = pwk::lhs_marker(slot);
    std::span<const std::int32_t> rows;
    if (c.modifypivotinfo) {
        const auto col = store.eqcol();
        // The row copy must lie wholly inside EQCOL. The sum is taken in 64 bits so that it cannot
        // wrap. With 1000 places, a skip of 600 and 500 entries, the copy would end at 1100 and
        // the run stops; ending exactly at 1000 is accepted.
        if (s.eqcolskipforeqrow < 0 ||
            static_cast<std::int64_t>(s.eqcolskipforeqrow) + c.lhsnz > static_cast<std::int64_t>(col.size())) {
            reuse::stop(reuse_routine, "E-EqColSkipForEqRow outside EQCOL", base::prog_err_id, errmes);
            return;
        }
        rows = std::span<const std::int32_t>(col).subspan(static_cast<std::size_t>(s.eqcolskipforeqrow));
    } else {
        // Without modified pivots the row numbers are still in EQROW itself, starting at its first
        // entry.
        rows = store.eqrow();
    }
    pwk::write_lhs_section(reuse_routine, files::kyun1.pwkun, slot, slot1 && p.ksint == 1, rows, c.lhsnz,
                           memory::jwinc5.colptr.values(), c.n, p.mmi, errmes);
    if (base::failed(errmes)) return;
    // Set only after the section is written without error, so the count describes the pattern on
    // the file. The next comparison uses it both as the stored pattern's size and as the offset of
    // the new LHS.
    kysim_kept.lhsnzpivot = c.lhsnz;
    // (Writing slot 2's section clears piv2lh2valid.)
    if (slot1) c.args->lhsnz1 = c.lhsnz;
}

// The switches of the call from the answers to "pivots modify MA48" and the
// run's settings.
void reuse_settings(const kysim_call& c, reuse_scan& s) {
    const std::string& answer = c.args->modifypivotinfocmffile;
    // The comparison ignores trailing blanks but nothing else: letter case and leading blanks
    // matter.
    const auto is = [&](std::string_view word) {
        std::string t = answer;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t == word;
    };
    // Only the answer "no" forbids modification; any other answer leaves it allowed.
    s.maymodifypivotinfo = !is("no");
    // Shared memory for the nonzeros and the use48orig option each force the stricter rule,
    // whatever the answer says. New entries inside a diagonal block then rule out modification.
    s.modifypivotinfoonlyifallabove =
        is("above") || memory::kymemwf.nzshm || startup::cmf_options.use48orig;
    s.checknewpermutedpos = s.maymodifypivotinfo;
    s.checkallnewpos = c.keepaddingtorupivlhsma48;
    if (base::kydebg.on(47) && s.maymodifypivotinfo) {
        const std::string where = s.modifypivotinfoonlyifallabove ? "above (but not IN)" : "in or above";
        reuse::say(" [Release 10 reuse of pivots idea - call MA48B if all\\\\n  \"new\" entries are " + where +
                   " diagonal of \\\\n   permuted matrix - now in force.]");
    }
    // This switch makes the scan classify and visit all new entries even where the settings above
    // would not, and switch 98 takes back the second half. It has to come last, as it overrides
    // the assignments above.
    if (base::kydebg.on(147)) {
        s.checkallnewpos = true;
        s.checknewpermutedpos = true;
        if (base::kydebg.on(98)) s.checkallnewpos = false;
    }
}

// Whether this step compares its LHS with the stored pattern at all.
bool reuse_compares(const kysim_call& c, reuse_scan& s) {
    const auto& a = *c.args;
    const auto& p = *c.pass;
    // Without reuse of pivots, without usable stored pivots, or after a pivot failure there is
    // nothing to compare with. The caller then keeps nd48a true and a new analysis follows.
    if (!p.rupiv || !c.canupv || c.pvfail) return false;
    if (a.kstepa == 1) {
        // A first step compares only in order to enlarge the pattern sent to the analysis. That
        // needs the keep-adding policy, a subinterval after the first, and both cpdoap and cpdoac
        // off.
        if (!c.keepaddingtorupivlhsma48 || a.ksinta == 1 || p.cpdoap || a.cpdoac) return false;
        if (!base::kydebg.on(120)) {
            // The analysis runs anyway in this case, so modifying pivots is pointless and is
            // switched off, and so is classification unless switch 147 wants its report. This
            // overrides reuse_settings, which must therefore have run already.
            s.justenlarginglhspositions = true;
            s.maymodifypivotinfo = false;
            if (!base::kydebg.on(147)) s.checknewpermutedpos = false;
        }
        return true;
    }
    // When usedlu is set, step 2 of the first subinterval is not compared and goes straight to a
    // new analysis.
    return !(kysim_kept.usedlu && p.ksint == 1 && a.kstepa == 2);
}

// One new entry met in the scan (at position q of this step's LHS). Returns
// true when the scan ends here and the decision follows.
bool reuse_new_entry(kysim_call& c, reuse_scan& s, std::int32_t q, std::int32_t row, std::int32_t column,
                     std::int32_t permcol, float value, std::string& errmes) {
    auto& store = memory::kymnz;
    const auto r = reuse_routine;
    // One entry outside the stored pattern is enough to rule out reuse as stored; what is left is
    // modifying the pivots, growing the pattern or a plain new analysis.
    s.localcanreusepivots = false;
    const bool classify = s.checknewpermutedpos;
    // With both checks off nothing is gathered about new entries, so the first one ends the scan.
    if (!classify && !s.checkallnewpos) return true;

    std::int32_t cvcno = 0, eqno = 0;
    // The lookup by names is made only when the submatrix numbers or the report need them;
    // otherwise cvcno and eqno stay 0 and are not used.
    if (s.rupivaddsubmatfornewentry || base::kydebg.on(147)) {
        std::string eqtext, vartext;
        reuse_find_submatrix(row, column, c.args->ludecomposetranspose, cvcno, eqno, eqtext, vartext, errmes);
        if (base::failed(errmes)) return true;
        if (base::kydebg.on(147))
            reuse::say("[KYSIM3. \"New\" entry " + reuse::real(value) + " in row " + reuse::num(row) + ", col " +
                       reuse::num(column) + " (unpermuted LHS).]\\\\n [Eq: " + eqtext + ". Var: " + vartext +
                       ".] [OrigEntryPos=" + reuse::real(static_cast<float>(q)) + "]");
    }

    if (classify) {
        std::string posstring;
        kysim3pm1(row, permcol, c.n, s.blockskipiww, posstring, s.numnewbelowdiag, s.numnewindiag,
                  s.numnewabovediag, s.numnewincol, s.numnewindiagpermcol, s.numnewoffdiagpermcol, s.numdiagblocks,
                  s.newfoundindiagblock, errmes);
        if (base::failed(errmes)) return true;  // the classification has ended the run
        // An entry below the diagonal blocks would break the block triangular form the stored
        // pivots rest on, so modification is given up and classification stops for the rest of the
        // scan.
        if (posstring == "below") {
            s.checknewpermutedpos = false;
        } else if (posstring == "in") {
            if (s.modifypivotinfoonlyifallabove) {
                s.checknewpermutedpos = false;
            } else {
                auto keep = std::span<std::int32_t>(memory::jwinc5.ikeep1.values());
                auto iww = std::span<std::int32_t>(memory::jwinc5.iww.values());
                // The first n places of KEEP give the permuted row of each unpermuted row. If row
                // 7 maps to 12 and the permuted column is 10, the entry lies below the diagonal of
                // its block, which matters only when that block is triangular.
                const std::int32_t pr = reuse::at(keep, row, r, "IKEEP1");
                if (pr > permcol) {
                    // The third table in this part of IWW gives the block number of a permuted
                    // position. A negative value at mblock + 3b in KEEP marks block b as
                    // triangular, and an entry under its diagonal would end that. Switch 169 skips
                    // this test.
                    const std::int32_t b = reuse::at(iww, s.blockskipiww + 2 * c.n + pr, r, "IWW");
                    if (reuse::at(keep, s.mblock + 3 * b, r, "IKEEP1") < 0 && !base::kydebg.on(169)) {
                        s.checknewpermutedpos = false;
                        s.nomodifyasblocknolongertriang = true;
                        reuse::say("\\\\n [Not reusing pivots since otherwise triangular diagonal\\\\n  block number " +
                                   reuse::num(b) + " would be no longer triangular.]");
                        std::string ignored;
                        base::manreftt("diz9.5.4", "[See section 5.4 of ZAV-9.]", ignored);
                    }
                }
            }
        } else if (posstring != "above") {
            reuse::stop(r, "E-Unexpected PosString (1): " + posstring, base::prog_err_id, errmes);
            return true;
        }
        // Modification is now ruled out and nobody wants the remaining new entries. The scan stops
        // early, and the flag tells the decision that the stored list of new entries is
        // incomplete.
        if (!s.checknewpermutedpos && !s.checkallnewpos) {
            s.storednewentriesok = false;
            return true;
        }
    }

    // The submatrix of the entry, for growth by whole submatrices.
    if (s.rupivaddsubmatfornewentry) {
        // Each pair of variable and equation block is listed once, found by a linear search. The
        // table holds 600 pairs, and a 601st distinct one ends the run.
        bool listed = false;
        for (std::int32_t k = 0; k < s.numnewsubmat && !listed; ++k)
            listed = s.newsubmatcvcno[static_cast<std::size_t>(k)] == cvcno &&
                     s.newsubmateqno[static_cast<std::size_t>(k)] == eqno;
        if (!listed) {
            if (s.numnewsubmat >= maxnewsubmat) {
                reuse::stop(r, "E-MaxNewSubmat is too small", base::prog_err_id, errmes);
                return true;
            }
            s.newsubmatcvcno[static_cast<std::size_t>(s.numnewsubmat)] = cvcno;
            s.newsubmateqno[static_cast<std::size_t>(s.numnewsubmat)] = eqno;
            ++s.numnewsubmat;
        }
    }

    // The entry beside the two copies, when it fits.
    if (base::kydebg.on(147)) reuse::say("Increasing NumberNewEntries to " + reuse::num(s.numbernewentries + 1));
    ++s.numbernewentries;
    auto coef = store.eqcoef();
    auto rows = store.eqrow();
    auto cols = store.eqcol();
    // New entries go behind both the stored pattern and this step's LHS. With 100 stored and 90
    // current entries the skip is 190, so the first new entry takes position 191, which is index
    // 190.
    const std::int64_t pcoef = static_cast<std::int64_t>(s.newskipeqcoef) + s.numbernewentries;
    const std::int64_t pcol = static_cast<std::int64_t>(s.newskipeqcol) + s.numbernewentries;
    const std::int64_t prow = static_cast<std::int64_t>(s.newskipeqrow) + s.numbernewentries;
    if (pcoef > static_cast<std::int64_t>(coef.size()) || pcol > static_cast<std::int64_t>(cols.size()) ||
        prow > static_cast<std::int64_t>(rows.size())) {
        // The count is taken back so that it covers only entries really stored. The scan may still
        // go on, because the position counts remain useful to the decision.
        --s.numbernewentries;
        s.storednewentriesok = false;
        if (base::kydebg.on(147))
            reuse::say("SingleEntry. Setting StoredNewEntriesOk false. ThisEqCoefPos=" + reuse::num(pcoef) +
                       ", MaxEqCoefPosUse=" + reuse::num(s.maxposuse) + ".");
    } else {
        coef[static_cast<std::size_t>(pcoef - 1)] = value;
        cols[static_cast<std::size_t>(pcol - 1)] = column;
        rows[static_cast<std::size_t>(prow - 1)] = row;
        if (base::kydebg.on(147))
            reuse::say("[Added single entry " + reuse::real(value) + ", row=" + reuse::num(row) + ", col=" +
                       reuse::num(column) + ".]");
    }
    // If this step's last entry is itself new, no later entry can trigger the decision, so it must
    // be asked for here. The caller covers the case where the last entry is an old one.
    return s.islastlhsentry;
}

// The decision on the new entries; returns its go-to text.
std::string reuse_decide(kysim_call& c, reuse_scan& s, std::string& errmes) {
    std::string gotostring;
    const auto& a = *c.args;
    const auto& p = *c.pass;
    // The entry counts, KEEP length, modification flags and row-copy offset go in by reference and
    // may come back changed, so the caller reads them again afterwards.
    kysim3cl(c.n, c.lhsnz, kysim_kept.lhsnzpivot, s.numbernewentries, p.kmstsl, a.kstepa, s.blockskipiww, s.iptro,
             s.iptrd, files::kyun1.pwkun, s.nblock, s.mblock, s.numdiagblocks, s.newfoundindiagblock,
             c.keepaddingtorupivlhsma48, p.rcpu, kysim_kept.pivath, s.nkeep1, s.lhsnzorig, s.checkallnewpos,
             maxnewsubmat, s.numnewsubmat, s.newsubmatcvcno, s.newsubmateqno, s.rupivaddsubmatfornewentry,
             s.storedsubmatentriesok, a.ludecomposetranspose, s.storednewentriesok, s.maymodifypivotinfo,
             s.nomodifyasblocknolongertriang, s.modifypivotinfoonlyifallabove, s.checknewpermutedpos,
             s.islastlhsentry, c.modifypivotinfo, c.modifypivotinfoallabove, s.numnewabovediag, s.numnewindiag,
             s.numnewbelowdiag, s.maxposuse, s.copyskippos, s.newskipeqcoef, s.newskipeqrow, s.newskipeqcol,
             s.numnewincol, s.wherenewincol, s.wherenewinoffdiagcol, s.wherenewindiagcol, s.eqcoladdindiag,
             s.eqcoladdoffdiag, s.numnewindiagpermcol, s.numnewoffdiagpermcol, s.eqcolskipforeqrow, gotostring,
             errmes);
    return gotostring;
}

// The comparison itself (steps from the preparation to the decision). Leaves
// c.nd48a false on reuse as stored or with modified pivots.
void reuse_compare(kysim_call& c, reuse_scan& s, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto r = reuse_routine;
    const std::int32_t n = c.n;
    const auto zeros = [n] { return std::vector<std::int32_t>(static_cast<std::size_t>(std::max(n, 0)), 0); };
    s.attemptreuse = true;
    // Columns count from 1, so the zero fill means "row not seen in any column yet".
    s.lastcolumnfound = zeros();
    s.lastcolumnaddress = zeros();
    for (auto* v : {&s.numnewincol, &s.wherenewincol, &s.wherenewinoffdiagcol, &s.wherenewindiagcol,
                    &s.eqcoladdindiag, &s.eqcoladdoffdiag, &s.numnewindiagpermcol, &s.numnewoffdiagpermcol})
        *v = zeros();
    s.newsubmateqno.assign(maxnewsubmat, 0);
    s.newsubmatcvcno.assign(maxnewsubmat, 0);

    const std::int32_t np = kysim_kept.lhsnzpivot;
    // The stored pattern takes the first np places, and this step's entries are read from behind
    // it: entry q is at q + np.
    s.copyskippos = np;
    if (s.checkallnewpos || s.checknewpermutedpos) {
        // Starts true only if a list of new entries could serve growth or modification. Any entry
        // that is not stored turns it false for good.
        s.storednewentriesok = c.keepaddingtorupivlhsma48 || s.maymodifypivotinfo;
        s.numnewsubmat = 0;
        s.numbernewentries = 0;
        s.newskipeqcoef = s.newskipeqcol = s.newskipeqrow = np + c.lhsnz;
    } else {
        s.storednewentriesok = false;
    }
    s.rupivaddsubmatfornewentry = base::kydebg.on(149) && c.keepaddingtorupivlhsma48;
    if (s.rupivaddsubmatfornewentry && base::kydebg.on(47))
        reuse::say(" [Release 10 reuse of pivots idea - add whole\\\\n    submatrix when get \"new\" entry - now in force.]");

    // With more entries than the stored pattern at least one must be new: 101 entries cannot fit
    // 100 places. Without the checks that settles it before the store is rearranged, so nd48a
    // stays true and this step's own LHS is untouched.
    if (c.lhsnz > np && !s.checkallnewpos && !s.checknewpermutedpos) {
        reuse::say("(Unable to reuse pivots - more LHS entries this time)");
        return;
    }

    std::string gotostring;
    kysim3pr(s.checknewpermutedpos, s.checkallnewpos, c.pass->rcpu, s.localcanreusepivots, c.lhsnz, s.lhsnzorigset,
             s.lhsnzorig, np, n, files::kyun1.pwkun, s.copyskippos, kysim_kept.lhsath, kysim_kept.pivath,
             c.ikeep1read, s.numdiagblocks, s.nkeep1, s.iptrl, s.iptru, s.iptrd, s.iptro, s.nblock, s.mblock,
             s.blockskipiww, gotostring, errmes);
    if (base::failed(errmes)) return;  // the preparation has ended the run
    // The store has no room for both copies. Leaving here keeps nd48a true, so a new analysis
    // follows.
    if (gotostring == "6499") return;
    if (gotostring != "    ") {
        reuse::stop(r, "E-Unexpected KYSIM3PR gotoString: " + gotostring, base::prog_err_id, errmes);
        return;
    }
    c.nkeep1 = s.nkeep1;
    c.numdiagblocks = s.numdiagblocks;
    // The number of blocks is known only after the preparation has read KEEP, so this array is
    // sized later than the others.
    if (s.checknewpermutedpos || s.checkallnewpos)
        s.newfoundindiagblock.assign(static_cast<std::size_t>(std::max(s.numdiagblocks, 0)), 0);
    s.numnewabovediag = s.numnewindiag = s.numnewbelowdiag = 0;
    s.nomodifyasblocknolongertriang = false;

    // The scan, column by column, in the stored permuted order when the
    // pivots may be modified.
    const bool usepermutedcolorder = s.maymodifypivotinfo || base::kydebg.on(92);
    // Fixed before the scan on purpose. The classification may be switched off midway, and the
    // column order must not change then, or columns would be visited twice or missed.
    const bool classified = s.checknewpermutedpos || s.checkallnewpos;
    auto keep = std::span<std::int32_t>(j5.ikeep1.values());
    auto iww = std::span<std::int32_t>(j5.iww.values());
    auto colptr = std::span<std::int32_t>(j5.colptr.values());
    std::span<std::int32_t> found(s.lastcolumnfound), address(s.lastcolumnaddress);
    // Counts entries in the order visited. In permuted order the last entry visited need not be
    // the last in the store, so the end is recognised by the count reaching lhsnzorig.
    std::int32_t currentlhsnumber = 0;
    bool newfound = false;
    bool decide = false;
    for (std::int32_t p = 1; p <= n && !decide; ++p) {
        std::int32_t column = p, permcol = 0;
        if (usepermutedcolorder && classified) {
            // The second n places of KEEP give the unpermuted column that stands at permuted
            // position p. Without this order, the inverse permutation held after the column starts
            // in IWW gives permcol from the column instead.
            column = reuse::at(keep, n + p, r, "IKEEP1");
            permcol = p;
        } else if (usepermutedcolorder) {
            // The permuted order needs KEEP, which only a classification reads.
            column = p;
        } else if (classified) {
            permcol = reuse::at(iww, n + 1 + column, r, "IWW");
        }
        auto coef = store.eqcoef();
        auto rows = store.eqrow();
        auto cols = store.eqcol();
        // Marks the rows of the stored pattern in this column and where each one lies. The mark is
        // the column number, so nothing needs clearing between columns: a mark of 3 left on row 7
        // does not match while column 4 is scanned.
        for (std::int32_t k = reuse::at(colptr, column, r, "COLPTR"); k < reuse::at(colptr, column + 1, r, "COLPTR");
             ++k) {
            const std::int32_t rr = reuse::at(rows, k, r, "EQROW");
            reuse::at(address, rr, r, "LastColumnAddress") = k;
            reuse::at(found, rr, r, "LastColumnFound") = column;
        }
        const std::int32_t qfrom = reuse::at(iww, column, r, "IWW"), qto = reuse::at(iww, column + 1, r, "IWW");
        for (std::int32_t q = qfrom; q < qto; ++q) {
            ++currentlhsnumber;
            s.islastlhsentry = currentlhsnumber == s.lhsnzorig;
            const std::int32_t thiscol = reuse::at(cols, q + s.copyskippos, r, "EQCOL");
            const std::int32_t thisrow = reuse::at(rows, q + s.copyskippos, r, "EQROW");
            const float value = reuse::at(coef, q + s.copyskippos, r, "EQCOEF");
            // Guards the layout: an entry whose column differs from the one being scanned means
            // the moved copy and its column starts disagree, and its value would land in the wrong
            // place.
            if (thiscol != column) {
                reuse::say(" COL=" + reuse::num(thiscol) + ", CurrentCol=" + reuse::num(column));
                reuse::stop(r, "E-COL/CurrentCol problem", base::prog_err_id, errmes);
                return;
            }
            if (reuse::at(found, thisrow, r, "LastColumnFound") == column) {
                // The value goes to the matching place in the stored pattern. Places this step has
                // no entry for keep the zero set by the preparation, so the stored pattern still
                // represents the same matrix.
                reuse::at(coef, reuse::at(address, thisrow, r, "LastColumnAddress"), r, "EQCOEF") = value;
                // The last entry is an old one but new ones came earlier, so the decision is still
                // due. Without this the loop would run out and fall into reuse as stored, losing
                // those entries.
                if (classified && s.islastlhsentry && newfound) {
                    decide = true;
                    break;
                }
                continue;
            }
            newfound = true;
            if (reuse_new_entry(c, s, q, thisrow, column, permcol, value, errmes)) {
                if (base::failed(errmes)) return;
                decide = true;
                break;
            }
            if (base::failed(errmes)) return;
        }
    }

    if (decide) {
        const std::string gotocl = reuse_decide(c, s, errmes);
        if (base::failed(errmes)) return;
        // The decision has left a grown pattern or this step's own LHS in the store, both meant
        // for analysis, so nd48a must stay true. Only "6600" continues to the reuse below.
        if (gotocl == "6499") return;
        if (gotocl != "6600") {
            reuse::stop(r, "E-Unexpected KYSIM3CL gotoString: " + gotocl, base::prog_err_id, errmes);
            return;
        }
    }

    // Reuse: the stored pattern (or the one the modification extended).
    c.lhsnz = kysim_kept.lhsnzpivot;
    // The one place where a new analysis is called off. It is reached when no entry was new or
    // when the stored pivots were modified.
    c.nd48a = false;
    // The preparation restores only rows and column starts of the stored pattern, but the analysis
    // to come also needs column numbers. They are rebuilt here: starts of 4 and 6 for columns 2
    // and 3 put 2 into places 4 and 5.
    if (s.justenlarginglhspositions) {
        auto cols = store.eqcol();
        for (std::int32_t j = 1; j <= n; ++j)
            for (std::int32_t k = reuse::at(colptr, j, r, "COLPTR"); k < reuse::at(colptr, j + 1, r, "COLPTR"); ++k)
                reuse::at(cols, k, r, "EQCOL") = j;
    }
}

}  // namespace

void kysim3(kysim_call& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM3");
    auto& store = memory::kymnz;
    reuse_scan s;
    // Cleared on every call, since these outputs would otherwise carry over from an earlier step;
    // only the decision sets them.
    c.modifypivotinfo = false;
    c.modifypivotinfoallabove = false;
    s.maxposuse = store.mmnz48;
    reuse_settings(c, s);

    float cpu0 = 0.0F;
    base::zvcpu(cpu0, errmes);
    // A new analysis is the default, so each early return from the comparison needs no further
    // action to ask for one.
    c.nd48a = true;

    if (reuse_compares(c, s)) {
        reuse_compare(c, s, errmes);
        if (base::failed(errmes)) return;
    }

    // A larger LHS than this step's own.
    if (s.lhsnzorigset && c.lhsnz > s.lhsnzorig) {
        // Tells the user that the pattern now holds more entries than the step itself supplied,
        // for example 100 instead of 90. Reuse as stored prints nothing, as neither branch below
        // applies.
        const std::string head = " (Increased number of entries on left hand side\\\\n    from " +
                                 reuse::num(s.lhsnzorig) + " to " + reuse::num(c.lhsnz);
        if (c.nd48a) {
            reuse::say(head + " to assist in reusing pivots.)");
        } else if (c.modifypivotinfo) {
            reuse::say(head + " as part of modifying pivots for reuse.)");
        }
    }
    // In this mode even a full match goes to the analysis, now with the larger stored pattern. It
    // comes after the message above, which depends on the value the comparison left.
    if (s.justenlarginglhspositions) c.nd48a = true;

    // Room for what follows: twice the entries, and the rows unless the store
    // shares memory.
    const bool nzshm = memory::kymemwf.nzshm;
    // For 1,000,000 entries and n = 50,000 this asks for 2,050,000 places, or 2,000,000 with
    // shared memory. The product is formed in 64 bits to avoid overflow.
    const std::int64_t minimum = 2 * static_cast<std::int64_t>(c.lhsnz) + (nzshm ? 0 : c.n);
    if (store.minmmnz < minimum) {
        reuse::say("\\\\n [Need to increase MinMMNZ to at least " + reuse::num(minimum) + " (KYSIM3).]");
        bool reallocnotdone = false;
        memory::kysvramnz("KYSIM3", "3", !nzshm, static_cast<int>(minimum), reallocnotdone, errmes);
        if (base::failed(errmes)) return;
    }

    // Reuse as stored leaves the recorded pattern valid and writes nothing. The recording uses the
    // final lhsnz, so it has to follow the comparison and any growth.
    if (c.pass->rupiv && (c.nd48a || c.modifypivotinfo)) {
        reuse_record_pattern(c, s, errmes);
        if (base::failed(errmes)) return;
    }

    // Only set here, never cleared, and only when a comparison was really made.
    if (s.attemptreuse && base::kydebg.on(180)) c.use48ajob2 = true;

    float cpu1 = 0.0F;
    base::zvcpu(cpu1, errmes);
    // The time covers the comparison, any enlarging of the store and the recording of the pattern.
    if (base::kydebg.on(3)) {
        std::string t = base::str_from_re(cpu1 - cpu0, "F12.2").chars();
        reuse::say("\\\\n  Total CPU time for " +
                   std::string(c.nd48a ? "checking if could reuse pivots" : "reordering LHS for MA48B") + " is " +
                   t + " seconds.");
    }
}

}  // namespace classic
