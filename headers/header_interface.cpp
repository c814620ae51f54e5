// Plain descriptions of headers from the file index.
#include "headers/header_interface.h"

#include <algorithm>

#include "base/callinfo.h"
#include "base/cell_blocks.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "headers/create_header_methods.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/header_objects.h"
#include "headers/read_write_error_handler.h"

namespace headers {

namespace {

[[noreturn]] void meta_stop(std::string_view caller, std::string_view message) {
    base::error_stop(caller, message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

// A set of at least this many element names is seen in parts on the threads.
constexpr std::int64_t names_per_part = std::int64_t{1} << 14;

// The first string of a subheader's memory array (empty when it has none).
base::str first_string(const header_info& h) {
    const auto s = h.in_data.view<base::str>();
    if (!s.empty()) return s.front();
    const auto c = h.in_data.view<char>();
    if (!c.empty()) {
        const std::size_t n = h.in_data.c_len > 0 ? std::min<std::size_t>(c.size(), static_cast<std::size_t>(h.in_data.c_len)) : c.size();
        return base::str(std::string_view(c.data(), n));
    }
    return base::str("");
}

std::vector<base::str> all_strings(const header_info& h) {
    const auto s = h.in_data.view<base::str>();
    if (!s.empty() || h.in_data.view<char>().empty()) return std::vector<base::str>(s.begin(), s.end());
    const auto c = h.in_data.view<char>();
    std::vector<base::str> out;
    const std::size_t len = h.in_data.c_len > 0 ? static_cast<std::size_t>(h.in_data.c_len) : c.size();
    for (std::size_t at = 0; len > 0 && at + len <= c.size(); at += len) out.emplace_back(std::string_view(c.data() + at, len));
    return out;
}

bool role_is(const header_info& h, std::string_view role) { return h.role.chars() == role; }

header_index_ref find_header(int unitnr, const base::str& header) {
    header_index_ref hindex;
    get_header_index(unitnr, header.chars(), hindex, false);
    return hindex;
}

// The structure holds, argument by argument, the set name and the key of the
// subheader that describes the argument (as the structure's writer lays it
// out). Set information that contradicts itself, or that names a subheader
// the header lacks, comes from a damaged file: the stop names the file and
// the header (and the key that has no subheader).
void compile_setel(int unitnr, const header_index& hindex, const header_info& s, har_meta_type& meta) {
    const auto meta_stop = [&](std::string_view caller, std::string_view message) {
        set_error_info(unitnr, hindex.header_name.chars());
        report_damaged_file(caller, __LINE__, message);
    };
    const std::vector<base::str> strings = all_strings(s);
    const std::size_t n = strings.size() / 2;
    const auto set_of = [&](std::size_t i) -> const base::str& { return strings[2 * i]; };
    const auto key_of = [&](std::size_t i) -> const base::str& { return strings[2 * i + 1]; };
    meta.setnames = std::vector<base::str>(n);
    meta.argstatus.assign(n, ' ');
    meta.argpos.assign(n, 0);
    meta.startinstel.assign(n, 0);
    meta.held_names.assign(n, {});
    meta.maxsetlen = meta.maxellen = 0;
    auto& setnames = *meta.setnames;
    for (std::size_t i = 0; i < n; ++i) {
        setnames[i] = set_of(i);
        meta.maxsetlen = std::max(meta.maxsetlen, static_cast<std::int32_t>(setnames[i].length()));
        const base::str& key = key_of(i);
        std::size_t j = 0;
        while (j < i && !(key_of(j) == key)) ++j;
        if (j < i) {
            meta.argstatus[i] = meta.argstatus[j];
            meta.argpos[i] = meta.argpos[j];
            meta.startinstel[i] = meta.startinstel[j];
            continue;
        }
        // Every argument is an element set, one element or an integer set.
        const header_info_ref d = get_subheader(hindex, key);
        const auto key_stop = [&](std::string_view what) {
            meta_stop("compile_SE_info", "Subheader '" + trim_right(key.chars()) + "' of set " +
                                             trim_right(setnames[i].chars()) + std::string(what));
        };
        if (!d) key_stop(" is not in the file");
        if (!role_is(*d, "ElementInd") && !role_is(*d, "ElementSet") && !role_is(*d, "IntegerSet")) {
            key_stop(" describes no set or element");
        }
        const std::int64_t dim_i = i < meta.dims.size() ? meta.dims[i] : 1;
        if (role_is(*d, "ElementInd")) {
            meta.startinstel[i] = static_cast<std::int32_t>(meta.stel.size() + 1);
            meta.argstatus[i] = 'e';
            if (dim_i != 1) meta_stop("compile_SE_info", "Element Index with dim /= 1");
            const std::string_view name = meta.stel_kept.emplace_back(first_string(*d).chars());
            meta.stel.push_back(name);
            meta.maxellen = std::max(meta.maxellen, static_cast<std::int32_t>(name.size()));
            header_info_ref addr;
            base::str addr_key;
            get_header_friend_by_role(hindex, d->friends_list, base::str("ElAddress"), addr, addr_key);
            if (!addr || addr->in_data.view<std::int32_t>().empty()) {
                meta_stop("compile_SE_info", "Element without address");
            }
            meta.argpos[i] = addr->in_data.view<std::int32_t>().front();
        } else if (role_is(*d, "ElementSet")) {
            meta.argpos[i] = 0;
            meta.startinstel[i] = static_cast<std::int32_t>(meta.stel.size() + 1);
            meta.argstatus[i] = 'k';
            // Names held as str are seen in place; others are split out and
            // kept first.
            const std::span<const base::str> held = d->in_data.view<base::str>();
            const std::size_t before = meta.stel.size();
            const auto add = [&](std::string_view e) {
                meta.stel.push_back(e);
                meta.maxellen = std::max(meta.maxellen, static_cast<std::int32_t>(e.size()));
            };
            if (!held.empty()) {
                meta.held_names[i] = held;
                // A long set's names are seen on the threads, a part to each,
                // each part with its own longest name.
                const auto count = static_cast<std::int64_t>(held.size());
                const int parts = base::cell_block_count(count, names_per_part);
                std::vector<std::int32_t> longest(static_cast<std::size_t>(parts), 0);
                meta.stel.resize(before + held.size());
                base::for_cell_blocks(count, parts, [&](const base::cell_block& b) {
                    std::int32_t most = 0;
                    for (std::int64_t k = b.first - 1; k < b.last; ++k) {
                        const std::string_view e = held[static_cast<std::size_t>(k)].chars();
                        meta.stel[before + static_cast<std::size_t>(k)] = e;
                        most = std::max(most, static_cast<std::int32_t>(e.size()));
                    }
                    longest[static_cast<std::size_t>(b.block)] = most;
                });
                for (const std::int32_t most : longest) meta.maxellen = std::max(meta.maxellen, most);
            } else {
                for (base::str& e : all_strings(*d)) add(meta.stel_kept.emplace_back(e.chars()));
            }
            if (static_cast<std::int64_t>(meta.stel.size() - before) != dim_i) {
                meta_stop("compile_SE_info", "Dim does not match set size");
            }
        } else if (role_is(*d, "IntegerSet")) {
            meta.argpos[i] = 0;
            meta.argstatus[i] = 'u';
            meta.startinstel[i] = 0;
        }
    }
    // ---- arguments over the same set must agree
    const auto stel_at = [&](std::int32_t k) -> std::string_view {
        if (k < 1 || static_cast<std::size_t>(k) > meta.stel.size()) meta_stop("compile_SE_info", "Two Sets with different Elements");
        return meta.stel[static_cast<std::size_t>(k - 1)];
    };
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (!(setnames[i] == setnames[j])) continue;
            const char a = meta.argstatus[i];
            const char b = meta.argstatus[j];
            if (a == 'e' && b == 'e') {
                if (meta.argpos[i] == meta.argpos[j] && meta.startinstel[i] != meta.startinstel[j] &&
                    !base::equal_ignore_case(stel_at(meta.startinstel[i]), stel_at(meta.startinstel[j]))) {
                    meta_stop("compile_SE_info", "Two Elements with same ArgPos but different Names");
                }
            } else if (a == 'k' && b == 'k') {
                if (meta.startinstel[i] != meta.startinstel[j]) {
                    const std::int64_t count = i < meta.dims.size() ? meta.dims[i] : 1;
                    for (std::int64_t m = 0; m < count; ++m) {
                        if (!base::equal_ignore_case(stel_at(meta.startinstel[i] + static_cast<std::int32_t>(m)),
                                                     stel_at(meta.startinstel[j] + static_cast<std::int32_t>(m)))) {
                            meta_stop("compile_SE_info", "Two Sets with different Elements");
                        }
                    }
                }
            } else if ((a == 'k' && b == 'u') || (a == 'u' && b == 'k')) {
                meta_stop("compile_SE_info", "Found same set with different status");
            }
        }
    }
}

}  // namespace

header_info_values get_header_info(int unitnr, const base::str& header, const std::optional<base::str>& subheader) {
    BRANTEL_CALLINFO("GET_HEADER_INFO");
    const header_index_ref hindex = find_header(unitnr, header);
    header_info_ref hinfo;
    get_subheader_info(unitnr, header, hinfo, subheader);
    header_info_values v;
    v.dtype = hinfo->onfile_dtype;
    v.data_type = hinfo->data_type;
    if (hinfo->onfile_dim) v.dims = *hinfo->onfile_dim;
    v.c_len = hinfo->onfile_clen;
    for (const base::str& key : list_entries(hinfo->friends_list)) {
        const header_info_ref f = get_subheader(*hindex, key);
        if (f && role_is(*f, "LongName")) v.lname = trim_right(first_string(*f).chars());
    }
    v.version = hindex->headerversion;
    return v;
}

void compile_har_meta_data(int unitnr, const base::str& header, const std::optional<base::str>& subheader,
                           har_meta_type& meta) {
    BRANTEL_CALLINFO("COMPILE_HAR_META_DATA");
    const header_index_ref hindex = find_header(unitnr, header);
    const base::str key = subheader.value_or(base::str("DATA"));
    const header_info_ref hinfo = get_subheader(*hindex, key);
    if (!hinfo) meta_stop("compile_meta", "Subheader does not exist");
    meta = har_meta_type{};
    meta.headerversion = hindex->headerversion;
    meta.headername = header;
    meta.longname = base::str("");
    meta.symname = base::str("");
    meta.data_type = hinfo->data_type;
    meta.dtype = hinfo->onfile_dtype;
    meta.storage = hinfo->onfile_storage;
    meta.max_str_len_data = hinfo->onfile_clen;
    if (hinfo->onfile_dim) meta.dims.assign(hinfo->onfile_dim->begin(), hinfo->onfile_dim->end());
    for (const base::str& fkey : list_entries(hinfo->friends_list)) {
        const header_info_ref f = get_subheader(*hindex, fkey);
        if (!f) continue;
        if (role_is(*f, "LongName")) {
            meta.longname = first_string(*f);
        } else if (role_is(*f, "SymName")) {
            meta.symname = first_string(*f);
        } else if (role_is(*f, "SetElStruc")) {
            compile_setel(unitnr, *hindex, *f, meta);
        }
    }
}

void destroy_meta(har_meta_type& meta) { meta = har_meta_type{}; }

void convert_to_v3(int unitnr, const base::str& header) { find_header(unitnr, header)->headerversion = 3; }

void read_unread_data(int unitnr, const base::str& header) {
    const header_index_ref hindex = find_header(unitnr, header);
    for (const base::str& key : hindex->hinfo_dict->keys()) {
        const header_info_ref h = get_subheader(*hindex, key);
        if (h && h->in_data.thisdata == ' ') store_data_from_file(unitnr, *hindex, key);
    }
}

void copy_header_structure(const base::str& header, int inunit, int outunit) {
    const header_index_ref source = find_header(inunit, header);
    if (file_has_header(outunit, header.chars())) meta_stop("copy_header", "Header already on out file");
    header_index_ref copy;
    header_index_copy(source, copy);
    add_header_to_har_file(outunit, copy);
}

}  // namespace headers
