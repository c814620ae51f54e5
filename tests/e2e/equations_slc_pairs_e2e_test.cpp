// An Equations file and an SLC file are used together only when one run wrote
// them both, end to end on the toy: a run that creates both writes one random
// run identity into each, and a run that starts from them ("use equations
// file ;") takes a pair whose identities agree and refuses one whose do not,
// however close or far apart their creation times are. Files written before
// the identity existed (the identity taken out here) are still compared by
// program, Command file and creation time. Every refused or accepted run
// leaves every file it was given byte for byte as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/run_features/eqreuse_har_records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace equations_slc_pairs_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// A Johansen simulation of the toy on `data`, p_X shocked, its updated data
// in upd.har beside it; `files` names the files it saves or starts from.
std::string toy_simulation(const std::string& data, const std::string& files) {
    return "auxiliary files = toy ;\nfile TOYDATA = " + data +
           " ;\nupdated file TOYDATA = upd.har ;\nverbal description = toy run ;\nlevels results = no ;\n"
           "method = johansen ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = 10 20 ;\n" +
           files;
}

const std::string saving = "equations file = teq ;\nsolution file = teq ;\n";

// The bytes of `bytes` without the records of header `h` (its name record
// and every record up to the next name): the file as a program that never
// wrote that header would have written it.
std::string without_header(const std::string& bytes, const eqreuse_files::har_contents& c, const std::string& h) {
    std::string out;
    bool inside = false;
    for (std::size_t k = 0; k < c.records.size(); ++k) {
        const eqreuse_files::raw_record& r = c.records[k];
        const bool name = r.payload.size() == 4 && r.payload[0] != ' ';
        if (name) inside = r.payload == h;
        const auto from = static_cast<std::size_t>(r.offset);
        const std::size_t size = 8 + r.payload.size();
        if (!inside) out += bytes.substr(from, size);
    }
    return out;
}

// Every creation time "at hh:mm:ss on dd-MMM-yyyy" of the text moved by
// `seconds`.
std::string times_moved(const std::string& bytes, long long seconds) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::regex stamp("at ([0-9]{2}):([0-9]{2}):([0-9]{2}) on ([0-9]{2})-([A-Z]{3})-([0-9]{4})");
    std::string out;
    auto from = bytes.cbegin();
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), stamp), end; it != end; ++it) {
        const std::smatch& m = *it;
        std::tm t{};
        t.tm_hour = std::stoi(m.str(1));
        t.tm_min = std::stoi(m.str(2));
        t.tm_sec = std::stoi(m.str(3));
        t.tm_mday = std::stoi(m.str(4));
        t.tm_mon = 0;
        while (t.tm_mon < 12 && m.str(5) != months[t.tm_mon]) ++t.tm_mon;
        t.tm_year = std::stoi(m.str(6)) - 1900;
        const std::time_t moved = timegm(&t) + static_cast<std::time_t>(seconds);
        std::tm u{};
        gmtime_r(&moved, &u);
        char text[32];
        std::snprintf(text, sizeof text, "at %02d:%02d:%02d on %02d-%s-%04d", u.tm_hour, u.tm_min, u.tm_sec,
                      u.tm_mday, months[u.tm_mon], u.tm_year + 1900);
        out.append(from, m[0].first);
        out += text;
        from = m[0].second;
    }
    out.append(from, bytes.cend());
    return out;
}

// Two runs of one Command file a.cmf a moment apart, the first on the toy's
// data (X = 2, 3), the second on a copy with X = 5, 7: the Equations and SLC
// files and the updated data of each are kept as first.* and second.*.
class EquationsSlcPairs : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        const std::string data = dir.read_file(toy_e2e::example("toydata.har"));
        dir.write("toydata.har", data);
        dir.write("toydata57.har", other_levels(data));
        for (const auto& [run, data_file] : {std::pair{"first", "toydata.har"}, std::pair{"second", "toydata57.har"}}) {
            const test_support::program_result r = run_cmf("a.cmf", toy_simulation(data_file, saving));
            ASSERT_TRUE(r.exited && r.exit_status == 0) << r.out;
            for (const char* ext : {".eq4", ".slc"}) {
                ASSERT_TRUE(fs::exists(dir.path() / (std::string("teq") + ext))) << r.out;
                fs::rename(dir.path() / (std::string("teq") + ext), dir.path() / (std::string(run) + ext));
            }
            fs::rename(dir.path() / "upd.har", dir.path() / (std::string(run) + "upd.har"));
            fs::remove(dir.path() / "teq.sl4");
        }
    }

    // The toy's data with X = 5, 7 in place of 2, 3.
    static std::string other_levels(std::string bytes) {
        const auto at = static_cast<std::size_t>(eqreuse_files::last_value_offset(from_bytes(bytes), "XLEV"));
        const float five = 5.0F, seven = 7.0F;
        std::memcpy(bytes.data() + at - 4, &five, 4);
        std::memcpy(bytes.data() + at, &seven, 4);
        return bytes;
    }
    static eqreuse_files::har_contents from_bytes(const std::string& bytes) {
        const test_support::temp_dir scratch("pairs-scratch");
        scratch.write("f.har", bytes);
        return eqreuse_files::read_har(scratch.path() / "f.har");
    }

    test_support::program_result run_cmf(const std::string& name, const std::string& cmf) const {
        dir.write(name, cmf);
        return test_support::run_program({toy_e2e::toy_built(), "-cmf", name}, dir.path().string());
    }
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            all[e.path().filename().string()] = dir.read(e.path().filename().string());
        }
        return all;
    }

    struct scratch_dir : test_support::temp_dir {
        using temp_dir::temp_dir;
        std::string read_file(const fs::path& p) const {
            std::ifstream in(p, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    };
    scratch_dir dir{"eq-slc-pairs"};
};

// The pair used: the Equations file and the SLC file of which run, each
// changed by `change` (identity: nothing done).
using change_fn = std::function<std::string(const std::string& bytes, const eqreuse_files::har_contents&)>;
std::string unchanged(const std::string& b, const eqreuse_files::har_contents&) { return b; }
std::string no_identity(const std::string& b, const eqreuse_files::har_contents& c) {
    return without_header(b, c, "XXRI");
}
std::string later_65s(const std::string& b, const eqreuse_files::har_contents&) { return times_moved(b, 65); }
std::string no_identity_later_65s(const std::string& b, const eqreuse_files::har_contents& c) {
    return times_moved(without_header(b, c, "XXRI"), 65);
}
std::string no_identity_a_year_earlier(const std::string& b, const eqreuse_files::har_contents& c) {
    return times_moved(without_header(b, c, "XXRI"), -365LL * 86400);
}

struct PairCase {
    std::string name;
    std::string eq_of;   // "first" or "second"
    change_fn eq_change;
    std::string slc_of;
    change_fn slc_change;
    std::string why;     // empty: the pair is taken and gives the results of the run that wrote it
};

TEST_F(EquationsSlcPairs, APairIsTakenExactlyWhenOneRunWroteBoth) {
    const std::vector<PairCase> cases = {
        {"OneRunsPair", "first", unchanged, "first", unchanged, ""},
        {"SecondRunsEquationsWithFirstRunsSlc", "second", unchanged, "first", unchanged,
         "they carry the identities of two different runs."},
        {"FirstRunsEquationsWithSecondRunsSlc", "first", unchanged, "second", unchanged,
         "they carry the identities of two different runs."},
        // The SLC file opened 65 s after the Equations file (a run suspended
        // or a clock step between the two openings).
        {"OneRunsPairCreated65sApart", "first", unchanged, "first", later_65s, ""},
        {"SlcFileWithoutIdentity", "first", unchanged, "first", no_identity,
         "the SLC file does not carry the identity of the run that wrote the Equations file."},
        {"EquationsFileWithoutIdentity", "first", no_identity, "first", unchanged,
         "the Equations file does not carry the identity of the run that wrote the SLC file."},
        // Files written before the identity existed: compared as before.
        {"OlderPairOfOneRun", "first", no_identity, "first", no_identity, ""},
        {"OlderPairCreatedAYearApart", "first", no_identity, "first", no_identity_a_year_earlier,
         "they were created at different times."},
        {"OlderPairCreated65sApart", "first", no_identity, "first", no_identity_later_65s,
         "they were created at different times."},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto put = [&](const std::string& run, const char* ext, const change_fn& change) {
            const std::string bytes = dir.read(run + ext);
            dir.write(std::string("p") + ext, change(bytes, eqreuse_files::read_har(dir.path() / (run + ext))));
        };
        put(c.eq_of, ".eq4", c.eq_change);
        put(c.slc_of, ".slc", c.slc_change);
        for (const char* leaf : {"b.sl4", "b.slc", "upd.har"}) fs::remove(dir.path() / leaf);
        dir.write("b.cmf", toy_simulation("toydata.har", "use equations file p ;\n"));
        const std::map<std::string, std::string> before = contents();

        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", "b.cmf"}, dir.path().string());
        ASSERT_TRUE(r.exited) << r.out;
        EXPECT_FALSE(has(r.out, "Please notify")) << r.out;
        if (c.why.empty()) {
            EXPECT_EQ(r.exit_status, 0) << r.out;
            // The results of the run that wrote the pair.
            const auto wrote = eqreuse_files::read_har(dir.path() / (c.eq_of + "upd.har"));
            const auto again = eqreuse_files::read_har(dir.path() / "upd.har");
            EXPECT_TRUE(wrote.ok && again.ok) << r.out;
            if (wrote.ok && again.ok) {
                EXPECT_EQ(eqreuse_files::differing_headers(wrote, again), std::vector<std::string>{});
            }
        } else {
            EXPECT_EQ(r.exit_status, 1) << r.out;
            EXPECT_TRUE(has(r.out, " %% The Equations file and the SLC file were not written by the same run:"))
                << r.out;
            EXPECT_TRUE(has(r.out, "   " + c.why)) << r.out;
            EXPECT_TRUE(has(r.out, "   The Equations file '" + (dir / "p.eq4") + "'")) << r.out;
            EXPECT_TRUE(has(r.out, "   The SLC file '" + (dir / "p.slc") + "'")) << r.out;
            EXPECT_TRUE(has(r.out, "(E-Equations and SLC files from different runs)")) << r.out;
            EXPECT_FALSE(fs::exists(dir.path() / "b.sl4"));
            EXPECT_FALSE(fs::exists(dir.path() / "upd.har"));
        }
        // Every file that was there is there unchanged.
        const std::map<std::string, std::string> after = contents();
        for (const auto& [leaf, bytes] : before) {
            EXPECT_TRUE(after.count(leaf) && after.at(leaf) == bytes) << leaf << " is gone or has changed";
        }
    }
}

// The identity is one run's own: two runs of one Command file write two, and
// each run writes the same into its Equations file and its SLC file, after
// the headers that readers look for among a file's first headers.
TEST_F(EquationsSlcPairs, EachRunWritesOneIdentityOfItsOwnIntoBothFiles) {
    std::map<std::string, std::string> identity;
    for (const std::string run : {"first", "second"}) {
        for (const char* ext : {".eq4", ".slc"}) {
            SCOPED_TRACE(run + ext);
            const auto c = eqreuse_files::read_har(dir.path() / (run + ext));
            ASSERT_TRUE(c.ok);
            ASSERT_EQ(c.headers.count("XXRI"), 1U);
            const std::vector<std::string>& records = c.headers.at("XXRI");
            ASSERT_FALSE(records.empty());
            // The last record holds the text after its four blanks and
            // three counts: 32 hexadecimal digits.
            const std::string text = records.back().substr(records.back().size() - 32);
            EXPECT_TRUE(std::regex_match(text, std::regex("[0-9a-f]{32}"))) << text;
            if (identity.count(run)) {
                EXPECT_EQ(identity.at(run), text);
            } else {
                identity[run] = text;
            }
            const auto& order = c.order;
            const auto at = [&](const std::string& h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
            EXPECT_LT(at("XXWT"), 6);
            EXPECT_GT(at("XXRI"), at("XXNB"));
        }
    }
    EXPECT_NE(identity.at("first"), identity.at("second"));
}

}  // namespace equations_slc_pairs_e2e_test
