// Header objects (modules header_index_types and header_info_types): one
// header_index per header of a Header Array file, and one header_info per
// subheader of it (its name, data, long name, set and element descriptions).
//
// Both are shared by reference: the file index, a header's subheader
// dictionary, builders and readers each hold a reference (header_index_ref,
// header_info_ref), and an object lives until its last holder lets go. A
// header's subheader dictionary is not insertion-ordered: its keys come out in
// bucket order, and version-3 subheaders are written in that order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/lists.h"
#include "base/str.h"
#include "headers/data_container.h"
#include "headers/header_dicts.h"

namespace headers {

struct header_info;
struct header_index;
using header_info_ref = std::shared_ptr<header_info>;
using header_index_ref = std::shared_ptr<header_index>;

// The dictionaries dict_str_header_info, dict_str_header_index and
// dict_str_dict_str_header_index, with their routines: headers/header_dicts.h.

// One subheader.
struct header_info {
    std::int64_t pos = -1;        // file position of the subheader's key record
    std::int64_t data_pos = -1;   // file position of its first data record
    char data_type = ' ';         // type letter on file: c d i l q r v
    char transfer_type = 't';
    bool issparse = false;
    std::int32_t onfile_clen = 0;
    std::optional<std::vector<std::int32_t>> onfile_dim;
    std::string onfile_storage = "    ";  // "FULL" or "SPSE" (version 1)
    std::string onfile_dtype = "  ";      // "1C", "2I", "2R", "RE", "RL"; "03" for version 3
    base::list_str friends_list = base::create_list_str(4, "FriendsList");
    base::str role = base::str("");
    data_container in_data;
};

// One header.
struct header_index {
    std::int32_t headerversion = 1;
    base::str header_name = base::str("");
    std::int32_t nsubhead = 0;
    base::list_str sestructs = base::create_list_str(1, "sestructs");
    std::int64_t pos = -1;
    std::int64_t max_rec_len = 0;
    dict_str_header_info_ref hinfo_dict = std::make_shared<dict_str_header_info>(14, "HinfoDict", false);
};

// ---- header_info_types ---------------------------------------------------------

void header_info_init(header_info_ref& hinfo);
void header_info_retain(header_info_ref& hinfo_source, const header_info_ref& hinfo_target);
void header_info_release(header_info_ref& hinfo);
void header_info_copy(const header_info_ref& hinfoin, header_info_ref& hinfoout);

// Every argument after hinfo optional; an empty hinfo gets a new object.
struct header_info_settings {
    std::optional<std::string_view> data_type;
    std::optional<std::string_view> role;
    std::optional<std::string_view> transfer;
    std::optional<std::vector<std::int32_t>> onfile_dim;
    std::optional<std::int32_t> onfile_clen;
};
inline header_info_settings type_and_role(std::string_view data_type, std::string_view role) {
    header_info_settings s;
    s.data_type = data_type;
    s.role = role;
    return s;
}
void set_header_info(header_info_ref& hinfo, const header_info_settings& s);

// Attaches an array to the subheader (set_data), checks its shape against the
// dimensions on file or records them, and with has_data decides sparse
// storage by the run-wide policy.
void set_header_data(const header_info_ref& hinfo, bool has_data, set_data_args args);

// True when the two shapes match: equal products, and equal entries once every
// entry 1 is passed over.
bool shapes_match(std::span<const std::int32_t> onfile, std::span<const std::int32_t> memory);

// ---- header_index_types -------------------------------------------------------

void header_index_init(header_index_ref& hindex);
void header_index_retain(header_index_ref& hindex_source, const header_index_ref& hindex_target);
void header_index_release(header_index_ref& hindex);
void header_index_copy(const header_index_ref& hindexin, header_index_ref& hindexout);

// A new generic subheader in hinfo, stored under the next key "0001", "0002", ...
void add_generic_subheader(header_index& hindex, header_info_ref& hinfo, base::str& subhead);

// The first subheader named in friends_list whose role is `role`; empty
// handle and empty key when there is none.
void get_header_friend_by_role(const header_index& hindex, const base::list_str& friends_list,
                               const base::str& role, header_info_ref& friend_info, base::str& shead_name);

// The subheader under key, or an empty handle.
header_info_ref get_subheader(const header_index& hindex, const base::str& key);

// The entries of a list_str as a vector.
std::vector<base::str> list_entries(const base::list_str& list);

}  // namespace headers
