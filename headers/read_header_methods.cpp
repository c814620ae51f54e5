// Parsing and reading headers.
#include "headers/read_header_methods.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <tuple>

#include "base/output.h"
#include "base/callinfo.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/create_header_methods.h"
#include "headers/data_records.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/read_write_error_handler.h"

namespace headers {

namespace {

// The throw carries 1 for a fault of the user's file or request and 4 for a program error. It is
// also what keeps the promise not to return, on which the callers rely when they go on to use what
// they have just checked.
[[noreturn]] void stop(std::string_view caller, const std::string& message, int kind) {
    // A fault of the file names the file and the header before the stop.
    if (kind == base::user_err_id) report_damaged_file(caller, 0, message);
    base::error_stop(caller, message, kind);
    throw base::RunEnd{kind == base::user_err_id ? 1 : 4, message};
}

// Version-1 header after its info record.
void parse_header_v1(int unitnr, header_index& hindex, const std::string& type, const std::string& storage,
                     const std::string& lname, std::vector<std::int32_t> dims);

// The missing friends warned of, as file, header and key: a file read
// several times in a run is indexed each time it is opened.
std::set<std::tuple<std::string, std::string, std::string>>& missing_friends_warned() {
    // The set lasts for the whole run, across files and units, until reset_read_header_methods
    // empties it.
    static std::set<std::tuple<std::string, std::string, std::string>> warned;
    return warned;
}

// A friend of the DATA subheader that the header does not hold on file: the
// long name, symbolic name or set and element information that it stood for
// is missing. The data can still be read, so the run goes on, with a warning
// that names the file, the header and the key, once a run, counted with the
// run's warnings.
void warn_missing_friends(const header_index& hindex, const header_info& data) {
    // Needs the dictionary of the header to be complete: a friend whose subheader merely comes
    // later on file would otherwise be reported as missing.
    for (const base::str& key : list_entries(data.friends_list)) {
        if (hindex.hinfo_dict->haskey(key)) continue;
        const std::string header = trim_right(hindex.header_name.chars());
        // The insertion is also the test: emplace reports false when this file, header and key are
        // already in the set, and the warning is then passed over.
        if (!missing_friends_warned().emplace(error_info_filename(), header, trim_right(key.chars())).second) continue;
        base::zv_to_out_n("t", 0, "%%WARNING. Header '", header, "' of file ", "\\\\b", error_info_filename(),
                          "\\\\b", " names subheader '", trim_right(key.chars()),
                          "' as a friend of its data, but the header has no such subheader.");
        base::zv_to_out_n("t", 0, " Program will continue but you might want to investigate Header '", header,
                          "'.");
        base::zvwrn("in", 1, "general");
    }
}

}  // namespace

// Starts at the unit's current position, not necessarily at the front of the file. Each call of
// parse_next_header leaves the unit at the start of the next header, which is what lets the loop
// simply call it again.
void create_har_file_index(int unitnr) {
    BRANTEL_CALLINFO("CREATE_HAR_FILE_INDEX");
    const std::int64_t pos = unit_position(unitnr);
    const std::int64_t size = unit_file_size(unitnr);
    // An index kept from before is taken over only when the unit stands at the very first byte, as
    // it describes the file from its beginning.
    if (pos == 1 && take_kept_har_file_index(unitnr)) return;
    ensure_har_file_index(unitnr);
    // An empty file, or a unit already past the last byte, ends here with an index but no headers
    // read; parse_next_header would instead fail on the missing name record.
    if (pos > size) return;
    bool at_end = false;
    while (!at_end) {
        header_index_ref hindex;
        header_index_init(hindex);
        parse_next_header(unitnr, hindex, at_end);
        // A later header of the same name (case of A to Z ignored) replaces
        // the earlier one and keeps its place in the order.
        add_header_to_har_file(unitnr, hindex);
    }
}

// Reads the name and info records, lets the version's own parser fill the index, and then skips
// record by record to the next header. A record of exactly 4 bytes is what marks the start of a
// header, so at_end is set only when the file runs out before one is found.
void parse_next_header(int unitnr, const header_index_ref& hindex_ref, bool& at_end) {
    BRANTEL_CALLINFO("PARSE_NEXT_HEADER");
    at_end = false;
    // Until the name has been read, error reports have only this placeholder for the header.
    set_error_info(unitnr, "To be identified");
    if (!hindex_ref) stop("parse_next_header", "Problem hinfo not associated", base::prog_err_id);
    header_index& hindex = *hindex_ref;
    files::unit_inquiry info;
    files::inquire_unit(unitnr, info);
    if (!info.opened || info.access != files::access_kind::stream) {
        stop("parse_next_header", "Problem access /= STREAM", base::prog_err_id);
    }
    const std::int64_t p = unit_position(unitnr);

    // ---- the header-name record
    std::int32_t len = 0;
    // The length is looked at alone before the record is read: in a file of another kind these
    // four bytes may hold any number, and this way it is never used as the size of a read. The
    // unit then goes back to p to read the record whole.
    check_read("parse_next_header", 1, read_length(unitnr, len), 0, 0, "");
    if (len != 4) {
        stop("parse_next_header", "Not a header array file or corrupted file " + trim_right(info.name), base::user_err_id);
    }
    unit_seek(unitnr, p);
    std::vector<std::byte> payload;
    read_record(unitnr, payload, "parse_next_header", 2, 0);
    const std::string name(reinterpret_cast<const char*>(payload.data()), 4);
    set_error_info(unitnr, name);
    // The position of the name record is kept as the start of the header, and transfer_header
    // begins its copy there.
    hindex.pos = p;
    hindex.header_name = base::str(trim_right(name));

    // ---- the info record
    read_record(unitnr, payload, "parse_next_header", 3, 4);
    payload_reader r(payload, "parse_next_header");
    r.blanks(4);
    const std::string type = r.text(2);
    const std::string storage = r.text(4);
    const std::string lname = r.text(70);
    const std::int32_t n = r.i4();
    // The dimensions must fill the rest of the record exactly: with n = 7, 28 bytes have to be
    // left. The test for a negative n must precede the vector below, whose size would become
    // enormous in the cast.
    if (n < 0 || static_cast<std::int64_t>(r.left()) != 4 * static_cast<std::int64_t>(n)) {
        report_damaged_file("parse_next_header", 4, "E-Bad number of dimensions in an info record");
    }
    std::vector<std::int32_t> dims(static_cast<std::size_t>(n));
    for (auto& d : dims) d = r.i4();

    // ---- by the type
    if (type == "1C" || type == "2I" || type == "2R" || type == "RE" || type == "RL") {
        // In version 1 the type itself tells the layout of the data. In version 3 it only selects
        // the parser, and the subheaders that follow describe the contents.
        hindex.headerversion = 1;
        parse_header_v1(unitnr, hindex, type, storage, lname, dims);
    } else if (type == "V3" || type == "V4") {
        hindex.headerversion = 3;
        parse_header_v3(unitnr, hindex);
    } else if (type == "03" || type == "DE" || type == "DL") {
        // Reached only by a V and a digit other than 3 and 4, since those two were taken above.
        stop("parse_main_header", "Found previous attempted version " + type, base::user_err_id);
    } else if (type[0] == 'V' && std::isdigit(static_cast<unsigned char>(type[1]))) {
        base::zv_to_out_n("t", 0, "A more recent version of this program is required to read files containing version ",
                          std::string(1, type[1]), " Headers.");
        stop("parse_main_header", "This program is too old to deal with files header Type " + type, base::user_err_id);
    } else {
        stop("parse_main_header", "Unknown Header Type " + type, base::user_err_id);
    }

    // ---- pass over the data to the next header
    std::int64_t q = unit_position(unitnr);
    const std::int64_t size = unit_file_size(unitnr);
    for (;;) {
        if (q > size) {
            at_end = true;
            return;
        }
        unit_seek(unitnr, q);
        std::int32_t l = 0;
        check_read("parse_next_header", 5, read_length(unitnr, l), 0, 0, "");
        // A record takes its length plus 8 bytes for the two length fields around it. In a file of
        // 100 bytes, 12 remain from position 89, so a length of 4 just fits and 5 is reported as
        // damage. Widening to 64 bits keeps the sum from overflowing.
        if (l < 0 || static_cast<std::int64_t>(l) + 8 > size - q + 1) {
            report_damaged_file("parse_next_header", 6, "E-Record length does not fit the file");
        }
        // The closing length is compared with the opening one before the record is accepted, so
        // damage inside the data is noticed while indexing and not at a later read.
        unit_seek(unitnr, q + 4 + l);
        std::int32_t l1 = 0;
        const int ios1 = read_length(unitnr, l1);
        check_read("parse_next_header", 7, ios1, l, l1, "");
        if (l == 4) {
            // Steps back to the start of this record, because the next call expects to read the
            // name from its opening length on.
            unit_seek(unitnr, q);
            return;
        }
        // The longest record is remembered in the index, and read_header_data passes it on when
        // the data of a version-1 header is read.
        hindex.max_rec_len = std::max<std::int64_t>(hindex.max_rec_len, l);
        q += 8 + static_cast<std::int64_t>(l);
    }
}

namespace {

void parse_set_el_v1(int unitnr, header_index& hindex, header_info& data, std::vector<std::int32_t>& dims7,
                     std::int32_t& n);

// Checks the dimensions against the type, enters the long name and "DATA" in the dictionary, and
// reads the set and element records of type RE. The data values themselves are not read, only
// their position is noted.
void parse_header_v1(int unitnr, header_index& hindex, const std::string& type, const std::string& storage,
                     const std::string& lname, std::vector<std::int32_t> dims) {
    constexpr std::string_view caller = "check_consistentcy_v1";
    const bool matrix = type == "1C" || type == "2I" || type == "2R";
    if (matrix) {
        // The count of dimensions must be checked first: the matrix types read dims[0] and dims[1]
        // below, and the others are treated as having seven.
        if (dims.size() != 2) stop(caller, "Number of dimensions on Header /= 2", base::user_err_id);
        if (storage != "FULL") stop(caller, "Storage Type /= FULL", base::user_err_id);
    } else {
        if (dims.size() != 7) stop(caller, "Number of dimensions on Header /= 7", base::user_err_id);
        if (storage != "FULL" && storage != "SPSE") stop(caller, "Storage Type Unknown", base::user_err_id);
    }
    // A negative result stands for dimensions that have no usable product, and they are refused
    // before any size is derived from them.
    if (checked_product(std::span<const std::int32_t>(dims)) < 0) {
        report_damaged_file(caller, 0, "E-Bad dimensions in an info record");
    }
    std::int32_t n = static_cast<std::int32_t>(dims.size());

    // ---- long name and DATA
    base::str lkey;
    set_header_lname_via_hindex(hindex, lname, lkey);
    header_info_ref data;
    header_info_init(data);
    base::list_str_append(data->friends_list, lkey);
    hindex.hinfo_dict->set(base::str("DATA"), data);
    data->role = base::str("DATA");

    // Must come before the dimensions are stored, since it may lower n: seven dimensions 3, 2, 1,
    // 1, 1, 1, 1 with two known arguments are kept as 3, 2. It also moves the unit past the
    // labelling records.
    if (type == "RE") parse_set_el_v1(unitnr, hindex, *data, dims, n);

    data->onfile_dtype = type;
    data->onfile_storage = storage;
    data->issparse = storage == "SPSE";
    data->data_type = type == "1C" ? 'c' : type == "2I" ? 'i' : 'r';
    if (type == "1C") {
        // For strings the second dimension is the length of each, so dimensions 5 and 12 mean five
        // strings of 12 characters and a single array dimension of 5.
        data->onfile_dim = std::vector<std::int32_t>{dims[0]};
        data->onfile_clen = dims[1];
    } else {
        data->onfile_dim = std::vector<std::int32_t>(dims.begin(), dims.begin() + n);
    }
    // Taken last, when the unit stands at the first data record; taken before the labelling was
    // read, it would point at the set and element record instead.
    data->data_pos = unit_position(unitnr);
}

// Turns the version-1 labelling into the same setel_description that the writers use. The set and
// element record gives names and statuses, and the element names of each distinct known set follow
// in character records of their own, in the order of first appearance.
void parse_set_el_v1(int unitnr, header_index& hindex, header_info& data, std::vector<std::int32_t>& dims7,
                     std::int32_t& n) {
    constexpr std::string_view caller = "parse_set_el_v1";
    std::vector<std::byte> payload;
    read_record(unitnr, payload, caller, 1, 4);
    payload_reader r(payload, caller);
    r.blanks(4);
    const std::int32_t nunique = r.i4();
    const bool know_dim = r.i4() != 0;
    const std::int32_t n1 = r.i4();
    const std::string sym_name = r.text(12);
    const bool know_sets = r.i4() != 0;
    // Bounds n1 before it sizes the vectors below, so a damaged count cannot ask for a huge
    // allocation.
    if (n1 < 0 || n1 > v1_max_dims) report_damaged_file(caller, 2, "E-Bad number of dimensions in a set/element record");
    const std::size_t nn = static_cast<std::size_t>(n1);
    base::str skey;
    set_header_sname_via_hindex(hindex, sym_name, skey);
    base::list_str_append(data.friends_list, skey);
    std::vector<std::string> setnames(nn), status(nn);
    std::vector<std::int32_t> elpos(nn);
    for (auto& s : setnames) s = r.text(12);
    for (auto& s : status) s = r.text(1);
    for (auto& e : elpos) e = r.i4();
    const std::int32_t e = r.i4();
    // The fixed element names of 12 characters each must fill the rest of the record exactly: with
    // e = 2, 24 bytes must be left.
    if (e < 0 || e > n1 || static_cast<std::int64_t>(r.left()) != 12 * static_cast<std::int64_t>(e)) {
        report_damaged_file(caller, 3, "E-Bad count of fixed elements in a set/element record");
    }
    std::vector<std::string> elnames(static_cast<std::size_t>(e));
    for (auto& s : elnames) s = r.text(12);
    // Only when the record says that the dimensions are known does the caller's count change;
    // otherwise all seven are kept.
    if (know_dim) n = n1;
    // With unknown sets no element records are expected, so the unit already stands at the data.
    // The coefficient name has been added by then and is kept.
    if (!know_sets) return;

    // ---- element names of each distinct set, and the fixed elements; the
    // names are appended as they are read, so no count from the file sizes
    // storage before the records bear it out
    std::string buffer;
    // Addresses are 1-based and count names, not characters. Three arguments, a known set of 3
    // elements, a fixed element and the same set again, get 1, 4 and 1; four names are then stored
    // and nread is 1. An address of 0 means that no names are held.
    std::vector<std::int32_t> addr(nn, 0);
    std::int64_t first = 1;
    std::size_t iel = 0;
    std::int32_t nread = 0;
    for (std::size_t i = 0; i < nn; ++i) {
        const std::string& st = status[i];
        if (st == "e") {
            if (iel >= elnames.size()) report_damaged_file(caller, 5, "E-Fewer fixed elements than arguments of status e");
            // A fixed element takes the next name from the record and one place in the buffer, in
            // argument order, so that the address of a following set counts it as well.
            buffer += elnames[iel];
            addr[i] = static_cast<std::int32_t>(first);
            ++iel;
            ++first;
        } else if (st == "k" || st == "u") {
            std::size_t j = 0;
            bool found = false;
            for (; j < i; ++j) {
                // Fixed arguments are skipped in the search, as they store a single element and
                // not the list of their set.
                if (status[j] != "e" && setnames[j] == setnames[i]) { found = true; break; }
            }
            if (found) {
                // The same set name must have the same size both times, because the names are held
                // once and shared. A difference in status is only announced, and reading goes on.
                if (dims7[j] != dims7[i]) stop(caller, "Two sets with different different number of elements", base::user_err_id);
                if (status[j] != status[i]) {
                    base::zv_to_out_n("t", 0, " Set '", trim_right(setnames[i]),
                                      "' on File was defined multiple times but elements status is inconsistent");
                    base::zv_to_out_n("t", 0, " Program will continue but you might want to investigate Header '",
                                      hindex.header_name.chars(), "'.");
                }
                if (st == "k") addr[i] = addr[j];
            } else if (st == "k") {
                const std::int64_t m = dims7[i];
                // Appends the names of the set to the buffer and moves the unit past their
                // records, which must happen in argument order to keep in step with the file.
                read_header_1c_appended(unitnr, 12, m, buffer, hindex.max_rec_len);
                addr[i] = static_cast<std::int32_t>(first);
                first += m;
                ++nread;
            }
        } else {
            stop(caller, "Bad ArgStatus", base::user_err_id);
        }
    }
    setel_description d;
    d.setnames = setnames;
    d.argstatus = status;
    d.elements = std::move(buffer);
    d.lenelements = 12;
    d.elemaddr = addr;
    d.arraydims.assign(dims7.begin(), dims7.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(nn, dims7.size())));
    // The description needs one size per argument; places beyond the dimensions at hand are filled
    // with 0.
    d.arraydims.resize(nn, 0);
    d.elementnums = elpos;
    base::str sekey;
    set_header_setel_info_via_hindex(hindex, d, sekey);
    base::list_str_append(data.friends_list, sekey);
    // The number of distinct sets stated in the record must equal the number read. If it does not,
    // the unit is not where the data starts, and the values would be read from the wrong place.
    if (nread != nunique) stop(caller, "nunique /= nread", base::user_err_id);
}

}  // namespace

// Reads key records until "END ". Small subheaders are loaded at once, while the data block of
// "DATA" is only skipped, so indexing a file does not bring its arrays into memory.
void parse_header_v3(int unitnr, header_index& hindex) {
    BRANTEL_CALLINFO("PARSE_HEADER_V3");
    constexpr std::string_view caller = "parse_header_v3";
    std::vector<std::byte> payload;
    for (;;) {
        // The position is taken before the key is read, so that the subheader is recorded from its
        // key record on.
        const std::int64_t kpos = unit_position(unitnr);
        read_record(unitnr, payload, caller, 1, 4);
        payload_reader r(payload, caller);
        r.blanks(4);
        const std::string key = r.text(4);
        if (r.left() != 0) report_damaged_file(caller, 2, "E-Bad key record");
        if (key == "    ") stop(caller, "Problem blanks when subhead expected", base::user_err_id);
        if (key == "END ") {
            // Every header carries its data in a DATA subheader; one without
            // it is a damaged file, not a request the program can serve.
            const header_info_ref data = hindex.hinfo_dict->get(base::str("DATA"));
            if (!data) stop(caller, "Header has no DATA subheader", base::user_err_id);
            // Checked only at the end key, when all subheaders have been entered and a friend not
            // found is really absent.
            warn_missing_friends(hindex, *data);
            return;
        }
        const base::str k(key);
        replicate_header_from_file(unitnr, hindex, k, kpos);
        header_info_ref h = hindex.hinfo_dict->get(k);
        if (h->data_type == 'v') continue;  // no data block follows
        if (key == "DATA") {
            skip_data_block_v3(unitnr, hindex.max_rec_len);
        } else {
            store_data_from_file(unitnr, hindex, k);
        }
    }
}

// Finds the subheader through the index, goes to the position noted while parsing and reads by the
// header's version. Without a subheader name, "DATA" is meant. A header never indexed with a data
// position stops the run before the seek.
void read_header_data(int unitnr, std::string_view header, std::optional<std::string_view> subheader) {
    BRANTEL_CALLINFO("READ_HEADER_DATA");
    set_error_info(unitnr, header);
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, false);
    const base::str key(subheader ? trim_right(*subheader) : std::string("DATA"));
    header_info_ref h = hindex->hinfo_dict->get(key);
    if (!h) stop("read_header_data", "Subheader does not exist", base::prog_err_id);
    if (h->data_pos < 0) stop("read_header_data", "POS <0", base::prog_err_id);
    unit_seek(unitnr, h->data_pos);
    if (hindex->headerversion == 3) {
        read_data_v3(unitnr, *h);
    } else {
        read_data_v1(unitnr, *h, hindex->max_rec_len);
    }
}

void reset_read_header_methods() { missing_friends_warned().clear(); }

// Copies a header as raw records to the end of the other file, without interpreting its values.
// The whole header is gathered in memory first, so a fault in the source stops the run before the
// target file is touched.
void transfer_header(std::string_view header, int inunit, int outunit) {
    BRANTEL_CALLINFO("TRANSFER_HEADER");
    constexpr std::string_view caller = "transfer_header";
    // Each check names the file it looked in, so that the report of a missing
    // or doubled header points at the right file.
    set_error_info(inunit, header);
    if (!file_has_header(inunit, header)) stop(caller, "Header Not on Infile upon transfer", base::user_err_id);
    set_error_info(outunit, header);
    if (file_has_header(outunit, header)) stop(caller, "Header already on Outfile upon transfer", base::user_err_id);
    set_error_info(inunit, header);
    header_index_ref hindex;
    get_header_index(inunit, header, hindex, false);
    // Positions are 1-based, so the first free byte is one past the size; a file of 100 bytes gets
    // the new header at 101.
    const std::int64_t o = unit_file_size(outunit) + 1;
    record_writer w(o);
    unit_seek(inunit, hindex->pos);
    std::vector<std::byte> payload;
    const std::int64_t insize = unit_file_size(inunit);
    // Every record is copied whole, whatever its length.
    bool first = true;
    while (unit_position(inunit) <= insize) {
        const std::int64_t at = unit_position(inunit);
        std::int32_t l = 0;
        check_read(caller, 1, read_length(inunit, l), 0, 0, "");
        // The first record has to be the 4-byte name. The next one of that length belongs to the
        // following header and ends the copy, and for the last header the file size does.
        if (first && l != 4) stop(caller, "Not at Header ???", base::prog_err_id);
        if (!first && l == 4) break;
        unit_seek(inunit, at);
        read_record(inunit, payload, caller, 2, 0);
        w.begin_record();
        w.text(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
        w.end_record();
        first = false;
    }
    // A write that fails names the file written to.
    set_error_info(outunit, header);
    check_write(caller, 3, w.flush_to(outunit));
    // The new copy is parsed from the target file itself, so that its index entry holds positions
    // there; those in the source's entry would be wrong for this unit. This must wait until the
    // records have been flushed.
    unit_seek(outunit, o);
    header_index_ref copy;
    header_index_init(copy);
    bool at_end = false;
    parse_next_header(outunit, copy, at_end);
    set_header_under_key(outunit, base::str(trim_right(header)), copy);
}

}  // namespace headers
