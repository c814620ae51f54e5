// Component lists and flag arrays (ssltc, ssltc2, ssctl, eqptr, zroptr, mcptr,
// whichc) and the list utilities (prcmp and its line builders, opptr, sbset,
// cntpos). All arrays are the caller's; nothing here allocates or keeps state.

#include "input/component_lists.h"

#include <algorithm>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "input/component_support.h"
#include "input/messages.h"

namespace input {

using detail::nl;
using detail::num;

// ---- Flag arrays -----------------------------------------------------------------

void ssltc(char ch1, char ch2, std::span<const int> scomp, std::span<const int> list, std::span<const int> ncomp,
           int ncol, int nvar, int schlst, std::span<char> chlst, std::string& errmes) {
    ssltc2(false, ch1, ch2, scomp, list, ncomp, ncol, nvar, schlst, chlst, errmes);
}

void ssltc2(bool justspecial, char ch1, char ch2, std::span<const int> scomp, std::span<const int> list,
            std::span<const int> ncomp, int ncol, int nvar, int schlst, std::span<char> chlst,
            std::string& errmes) {
    BRANTEL_CALLINFO("SSLTC2");
    // The last flag position used: with schlst 5 and ncol 10, positions 5 to 14 are written. ncol
    // must be the sum of ncomp over the nvar variables, because the loop below moves pos by those
    // sizes and not by ncol.
    const int c = schlst + ncol - 1;
    base::tstlei(c, static_cast<int>(chlst.size()), "E 1 110", errmes);
    base::tstlei(1, schlst, "E 1 111", errmes);
    // With justspecial the other positions keep what the caller put there, so several lists can be
    // laid over one flag array with different letters.
    if (!justspecial) {
        for (int p = schlst; p <= c; ++p) {
            flag(chlst, p) = ch2;
        }
    }
    int pos = schlst;
    // pos walks the flags and k walks the list, and the two advance differently. With ncomp 3, 2,
    // scomp 3, 1 and list {2}, variable 1 fills positions 1 to 3 without touching the list.
    // Variable 2 then reads list entry 1 and sets position 4 + 2 - 1 = 5.
    int k = 0;
    for (int i = 1; i <= nvar; ++i) {
        const int n = get(ncomp, i, errmes);
        const int chosen = get(scomp, i, errmes);
        if (chosen == n) {
            for (int j = 0; j < n; ++j) {
                flag(chlst, pos + j) = ch1;
            }
        } else if (chosen > 0) {
            for (int j = 1; j <= chosen; ++j) {
                const int compno = get(list, k + j, errmes);
                detail::check_le(1, compno, "E 1 112", errmes);
                detail::check_le(compno, n, "E 1 113", errmes);
                flag(chlst, pos + compno - 1) = ch1;
            }
            // Only a partly chosen variable has a block in the list, so k moves here and not in
            // the branch for a wholly chosen one.
            k += chosen;
        }
        // Every variable takes up n flags, chosen or not, so pos moves on in each case.
        pos += n;
    }
}

void ssctl(char ch1, int schlst, std::span<const char> chlst, int nvar, std::span<const int> ncomp, int scskip,
           std::span<const int> scomp, std::string_view dslnam, int slskip, std::span<int> slist, int& tslist,
           std::string& errmes) {
    BRANTEL_CALLINFO("SSCTL");
    tslist = 0;
    int pos = schlst;
    for (int i = 1; i <= nvar; ++i) {
        const int n = get(ncomp, i, errmes);
        if (n <= 0) {
            continue;
        }
        // A variable is mixed when some flag differs from its first one. Only then can its
        // components need a block in the list; uniform flags are fully described by the count n or
        // 0.
        const char first = get(chlst, pos, errmes);
        bool mixed = false;
        for (int j = 2; j <= n && !mixed; ++j) {
            mixed = get(chlst, pos + j - 1, errmes) != first;
        }
        int count = 0;
        if (mixed) {
            for (int j = 1; j <= n; ++j) {
                // Component j has its flag at entry pos + j - 1, which is index pos + j - 2 of the
                // span.
                if (chlst[static_cast<std::size_t>(pos + j - 2)] != ch1) {
                    continue;
                }
                ++tslist;
                base::incpar(slskip + tslist, static_cast<int>(slist.size()), dslnam, errmes);
                // Entries go after the slskip ones already there, while tslist counts just those
                // added by this call.
                slist[static_cast<std::size_t>(slskip + tslist - 1)] = j;
                ++count;
            }
        } else {
            count = first == ch1 ? n : 0;
        }
        pos += n;
        // The flags and the counts are kept separately by the callers, so this is where a drift
        // between them shows. Flags y, n, y with ch1 'y' give count 2, and any other value in
        // scomp stops the run.
        if (count != get(scomp, scskip + i, errmes)) {
            detail::stop("SSCTL", errmes, "E-Count mismatch", base::prog_err_id);
            return;
        }
    }
}

// ---- Whole lists -------------------------------------------------------------------

void eqptr(int nvar, std::span<const int> oldnum, int totold, std::span<const int> oldlis, std::span<int> newnum,
           int& totnew, std::span<int> newlis, std::string& errmes) {
    BRANTEL_CALLINFO("EQPTR");
    for (int i = 1; i <= nvar; ++i) {
        slot(newnum, i, errmes) = get(oldnum, i, errmes);
    }
    totnew = totold;
    // Only the first totold entries are copied; whatever newlis holds beyond them stays and is
    // outside the list, since totnew marks its end.
    for (int k = 1; k <= totold; ++k) {
        slot(newlis, k, errmes) = get(oldlis, k, errmes);
    }
}

void zroptr(int nvar, std::span<int> newcom, int& totnew, std::string& errmes) {
    BRANTEL_CALLINFO("ZROPTR");
    for (int i = 1; i <= nvar; ++i) {
        slot(newcom, i, errmes) = 0;
    }
    // With all counts 0 no variable is partly chosen, so the list has no blocks and its old
    // entries need no clearing.
    totnew = 0;
}

void mcptr(int nvar, std::span<const int> vectle, std::span<const int> oldnum, std::span<int> newnum, int& totnew,
           int& navmac, std::string& errmes) {
    BRANTEL_CALLINFO("MCPTR");
    navmac = 0;
    for (int i = 1; i <= nvar; ++i) {
        const bool macro = get(vectle, i, errmes) == 1 && get(oldnum, i, errmes) == 1;
        slot(newnum, i, errmes) = macro ? 1 : 0;
        if (macro) {
            ++navmac;
        }
    }
    // A macro variable has size 1, so a count of 1 means wholly chosen and takes no list entry.
    // The restricted list therefore consists of its counts alone.
    totnew = 0;
}

void whichc(int unit, int nvar, std::span<const std::string> var, std::span<const int> len1,
            std::span<const int> numcom, int totlis, std::span<const int> list, std::string_view descri, int llinew,
            std::string& errmes) {
    BRANTEL_CALLINFO("WHICHC");
    base::tstlei(0, unit, "E 1 110", errmes);
    int total = 0;
    for (int i = 1; i <= nvar; ++i) {
        total += get(numcom, i, errmes);
    }
    base::zv_to_out_3("u", unit, std::string(nl) + "  TOTAL NUMBER OF " + detail::trimmed(descri) + " VARIABLES IS ",
                      num(total), ".\\\\n    THEY ARE AS FOLLOWS:\\\\n");
    // Entries of list used so far by the partly chosen variables already printed.
    int offset = 0;
    for (int i = 1; i <= nvar; ++i) {
        const int count = get(numcom, i, errmes);
        if (count == 0) {
            continue;
        }
        const int size = get(len1, i, errmes);
        base::tstlei(0, count, "E 1 120", errmes);
        base::tstlei(count, size, "E 1 120", errmes);
        const std::string name = detail::trimmed(get(var, i, errmes));
        // A wholly chosen variable has no numbers in the list, so nothing is printed after its
        // heading and offset stays where it is.
        if (count == size) {
            base::zv_to_out_3("u", unit, " All ", num(count), " components of '" + name);
        } else {
            base::zv_to_out_5("u", unit, " Just ", num(count), " of the ", num(size),
                              " components of '" + name + " -- namely components:");
            // The block must end within both the stated length totlis and the real size of the
            // span, whichever is smaller.
            base::tstlei(offset + count, std::min(totlis, static_cast<int>(list.size())), "E 1 130", errmes);
            prcmp(unit, list, count, offset, llinew, errmes);
            offset += count;
        }
    }
}

// ---- Compact printing ------------------------------------------------------------------

namespace {

constexpr int mxwid = 200;  // widest line prcmp writes

// Appends text at the first free position of the line (width - chleft).
void append(std::string& line, int width, int& chleft, std::string_view text) {
    // chleft counts the free positions at the right end, so the next free index is width - chleft:
    // width 80 with 75 left writes from index 5. Callers make sure the text fits, as nothing here
    // stops chleft going below 0.
    const std::size_t at = static_cast<std::size_t>(width - chleft);
    if (line.size() < at + text.size()) {
        line.resize(at + text.size(), ' ');
    }
    line.replace(at, text.size(), text);
    chleft -= static_cast<int>(text.size());
}

std::string digits_of(int number, std::string& errmes) {
    // Twelve characters are enough for a 32-bit int with its sign, which needs at most eleven.
    std::string text(12, ' ');
    int count = 0;
    base::zvpitc(number, text, count, errmes);
    return text.substr(0, static_cast<std::size_t>(count));
}

}  // namespace

void prcmp(int unit, std::span<const int> comp, int total, int nignor, int maxwid, std::string& errmes) {
    BRANTEL_CALLINFO("PRCMP");
    const int width = std::min(maxwid, mxwid);
    int done = 0;
    while (done < total) {
        std::string line(mxwid, ' ');
        int actwid = 0;
        int ndone = 0;
        // Each pass starts after the numbers already printed, so a long list goes out line by line
        // until done reaches total.
        prcmpc(comp, total - done, nignor + done, width, line, actwid, ndone, errmes);
        // A line that took no number would leave done unchanged and the loop would never end, so a
        // width too small for even one number stops the run.
        if (ndone <= 0) {
            detail::stop("PRCMP", errmes, "E-No room to write next part", base::user_err_id);
            return;
        }
        base::zv_to_out_1("u", unit, base::str(std::string(" ").append(detail::trimmed(line.substr(0, static_cast<std::size_t>(actwid))))));
        done += ndone;
    }
}

void prcmpc(std::span<const int> comp, int total, int nignor, int maxwid, std::string& line, int& actwid,
            int& ndone, std::string& errmes) {
    BRANTEL_CALLINFO("PRCMPC");
    base::tstlei(0, nignor, "E 1 110", errmes);
    base::tstlei(1, total, "E 1 120", errmes);
    base::tstlei(nignor + total, static_cast<int>(comp.size()), "E 1 130", errmes);
    base::tstlei(1, maxwid, "E 1 140", errmes);
    if (static_cast<int>(line.size()) < maxwid) {
        line.resize(static_cast<std::size_t>(maxwid), ' ');
    }
    int chleft = maxwid;
    ndone = 0;
    int start = nignor + 1;
    const int last = nignor + total;
    while (start <= last) {
        int end = start;
        // start and end are 1-based entries, so comp[end] is the entry after end. For 1, 2, 3, 4,
        // 7, 9, 10 the runs are entries 1 to 4, 5 to 5 and 6 to 7, giving "1 - 4, 7, 9, 10".
        while (end < last && comp[static_cast<std::size_t>(end)] == comp[static_cast<std::size_t>(end - 1)] + 1) {
            ++end;
        }
        int newdn = 0;
        bool isroom = true;
        prseqc(comp, start, end, maxwid, chleft, line, newdn, isroom, errmes);
        ndone += newdn;
        // A run that did not fit completely means the line is full. The numbers not added stay out
        // of ndone, and the caller starts its next line with them.
        if (newdn < end - start + 1) {
            break;
        }
        start = end + 1;
    }
    actwid = maxwid - chleft;
}

void prseqc(std::span<const int> comp, int stseq, int endseq, int width, int& chleft, std::string& line, int& newdn,
            bool& isroom, std::string& errmes) {
    BRANTEL_CALLINFO("PRSEQC");
    base::tstlei(1, stseq, "E 1 110", errmes);
    base::tstlei(stseq, endseq, "E 1 120", errmes);
    base::tstlei(endseq, static_cast<int>(comp.size()), "E 1 130", errmes);
    newdn = 0;
    isroom = true;
    // Only three or more consecutive numbers are joined by a dash; a pair such as 9, 10 is written
    // as two numbers. A range goes in whole or not at all, so newdn is the run's length or 0,
    // while a pair may be split between two lines.
    if (endseq - stseq + 1 >= 3) {
        prdshc(comp[static_cast<std::size_t>(stseq - 1)], comp[static_cast<std::size_t>(endseq - 1)], width, chleft,
               line, isroom, errmes);
        if (isroom) {
            newdn = endseq - stseq + 1;
        }
        return;
    }
    for (int k = stseq; k <= endseq; ++k) {
        prnumc(comp[static_cast<std::size_t>(k - 1)], 1, width, chleft, line, isroom, errmes);
        if (!isroom) {
            return;
        }
        ++newdn;
    }
}

void prdshc(int num1, int num2, int width, int& chleft, std::string& line, bool& isroom, std::string& errmes) {
    BRANTEL_CALLINFO("PRDSHC");
    const bool empty = chleft >= width;
    // Room for both numbers, 3 for " - ", 1 spare and 2 for a leading ", ". The range 12 - 15 on a
    // line already begun needs 4 + 3 + 1 + 2 = 10. The spare position matches the strict test in
    // prnumc, which would otherwise refuse the second number after the first was written.
    const int need = static_cast<int>(digits_of(num1, errmes).size() + digits_of(num2, errmes).size()) + 3 + 1 +
                     (empty ? 0 : 2);
    if (need > chleft) {
        // The line is closed with a comma (when there is a character for it and
        // something before it) so that the list visibly goes on.
        if (!empty && chleft >= 1) {
            append(line, width, chleft, ",");
        }
        isroom = false;
        return;
    }
    prnumc(num1, 1, width, chleft, line, isroom, errmes);
    if (isroom) {
        append(line, width, chleft, " - ");
        // The second number follows the dash, so which is 0 and no comma is put before it.
        prnumc(num2, 0, width, chleft, line, isroom, errmes);
    }
    if (!isroom) {
        detail::stop("PRDSHC", errmes, "E-Expected room", base::prog_err_id);
    }
}

void prnumc(int number, int which, int width, int& chleft, std::string& line, bool& isroom, std::string& errmes) {
    BRANTEL_CALLINFO("PRNUMC");
    isroom = true;
    // The separator is written before it is known whether the number fits. When it does not, the
    // line already ends with a comma and chleft has gone down, which is why prcmpc takes actwid
    // from chleft afterwards.
    if (which == 1 && chleft < width) {
        if (chleft >= 2) {
            append(line, width, chleft, ", ");
        } else if (chleft == 1) {
            append(line, width, chleft, ",");
        } else {
            isroom = false;
            return;
        }
    }
    const std::string digits = digits_of(number, errmes);
    // Strictly more room than digits is asked for, so after a number at least one position is left
    // for a closing comma.
    if (chleft > static_cast<int>(digits.size())) {
        append(line, width, chleft, digits);
    } else {
        isroom = false;
    }
}

// ---- Complement, membership and ranks ----------------------------------------------------

void opptr(int number, std::span<const int> maxnum, std::span<const int> orignu, int totino,
           std::span<const int> origli, std::span<int> finaln, int& totinf, std::span<int> finall,
           std::span<int> workin, std::string& errmes) {
    BRANTEL_CALLINFO("OPPTR");
    totinf = 0;
    int offset = 0;
    for (int j = 1; j <= number; ++j) {
        const int c = get(maxnum, j, errmes);
        const int d = get(orignu, j, errmes);
        base::tstlei(0, d, "E 1 110", errmes);
        base::tstlei(d, c, "E 1 120", errmes);
        // The new count settles the simple cases by itself: d 0 becomes wholly chosen and d equal
        // to c becomes 0. Neither has a block in the old list or in the new one, so both skip the
        // marking and leave offset alone.
        slot(finaln, j, errmes) = c - d;
        if (d == 0 || d == c) {
            continue;
        }
        base::tstlei(offset + d, totino, "E 1 130", errmes);
        base::incpar(c, static_cast<int>(workin.size()), "DMWORK", errmes);
        std::fill_n(workin.begin(), c, 0);
        for (int k = 1; k <= d; ++k) {
            const int compno = get(origli, offset + k, errmes);
            base::tstlei(1, compno, "E 1 140", errmes);
            base::tstlei(compno, c, "E 1 150", errmes);
            workin[static_cast<std::size_t>(compno - 1)] = 1;
        }
        int added = 0;
        // Scanning the marks upwards gives the complement in rising order whatever the order of
        // the old block. With c 5 and block 4, 2 the entries added are 1, 3, 5.
        for (int k = 1; k <= c; ++k) {
            if (workin[static_cast<std::size_t>(k - 1)] != 0) {
                continue;
            }
            ++totinf;
            base::incpar(totinf, static_cast<int>(finall.size()), "MMLIST", errmes);
            finall[static_cast<std::size_t>(totinf - 1)] = k;
            ++added;
        }
        // A number listed twice marks one component only. With c 5 and block 2, 2, 4 three
        // components are added where 5 - 3 = 2 are expected, and the run stops.
        if (added != c - d) {
            detail::stop("OPPTR", errmes, "E-addition check failed", base::user_err_id);
            return;
        }
        offset += d;
    }
}

void sbset(int number, std::span<const int> maxnum, std::span<const int> bignum, int tbigli,
           std::span<const int> biglis, std::span<const int> subnum, int tsubli, std::span<const int> sublis,
           std::span<int> fun, int& tbigse, int& tsubse, std::span<int> workin, std::string& errmes) {
    BRANTEL_CALLINFO("SBSET");
    tbigse = 0;
    tsubse = 0;
    int bigoff = 0;
    int suboff = 0;
    // Marks the components of one variable that a list holds, advancing its offset.
    const auto mark = [&](int n, int count, std::span<const int> list, int total, int& offset, int value) {
        // A wholly held variable has no block in the list, so all its marks are set and the offset
        // stays put.
        if (count == n) {
            std::fill_n(workin.begin(), n, value);
            return;
        }
        base::tstlei(offset + count, total, "E 3 130", errmes);
        for (int k = 1; k <= count; ++k) {
            const int compno = get(list, offset + k, errmes);
            base::tstlei(1, compno, "E 3 140", errmes);
            base::tstlei(compno, n, "E 3 150", errmes);
            workin[static_cast<std::size_t>(compno - 1)] = value;
        }
        offset += count;
    };
    for (int j = 1; j <= number; ++j) {
        const int bigcount = get(bignum, j, errmes);
        if (bigcount == 0) {
            continue;
        }
        const int n = get(maxnum, j, errmes);
        base::tstlei(n, static_cast<int>(workin.size()), "E 3 110", errmes);
        std::fill_n(workin.begin(), n, 0);
        // The big list must be marked first with -1, since the small list then overwrites its own
        // components with 1. With n 4, big 1, 2, 4 and small 2 the marks are -1, 1, 0, -1, so fun
        // gets 0, 1, 0, tbigse grows by 3 and tsubse by 1. The small list must lie within the big
        // one, as a mark of 1 counts for both.
        mark(n, bigcount, biglis, tbigli, bigoff, -1);
        const int subcount = get(subnum, j, errmes);
        if (subcount > 0) {
            mark(n, subcount, sublis, tsubli, suboff, 1);
        }
        for (int k = 1; k <= n; ++k) {
            const int m = workin[static_cast<std::size_t>(k - 1)];
            if (m == 0) {
                continue;
            }
            ++tbigse;
            base::tstlei(tbigse, static_cast<int>(fun.size()), "E 3 120", errmes);
            fun[static_cast<std::size_t>(tbigse - 1)] = m == 1 ? 1 : 0;
            if (m == 1) {
                ++tsubse;
            }
        }
    }
}

void cntpos(int lenvar, int numcom, std::span<const int> list, int& nlistu, std::span<int> positi,
            std::string& errmes) {
    BRANTEL_CALLINFO("CNTPOS");
    // An impossible count leaves positi and nlistu untouched.
    if (numcom > lenvar) {
        return;
    }
    base::tstlei(lenvar, static_cast<int>(positi.size()), "E 1 110", errmes);
    // When all components are chosen the list holds no block for the variable: each rank equals
    // the component number and nlistu is not moved.
    if (numcom == lenvar) {
        for (int j = 1; j <= lenvar; ++j) {
            positi[static_cast<std::size_t>(j - 1)] = j;
        }
        return;
    }
    std::fill_n(positi.begin(), lenvar, 0);
    for (int i = 1; i <= numcom; ++i) {
        const int compno = get(list, nlistu + i, errmes);
        base::tstlei(1, compno, "E 1 120", errmes);
        base::tstlei(compno, lenvar, "E 1 130", errmes);
        // The rank is the place in the block, not the numerical order. With lenvar 4 and block 3,
        // 1, positi becomes 2, 0, 1, 0.
        positi[static_cast<std::size_t>(compno - 1)] = i;
    }
    nlistu += numcom;
}

}  // namespace input
