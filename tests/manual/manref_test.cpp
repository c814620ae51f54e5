#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "manual/manref.h"

namespace {

// Capacity of the columns that the messages subsystem loads the table into.
constexpr int capacity = 2000;

// One column as the messages subsystem holds it: `capacity` fields, all NUL
// until a filler writes them.
struct Column {
    int width;
    std::vector<char> chars;

    explicit Column(int w) : width(w), chars(static_cast<std::size_t>(capacity) * w, '\0') {}
    std::string_view field(int r) const {  // r counts from 1
        return {chars.data() + static_cast<std::size_t>(r - 1) * width,
                static_cast<std::size_t>(width)};
    }
};

struct Table {
    std::int32_t n = -1;
    Column ids{manual::manref_id_length};
    Column sectionnos{manual::manref_sectionno_length};
    Column texts{manual::manref_text_length};
};

// Loads the table the way the messages subsystem does, passing `n_given` to
// the fillers.
Table load(std::int32_t n_given) {
    Table t;
    manual::getnhelpid(t.n);
    manual::setmanref_id(t.ids.chars, n_given);
    manual::setmanref_sectionno(t.sectionnos.chars, n_given);
    manual::setmanref_text(t.texts.chars, n_given);
    return t;
}

Table load() {
    std::int32_t n = 0;
    manual::getnhelpid(n);
    return load(n);
}

std::string padded(std::string_view value, int width) {
    std::string s(value);
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

std::string_view trimmed(std::string_view field) {
    const auto end = field.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : field.substr(0, end + 1);
}

// Row of `id` among rows 1 to n, 0 when absent: exact, case-sensitive, on the
// blank-padded field.
int row_of(const Table& t, std::string_view id) {
    const std::string key = padded(id, manual::manref_id_length);
    for (int r = 1; r <= t.n; ++r) {
        if (t.ids.field(r) == key) return r;
    }
    return 0;
}

TEST(ManualReferenceTable, CountAndDateWhateverTheIntegersHeld) {
    for (const std::int32_t before : {-1, 0, 7, 20180927}) {
        std::int32_t n = before;
        std::int32_t date = before;
        manual::getnhelpid(n);
        manual::gethelpdate(date);
        EXPECT_EQ(n, 63);
        EXPECT_EQ(date, 20261216);
    }
    // The date passes the loader's tests: in range, a real month. A table that
    // holds a selection of the manual's rows must not carry the full manual's
    // date, or a local copy of that manual would be matched row by row.
    std::int32_t date = 0;
    manual::gethelpdate(date);
    EXPECT_GE(date, 20110101);
    EXPECT_LE(date, 21110101);
    EXPECT_TRUE(date / 100 % 100 >= 1 && date / 100 % 100 <= 12);
    EXPECT_NE(date, 20180927);
}

TEST(ManualReferenceTable, FillersWriteEveryRowWhateverNHolds) {
    const Table reference = load();
    ASSERT_EQ(reference.n, 63);
    for (const std::int32_t n_given : {0, 1, 62, 63, 64, capacity, -3}) {
        const Table t = load(n_given);
        for (const Column* c : {&t.ids, &t.sectionnos, &t.texts}) {
            const auto written = c->chars.begin() + static_cast<std::ptrdiff_t>(t.n) * c->width;
            EXPECT_EQ(std::find(c->chars.begin(), written, '\0'), written)
                << "NUL left in the rows, n = " << n_given << ", width " << c->width;
            EXPECT_TRUE(std::all_of(written, c->chars.end(), [](char ch) { return ch == '\0'; }))
                << "written beyond the rows, n = " << n_given << ", width " << c->width;
        }
        EXPECT_EQ(t.ids.chars, reference.ids.chars) << n_given;
        EXPECT_EQ(t.sectionnos.chars, reference.sectionnos.chars) << n_given;
        EXPECT_EQ(t.texts.chars, reference.texts.chars) << n_given;
    }
}

TEST(ManualReferenceTable, RowsHoldTheManualsValues) {
    struct Case {
        const char* id;
        const char* sectionno;
        std::string_view title;
    };
    const Case cases[] = {
        {"diz1.1", "1", "Introduction"},  // first row
        {"diz2.3.1.2b", "10.1.2.2",       // 70 characters, suffix letter
         "Converting Non-Intertemporal Sets to Intertemporal Sets and vice versa"},
        {"diz2.3.16_17_18", "10.16", "OMIT, SUBSTITUTE and BACKSOLVE"},
        {"diz2.4.7.1", "11.8.0.1", "SUBSET(BY_NUMBERS) statement (very rare)"},
        {"diz3.2", "20", "Command (CMF) files"},  // chapter heading
        {"diz3.2.7", "20.7", "General points about command file statements"},
        {"newcmf", "20.9.1", "The newcmf= option"},  // topic word
        {"diz3.5.5.4b", "24.6.2", "Shock statements using component numbers and/or lists of values"},
        {"diz9.7.6", "30.1.4", "Accuracy warnings from iterative refinement"},
        {"diz3.13.3", "32.3", "MMNZ: Allocating memory for the LU decomposition"},
        {"diz4.6", "38", "Syntax of Zelvaro text data files"},
        {"diz8.5.0.0.1", "45.0.0.1", "Which Text Editor to Use?"},
        {"endprint", "47", "Print edition ends here"},
        {"diz9.5.4", "62.1.5",  // 69 characters
         "Never modify pivots if a triangular block would become non-triangular"},
        {"diz3.5.8", "67.2", "Shock files -- fine print"},
        {"diz6.7.7", "76.3", "Compiler options \x96 Technical information"},
        {"docend", "85", "End of document"},  // last row
    };
    const Table t = load();
    for (const Case& c : cases) {
        const int r = row_of(t, c.id);
        ASSERT_NE(r, 0) << c.id;
        EXPECT_EQ(t.sectionnos.field(r), padded(c.sectionno, manual::manref_sectionno_length)) << c.id;
        EXPECT_EQ(t.texts.field(r), padded(c.title, manual::manref_text_length)) << c.id;
    }
    EXPECT_EQ(row_of(t, "diz1.1"), 1);
    EXPECT_EQ(row_of(t, "docend"), t.n);
    // A suffix letter makes another id, and a shorter id does not match a longer one.
    EXPECT_NE(row_of(t, "diz3.5.5.4"), row_of(t, "diz3.5.5.4b"));
    EXPECT_LT(row_of(t, "diz3.2"), row_of(t, "diz3.2.7"));
}

TEST(ManualReferenceTable, FieldsLieEndToEnd) {
    const Table t = load();
    const int r = row_of(t, "diz2.3.1.2b");
    ASSERT_EQ(row_of(t, "diz2.3.16_17_18"), r + 1);
    // A 70-character title fills its field; the next title starts right after it.
    const std::string_view two(t.texts.chars.data() + static_cast<std::size_t>(r - 1) * 70, 140);
    EXPECT_EQ(two, "Converting Non-Intertemporal Sets to Intertemporal Sets and vice versa"
                   "OMIT, SUBSTITUTE and BACKSOLVE                                        ");
    // The en dash is one byte of its title.
    const std::string_view dash = trimmed(t.texts.field(row_of(t, "diz6.7.7")));
    EXPECT_EQ(dash.size(), 40u);
    EXPECT_EQ(static_cast<unsigned char>(dash[17]), 0x96);
}

TEST(ManualReferenceTable, EveryIdThatMessagesNameIsPresent) {
    const char* const message_ids[] = {
        "diz1.2.8.1",  "diz1.2.13.2", "diz2.3.1",    "diz2.4.2.1",  "diz2.4.2.4",  "diz2.4.6.9",
        "diz2.4.6.10", "diz2.4.14",   "diz2.7.2.1",  "diz2.7.4",    "diz3.2",      "diz3.2.7",
        "cmfparm",     "newcmf",      "diz3.4.4",    "diz3.5.2.4",  "diz3.5.2.6",  "diz3.5.5.3",
        "diz3.5.5.4b", "diz3.6.1",    "diz3.7.2.3",  "diz3.7.2.4",  "diz3.7.3",    "diz3.7.5",
        "diz3.7.6",    "diz3.7.7.1",  "diz3.12.1",   "diz9.7.6",    "diz3.12.2",   "diz3.12.3",
        "diz3.12.5",   "diz3.12.6.1", "diz3.12.6.2", "diz3.13.3",   "diz3.14",     "diz3.14.2",
        "diz3.14.4",   "diz3.15.1",   "diz3.15.2",   "diz9.7.4",    "diz3.18",     "diz4.6",
        "diz1.5.3",    "diz1.5.3.3",  "diz1.5.4",    "diz9.4.1.1",  "diz9.4.1.2",  "diz3.16.5.6",
        "diz9.5.2",    "diz9.5.4",    "diz5.5.2.1",  "diz5.5.2.2",  "diz3.5.8",
    };
    static_assert(std::size(message_ids) == 53);
    const Table t = load();
    int previous = 0;
    for (const char* id : message_ids) {  // listed in the manual's order
        const int r = row_of(t, id);
        EXPECT_GT(r, previous) << id;
        previous = r;
    }
}

// Splits a section number into its components; empty when it is not one to
// four decimal components separated by points.
std::vector<int> components(std::string_view s) {
    std::vector<int> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t point = s.find('.', start);
        const std::string_view part = s.substr(start, point - start);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return {};
        }
        out.push_back(std::stoi(std::string(part)));
        if (point == std::string_view::npos) break;
        start = point + 1;
    }
    return out.size() <= 4 ? out : std::vector<int>{};
}

TEST(ManualReferenceTable, RowsKeepTheTablesRules) {
    const Table t = load();
    std::set<std::string_view> seen;
    std::vector<int> previous;
    int dashes = 0;
    for (int r = 1; r <= t.n; ++r) {
        const std::string_view id = trimmed(t.ids.field(r));
        const std::string_view sec = trimmed(t.sectionnos.field(r));
        const std::string_view title = trimmed(t.texts.field(r));

        EXPECT_TRUE(seen.insert(id).second) << "id twice: " << id;
        EXPECT_TRUE(id.size() >= 4 && id.size() <= 20) << id;
        EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        })) << id;

        const std::vector<int> parts = components(sec);
        ASSERT_FALSE(parts.empty()) << "row " << r << ": " << sec;
        EXPECT_LE(sec.size(), 9u) << sec;
        EXPECT_TRUE(parts[0] >= 1 && parts[0] <= 85) << sec;
        EXPECT_LT(previous, parts) << "section numbers out of order at " << sec;
        previous = parts;

        EXPECT_TRUE(title.size() >= 3 && title.front() != ' ') << "row " << r;
        for (const char c : title) {
            const auto u = static_cast<unsigned char>(c);
            dashes += u == 0x96;
            EXPECT_TRUE((u >= 0x20 && u <= 0x7e) || u == 0x96) << "row " << r << " byte " << int(u);
        }
    }
    EXPECT_EQ(dashes, 1);
}

TEST(ManualReferenceTable, ColumnTooShortIsAProgramErrorAndWritesNothing) {
    using Filler = void (*)(std::span<char>, std::int32_t);
    struct Case {
        Filler filler;
        int width;
    };
    const Case cases[] = {
        {manual::setmanref_id, manual::manref_id_length},
        {manual::setmanref_sectionno, manual::manref_sectionno_length},
        {manual::setmanref_text, manual::manref_text_length},
    };
    std::int32_t n = 0;
    manual::getnhelpid(n);
    for (const Case& c : cases) {
        for (const std::size_t size : {std::size_t{0}, static_cast<std::size_t>(n) * c.width - 1}) {
            std::vector<char> column(size, 'x');
            try {
                c.filler(column, n);
                ADD_FAILURE() << "no error for width " << c.width << ", size " << size;
            } catch (const base::RunEnd& end) {
                EXPECT_EQ(end.exit_code, 4);
                EXPECT_EQ(end.message.rfind("E-", 0), 0u) << end.message;
            }
            EXPECT_EQ(std::count(column.begin(), column.end(), 'x'), static_cast<std::ptrdiff_t>(size));
        }
        // Exactly the room for the rows is enough.
        std::vector<char> column(static_cast<std::size_t>(n) * c.width, '\0');
        EXPECT_NO_THROW(c.filler(column, n));
    }
}

}  // namespace
