// System set names, intersection sets and added mapping functions.
#include "model_tables/system_sets.h"

#include "model_tables/table_group.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "model_tables/lengths.h"
#include "model_tables/mappings.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"

namespace model_tables {

namespace {

// Tables grow to twice their capacity plus one, or to one more entry when
// that much memory cannot be had.
constexpr std::int64_t increaserateint = 2;

// The product is formed in 64 bits and capped, so a huge capacity cannot overflow int. Capacity 0
// gives 1, and 10 gives 21.
int grown_capacity(int capacity) {
    return static_cast<int>(std::min<std::int64_t>(increaserateint * capacity + 1, INT32_MAX));
}
// The smallest size worth having when the doubled one is refused. At INT32_MAX it cannot rise,
// which is one reason callers compare count and capacity again after growing.
int fallback_capacity(int capacity) { return static_cast<int>(std::min<std::int64_t>(capacity + std::int64_t{1}, INT32_MAX)); }

// Sets errmes as well as reporting, and callers return straight afterwards, so no further table
// entry is written should the stop be passed over.
void program_error(std::string_view routine, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
}

// A set's name without trailing blanks, at least its first character.
std::string trimmed_name(const std::string& name) {
    std::string text(base::trim_right(name));
    // An all-blank or empty name becomes one character, so the quotes in a set label never enclose
    // nothing.
    if (text.empty()) text.assign(name.empty() ? std::string(1, ' ') : name.substr(0, 1));
    return text;
}

// Whether name is held by one of stnam(1..number).
bool name_taken(std::string_view name, std::span<const std::string> stnam, int number, std::string& errmes) {
    if (number <= 0) return false;
    bool found = false;
    int pos = 0;
    // Only entries 1..number are searched; the span's size is passed as the capacity.
    base::gicfd(name, static_cast<int>(stnam.size()), stnam, 1, number, found, pos, errmes);
    return found;
}

// Sum of the term counts of sets 1..n.
std::int64_t terms_before(std::int32_t n) {
    std::int64_t skip = 0;
    // Terms of all sets lie end to end in setexparray, so this sum is the offset of set n+1. With
    // counts 3, 0 and 5, the terms of set 4 start at position 9.
    for (std::int32_t k = 1; k <= n; ++k) skip += base::kybas1.ntermssetexp(k);
    return skip;
}

}  // namespace

// Tries SYS1, SYS2 and so on and takes the first name not in use, so with SYS1 and SYS2 taken the
// result is SYS3. The caller's string keeps its length, except that an empty one is first given
// llst characters.
void fhfindsyssetname(int mmnst, int numst, std::span<const std::string> stnam, std::string& newsetname,
                      std::string& errmes) {
    if (newsetname.empty()) newsetname.assign(lengths::llst, ' ');
    newsetname.assign(newsetname.size(), ' ');
    // The names searched: at most the table's capacity and the array given.
    const int searched = std::clamp(numst, 0, std::min<int>(mmnst, static_cast<int>(stnam.size())));
    for (std::int32_t ktry = 1; ktry <= 999999999; ++ktry) {
        std::string candidate("SYS");
        candidate.append(std::to_string(ktry));
        const std::string fixed = base::pad_to(candidate, lengths::llst);
        if (!name_taken(fixed, stnam, searched, errmes)) {
            base::assign_fixed(newsetname, fixed);
            return;
        }
    }
    program_error("FHFindSYSSetName", "E-Did not find new set name", errmes);
}

// Finds the lowest-numbered set whose expression is exactly setno1, intersection, setno2. Operand
// order matters: a set stored as 7 and 4 is not found when 4 and 7 are asked for.
void fhfindsetint(std::int32_t setno1, std::int32_t setno2, bool& found, std::int32_t& setnofound,
                  std::string& errmes) {
    found = false;
    setnofound = 0;
    const std::int32_t int1 = kysetopasint(base::intersectchar, errmes);
    const auto& m = base::kybas1;
    // Three tables are read in step, so the shortest of them limits the loop.
    const std::int32_t last = std::min({st.numst, m.ntermssetexp.size(), st.stelst.size()});
    std::int64_t skip = 0;  // terms of the sets before kst
    for (std::int32_t kst = 1; kst <= last; ++kst) {
        const std::int32_t nterms = m.ntermssetexp(kst);
        if (st.stelst(kst) == 'E' && nterms == 3 && skip + 3 <= m.setexparray.size()) {
            const auto at = static_cast<int>(skip);
            if (m.setexparray(at + 1) == setno1 && m.setexparray(at + 2) == int1 &&
                m.setexparray(at + 3) == setno2) {
                found = true;
                setnofound = kst;
                return;
            }
        }
        // The offset must advance for every set, matching or not, or the terms of all later sets
        // would be read from the wrong place.
        skip += nterms;
    }
}

// Appends a new set without looking for an existing intersection of the pair; fhfindsetint answers
// that question. The set entry, its three expression terms and its two subset declarations must
// agree on the new number.
void fhaddsetint(std::int32_t setno1, std::int32_t setno2, std::string& errmes) {
    auto& m = base::kybas1;
    // Both operands must be sets of the table.
    if (setno1 < 1 || setno1 > st.numst || setno2 < 1 || setno2 > st.numst) {
        program_error("FHADDSetINT", "E-Set number out of range", errmes);
        return;
    }

    // Room for the new set.
    if (st.numst >= st.mmnst) {
        fhalst("d", grown_capacity(st.mmnst), fallback_capacity(st.mmnst), errmes);
        // If the table is still full, the routine leaves before numst has changed.
        if (st.numst >= st.mmnst) return;
        // The run-time columns follow the model columns, keeping their entries;
        // the new set's size is not known yet.
        int runtime_capacity = st.ssz.size();
        if (st.ssz.allocated()) grow_group("FHADDSetINT", "d", runtime_capacity, st.mmnst, st.mmnst, errmes, st.ssz, st.stist, st.stelstorig);
        // All spare entries are marked, not just the next one, because later calls that find room
        // skip this whole block.
        for (int i = st.numst + 1; i <= st.ssz.size(); ++i) {
            st.ssz(i) = -1;
            st.stelstorig(i) = ' ';
        }
    }
    const std::int32_t newno = ++st.numst;
    st.sttp(newno) = 'n';

    // Its name: S<setno1>INTS<setno2>, or a system name when a set has that.
    const std::string name1 = trimmed_name(st.stnam(setno1));
    const std::string name2 = trimmed_name(st.stnam(setno2));
    const std::string dig1 = std::to_string(setno1);
    const std::string dig2 = std::to_string(setno2);
    std::string trial("S");
    trial.append(dig1).append("INTS").append(dig2);
    trial = base::pad_to(trial, lengths::llst);
    // Sets 4 and 7 give S4INTS7. The search stops at newno - 1 because the new entry has no name
    // yet.
    if (name_taken(trial, st.stnam.values(), newno - 1, errmes)) {
        std::string sysname(lengths::llst, ' ');
        fhfindsyssetname(st.mmnst, st.numst, st.stnam.values(), sysname, errmes);
        st.stnam(newno) = sysname;
    } else {
        st.stnam(newno) = trial;
    }
    st.stnamedby(newno) = 's';

    // Its label.
    std::string label("Intersection of set ");
    label.append(dig1).append(" \"").append(name1).append("\" and set ");
    label.append(dig2).append(" \"").append(name2).append("\"");
    st.stlb(newno) = base::pad_to(label, lengths::llabel);

    // Its set expression: setno1, intersection, setno2.
    if (st.numst > m.dimntermssetexp) {
        base::zv_to_out_n("t", 0, "NUMST=", std::to_string(st.numst), ", DimNTermsSetExp=",
                          std::to_string(m.dimntermssetexp));
        program_error("FHADDSetINT", "E-DimNTermsSetExp is too small", errmes);
        return;
    }
    if (st.numst > m.dimnumsetsingleton) {
        base::zv_to_out_n("t", 0, "NUMST=", std::to_string(st.numst), ", DimNumSetSingleton=",
                          std::to_string(m.dimnumsetsingleton));
        program_error("FHADDSetINT", "E-DimNumSetSingleton is too small", errmes);
        return;
    }
    m.ntermssetexp(newno) = 3;
    const std::int64_t skip = terms_before(newno - 1);
    // Half the int range is the limit because the growth request below doubles at + 3, which must
    // still fit in 32 bits.
    if (skip + 3 > INT32_MAX / 2) {
        program_error("FHADDSetINT", "E-Too many set-expression terms", errmes);
        return;
    }
    const auto at = static_cast<std::int32_t>(skip);
    // With 40 terms before this set and room for 41, position 43 is needed and 86 are requested.
    if (at + 3 > m.dimsetexparray) {
        kyrasetexparray(2 * (at + 3), errmes);
        if (at + 3 > m.dimsetexparray) return;
    }
    // This order of terms, with the count of 3 and the letter 'E' below, is what fhfindsetint
    // compares against.
    m.setexparray(at + 1) = setno1;
    m.setexparray(at + 2) = kysetopasint(base::intersectchar, errmes);
    m.setexparray(at + 3) = setno2;
    m.numsetsingleton(newno) = 0;
    st.stszst(newno) = 'e';
    st.stelst(newno) = 'E';
    st.stiscn(newno) = base::setexpressionint;
    st.stiecn(newno) = base::setexpressionint;
    st.stszcn(newno) = 0;

    // The two subset relations: the new set in each operand.
    if (ss.numss + 1 >= ss.mmnss) {
        fhalss("d", grown_capacity(ss.mmnss), fallback_capacity(ss.mmnss), errmes);
        if (ss.numss + 2 > ss.mmnss) return;
    }
    const std::int32_t bigsets[2] = {setno1, setno2};
    for (int k = 0; k < 2; ++k) {
        const int entry = ss.numss + 1 + k;
        ss.sstp(entry) = 'e';
        // The new set is the small set in both declarations, so a direct search by fhsmis over
        // this table finds it in either operand.
        ss.ssltsn(entry) = newno;
        ss.ssbgsn(entry) = bigsets[k];
        ss.ssenhd(entry) = std::string(lengths::llrec, ' ');
        ss.ssenfn(entry) = 0;
    }
    // The count rises only once both entries are filled.
    ss.numss += 2;
}

// Adding the same mapping twice has no effect: when findmfnumber already knows the domain,
// codomain and use, the table is left alone.
void fhaddmf(std::string_view neededfor, std::int32_t domsetno, std::int32_t codomsetno, std::string& errmes) {
    // Trailing blanks are dropped before the test, so "t " passes as "t", while a blank or longer
    // text is refused.
    const std::string_view letter = base::trim_right(neededfor);
    if (letter != "t" && letter != "g") {
        std::string message("E-Unexpected NeededFor: ");
        message.append(neededfor);
        program_error("FHADDMF", message, errmes);
        return;
    }
    bool found = false;
    std::int32_t mfno = 0;
    findmfnumber(domsetno, codomsetno, neededfor, found, mfno, errmes);
    if (found) return;

    if (mf.nummf >= mf.mmnmf) {
        fhalmf("d", grown_capacity(mf.mmnmf), fallback_capacity(mf.mmnmf), errmes);
        if (mf.nummf >= mf.mmnmf) return;
        // The value offsets follow, keeping their entries; new mappings have no values yet.
        int offsets = mf.mfskippos.size();
        // The offsets column has its own size, which may differ from the old mmnmf, so growth
        // starts from that size and ends at the new mmnmf.
        if (mf.mfskippos.allocated()) grow_group("FHADDMF", "d", offsets, mf.mmnmf, mf.mmnmf, errmes, mf.mfskippos);
        for (int i = mf.nummf + 1; i <= mf.mfskippos.size(); ++i) mf.mfskippos(i) = -1;
    }
    const int entry = ++mf.nummf;
    mf.mfdomain(entry) = domsetno;
    mf.mfcodomain(entry) = codomsetno;
    // The check at the top leaves exactly one character in letter, so front() always has something
    // to return.
    mf.mfneededforkyorjw(entry) = letter.front();
}

}  // namespace model_tables
