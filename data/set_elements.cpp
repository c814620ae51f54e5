// kyst: gives the set of one SET statement its size and, in the passes that
// work out elements, its element names. The set table (model_tables::st)
// says what kind of set it is; the size comes from the model, an integer
// coefficient, a data file, another set, a set expression, a condition, a
// product, a ranking or an intertemporal stem. New element storage is placed
// after the last element in use and moves the sets with higher numbers up,
// so that the element store stays contiguous and in set-number order; the end
// of every call checks that.
//
// Sizes are worked out in 8 bytes and checked before they are stored: a size
// that is negative or beyond the 4-byte range stops the run, never wraps.
#include "data/set_elements.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/cell_blocks.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/product_names.h"
#include "data/set_elements_detail.h"
#include "data/set_expressions.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/callbacks.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"

namespace data {

namespace detail {

void set_stop(std::string_view routine, std::string_view message_in, int kind, std::string& errmes) {
    const std::string message(message_in);  // the message may be a view of errmes itself
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw base::RunEnd{4, message};
}

void kyst_stop(std::string_view message, int kind, std::string& errmes) {
    set_stop(kyst_routine, message, kind, errmes);
}

void memory_stop(std::string_view routine, std::string_view what, std::int64_t bytes) {
    base::memory_ran_out(base::trim_right(routine), what, bytes);
}

std::string trimmed(std::string_view text) { return std::string(base::trim_right(text)); }

void grow_elements(std::int64_t minimum, std::string& errmes) {
    if (minimum > std::numeric_limits<std::int32_t>::max()) {
        say("\\\\n The element store would need " + std::to_string(minimum) +
            " positions, more than the largest size allowed (" +
            std::to_string(std::numeric_limits<std::int32_t>::max()) + ").");
        kyst_stop("E-Element store too large", base::user_err_id, errmes);
    }
    memory::kyincp(static_cast<int>(minimum), memory::jwinc3.mmel, "MMEL", errmes);
}

void check_set_number(std::int64_t s, std::string& errmes) {
    if (s < 1 || s > model_tables::st.numst) kyst_stop("E-Set number out of range", base::prog_err_id, errmes);
}

std::int32_t integer_coefficient_value(std::int32_t csno, std::string& errmes) {
    base::tpcsvcrpointers r;
    base::tpcsvcdpointers d;
    base::tpcsvcipointers i;
    base::tpcscpointers c;
    model::kyctp(csno, r, d, i, c, errmes);
    // The coefficient's values lie in its member of the integer record (a
    // scalar in the rank-1 member); its first value is the one wanted.
    const auto& dummies = base::kybas1;
    const std::int32_t* first = nullptr;
    if (i.pivalues1.associated() && i.pivalues1.first != dummies.tempia1.data()) first = i.pivalues1.first;
    else if (i.pivalues2.associated() && i.pivalues2.first != dummies.tempia2.data()) first = i.pivalues2.first;
    else if (i.pivalues3.associated() && i.pivalues3.first != dummies.tempia3.data()) first = i.pivalues3.first;
    else if (i.pivalues4.associated() && i.pivalues4.first != dummies.tempia4.data()) first = i.pivalues4.first;
    else if (i.pivalues5.associated() && i.pivalues5.first != dummies.tempia5.data()) first = i.pivalues5.first;
    else if (i.pivalues6.associated() && i.pivalues6.first != dummies.tempia6.data()) first = i.pivalues6.first;
    else if (i.pivalues7.associated() && i.pivalues7.first != dummies.tempia7.data()) first = i.pivalues7.first;
    if (first == nullptr) kyst_stop("E-Expect integer coefficient", base::prog_err_id, errmes);
    return *first;
}

std::int32_t checked_set_size(std::int32_t s, std::int64_t n, std::string_view what, std::string& errmes) {
    if (n < 0 || n > std::numeric_limits<std::int32_t>::max()) {
        say("\\\\n Error in specifying size of set '" + trimmed(model_tables::st.stnam(s)) + "'.");
        say(" The " + std::string(what) + " gives size " + std::to_string(n) +
            ", which is outside the sizes allowed (0 to " +
            std::to_string(std::numeric_limits<std::int32_t>::max()) + ").");
        kyst_stop("E-Set size out of range", base::user_err_id, errmes);
    }
    return static_cast<std::int32_t>(n);
}

}  // namespace detail

namespace {

using namespace detail;
using model_tables::st;

// The set's kind for the rest of the call.
struct set_kind {
    char stcui = ' ';     // "=", "p", "e", "r" or blank
    bool setcnd = false;  // a conditional set
};

// A set of at least this many elements has its blank long names filled on
// the threads, a part of at least this many to each.
constexpr std::int64_t names_per_block = std::int64_t{1} << 14;

bool writes_elements(char origin) {
    return origin == '=' || origin == 'E' || origin == 'F' || origin == 'R' || origin == 'i' || origin == 'p' ||
           origin == 'r';
}

// ---- The set's kind --------------------------------------------------------------

set_kind kind_of(std::int32_t s, std::string& errmes) {
    set_kind k;
    const std::int32_t iscn = st.stiscn(s);
    const std::int32_t iecn = st.stiecn(s);
    const bool same = iscn == iecn;
    if (same && iscn == base::setequalityint) {
        k.stcui = base::setequalitystcui;
    } else if (same && iscn == base::setproductint) {
        k.stcui = base::setproductstcui;
    } else if (same && iscn == base::setconditionint) {
        if (st.sttp(s) != 'n') kyst_stop("E-Unexpected ISCOMP/SETCND,TYPE", base::prog_err_id, errmes);
        k.setcnd = true;
    } else if (same && iscn == base::setrankedint) {
        k.stcui = base::setrankedstcui;
    } else if (same && iscn == base::setexpressionint) {
        k.stcui = base::setexpressionstcui;
    } else if (same && iscn == base::setcomplementint) {
        if (st.stelst(s) != 'u' || st.sttp(s) != 'n')
            kyst_stop("E-Expected simple KU set complement", base::prog_err_id, errmes);
        k.stcui = base::setexpressionstcui;
    }
    // Only equality may join sets of different types.
    if (k.stcui != ' ' && k.stcui != base::setequalitystcui && st.sttp(s) != 'n')
        kyst_stop("E-Unexpected ISCOMP/SETCND,TYPE", base::prog_err_id, errmes);
    // The operand sets must be sets of the table.
    if (k.stcui == base::setequalitystcui || k.stcui == base::setrankedstcui || k.setcnd)
        check_set_number(st.stisin(s), errmes);
    if (k.stcui == base::setproductstcui) {
        check_set_number(st.stisin(s), errmes);
        check_set_number(st.stiein(s), errmes);
    }
    if (k.setcnd && (st.stiein(s) < 1 || st.stiein(s) > model_tables::ss.numss))
        kyst_stop("E-Subset number out of range", base::prog_err_id, errmes);
    return k;
}

// ---- Whether the set is worked out in this pass ---------------------------------

bool works_in_this_pass(char igpostsim) {
    const bool fstpas = run_files::kyrun1.fstpas;
    const bool didpre = memory::jwinc1.didpre;
    const bool prelim = memory::jwinc1.prelim;
    if (igpostsim == 'n') return (fstpas && !didpre) || (!fstpas && prelim);
    if (igpostsim == 'y') return run_files::psimmod1.postsimpass2 && !(fstpas && didpre);
    return !(fstpas && didpre);
}

// ---- Conditional sets -------------------------------------------------------------

// The flags of the bigger set's elements, written from ssmpst(b) on, become
// the members' element numbers; the rest of the map is cleared. Returns the
// member count.
std::int32_t conditional_size(std::int32_t s, std::int32_t b0, std::string& errmes) {
    auto& j6 = memory::jwinc6;
    const std::int32_t a = st.stisin(s);
    const std::int32_t b = st.stiein(s);
    const std::int64_t n = st.ssz(a) < 0 ? 0 : st.ssz(a);
    const std::int64_t m0 = model_tables::ss.ssmpst(b);
    // The flags must lie within the map store: they are read and cleared there.
    if (n > 0 && (m0 < 1 || m0 + n - 1 > j6.dssmp || m0 + n - 1 > j6.ssmp.size())) {
        say("\\\\n The membership flags of conditional set '" + trimmed(st.stnam(s)) + "' (positions " +
            std::to_string(m0) + " to " + std::to_string(m0 + n - 1) + ") lie outside the subset-map store (" +
            std::to_string(j6.dssmp) + " entries).");
        kyst_stop("E-Conditional set flags outside the subset-map store", base::prog_err_id, errmes);
    }
    std::int64_t count = 0;
    for (std::int64_t k = 1; k <= n; ++k)
        if (j6.ssmp(m0 + k - 1) == 1) ++count;
    std::int64_t j = 0;
    for (std::int64_t k = 1; k <= n; ++k) {
        if (j6.ssmp(m0 + k - 1) == 1) {
            ++j;
            j6.ssmp(m0 + j - 1) = k;
        }
    }
    if (j != count) kyst_stop("E-ELPOS problem", base::prog_err_id, errmes);
    for (std::int64_t k = count + 1; k <= n; ++k) j6.ssmp(m0 + k - 1) = 0;
    const bool runtime = (memory::jwinc1.prelim || run_files::psimmod1.postsimpass2) && memory::jwinc1.runtss;
    j6.nssmp += runtime ? count : b0;
    return static_cast<std::int32_t>(count);
}

// ---- Set expressions ---------------------------------------------------------------

struct expression_result {
    std::int32_t thissetsize = 0;
    std::int32_t neweltstart = 0;
};

// The size of a set expression, and where its elements wait on the element
// stack (none for the simple complement of a set with unknown elements).
expression_result expression_size(std::int32_t s, std::string& errmes) {
    auto& k = base::kybas1;
    std::int64_t p = 0;
    for (std::int32_t i = 1; i < s; ++i) p += k.ntermssetexp(i);
    expression_result r;
    if (k.ntermssetexp(s) == 3 && k.setexparray(static_cast<int>(p + 1)) > 0 &&
        k.setexparray(static_cast<int>(p + 3)) > 0 &&
        k.setexparray(static_cast<int>(p + 2)) == base::complementint) {
        const std::int32_t bigsetno = k.setexparray(static_cast<int>(p + 1));
        const std::int32_t litsetno = k.setexparray(static_cast<int>(p + 3));
        check_set_number(bigsetno, errmes);
        check_set_number(litsetno, errmes);
        if (st.stelst(litsetno) == 'u' && st.stelst(bigsetno) != 'u') {
            if (st.stelst(s) != 'u') {
                say("BIGSETNO=" + std::to_string(bigsetno) + ", LITSETNO=" + std::to_string(litsetno) +
                    ",\\\\n STELST(BIGSETNO)=" + trimmed(std::string(1, st.stelst(bigsetno))) +
                    ", STELST(LITSETNO)=" + trimmed(std::string(1, st.stelst(litsetno))));
                say("STELST(SETNO)=" + trimmed(std::string(1, st.stelst(s))) + ", SETNO=" + std::to_string(s));
                kyst_stop("E-Expect stelstUnknown", base::prog_err_id, errmes);
            }
            if (st.sttp(bigsetno) != 'n' || st.sttp(litsetno) != 'n')
                kyst_stop("E-Expect Non-Intertemporal sets", base::prog_err_id, errmes);
            st.ssz(s) = checked_set_size(
                s, static_cast<std::int64_t>(st.ssz(bigsetno)) - st.ssz(litsetno), "set complement", errmes);
            return r;
        }
    }
    bool doneok = false;
    std::string errortype;
    std::int64_t setsize = 0;
    std::int32_t neweltstart = 0;
    kystexp("ky", s, 0, true, false, 0, statement_place{}, doneok, errortype, setsize, neweltstart, errmes);
    if (!doneok) kyst_stop("E-Expect DoneOK true [1]", base::prog_err_id, errmes);
    st.ssz(s) = checked_set_size(s, setsize, "set expression", errmes);
    r.thissetsize = st.ssz(s);
    r.neweltstart = neweltstart;
    return r;
}

// ---- The set's size --------------------------------------------------------------

std::int32_t product_size(std::int32_t s, std::string& errmes) {
    const std::int64_t n = static_cast<std::int64_t>(st.ssz(st.stisin(s))) * st.ssz(st.stiein(s));
    return checked_set_size(s, n, "product of the sizes of its two sets", errmes);
}

void size_by_type(std::int32_t s, std::int32_t b0, std::string& errmes) {
    const char tp = st.sttp(s);
    const char szst = st.stszst(s);
    const char orig = st.stelstorig(s);
    if (tp == 'n' && szst == 'f') {
        st.ssz(s) = b0;
    } else if (tp == 'n' && szst == 'c') {
        if (st.stszcn(s) < 1) kyst_stop("E-Unexpected SZCN", base::prog_err_id, errmes);
        const std::int32_t value = integer_coefficient_value(st.stszcn(s), errmes);
        st.ssz(s) = checked_set_size(s, value, "integer coefficient of its size", errmes);
    } else if (tp == 'n' && szst == 'e') {
        // the names or the expression give the size
    } else if (tp == 'i' && orig == 'f') {
        st.ssz(s) = b0;
    } else if (tp == 'i' && orig == 'i') {
        intertemporal_size(s, b0, errmes);
    } else {
        say("TYPE=" + std::string(1, tp) + ", SZST=" + std::string(1, szst));
        say("ELST=" + std::string(1, orig));
        kyst_stop("E-Unexpected TYPE, SZST and/or ELST", base::prog_err_id, errmes);
    }
}

// ---- Storage for the set's elements ------------------------------------------------

// The set takes the place after the last element in use or, when a set with
// a higher number already has storage, that set's place; the later sets move
// up by the new set's size.
void make_storage(std::int32_t s, std::string& errmes) {
    auto& j3 = memory::jwinc3;
    auto& tpstel = memory::jwinc1.tpstel;
    const std::int32_t n = st.ssz(s);
    if (n < 0) kyst_stop("E-SSZ(SETNO) problem", base::prog_err_id, errmes);
    st.stadd(s) = tpstel + 1;
    const std::int64_t newtop = static_cast<std::int64_t>(tpstel) + n;
    grow_elements(newtop, errmes);
    tpstel = static_cast<std::int32_t>(newtop);

    std::int32_t t = 0;
    for (std::int32_t u = s + 1; u <= st.numst; ++u) {
        if (st.stadd(u) > 0) {
            t = u;
            break;
        }
    }
    if (t == 0) return;
    st.stadd(s) = st.stadd(t);
    if (n == 0) return;
    for (std::int32_t u = st.numst; u >= t; --u) {
        if (st.stadd(u) <= 0) continue;
        const std::int64_t first = st.stadd(u);
        const std::int64_t last = first + std::max<std::int32_t>(st.stszub(u), 0) - 1;
        if (last + n > j3.mmel) kyst_stop("E-Moving later sets beyond the element store", base::prog_err_id, errmes);
        for (std::int64_t p = last; p >= first; --p) {
            base::stop_if_interrupted();
            j3.stel(static_cast<int>(p + n)) = j3.stel(static_cast<int>(p));
            j3.longstel(static_cast<int>(p + n)) = j3.longstel(static_cast<int>(p));
        }
        st.stadd(u) += n;
    }
}

// ---- The set's elements ---------------------------------------------------------------

// The elements of operand set a are copied from the element store, so a set
// that has elements must have its place there.
void require_elements(std::int32_t a, std::string& errmes) {
    if (st.ssz(a) > 0 && st.stadd(a) < 1) {
        say("\\\\n %% Set '" + trimmed(st.stnam(a)) + "' has no elements in the element store.");
        kyst_stop("E-Operand set has no element storage", base::prog_err_id, errmes);
    }
}

void copy_element(std::int64_t from, std::int64_t to) {
    auto& j3 = memory::jwinc3;
    j3.stel(static_cast<int>(to)) = j3.stel(static_cast<int>(from));
    j3.longstel(static_cast<int>(to)) = j3.longstel(static_cast<int>(from));
}

void equality_elements(std::int32_t s, std::string& errmes) {
    const std::int32_t a = st.stisin(s);
    require_elements(a, errmes);
    grow_elements(static_cast<std::int64_t>(st.stadd(s)) + st.ssz(s) - 1, errmes);
    if (st.sttp(s) == 'n' && st.sttp(a) == 'i' && st.ssz(a) > 0 &&
        memory::jwinc3.stel(st.stadd(a)).find('[') != std::string::npos) {
        names_from_intertemporal(s, a, errmes);
        return;
    }
    for (std::int64_t k = 1; k <= st.ssz(a); ++k) {
        // Sets of millions of elements pass through these loops: an
        // interrupt ends the run here as at any routine's entry.
        base::stop_if_interrupted();
        const std::int64_t to = st.stadd(s) + k - 1;
        if (to > memory::jwinc3.mmel) kyst_stop("mmel < stnew+k1-1", base::prog_err_id, errmes);
        copy_element(st.stadd(a) + k - 1, to);
    }
}

void expression_elements(std::int32_t s, const expression_result& r, std::string& errmes) {
    auto& k = base::kybas1;
    auto& j3 = memory::jwinc3;
    grow_elements(static_cast<std::int64_t>(st.stadd(s)) + r.thissetsize - 1, errmes);
    for (std::int32_t i = 1; i <= r.thissetsize; ++i) {
        base::stop_if_interrupted();
        j3.stel(st.stadd(s) + i - 1) = k.setexpeltstack(r.neweltstart + i - 1);
        j3.longstel(st.stadd(s) + i - 1) = k.setexplongeltstack(r.neweltstart + i - 1);
    }
}

void conditional_elements(std::int32_t s, const set_kind& kind, std::string& errmes) {
    if (!kind.setcnd) kyst_stop("E-Expect SETCND", base::prog_err_id, errmes);
    const std::int32_t a = st.stisin(s);
    require_elements(a, errmes);
    const std::int64_t m0 = model_tables::ss.ssmpst(st.stiein(s));
    std::int64_t j = 0;
    for (std::int64_t k = 1; k <= st.ssz(a); ++k) {
        const std::int64_t e = memory::jwinc6.ssmp(m0 + k - 1);
        if (e > 0) {
            grow_elements(st.stadd(s) + j, errmes);
            copy_element(st.stadd(a) + e - 1, st.stadd(s) + j);
            ++j;
        }
    }
}

void product_elements(std::int32_t s, std::string& errmes) {
    const std::int32_t a = st.stisin(s);
    const std::int32_t b = st.stiein(s);
    require_elements(a, errmes);
    require_elements(b, errmes);
    grow_elements(static_cast<std::int64_t>(st.stadd(s)) + st.ssz(s) - 1, errmes);
    bool doneok = false;
    product_clash clash;
    kyelpr(0, st.stnam(a), st.stnam(b), st.stnam(s), st.stadd(a), st.stadd(b), st.stadd(s), st.ssz(a), st.ssz(b),
           doneok, clash, errmes);
    if (doneok) return;
    std::string thisposstring;
    if (clash.probsetno == 1) thisposstring = "first ";
    else if (clash.probsetno == 2) thisposstring = "second";
    else kyst_stop("E-Unexpected ProbSetNo", base::prog_err_id, errmes);
    const std::string q = "\"";
    say(" Unable to assign names for elements of Set product.\\\\n [Problem occurs with elements " + q +
        base::pad_to(clash.origprobelt1, 12) + q + " (number " + std::to_string(clash.prben1) + " and\\\\n   " + q +
        base::pad_to(clash.origprobelt2, 12) + q + " (number " + std::to_string(clash.prben2) + ") of the " +
        thisposstring + " set.");
    say("  When trying to assign elements, these elements are both\\\\n   truncated to " + q +
        trimmed(clash.prbel1) + q + ".]");
    base::manreftt("diz2.4.6.10", "[See Section 4.6.10 of REV-2.]", errmes);
    kyst_stop("E-Product not set up", base::user_err_id, errmes);
}

// ---- The checks at the end --------------------------------------------------------------

void check_element_store(std::string& errmes) {
    std::int64_t skip = 0;
    for (std::int32_t stno = 1; stno <= st.numst; ++stno) {
        if (st.stelst(stno) != 'k') continue;
        const bool sized = st.ssz(stno) >= 0;
        if (!sized && st.stadd(stno) <= 0) continue;
        if (st.stadd(stno) != skip + 1) {
            say("\\\\n %% For set number " + std::to_string(stno) + ", ELAD is " + std::to_string(st.stadd(stno)) +
                " but it should be " + std::to_string(skip + 1) + ".");
            kyst_stop("E-ELAD,SSZ,STELST not consistent", base::prog_err_id, errmes);
        }
        skip += sized ? st.ssz(stno) : st.stszub(stno);
    }
    if (memory::jwinc1.tpstel != skip) {
        say("KYST, end. TPSTEL=" + std::to_string(memory::jwinc1.tpstel) + ", SKIP=" + std::to_string(skip));
        kyst_stop("E-Expect TPSTEL=SKIP", base::prog_err_id, errmes);
    }
}

}  // namespace

void kyst(std::string_view caller, std::int32_t igno, bool sertab, std::string& errmes) {
    using model_tables::ig;

    // The set and its kind.
    if (igno < 1 || igno > ig.numig || ig.igtp(igno).rfind("st", 0) != 0)
        kyst_stop("E-Expect set here", base::prog_err_id, errmes);
    const std::int32_t s = ig.igtbn(igno);
    check_set_number(s, errmes);
    const std::int32_t b0 = st.stszub(s);
    const set_kind kind = kind_of(s, errmes);

    // Nothing to do for a set that is not worked out in this pass.
    if (!works_in_this_pass(ig.igpostsim(igno))) return;
    const std::int32_t oldsize = st.ssz(s);

    // The set named on the terminal.
    say("Set '" + trimmed(st.stnam(s)) + "'");

    // The size.
    if (kind.stcui == base::setrankedstcui) {
        st.ssz(s) = st.ssz(st.stisin(s));
    } else if (kind.stcui == base::setproductstcui) {
        st.ssz(s) = product_size(s, errmes);
    } else if (kind.setcnd) {
        st.ssz(s) = conditional_size(s, b0, errmes);
    } else if (kind.stcui != base::setequalitystcui) {
        size_by_type(s, b0, errmes);
    }
    std::int32_t nread = 0;
    if (st.sttp(s) == 'n' && st.stelstorig(s) == 'r') nread = count_file_names(s, b0, errmes);
    expression_result expression;
    if (kind.stcui == base::setexpressionstcui) expression = expression_size(s, errmes);
    if (kind.stcui == base::setequalitystcui) {
        const std::int32_t a = st.stisin(s);
        st.ssz(s) = st.ssz(a);
        const char ts = st.sttp(s), ta = st.sttp(a);
        if (ts == 'i' && ta == 'n') say("  [Converting non-intertemporal set to intertemporal]");
        else if (ts == 'n' && ta == 'i') say("  [Converting intertemporal set to non-intertemporal]");
        else if (ts != ta) kyst_stop("E-Unexpected STTP combination in Set Equality case", base::prog_err_id, errmes);
    }

    // Storage for the elements, where this call is the one to make it.
    const char origin = st.stelstorig(s);
    const auto& j1 = memory::jwinc1;
    const bool new_storage = ((j1.prelim && j1.runtel) ||
                              (!j1.prelim && run_files::psimmod1.postsimpass2 && j1.runtel &&
                               oldsize == base::sszunknownset)) &&
                             writes_elements(origin);
    if (new_storage) make_storage(s, errmes);

    // The elements. They are written only where the set has storage:
    // from the model, an earlier call or the storage just made (and, with sizes beyond their
    // bounds allowed, storage of this call when the size has grown).
    st.stist(s) = 0;
    const bool intertemporal_names_step = origin == 'i' && st.sttp(s) == 'i';
    const bool file_names_step = origin == 'r' && st.sttp(s) == 'n';
    const bool writes = intertemporal_names_step || file_names_step || origin == '=' || origin == 'E' ||
                        origin == 'F' || origin == 'R' || origin == 'p';
    if (writes && st.stadd(s) < 1 && (st.ssz(s) > 0 || nread > 0)) {
        say("\\\\n %% Set '" + trimmed(st.stnam(s)) + "' has no element storage for its elements.");
        kyst_stop("E-Set has no element storage", base::prog_err_id, errmes);
    }
    if (writes && !new_storage && j1.runtsz && st.ssz(s) > b0) {
        say("\\\\n %% Set '" + trimmed(st.stnam(s)) + "' has " + std::to_string(st.ssz(s)) +
            " elements but storage for " + std::to_string(b0) + ".");
        kyst_stop("E-Set has more elements than its storage holds", base::prog_err_id, errmes);
    }
    if (file_names_step) {
        read_file_names(s, b0, nread, sertab, errmes);
    } else if (intertemporal_names_step) {
        intertemporal_names(s, b0, errmes);
    } else if (origin == 'E') {
        expression_elements(s, expression, errmes);
    } else if (origin == '=') {
        equality_elements(s, errmes);
    } else if (origin == 'F') {
        conditional_elements(s, kind, errmes);
    } else if (origin == 'R') {
        ranked_elements(caller, s, errmes);
    } else if (origin == 'p') {
        product_elements(s, errmes);
    }

    // The size checked against its bound, blank long names filled from the short
    // ones, and the element store checked.
    if (!j1.runtsz && st.ssz(s) > b0) {
        say("\\\\n Error in specifying size of set '" + trimmed(st.stnam(s)) + "'.");
        say(" Specified size " + std::to_string(st.ssz(s)) + " exceeds maximum size " + std::to_string(b0) + ".");
        kyst_stop("E-Unexpected set size", base::user_err_id, errmes);
    }
    if (st.stadd(s) > 0) grow_elements(st.stadd(s), errmes);
    say("  [Set has size " + std::to_string(st.ssz(s)) + ".]");
    if (st.stelst(s) != 'u' && st.ssz(s) > 0 && st.stadd(s) > 0) {
        auto& j3 = memory::jwinc3;
        grow_elements(static_cast<std::int64_t>(st.stadd(s)) + st.ssz(s) - 1, errmes);
        // Each element's long name is its own, so a large set is filled on
        // the threads; the blank one takes its short name, cut or padded to
        // llstel characters, then blanks to lllongstel.
        const std::int32_t first = st.stadd(s);
        base::stop_if_interrupted();
        base::for_cell_blocks(st.ssz(s), base::cell_block_count(st.ssz(s), names_per_block),
                              [&](const base::cell_block& b) {
                                  for (std::int64_t k = b.first; k <= b.last; ++k) {
                                      const int at = static_cast<int>(first - 1 + k);
                                      std::string& longname = j3.longstel(at);
                                      if (!base::trim_right(longname).empty()) continue;
                                      const std::string& shortname = j3.stel(at);
                                      const std::size_t kept =
                                          std::min(shortname.size(), static_cast<std::size_t>(memory::llstel));
                                      longname.assign(static_cast<std::size_t>(memory::lllongstel), ' ');
                                      longname.replace(0, kept, shortname, 0, kept);
                                  }
                              });
        base::stop_if_interrupted();
    }
    check_element_store(errmes);
    st.stszub(s) = st.ssz(s);
}

}  // namespace data
