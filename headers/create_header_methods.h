// Building header objects (module create_header_methods): a writer's array
// becomes the DATA subheader of a header in the file's index, with its name,
// long name, symbolic name and set and element structure as further
// subheaders linked by friends; a reader's array becomes the read target of
// a subheader the index already knows; and the subheaders of a version-3
// header are rebuilt from their records when a file is indexed.
//
// A header starts at version 1 and is raised to version 3 whenever something
// needs version-3 records: the policy "a", a DATA type d, l or q, a name
// longer than 4 characters, more dimensions than version 1 holds (c or s
// above 1, i above 2, r above 7), a kept long name above 70 characters or
// symbolic name above 12, a set or element name above 12.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/str.h"
#include "headers/header_objects.h"

namespace headers {

// Creates the header if needed and attaches the caller's array (not owned)
// as its "DATA" subheader of file type data_type. A header already written
// to the file under the same name (case of A to Z ignored) is a duplicate
// header: the run's duplicate-header policy decides (delete or keep: the run
// stops; warn: a warning, then the new header replaces the old one in the
// index and is appended; ignore: the same without the warning).
void set_header_data_obj(int unitnr, std::string_view header, std::string_view data_type,
                         std::optional<std::string_view> role, set_data_args array);

// Attaches the caller's array as the read target of an existing subheader
// (default "DATA") and checks its shape against the file.
void register_header_data_obj(int unitnr, std::string_view header, std::optional<std::string_view> subheader,
                              set_data_args array);

void set_header_lname_via_hindex(const header_index_ref& hindex, std::string_view lname, base::str& subhead);
void set_header_lname_via_hname(int unitnr, std::string_view header, std::string_view lname, base::str& subhead);
void set_header_sname_via_hindex(const header_index_ref& hindex, std::string_view sname, base::str& subhead);
void set_header_sname_via_hname(int unitnr, std::string_view header, std::string_view sname, base::str& subhead);
// The same on a header object held by the caller.
void set_header_lname_via_hindex(header_index& hindex, std::string_view lname, base::str& subhead);
void set_header_sname_via_hindex(header_index& hindex, std::string_view sname, base::str& subhead);

// Appends friend to the friends list of subheader parent.
void add_header_friend(int unitnr, std::string_view header, const base::str& parent, const base::str& friend_key);

// Reads one subheader's description and friends records of a version-3
// header at the current position and adds the subheader to hindex; ipos is
// the position of its key record.
void replicate_header_from_file(int unitnr, header_index& hindex, const base::str& subhead, std::int64_t ipos);

// Gives a subheader an owned array of its shape on file and reads its data.
void store_data_from_file(int unitnr, header_index& hindex, const base::str& subhead);

// ---- set and element structure ----------------------------------------------------

// The description of an array's arguments: per argument its set name, status
// ("k" element names known, "u" no element names, "e" fixed at one element),
// for "k" the position of its first name in `elements` and its number of
// names, for "e" the position of the element's name and its number in its set.
struct setel_description {
    std::vector<std::string> setnames;
    std::vector<std::string> argstatus;
    std::string elements;  // names one after another, lenelements characters each
    std::int32_t lenelements = 12;
    std::vector<std::int32_t> elemaddr;
    std::vector<std::int32_t> arraydims;
    std::vector<std::int32_t> elementnums;
};

void set_header_setel_info_via_hindex(header_index& hindex, const setel_description& d, base::str& subhead);
void set_header_setel_info_via_hname(int unitnr, std::string_view header, const setel_description& d,
                                     base::str& subhead);

// Forgets the element lists that ElementSet subheaders made so far share
// (the subheaders keep theirs).
void reset_shared_element_lists();

// The names of a shared element list cut or blank-padded to `width`
// characters each, one after another, when `names` is exactly such a list
// (the same array, whole); null otherwise. A shared list is never written
// to, so the block is made once for each width and kept with the list.
std::shared_ptr<const std::string> shared_element_block(std::span<const base::str> names, std::size_t width);

}  // namespace headers
