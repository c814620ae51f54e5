// Allocators and grow routines of the set and subset tables.
#include "model_tables/set_tables.h"

#include <algorithm>

#include "model_tables/argument_columns.h"
#include "model_tables/lengths.h"

namespace model_tables {

namespace {

// The model columns of the set table, in their allocation order.
template <class F>
void with_st_model_columns(F&& f) {
    // fhalst and reset_set_tables both take their columns from this list, so a column added here
    // is grown and released with the rest. stlb stands last, and fhalst compares its size with the
    // capacity.
    f(st.stnam, st.stszub, st.stnamedby, st.stszst, st.stadd, st.stelst, st.stszcn, st.stelfn, st.stelhd, st.sttp,
      st.stpostsim, st.stiscn, st.stiecn, st.stisin, st.stiein, st.stistm, st.stlb);
}

template <class F>
void with_ss_model_columns(F&& f) {
    // The same single list for the subset table, used by fhalss and reset_set_tables.
    f(ss.ssltsn, ss.ssbgsn, ss.ssenfn, ss.sstp, ss.ssenhd, ss.sspostsim);
}

// Blank-pads the text columns of entries from..capacity.
void blank_st_texts(int from) {
    // Each column is padded to its own fixed width.
    blank_from(st.stnam, from, lengths::llst);
    blank_from(st.stelhd, from, lengths::llrec);
    blank_from(st.stistm, from, lengths::llistm);
    blank_from(st.stlb, from, lengths::llabel);
}

}  // namespace

void fhalst(std::string_view action, int desval, int minval, std::string_view errmes) {
    // Nothing to do when the table is already large enough.
    if (action != "p" && desval <= st.mmnst) return;
    if (!size_fits("FHALST", errmes, desval) || !size_fits("FHALST", errmes, minval)) return;

    // Grow the model columns.
    const int oldval = st.mmnst;
    bool done = false;
    with_st_model_columns([&](auto&... columns) {
        grow_group("FHALST", action, st.mmnst, desval, minval, errmes, columns...);
        // The capacity is read again after the call because it may have become minval instead of
        // desval. Unless every column is there at that size, nothing is initialised below.
        done = all_allocated(columns...) && st.stlb.size() == st.mmnst;
    });
    if (!done) return;

    // Entries the copy did not fill.
    const int first_new = action == "d" ? std::min(oldval, st.mmnst) + 1 : 1;
    // Growing with "d" from 10 to 15 sets entries 11 to 15 and leaves the names' origin in 1 to 10
    // alone. With the other actions no contents were kept, so it starts at 1.
    for (int i = first_new; i <= st.mmnst; ++i) st.stnamedby(i) = 'u';
    blank_st_texts(first_new);
}

void allst(std::string_view action, int n, std::string_view errmes) {
    // An empty table still gets one entry.
    const int m = std::max(n, 1);
    // desval and minval are equal, so there is no smaller size to fall back on.
    fhalst(action, m, m, errmes);

    // The run-time columns start afresh.
    if (action == "d") {
        // This happens even when fhalst found the table large enough, so each "d" call discards
        // the run-time values.
        const bool released = st.ssz.release() && st.stist.release() && st.stelstorig.release();
        if (!released) {
            table_release_failed("ALLST", errmes);
            return;
        }
    } else if (action != "p") {
        unexpected_action("ALLST");
        return;
    }
    allocate_group("ALLST", errmes, st.mmnst, st.ssz, st.stist, st.stelstorig);
    if (!all_allocated(st.ssz, st.stist, st.stelstorig)) return;
    // No size from an earlier allocation survives; each set counts as not worked out.
    std::fill(st.ssz.values().begin(), st.ssz.values().end(), -1);
}

void fhalss(std::string_view action, int desval, int minval, std::string_view errmes) {
    if (action != "p" && desval <= ss.mmnss) return;
    if (!size_fits("FHALSS", errmes, desval) || !size_fits("FHALSS", errmes, minval)) return;

    const int oldval = ss.mmnss;
    bool done = false;
    with_ss_model_columns([&](auto&... columns) {
        grow_group("FHALSS", action, ss.mmnss, desval, minval, errmes, columns...);
        done = all_allocated(columns...) && ss.ssenhd.size() == ss.mmnss;
    });
    if (!done) return;
    // Growing with "d" from 4 to 6 blanks headers 5 and 6 only.
    blank_from(ss.ssenhd, action == "d" ? std::min(oldval, ss.mmnss) + 1 : 1, lengths::llrec);
}

void allss(std::string_view action, int n, std::string_view errmes) {
    const int m = std::max(n, 1);
    fhalss(action, m, m, errmes);

    if (action == "d") {
        const bool released = ss.ssios.release() && ss.ssmpst.release();
        if (!released) {
            table_release_failed("ALLSS", errmes);
            return;
        }
    } else if (action != "p") {
        unexpected_action("ALLSS");
        return;
    }
    // ssmpst has one entry more: the end of the last relation's map.
    if (!size_fits("ALLSS", errmes, static_cast<std::int64_t>(ss.mmnss) + 1)) return;
    // Two calls, because the columns differ in length.
    allocate_group("ALLSS", errmes, ss.mmnss, ss.ssios);
    allocate_group("ALLSS", errmes, ss.mmnss + 1, ss.ssmpst);
    if (!all_allocated(ss.ssios, ss.ssmpst)) return;
    std::fill(ss.ssios.values().begin(), ss.ssios.values().end(), ss_unset);
    // Stops one short of the end: with mmnss = 4 there are five entries, and only 1 to 4 are
    // marked unset.
    std::fill_n(ss.ssmpst.values().begin(), ss.mmnss, ss_unset);
}

void reset_set_tables() {
    with_st_model_columns([](auto&... columns) { (columns.release(), ...); });
    st.ssz.release();
    st.stist.release();
    st.stelstorig.release();
    // The capacity must go back to 0 with the columns. Otherwise a later "d" with a desval not
    // above the old capacity would return at once from fhalst and leave the columns unallocated.
    st.mmnst = 0;
    st.numst = 0;
    with_ss_model_columns([](auto&... columns) { (columns.release(), ...); });
    ss.ssios.release();
    ss.ssmpst.release();
    ss.mmnss = 0;
    ss.numss = 0;
}

}  // namespace model_tables
