// Set and element structure subheaders, and their version-1 records.
#include <cstring>

#include "har_test_support.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_format.h"

namespace {

using headers::setel_description;

class SetEl : public har_test::HarTest {
protected:
    std::vector<std::string> structure(const headers::header_index& h, const base::str& key) {
        std::vector<std::string> out;
        for (const auto& s : h.hinfo_dict->get(key)->in_data.view<base::str>()) out.push_back(s.chars());
        return out;
    }
    std::string names(std::initializer_list<const char*> list) {
        std::string s;
        for (const char* n : list) s += headers::fixed_width(n, 12);
        return s;
    }
    std::vector<std::string> sestructs(const headers::header_index& h) {
        std::vector<std::string> out;
        for (const auto& k : headers::list_entries(h.sestructs)) out.push_back(k.chars());
        return out;
    }
};

setel_description two_sets(const std::string& elements) {
    setel_description d;
    d.setnames = {"COM", "REG"};
    d.argstatus = {"k", "k"};
    d.elements = elements;
    d.elemaddr = {1, 4};
    d.arraydims = {3, 2};
    d.elementnums = {0, 0};
    return d;
}

TEST_F(SetEl, SetsAreDescribedOnceAndIdenticalStructuresShared) {
    headers::header_index h;
    base::str key;
    const std::string el = names({"agr", "man", "ser", "north", "south"});
    headers::set_header_setel_info_via_hindex(h, two_sets(el), key);
    EXPECT_EQ(key.chars(), "0001");
    EXPECT_EQ(structure(h, key), (std::vector<std::string>{"COM", "0002", "REG", "0003"}));
    EXPECT_EQ(sestructs(h), std::vector<std::string>{"0001"});
    EXPECT_EQ(h.hinfo_dict->get(base::str("0002"))->role.chars(), "ElementSet");
    // The same description again: nothing new stays.
    base::str again;
    headers::set_header_setel_info_via_hindex(h, two_sets(el), again);
    EXPECT_EQ(again.chars(), "0001");
    EXPECT_EQ(sestructs(h), std::vector<std::string>{"0001"});
    EXPECT_EQ(h.hinfo_dict->size(), 3);

    // A square array over COM twice shares one ElementSet.
    headers::header_index sq;
    setel_description d;
    d.setnames = {"COM", "COM"};
    d.argstatus = {"k", "k"};
    d.elements = names({"agr", "man", "ser"});
    d.elemaddr = {1, 1};
    d.arraydims = {3, 3};
    d.elementnums = {0, 0};
    headers::set_header_setel_info_via_hindex(sq, d, key);
    EXPECT_EQ(structure(sq, key), (std::vector<std::string>{"COM", "0002", "COM", "0002"}));
}

TEST_F(SetEl, ElementsIntegerSetsAndTheirErrors) {
    headers::header_index h;
    setel_description d;
    d.setnames = {"COM", "YEAR"};
    d.argstatus = {"e", "u"};
    d.elements = names({"x", "food"});
    d.elemaddr = {2, 0};
    d.arraydims = {0, 5};
    d.elementnums = {2, 0};
    base::str key;
    headers::set_header_setel_info_via_hindex(h, d, key);
    // Structure first, then the ElAddress before its ElementInd, then YEAR.
    EXPECT_EQ(structure(h, key), (std::vector<std::string>{"COM", "0003", "YEAR", "0004"}));
    auto el = h.hinfo_dict->get(base::str("0003"));
    EXPECT_EQ(el->role.chars(), "ElementInd");
    EXPECT_EQ(el->in_data.view<base::str>()[0].chars(), "food");
    EXPECT_EQ(headers::list_entries(el->friends_list)[0].chars(), "0002");
    EXPECT_EQ(h.hinfo_dict->get(base::str("0002"))->in_data.view<std::int32_t>()[0], 2);
    EXPECT_EQ(h.hinfo_dict->get(base::str("0004"))->data_type, 'v');

    struct Case {
        const char* message;
        std::function<void(setel_description&)> change;
    };
    const Case cases[] = {
        {"E-Can not have element of IntegerSet", [](setel_description& x) { x.setnames = {"YEAR", "COM"}; x.argstatus = {"e", "k"}; x.elemaddr = {1, 1}; x.arraydims = {0, 2}; }},
        {"E-Bad Dim for elements", [](setel_description& x) { x.setnames = {"A", "B"}; x.argstatus = {"k", "k"}; x.elemaddr = {0, 1}; x.arraydims = {1, 1}; }},
        {"E-Bad Dim for elements", [](setel_description& x) { x.setnames = {"A", "B"}; x.argstatus = {"k", "k"}; x.elemaddr = {1, 2}; x.arraydims = {1, 5}; }},
        {"E-Unknown Argument status x", [](setel_description& x) { x.setnames = {"A", "B"}; x.argstatus = {"x  ", "k"}; }},
        {"Elements in set do not match", [](setel_description& x) { x.setnames = {"COM", "COM"}; x.argstatus = {"k", "k"}; x.elemaddr = {1, 2}; x.arraydims = {1, 1}; }},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        headers::header_index fresh;
        base::str k0;
        setel_description year;
        year.setnames = {"YEAR"};
        year.argstatus = {"u"};
        year.elemaddr = {0};
        year.arraydims = {0};
        year.elementnums = {0};
        headers::set_header_setel_info_via_hindex(fresh, year, k0);
        setel_description x = d;
        c.change(x);
        const auto out = run_capture::capture([&] { headers::set_header_setel_info_via_hindex(fresh, x, k0); });
        ASSERT_TRUE(out.end) << c.message;
        EXPECT_EQ(out.end->message, c.message);
    }
}

TEST_F(SetEl, LabelledArrayRoundTripsThroughAnREHeader) {
    // Sets A, B, A (all "k"): one element-name block per distinct set.
    open_new(40, "re.har");
    std::vector<float> v(2 * 3 * 2);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<float>(k) + 0.5f;
    headers::set_data_args a;
    a.array = std::span<float>(v);
    a.data_dim = std::vector<std::int32_t>{2, 3, 2};
    headers::set_header_data_obj(40, "LAB", "r", std::nullopt, a);
    base::str key;
    headers::set_header_sname_via_hname(40, "LAB", "COEFF", key);
    headers::add_header_friend(40, "LAB", base::str("DATA"), key);
    setel_description d;
    d.setnames = {"A", "B", "A"};
    d.argstatus = {"k", "k", "k"};
    d.elements = names({"a1", "a2", "b1", "b2", "b3"});
    d.elemaddr = {1, 3, 1};
    d.arraydims = {2, 3, 2};
    d.elementnums = {0, 0, 0};
    headers::set_header_setel_info_via_hname(40, "LAB", d, key);
    headers::add_header_friend(40, "LAB", base::str("DATA"), key);
    headers::write_header_to_file(40, "LAB");
    close(40);

    const auto recs = har_test::records_of(contents("re.har"));
    ASSERT_GE(recs.size(), 5u);
    har_test::payload se;
    se.text("    ").i4(2).i4(1).i4(3).text("COEFF", 12).i4(1);
    se.text("A", 12).text("B", 12).text("A", 12).text("kkk").i4(0).i4(0).i4(0).i4(0);
    EXPECT_EQ(recs[2], se.bytes);
    EXPECT_EQ(recs[3].substr(16), names({"a1", "a2"}));
    EXPECT_EQ(recs[4].substr(16), names({"b1", "b2", "b3"}));

    open_old(41, "re.har");
    headers::header_index_ref h;
    headers::get_header_index(41, "LAB", h, false);
    auto data = h->hinfo_dict->get(base::str("DATA"));
    EXPECT_EQ(*data->onfile_dim, (std::vector<std::int32_t>{2, 3, 2}));
    headers::header_info_ref st;
    base::str skey;
    headers::get_header_friend_by_role(*h, data->friends_list, base::str("SetElStruc"), st, skey);
    ASSERT_TRUE(st);
    const auto entries = structure(*h, skey);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[1], entries[5]);  // the third argument shares A's description
    std::vector<std::string> b;
    for (const auto& s : h->hinfo_dict->get(base::str(entries[3]))->in_data.view<base::str>()) b.push_back(s.chars());
    EXPECT_EQ(b, (std::vector<std::string>{"b1", "b2", "b3"}));
    std::vector<float> back(12);
    headers::set_data_args r;
    r.array = std::span<float>(back);
    r.data_dim = std::vector<std::int32_t>{2, 3, 2};
    headers::register_header_data_obj(41, "LAB", std::nullopt, r);
    headers::read_header_data(41, "LAB");
    EXPECT_EQ(back, v);
}

// Headers over one set, each with its own names: a header shares another's
// list of names only when every name is the same, character for character
// (case included), whatever the width of the fields they come in, and a
// shared list still raises its header to version 3 when one of its names is
// above 12 characters. A shared list hands out its names in fields of any
// width, cut where a name is longer; names cut so are not the list's names.
TEST_F(SetEl, HeadersShareAListOfNamesOnlyWhenEveryNameIsTheSame) {
    struct Case {
        const char* what;
        std::vector<std::string> elements;
        std::int32_t width;  // of the fields the names come in
        int shares_with;     // a case whose list this one holds, or -1 for a list of its own
        std::int32_t version;
    };
    const Case cases[] = {
        {"first names", {"agr", "man", "ser"}, 16, -1, 1},
        {"one name differs in case only", {"agr", "MAN", "ser"}, 16, -1, 1},
        {"the first names again", {"agr", "man", "ser"}, 16, 0, 1},
        {"the first names but one", {"agr", "man"}, 16, -1, 1},
        {"a name above 12 characters", {"agr", "manufacturing", "ser"}, 16, -1, 3},
        {"that long name again", {"agr", "manufacturing", "ser"}, 16, 4, 3},
        {"the first names in fields of 5", {"agr", "man", "ser"}, 5, 0, 1},
        {"and again in fields of 5", {"agr", "man", "ser"}, 5, 0, 1},
        {"one name differs in fields of 5", {"agr", "man", "serv"}, 5, -1, 1},
        {"the first names cut to 2 characters", {"ag", "ma", "se"}, 2, -1, 1},
    };
    std::vector<headers::header_index> h(std::size(cases));
    std::vector<std::span<const base::str>> lists;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        if (c.width == 2) {
            // The first list in fields of 2 (and of 12, as a version-1 header
            // writes it): its names cut and padded.
            const auto cut = headers::shared_element_block(lists[0], 2);
            ASSERT_TRUE(cut);
            EXPECT_EQ(*cut, "agmase");
            const auto twelve = headers::shared_element_block(lists[0], 12);
            ASSERT_TRUE(twelve);
            EXPECT_EQ(*twelve, names({"agr", "man", "ser"}));
        }
        setel_description d;
        d.setnames = {"COM"};
        d.argstatus = {"k"};
        d.lenelements = c.width;
        for (const std::string& n : c.elements) d.elements += base::pad_to(n, static_cast<std::size_t>(c.width));
        d.elemaddr = {1};
        d.arraydims = {static_cast<std::int32_t>(c.elements.size())};
        d.elementnums = {0};
        base::str key;
        headers::set_header_setel_info_via_hindex(h[i], d, key);
        const auto set = h[i].hinfo_dict->get(base::str(structure(h[i], key)[1]))->in_data.view<base::str>();
        std::vector<std::string> got;
        for (const base::str& n : set) got.push_back(n.chars());
        EXPECT_EQ(got, c.elements);
        EXPECT_EQ(h[i].headerversion, c.version);
        for (std::size_t j = 0; j < lists.size(); ++j) {
            const bool same_list = c.shares_with >= 0 && lists[j].data() == lists[static_cast<std::size_t>(c.shares_with)].data();
            EXPECT_EQ(set.data() == lists[j].data(), same_list) << "list of case " << j;
        }
        lists.push_back(set);
    }
    // Names that are no shared list, or only part of one, have no block.
    const std::vector<base::str> copy(lists[0].begin(), lists[0].end());
    EXPECT_FALSE(headers::shared_element_block(copy, 12));
    EXPECT_FALSE(headers::shared_element_block(lists[0].first(2), 12));
}

// Three labelled headers over COM, the second with names of its own: on file
// each header carries its own names, they read back as written, and damage to
// the second header's set and element records stops the indexing with the
// message of each damage, naming the file.
TEST_F(SetEl, EachHeaderKeepsItsOwnNamesOnFileAndDamagedNamesStop) {
    const std::vector<std::vector<const char*>> sets = {{"agr", "man", "ser"}, {"agr", "MAN", "ser"}, {"agr", "man", "ser"}};
    open_new(40, "sets.har");
    std::vector<float> v = {1.0f, 2.0f, 3.0f};
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string name = "H" + std::to_string(i + 1);
        headers::set_data_args a;
        a.array = std::span<float>(v);
        a.data_dim = std::vector<std::int32_t>{3};
        headers::set_header_data_obj(40, name, "r", std::nullopt, a);
        base::str key;
        headers::set_header_sname_via_hname(40, name, name + "SYM", key);
        headers::add_header_friend(40, name, base::str("DATA"), key);
        setel_description d;
        d.setnames = {"COM"};
        d.argstatus = {"k"};
        for (const char* n : sets[i]) d.elements += headers::fixed_width(n, 12);
        d.elemaddr = {1};
        d.arraydims = {3};
        d.elementnums = {0};
        headers::set_header_setel_info_via_hname(40, name, d, key);
        headers::add_header_friend(40, name, base::str("DATA"), key);
        headers::write_header_to_file(40, name);
    }
    close(40);
    const std::string good = contents("sets.har");

    // ---- on file: after each header's set and element record, its names
    const auto recs = har_test::records_of(good);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string sym = headers::fixed_width("H" + std::to_string(i + 1) + "SYM", 12);
        std::size_t r = 0;
        while (r < recs.size() && (recs[r].size() < 28 || recs[r].compare(16, 12, sym) != 0)) ++r;
        ASSERT_LT(r + 1, recs.size()) << sym;
        har_test::payload names;
        names.text("    ").i4(1).i4(3).i4(3);
        for (const char* n : sets[i]) names.text(n, 12);
        EXPECT_EQ(recs[r + 1], names.bytes) << sym;
    }

    // ---- read back
    open_old(41, "sets.har");
    for (std::size_t i = 0; i < sets.size(); ++i) {
        headers::header_index_ref h;
        headers::get_header_index(41, "H" + std::to_string(i + 1), h, false);
        auto data = h->hinfo_dict->get(base::str("DATA"));
        headers::header_info_ref st;
        base::str skey;
        headers::get_header_friend_by_role(*h, data->friends_list, base::str("SetElStruc"), st, skey);
        ASSERT_TRUE(st);
        std::vector<std::string> got, want(sets[i].begin(), sets[i].end());
        for (const auto& n : h->hinfo_dict->get(base::str(structure(*h, skey)[1]))->in_data.view<base::str>()) {
            got.push_back(n.chars());
        }
        EXPECT_EQ(got, want) << "H" << i + 1;
    }
    close(41);

    // ---- damage to H2's records
    const std::size_t se = good.find(headers::fixed_width("H2SYM", 12)) - 16;  // its set and element payload
    const std::size_t el = good.find(headers::fixed_width("agr", 12) + headers::fixed_width("MAN", 12)) - 16;
    struct Damage {
        const char* what;
        std::size_t at;
        std::int32_t value;
        const char* message;
    };
    const Damage damages[] = {
        {"count of strings", el + 8, 4, "E-Number of strings differs from the header's"},
        {"strings in the record", el + 12, 4, "E-Not fully processed"},
        {"records to come", el + 4, 2, "E-Record counter out of step"},
        {"count of distinct sets", se + 4, 2, "E-nunique /= nread"},
        // after 4 blanks, 3 counts, the symbol, a flag, one set name, one
        // status and one element position
        {"count of fixed elements", se + 49, 1, "E-Bad count of fixed elements in a set/element record"},
    };
    for (const Damage& c : damages) {
        SCOPED_TRACE(c.what);
        std::string f = good;
        std::memcpy(f.data() + c.at, &c.value, 4);
        expect_damage_stops(f, [&] { open_old(42, "bad.har"); }, c.message);
    }
}

}  // namespace
