// Building header objects.
#include "headers/create_header_methods.h"

#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/callinfo.h"
#include "base/termination.h"
#include "headers/data_records.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/read_write_error_handler.h"

namespace headers {

namespace {

// Ends the run after reporting a program error. The throw follows error_stop so that control can't
// come back to the caller even if error_stop returns, and callers such as register_header_data_obj
// use a pointer straight after their check on the strength of that.
[[noreturn]] void build_stop(std::string_view caller, const std::string& message) {
    base::error_stop(caller, message, base::prog_err_id);
    throw base::RunEnd{4, message};
}

// True when the policy character is "a". It raises DATA headers to version 3 and lets long and
// symbolic names be kept whole instead of cut.
bool policy_always() { return base::zvbas1_variables.writehav3char == "a"; }

// A subheader holding one owned str.
void attach_one_string(const header_info_ref& h, std::string_view text) {
    // The text is copied into storage of its own, and the owner travels with the array in the
    // arguments, so the caller's string_view may go away once this returns.
    owned_array o = make_owned(std::vector<base::str>{base::str(text)});
    set_data_args a;
    a.array = o.array;
    a.owner = o.owner;
    a.data_dim = std::vector<std::int32_t>{1};
    set_header_data(h, true, std::move(a));
}

// A header written before under the same name: the duplicate-header policy
// decides; the run goes on only under "warn" or "ignore", with a fresh object
// that replaces the written one in the index.
void handle_duplicate(int unitnr, std::string_view header, header_index_ref& hindex) {
    // These are starting values only. zvdphs may change them, and only a returned 'w' leads to the
    // warning.
    char dupfat = ' ';
    char dupocc = 'y';
    int dupun = unitnr;
    std::string errmes(base::llerrmes, ' ');
    base::zvdphs('o', dupfat, dupocc, dupun, errmes);
    if (dupfat == 'w') {
        // This has to come before the message, which takes the file name from the error
        // information.
        set_error_info(unitnr, header);
        base::zv_to_out_n("t", 0, "%%WARNING. Header '", trim_right(header),
                          "' is written more than once to file ", error_info_filename());
        base::zvwrn("in", 1, "general");
    }
    // The fresh object keeps the header's stored name but none of the old subheaders. It is filed
    // under the trimmed name, and the caller's reference is switched to it, so everything
    // set_header_data_obj does next goes into the new object and not into the one already written.
    header_index_ref fresh;
    header_index_init(fresh);
    fresh->header_name = hindex->header_name;
    set_header_under_key(unitnr, base::str(trim_right(header)), fresh);
    hindex = fresh;
}

}  // namespace

// Builds the header in steps whose order matters: find or create the index entry, settle a
// duplicate, raise the version if needed, add the name subheader, then attach the data. The
// version is only ever raised here, never lowered, so each test can stand alone.
void set_header_data_obj(int unitnr, std::string_view header, std::string_view data_type,
                         std::optional<std::string_view> role, set_data_args array) {
    BRANTEL_CALLINFO("SET_HEADER_DATA_OBJ");
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, true);
    const std::string name = trim_right(header);
    const base::str data_key("DATA");
    // A position above 0 marks a header that is already in the file. DATA with no such position
    // belongs to a header still being built; it is not treated as a duplicate and runs into the
    // stop further down.
    if (hindex->hinfo_dict->haskey(data_key) && hindex->pos > 0) handle_duplicate(unitnr, header, hindex);

    // ---- version from the policy and the type
    const char t = data_type.empty() ? ' ' : data_type.front();
    if (policy_always() || t == 'd' || t == 'l' || t == 'q') hindex->headerversion = 3;

    // ---- the header's name
    const base::str hnam_key("HNAM");
    // The name subheader is made once. A header that already has HNAM skips this block, including
    // its test of the name's length.
    if (!hindex->hinfo_dict->haskey(hnam_key)) {
        if (name.size() > 4) hindex->headerversion = 3;
        header_info_ref h;
        set_header_info(h, type_and_role("c", "HeaderName"));
        attach_one_string(h, name);
        hindex->hinfo_dict->set(hnam_key, h);
    }
    // Reached with DATA present only when the header has not been written yet, since a written one
    // was replaced by a fresh object above. Attaching a second array would silently drop the
    // first.
    if (hindex->hinfo_dict->haskey(data_key)) {
        build_stop("set_header_data", " DATA already present at Header \"" + name + "\"");
    }

    // ---- the data
    header_info_ref h;
    // A role is cut to 10 characters, the width of the role field in a subheader record, and then
    // loses its trailing blanks. Without a role the text "DATA" is used.
    const std::string r = role ? trim_right(fixed_width(*role, 10)) : std::string("DATA");
    set_header_info(h, type_and_role(data_type, r));
    set_header_data(h, true, std::move(array));
    // The number of dimensions is read back from the subheader because array has been moved from
    // by now.
    const auto m = h->in_data.data_dim->size();
    // The limits differ by type: three dimensions raise an integer array to version 3 but leave a
    // real one as it is, which changes only from eight dimensions on.
    if (((t == 'c' || t == 's') && m > 1) || (t == 'i' && m > 2) || (t == 'r' && m > 7)) hindex->headerversion = 3;
    hindex->hinfo_dict->set(data_key, h);
}

// Looks the header up without creating it, and defaults to the DATA subheader. The flag passed to
// set_header_data is false, as in store_data_from_file, because the array is to be filled from the
// file; the writing paths pass true.
void register_header_data_obj(int unitnr, std::string_view header, std::optional<std::string_view> subheader,
                              set_data_args array) {
    BRANTEL_CALLINFO("REGISTER_HEADER_DATA_OBJ");
    set_error_info(unitnr, header);
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, false);
    const base::str key(subheader ? *subheader : std::string_view("DATA"));
    header_info_ref h = hindex->hinfo_dict->get(key);
    if (!h) build_stop("register_header_data_obj", "Subheader does not exist");
    set_header_data(h, false, std::move(array));
}

namespace {

// Shared by the long name and symbolic name setters. The subheader gets its key from
// add_generic_subheader, returned through subhead so that the caller can link it with
// add_header_friend. Nothing here enters it into the dictionary, so that call must come first.
void add_name_subheader(header_index* hindex, std::string_view text, std::size_t limit,
                        std::string_view role, std::string_view caller, base::str& subhead) {
    subhead = base::str("");
    if (!hindex) build_stop(caller, "hindex not associated");
    header_info_ref h;
    add_generic_subheader(*hindex, h, subhead);
    // Without the policy "a" the text is cut at the limit, so an 80-character long name is kept as
    // 70 and the version stays. With it, all 80 characters are kept and the next line raises the
    // version to 3.
    const std::string kept = policy_always() ? trim_right(text) : std::string(text.substr(0, std::min(limit, text.size())));
    if (kept.size() > limit) hindex->headerversion = 3;
    set_header_info(h, type_and_role("c", role));
    attach_one_string(h, kept);
}

}  // namespace

// The reference may be empty here; the null pointer then reaches add_name_subheader, which stops
// the run. The overloads that take a header_index& can't meet that case.
void set_header_lname_via_hindex(const header_index_ref& hindex, std::string_view lname, base::str& subhead) {
    add_name_subheader(hindex.get(), lname, 70, "LongName", "set_header_lname_via_hindex", subhead);
}

void set_header_sname_via_hindex(const header_index_ref& hindex, std::string_view sname, base::str& subhead) {
    add_name_subheader(hindex.get(), sname, 12, "SymName", "set_header_sname_via_hindex", subhead);
}

void set_header_lname_via_hindex(header_index& hindex, std::string_view lname, base::str& subhead) {
    add_name_subheader(&hindex, lname, 70, "LongName", "set_header_lname_via_hindex", subhead);
}

void set_header_sname_via_hindex(header_index& hindex, std::string_view sname, base::str& subhead) {
    add_name_subheader(&hindex, sname, 12, "SymName", "set_header_sname_via_hindex", subhead);
}

void set_header_lname_via_hname(int unitnr, std::string_view header, std::string_view lname, base::str& subhead) {
    // Cleared before the lookup, so the caller never finds an old key here if the lookup ends the
    // run.
    subhead = base::str("");
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, false);
    set_header_lname_via_hindex(hindex, lname, subhead);
}

void set_header_sname_via_hname(int unitnr, std::string_view header, std::string_view sname, base::str& subhead) {
    subhead = base::str("");
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, false);
    set_header_sname_via_hindex(hindex, sname, subhead);
}

// Both subheaders must already be in the header, so create them before linking them. The link goes
// one way: only the parent's list changes.
void add_header_friend(int unitnr, std::string_view header, const base::str& parent, const base::str& friend_key) {
    BRANTEL_CALLINFO("ADD_HEADER_FRIEND");
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, false);
    header_info_ref p = hindex->hinfo_dict->get(parent);
    if (!p) build_stop("add_header_friend", "Parent " + parent.chars() + " not in header " + std::string(header));
    if (!hindex->hinfo_dict->haskey(friend_key)) {
        build_stop("add_header_friend", "Friend " + friend_key.chars() + " not in header " + std::string(header));
    }
    base::list_str_append(p->friends_list, friend_key);
}

// ---- version-3 subheaders from the file ------------------------------------------------

void replicate_header_from_file(int unitnr, header_index& hindex, const base::str& subhead, std::int64_t ipos) {
    // Reads two records in file order, the description and then the friends, and leaves the unit
    // where the data begins. No data is read here; store_data_from_file does that later from the
    // position kept in data_pos.
    BRANTEL_CALLINFO("REPLICATE_HEADER_FROM_FILE");
    constexpr std::string_view caller = "replicate_header_from_file";
    std::vector<std::byte> payload;

    // ---- the subheader record
    read_record(unitnr, payload, caller, 67, 8);
    payload_reader p(payload, caller);
    // The fixed part takes 28 bytes: 8 blanks, type 1, transfer 1, storage 4, role 10 and the
    // 4-byte count. The dimensions follow at 4 bytes each, so a real matrix has a 36-byte record.
    // The fields must be taken in this order.
    p.blanks(8);
    const std::string type = p.text(1);
    const std::string transfer = p.text(1);
    const std::string storage = p.text(4);
    const std::string role = p.text(10);
    const std::int32_t n = p.i4();
    const char t = type[0];
    if (t == 'l' || t == 'q') {
        report_damaged_file(caller, 70, "E-Subheader of type '" + type + "' has no data layout on file");
    }
    if (t != 'c' && t != 'd' && t != 'i' && t != 'r' && t != 'v') {
        report_damaged_file(caller, 70, "E-Unknown subheader data type '" + type + "'");
    }
    if (storage != "FULL" && storage != "SPSE") report_damaged_file(caller, 70, "E-Unknown storage " + storage);
    // Character data carries its string length as an extra leading dimension, so its count runs
    // from 1 to max_dims + 1, and that of the other types from 0 to max_dims.
    const std::int32_t maxn = max_dims + (t == 'c' ? 1 : 0);
    // The count must match the bytes left exactly, and is checked before it sizes the vector. The
    // 64-bit product keeps a huge count from overflowing.
    if (n < (t == 'c' ? 1 : 0) || n > maxn || static_cast<std::int64_t>(p.left()) != 4 * static_cast<std::int64_t>(n)) {
        report_damaged_file(caller, 70, "E-Bad number of dimensions in a subheader record");
    }
    std::vector<std::int32_t> dims(static_cast<std::size_t>(n));
    for (auto& d : dims) d = p.i4();
    if (checked_product(std::span<const std::int32_t>(dims)) < 0) {
        report_damaged_file(caller, 70, "E-Bad dimensions in a subheader record");
    }

    // ---- the friends record
    read_record(unitnr, payload, caller, 74, 8);
    payload_reader f(payload, caller);
    f.blanks(8);
    const std::int32_t nf = f.i4();
    // Each friend key takes 4 bytes, so a count of 3 needs exactly 12 bytes after it. This check
    // bounds the loop that reads the keys.
    if (nf < 0 || static_cast<std::int64_t>(f.left()) != 4 * static_cast<std::int64_t>(nf)) {
        report_damaged_file(caller, 77, "E-Bad count in a friends record");
    }

    // ---- the subheader
    header_info_ref h;
    header_info_settings s = type_and_role(type, role);
    s.transfer = transfer;
    if (t == 'c') {
        // For 5 strings of 12 characters the record holds the dimensions 12 and 5: 12 becomes
        // onfile_clen and onfile_dim keeps only 5.
        s.onfile_clen = dims[0];
        s.onfile_dim = std::vector<std::int32_t>(dims.begin() + 1, dims.end());
    } else {
        s.onfile_dim = dims;
    }
    set_header_info(h, s);
    h->issparse = storage == "SPSE";
    h->onfile_storage = storage;
    h->pos = ipos;
    h->onfile_dtype = "03";
    for (std::int32_t k = 0; k < nf; ++k) base::list_str_append(h->friends_list, base::str(f.text(4)));
    // Taken after both records have been read, so it points at the data, whereas pos holds the
    // position of the key record.
    h->data_pos = unit_position(unitnr);
    // Keys are padded to 4 characters here and in the lookup of store_data_from_file; the two must
    // stay alike or the subheader won't be found.
    hindex.hinfo_dict->set(base::str(fixed_width(subhead.chars(), 4)), h);
}

void store_data_from_file(int unitnr, header_index& hindex, const base::str& subhead) {
    BRANTEL_CALLINFO("STORE_DATA_FROM_FILE");
    header_info_ref h = hindex.hinfo_dict->get(base::str(fixed_width(subhead.chars(), 4)));
    if (!h) build_stop("store_data_from_file", "Subheader does not exist");
    const std::vector<std::int32_t> dims = h->onfile_dim.value_or(std::vector<std::int32_t>{});
    const std::int64_t n = checked_product(std::span<const std::int32_t>(dims));
    // The file must be able to hold what its counts promise before storage
    // is taken for it.
    const std::int64_t room = unit_file_size(unitnr);
    // Type d counts 8 bytes a value, every other type 4.
    const std::int64_t width = h->data_type == 'd' ? 8 : 4;
    // For a file of 1000 bytes, a full real array may have up to 250 values and a type d array
    // 125. A sparse array may rightly hold more values than the file has bytes, so its bound is 8
    // values per byte, here 8000.
    if (n < 0 || (!h->issparse && n * width > room) || (h->issparse && n > 8 * room)) {
        report_damaged_file("store_data_from_file", 0, "E-Subheader larger than the file");
    }
    owned_array o;
    const auto un = static_cast<std::size_t>(n);
    switch (h->data_type) {
        case 'c': o = make_owned(std::vector<base::str>(un, base::str(""))); break;
        case 'd': o = make_owned(std::vector<double>(un)); break;
        case 'i': o = make_owned(std::vector<std::int32_t>(un)); break;
        case 'r': o = make_owned(std::vector<float>(un)); break;
        default: break;  // no array
    }
    set_data_args a;
    a.array = o.array;
    // Passing the owner on keeps the storage alive after the local o is gone.
    a.owner = o.owner;
    a.data_dim = dims;
    set_header_data(h, false, std::move(a));
    // The new strings are all empty and say nothing of their length, so it is taken from the
    // file's description before the data is read.
    if (h->data_type == 'c') h->in_data.c_len = h->onfile_clen;
    // With no recorded position, reading goes on from where the unit stands.
    if (h->data_pos > 0) unit_seek(unitnr, h->data_pos);
    if (hindex.headerversion == 1) {
        read_data_v1(unitnr, *h, hindex.max_rec_len);
    } else {
        read_data_v3(unitnr, *h);
    }
    // The name subheader also supplies the header's name in the index, so an empty one is reported
    // as damage.
    if (base::equals_str_char(subhead, "HNAM")) {
        auto names = h->in_data.view<base::str>();
        if (names.empty() || names[0].length() == 0) {
            report_damaged_file("store_data_from_file", 0, "E-Header name subheader holds no name");
        }
        hindex.header_name = names[0];
    }
}

}  // namespace headers
