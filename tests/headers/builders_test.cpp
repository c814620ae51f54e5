// Building header objects: the version rule, names, roles and friends.
#include "base/run_state.h"
#include "har_test_support.h"
#include "headers/create_header_methods.h"

namespace {

// Builds headers in memory with set_header_data_obj on a newly opened file, then fetches them with
// get_header_index and checks the entries held in hinfo_dict. Each entry is found under a key:
// DATA for the values, HNAM for the name, and a number such as 0001 for a long name. The data must
// be set first, because long names and friends are attached to a header that exists already.
// Refused calls run inside a capture, which turns the end of the run into a value the test can
// examine.
class Builders : public har_test::HarTest {};

TEST_F(Builders, VersionFollowsTypeShapeNameAndPolicy) {
    struct Case {
        const char* header;
        const char* type;
        char memory;
        std::vector<std::int32_t> dims;
        const char* policy;
        int version;
    };
    // Under policy y, a five-letter name, an eighth dimension, a third integer dimension, a second
    // string dimension or type d each turn version 1 into 3. The last two rows use a short name
    // and one real dimension, so the policy alone decides: a gives 3 and n gives 1.
    const Case cases[] = {
        {"AB", "r", 'r', {3, 4}, "y", 1},
        {"ABCDE", "r", 'r', {3, 4}, "y", 3},
        {"R7", "r", 'r', {1, 1, 1, 1, 1, 1, 2}, "y", 1},
        {"R8", "r", 'r', {1, 1, 1, 1, 1, 1, 1, 2}, "y", 3},
        {"I2", "i", 'i', {2, 2}, "y", 1},
        {"I3", "i", 'i', {2, 2, 2}, "y", 3},
        {"C1", "c", 's', {4}, "y", 1},
        {"C2", "c", 's', {2, 2}, "y", 3},
        {"D1", "d", 'd', {4}, "y", 3},
        {"A1", "r", 'r', {4}, "a", 3},
        {"N1", "r", 'r', {4}, "n", 1},
    };
    open_new(60, "b.har");
    // Sixteen elements cover the largest shape in the table, 3 x 4 = 12. The array may be longer
    // than its dimensions need.
    std::vector<float> r(16, 1.0f);
    std::vector<double> d(16, 1.0);
    std::vector<std::int32_t> i(16, 1);
    std::vector<base::str> s(16, base::str("x"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        base::zvbas1_variables.writehav3char = c.policy;
        headers::set_data_args a;
        a.data_dim = c.dims;
        if (c.memory == 'r') a.array = std::span<float>(r);
        if (c.memory == 'd') a.array = std::span<double>(d);
        if (c.memory == 'i') a.array = std::span<std::int32_t>(i);
        if (c.memory == 's') a.array = std::span<base::str>(s);
        headers::set_header_data_obj(60, c.header, c.type, std::nullopt, a);
        headers::header_index_ref h;
        headers::get_header_index(60, c.header, h, false);
        EXPECT_EQ(h->headerversion, c.version);
        auto hnam = h->hinfo_dict->get(base::str("HNAM"));
        ASSERT_TRUE(hnam);
        EXPECT_EQ(hnam->in_data.view<base::str>()[0].chars(), c.header);
        EXPECT_EQ(hnam->role.chars(), "HeaderName");
    }
}

TEST_F(Builders, RolesFriendsAndASecondData) {
    open_new(61, "f.har");
    std::vector<std::int32_t> v = {1, 2, 3, 4};
    headers::set_data_args a;
    a.array = std::span<std::int32_t>(v);
    a.data_dim = std::vector<std::int32_t>{2, 2};
    headers::set_header_data_obj(61, "ABCD", "i", "COEFFICIENTS", a);
    base::str key;
    headers::set_header_lname_via_hname(61, "ABCD", "Long name", key);
    // key still holds what the long-name call put there, so this line makes the long name a friend
    // of the DATA entry.
    headers::add_header_friend(61, "ABCD", base::str("DATA"), key);
    headers::header_index_ref h;
    headers::get_header_index(61, "ABCD", h, false);
    auto data = h->hinfo_dict->get(base::str("DATA"));
    EXPECT_EQ(data->role.chars(), "COEFFICIE" "N");  // the first 10 characters
    EXPECT_EQ(key.chars(), "0001");
    EXPECT_EQ(headers::list_entries(data->friends_list)[0].chars(), "0001");
    EXPECT_EQ(h->nsubhead, 1);
    // The entry only refers to the memory of v, so v has to outlive the header. The copy made
    // below owns its values instead.
    EXPECT_FALSE(data->in_data.should_release);

    // Copies are independent objects with the same description.
    headers::header_index_ref copy;
    headers::header_index_copy(h, copy);
    auto cdata = copy->hinfo_dict->get(base::str("DATA"));
    ASSERT_TRUE(cdata);
    EXPECT_NE(cdata, data);
    EXPECT_EQ(cdata->role.chars(), data->role.chars());
    EXPECT_EQ(headers::list_entries(cdata->friends_list).size(), 1u);
    EXPECT_EQ(cdata->pos, -1);
    EXPECT_TRUE(cdata->in_data.should_release);
    // Changing the source after the copy proves separate storage: the copy still reads 1 where v
    // now holds 99.
    v[0] = 99;
    EXPECT_EQ(cdata->in_data.view<std::int32_t>()[0], 1);

    const auto out = run_capture::capture([&] { headers::set_header_data_obj(61, "ABCD", "i", std::nullopt, a); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-DATA already present at Header \"ABCD\"");
    run_capture::reset_run();
    const auto bad = run_capture::capture([&] { headers::add_header_friend(61, "ABCD", base::str("0009"), key); });
    ASSERT_TRUE(bad.end);
    EXPECT_EQ(bad.end->message, "E-Parent 0009 not in header ABCD");
}

TEST_F(Builders, LongNamesAreCutUnlessThePolicyIsAlways) {
    open_new(62, "l.har");
    std::vector<float> v = {1};
    headers::set_data_args a;
    a.array = std::span<float>(v);
    a.data_dim = std::vector<std::int32_t>{1};
    headers::set_header_data_obj(62, "LN", "r", std::nullopt, a);
    headers::header_index_ref h;
    headers::get_header_index(62, "LN", h, false);
    base::str key;
    headers::set_header_lname_via_hindex(h, std::string(75, 'x'), key);
    EXPECT_EQ(h->hinfo_dict->get(key)->in_data.view<base::str>()[0].length(), 70);
    // The text is 5 + 65 = 70 characters, exactly the limit, so nothing is cut and the trailing
    // blanks count towards the length.
    headers::set_header_lname_via_hindex(h, "short" + std::string(65, ' '), key);
    EXPECT_EQ(h->hinfo_dict->get(key)->in_data.view<base::str>()[0].length(), 70);  // blanks kept
    // A second long name does not replace the first. It becomes an entry of its own under the next
    // number.
    EXPECT_EQ(key.chars(), "0002");
    EXPECT_EQ(h->headerversion, 1);
}

}  // namespace
