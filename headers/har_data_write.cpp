// Writing headers.
#include "headers/har_data_write.h"

#include "base/callinfo.h"
#include "base/termination.h"
#include "headers/data_records.h"
#include "headers/har_files.h"
#include "headers/read_write_error_handler.h"

namespace headers {

namespace {

// Appends one header to the end of a file in either of two layouts. write_header_to_file writes
// the name record, settles the version and hands one record_writer to write_header_v1 or
// write_header_v3, then flushes it. Version 1 gathers the long name, symbol name and set structure
// from the friends of the DATA subheader into fixed records; version 3 writes every subheader with
// its own description and friends list. Both call set_hinfo_data_onfile immediately before the
// data records, so that the position it stores is where the data begins.
[[noreturn]] void write_stop(std::string_view caller, const std::string& message) {
    base::error_stop(caller, message, base::prog_err_id);
    // Keeps the [[noreturn]] promise should error_stop come back; running off the end of such a
    // function is undefined behaviour.
    throw base::RunEnd{4, message};
}

// A null subheader and one without strings both give an empty string, so callers can pass a
// lookup's result straight in.
std::string first_string(const header_info_ref& h) {
    if (!h) return {};
    auto s = h->in_data.view<base::str>();
    return s.empty() ? std::string() : s[0].chars();
}

// Writes the labelling record, then one block of element names for each distinct set with known
// elements. Without a structure the record still goes out, with the symbol name, zero counts and
// both flags 0.
void write_se_records_v1(record_writer& w, header_index& hindex, const header_info_ref& structure,
                         const std::string& sym_name) {
    constexpr std::string_view caller = "write_SE_records_v1";
    std::vector<std::string> setnames, status, elnames;
    std::vector<std::int32_t> elpos;
    std::vector<header_info_ref> new_sets;
    std::vector<std::pair<std::string, base::str>> seen;  // set name and describing key of "k" sets
    if (structure) {
        auto e = structure->in_data.view<base::str>();
        // The strings come in pairs, a set name followed by the key of the subheader describing
        // it, so 6 strings mean 3 arguments.
        const std::size_t n = e.size() / 2;
        if (n > static_cast<std::size_t>(v1_max_dims)) write_stop(caller, "E-Too many arguments for a version-1 header");
        for (std::size_t i = 0; i < n; ++i) {
            const base::str& set = e[2 * i];
            const base::str& key = e[2 * i + 1];
            header_info_ref x = hindex.hinfo_dict->get(key);
            if (!x) write_stop(caller, "E-Set and element structure names a missing subheader");
            setnames.push_back(set.chars());
            std::int32_t position = 0;
            if (base::equals_str_char(x->role, "ElementSet")) {
                status.push_back("k");
                bool is_new = true;
                // A set used by several arguments is stored once. Arguments COM, REG, COM give
                // three names and three 'k' marks but two entries in new_sets. A repeated name
                // must carry the same key, since only one element list is written for it.
                for (const auto& [name, k] : seen) {
                    if (base::equals_str_char(set, name)) {
                        if (!base::equals(k, key)) write_stop(caller, "%%WARNING same set name uses different links");
                        is_new = false;
                    }
                }
                if (is_new) {
                    seen.emplace_back(set.chars(), key);
                    new_sets.push_back(x);
                }
            } else if (base::equals_str_char(x->role, "IntegerSet")) {
                status.push_back("u");
            } else if (base::equals_str_char(x->role, "ElementInd")) {
                // Only these arguments add to elnames, so its count can be smaller than the number
                // of arguments; their order is kept.
                status.push_back("e");
                elnames.push_back(first_string(x));
                header_info_ref addr;
                base::str akey;
                get_header_friend_by_role(hindex, x->friends_list, base::str("ElAddress"), addr, akey);
                if (addr) {
                    auto v = addr->in_data.view<std::int32_t>();
                    if (!v.empty()) position = v[0];
                }
            } else {
                write_stop(caller, "E-Unknown role " + x->role.chars() + " in a set and element structure");
            }
            // Pushed for every argument, with 0 where no element address applies, so that
            // positions stay aligned with setnames and status.
            elpos.push_back(position);
        }
    }
    const bool know = static_cast<bool>(structure);
    w.begin_record();
    w.blanks(4);
    w.i4(static_cast<std::int32_t>(new_sets.size()));
    w.i4(know ? 1 : 0);
    w.i4(static_cast<std::int32_t>(setnames.size()));
    w.text(sym_name, 12);
    w.i4(know ? 1 : 0);
    for (const auto& s : setnames) w.text(s, 12);
    for (const auto& s : status) w.text(s, 1);
    for (std::int32_t p : elpos) w.i4(p);
    w.i4(static_cast<std::int32_t>(elnames.size()));
    for (const auto& s : elnames) w.text(s, 12);
    w.end_record();
    // Blocks follow in order of first appearance among the 'k' arguments, matching the count of
    // new sets at the head of the record.
    for (const header_info_ref& s : new_sets) write_header_1c(w, s->in_data, 12);
}

// Chooses one of five type codes from the data type, the rank and the presence of labelling, then
// writes description, labelling if needed, and data.
void write_header_v1(record_writer& w, header_index& hindex) {
    header_info_ref data = hindex.hinfo_dict->get(base::str("DATA"));
    if (!data || !data->in_data.index) write_stop("write_header_to_file", "E-Header has no data to write");
    std::string lname(70, ' '), sym_name;
    header_info_ref structure;
    for (const base::str& key : list_entries(data->friends_list)) {
        header_info_ref f = hindex.hinfo_dict->get(key);
        if (!f) continue;
        if (base::equals_str_char(f->role, "LongName")) lname = fixed_width(first_string(f), 70);
        if (base::equals_str_char(f->role, "SymName")) sym_name = fixed_width(first_string(f), 12);
        if (base::equals_str_char(f->role, "SetElStruc")) structure = f;
    }
    const data_container& dat = data->in_data;
    const char ft = data->data_type;
    // Either a symbol name or a set structure is enough to ask for labelling records, but only for
    // reals.
    const bool se_needed = ft == 'r' && (trim_right(sym_name).size() > 0 || structure);
    std::vector<std::int64_t> dims(dat.data_dim->begin(), dat.data_dim->end());

    std::string type;
    std::string storage = "FULL";
    std::vector<std::int64_t> info_dims;
    if (ft == 'c' || ft == 's') {
        if (dims.size() > 1) write_stop("write_data_v1", "E-Character data of more than one dimension in version 1");
        type = "1C";
        // The string length takes the place of the second dimension, and data without dimensions
        // counts as one string: no dimensions and length 12 give 1, 12.
        info_dims = {dims.empty() ? 1 : dims[0], dat.c_len};
    } else if (ft == 'i' || ft == 'r') {
        // A plain 3 by 4 real is written as 2R with dimensions 3, 4. Give it a symbol name and it
        // becomes RE with 3, 4, 1, 1, 1, 1, 1; a third dimension without labelling makes it RL.
        const bool seven = ft == 'r' && (dims.size() > 2 || se_needed);
        const std::size_t width = seven ? 7 : 2;
        // Integers stop here above 2 dimensions, but write_header_to_file has already turned those
        // of 3 to 7 dimensions into type 'r', so they take the seven-dimension path.
        if (dims.size() > width) write_stop("write_data_v1", "E-Too many dimensions for a version-1 header");
        info_dims = dims;
        info_dims.resize(width, 1);
        type = ft == 'i' ? "2I" : seven ? (se_needed ? "RE" : "RL") : "2R";
        if (seven && data->issparse) storage = "SPSE";
    } else {
        write_stop("write_data_v1", "Bad combination '" + std::string(1, ft) + "' '" + std::string(1, dat.thisdata) + "'");
    }
    w.begin_record();
    w.blanks(4);
    w.text(type, 2);
    w.text(storage, 4);
    w.text(lname, 70);
    w.i4(static_cast<std::int32_t>(info_dims.size()));
    for (std::int64_t d : info_dims) w.i4(static_cast<std::int32_t>(d));
    w.end_record();
    data->onfile_storage = storage;
    data->onfile_dtype = type;

    // Has to come before the position is taken on the next line, or the stored data position would
    // point at the labelling records.
    if (type == "RE") write_se_records_v1(w, hindex, structure, sym_name);
    set_hinfo_data_onfile(w.position(), *data);
    if (type == "1C") {
        write_header_1c(w, dat, dat.c_len);
    } else if (type == "2I" || type == "2R") {
        write_header_2x(w, dat, type == "2I", static_cast<std::int32_t>(info_dims[0]),
                        static_cast<std::int32_t>(info_dims[1]), hindex.max_rec_len);
    } else {
        write_header_re_v1(w, dat, info_dims, data->issparse);
    }
}

// Writes an opening record, then key, description, friends and data for each subheader in the
// dictionary, and a closing END record.
void write_header_v3(record_writer& w, header_index& hindex) {
    w.begin_record();
    w.blanks(4);
    w.text("V4");
    w.text("Ver4");
    w.text(v3_info_text, 70);
    w.i4(0);
    w.end_record();
    for (const base::str& key : hindex.hinfo_dict->keys()) {
        header_info_ref h = hindex.hinfo_dict->get(key);
        const data_container& dat = h->in_data;
        if (!dat.data_dim) write_stop("write_subheader_v3", "E-Subheader " + key.chars() + " has no data description");
        // Marks the key record, whereas the data position set further down lies three records
        // later.
        h->pos = w.position();
        w.begin_record();
        w.blanks(4);
        w.text(key.chars(), 4);
        w.end_record();

        const std::vector<std::int32_t>& dims = *dat.data_dim;
        const bool chars = h->data_type == 'c';
        w.begin_record();
        w.blanks(8);
        w.text(std::string(1, h->data_type));
        w.text(std::string(1, h->transfer_type));
        w.text(h->issparse ? "SPSE" : "FULL");
        w.text(h->role.chars(), 10);
        // For strings the length counts as an extra leading dimension: 5 strings of 12 characters
        // are written as 2, 12, 5.
        w.i4(static_cast<std::int32_t>(dims.size() + (chars ? 1 : 0)));
        if (chars) w.i4(dat.c_len);
        for (std::int32_t d : dims) w.i4(d);
        w.end_record();

        const std::vector<base::str> friends = list_entries(h->friends_list);
        w.begin_record();
        w.blanks(8);
        w.i4(static_cast<std::int32_t>(friends.size()));
        for (const base::str& f : friends) w.text(f.chars(), 4);
        w.end_record();

        set_hinfo_data_onfile(w.position(), *h);
        write_subheader_data_v3(w, *h);
    }
    w.begin_record();
    w.blanks(4);
    w.text("END ");
    w.end_record();
}

}  // namespace

// Stores where the data starts and its shape. For characters the index's first dimension is
// skipped, because the string length is kept in onfile_clen; without an index the stored shape
// becomes empty.
void set_hinfo_data_onfile(std::int64_t pos, header_info& hdata) {
    hdata.data_pos = pos;
    const data_container& dat = hdata.in_data;
    hdata.onfile_clen = dat.c_len;
    std::vector<std::int32_t> dims;
    if (dat.index) {
        for (int k = dat.thisdata == 'c' ? 1 : 0; k < dat.index->ndim; ++k) {
            dims.push_back(static_cast<std::int32_t>(dat.index->inds[static_cast<std::size_t>(k)].dim_size));
        }
    }
    hdata.onfile_dim = std::move(dims);
}

void write_header_to_file(int unitnr, std::string_view header, std::optional<std::int32_t> forced_hversion) {
    BRANTEL_CALLINFO("WRITE_HEADER_TO_FILE");
    if (!file_has_header(unitnr, header)) {
        write_stop("write_header_to_file", "Header " + trim_right(header) + " not registered");
    }
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, false);
    // The forced version is stored in the index itself, so it stays in force after this call.
    if (forced_hversion) hindex->headerversion = *forced_hversion;
    const std::int64_t s = unit_file_size(unitnr);
    set_error_info(unitnr, fixed_width(hindex->header_name.chars(), 4));

    // Positions count from 1: a file of 1000 bytes puts the new header at 1001.
    record_writer w(s + 1, unitnr);
    w.begin_record();
    w.text(hindex->header_name.chars(), 4);
    w.end_record();

    // Integer arrays of 3 to 7 dimensions are written as version-1 reals.
    header_info_ref data = hindex->hinfo_dict->get(base::str("DATA"));
    if (data && data->in_data.thisdata == 'i' && data->in_data.data_dim &&
        data->in_data.data_dim->size() >= 3 && data->in_data.data_dim->size() <= 7) {
        // Overrides even a forced version 3. Only data_type changes; thisdata still says the
        // values in memory are integers.
        hindex->headerversion = 1;
        data->data_type = 'r';
    }
    if (hindex->headerversion == 1) {
        write_header_v1(w, *hindex);
    } else if (hindex->headerversion == 3) {
        write_header_v3(w, *hindex);
    } else {
        write_stop("write_header_to_file", "Bad Header version");
    }
    check_write("write_header_v3", 1, w.flush_to(unitnr));
    // Updated after the flush, so the index is not pointed at the new copy before its records have
    // been sent to the file.
    hindex->pos = s + 1;
}

}  // namespace headers
