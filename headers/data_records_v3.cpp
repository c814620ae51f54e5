// Version-3 data blocks. Every record: 8 blanks, an 8-byte counter of the
// block's records still to come (this one included, the last holds 1), then
// by kind:
//   numeric full    m, position of the first value, m values
//   numeric sparse  m, ordinal of the first entry, m positions, m values
//   character full  m, ordinal of the first string, per string its trimmed
//                   length (4 bytes) and its characters
//   character sparse m, ordinal of the first entry, m positions, then per
//                   string its trimmed length and characters; blank strings
//                   are not stored
#include <algorithm>
#include <cmath>

#include "base/output.h"
#include "headers/data_records.h"
#include "headers/data_records_common.h"
#include "headers/read_write_error_handler.h"

namespace headers {

using detail::prog_stop;

namespace {

constexpr std::string_view wcaller = "write_subheader_data_v3";

// The branch is picked at compile time: float goes to f4s, double to f8s, and whatever else T is
// goes to i4s. A new element type therefore needs its own branch, or it falls into the 4-byte
// integer one.
template <class T>
void put_values(record_writer& w, std::span<const T> v) {
    if constexpr (std::is_same_v<T, float>) {
        w.f4s(v);
    } else if constexpr (std::is_same_v<T, double>) {
        w.f8s(v);
    } else {
        w.i4s(v);
    }
}

template <class T>
void put_value(record_writer& w, T v) {
    put_values(w, std::span<const T>(&v, 1));
}

// T is the type on file, while dat may hold its numbers as another type. Full and sparse output
// share one gathering step, so positions and values both follow the walk order of the index.
template <class T>
void write_numeric(record_writer& w, const data_container& dat, bool issparse) {
    // The values in walk order: in place when the memory holds them as T in
    // one run, else a copy.
    constexpr char letter = std::is_same_v<T, float> ? 'r' : std::is_same_v<T, double> ? 'd' : 'i';
    std::vector<T> copied;
    std::span<const T> vals;
    if (dat.thisdata == letter) vals = detail::walk_as_one_run(*dat.index, dat.view<T>());
    // An empty span means either that no in-place run was found or that the array has no elements.
    // Both go through container_values, which fills the copy as T or reports that the memory type
    // does not fit.
    if (vals.empty()) {
        if (!detail::container_values(dat, copied)) {
            prog_stop(wcaller, "Bad combination '?' '" + std::string(1, dat.thisdata) + "'");
        }
        vals = copied;
    }
    const auto total = static_cast<std::int64_t>(vals.size());
    if (!issparse) {
        const std::int64_t nrec = records_for(total, full_values_per_record);
        std::int64_t next = 0;
        // r is the countdown counter and next the number of values already written. If the limit
        // were 10 and 25 values needed 3 records, they would carry counter, m and first position
        // as 3, 10, 1 then 2, 10, 11 then 1, 5, 21.
        for (std::int64_t r = nrec; r >= 1; --r) {
            const std::int64_t m = std::min(full_values_per_record, total - next);
            w.begin_record();
            w.blanks(8);
            w.i8(r);
            w.i8(m);
            w.i8(next + 1);
            put_values(w, vals.subspan(static_cast<std::size_t>(next), static_cast<std::size_t>(m)));
            w.end_record();
            next += m;
        }
        return;
    }
    // Sparse: the non-zero values with their ranks in walk order.
    std::vector<std::int64_t> pos;
    std::vector<T> nz;
    for (std::int64_t k = 0; k < total; ++k) {
        // Negative zero compares equal to 0 and is dropped, so it reads back as plain zero; a NaN
        // compares unequal and is kept. The values 0, 5, 0, 7 give positions 2, 4 and values 5, 7.
        if (vals[static_cast<std::size_t>(k)] != 0) {
            pos.push_back(k + 1);
            nz.push_back(vals[static_cast<std::size_t>(k)]);
        }
    }
    const auto count = static_cast<std::int64_t>(nz.size());
    const std::int64_t nrec = records_for(count, sparse_entries_per_record);
    std::int64_t next = 0;
    for (std::int64_t r = nrec; r >= 1; --r) {
        const std::int64_t m = std::min(sparse_entries_per_record, count - next);
        w.begin_record();
        w.blanks(8);
        w.i8(r);
        w.i8(m);
        // This ordinal counts stored entries, not array positions. The reader checks it against
        // the number of entries it has taken so far.
        w.i8(next + 1);
        // All positions of the record go out before its first value, and read_numeric takes them
        // in the same two passes.
        for (std::int64_t k = 0; k < m; ++k) w.i8(pos[static_cast<std::size_t>(next + k)]);
        for (std::int64_t k = 0; k < m; ++k) put_value(w, nz[static_cast<std::size_t>(next + k)]);
        w.end_record();
        next += m;
    }
}

// Full and sparse blocks differ in two ways here: sparse drops blank strings and writes the
// position list. The lengths and characters that follow have the same form in both.
void write_strings(record_writer& w, const data_container& dat, std::int32_t clen, bool issparse) {
    const std::vector<std::string> strs = detail::container_strings(dat, clen);
    std::vector<std::int64_t> pos;
    std::vector<std::string> kept;
    for (std::size_t k = 0; k < strs.size(); ++k) {
        std::string t = trim_right(strs[k]);
        // In a full block a blank string stays as an entry of length 0, because the reader numbers
        // full entries by counting them and a gap would shift every later string.
        if (issparse && t.empty()) continue;
        pos.push_back(static_cast<std::int64_t>(k) + 1);
        kept.push_back(std::move(t));
    }
    const auto count = static_cast<std::int64_t>(kept.size());
    // The limit assumes each string has its full length: clen characters, 4 bytes for the length,
    // and 8 more for the position when sparse. With clen 12 a sparse string is charged 24 bytes
    // and a full one 16. Trimming can only make the record shorter than that.
    const std::int64_t limit = char_budget_per_record / (static_cast<std::int64_t>(clen) + (issparse ? 12 : 4));
    if (limit < 1) prog_stop(wcaller, "E-String length too long for a Header Array record");
    const std::int64_t nrec = records_for(count, limit);
    std::int64_t next = 0;
    for (std::int64_t r = nrec; r >= 1; --r) {
        const std::int64_t m = std::min(limit, count - next);
        w.begin_record();
        w.blanks(8);
        w.i8(r);
        w.i8(m);
        w.i8(next + 1);
        if (issparse) {
            for (std::int64_t k = 0; k < m; ++k) w.i8(pos[static_cast<std::size_t>(next + k)]);
        }
        for (std::int64_t k = 0; k < m; ++k) {
            const std::string& t = kept[static_cast<std::size_t>(next + k)];
            w.i4(static_cast<std::int32_t>(t.size()));
            w.text(t);
        }
        w.end_record();
        next += m;
    }
}

}  // namespace

void write_subheader_data_v3(record_writer& w, const header_info& hinfo) {
    const data_container& dat = hinfo.in_data;
    const char ft = hinfo.data_type;
    const char mt = dat.thisdata;
    // The checks below carry on straight after calling this, for example to use dat.index, so they
    // rely on prog_stop not returning.
    const auto bad = [&] {
        prog_stop(wcaller, "Bad combination '" + std::string(1, ft) + "' '" + std::string(1, mt) + "'");
    };
    // Type v has no data block, so it leaves before the index check and needs no array.
    if (ft == 'v') return;
    if (ft == 'l' || ft == 'q') {
        // Logical and 8-byte integer data have no record layout on file.
        prog_stop(wcaller, "E-Data of type '" + std::string(1, ft) +
                               "' cannot be written to a Header Array file");
    }
    if (!dat.index) bad();
    switch (ft) {
        case 'c':
            if (mt != 'c' && mt != 's') bad();
            write_strings(w, dat, dat.c_len, hinfo.issparse);
            return;
        // Real types on file accept integer, 4-byte or 8-byte real memory, with write_numeric
        // fetching the values as the file type. Integer on file accepts integer memory alone.
        case 'd':
            if (mt != 'i' && mt != 'r' && mt != 'd') bad();
            write_numeric<double>(w, dat, hinfo.issparse);
            return;
        case 'i':
            if (mt != 'i') bad();
            write_numeric<std::int32_t>(w, dat, hinfo.issparse);
            return;
        case 'r':
            if (mt != 'i' && mt != 'r' && mt != 'd') bad();
            write_numeric<float>(w, dat, hinfo.issparse);
            return;
        default:
            bad();
    }
}

// ---- reading -------------------------------------------------------------------------

namespace {

constexpr std::string_view rcaller = "read_data_v3";

// One record of a block: checks the framing, the blanks and that the counter
// runs down by one; returns the payload reader positioned after the counter.
struct block_reader {
    int unitnr;
    std::string_view caller;
    std::vector<std::byte> payload;
    std::int64_t counter = 0;  // counter of the last record read; 0 before the first
    payload_reader next() {
        read_record(unitnr, payload, caller, 1, 8);
        payload_reader p(payload, caller);
        p.blanks(8);
        const std::int64_t c = p.i8();
        // The first record may start at any counter from 1 up, and each later one must be exactly
        // one lower. Counters 3, 2, 1 pass, while 3, 1 is reported at the second record.
        if (c < 1 || (counter != 0 && c != counter - 1)) report_damaged_file(caller, 2, "nrec problem");
        counter = c;
        return p;
    }
    // This is false before the first next() call, so the callers test it after reading a record. A
    // block whose first counter is 1 consists of that single record.
    bool done() const { return counter == 1; }
};

// F is the type on file and each call consumes one value from p. As in put_values, any type other
// than float or double is taken as a 4-byte integer.
template <class F>
F get_value(payload_reader& p) {
    if constexpr (std::is_same_v<F, float>) {
        return p.f4();
    } else if constexpr (std::is_same_v<F, double>) {
        return p.f8();
    } else {
        return p.i4();
    }
}

// F is the type on file and M the type in memory. Elements are reached through the container's
// shared indexer, whose offsets are 1-based, hence the off - 1 when indexing mem.
template <class F, class M>
void read_numeric(int unitnr, header_info& h, std::span<M> mem) {
    indexer& ix = *h.in_data.index;
    const std::int64_t total = ix.nitertot;
    constexpr std::int64_t w = sizeof(F);
    block_reader br{unitnr, rcaller, {}};
    if (h.issparse) {
        // The block lists the non-zero values alone, so each element of the walk is cleared first;
        // otherwise unlisted ones would keep their old contents.
        walk_elements(ix, [&](std::int64_t off) { mem[static_cast<std::size_t>(off - 1)] = M{}; });
        detail::rank_cursor cur{ix};
        std::int64_t entries = 0, last = 0;
        do {
            payload_reader p = br.next();
            const std::int64_t m = p.i8();
            const std::int64_t first = p.i8();
            // Dividing the bytes left, instead of multiplying m, keeps a huge count from
            // overflowing and bounds the vector allocated below. With 4-byte values an entry takes
            // 12 bytes, so 120 bytes left allow at most 10 entries.
            if (m < 0 || m > static_cast<std::int64_t>(p.left()) / (8 + w) || first != entries + 1) {
                report_damaged_file(rcaller, 3, "E-Bad count in a sparse data record");
            }
            std::vector<std::int64_t> pos(static_cast<std::size_t>(m));
            for (auto& q : pos) {
                q = p.i8();
                // Since last starts at 0 and is carried across records, positions must rise
                // strictly through the whole block and lie in 1 to total. This keeps the store
                // below within the walk and also limits the entries to total, so no separate check
                // of the sum is needed.
                if (q <= last || q > total) {
                    report_damaged_file(rcaller, 4, "E-Sparse positions missing, repeated or out of order");
                }
                last = q;
            }
            for (std::int64_t q : pos) {
                const F v = get_value<F>(p);
                mem[static_cast<std::size_t>(cur.offset_of(q) - 1)] = detail::convert_value<M>(v, rcaller);
            }
            entries += m;
        } while (!br.done());
        // The indexer belongs to the container and the cursor has used it, so it is restarted
        // before returning.
        indexer_restart(ix);
        return;
    }
    std::int64_t done = 0;
    do {
        payload_reader p = br.next();
        const std::int64_t m = p.i8();
        const std::int64_t first = p.i8();
        if (m < 0 || m > static_cast<std::int64_t>(p.left()) / w || first != done + 1 || m > total - done) {
            report_damaged_file(rcaller, 5, "E-Bad count in a data record");
        }
        // The values are stored from wherever the indexer stands, so it must be at its first
        // element on entry. It then runs on from one record into the next without being reset.
        for (std::int64_t k = 0; k < m; ++k) {
            mem[static_cast<std::size_t>(ix.offset - 1)] = detail::convert_value<M>(get_value<F>(p), rcaller);
            ix.step(1);
        }
        done += m;
    } while (!br.done());
    indexer_restart(ix);
    // A surplus was already refused by m > total - done, so a mismatch here can only be a
    // shortage. A full block has to supply each element, as nothing was cleared beforehand.
    if (done != total) report_damaged_file(rcaller, 6, "E-Data block holds fewer values than the array");
}

// Puts string t into item r (1-based) of a character container.
struct string_sink {
    // Memory type s holds one string object per element; otherwise a string is spread over clen
    // single characters of the walk.
    data_container& dat;
    detail::rank_cursor cur;
    std::int64_t clen;  // memory c: characters per string
    void put(std::int64_t r, std::string_view t) {
        if (dat.thisdata == 's') {
            dat.view<base::str>()[static_cast<std::size_t>(cur.offset_of(r) - 1)] = base::str(t);
            return;
        }
        auto chars = dat.view<char>();
        // Called for its effect: it brings the walk to the first character of string r, and the
        // returned offset is not needed.
        cur.offset_of(r);
        // The characters of one string are the next clen steps of the walk.
        for (std::int64_t k = 0; k < clen; ++k) {
            // Short strings are filled up with blanks and long ones are cut: with clen 5 "abc" is
            // stored with two trailing blanks, with clen 2 as "ab".
            chars[static_cast<std::size_t>(cur.ix.offset - 1)] = k < static_cast<std::int64_t>(t.size()) ? t[static_cast<std::size_t>(k)] : ' ';
            if (k + 1 < clen) cur.ix.step(1);
        }
        if (clen > 0) {
            // The loop stops on the last character, so this step moves to the next string. The
            // rank must go up with it, or the cursor's count would no longer match the place of
            // the walk.
            cur.ix.step(1);
            ++cur.rank;
        }
    }
};

void read_strings(int unitnr, header_info& h) {
    data_container& dat = h.in_data;
    indexer& ix = *dat.index;
    // For memory type c the first dimension holds the characters and the others count strings:
    // dimensions 12 by 5 mean 5 strings of 12 characters. For type s every dimension counts
    // strings.
    const std::int64_t clen_mem = dat.thisdata == 'c' && ix.ndim > 0 ? ix.inds[0].dim_size : 1;
    std::int64_t total = 1;
    for (int k = dat.thisdata == 'c' ? 1 : 0; k < ix.ndim; ++k) total *= ix.inds[static_cast<std::size_t>(k)].dim_size;
    // Without dimensions the product loop leaves total at 1, so it is set to 0 to make clear that
    // there is no string to fill.
    if (dat.thisdata == 'c' && ix.ndim == 0) total = 0;
    const std::int64_t clen_file = h.onfile_clen;
    // Unlisted strings are blank.
    if (dat.thisdata == 's') {
        walk_elements(ix, [&](std::int64_t off) { dat.view<base::str>()[static_cast<std::size_t>(off - 1)] = base::str(""); });
    } else {
        walk_elements(ix, [&](std::int64_t off) { dat.view<char>()[static_cast<std::size_t>(off - 1)] = ' '; });
    }
    string_sink sink{dat, detail::rank_cursor{ix, 1, dat.thisdata == 'c' ? clen_mem : 1}, clen_mem};
    // A memory c walk moves by whole strings; rank_cursor steps clen_mem
    // elements per rank, and put() leaves the walk at the next string.
    sink.cur.step_size = dat.thisdata == 'c' ? clen_mem : 1;
    block_reader br{unitnr, rcaller, {}};
    std::int64_t entries = 0, last = 0;
    do {
        payload_reader p = br.next();
        const std::int64_t m = p.i8();
        const std::int64_t first = p.i8();
        // The least an entry can take: a 4-byte length, plus an 8-byte position when sparse. The
        // characters come on top, so this bounds m before the vector is allocated but does not
        // prove that the texts fit.
        const std::int64_t per = h.issparse ? 12 : 4;
        if (m < 0 || m > static_cast<std::int64_t>(p.left()) / per || first != entries + 1 ||
            (!h.issparse && m > total - entries)) {
            report_damaged_file(rcaller, 7, "E-Bad count in a character data record");
        }
        std::vector<std::int64_t> pos(static_cast<std::size_t>(m));
        for (std::int64_t k = 0; k < m; ++k) {
            if (h.issparse) {
                const std::int64_t q = p.i8();
                if (q <= last || q > total) {
                    report_damaged_file(rcaller, 8, "E-Sparse positions missing, repeated or out of order");
                }
                pos[static_cast<std::size_t>(k)] = last = q;
            } else {
                // Full entries carry no positions, so they are numbered on from the earlier
                // records: after 10 entries the first string of the next record is item 11.
                pos[static_cast<std::size_t>(k)] = entries + k + 1;
            }
        }
        for (std::int64_t k = 0; k < m; ++k) {
            const std::int32_t t = p.i4();
            // The range is tested before the cast to size_t, where a negative length would turn
            // into a huge one.
            if (t < 0 || t > clen_file) report_damaged_file(rcaller, 9, "E-Bad string length in a character data record");
            // The text is read even when a zero character length in memory means it is not stored,
            // because p must move past it to reach the next length.
            const std::string s = p.text(static_cast<std::size_t>(t));
            if (clen_mem > 0 || dat.thisdata == 's') sink.put(pos[static_cast<std::size_t>(k)], s);
        }
        entries += m;
    } while (!br.done());
    indexer_restart(ix);
    // A sparse block may list fewer strings than the array has, since the rest were blanked above;
    // a full block may not.
    if (!h.issparse && entries != total) {
        report_damaged_file(rcaller, 10, "E-Data block holds fewer strings than the array");
    }
}

// A block of numbers of file type F into a memory array of type r, d or i;
// any other memory type cannot hold it.
template <class F>
void read_numeric_block(int unitnr, header_info& h) {
    data_container& dat = h.in_data;
    switch (dat.thisdata) {
        case 'r': return read_numeric<F>(unitnr, h, dat.view<float>());
        case 'd': return read_numeric<F>(unitnr, h, dat.view<double>());
        case 'i': return read_numeric<F>(unitnr, h, dat.view<std::int32_t>());
        default: print_appropriate_error(rcaller, dat.thisdata, h.data_type, std::nullopt);
    }
}

}  // namespace

std::string char_to_data_str(char type_letter) {
    std::string name;
    switch (type_letter) {
        case 'c': name = "Character"; break;
        case 'd': name = "8byte Real"; break;
        case 'i': name = "4byte Integer"; break;
        case 'l': name = "Logical"; break;
        case 'q': name = "8byte Integer"; break;
        case 'r': name = "4byte Real"; break;
        case 's': name = "String"; break;
        default: {
            const std::string message = std::string("Unknwon data type ") + type_letter;
            base::error_stop("ichar_to_data_str", message, base::user_err_id);
            throw base::RunEnd{1, "E-" + message};  // error_stop ends the run
        }
    }
    // Names are padded to a fixed 16 characters. The longest has 13, so nothing is cut;
    // print_appropriate_error trims the padding off again.
    name.resize(16, ' ');
    return name;
}

// out_type is the memory type. The type on file comes from in_type when that is given; in_type_c2
// is looked at only without it, and if both are absent the empty code ends in the unknown type
// error.
void print_appropriate_error(std::string_view caller, char out_type, std::optional<char> in_type,
                             std::optional<std::string_view> in_type_c2) {
    const std::string out_name = trim_right(char_to_data_str(out_type));
    char in_letter = in_type.value_or(' ');
    if (!in_type) {
        const std::string_view code = in_type_c2.value_or("");
        if (code == "1C") {
            in_letter = 'c';
        } else if (code == "2I") {
            in_letter = 'i';
        } else if (code == "2R" || code == "RE" || code == "RL") {
            in_letter = 'r';
        } else {
            const std::string message = "Unknwon data type " + std::string(code);
            base::error_stop("print_appropriate_error", message, base::user_err_id);
            throw base::RunEnd{1, "E-" + message};  // error_stop ends the run
        }
    }
    const std::string in_name = trim_right(char_to_data_str(in_letter));
    base::zv_to_out_1("t", 0, base::str("   Can not read " + in_name + " into array of type " + out_name + "\\\\n"));
    // Names the file and the header being read, then stops as a user error.
    report_damaged_file(caller, 0, "incompatible data types on file and demanded by user");
}

// Chooses the reader by the type on file, then by the memory type.
void read_data_v3(int unitnr, header_info& h) {
    data_container& dat = h.in_data;
    const char ft = h.data_type;
    const char mt = dat.thisdata;
    if (ft == 'v') return;  // no data block
    // Any of the three numeric types on file may go into any of the three in memory, so real data
    // can be read into integers although the writer does not store real memory as integers. Types
    // l and q are refused here.
    const bool readable = ((ft == 'r' || ft == 'd' || ft == 'i') && (mt == 'r' || mt == 'd' || mt == 'i')) ||
                          (ft == 'c' && (mt == 'c' || mt == 's'));
    if (!readable) print_appropriate_error(rcaller, mt, ft, std::nullopt);
    if (!dat.index) prog_stop(rcaller, "E-No array to read into");
    switch (ft) {
        case 'c': return read_strings(unitnr, h);
        case 'd': return read_numeric_block<double>(unitnr, h);
        case 'i': return read_numeric_block<std::int32_t>(unitnr, h);
        // Only r is left at this point, as the check above has refused every type other than c, d,
        // i and r.
        default: return read_numeric_block<float>(unitnr, h);
    }
}

// The unit must stand at the leading length marker of the block's first record and ends up just
// past the last one. max_rec_len is raised to the longest record met and keeps a larger value
// passed in.
void skip_data_block_v3(int unitnr, std::int64_t& max_rec_len) {
    std::int64_t counter = 0;
    do {
        const std::int64_t start = unit_position(unitnr);
        std::int32_t len = 0;
        check_read("skip_data_block_v3", 1, read_length(unitnr, len), 0, 0, "");
        // 16 bytes are the blanks plus the counter, and a record takes 8 bytes more than len for
        // its two length markers. Positions are 1-based: from 101 in a file of 200 bytes 100
        // remain, so len may be at most 92. Widening len first keeps the addition from
        // overflowing.
        if (len < 16 || static_cast<std::int64_t>(len) + 8 > unit_file_size(unitnr) - start + 1) {
            report_damaged_file("skip_data_block_v3", 2, "E-Record length does not fit the file");
        }
        std::vector<std::byte> head(16);
        check_read("skip_data_block_v3", 3, read_bytes(unitnr, head), 0, 0, "");
        payload_reader p(head, "skip_data_block_v3");
        p.blanks(8);
        const std::int64_t c = p.i8();
        // The same countdown rule as in block_reader, so a block that is skipped has its record
        // sequence checked as well.
        if (c < 1 || (counter != 0 && c != counter - 1)) report_damaged_file("skip_data_block_v3", 4, "nrec problem");
        counter = c;
        max_rec_len = std::max<std::int64_t>(max_rec_len, len);
        // Jumps over the payload to the trailing length marker: with start 101 and len 92 that is
        // position 197. Reading the marker then leaves the unit at the next record.
        unit_seek(unitnr, start + 4 + len);
        std::int32_t len1 = 0;
        const int ios1 = read_length(unitnr, len1);
        check_read("skip_data_block_v3", 5, ios1, len, len1, "");
    } while (counter != 1);
}

}  // namespace headers
