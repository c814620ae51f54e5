// Version-1 data records. Every record begins with 4 blanks and (except the
// first record of "RE"/"RL" data) the count of the block's records still to
// come, this one included.
//   "1C"      total strings, strings in this record, the strings at c each
//   "2I","2R" d1, d2, the slice (first/last index in dimension 1, then 2),
//             the slice's values
//   "RE","RL" full: 7 and the 7 dimensions; per slice a record of 14 first
//             and last indices and a record of values
//             sparse: the count of non-zeros, 4, 4, 80 blanks; then records
//             of count, m, m positions and m values
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "base/cell_blocks.h"
#include "headers/create_header_methods.h"
#include "headers/data_records.h"
#include "headers/data_records_common.h"
#include "headers/nonzero_reals.h"

namespace headers {

using detail::prog_stop;

// ---- writing ---------------------------------------------------------------------------

void write_header_1c(record_writer& w, const data_container& dat, std::int32_t len_out) {
    const std::int64_t c = dat.thisdata == 'c' ? dat.c_len : len_out;
    if (dat.thisdata != 'c' && dat.thisdata != 's') {
        prog_stop("write_data_v1", "Bad combination '1C' '" + std::string(1, dat.thisdata) + "'");
    }
    // Strings held in one unbroken run, as str (a set's element names) or as
    // fields of characters one after another, are written in place; any
    // other walk is copied out first.
    const std::span<base::str> run =
        dat.thisdata == 's' ? detail::walk_as_one_run(*dat.index, dat.view<base::str>()) : std::span<base::str>{};
    const indexer& ix = *dat.index;
    const auto field = static_cast<std::size_t>(dat.thisdata == 'c' && ix.ndim > 0 ? ix.inds[0].dim_size : 0);
    const std::span<char> char_run =
        field > 0 ? detail::walk_as_one_run(*dat.index, dat.view<char>()) : std::span<char>{};
    // A shared list of element names written at the width it was made with
    // is its block of names as it stands.
    const std::shared_ptr<const std::string> block =
        run.empty() ? nullptr : shared_element_block(run, static_cast<std::size_t>(c));
    const bool in_place = !run.empty() || !char_run.empty();
    const std::vector<std::string> strs =
        in_place ? std::vector<std::string>{} : detail::container_strings(dat, static_cast<std::int32_t>(c));
    const auto total = static_cast<std::int64_t>(!run.empty()        ? run.size()
                                                 : !char_run.empty() ? char_run.size() / field
                                                                     : strs.size());
    const auto string_at = [&](std::int64_t at) -> std::string_view {
        const auto k = static_cast<std::size_t>(at);
        if (!run.empty()) return run[k].chars();
        if (!char_run.empty()) return std::string_view(char_run.data() + k * field, field);
        return strs[k];
    };
    // A string length of 0 puts every string in one record.
    const std::int64_t limit = c == 0 ? std::max<std::int64_t>(total, 1) : char_budget_per_record / c;
    if (limit < 1) prog_stop("write_header_1c", "E-String length too long for a Header Array record");
    const std::int64_t nrec = records_for(total, limit);
    std::int64_t next = 0;
    for (std::int64_t r = nrec; r >= 1; --r) {
        const std::int64_t k = std::min(limit, total - next);
        w.begin_record();
        w.blanks(4);
        w.i4(static_cast<std::int32_t>(r));
        w.i4(static_cast<std::int32_t>(total));
        w.i4(static_cast<std::int32_t>(k));
        if (block) {
            w.text(std::string_view(*block).substr(static_cast<std::size_t>(next * c), static_cast<std::size_t>(k * c)));
        } else {
            w.texts(static_cast<std::size_t>(k), static_cast<std::size_t>(c),
                    [&](std::size_t j) { return string_at(next + static_cast<std::int64_t>(j)); });
        }
        w.end_record();
        next += k;
    }
}

void write_header_2x(record_writer& w, const data_container& dat, bool integer, std::int32_t d1,
                     std::int32_t d2, std::int64_t& max_rec_len) {
    // The values in walk order: in place when they lie in one run of the
    // type written, else a copy.
    std::vector<float> rcopy;
    std::vector<std::int32_t> icopy;
    std::span<const float> rv;
    std::span<const std::int32_t> iv;
    bool ok = true;
    if (integer) {
        if (dat.thisdata == 'i') iv = detail::walk_as_one_run(*dat.index, dat.view<std::int32_t>());
        if (iv.empty()) {
            ok = dat.thisdata == 'i' && detail::container_values(dat, icopy);
            iv = icopy;
        }
    } else {
        rv = detail::contiguous_reals(dat);
        if (rv.empty()) {
            ok = detail::container_values(dat, rcopy);
            rv = rcopy;
        }
    }
    if (!ok) {
        prog_stop("write_data_v1", std::string("Bad combination '") + (integer ? "2I" : "2R") + "' '" +
                                       std::string(1, dat.thisdata) + "'");
    }
    const std::int64_t dims[2] = {d1, d2};
    std::vector<slice_box> boxes = compute_slices(dims, matrix_values_per_record);
    const std::int64_t total = d1 * static_cast<std::int64_t>(d2);
    if (total != static_cast<std::int64_t>(integer ? iv.size() : rv.size())) {
        prog_stop("write_data_v1", "E-Matrix dimensions do not fit the array");
    }
    if (boxes.empty()) boxes.push_back(slice_box{{1, 1}, {d1, d2}});  // no element: one empty record
    const auto nrec = static_cast<std::int64_t>(boxes.size());
    max_rec_len = 0;
    for (std::int64_t s = 0; s < nrec; ++s) {
        const slice_box& b = boxes[static_cast<std::size_t>(s)];
        const std::int64_t m = total == 0 ? 0 : b.count();
        const std::int64_t first = total == 0 ? 1 : box_first_rank(b, dims);
        w.begin_record();
        w.blanks(4);
        w.i4(static_cast<std::int32_t>(nrec - s));
        w.i4(d1);
        w.i4(d2);
        w.i4(static_cast<std::int32_t>(b.lo[0]));
        w.i4(static_cast<std::int32_t>(b.hi[0]));
        w.i4(static_cast<std::int32_t>(b.lo[1]));
        w.i4(static_cast<std::int32_t>(b.hi[1]));
        const auto from = static_cast<std::size_t>(first - 1);
        const auto n = static_cast<std::size_t>(m);
        if (integer) {
            w.i4s(iv.subspan(from, n));
        } else {
            w.f4s(rv.subspan(from, n));
        }
        w.end_record();
        max_rec_len = std::max<std::int64_t>(max_rec_len, 32 + 4 * m);
    }
}

void write_header_re_v1(record_writer& w, const data_container& dat, std::span<const std::int64_t> dims7,
                        bool issparse) {
    // The values in walk order: in place when they lie in one run of reals,
    // else a copy.
    std::vector<float> copied;
    std::span<const float> vals = detail::contiguous_reals(dat);
    if (vals.empty()) {
        if (!detail::container_values(dat, copied)) {
            prog_stop("write_data_v1", "Bad combination 'r' '" + std::string(1, dat.thisdata) + "'");
        }
        vals = copied;
    }
    if (checked_product(dims7) != static_cast<std::int64_t>(vals.size())) {
        prog_stop("write_data_v1", "E-Dimensions do not fit the array");
    }
    if (issparse) {
        // The count of non-zeros is the one that decided sparse storage when
        // the array was attached, just before this write; the gathering
        // below checks it against the array as it goes.
        const std::int64_t count = dat.nnon_zero;
        if (count < 0 || count > static_cast<std::int64_t>(vals.size())) {
            prog_stop("write_data_v1", "E-Count of non-zeros does not fit the array");
        }
        w.begin_record();
        w.blanks(4);
        w.i4(static_cast<std::int32_t>(count));
        w.i4(4);
        w.i4(4);
        w.blanks(80);
        w.end_record();
        const auto per_record = static_cast<std::size_t>(sparse_entries_per_record);
        std::vector<std::int32_t> pos(per_record);
        std::vector<float> nz(per_record);
        nonzero_gatherer gather{vals};
        const std::int64_t nrec = records_for(count, sparse_entries_per_record);
        std::int64_t next = 0;
        for (std::int64_t r = nrec; r >= 1; --r) {
            const std::int64_t m = std::min(sparse_entries_per_record, count - next);
            const auto len = static_cast<std::size_t>(m);
            if (gather.take(std::span<std::int32_t>(pos).first(len), std::span<float>(nz).first(len)) != len) {
                prog_stop("write_data_v1", "E-Array holds fewer non-zeros than were counted");
            }
            w.begin_record();
            w.blanks(4);
            w.i4(static_cast<std::int32_t>(r));
            w.i4(static_cast<std::int32_t>(count));
            w.i4(static_cast<std::int32_t>(m));
            w.i4s(std::span<const std::int32_t>(pos).first(len));
            w.f4s(std::span<const float>(nz).first(len));
            w.end_record();
            next += m;
        }
        if (!gather.rest_is_zero()) prog_stop("write_data_v1", "E-Array holds more non-zeros than were counted");
        return;
    }
    // Full: an array with no element has no slice, so its data is the first
    // record alone (records left 1).
    const std::vector<slice_box> boxes = compute_slices(dims7, full_values_per_record);
    const auto nrec = 2 * static_cast<std::int64_t>(boxes.size()) + 1;
    w.begin_record();
    w.blanks(4);
    w.i4(static_cast<std::int32_t>(nrec));
    w.i4(7);
    for (std::int64_t d : dims7) w.i4(static_cast<std::int32_t>(d));
    w.end_record();
    std::int64_t left = nrec - 1;
    for (const slice_box& b : boxes) {
        w.begin_record();
        w.blanks(4);
        w.i4(static_cast<std::int32_t>(left--));
        for (std::size_t i = 0; i < 7; ++i) {
            w.i4(static_cast<std::int32_t>(b.lo[i]));
            w.i4(static_cast<std::int32_t>(b.hi[i]));
        }
        w.end_record();
        const std::int64_t first = box_first_rank(b, dims7);
        w.begin_record();
        w.blanks(4);
        w.i4(static_cast<std::int32_t>(left--));
        w.f4s(vals.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(b.count())));
        w.end_record();
    }
}

// ---- reading -------------------------------------------------------------------------------

namespace {

constexpr std::string_view rcaller = "read_data_v1";

// Counters of version-1 records: the first record any count of at least 1,
// every later one exactly one less.
struct v1_counter {
    std::int32_t last = 0;
    void next(std::int32_t c, std::string_view caller) {
        if (c < 1 || (last != 0 && c != last - 1)) report_damaged_file(caller, 20, "E-Record counter out of step");
        last = c;
    }
    bool done() const { return last == 1; }
};

// Stores value v (file type F) at the walk's current element of memory M.
template <class M>
struct numeric_sink {
    std::span<M> mem;
    indexer& ix;
    template <class F>
    void put(F v) {
        mem[static_cast<std::size_t>(ix.offset - 1)] = detail::convert_value<M>(v, rcaller);
        ix.step(1);
    }
};

template <class M>
void read_matrix(int unitnr, header_info& h, std::span<M> mem, bool integer, std::int64_t& max_rec_len) {
    indexer& ix = *h.in_data.index;
    const std::int64_t total = ix.nitertot;
    numeric_sink<M> sink{mem, ix};
    std::vector<std::byte> payload;
    v1_counter ctr;
    std::int64_t done = 0;
    do {
        read_record(unitnr, payload, rcaller, 21, 4);
        max_rec_len = std::max<std::int64_t>(max_rec_len, static_cast<std::int64_t>(payload.size()));
        payload_reader p(payload, rcaller);
        p.blanks(4);
        ctr.next(p.i4(), rcaller);
        const std::int64_t d[2] = {p.i4(), p.i4()};
        slice_box b{{0, 0}, {0, 0}};
        b.lo[0] = p.i4(); b.hi[0] = p.i4(); b.lo[1] = p.i4(); b.hi[1] = p.i4();
        if (checked_product(d) != total) report_damaged_file(rcaller, 22, "E-Matrix dimensions differ from the header's");
        if (total == 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (b.lo[i] < 1 || b.hi[i] < b.lo[i] || b.hi[i] > d[i]) report_damaged_file(rcaller, 23, "E-Bad slice in a data record");
        }
        if (!box_is_run(b, d) || box_first_rank(b, d) != done + 1) {
            report_damaged_file(rcaller, 24, "E-Slices missing, repeated or out of order");
        }
        const std::int64_t m = b.count();
        p.need(4 * m);
        for (std::int64_t k = 0; k < m; ++k) {
            if (integer) {
                sink.put(p.i4());
            } else {
                sink.put(p.f4());
            }
        }
        done += m;
    } while (!ctr.done());
    indexer_restart(ix);
    if (done != total) report_damaged_file(rcaller, 25, "IREC > 1, not all data read");
}

// A long run is cleared in parts on the threads, each part long enough for
// its sweep to outweigh waking them.
template <class M>
void clear_in_parts(std::span<M> run) {
    constexpr std::int64_t values_per_part = std::int64_t{1} << 19;
    const auto n = static_cast<std::int64_t>(run.size());
    base::for_cell_blocks(n, base::cell_block_count(n, values_per_part), [&](const base::cell_block& b) {
        std::fill(run.begin() + (b.first - 1), run.begin() + b.last, M{});
    });
}

template <class M>
void read_re(int unitnr, header_info& h, std::span<M> mem, std::int64_t& max_rec_len) {
    indexer& ix = *h.in_data.index;
    const std::int64_t total = ix.nitertot;
    // The slice records and the value records keep a buffer each, so that
    // neither is cleared and grown again for every record.
    std::vector<std::byte> payload;
    std::vector<std::byte> values_payload;
    const auto next_record = [&](int line, std::vector<std::byte>& buffer) {
        read_record(unitnr, buffer, rcaller, line, 4);
        max_rec_len = std::max<std::int64_t>(max_rec_len, static_cast<std::int64_t>(buffer.size()));
        payload_reader p(buffer, rcaller);
        p.blanks(4);
        return p;
    };
    if (h.issparse) {
        // An array whose walk is one run in memory is cleared in one sweep
        // and each value goes to its rank's place in the run; any other walk
        // is followed element by element.
        const std::span<M> run = detail::walk_as_one_run(ix, mem);
        if (!run.empty()) {
            clear_in_parts(run);
        } else {
            walk_elements(ix, [&](std::int64_t off) { mem[static_cast<std::size_t>(off - 1)] = M{}; });
        }
        payload_reader p0 = next_record(30, payload);
        const std::int64_t nnz = p0.i4();
        if (nnz < 0 || nnz > total) report_damaged_file(rcaller, 31, "E-Bad count of non-zero values");
        detail::rank_cursor cur{ix};
        v1_counter ctr;
        std::int64_t entries = 0, last = 0;
        std::vector<std::int64_t> pos;
        do {
            payload_reader p = next_record(32, values_payload);
            ctr.next(p.i4(), rcaller);
            const std::int64_t n2 = p.i4();
            const std::int64_t m = p.i4();
            if (n2 != nnz || m < 0 || m > nnz - entries) report_damaged_file(rcaller, 33, "E-Bad count in a sparse data record");
            p.need(8 * m);
            pos.resize(static_cast<std::size_t>(m));
            for (auto& q : pos) {
                q = p.i4();
                if (q <= last || q > total) report_damaged_file(rcaller, 34, "E-Sparse positions missing, repeated or out of order");
                last = q;
            }
            for (std::int64_t q : pos) {
                const float v = p.f4();
                // Sparse values are truncated toward zero into integers; full
                // storage rounds them (numeric_sink).
                const M value = detail::convert_value<M>(v, rcaller, detail::int_rule::truncate);
                if (!run.empty()) {
                    run[static_cast<std::size_t>(q - 1)] = value;
                } else {
                    mem[static_cast<std::size_t>(cur.offset_of(q) - 1)] = value;
                }
            }
            entries += m;
        } while (!ctr.done());
        indexer_restart(ix);
        if (entries != nnz) report_damaged_file(rcaller, 35, "E-Sparse data holds fewer values than its count");
        return;
    }
    payload_reader p0 = next_record(40, payload);
    v1_counter ctr;
    ctr.next(p0.i4(), rcaller);
    if (p0.i4() != 7) report_damaged_file(rcaller, 41, "Number of dimensions on Header /= 7");
    std::vector<std::int64_t> d(7);
    for (auto& e : d) e = p0.i4();
    if (checked_product(d) != total) report_damaged_file(rcaller, 42, "E-Dimensions differ from the header's");
    if (ctr.last % 2 != 1) report_damaged_file(rcaller, 43, "E-Record counter out of step");
    numeric_sink<M> sink{mem, ix};
    // Reals into an array whose walk is one run: each record's values go to
    // their place in the run, as they stand into 4-byte reals and widened
    // into 8-byte ones.
    std::span<M> run;
    if constexpr (std::is_floating_point_v<M>) run = detail::walk_as_one_run(ix, mem);
    std::int64_t done = 0;
    while (!ctr.done()) {
        payload_reader pp = next_record(44, payload);
        ctr.next(pp.i4(), rcaller);
        slice_box b{std::vector<std::int64_t>(7), std::vector<std::int64_t>(7)};
        for (std::size_t i = 0; i < 7; ++i) {
            b.lo[i] = pp.i4();
            b.hi[i] = pp.i4();
            if (b.lo[i] < 1 || b.hi[i] < b.lo[i] || b.hi[i] > d[i]) report_damaged_file(rcaller, 45, "E-Bad slice in a data record");
        }
        if (!box_is_run(b, d) || box_first_rank(b, d) != done + 1) {
            report_damaged_file(rcaller, 46, "E-Slices missing, repeated or out of order");
        }
        const std::int64_t m = b.count();
        if constexpr (std::is_same_v<M, float>) {
            if (!run.empty()) {
                // The values go from the file straight to their place in the run.
                std::array<std::byte, 8> head{};
                const std::span<std::byte> body = std::as_writable_bytes(run.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(m)));
                if (read_record_split(unitnr, head, body, rcaller, 47, 4)) {
                    max_rec_len = std::max<std::int64_t>(max_rec_len, static_cast<std::int64_t>(head.size() + body.size()));
                    payload_reader ph(head, rcaller);
                    ph.blanks(4);
                    ctr.next(ph.i4(), rcaller);
                    done += m;
                    continue;
                }
            }
        }
        payload_reader pv = next_record(47, values_payload);
        ctr.next(pv.i4(), rcaller);
        if (static_cast<std::int64_t>(pv.left()) != 4 * m) report_damaged_file(rcaller, 48, "E-Slice and values record differ");
        if (!run.empty()) {
            const std::span<const std::byte> raw = pv.bytes(static_cast<std::size_t>(4 * m));
            if constexpr (std::is_same_v<M, float>) {
                std::memcpy(run.data() + done, raw.data(), raw.size());
            } else {
                M* to = run.data() + done;
                for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k) {
                    float v;
                    std::memcpy(&v, raw.data() + 4 * k, sizeof v);
                    to[k] = detail::convert_value<M>(v, rcaller);
                }
            }
        } else {
            for (std::int64_t k = 0; k < m; ++k) sink.put(pv.f4());
        }
        done += m;
    }
    indexer_restart(ix);
    if (done != total) report_damaged_file(rcaller, 49, "IREC > 1, not all data read");
}

}  // namespace

namespace {

// The records of a 1C array: each record's strings, first the number of
// the strings before it, handed to put_record in place (k strings of clen
// characters, one after another) where clen is not negative, and otherwise
// string by string to put.
void read_1c_records(int unitnr, std::int32_t clen, std::int64_t count,
                     const std::function<void(std::int64_t, std::int64_t, std::span<const std::byte>)>& put_record,
                     const std::function<void(std::int64_t, std::string_view)>& put, std::int64_t& max_rec_len) {
    constexpr std::string_view caller = "read_1C_v1";
    std::vector<std::byte> payload;
    v1_counter ctr;
    std::int64_t done = 0;
    do {
        read_record(unitnr, payload, caller, 50, 4);
        max_rec_len = std::max<std::int64_t>(max_rec_len, static_cast<std::int64_t>(payload.size()));
        payload_reader p(payload, caller);
        p.blanks(4);
        ctr.next(p.i4(), caller);
        const std::int64_t total = p.i4();
        const std::int64_t k = p.i4();
        if (total != count) report_damaged_file(caller, 51, "E-Number of strings differs from the header's");
        if (k < 0 || k > count - done) report_damaged_file(caller, 52, "Not fully processed");
        p.need(k * clen);
        if (clen >= 0) {
            put_record(done, k, p.bytes(static_cast<std::size_t>(k * clen)));
        } else {
            for (std::int64_t j = 0; j < k; ++j) put(done + j, p.text(static_cast<std::size_t>(clen)));
        }
        done += k;
    } while (!ctr.done());
    if (done != count) report_damaged_file(caller, 53, "IREC > 1, not all data read");
}

}  // namespace

void read_header_1c(int unitnr, std::int32_t clen, std::int64_t count,
                    const std::function<void(std::int64_t, std::string_view)>& put, std::int64_t& max_rec_len) {
    // Each string is handed over in place in the record.
    const auto each = [&](std::int64_t first, std::int64_t k, std::span<const std::byte> strings) {
        const auto length = static_cast<std::size_t>(clen);
        for (std::int64_t j = 0; j < k; ++j) {
            const std::span<const std::byte> b = strings.subspan(static_cast<std::size_t>(j) * length, length);
            put(first + j, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        }
    };
    read_1c_records(unitnr, clen, count, each, put, max_rec_len);
}

void read_header_1c_appended(int unitnr, std::int32_t clen, std::int64_t count, std::string& out,
                             std::int64_t& max_rec_len) {
    const auto whole = [&](std::int64_t, std::int64_t, std::span<const std::byte> strings) {
        out.append(reinterpret_cast<const char*>(strings.data()), strings.size());
    };
    read_1c_records(unitnr, clen, count, whole, [&](std::int64_t, std::string_view s) { out += s; }, max_rec_len);
}

// Chooses the reader by the version-1 type on file, then by the memory type.
void read_data_v1(int unitnr, header_info& h, std::int64_t& max_rec_len) {
    data_container& dat = h.in_data;
    const char mt = dat.thisdata;
    const std::string& t = h.onfile_dtype;
    const bool is_1c = t == "1C", is_2i = t == "2I", is_2r = t == "2R", is_re = t == "RE" || t == "RL";
    // Any other version-1 type reads nothing and reports nothing.
    if (!is_1c && !is_2i && !is_2r && !is_re) return;
    const bool readable = (is_1c && (mt == 'c' || mt == 's')) || (is_2i && mt == 'i') ||
                          (is_2r && (mt == 'r' || mt == 'd')) || (is_re && (mt == 'r' || mt == 'd' || mt == 'i'));
    if (!readable) print_appropriate_error(rcaller, mt, std::nullopt, t);
    if (!dat.index) prog_stop(rcaller, "E-No array to read into");
    indexer& ix = *dat.index;
    if (is_1c) {
        std::int64_t count = 1;
        for (int k = mt == 'c' ? 1 : 0; k < ix.ndim; ++k) count *= ix.inds[static_cast<std::size_t>(k)].dim_size;
        const std::int64_t clen_mem = mt == 'c' && ix.ndim > 0 ? ix.inds[0].dim_size : 0;
        // Strings into characters whose walk is one run of them all: each
        // goes to its own slot of clen_mem characters, blank-padded.
        if (mt == 'c' && clen_mem > 0) {
            const std::span<char> run = detail::walk_as_one_run(ix, dat.view<char>());
            if (!run.empty() && static_cast<std::int64_t>(run.size()) == count * clen_mem) {
                const auto width = static_cast<std::size_t>(clen_mem);
                read_header_1c(unitnr, h.onfile_clen, count, [&](std::int64_t i, std::string_view s) {
                    char* const to = run.data() + static_cast<std::size_t>(i) * width;
                    const std::size_t n = std::min(s.size(), width);
                    std::memcpy(to, s.data(), n);
                    std::memset(to + n, ' ', width - n);
                }, max_rec_len);
                indexer_restart(ix);
                return;
            }
        }
        detail::rank_cursor cur{ix, 1, mt == 'c' ? clen_mem : 1};
        // Where the walk's characters of one string lie side by side (the
        // first part of each slot of a wider array, say), a string is put in
        // at once and the walk moved on to the next string in one step, as
        // clen_mem steps of its first loop position would move it.
        const index_sub& chars_loop = ix.inds[0];
        const bool string_in_one_run = mt == 'c' && ix.ndim >= 2 && chars_loop.do_increment == step_action::increment &&
                                       chars_loop.increment == 1 && chars_loop.dim_size == clen_mem;
        read_header_1c(unitnr, h.onfile_clen, count, [&](std::int64_t i, std::string_view s) {
            if (mt == 's') {
                dat.view<base::str>()[static_cast<std::size_t>(cur.offset_of(i + 1) - 1)] = base::str(s);
                return;
            }
            if (clen_mem == 0) return;
            cur.offset_of(i + 1);
            auto chars = dat.view<char>();
            if (string_in_one_run) {
                char* const to = chars.data() + (ix.offset - 1);
                const std::size_t width = static_cast<std::size_t>(clen_mem);
                const std::size_t n = std::min(s.size(), width);
                std::memcpy(to, s.data(), n);
                std::memset(to + n, ' ', width - n);
                ix.step(2);
                ++cur.rank;
                return;
            }
            for (std::int64_t k = 0; k < clen_mem; ++k) {
                chars[static_cast<std::size_t>(ix.offset - 1)] = k < static_cast<std::int64_t>(s.size()) ? s[static_cast<std::size_t>(k)] : ' ';
                ix.step(1);
            }
            ++cur.rank;
        }, max_rec_len);
        indexer_restart(ix);
        return;
    }
    if (is_2i) return read_matrix(unitnr, h, dat.view<std::int32_t>(), true, max_rec_len);
    if (is_2r) {
        if (mt == 'r') return read_matrix(unitnr, h, dat.view<float>(), false, max_rec_len);
        return read_matrix(unitnr, h, dat.view<double>(), false, max_rec_len);
    }
    switch (mt) {
        case 'r': return read_re(unitnr, h, dat.view<float>(), max_rec_len);
        case 'd': return read_re(unitnr, h, dat.view<double>(), max_rec_len);
        default: return read_re(unitnr, h, dat.view<std::int32_t>(), max_rec_len);
    }
}

}  // namespace headers
