// Allocators of the file, read, write, display and transfer tables.
#include "model_tables/file_tables.h"

#include <algorithm>

#include "model_tables/lengths.h"

namespace model_tables {

namespace {

// Width of the long names of reads and writes.
constexpr int long_name_length = 70;

// Hands the shared FL columns to f as one argument pack, so allocation, the check after it and the
// release in reset_file_tables all work from the same list. A new shared column must be added here
// or it stays unallocated; its first value, if it needs one, is set separately in fhalfl.
template <class F>
void with_fl_shared_columns(F&& f) {
    f(fl.fllnam, fl.flstat, fl.flanam, fl.fltyp, fl.fltoo, fl.flfm, fl.flspsp, fl.fludst, fl.flsm, fl.fllb);
}
// Kept apart from the shared list because fhalfl does not handle these columns: its "d" renews the
// shared ones and leaves these at the length allfl gave them.
template <class F>
void with_fl_runtime_columns(F&& f) {
    f(fl.afn, fl.afs, fl.flrls, fl.fludh1, fl.flntru, fl.fltempcopy);
}
// rddrls, rdtxor, rdastp and rdsm are left out on purpose: kyalrd and fhalrd each add two of them,
// and the reset releases all four by name.
template <class F>
void with_rd_shared_columns(F&& f) {
    f(rd.rdcsn, rd.rdfln, rd.rdinit, rd.rdud, rd.rdtp, rd.rdifheaderexists, rd.rdhd, rd.rdarg, rd.rdseteltisin,
      rd.rdlnm);
}
template <class F>
void with_wr_shared_columns(F&& f) {
    f(wr.wrlb, wr.wrcsn, wr.wrfln, wr.wrhd, wr.wrln, wr.wrvltp, wr.wrarg, wr.wrseteltisin, wr.wrvar, wr.wrtp,
      wr.wrmaptp, wr.wrtabletype, wr.numcvwritetable);
}
template <class F>
void with_ds_columns(F&& f) {
    f(ds.dslb, ds.dscsn, ds.dsarg, ds.dsseteltisin);
}
template <class F>
void with_tr_columns(F&& f) {
    f(tr.trhd, tr.trfln1, tr.trfln2, tr.trifheaderexists);
}

}  // namespace

// Sets the capacity but not numfl, so a caller that discards the contents with "d" must see to the
// count itself. A size that size_fits refuses returns before any column is touched.
void fhalfl(std::string_view action, int desval, std::string_view errmes) {
    if (!size_fits("FHALFL", errmes, desval)) return;
    bool done = false;
    // The pack exists only inside the lambda, so the outcome is carried out in done; blanking
    // columns that were not all allocated would write to missing storage.
    with_fl_shared_columns([&](auto&... columns) {
        reallocate_group("FHALFL", action, fl.mmnfl, desval, errmes, columns...);
        done = all_allocated(columns...);
    });
    if (!done) return;
    blank_from(fl.fllnam, 1, lengths::llfln);
    blank_from(fl.flanam, 1, lengths::llfan);
    blank_from(fl.fltyp, 1, lengths::llfltyp);
    blank_from(fl.fltoo, 1, 3);
    blank_from(fl.fllb, 1, lengths::llabel);
}

// Builds on fhalfl and takes the length of the run-time columns from fl.mmnfl, which keeps both
// sets equally long. afs and flntru get no first value here.
void allfl(int n, std::string_view errmes) {
    fhalfl("p", std::max(n, 1), errmes);
    // fhalfl returns nothing, so success is read from fllb, the last column of the shared list.
    if (!fl.fllb.allocated()) return;
    bool done = false;
    with_fl_runtime_columns([&](auto&... columns) {
        allocate_group("ALLFL", errmes, fl.mmnfl, columns...);
        done = all_allocated(columns...);
    });
    if (!done) return;
    // Padded once and copied into every slot: 9 slots of 512 characters make 4608 characters per
    // logical file.
    const std::string no_name = base::pad_to("", afn_length);
    for (auto& names : fl.afn.values()) names.values.fill(no_name);
    blank_from(fl.fludh1, 1, lengths::llrec);
    std::fill(fl.flrls.values().begin(), fl.flrls.values().end(), 0);
    std::fill(fl.fltempcopy.values().begin(), fl.fltempcopy.values().end(), 'n');
}

// Common first step of kyalrd and fhalrd. Only the two text columns are blanked; the number and
// letter columns get no value here.
void fhkyalrd(std::string_view action, int desval, std::string_view errmes) {
    if (!size_fits("FHKYALRD", errmes, desval)) return;
    bool done = false;
    with_rd_shared_columns([&](auto&... columns) {
        reallocate_group("FHKYALRD", action, rd.mmnrd, desval, errmes, columns...);
        done = all_allocated(columns...);
    });
    if (!done) return;
    blank_from(rd.rdhd, 1, lengths::llrec);
    blank_from(rd.rdlnm, 1, long_name_length);
}

void kyalrd(int n, std::string_view errmes) {
    fhkyalrd("p", std::max(n, 1), errmes);
    if (!rd.rdlnm.allocated()) return;
    // The size is rd.mmnrd rather than n, so that n = 0, raised to 1 above, still gives these
    // columns the same length as the shared ones.
    allocate_group("KYALRD", errmes, rd.mmnrd, rd.rddrls, rd.rdtxor);
    if (!all_allocated(rd.rddrls, rd.rdtxor)) return;
    std::fill(rd.rddrls.values().begin(), rd.rddrls.values().end(), 0);
}

void fhalrd(std::string_view action, int desval, std::string_view errmes) {
    fhkyalrd(action, desval, errmes);
    if (!rd.rdlnm.allocated()) return;
    // A local copy, because fhkyalrd has already settled rd.mmnrd and the second group must not
    // alter it.
    int capacity = rd.mmnrd;
    reallocate_group("FHALRD", action, capacity, desval, errmes, rd.rdastp, rd.rdsm);
}

// The fixed list cvwritetable and its count are not touched, so "d" renews the WR columns but
// leaves the listed coefficients and variables in place.
void fhkyalwr(std::string_view action, int desval, std::string_view errmes) {
    if (!size_fits("FHKYALWR", errmes, desval)) return;
    bool done = false;
    with_wr_shared_columns([&](auto&... columns) {
        reallocate_group("FHKYALWR", action, wr.mmnwr, desval, errmes, columns...);
        done = all_allocated(columns...);
    });
    if (!done) return;
    blank_from(wr.wrlb, 1, lengths::llabel);
    blank_from(wr.wrhd, 1, lengths::llrec);
    blank_from(wr.wrln, 1, long_name_length);
}

void kyalwr(int n, std::string_view errmes) { fhkyalwr("p", std::max(n, 1), errmes); }

// Two steps as in fhalrd: the shared columns first, then the two compiler columns at the same
// desval, with the capacity again passed as a copy.
void fhalwr(std::string_view action, int desval, std::string_view errmes) {
    fhkyalwr(action, desval, errmes);
    if (!wr.numcvwritetable.allocated()) return;
    int capacity = wr.mmnwr;
    reallocate_group("FHALWR", action, capacity, desval, errmes, wr.wrastp, wr.wrsm);
}

// Leaves dsastp and dssm unallocated; fhalds is the routine that includes them. With n = 0 one
// entry is allocated.
void kyalds(int n, std::string_view errmes) {
    bool done = false;
    with_ds_columns([&](auto&... columns) {
        reallocate_group("KYALDS", "p", ds.mmnds, std::max(n, 1), errmes, columns...);
        done = all_allocated(columns...);
    });
    if (done) blank_from(ds.dslb, 1, lengths::llabel);
}

void fhalds(std::string_view action, int desval, std::string_view errmes) {
    if (!size_fits("FHALDS", errmes, desval)) return;
    bool done = false;
    with_ds_columns([&](auto&... columns) {
        // All six columns go through a single call, so no second step with a copied capacity is
        // needed here.
        reallocate_group("FHALDS", action, ds.mmnds, desval, errmes, columns..., ds.dsastp, ds.dssm);
        done = all_allocated(columns..., ds.dsastp, ds.dssm);
    });
    if (done) blank_from(ds.dslb, 1, lengths::llabel);
}

void fhaltr(std::string_view action, int desval, std::string_view errmes) {
    if (!size_fits("FHALTR", errmes, desval)) return;
    bool done = false;
    with_tr_columns([&](auto&... columns) {
        reallocate_group("FHALTR", action, tr.mmntr, desval, errmes, columns...);
        done = all_allocated(columns...);
    });
    if (done) blank_from(tr.trhd, 1, lengths::llrec);
}

void alltr(int n, std::string_view errmes) { fhaltr("p", std::max(n, 1), errmes); }

// Also releases the compiler and run-time columns, which the shared lists do not name.
// cvwritetable is a fixed array with no storage to release, so it is filled with zeros instead.
void reset_file_tables() {
    with_fl_shared_columns([](auto&... columns) { (columns.release(), ...); });
    with_fl_runtime_columns([](auto&... columns) { (columns.release(), ...); });
    fl.mmnfl = fl.numfl = 0;
    with_rd_shared_columns([](auto&... columns) { (columns.release(), ...); });
    rd.rddrls.release();
    rd.rdtxor.release();
    rd.rdastp.release();
    rd.rdsm.release();
    rd.mmnrd = rd.numrd = 0;
    with_wr_shared_columns([](auto&... columns) { (columns.release(), ...); });
    wr.wrastp.release();
    wr.wrsm.release();
    wr.cvwritetable.values.fill(0);
    wr.mmnwr = wr.numwr = wr.totcvwritetable = 0;
    with_ds_columns([](auto&... columns) { (columns.release(), ...); });
    ds.dsastp.release();
    ds.dssm.release();
    ds.mmnds = ds.numds = 0;
    with_tr_columns([](auto&... columns) { (columns.release(), ...); });
    tr.mmntr = tr.numtr = 0;
}

}  // namespace model_tables
