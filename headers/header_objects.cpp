// Header and subheader objects.
#include "headers/header_objects.h"

#include "base/output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "headers/har_format.h"
#include "headers/read_write_error_handler.h"

namespace headers {

std::vector<base::str> list_entries(const base::list_str& list) {
    std::vector<base::str> out;
    for (int i = 1; i <= base::list_str_size(list); ++i) out.push_back(base::list_str_get(list, i));
    return out;
}

// ---- header_info ------------------------------------------------------------------

void header_info_init(header_info_ref& hinfo) { hinfo = std::make_shared<header_info>(); }

void header_info_retain(header_info_ref& hinfo_source, const header_info_ref& hinfo_target) {
    if (hinfo_source != hinfo_target) hinfo_source = hinfo_target;
}

void header_info_release(header_info_ref& hinfo) { hinfo.reset(); }

// Gives hinfoout a new object, so the two must be different handles. An empty hinfoin leaves a
// default object, not an empty handle. File positions, transfer type, and the string length and
// dimensions on file are not carried over, so the copy's dimensions can still be set by
// set_header_info.
void header_info_copy(const header_info_ref& hinfoin, header_info_ref& hinfoout) {
    header_info_init(hinfoout);
    if (!hinfoin) return;
    hinfoout->data_type = hinfoin->data_type;
    hinfoout->issparse = hinfoin->issparse;
    hinfoout->onfile_storage = hinfoin->onfile_storage;
    hinfoout->onfile_dtype = hinfoin->onfile_dtype;
    hinfoout->role = hinfoin->role;
    for (const base::str& f : list_entries(hinfoin->friends_list)) base::list_str_append(hinfoout->friends_list, f);
    copy_data_if_possible(hinfoin->in_data, hinfoout->in_data);
}

// Only the settings present are applied. An empty data_type or transfer becomes a blank, and of a
// longer one only the first letter counts.
void set_header_info(header_info_ref& hinfo, const header_info_settings& s) {
    if (!hinfo) header_info_init(hinfo);
    if (s.data_type) hinfo->data_type = s.data_type->empty() ? ' ' : s.data_type->front();
    if (s.transfer) hinfo->transfer_type = s.transfer->empty() ? ' ' : s.transfer->front();
    if (s.role) hinfo->role = base::str(trim_right(*s.role));
    if (s.onfile_clen) hinfo->onfile_clen = *s.onfile_clen;
    if (s.onfile_dim) {
        // Dimensions on file are set once, whether here or by set_header_data, which records the
        // array's shape when none is known.
        if (hinfo->onfile_dim) {
            base::error_stop("set_header_info", "E-Dimensions on file set twice", base::prog_err_id);
        }
        hinfo->onfile_dim = *s.onfile_dim;
    }
}

bool shapes_match(std::span<const std::int32_t> onfile, std::span<const std::int32_t> memory) {
    // {3, 1, 4} and {3, 4} both hold 12 elements and match. {3, 4} and {4, 3} pass this test as
    // well, but the pairwise comparison below rejects them at 3 against 4.
    if (checked_product(onfile, INT64_MAX / 4) != checked_product(memory, INT64_MAX / 4)) return false;
    std::size_t a = 0, b = 0;
    for (;;) {
        while (a < onfile.size() && onfile[a] == 1) ++a;
        while (b < memory.size() && memory[b] == 1) ++b;
        // One list is used up. As the products are equal, positive extents can leave only entries
        // 1 in the other.
        if (a >= onfile.size() || b >= memory.size()) return true;
        if (onfile[a] != memory[b]) return false;
        ++a;
        ++b;
    }
}

namespace {
std::string joined_dims(std::span<const std::int32_t> d) {
    std::string s;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i > 0) s += " x ";
        s += std::to_string(d[i]);
    }
    return s;
}
}  // namespace

void set_header_data(const header_info_ref& hinfo, bool has_data, set_data_args args) {
    if (!hinfo) base::error_stop("set_header_data", "E-No subheader to attach data to", base::prog_err_id);
    set_data(hinfo->in_data, std::move(args));
    // set_data runs first because the shape is read back from the container it fills. dd refers
    // into that container, so it is printed below before data_container_destroy.
    const std::vector<std::int32_t>& dd = *hinfo->in_data.data_dim;
    if (hinfo->onfile_dim) {
        if (!shapes_match(*hinfo->onfile_dim, dd)) {
            base::zv_to_out_1("t", 0, base::str("   Mismatch between Header dimensions on file and coefficient dimensions."));
            base::zv_to_out_n("t", 0, "   Dimensions on file       : ", joined_dims(*hinfo->onfile_dim));
            base::zv_to_out_n("t", 0, "   Dimensions of coefficient: ", joined_dims(dd), "\\\\n");
            // The caller's array must not stay attached to a subheader it does not fit.
            data_container_destroy(hinfo->in_data);
            // Names the file and the header being read, then stops as a user error.
            report_damaged_file("set_header_data", 0, "Mismatch between on file dimensions and coefficient dimensions");
        }
    } else {
        // From here on the shape is binding: a later call with an array that does not match it
        // stops at the check above.
        hinfo->onfile_dim = dd;
    }
    // Sparsity must exceed the limit, not just reach it, and writesparseha must be on. Without
    // has_data, issparse keeps its earlier value.
    if (has_data) {
        compute_data_sparsity(hinfo->in_data);
        hinfo->issparse = base::zvbas1_variables.writesparseha &&
                          hinfo->in_data.sparsity > base::zvbas1_variables.sparsehamaxfraction;
    }
}

// ---- header_index ---------------------------------------------------------------

void header_index_init(header_index_ref& hindex) { hindex = std::make_shared<header_index>(); }

void header_index_retain(header_index_ref& hindex_source, const header_index_ref& hindex_target) {
    if (hindex_source != hindex_target) hindex_source = hindex_target;
}

void header_index_release(header_index_ref& hindex) { hindex.reset(); }

// Each subheader is copied into an object of its own, so setting fields in the copy leaves the
// original unchanged. pos and max_rec_len keep their defaults. nsubhead is carried over, so
// add_generic_subheader goes on numbering after the copied keys.
void header_index_copy(const header_index_ref& hindexin, header_index_ref& hindexout) {
    header_index_init(hindexout);
    if (!hindexin) return;
    hindexout->headerversion = hindexin->headerversion;
    hindexout->header_name = hindexin->header_name;
    hindexout->nsubhead = hindexin->nsubhead;
    for (const base::str& k : list_entries(hindexin->sestructs)) base::list_str_append(hindexout->sestructs, k);
    for (const auto& kv : hindexin->hinfo_dict->items()) {
        header_info_ref copy;
        header_info_copy(kv.val, copy);
        hindexout->hinfo_dict->set(kv.key, copy);
    }
}

void add_generic_subheader(header_index& hindex, header_info_ref& hinfo, base::str& subhead) {
    header_info_init(hinfo);
    // The key has four digits, and 9999 is the last number that fits. With nsubhead at 11 the new
    // key is "0012".
    if (hindex.nsubhead >= 9999) {
        base::error_stop("add_generic_subheader", "E-More than 9999 subheaders in one header", base::prog_err_id);
    }
    ++hindex.nsubhead;
    subhead = base::str_from_int(hindex.nsubhead, "I4.4");
    hindex.hinfo_dict->set(subhead, hinfo);
}

header_info_ref get_subheader(const header_index& hindex, const base::str& key) {
    return hindex.hinfo_dict->get(key);
}

// The order of friends_list decides when several subheaders have the role. Names without an entry
// in the dictionary are passed over.
void get_header_friend_by_role(const header_index& hindex, const base::list_str& friends_list,
                               const base::str& role, header_info_ref& friend_info, base::str& shead_name) {
    friend_info.reset();
    shead_name = base::str("");
    for (const base::str& key : list_entries(friends_list)) {
        header_info_ref h = hindex.hinfo_dict->get(key);
        if (h && base::equals(h->role, role)) {
            friend_info = h;
            shead_name = key;
            return;
        }
    }
}

}  // namespace headers
