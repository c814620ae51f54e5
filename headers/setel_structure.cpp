// Set and element structure subheaders of a header: one "SetElStruc"
// subheader per distinct description, listing per argument the set name and
// the key of the subheader that describes it ("ElementSet", "IntegerSet", or
// "ElementInd" with its "ElAddress" friend). A set met again, in this or an
// earlier structure of the header, is described once and shared.
//
// The element names of an "ElementSet" are made once from the description's
// block of padded names, and one list is shared by every ElementSet, of this
// header or any other, whose names are the same bytes: a set over the grid's
// cells has a name per cell, and each header over it would otherwise hold
// its own copy. A shared list is never written to after it is made.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "base/output.h"
#include "base/callinfo.h"
#include "base/termination.h"
#include "headers/create_header_methods.h"
#include "headers/har_files.h"
#include "headers/har_format.h"

namespace headers {

namespace {

// The element names of one argument's set, seen in place in a description's
// block of names of `width` characters each.
struct element_block {
    std::string_view block;
    std::size_t width = 0;
    std::size_t count = 0;
    // Name k (0-based) without its trailing blanks.
    std::string_view name(std::size_t k) const { return base::trim_right(block.substr(k * width, width)); }
};

// The lists made so far, each with the length of its longest name and its
// names cut or blank-padded to the widths met so far, one block per width.
// Only weak references: a list lives as long as a subheader holds it.
struct shared_element_list {
    std::weak_ptr<std::vector<base::str>> list;
    std::size_t longest = 0;
    std::vector<std::pair<std::size_t, std::shared_ptr<const std::string>>> blocks;

    std::shared_ptr<const std::string> block(std::size_t width) const {
        for (const auto& [w, b] : blocks) {
            if (w == width) return b;
        }
        return nullptr;
    }
};

std::vector<shared_element_list>& shared_element_lists() {
    static std::vector<shared_element_list> lists;
    return lists;
}

// Whether the list holds exactly the block's names. A block of a width below
// the list's longest name cannot hold them all. At a width that holds every
// name, two blocks hold the same names exactly when they are the same bytes,
// as a name is its field less the trailing blanks; at a width not met before
// the names are compared one by one, and a block that matches is kept.
bool same_names(shared_element_list& s, const std::vector<base::str>& l, const element_block& b) {
    if (l.size() != b.count || b.width < s.longest) return false;
    if (const std::shared_ptr<const std::string> known = s.block(b.width)) return *known == b.block;
    std::size_t k = 0;
    while (k < b.count && l[k].chars() == b.name(k)) ++k;
    if (k < b.count) return false;
    s.blocks.emplace_back(b.width, std::make_shared<const std::string>(b.block));
    return true;
}

// The list of the block's names: one held elsewhere with exactly these
// characters, or a new one; longest gets the length of its longest name.
std::shared_ptr<std::vector<base::str>> element_list(const element_block& b, std::size_t& longest) {
    auto& lists = shared_element_lists();
    std::erase_if(lists, [](const shared_element_list& s) { return s.list.expired(); });
    for (shared_element_list& s : lists) {
        std::shared_ptr<std::vector<base::str>> l = s.list.lock();
        if (!l || !same_names(s, *l, b)) continue;
        longest = s.longest;
        return l;
    }
    auto l = std::make_shared<std::vector<base::str>>();
    l->reserve(b.count);
    longest = 0;
    for (std::size_t k = 0; k < b.count; ++k) {
        const std::string_view n = b.name(k);
        longest = std::max(longest, n.size());
        l->emplace_back(n);
    }
    lists.push_back(shared_element_list{l, longest, {{b.width, std::make_shared<const std::string>(b.block)}}});
    return l;
}

[[noreturn]] void setel_stop(std::string_view caller, const std::string& message) {
    base::error_stop(caller, message, base::prog_err_id);
    throw base::RunEnd{4, message};
}

// The structure list (2 x n str) of a structure subheader.
std::span<base::str> structure_entries(const header_index& hindex, const base::str& key) {
    header_info_ref s = hindex.hinfo_dict->get(key);
    if (!s || s->in_data.thisdata != 's') {
        // A structure without its string data: the header is damaged.
        base::zv_to_out_1("t", 0, base::str(" BASD"));
        base::error_stop("generate_set_match", "E- BASD", base::user_err_id);
        throw base::RunEnd{1, "E- BASD"};
    }
    return s->in_data.view<base::str>();
}

void warn_inconsistent(const header_index& hindex, const base::str& set) {
    base::zv_to_out_n("t", 0, " Set '", trim_right(set.chars()),
                      "' on File was defined multiple times but elements status is inconsistent");
    base::zv_to_out_n("t", 0, " Program will continue but you might want to investigate Header '",
                      hindex.header_name.chars(), "'.");
}

// Finds or creates the subheader of set S with role R; reused tells whether
// an existing one was found. An ElementSet with a name above 12 characters
// raises the header to version 3.
base::str generate_set_match(header_index& hindex, const base::str& set, std::string_view role,
                             const element_block* names, bool& reused) {
    reused = false;
    for (const base::str& sk : list_entries(hindex.sestructs)) {
        std::span<base::str> e = structure_entries(hindex, sk);
        bool next_structure = false;
        for (std::size_t j = 0; j + 1 < e.size() && !next_structure; j += 2) {
            if (!base::equals(e[j], set)) continue;
            if (base::equals_str_char(e[j + 1], "NONE")) {
                next_structure = true;
                continue;
            }
            const base::str key = e[j + 1];
            header_info_ref x = hindex.hinfo_dict->get(key);
            if (!x || base::equals_str_char(x->role, "ElementInd")) continue;
            if (!base::equals_str_char(x->role, role)) warn_inconsistent(hindex, set);
            if (names && role == "ElementSet") {
                auto have = x->in_data.view<base::str>();
                if (have.size() < names->count) setel_stop("generate_set_match", "Elements in set do not match");
                std::size_t longest = 0;
                for (std::size_t k = 0; k < names->count; ++k) {
                    const std::string_view n = names->name(k);
                    if (!base::equals_str_char(have[k], n)) setel_stop("generate_set_match", "Elements in set do not match");
                    longest = std::max(longest, n.size());
                }
                if (longest > 12) hindex.headerversion = 3;
            }
            reused = true;
            return key;
        }
    }
    // ---- create_new_set_subheader
    header_info_ref h;
    base::str key;
    add_generic_subheader(hindex, h, key);
    set_data_args a;
    if (role == "ElementSet") {
        set_header_info(h, type_and_role("c", "ElementSet"));
        std::size_t longest = 0;
        std::shared_ptr<std::vector<base::str>> list = element_list(*names, longest);
        if (longest > 12) hindex.headerversion = 3;
        a.array = std::span<base::str>(*list);
        a.owner = std::move(list);
        a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(names->count)};
    } else {
        set_header_info(h, type_and_role("v", "IntegerSet"));
        a.data_dim = std::vector<std::int32_t>{0};
    }
    set_header_data(h, true, std::move(a));
    return key;
}

base::str generate_element_match(header_index& hindex, const base::str& set, const base::str& element,
                                  std::int32_t number) {
    for (const base::str& sk : list_entries(hindex.sestructs)) {
        std::span<base::str> e = structure_entries(hindex, sk);
        for (std::size_t j = 0; j + 1 < e.size(); j += 2) {
            if (base::equals_str_char(e[j + 1], "NONE")) break;
            if (!base::equals(e[j], set)) continue;
            header_info_ref x = hindex.hinfo_dict->get(e[j + 1]);
            if (x && base::equals_str_char(x->role, "IntegerSet")) {
                setel_stop("generate_set_match", "Can not have element of IntegerSet");
            }
        }
    }
    // ---- create_new_elementind_subheader
    header_info_ref a_info, b_info;
    base::str a_key, b_key;
    add_generic_subheader(hindex, a_info, a_key);
    set_header_info(a_info, type_and_role("i", "ElAddress"));
    {
        owned_array o = make_owned(std::vector<std::int32_t>{number});
        set_data_args a;
        a.array = o.array;
        a.owner = o.owner;
        a.data_dim = std::vector<std::int32_t>{1};
        set_header_data(a_info, true, std::move(a));
    }
    add_generic_subheader(hindex, b_info, b_key);
    set_header_info(b_info, type_and_role("c", "ElementInd"));
    {
        owned_array o = make_owned(std::vector<base::str>{element});
        set_data_args a;
        a.array = o.array;
        a.owner = o.owner;
        a.data_dim = std::vector<std::int32_t>{1};
        set_header_data(b_info, true, std::move(a));
    }
    base::list_str_append(b_info->friends_list, a_key);
    return b_key;
}

}  // namespace

void set_header_setel_info_via_hindex(header_index& hindex, const setel_description& d, base::str& subhead) {
    BRANTEL_CALLINFO("SET_HEADER_SETEL_INFO");
    constexpr std::string_view caller = "set_header_setel_info";
    subhead = base::str("");
    const std::size_t n = d.setnames.size();
    if (d.argstatus.size() != n || d.elemaddr.size() < n || d.arraydims.size() < n || d.elementnums.size() < n) {
        setel_stop(caller, "E-Set and element description of inconsistent length");
    }
    if (d.lenelements < 1) setel_stop(caller, "E-Element names need a positive length");
    // The names are read in place: name p (1-based) is the p-th field of
    // lenelements characters, and only whole fields count.
    const std::size_t len = static_cast<std::size_t>(d.lenelements);
    const std::string_view elements(d.elements);
    const auto nnames = static_cast<std::int64_t>(elements.size() / len);

    // ---- the structure subheader
    auto list = std::make_shared<std::vector<base::str>>(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        (*list)[2 * i] = base::str(trim_right(d.setnames[i]));
        if ((*list)[2 * i].length() > 12) hindex.headerversion = 3;
        (*list)[2 * i + 1] = base::str("NONE");
    }
    header_info_ref sh;
    add_generic_subheader(hindex, sh, subhead);
    set_header_info(sh, type_and_role("c", "SetElStruc"));
    set_data_args a;
    a.array = std::span<base::str>(*list);
    a.owner = list;
    a.data_dim = std::vector<std::int32_t>{2, static_cast<std::int32_t>(n)};
    set_header_data(sh, true, std::move(a));
    base::list_str_append(hindex.sestructs, subhead);
    std::vector<base::str>& e = *list;

    // ---- the arguments
    for (std::size_t i = 0; i < n; ++i) {
        const std::string status = trim_right(d.argstatus[i]);
        const base::str& set = e[2 * i];
        bool reused = false;
        if (status == "k") {
            const std::int64_t m = d.arraydims[i];
            const std::int64_t p = d.elemaddr[i];
            if (p < 1 || m < 0 || p + m - 1 > nnames) setel_stop(caller, "Bad Dim for elements");
            const element_block set_names{elements.substr(static_cast<std::size_t>(p - 1) * len, static_cast<std::size_t>(m) * len),
                                          len, static_cast<std::size_t>(m)};
            e[2 * i + 1] = generate_set_match(hindex, set, "ElementSet", &set_names, reused);
        } else if (status == "u") {
            e[2 * i + 1] = generate_set_match(hindex, set, "IntegerSet", nullptr, reused);
        } else if (status == "e") {
            const std::int64_t p = d.elemaddr[i];
            if (p < 1 || p > nnames) setel_stop(caller, "Bad Dim for elements");
            const base::str element(base::trim_right(elements.substr(static_cast<std::size_t>(p - 1) * len, len)));
            e[2 * i + 1] = generate_element_match(hindex, set, element, d.elementnums[i]);
        } else {
            setel_stop(caller, "Unknown Argument status " + d.argstatus[i]);
        }
    }

    // ---- an identical earlier structure replaces this one
    const std::vector<base::str> earlier = list_entries(hindex.sestructs);
    for (const base::str& r : earlier) {
        if (base::equals(r, subhead)) continue;
        header_info_ref other = hindex.hinfo_dict->get(r);
        if (!other || other->in_data.thisdata != 's') continue;
        auto oe = other->in_data.view<base::str>();
        if (oe.size() != e.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < e.size() && same; ++k) same = base::equals(oe[k], e[k]);
        if (!same) continue;
        hindex.hinfo_dict->del(subhead);
        for (int pos = base::list_str_size(hindex.sestructs); pos >= 1; --pos) {
            if (base::equals(base::list_str_get(hindex.sestructs, pos), subhead)) base::list_str_delete(hindex.sestructs, pos);
        }
        subhead = r;
        return;
    }
}

void set_header_setel_info_via_hname(int unitnr, std::string_view header, const setel_description& d,
                                     base::str& subhead) {
    subhead = base::str("");
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, false);
    set_header_setel_info_via_hindex(*hindex, d, subhead);
}

void reset_shared_element_lists() { shared_element_lists().clear(); }

std::shared_ptr<const std::string> shared_element_block(std::span<const base::str> names, std::size_t width) {
    if (names.empty() || width == 0) return nullptr;
    for (shared_element_list& s : shared_element_lists()) {
        const std::shared_ptr<std::vector<base::str>> l = s.list.lock();
        if (!l || l->data() != names.data() || l->size() != names.size()) continue;
        if (std::shared_ptr<const std::string> known = s.block(width)) return known;
        auto block = std::make_shared<std::string>(l->size() * width, ' ');
        for (std::size_t k = 0; k < l->size(); ++k) {
            const std::string& n = (*l)[k].chars();
            n.copy(block->data() + k * width, std::min(width, n.size()));
        }
        s.blocks.emplace_back(width, block);
        return block;
    }
    return nullptr;
}

}  // namespace headers
