// The per-unit index of headers.
#include "headers/har_files.h"

#include <string>

#include "base/termination.h"
#include "headers/har_format.h"

namespace headers {

namespace {

struct har_files_module {
    dict_str_dict_str_header_index_ref index;
};

har_files_module& har_files() {
    static har_files_module m;
    return m;
}

base::str unit_key(int unitnr) { return base::str(std::to_string(unitnr)); }

dict_str_header_index_ref unit_index(int unitnr) {
    if (!har_files().index) return {};
    return har_files().index->get(unit_key(unitnr));
}

}  // namespace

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

void add_header_to_har_file(int unitnr, const header_index_ref& hindex) {
    if (!hindex) base::error_stop("add_header_to_HAR_file", "Problem hindex not associated", base::prog_err_id);
    auto idx = unit_index(unitnr);
    if (!idx) base::error_stop("add_header_to_HAR_file", "Unit not in Index", base::prog_err_id);
    idx->set(hindex->header_name, hindex);
}

void set_header_under_key(int unitnr, const base::str& key, const header_index_ref& hindex) {
    auto idx = unit_index(unitnr);
    if (!idx) base::error_stop("add_header_to_HAR_file", "Unit not in Index", base::prog_err_id);
    idx->set(key, hindex);
}

bool unit_has_har_file_index(int unitnr) { return static_cast<bool>(unit_index(unitnr)); }

void get_header_index(int unitnr, std::string_view header, header_index_ref& hindex, bool should_generate) {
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
    hindex->header_name = name.length() <= 4 ? name : base::str(generated_header_name(idx->size()));
    idx->set(name, hindex);
}

void get_subheader_info(int unitnr, const base::str& header, header_info_ref& hinfo,
                        const std::optional<base::str>& subheader) {
    hinfo.reset();
    header_index_ref h;
    get_header_index(unitnr, header.chars(), h, false);
    if (!h) return;
    hinfo = h->hinfo_dict->get(subheader ? *subheader : base::str("DATA"));
    if (!hinfo) base::error_stop("compile_meta", "Subheader does not exist", base::prog_err_id);
}

bool file_has_header(int unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     std::int64_t* headerpos) {
    if (headerpos) *headerpos = 0;
    auto idx = unit_index(unitnr);
    if (!idx) {
        base::error_stop("file_has_header", "File not in index", base::prog_err_id);
        return false;
    }
    auto h = idx->get(base::str(trim_right(header)));
    if (!h) return false;
    if (subheader) {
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
    har_files().index->del(unit_key(unitnr));
    if (har_files().index->size() == 0) har_files().index.reset();
}

void reset_har_files() { har_files().index.reset(); }

}  // namespace headers
