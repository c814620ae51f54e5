// The per-unit index of headers.
#include "headers/har_files.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/har_format.h"

namespace headers {

namespace {

// A file as it was when its index was kept: its absolute name, size and
// time of last change.
struct file_state {
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed{};
    // Equality takes path, size and time of change together. A file rewritten at the same length
    // but at another recorded time therefore counts as changed.
    bool operator==(const file_state&) const = default;
};

// One remembered index with the state of its file at that moment. The index is non-empty here,
// because keep_har_file_index gives up when the unit has none; remove_har_file_index relies on
// this when it compares it with a unit's own index.
struct kept_file_index {
    dict_str_header_index_ref index;
    file_state file;
    // The subheaders that held nothing read from the file when the index
    // was kept: what a read puts in them is dropped at each close.
    std::vector<header_info_ref> unread;
};

struct har_files_module {
    dict_str_dict_str_header_index_ref index;
    std::optional<kept_file_index> kept;
};

// The state shared by the whole module, made on the first call. Its dictionary may be absent, so
// the functions that read it test for that first.
har_files_module& har_files() {
    static har_files_module m;
    return m;
}

base::str unit_key(int unitnr) { return base::str(std::to_string(unitnr)); }

// An empty result covers both cases, no dictionary at all and no entry for this unit. Callers test
// the result and need not know which it was.
dict_str_header_index_ref unit_index(int unitnr) {
    if (!har_files().index) return {};
    return har_files().index->get(unit_key(unitnr));
}

// The state of the named file open on unitnr; empty when it has none or it
// cannot be inquired.
std::optional<file_state> unit_file_state(int unitnr) {
    files::unit_inquiry info;
    files::inquire_unit(unitnr, info);
    if (!info.opened || !info.named || info.full_name.empty()) return std::nullopt;
    std::error_code ec;
    file_state s;
    // The canonical path makes two spellings of one file compare equal, for instance a relative
    // and an absolute name. The error_code forms are used so that a failed inquiry gives an empty
    // result instead of an exception.
    s.path = std::filesystem::weakly_canonical(info.full_name, ec);
    if (ec) return std::nullopt;
    s.size = std::filesystem::file_size(s.path, ec);
    if (ec) return std::nullopt;
    s.changed = std::filesystem::last_write_time(s.path, ec);
    if (ec) return std::nullopt;
    return s;
}

}  // namespace

// Writes n as three base-100 digits, each shifted up by 128, after the letter X. For n = 12345 the
// digits are 1, 23 and 45, giving the byte values 129, 151 and 173. Names are distinct for n from
// 0 to 999999.
std::string generated_header_name(std::int64_t n) {
    std::string name = "X";
    name += static_cast<char>(128 + (n / 10000) % 100);
    name += static_cast<char>(128 + (n / 100) % 100);
    name += static_cast<char>(128 + n % 100);
    return name;
}

void ensure_har_file_index(int unitnr) {
    if (!har_files().index) ref_dict_init(har_files().index);
    dict_str_header_index_ref fresh;
    ref_dict_init(fresh, 20, "HINDEX", true);
    har_files().index->set(unit_key(unitnr), fresh);
}

// The key is the object's own header_name, so a header whose name on file differs from its long
// name must be registered with set_header_under_key instead.
void add_header_to_har_file(int unitnr, const header_index_ref& hindex) {
    if (!hindex) base::error_stop("add_header_to_HAR_file", "Problem hindex not associated", base::prog_err_id);
    auto idx = unit_index(unitnr);
    if (!idx) base::error_stop("add_header_to_HAR_file", "Unit not in Index", base::prog_err_id);
    idx->set(hindex->header_name, hindex);
}

void set_header_under_key(int unitnr, const base::str& key, const header_index_ref& hindex) {
    auto idx = unit_index(unitnr);
    if (!idx) base::error_stop("add_header_to_HAR_file", "Unit not in Index", base::prog_err_id);
    // The key may differ from hindex->header_name; the object is stored as it is and its name is
    // not changed to match.
    idx->set(key, hindex);
}

bool unit_has_har_file_index(int unitnr) { return static_cast<bool>(unit_index(unitnr)); }

void get_header_index(int unitnr, std::string_view header, header_index_ref& hindex, bool should_generate) {
    // Cleared first, so that a caller never sees the object of an earlier lookup when this one
    // fails.
    hindex.reset();
    auto idx = unit_index(unitnr);
    if (!idx) {
        base::error_stop("get_header_index", "Unit not in Index", base::prog_err_id);
        return;
    }
    const base::str name(trim_right(header));
    if (auto h = idx->get(name)) {
        hindex = h;
        return;
    }
    if (!should_generate) {
        base::error_stop("get_header_index", "Header " + trim_right(header) + " not on file", base::user_err_id);
        return;
    }
    header_index_init(hindex);
    // A long name stays the key in the index while the object carries the generated name. The
    // number is the count of headers before this one is added, short names included: with three
    // headers present, the new one gets generated_header_name(3).
    hindex->header_name = name.length() <= 4 ? name : base::str(generated_header_name(idx->size()));
    idx->set(name, hindex);
}

void get_subheader_info(int unitnr, const base::str& header, header_info_ref& hinfo,
                        const std::optional<base::str>& subheader) {
    hinfo.reset();
    header_index_ref h;
    // Generation is off, so a missing header ends as a user error here, while a missing subheader
    // below is a program error.
    get_header_index(unitnr, header.chars(), h, false);
    if (!h) return;
    hinfo = h->hinfo_dict->get(subheader ? *subheader : base::str("DATA"));
    if (!hinfo) base::error_stop("compile_meta", "Subheader does not exist", base::prog_err_id);
}

bool file_has_header(int unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     std::int64_t* headerpos) {
    // Zeroed before any lookup, so every path that returns false leaves 0 behind.
    if (headerpos) *headerpos = 0;
    auto idx = unit_index(unitnr);
    if (!idx) {
        base::error_stop("file_has_header", "File not in index", base::prog_err_id);
        return false;
    }
    auto h = idx->get(base::str(trim_right(header)));
    if (!h) return false;
    if (subheader) {
        // The subheader name is passed as given, whereas the header name above loses its trailing
        // blanks.
        auto s = h->hinfo_dict->get(base::str(*subheader));
        if (!s) return false;
        if (headerpos) *headerpos = s->pos;
        return true;
    }
    if (headerpos) *headerpos = h->pos;
    return true;
}

void get_headers_on_file(int unitnr, std::vector<base::str>& headers) {
    auto idx = unit_index(unitnr);
    if (!idx) {
        base::error_stop("get_headers_on_file", "File not in index", base::prog_err_id);
        return;
    }
    headers = idx->keys();
}

void remove_har_file_index(int unitnr) {
    if (!har_files().index) return;
    auto& kept = har_files().kept;
    // The kept index outlives the closing of the unit, so the values read through it must be
    // dropped here or they would stay in memory. Subheaders that already held values when the
    // index was kept are not in the list and retain them.
    if (kept && unit_index(unitnr) == kept->index) {
        for (const header_info_ref& h : kept->unread) h->in_data = data_container{};
    }
    har_files().index->del(unit_key(unitnr));
    // With the last unit gone the dictionary itself goes too; ensure_har_file_index and
    // take_kept_har_file_index make it again when needed.
    if (har_files().index->size() == 0) har_files().index.reset();
}

void reset_har_files() {
    har_files().index.reset();
    har_files().kept.reset();
}

void keep_har_file_index(int unitnr) {
    auto& kept = har_files().kept;
    // The old kept index goes before anything is checked, so a call that fails leaves none kept.
    kept.reset();
    const dict_str_header_index_ref idx = unit_index(unitnr);
    const std::optional<file_state> file = unit_file_state(unitnr);
    if (!idx || !file) return;
    kept_file_index k{idx, *file, {}};
    for (const base::str& name : idx->keys()) {
        const header_index_ref h = idx->get(name);
        if (!h) continue;
        for (const base::str& sub : h->hinfo_dict->keys()) {
            const header_info_ref s = h->hinfo_dict->get(sub);
            // Both conditions must hold for a subheader to count as unread: a blank thisdata and
            // no owner.
            if (s && s->in_data.thisdata == ' ' && !s->in_data.owner) k.unread.push_back(s);
        }
    }
    kept = std::move(k);
}

bool take_kept_har_file_index(int unitnr) {
    const auto& kept = har_files().kept;
    if (!kept) return false;
    const std::optional<file_state> file = unit_file_state(unitnr);
    if (!file) return false;
    // Same file but another size or time, for example 4100 bytes where 4000 were recorded. The
    // headers and positions in the kept index can then no longer be relied on.
    if (file->path == kept->file.path && !(*file == kept->file)) {
        // The file has changed since: its kept index is of no more use.
        har_files().kept.reset();
        return false;
    }
    // A different file was opened: the kept index stays, as its own file may still be opened
    // again.
    if (!(*file == kept->file)) return false;
    if (!har_files().index) ref_dict_init(har_files().index);
    har_files().index->set(unit_key(unitnr), kept->index);
    return true;
}

}  // namespace headers
