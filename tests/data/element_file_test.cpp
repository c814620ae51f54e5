// The element names of the fixed sets: from a small Auxiliary Table file
// through the EL2 file into the element store (kyrfe, kytem), and the
// element-list states (kymels).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "data/element_file.h"
#include "files/file_handles.h"
#include "files/record_access.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"
#include "platform/write_all.h"
#include "tests/data/set_fixture.h"

namespace {

namespace fs = std::filesystem;

using data_test::Outcome;

std::string pad(const std::string& s, std::size_t n) { return base::pad_to(s, n); }

std::string file_text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The El2 files and temporary names of the current directory.
std::vector<std::string> el2_files() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::current_path())) {
        if (e.path().extension() == ".el2") out.push_back(e.path().filename().string());
    }
    return out;
}

// One set of the small model: its state, size and first position (ELAD).
struct model_set {
    char state;
    std::int32_t size;
    std::int32_t first;
};

// What the small Auxiliary Table file holds besides the set table.
struct axt_contents {
    std::vector<std::int32_t> elad;         // one per set
    std::vector<std::string> short_names;   // STEL
    std::vector<std::string> long_names;    // LSTL
    std::int32_t long_length = 40;          // LSTL string length
};

// Runs in a fresh directory of its own with every module involved reset and
// the file and Header Array layers registered (so that a stop deletes the
// files registered for deletion).
class ElementFile : public data_test::RunFixture {
protected:
    ElementFile() : RunFixture("element-file") {}

    // The set table from the sets; the AXT file from the same sets (or from
    // contents given), open on axtun; the Command file's name "model.cmf".
    void model(const std::vector<model_set>& sets, const std::vector<std::string>& short_names,
               const std::vector<std::string>& long_names) {
        axt_contents c;
        for (const model_set& s : sets) c.elad.push_back(s.first);
        c.short_names = short_names;
        c.long_names = long_names;
        model(sets, c);
    }
    void model(const std::vector<model_set>& sets, const axt_contents& c) {
        using model_tables::st;
        ok([&] { model_tables::allst("p", static_cast<int>(sets.size()), "E-st"); });
        st.numst = static_cast<int>(sets.size());
        for (int s = 1; s <= st.numst; ++s) {
            st.stelst(s) = sets[static_cast<std::size_t>(s - 1)].state;
            st.stszub(s) = sets[static_cast<std::size_t>(s - 1)].size;
            st.stadd(s) = -7;  // kyrfe fills it from ELAD
        }
        write_axt(c);
        base::zvbas1_variables.cmdfil = "model.cmf";
    }

    void write_axt(const axt_contents& c) {
        ok([&] {
            int unit = 0;
            ASSERT_NO_FATAL_FAILURE(open_new_header_file("model.axt", unit));
            std::string errmes;
            const auto n = static_cast<std::int32_t>(c.elad.size());
            headers::putiv(unit, "ELAD", c.elad, std::max(n, 1), 1, n, 1, "First positions", errmes);
            put_strings(unit, "STEL", c.short_names, 12);
            put_strings(unit, "LSTL", c.long_names, c.long_length);
            headers::clnwhf(unit, "keep", errmes);
            bool opened = false;
            files::opflpn(unit, "model.axt", "old", "header", opened, errmes);
            ASSERT_TRUE(opened);
            axtun = unit;
        });
    }
    static void put_strings(int unit, const std::string& header, const std::vector<std::string>& names, int len) {
        std::string chars;
        for (const std::string& s : names) chars += pad(s, static_cast<std::size_t>(len));
        if (chars.empty()) chars.assign(static_cast<std::size_t>(len), ' ');
        const auto count = static_cast<std::int32_t>(names.size());
        std::string errmes;
        headers::putcv(unit, header, headers::fixed_strings{std::span<char>(chars), len}, std::max(count, 1), 1,
                       count, len, "Names", errmes);
    }

    Outcome kyrfe() {
        using model_tables::st;
        return run([&] {
            std::string errmes;
            data::kyrfe(axtun, st.mmnst, st.numst, st.stelst, st.stadd, st.stszub, el2un, errmes);
        });
    }
    Outcome kytem() {
        using model_tables::st;
        return run([&] {
            std::string errmes;
            data::kytem(st.mmnst, st.numst, st.stelst, st.stadd, st.stszub, el2un, errmes);
        });
    }
    std::string el2_name() const {
        files::unit_inquiry info;
        files::inquire_unit(el2un, info);
        return info.name;
    }
    // The action registered for the unit at a stop, "" when none.
    static std::string action_registered_for(int unit) {
        for (const files::file_handle& h : files::registered_file_handles()) {
            if (h.unit == unit) return h.action;
        }
        return "";
    }
    static std::string stel(int n) { return memory::jwinc3.stel(n); }
    static std::string longstel(int n) { return memory::jwinc3.longstel(n); }

    int axtun = 0;
    int el2un = 0;

};

// Sets: A fixed (2 names), B unknown (not listed), C fixed and empty, D fixed
// (3 names).
const std::vector<model_set> four_sets = {{'f', 2, 1}, {'u', 5, 0}, {'f', 0, 3}, {'f', 3, 3}};
const std::vector<std::string> four_short = {"a1", "a2", "d1", "d2", "d3"};
const std::vector<std::string> four_long = {"first of A", "", "", "D two", ""};

TEST_F(ElementFile, NamesComeBackThroughTheEl2FileWhichThenGoes) {
    model(four_sets, four_short, four_long);
    ASSERT_FALSE(kyrfe().stopped());
    EXPECT_EQ(memory::jwinc1.tpstel, 5);
    EXPECT_EQ(model_tables::st.stadd.values(), (std::vector<std::int32_t>{1, 0, 3, 3}));

    // The Command file's root names the file; one record per name.
    EXPECT_EQ(el2_name(), "model.el2");
    const std::string bytes = file_text("model.el2");
    ASSERT_EQ(bytes.size(), 5u * 52u);
    EXPECT_EQ(bytes.substr(3 * 52, 52), pad("d2", 12) + pad("D two", 40));
    // It is registered to go at a stop.
    EXPECT_EQ(action_registered_for(el2un), "delete");

    ASSERT_FALSE(kytem().stopped());
    EXPECT_EQ(memory::jwinc3.mmel, 5);
    const std::vector<std::string> expected = {"a1", "a2", "d1", "d2", "d3"};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(stel(n), pad(expected[static_cast<std::size_t>(n - 1)], 12));
        EXPECT_EQ(longstel(n), pad(four_long[static_cast<std::size_t>(n - 1)], 40));
    }
    EXPECT_FALSE(fs::exists("model.el2"));
    EXPECT_EQ(action_registered_for(el2un), "");
}

// Names that the extra-statement parser added after the fixed ones (short
// names only) come back only when the run works out elements in a
// preliminary pass; a long name never written is blank.
TEST_F(ElementFile, ThePreliminaryPassWithRunTimeElementsReadsEveryRecord) {
    struct Case {
        bool dopre, runtel, added_comes_back;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.dopre) + std::to_string(c.runtel));
        restart();
        model(four_sets, four_short, four_long);
        ASSERT_FALSE(kyrfe().stopped());
        ok([&] {
            std::string errmes;
            files::fhptrc(el2un, 6, pad("x1", 12), errmes);
        });
        memory::jwinc1.tpstel = 6;
        memory::jwinc1.dopre = c.dopre;
        memory::jwinc1.runtel = c.runtel;
        ASSERT_FALSE(kytem().stopped());
        EXPECT_EQ(stel(6), pad(c.added_comes_back ? "x1" : "", 12));
        EXPECT_EQ(longstel(6), pad("", 40));
        EXPECT_EQ(stel(4), pad("d2", 12));
        EXPECT_EQ(longstel(4), pad("D two", 40));
    }
}

// A full disk met by the EL2 file, whose records the stream holds until the
// names are read back: the run stops as at any write that the system
// refuses, naming the file and the reason, and never reads back names that
// were not written. The file goes at the stop.
ssize_t el2_on_a_full_disk(int fd, const void* data, std::size_t n) {
    std::error_code ec;
    const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (!ec && target.extension() == ".el2") {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, n);
}

TEST_F(ElementFile, AWriteOfTheEl2FileThatTheDiskRefusesStopsTheRun) {
    model(four_sets, four_short, four_long);
    platform::set_write_call(el2_on_a_full_disk);
    Outcome o = kyrfe();
    if (!o.stopped()) o = kytem();
    platform::set_write_call(nullptr);
    EXPECT_EQ(o.exit_code(), 1) << o.text();
    EXPECT_EQ(o.message(), "E-Error in write");
    const std::string text = o.text();
    EXPECT_NE(text.find("model.el2"), std::string::npos) << text;
    EXPECT_NE(text.find(std::strerror(ENOSPC)), std::string::npos) << text;
    EXPECT_FALSE(memory::jwinc3.stel.allocated() && memory::jwinc3.stel(1) == pad("", 12)) << "blank names read back";
    EXPECT_TRUE(el2_files().empty());
}

TEST_F(ElementFile, AModelWithoutFixedSetsStillCreatesAndDeletesTheFile) {
    model({{'u', 4, 0}, {'r', 2, 0}}, {}, {});
    ASSERT_FALSE(kyrfe().stopped());
    EXPECT_EQ(memory::jwinc1.tpstel, 0);
    EXPECT_TRUE(fs::exists("model.el2"));
    EXPECT_EQ(fs::file_size("model.el2"), 0u);
    ASSERT_FALSE(kytem().stopped());
    EXPECT_EQ(memory::jwinc3.mmel, 1);
    EXPECT_TRUE(el2_files().empty());
}

// A file of the name the Command file gives is someone else's: it stays as
// it was and the run takes a temporary name of its own. A run without a
// Command file takes one too.
TEST_F(ElementFile, AnExistingEl2FileIsNeitherDestroyedNorBlocking) {
    for (const bool with_cmf : {true, false}) {
        SCOPED_TRACE(with_cmf);
        restart();
        std::ofstream("model.el2") << "not ours";
        model(four_sets, four_short, four_long);
        if (!with_cmf) base::zvbas1_variables.cmdfil.clear();
        ASSERT_FALSE(kyrfe().stopped());
        EXPECT_EQ(el2_name(), "zvxx1.el2");
        EXPECT_EQ(fs::file_size("zvxx1.el2"), 5u * 52u);
        ASSERT_FALSE(kytem().stopped());
        EXPECT_EQ(stel(5), pad("d3", 12));
        EXPECT_EQ(file_text("model.el2"), "not ours");
        EXPECT_EQ(el2_files(), std::vector<std::string>{"model.el2"});
        fs::remove("model.el2");
    }
}

TEST_F(ElementFile, AFileThatCannotBeOpenedStopsAtOnce) {
    model(four_sets, four_short, four_long);
    base::zvbas1_variables.cmdfil = "no_such_directory/model.cmf";
    const Outcome o = kyrfe();
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-EL2UN not open");
    EXPECT_NE(o.text().find("**UNABLE TO OPEN FILE 'no_such_directory/model.el2'."), std::string::npos) << o.text();
    EXPECT_EQ(memory::jwinc1.tpstel, 0);  // nothing was read
}

// Every damage is found before anything is written, stops the run as a user
// error naming the file and the header, and the EL2 file goes at the stop.
TEST_F(ElementFile, DamagedPositionsAndCountsAreUserErrorsNamingTheFile) {
    struct Case {
        const char* what;
        std::vector<model_set> sets;
        axt_contents axt;
        const char* header;
        const char* explanation;
    };
    const std::vector<std::string> two = {"a1", "a2"};
    const std::vector<std::string> three = {"a1", "a2", "b1"};
    const std::vector<Case> cases = {
        {"first fixed set not at 1", {{'f', 2, 2}}, {{2}, two, two}, "ELAD",
         "gives set 1 the first position 2 where 1 is expected."},
        {"fixed sets overlap", {{'f', 2, 1}, {'f', 1, 2}}, {{1, 2}, three, three}, "ELAD",
         "gives set 2 the first position 2 where 3 is expected."},
        {"fixed sets out of order", {{'f', 2, 2}, {'f', 1, 1}}, {{2, 1}, three, three}, "ELAD",
         "gives set 1 the first position 2 where 1 is expected."},
        {"other set beyond the lists", {{'f', 2, 1}, {'u', 3, 2}}, {{1, 2}, two, two}, "ELAD",
         "gives set 2 positions 2 to 4, beyond the 2 element names of the fixed sets."},
        {"negative size", {{'f', -3, 1}}, {{1}, {}, {}}, "SZUB", "gives set 1 the size -3."},
        {"absurd size", {{'f', 2000000000, 1}}, {{1}, two, two}, "SZUB",
         "gives the sets of fixed elements 2000000000 element names in all, more than the"},
        {"too few short names", {{'f', 3, 1}}, {{1}, two, three}, "STEL", "holds 2 entries where 3 are expected."},
        {"long names too long", {{'f', 2, 1}}, {{1}, two, two, 50}, "LSTL",
         "holds strings of 50 characters where at most 40 are expected."},
        {"positions missing", {{'f', 2, 1}, {'f', 1, 3}}, {{1}, three, three}, "ELAD",
         "holds 1 entries where 2 are expected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        model(c.sets, c.axt);
        const Outcome o = kyrfe();
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), "E-Damaged Auxiliary Table file");
        const std::string text = o.text();
        EXPECT_NE(text.find("Header '" + std::string(c.header) + "' of the Auxiliary Table file"), std::string::npos)
            << text;
        EXPECT_NE(text.find("model.axt"), std::string::npos) << text;
        EXPECT_NE(text.find(c.explanation), std::string::npos) << text;
        EXPECT_TRUE(el2_files().empty());
    }
}

TEST_F(ElementFile, AFixedSetBeyondTheElementStoreIsAParameterProblem) {
    model(four_sets, four_short, four_long);
    ASSERT_FALSE(kyrfe().stopped());
    memory::jwinc1.tpstel = 4;  // set D ends at 5
    const Outcome o = kytem();
    EXPECT_EQ(o.message(), "E-Parameter value problem");
    EXPECT_NE(o.text().find("(Parameter problem with 'MMEL'.)"), std::string::npos) << o.text();
    EXPECT_TRUE(el2_files().empty());
}

TEST_F(ElementFile, KytemOnAUnitWithoutAFileIsAProgramErrorAndClosesNothing) {
    model(four_sets, four_short, four_long);
    el2un = axtun + 1;
    const Outcome o = kytem();
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-EL2UN not open");
    EXPECT_FALSE(memory::jwinc3.stel.allocated());
}

TEST_F(ElementFile, KymelsMarksEverySetKnownExceptTheUnknownOnes) {
    using model_tables::st;
    ok([] { model_tables::allst("p", 8, "E-st"); });
    const std::string before = "fukri=E?";
    st.numst = 7;  // the last set is not in use
    for (int s = 1; s <= 8; ++s) st.stelst(s) = before[static_cast<std::size_t>(s - 1)];
    ok([] {
        std::string errmes;
        data::kymels(st.mmnst, st.numst, st.stelst, errmes);
    });
    std::string after;
    for (int s = 1; s <= 8; ++s) after += st.stelst(s);
    EXPECT_EQ(after, "kukkkkk?");
}

}  // namespace
