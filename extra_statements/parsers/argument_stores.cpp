// The growing token-cell store and index stack of one statement.
#include "extra_statements/parsers/argument_stores.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/index_tokens.h"
#include "extra_statements/compiler/token_cells.h"

namespace extra_statements {

namespace {

constexpr std::string_view stores_record_name = "MMREC";

// Room for cells 1..needed in the memory store (kept contents, new cells blank).
void stores_make_room(token_store& cells, int needed) {
    // Capacity at least doubles, so repeated appends seldom reallocate: with 100 cells and 101
    // needed it becomes 200, and an empty store that needs 1 gets 2.
    if (needed <= cells.mmrec()) return;
    const int grown = std::max(needed, 2 * std::max(cells.mmrec(), 1));
    cells.rec.resize(static_cast<std::size_t>(grown), std::string(llcell, ' '));
}

// The cells a token will take, counted without writing.
int stores_cells_needed(token_store& cells, std::string_view tktp, int tkint, std::string_view tkchar,
                        std::string& errmes) {
    int nrec = 0;
    // Counting starts at tprec + 1, the same position the real write will use.
    fhttk0(0, cells.mmrec(), stores_record_name, cells.rec, cells.tprec + 1, tktp, tkint, tkchar, nrec, true,
           errmes);
    return nrec;
}

void stores_bad_entry(int k, int mminsk) {
    base::error_stop("INDEX STACK",
                     "E-Index stack entry " + std::to_string(k) + " outside 1 to " + std::to_string(mminsk),
                     base::prog_err_id);
}

template <class T>
T& stores_entry(std::vector<T>& column, int k, int mminsk) {
    // Positions are 1-based. The column's own size is tested besides mminsk because the capacity
    // is a separate number and the three columns are separate vectors.
    if (k < 1 || k > mminsk || static_cast<std::size_t>(k) > column.size()) {
        stores_bad_entry(k, mminsk);
        // The function must return a reference even if the error stop comes back. The dummy is
        // shared by all calls for the same T, so it is cleared each time and a value stored
        // through it earlier is not read again.
        static T none{};
        none = T{};
        return none;
    }
    return column[static_cast<std::size_t>(k - 1)];
}

}  // namespace

void append_token(token_store& cells, std::string_view tktp, int tkint, std::string_view tkchar,
                  std::string& errmes) {
    const int unit = fhunits.recun;
    // Only the memory store grows, and it must do so before fhttk1 is handed the capacity and the
    // cells.
    if (unit == 0) stores_make_room(cells, cells.tprec + stores_cells_needed(cells, tktp, tkint, tkchar, errmes));
    int nrec = 0;
    fhttk1(unit, cells.mmrec(), stores_record_name, cells.rec, cells.tprec + 1, tktp, tkint, tkchar, nrec, errmes);
    cells.tprec += nrec;
}

void append_index_token(token_store& cells, int tkint, int tkos, std::string& errmes) {
    const int unit = fhunits.recun;
    if (unit == 0) {
        // A plain index is one "in" token; with an offset, "jn" and its "os" token.
        int needed = stores_cells_needed(cells, tkos == 0 ? "in" : "jn", tkint, " ", errmes);
        // fhtio writes both tokens in one call, so room for their sum has to exist beforehand.
        if (tkos != 0) needed += stores_cells_needed(cells, "os", tkos, " ", errmes);
        stores_make_room(cells, cells.tprec + needed);
    }
    int nrec = 0;
    fhtio(unit, cells.mmrec(), stores_record_name, cells.rec, cells.tprec + 1, false, tkint, tkos, nrec, errmes);
    cells.tprec += nrec;
}

// The reference returned here points into the vector, so a later push that grows the column
// invalidates it.
std::string& index_stack::inisk_at(int k) { return stores_entry(inisk, k, mminsk); }
int& index_stack::innisk_at(int k) { return stores_entry(innisk, k, mminsk); }
int& index_stack::stnisk_at(int k) { return stores_entry(stnisk, k, mminsk); }
const std::string& index_stack::inisk_at(int k) const {
    // Casting away const shares the range check. Nothing in the stack is modified, since a bad
    // entry touches only the static dummy.
    return const_cast<index_stack*>(this)->inisk_at(k);
}
int index_stack::innisk_at(int k) const { return const_cast<index_stack*>(this)->innisk_at(k); }
int index_stack::stnisk_at(int k) const { return const_cast<index_stack*>(this)->stnisk_at(k); }

void index_stack::push(std::string_view name) {
    if (tpinsk + 1 > mminsk) {
        // A full stack of 4 grows to 8, and one with capacity 0 starts at 2.
        mminsk = std::max(tpinsk + 1, 2 * std::max(mminsk, 1));
    }
    const auto n = static_cast<std::size_t>(mminsk);
    if (inisk.size() < n) inisk.resize(n, std::string(12, ' '));
    if (innisk.size() < n) innisk.resize(n, 0);
    if (stnisk.size() < n) stnisk.resize(n, 0);
    // The top moves after the columns have grown and before the slot is filled. Both numbers are
    // set to 0 explicitly, because resize initialises new slots only and a reused one would keep
    // its old values.
    ++tpinsk;
    inisk_at(tpinsk) = base::pad_to(name, 12);
    innisk_at(tpinsk) = 0;
    stnisk_at(tpinsk) = 0;
}

}  // namespace extra_statements
