// Factorises a square sparse matrix held in the block lower triangular layout
// of mc23ax, one diagonal block at a time, with threshold Markowitz pivoting.
// The factors are built from IDISP(1) upward in ICN/A; the rows still being
// eliminated live at the top of ICN/A (from a moving active start up to LICN)
// and a column-wise copy of their pattern at the top of IRN. On return the
// layout is the one ma30bx and ma30c take: rows of the factors in pivot order
// (L multipliers with their sign reversed, pivot, rest of U), column indices
// renumbered to pivot positions, LENR/LENRL/IP/IQ in pivot order, IDISP(2)
// the last position used. Results also go to ma30f, ma30i and kyma28a.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/output.h"
#include "base/callinfo.h"
#include "base/reporters.h"
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

namespace {

using ma28_detail::int_field;

void message_line(const std::string& text) {
    base::zv_to_out_1("t", 0, base::str(ma28_detail::trim_right(text)));
}

template <class T>
std::span<T> span_of(one_based<T> v) {
    return std::span<T>(v.data(), v.size());
}

// What a storage operation came to.
enum class room { ok, failed };

class ma30a_run {
public:
    ma30a_run(int nn, std::span<int> icn, std::span<float> a, int licn, std::span<int> lenr,
              std::span<int> lenrl, std::span<int> idisp, std::span<int> ip, std::span<int> iq,
              std::span<int> irn, int lirn, std::span<int> lenc, std::span<int> ifirst,
              std::span<int> lastr, std::span<int> nextr, std::span<int> lastc,
              std::span<int> nextc, std::span<int> iptr, std::span<int> ipc, float u, int& iflag)
        : nn_(nn), icn_(icn), a_(a), licn_(licn), lenr_(lenr), lenrl_(lenrl), idisp_(idisp),
          ip_(ip), iq_(iq), irn_(irn), lirn_(lirn), lenc_(lenc), ifirst_(ifirst),
          lastr_(lastr), nextr_(nextr), lastc_(lastc), nextc_(nextc), iptr_(iptr), ipc_(ipc),
          u_(u), iflag_(iflag) {}

    void run();

private:
    // -- the arguments, read 1-based
    int nn_;
    one_based<int> icn_;
    one_based<float> a_;
    int licn_;
    one_based<int> lenr_, lenrl_, idisp_, ip_, iq_;
    one_based<int> irn_;
    int lirn_;
    one_based<int> lenc_, ifirst_, lastr_, nextr_, lastc_, nextc_, iptr_, ipc_;
    float u_;
    int& iflag_;

    // -- state of the elimination
    bool keep_columns_ = false;  // column count lists maintained (NN < nsrch)
    int msrch_ = 0;              // rows examined per search pass
    int iend_ = 0;               // last position used by the factors
    int iactiv_ = 0;             // lowest position of the active rows in ICN/A
    int jactiv_ = 0;             // lowest position of the active columns in IRN
    int lost_ = 0;               // positions of factors given up for space
    int minirn_ = 0, minicn_ = 0;
    int irank_ = 0;
    // the block and step being worked on, for the messages
    int block_ = 0, first_row_ = 0, last_row_ = 0, stage_ = 0;
    // the pivot row of the current step, once at the front of the factors
    int pstart_ = 0, plen_ = 0;
    int nzmin_ = 1;  // lowest count whose list may be non-empty

    // pivot records by pivot position: row, column (block numbering), singular
    std::vector<int> prow_, pcol_;
    std::vector<char> singular_, row_done_, col_done_;
    std::vector<int> colhead_;  // heads of the column lists by count
    std::vector<int> pivpos_;   // 1-based offset of a column in the pivot row, 0 none
    std::vector<int> seen_;     // the last row in which a column was updated

    static std::size_t z(int i) { return static_cast<std::size_t>(i); }

    int active_len(int i) const { return lenr_(i) - lenrl_(i); }
    void raise_big(float v) const {
        if (ma30i.lbig) ma30i.big = std::max(ma30i.big, std::fabs(v));
    }

    // -- messages and error endings
    void stage_lines() const;
    void end_structural();
    void end_numerical();
    void end_icn_short(int code);
    void end_irn_short();

    // -- count lists
    void row_list_insert(int i);
    void row_list_remove(int i);
    void col_list_insert(int j);
    void col_list_remove(int j);

    // -- storage of ICN/A and IRN
    void advance_active_rows();
    void advance_active_cols();
    room make_row_room(int len, bool pivot_row_at_front);
    room move_to_front(int i);
    room grow_row(int i, const std::vector<int>& cols, const std::vector<float>& vals);
    room append_to_column(int j, int row);
    void remove_from_column(int j, int row);

    // -- the steps
    bool order_one_block(int i);
    bool large_block(int ist, int ilast);
    bool search(int n, int pass, int& prow, int& ppos);
    bool singular_rest(int k, int ist, int ilast);
    bool eliminate(int k, int ipiv, int ppos);
    void finish();
};

// ---------------------------------------------------------------------------
// Messages and error endings

void ma30a_run::stage_lines() const {
    message_line(" AT STAGE " + int_field(stage_, 5) + " IN BLOCK " + int_field(block_, 5) +
                 " WITH FIRST ROW " + int_field(first_row_, 5) + " AND LAST ROW " +
                 int_field(last_row_, 5));
    if (stage_ == 0) message_line(" TO CONTINUE SET LIRN TO AT LEAST " + int_field(minirn_, 8));
}

void ma30a_run::end_structural() {
    iflag_ = -1;
    message_line(" ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS STRUCTURALLY SINGULAR");
}

void ma30a_run::end_numerical() {
    iflag_ = -2;
    message_line(" ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR");
}

void ma30a_run::end_icn_short(int code) {
    iflag_ = code;
    message_line(" ERROR RETURN FROM MA30A/AD BECAUSE LICN NOT BIG ENOUGH");
    stage_lines();
}

void ma30a_run::end_irn_short() {
    if (iflag_ == -5) {
        iflag_ = -6;
        message_line(" ERROR RETURN FROM MA30A/AD LIRN AND LICN TOO SMALL");
    } else {
        iflag_ = -3;
        message_line(" ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH");
    }
    stage_lines();
}

// ---------------------------------------------------------------------------
// Count lists: rows in IFIRST/NEXTR/LASTR, columns in colhead_/NEXTC/LASTC;
// a new member goes to the head of the list for its count.

void ma30a_run::row_list_insert(int i) {
    const int cnt = active_len(i);
    const int head = ifirst_(cnt);
    nextr_(i) = head;
    lastr_(i) = 0;
    if (head > 0) lastr_(head) = i;
    ifirst_(cnt) = i;
}

void ma30a_run::row_list_remove(int i) {
    const int cnt = active_len(i);
    const int prev = lastr_(i);
    const int next = nextr_(i);
    if (prev > 0) {
        nextr_(prev) = next;
    } else {
        ifirst_(cnt) = next;
    }
    if (next > 0) lastr_(next) = prev;
}

void ma30a_run::col_list_insert(int j) {
    const int cnt = lenc_(j);
    const int head = colhead_[z(cnt)];
    nextc_(j) = head;
    lastc_(j) = 0;
    if (head > 0) lastc_(head) = j;
    colhead_[z(cnt)] = j;
}

void ma30a_run::col_list_remove(int j) {
    const int cnt = lenc_(j);
    const int prev = lastc_(j);
    const int next = nextc_(j);
    if (prev > 0) {
        nextc_(prev) = next;
    } else {
        colhead_[z(cnt)] = next;
    }
    if (next > 0) lastc_(next) = prev;
}

// ---------------------------------------------------------------------------
// Storage. Free positions inside the active parts hold the index 0; rows and
// columns that are empty, finished or in transit have start 0.

void ma30a_run::advance_active_rows() {
    while (iactiv_ <= licn_ && icn_(iactiv_) == 0) ++iactiv_;
}

void ma30a_run::advance_active_cols() {
    while (jactiv_ <= lirn_ && irn_(jactiv_) == 0) ++jactiv_;
}

// Makes room for len positions between the factors and the active rows:
// compress, then, if allowed, give up the finished factors (keeping the
// current pivot row when it already stands at the front).
room ma30a_run::make_row_room(int len, bool pivot_row_at_front) {
    if (iactiv_ - 1 - iend_ >= len) return room::ok;
    ma30d(span_of(a_), span_of(icn_), span_of(iptr_), nn_, iactiv_, licn_, true);
    minicn_ = std::max(minicn_, lost_ + iend_ + (licn_ - iactiv_ + 1) + len);
    if (iactiv_ - 1 - iend_ >= len) return room::ok;

    message_line(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
    if (ma30e.abort3) {
        end_icn_short(-5);
        return room::failed;
    }
    iflag_ = -5;
    const int front = idisp_(1);
    if (pivot_row_at_front) {
        lost_ += pstart_ - front;
        for (int p = 0; p < plen_; ++p) {
            icn_(front + p) = icn_(pstart_ + p);
            a_(front + p) = a_(pstart_ + p);
        }
        pstart_ = front;
        iend_ = front + plen_ - 1;
    } else {
        lost_ += iend_ - (front - 1);
        iend_ = front - 1;
    }
    if (iactiv_ - 1 - iend_ >= len) return room::ok;
    end_icn_short(-4);
    return room::failed;
}

// Moves row i (all its LENR(i) entries) to the front of the factors.
room ma30a_run::move_to_front(int i) {
    const int len = lenr_(i);
    std::vector<int> cols(z(len));
    std::vector<float> vals(z(len));
    const int old = iptr_(i);
    for (int p = 0; p < len; ++p) {
        cols[z(p)] = icn_(old + p);
        vals[z(p)] = a_(old + p);
        icn_(old + p) = 0;
    }
    iptr_(i) = 0;
    advance_active_rows();
    if (make_row_room(len, false) == room::failed) return room::failed;
    for (int p = 0; p < len; ++p) {
        icn_(iend_ + 1 + p) = cols[z(p)];
        a_(iend_ + 1 + p) = vals[z(p)];
    }
    iend_ += len;
    return room::ok;
}

// Appends the fill-ins cols/vals to row i: in place when the positions after
// the row are free, else the row moves to just below the active start.
room ma30a_run::grow_row(int i, const std::vector<int>& cols, const std::vector<float>& vals) {
    const int add = static_cast<int>(cols.size());
    const int start = iptr_(i);
    const int len = lenr_(i);
    bool in_place = start + len + add - 1 <= licn_;
    for (int p = start + len; in_place && p < start + len + add; ++p) {
        if (icn_(p) != 0) in_place = false;
    }
    if (in_place) {
        for (int f = 0; f < add; ++f) {
            icn_(start + len + f) = cols[z(f)];
            a_(start + len + f) = vals[z(f)];
        }
        lenr_(i) = len + add;
        return room::ok;
    }

    const int newlen = len + add;
    std::vector<int> rc(z(newlen));
    std::vector<float> rv(z(newlen));
    for (int p = 0; p < len; ++p) {
        rc[z(p)] = icn_(start + p);
        rv[z(p)] = a_(start + p);
        icn_(start + p) = 0;
    }
    for (int f = 0; f < add; ++f) {
        rc[z(len + f)] = cols[z(f)];
        rv[z(len + f)] = vals[z(f)];
    }
    iptr_(i) = 0;
    advance_active_rows();
    if (make_row_room(newlen, true) == room::failed) return room::failed;
    iactiv_ -= newlen;
    for (int p = 0; p < newlen; ++p) {
        icn_(iactiv_ + p) = rc[z(p)];
        a_(iactiv_ + p) = rv[z(p)];
    }
    iptr_(i) = iactiv_;
    lenr_(i) = newlen;
    return room::ok;
}

// Appends row to the IRN list of column j, moving the column when needed.
room ma30a_run::append_to_column(int j, int row) {
    const int len = lenc_(j);
    const int start = ipc_(j);
    if (len > 0 && start + len <= lirn_ && irn_(start + len) == 0) {
        irn_(start + len) = row;
        lenc_(j) = len + 1;
        return room::ok;
    }
    const int newlen = len + 1;
    std::vector<int> rows(z(newlen));
    for (int p = 0; p < len; ++p) {
        rows[z(p)] = irn_(start + p);
        irn_(start + p) = 0;
    }
    rows[z(len)] = row;
    ipc_(j) = 0;
    advance_active_cols();
    if (jactiv_ - 1 < newlen) {
        ma30d(std::span<float>(), span_of(irn_), span_of(ipc_), nn_, jactiv_, lirn_, false);
        minirn_ = std::max(minirn_, (lirn_ - jactiv_ + 1) + newlen);
        if (jactiv_ - 1 < newlen) {
            end_irn_short();
            return room::failed;
        }
    }
    jactiv_ -= newlen;
    for (int p = 0; p < newlen; ++p) irn_(jactiv_ + p) = rows[z(p)];
    ipc_(j) = jactiv_;
    lenc_(j) = newlen;
    return room::ok;
}

// Takes row out of the IRN list of column j: the column's last row index
// takes its place.
void ma30a_run::remove_from_column(int j, int row) {
    const int start = ipc_(j);
    const int last = start + lenc_(j) - 1;
    for (int p = start; p <= last; ++p) {
        if (irn_(p) == row) {
            irn_(p) = irn_(last);
            break;
        }
    }
    irn_(last) = 0;
    lenc_(j) -= 1;
    if (lenc_(j) == 0) ipc_(j) = 0;
    advance_active_cols();
}

// ---------------------------------------------------------------------------
// A block of order 1: no search; its entry (if any) is the pivot.

bool ma30a_run::order_one_block(int i) {
    stage_ = 1;
    lenrl_(i) = 0;
    prow_[z(i)] = i;
    pcol_[z(i)] = i;
    row_done_[z(i)] = 1;
    col_done_[z(i)] = 1;
    if (lenr_(i) == 0) {
        // structurally singular
        --irank_;
        singular_[z(i)] = 1;
        if (iflag_ != 2 && iflag_ != -5) iflag_ = 1;
        if (ma30e.abort1) {
            end_structural();
            return false;
        }
        return true;
    }
    const float value = a_(iptr_(i));
    if (value == 0.0f) {
        --irank_;
        singular_[z(i)] = 1;
        if (iflag_ != -5) iflag_ = 2;
        if (ma30e.abort2) {
            end_numerical();
            return false;
        }
    } else {
        raise_big(value);
    }
    return move_to_front(i) == room::ok;
}

// ---------------------------------------------------------------------------
// Pivot search for one step: the candidate of least Markowitz cost
// (r-1)(c-1) that passes the threshold test (pass 1) or any entry (pass 2).
// Returns true with the pivot's row and its position in ICN/A.

bool ma30a_run::search(int n, int pass, int& best_row, int& best_pos) {
    const float n_f = static_cast<float>(n);
    float best_cost = n_f * n_f;
    float best_ratio = 0.0f;
    bool found = false;
    int examined = 0;
    const int nsrch = ma30i.nsrch;

    for (int nz = nzmin_; nz <= n; ++nz) {
        if (pass == 1 && nz == nzmin_ && ifirst_(nz) == 0 && colhead_[z(nz)] == 0) nzmin_ = nz + 1;
        const float nzm1 = static_cast<float>(nz - 1);
        if (best_cost <= nzm1 * nzm1) return found;

        // rows with nz active entries
        int i = ifirst_(nz);
        for (int count = 0; i > 0 && count < n; ++count, i = nextr_(i)) {
            if (examined >= msrch_) return found;
            ++examined;
            const int first = iptr_(i) + lenrl_(i);
            const int end = iptr_(i) + lenr_(i);
            float amax = 0.0f;
            for (int p = first; p < end; ++p) amax = std::max(amax, std::fabs(a_(p)));
            for (int p = first; p < end; ++p) {
                const float absval = std::fabs(a_(p));
                if (pass == 1 && !(absval > u_ * amax)) continue;
                const float cost = nzm1 * static_cast<float>(lenc_(icn_(p)) - 1);
                if (cost > best_cost) continue;
                const float ratio = amax > 0.0f ? absval / amax : 0.0f;
                if (cost < best_cost) {
                    best_cost = cost;
                    best_ratio = ratio;
                    best_row = i;
                    best_pos = p;
                    found = true;
                    if (msrch_ > nn_ + 1 && cost <= nzm1 * nzm1) return true;
                } else if (nsrch <= nn_ + 1 && ratio > best_ratio) {
                    best_ratio = ratio;
                    best_row = i;
                    best_pos = p;
                }
            }
        }

        // columns with nz entries
        const float nz_f = static_cast<float>(nz);
        if (best_cost <= nz_f * nzm1) return found;
        if (!keep_columns_ || nn_ >= msrch_) continue;
        int j = colhead_[z(nz)];
        for (int count = 0; j > 0 && count < n; ++count, j = nextc_(j)) {
            for (int q = ipc_(j); q < ipc_(j) + lenc_(j); ++q) {
                const int r = irn_(q);
                const float cost = nzm1 * static_cast<float>(active_len(r) - 1);
                if (!(cost < best_cost)) continue;
                const int first = iptr_(r) + lenrl_(r);
                const int end = iptr_(r) + lenr_(r);
                float amax = 0.0f;
                int pos = 0;
                for (int p = first; p < end; ++p) {
                    amax = std::max(amax, std::fabs(a_(p)));
                    if (icn_(p) == j) pos = p;
                }
                const float absval = std::fabs(a_(pos));
                if (pass == 1 && !(absval > u_ * amax)) continue;
                best_cost = cost;
                best_ratio = amax > 0.0f ? absval / amax : 0.0f;
                best_row = r;
                best_pos = pos;
                found = true;
                if (cost <= nz_f * nzm1) return true;
            }
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// One elimination step k with the pivot at position ppos of row ipiv.

bool ma30a_run::eliminate(int k, int ipiv, int ppos) {
    const int jpiv = icn_(ppos);
    const float pivot = a_(ppos);
    if (pivot == 0.0f) {
        singular_[z(k)] = 1;
        if (iflag_ != -5) iflag_ = 2;
        if (ma30e.abort2) {
            end_numerical();
            return false;
        }
    }

    // take the pivot row, its columns and the rows of the pivot column out of
    // the count lists
    const std::vector<int> pivot_col_rows = [&] {
        std::vector<int> rows;
        for (int q = ipc_(jpiv); q < ipc_(jpiv) + lenc_(jpiv); ++q) rows.push_back(irn_(q));
        return rows;
    }();
    for (int r : pivot_col_rows) row_list_remove(r);
    if (keep_columns_) {
        for (int p = iptr_(ipiv) + lenrl_(ipiv); p < iptr_(ipiv) + lenr_(ipiv); ++p) {
            col_list_remove(icn_(p));
        }
    }

    // the pivot goes first in the row's U part; the whole row to the front
    const int first_u = iptr_(ipiv) + lenrl_(ipiv);
    std::swap(icn_(ppos), icn_(first_u));
    std::swap(a_(ppos), a_(first_u));
    plen_ = lenr_(ipiv);
    pstart_ = iend_ + 1;
    if (move_to_front(ipiv) == room::failed) return false;
    pstart_ = iend_ - plen_ + 1;  // move_to_front may have given up the factors
    const int piv_offset = lenrl_(ipiv) + 1;  // 1-based offset of the pivot
    std::vector<int> u_cols;
    for (int off = piv_offset + 1; off <= plen_; ++off) {
        const int j = icn_(pstart_ + off - 1);
        pivpos_[z(j)] = off;
        u_cols.push_back(j);
        remove_from_column(j, ipiv);
    }

    // eliminate the other rows of the pivot column, in the order of its list
    for (int i : pivot_col_rows) {
        if (i == ipiv) continue;
        const int start = iptr_(i);
        const int first = start + lenrl_(i);
        int p = first;
        while (icn_(p) != jpiv) ++p;
        const float m = pivot == 0.0f ? 0.0f : -a_(p) / pivot;
        icn_(p) = icn_(first);
        a_(p) = a_(first);
        icn_(first) = jpiv;
        a_(first) = m;
        lenrl_(i) += 1;
        raise_big(m);

        // update the entries in columns of the pivot row; drop those below tol
        int write = first + 1;
        const int end = start + lenr_(i);
        for (int q = first + 1; q < end; ++q) {
            const int j = icn_(q);
            float v = a_(q);
            if (pivpos_[z(j)] != 0) {
                seen_[z(j)] = i;
                v = v + m * a_(pstart_ + pivpos_[z(j)] - 1);
                raise_big(v);
                if (std::fabs(v) < ma30i.tol) {
                    ++ma30i.ndrop;
                    remove_from_column(j, i);
                    continue;
                }
            }
            icn_(write) = j;
            a_(write) = v;
            ++write;
        }
        for (int q = write; q < end; ++q) icn_(q) = 0;
        lenr_(i) = write - start;

        // fill-ins from the remaining columns of the pivot row
        std::vector<int> fill_cols;
        std::vector<float> fill_vals;
        for (int j : u_cols) {
            if (seen_[z(j)] == i) continue;
            const float v = m * a_(pstart_ + pivpos_[z(j)] - 1);
            raise_big(v);
            if (std::fabs(v) < ma30i.tol) {
                ++ma30i.ndrop;
                continue;
            }
            fill_cols.push_back(j);
            fill_vals.push_back(v);
        }
        if (!fill_cols.empty()) {
            if (grow_row(i, fill_cols, fill_vals) == room::failed) return false;
            for (int j : fill_cols) {
                if (append_to_column(j, i) == room::failed) return false;
            }
        }
    }

    // clear the pivot column; list the changed rows and columns again
    for (int q = ipc_(jpiv); q < ipc_(jpiv) + lenc_(jpiv); ++q) irn_(q) = 0;
    lenc_(jpiv) = 0;
    ipc_(jpiv) = 0;
    advance_active_cols();
    for (int i : pivot_col_rows) {
        if (i == ipiv || active_len(i) == 0) continue;
        row_list_insert(i);
        nzmin_ = std::min(nzmin_, active_len(i));
    }
    for (int j : u_cols) {
        pivpos_[z(j)] = 0;
        seen_[z(j)] = 0;
        if (keep_columns_ && lenc_(j) > 0) {
            col_list_insert(j);
            nzmin_ = std::min(nzmin_, lenc_(j));
        }
    }
    prow_[z(k)] = ipiv;
    pcol_[z(k)] = jpiv;
    row_done_[z(ipiv)] = 1;
    col_done_[z(jpiv)] = 1;
    return true;
}

// ---------------------------------------------------------------------------
// No pivot in either pass: the rows left in the block have no entries. They
// become singular pivots in turn (their L parts to the front), paired with
// the columns that received no pivot.

bool ma30a_run::singular_rest(int k, int ist, int ilast) {
    const int remaining = ilast - k + 1;
    if (iflag_ != 2 && iflag_ != -5) iflag_ = 1;
    irank_ -= remaining - 1;  // pass 2 has counted the first of them
    if (ma30e.abort1) {
        end_structural();
        return false;
    }
    std::vector<int> rows, cols;
    for (int i = ist; i <= ilast; ++i) {
        if (!row_done_[z(i)]) rows.push_back(i);
        if (!col_done_[z(i)]) cols.push_back(i);
    }
    for (std::size_t idx = 0; idx < rows.size(); ++idx) {
        const int i = rows[idx];
        const int kk = k + static_cast<int>(idx);
        stage_ = kk - ist + 1;
        if (lenr_(i) > 0) {
            if (move_to_front(i) == room::failed) return false;
        } else {
            iptr_(i) = 0;
        }
        prow_[z(kk)] = i;
        pcol_[z(kk)] = cols[idx];
        singular_[z(kk)] = 1;
        row_done_[z(i)] = 1;
        col_done_[z(cols[idx])] = 1;
    }
    return true;
}

// ---------------------------------------------------------------------------
// A block of order n >= 2.

bool ma30a_run::large_block(int ist, int ilast) {
    const int n = ilast - ist + 1;
    stage_ = 0;

    // the block's rows must fit the column store
    int nz = 0;
    for (int i = ist; i <= ilast; ++i) nz += lenr_(i);
    minirn_ = std::max(minirn_, nz + 1);
    if (lirn_ <= nz) {
        end_irn_short();
        return false;
    }

    // column-wise copy of the block's pattern at the top of IRN, rows in
    // increasing order within each column
    for (int j = ist; j <= ilast; ++j) lenc_(j) = 0;
    for (int i = ist; i <= ilast; ++i) {
        for (int p = iptr_(i); p < iptr_(i) + lenr_(i); ++p) lenc_(icn_(p)) += 1;
    }
    jactiv_ = lirn_ - nz + 1;
    int pos = jactiv_;
    for (int j = ist; j <= ilast; ++j) {
        ipc_(j) = lenc_(j) > 0 ? pos : 0;
        pos += lenc_(j);
        lenc_(j) = 0;
    }
    for (int i = ist; i <= ilast; ++i) {
        for (int p = iptr_(i); p < iptr_(i) + lenr_(i); ++p) {
            const int j = icn_(p);
            irn_(ipc_(j) + lenc_(j)) = i;
            lenc_(j) += 1;
        }
    }

    // count lists, entered from the last index to the first so that every
    // list starts in increasing index order
    for (int c = 1; c <= n; ++c) {
        ifirst_(c) = 0;
        colhead_[z(c)] = 0;
    }
    if (keep_columns_) {
        for (int j = ilast; j >= ist; --j) {
            if (lenc_(j) > 0) col_list_insert(j);
        }
    }
    for (int i = ilast; i >= ist; --i) {
        if (lenr_(i) > 0) row_list_insert(i);
    }

    nzmin_ = 1;
    msrch_ = ma30i.nsrch;
    for (int s = 1; s <= n; ++s) {
        stage_ = s;
        const int k = ist + s - 1;
        int prow = 0;
        int ppos = 0;
        bool found = search(n, 1, prow, ppos);
        if (!found) {
            msrch_ = n;
            --irank_;
            found = search(n, 2, prow, ppos);
        }
        if (!found) {
            if (!singular_rest(k, ist, ilast)) return false;
            break;
        }
        if (!eliminate(k, prow, ppos)) return false;
    }

    // the block's column lists are empty now
    for (int j = ist; j <= ilast; ++j) {
        for (int q = ipc_(j); lenc_(j) > 0 && q < ipc_(j) + lenc_(j); ++q) irn_(q) = 0;
        lenc_(j) = 0;
        ipc_(j) = 0;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Renumber and permute to pivot order.

void ma30a_run::finish() {
    std::vector<int> colpos(z(nn_) + 1, 0);
    for (int k = 1; k <= nn_; ++k) colpos[z(pcol_[z(k)])] = k;
    for (int p = idisp_(1); p <= iend_; ++p) icn_(p) = colpos[z(icn_(p))];

    std::vector<int> nlenr(z(nn_) + 1), nlenrl(z(nn_) + 1), nip(z(nn_) + 1), niq(z(nn_) + 1);
    for (int k = 1; k <= nn_; ++k) {
        const int r = prow_[z(k)];
        nlenr[z(k)] = lenr_(r);
        nlenrl[z(k)] = lenrl_(r);
        // blocks keep their positions: the end marks stay where they were
        nip[z(k)] = ip_(k) < 0 ? -std::abs(ip_(r)) : std::abs(ip_(r));
        const int col = std::abs(iq_(pcol_[z(k)]));
        niq[z(k)] = singular_[z(k)] ? -col : col;
    }
    for (int k = 1; k <= nn_; ++k) {
        lenr_(k) = nlenr[z(k)];
        lenrl_(k) = nlenrl[z(k)];
        ip_(k) = nip[z(k)];
        iq_(k) = niq[z(k)];
    }
    ip_(nn_) = std::abs(ip_(nn_));
    idisp_(2) = iend_;
    minicn_ = std::max(minicn_, lost_ + iend_);
}

// ---------------------------------------------------------------------------

void ma30a_run::run() {
    ma30i.ndrop = 0;
    ma30f.minirn = 0;
    ma30f.irncp = 0;
    ma30f.icncp = 0;
    iflag_ = 0;
    irank_ = nn_;
    minirn_ = 0;
    minicn_ = idisp_(1) - 1 + licn_ - idisp_(2) + 1;

    // row starts; empty rows get start 0 so that compresses pass them by
    int p = idisp_(2);
    for (int i = 1; i <= nn_; ++i) {
        iptr_(i) = lenr_(i) > 0 ? p : 0;
        p += lenr_(i);
        lenrl_(i) = 0;
        lenc_(i) = 0;
        ipc_(i) = 0;
    }

    // statistics of the diagonal blocks
    if (nn_ >= 2) {
        int rows = 0, nzb = 0, number = 0;
        kyma28a = kyma28a_record{};
        for (int i = 1; i <= nn_; ++i) {
            ++rows;
            nzb += lenr_(i);
            if (ip_(i) < 0 || i == nn_) {
                ++number;
                if (rows > kyma28a.maxdiagnumrows) {
                    kyma28a.maxdiagnumrows = rows;
                    kyma28a.maxdiagnumnz = nzb;
                    kyma28a.maxdiagblocknumber = number;
                }
                kyma28a.totdiagnumnz += nzb;
                rows = 0;
                nzb = 0;
            }
        }
    }

    const std::size_t len = z(nn_) + 1;
    prow_.assign(len, 0);
    pcol_.assign(len, 0);
    singular_.assign(len, 0);
    row_done_.assign(len, 0);
    col_done_.assign(len, 0);
    colhead_.assign(len, 0);
    pivpos_.assign(len, 0);
    seen_.assign(len, 0);
    keep_columns_ = nn_ < ma30i.nsrch;
    iend_ = idisp_(1) - 1;
    iactiv_ = std::min(idisp_(2), licn_ + 1);
    jactiv_ = lirn_ + 1;

    bool ok = true;
    int ist = 1;
    block_ = 0;
    while (ok && ist <= nn_) {
        int ilast = ist;
        while (ilast < nn_ && ip_(ilast) >= 0) ++ilast;
        ++block_;
        first_row_ = ist;
        last_row_ = ilast;
        ok = ist == ilast ? order_one_block(ist) : large_block(ist, ilast);
        ist = ilast + 1;
    }
    if (ok) finish();
    if (iflag_ < 0) {
        idisp_(2) = iactiv_;
        minicn_ = std::max(minicn_, lost_ + iend_);
    }
    ma30f.irank = irank_;
    ma30f.minirn = minirn_;
    ma30f.minicn = minicn_;
}

}  // namespace

void ma30ax(int nn, std::span<int> icn, std::span<float> a, int licn, std::span<int> lenr,
            std::span<int> lenrl, std::span<int> idisp, std::span<int> ip, std::span<int> iq,
            std::span<int> irn, int lirn, std::span<int> lenc, std::span<int> ifirst,
            std::span<int> lastr, std::span<int> nextr, std::span<int> lastc,
            std::span<int> nextc, std::span<int> iptr, std::span<int> ipc, float& u, int& iflag,
            std::string& errmes) {
    BRANTEL_CALLINFO("MA30AX");
    // the threshold is clamped in the caller's variable
    if (!(u <= 0.9999f)) u = 0.9999f;  // also a NaN
    if (u < 0.0f) u = 0.0f;

    if (nn < 1) {
        base::zv_to_out_1("t", 0, base::str(" %% NumDiagBlocks problem"));
        base::set_errmes(errmes, "E-NumDiagBlocks problem in MA30A");
        base::zv_to_out_1("t", 0, base::str("  (ERROR RETURN FROM ROUTINE: MA30AX)"));
        return;
    }
    ma30a_run run(nn, icn, a, licn, lenr, lenrl, idisp, ip, iq, irn, lirn, lenc, ifirst, lastr,
                  nextr, lastc, nextc, iptr, ipc, u, iflag);
    run.run();
}

}  // namespace sparse
