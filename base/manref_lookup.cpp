// Manual references: the built-in table, the local manual index, the choice of
// what to print and the layout of the reference.
#include "base/manref_lookup.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/supplier.h"
#include "base/termination.h"

namespace base {

namespace {

// This is the room for notes, not the number written: zvwhichmanref fills at most six and leaves
// the rest blank.
constexpr int note_count = 10;
constexpr int note_length = 80;
constexpr std::string_view local_file_short_name = "zvmanual.htm";

// The three columns run in parallel: index r in id, sectionno and text describes the same
// reference. The date is held as one number whose digits are year, month and day, and cd_pstring
// is its printed form.
struct table {
    int n = 0;
    std::vector<std::string> id, sectionno, text;  // rows, blank-padded
    std::int32_t creation_date = 0;
    std::string cd_pstring;
};

// Module zvmanref.
struct zvmanref_module {
    // The built-in table decides whether a tag exists at all; the local one can only change the
    // section, the title and the notes.
    table builtin;
    table htm;
    // True only after the local file was read through to its end marker. A failed read can leave
    // rows in htm, and this flag keeps them from being used.
    bool havehtmmanrefs = false;
    std::string fullnamezvhtmmanfile = "???";
    bool zvrefinitialised = false;
};

// One shared state, made on first use, so it is ready however early another part of the program
// asks for it. reset_manref assigns over it in place.
zvmanref_module& mr() {
    static zvmanref_module m;
    return m;
}

// Kept apart from the module state so that reset_manref does not drop the registered loader.
manual_table_loader& loader() {
    static manual_table_loader l;
    return l;
}

std::string num(long long n) { return std::to_string(n); }

// Callers return right after this call, so none of them goes on with the bad value should
// error_stop come back.
void stop(std::string_view caller, std::string_view text, int kind = prog_err_id) {
    error_stop(caller, text, kind);
}

// Fills one column through the loader and cuts it into rows.
bool load_column(const std::function<void(std::span<char>, std::int32_t)>& fill, int width, int n,
                 std::vector<std::string>& rows) {
    // The buffer has room for the largest table allowed and starts as zeros, so a row the loader
    // did not fill can be recognized.
    std::vector<char> column(static_cast<std::size_t>(mmnmanref) * static_cast<std::size_t>(width), '\0');
    fill(column, n);
    // Looks at the first character of row n; a zero there means the loader stopped short. With
    // width 12 and n 3 that is index 24. It needs n of at least 1, which zvimanrefs checks
    // beforehand.
    if (column[static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(width)] == '\0') {
        return false;
    }
    rows.clear();
    for (int r = 0; r < n; ++r) {
        rows.emplace_back(column.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width),
                          static_cast<std::size_t>(width));
    }
    return true;
}

// A Fortran integer field: blanks ignored, all blanks read as 0.
bool read_int_field(std::string_view line, std::size_t from, std::size_t width, int& value) {
    std::string digits;
    // A line that ends before the field is not an error: the missing columns count as blanks, so a
    // field wholly past the end reads as 0. Blanks inside a number vanish too, so "1 2" reads as
    // 12.
    for (std::size_t k = from; k < from + width && k < line.size(); ++k) {
        if (line[k] != ' ') {
            digits += line[k];
        }
    }
    if (digits.empty()) {
        value = 0;
        return true;
    }
    // A sign is allowed only in front and must be followed by a digit; a lone "-" is refused.
    std::size_t start = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    if (start == digits.size()) {
        return false;
    }
    for (std::size_t k = start; k < digits.size(); ++k) {
        if (digits[k] < '0' || digits[k] > '9') {
            return false;
        }
    }
    // By now the text is an optional sign and digits, so stoi has a number to convert, and the
    // widest field read here, 8 characters, fits an int.
    value = std::stoi(digits);
    return true;
}

// This only writes a warning and calls no stop. Its callers then return false, and the lookup goes
// on with the built-in table alone. The file named is the one last stored in fullnamezvhtmmanfile,
// so that field must be set first.
void corrupt_file_warning() {
    zv_to_out_1("t", 0, str("\\\\n %%WARNING. Corrupt ZVMANUAL.HTM file. An error occurred reading"));
    zv_to_out_n("t", 0, "    ", mr().fullnamezvhtmmanfile, ".  To fix this please re-install the manual using the ",
                "zvmanual.exe install\\\\n", "  program. You can download the Zelvaro manual from\\\\n", "    ",
                std::string(zvmanwebaddress), ".\\\\n");
}

// Reads the local index file; true when it was read completely.
bool zvreadhtmmanrefs() {
    zvmanref_module& m = mr();
    m.fullnamezvhtmmanfile = "???";
    std::vector<std::string> dirs;
    // The directory from the environment is tried before the default one, and the first file that
    // opens wins.
    if (zvbas1_variables.envvaluezvdirknown && !trim_right(zvbas1_variables.envvaluezvdirasstring).empty()) {
        dirs.emplace_back(trim_right(zvbas1_variables.envvaluezvdirasstring));
    }
    dirs.emplace_back(default_manual_directory);

    std::ifstream in;
    for (const std::string& dir : dirs) {
        std::string name = dir;
        if (!name.empty() && name.back() != '/') {
            name += '/';
        }
        name += local_file_short_name;
        // Stored before the file is tested, so that when the loop breaks, the name is that of the
        // file opened; the warning and the notes both print it.
        m.fullnamezvhtmmanfile = name;
        // With an error code the test does not throw: a missing or unreachable path simply counts
        // as no regular file, and the next directory is tried.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(name, ec)) {
            continue;
        }
        in.open(name);
        if (in.is_open()) {
            break;
        }
    }
    if (!in.is_open()) {
        return false;
    }

    // Lines are read as at most 200 characters.
    auto next_line = [&in](std::string& line) {
        if (!std::getline(in, line)) {
            return false;
        }
        // Removes the carriage return left when a file has CR LF line ends, so it cannot count as
        // text in the row checks below.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > 200) {
            line.resize(200);
        }
        return true;
    };
    const std::string& fname = m.fullnamezvhtmmanfile;
    auto end_of_file = [&fname] {
        stop("ZVReadHTMManRefs", "E-End of file reading " + fname, end_in_read_err_id);
    };

    std::string line;
    bool begun = false;
    while (next_line(line)) {
        // The marker may stand anywhere in a line, and everything before it is skipped, so the
        // table can sit inside a larger page.
        if (line.find("BeginHelpIDs") != std::string::npos) {
            begun = true;
            break;
        }
    }
    if (!begun) {
        corrupt_file_warning();
        return false;
    }
    if (!next_line(line)) {
        end_of_file();
        return false;
    }
    // The header holds the row count in columns 1 to 4 and the date in columns 7 to 14. The other
    // three numbers only have to be readable, since the rows below are cut at fixed widths of 20,
    // 12 and 70.
    int count = 0, date = 0, w1 = 0, w2 = 0, w3 = 0;
    if (!read_int_field(line, 0, 4, count) || !read_int_field(line, 6, 8, date) || !read_int_field(line, 16, 2, w1) ||
        !read_int_field(line, 20, 2, w2) || !read_int_field(line, 24, 2, w3)) {
        stop("ZVReadHTMManRefs", "E-Read error in the header line of " + fname, read_err_id);
        return false;
    }
    if (count > mmnmanref) {
        corrupt_file_warning();
        return false;
    }
    table& t = m.htm;
    // Starts from an empty table so that rows of an earlier read cannot mix with the new ones.
    t = table{};
    t.creation_date = date;
    for (int r = 0; r < count; ++r) {
        if (!next_line(line)) {
            end_of_file();
            return false;
        }
        // The tag and section fields take the first 32 columns, so a row needs something in column
        // 33 or later to have a title.
        if (len_trim(line) < 33) {
            corrupt_file_warning();
            return false;
        }
        // 102 is 20 + 12 + 70. Padding a short line to it keeps substr within the string and gives
        // each field its full width.
        const std::string padded = pad_to(line, 102);
        t.id.push_back(padded.substr(0, 20));
        t.sectionno.push_back(padded.substr(20, 12));
        t.text.push_back(padded.substr(32, 70));
        t.n = r + 1;
    }
    if (!next_line(line)) {
        end_of_file();
        return false;
    }
    // The end marker must follow directly after the counted rows, so a header count that is too
    // small or too large shows up here as a corrupt file.
    if (line.find("EndHelpIDs") == std::string::npos) {
        corrupt_file_warning();
        return false;
    }
    return true;
}

// Loads the built-in table first, since without it there is nothing to look up, and then tries the
// local index, whose absence is no error. Each check that fails returns before the state is marked
// ready.
void zvimanrefs() {
    zvmanref_module& m = mr();
    const manual_table_loader& l = loader();
    if (!l.getnhelpid || !l.gethelpdate || !l.setmanref_id || !l.setmanref_sectionno || !l.setmanref_text) {
        stop("ZVIZVMANREFS", "E-No manual-reference table is registered");
        return;
    }
    std::int32_t n = 0;
    l.getnhelpid(n);
    // The lower limit matters to load_column, which looks at row n - 1; the upper one keeps the
    // rows within its buffer.
    if (n < 1 || n > mmnmanref) {
        stop("ZVIZVMANREFS", "E-Bad NManRef value: " + num(n));
        return;
    }
    std::int32_t date = 0;
    l.gethelpdate(date);
    // Adding 1000000 raises the year digits by 100, so the accepted range spans a century.
    if (date < 20110101 || date > 20110101 + 1000000) {
        stop("ZVIZVMANREFS", "E-Bad ManRef_Creation_Date value: " + num(date));
        return;
    }
    table& t = m.builtin;
    t.n = n;
    t.creation_date = date;
    if (!load_column(l.setmanref_id, manref_id_len, n, t.id)) {
        stop("ZVIZVMANREFS", "E-ManRef_ID(" + num(n) + ") is NULL");
        return;
    }
    if (!load_column(l.setmanref_sectionno, manref_sectionno_len, n, t.sectionno)) {
        stop("ZVIZVMANREFS", "E-ManRef_SectionNo(" + num(n) + ") is NULL");
        return;
    }
    if (!load_column(l.setmanref_text, manref_text_len, n, t.text)) {
        stop("ZVIZVMANREFS", "E-ManRef_Text(" + num(n) + ") is NULL");
        return;
    }
    int len = 0;
    zvmrcdps(date, t.cd_pstring, len);

    m.havehtmmanrefs = false;
    if (zvreadhtmmanrefs()) {
        m.havehtmmanrefs = true;
        zvmrcdps(m.htm.creation_date, m.htm.cd_pstring, len);
    }
    // Set last, so that after a failed load the next lookup starts the loading again.
    m.zvrefinitialised = true;
}

// Row of the tag (0-based), compared exactly with the shorter padded.
int find_row(const table& t, std::string_view id) {
    // Takes the smaller of the row count and the rows really held, because n is set before the
    // columns are loaded. An empty table gives no match, and the first of several equal tags wins.
    const auto rows = std::min<std::size_t>(static_cast<std::size_t>(std::max(t.n, 0)), t.id.size());
    for (std::size_t r = 0; r < rows; ++r) {
        if (trim_right(t.id[r]) == trim_right(id)) {
            return static_cast<int>(r);
        }
    }
    return -1;
}


// Settles section and title, and whether notes are needed. If the dates agree, the local row is
// used without notes. If they differ but the titles match apart from case and trailing blanks,
// only the local section number is taken over. In the other cases the built-in reference stands
// and notes point to the matching manual. For an unknown tag, secno and longtext stay as the
// caller passed them.
void zvwhichmanref(std::string_view manrefid, std::string& secno, std::string& longtext, bool& haveextramess,
                   std::array<std::string, note_count>& notes) {
    const zvmanref_module& m = mr();
    for (std::string& note : notes) {
        // Blank means unused: manreftt prints only the notes that have text.
        note = std::string(note_length, ' ');
    }
    haveextramess = false;
    std::string ignored;
    int address = 0;
    zvfindmanrefid(manrefid, address, ignored);
    if (address < 1) {
        return;
    }
    const auto row = static_cast<std::size_t>(address - 1);
    secno = m.builtin.sectionno[row];
    longtext = m.builtin.text[row];
    const std::string web = "    " + std::string(zvmanwebaddress) + ".";
    if (m.havehtmmanrefs) {
        bool found = false;
        int local = 0;
        zvfindhtmmanrefid(manrefid, found, local, ignored);
        // Turns the 1-based address into an index, with -1 for a tag the local index does not
        // have.
        const int j = found ? local - 1 : -1;
        if (m.htm.creation_date == m.builtin.creation_date) {
            if (j >= 0) {
                secno = m.htm.sectionno[static_cast<std::size_t>(j)];
                longtext = m.htm.text[static_cast<std::size_t>(j)];
            }
            // With equal dates no note is given, even when the tag is not in the local index; the
            // built-in values then stand.
            return;
        }
        if (j >= 0 && equal_ignore_case_and_trailing_blanks(m.htm.text[static_cast<std::size_t>(j)], longtext)) {
            secno = m.htm.sectionno[static_cast<std::size_t>(j)];
            return;
        }
        haveextramess = true;
        notes[0] = "  The reference given above is for the version of ZVMANUAL.HTM dated";
        notes[1] = "  " + m.builtin.cd_pstring + ". The local file";
        notes[2] = "    " + m.fullnamezvhtmmanfile;
        if (j >= 0) {
            notes[3] = "  is dated " + m.htm.cd_pstring + " and may be significantly different at the";
            notes[4] = "  given reference. Download the appropriate version at:";
        } else {
            notes[3] = "  is dated " + m.htm.cd_pstring + " and does not contain the reference given above.";
            notes[4] = "  Download the appropriate version at:";
        }
        notes[5] = web;
    } else {
        haveextramess = true;
        notes[0] = "  The reference given above is for the version of ZVMANUAL.HTM dated";
        notes[1] = "  " + m.builtin.cd_pstring + ". A local copy of ZVMANUAL.HTM was not found. Download";
        notes[2] = "  the appropriate version at:";
        notes[3] = web;
    }
    for (std::string& note : notes) {
        note = pad_to(note, note_length);
    }
}

// Puts the reference on one line if it fits, else on two, giving up the least useful part first:
// the topic moves to the second line, then the title is split, then the topic is dropped, and last
// the title is cut off with dots.
void zvfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext, int reqmaxll,
                int lhmargin1, std::string& mess1, int& len1, int lhmargin2, std::string& mess2, int& len2,
                bool& writetwolines) {
    // A width of 0 asks for the widest line, 79.
    const int maxll = reqmaxll == 0 ? 79 : reqmaxll;
    if (maxll < 48 || maxll > 79) {
        zv_to_out_n("t", 0, "ZVFMTMRTTS: ReqMaxLL=", num(maxll));
        stop("ZVFMTMRTTS", "E-ReqMaxLL out of allowed range");
        return;
    }
    // The strings must arrive with their full size, since that size is the room available; an
    // empty string is refused.
    if (static_cast<int>(mess1.size()) < maxll || static_cast<int>(mess2.size()) < maxll) {
        stop("ZVFMTMRTTS", "E-length of ManRefMess1/2 too small");
        return;
    }
    // A blank section, tag or title is replaced by one blank, so the pieces joined below are never
    // empty.
    const std::string sec(trim_right(secno).empty() ? std::string_view(" ") : trim_right(secno));
    // A section number without a point names a whole chapter: "4" gives "Chapter 4" and "4.2"
    // gives "Section 4.2".
    const std::string word = sec.find('.') == std::string::npos ? "Chapter" : "Section";
    std::string line1 = std::string(static_cast<std::size_t>(std::max(lhmargin1, 0)), ' ') + "[See " + word + " " +
                        sec + " of the Zelvaro Manual, \"";
    const int a = static_cast<int>(line1.size());
    const std::string id(trim_right(manrefid).empty() ? std::string_view(" ") : trim_right(manrefid));
    // The frame around the tag takes 10 characters, so a tag of 20 fits the limit of 30 exactly; a
    // longer one loses its end and the bracket.
    const std::string topic = ("[TopicID:" + id + "]").substr(0, 30);
    const int T = static_cast<int>(topic.size());
    const std::string title(trim_right(longtext).empty() ? std::string_view(" ") : trim_right(longtext));
    const int L = static_cast<int>(title.size());
    const std::string closing = "\".]";
    const std::string margin2(static_cast<std::size_t>(std::max(lhmargin2, 0)), ' ');
    std::string line2;
    writetwolines = false;

    // The 3 is the length of the closing. With margin 2 and section 4.2 the opening takes 43
    // characters, so at width 79 and a topic of 15 a title of up to 18 stays on one line.
    if (a + L + 3 + T <= maxll) {
        line1 += title + closing + topic;
    } else {
        writetwolines = true;
        if (a + L + 3 <= maxll) {
            line1 += title + closing;
            line2 = std::string(static_cast<std::size_t>(std::max(lhmargin1, 0)), ' ') + topic;
        } else {
            const int m = std::min(L, maxll - a);
            int k = 0;
            for (int p = 1; p <= m; ++p) {
                if (title[static_cast<std::size_t>(p - 1)] == ' ') {
                    k = p;
                }
            }
            if (k == 0) {
                line1.back() = ' ';
                line2 = margin2 + "\"" + title + closing;
                if (static_cast<int>(line2.size() + topic.size()) <= maxll) {
                    line2 += topic;
                }
            } else if (lhmargin2 + (L - k) + 3 + T <= maxll) {
                line1 += title.substr(0, static_cast<std::size_t>(k - 1));
                line2 = margin2 + title.substr(static_cast<std::size_t>(k)) + closing + topic;
            } else if (lhmargin2 + (L - (maxll - a)) + 3 + T <= maxll) {
                line1 += title.substr(0, static_cast<std::size_t>(maxll - a));
                line2 = margin2 + title.substr(static_cast<std::size_t>(maxll - a)) + closing + topic;
            } else {
                // Neither split leaves room for the topic, so it is left out and the title breaks
                // at the blank.
                line1 += title.substr(0, static_cast<std::size_t>(k - 1));
                line2 = margin2 + title.substr(static_cast<std::size_t>(k)) + closing;
            }
            if (static_cast<int>(line2.size()) > maxll) {
                // The ending is 7 characters long, so the line comes to exactly maxll. Its last
                // character is a blank, which the length below does not count.
                line2 = line2.substr(0, static_cast<std::size_t>(maxll - 7)) + "...\".] ";
            }
        }
    }
    // The lengths leave out trailing blanks but are at least 1, even for a second line that is not
    // used; writetwolines tells whether there is one.
    len1 = std::max<int>(static_cast<int>(len_trim(line1)), 1);
    len2 = std::max<int>(static_cast<int>(len_trim(line2)), 1);
    if (len1 > maxll || len2 > maxll) {
        zv_to_out_n("t", 0, "lenManRefMess1=", num(len1), "\\\\nManRefMess1=", line1);
        zv_to_out_n("t", 0, "lenManRefMess2=", num(len2), "\\\\nManRefMess2=", line2);
        stop("ZVFMTMRTTS", "E-lenManReffMess1/2 too big, something went wrong");
        return;
    }
    // The caller's strings are written only after the length check has passed.
    assign_fixed(mess1, line1);
    assign_fixed(mess2, line2);
}

// The entry points that print or return a reference call this first. The two find routines do not,
// so called before any loading they search empty tables.
void set_up_once() {
    if (!mr().zvrefinitialised) {
        zvimanrefs();
    }
}

}  // namespace

void zvfindmanrefid(std::string_view id, int& idaddress, std::string& /*errmes*/) {
    // find_row gives -1 for no match, so adding 1 makes the address 1-based and leaves 0 for not
    // found.
    idaddress = find_row(mr().builtin, id) + 1;
    if (idaddress < 1) {
        stop("ZVFindManRefID", "E-ManRef identifier not found:" + std::string(id));
    }
}

void zvfindhtmmanrefid(std::string_view id, bool& foundid, int& idaddress, std::string& /*errmes*/) {
    // The rows of a copy that was not read to its end are not used.
    idaddress = mr().havehtmmanrefs ? find_row(mr().htm, id) + 1 : 0;
    foundid = idaddress >= 1;
}

// The loader is used only while the tables are being loaded. Setting another one after that
// changes nothing until reset_manref is called.
void set_manual_table_loader(manual_table_loader l) { loader() = std::move(l); }

void zvmrcdps(std::int32_t dateint, std::string& pstring, int& lenpstring) {
    static constexpr std::string_view months[] = {"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};
    const std::string digits = num(dateint);
    // The sign test is needed besides the length test, because a negative number of 7 digits is
    // also 8 characters long.
    if (digits.size() != 8 || dateint < 0) {
        stop("ZVMRCDPS", "E-DateInt must be exactly 8 digits");
        return;
    }
    const int month = std::stoi(digits.substr(4, 2));
    if (month < 1 || month > 12) {
        stop("ZVMRCDPS", "E-Month identifier must be one of 01,...,12");
        return;
    }
    // The digits run year, month, day and are printed in the reverse order. Month digits 03 select
    // "March", and day digits 07 are copied as "07" with their zero.
    pstring = digits.substr(6, 2) + " " + std::string(months[month - 1]) + " " + digits.substr(0, 4);
    lenpstring = std::max<int>(static_cast<int>(pstring.size()), 1);
}

void manreftt(std::string_view manrefid, std::string_view /*oldmess*/, std::string& /*errmes*/) {
    set_up_once();
    std::string secno, longtext;
    bool haveextramess = false;
    std::array<std::string, note_count> notes;
    zvwhichmanref(manrefid, secno, longtext, haveextramess, notes);
    // 99 blanks give the strings the size zvfmtmrtts asks for, with room to spare over the width
    // of 79 used here.
    std::string mess1(99, ' '), mess2(99, ' ');
    int len1 = 0, len2 = 0;
    bool two = false;
    zvfmtmrtts(manrefid, secno, longtext, 79, 2, mess1, len1, 3, mess2, len2, two);
    zv_to_out_1("t", 0, str(mess1.substr(0, static_cast<std::size_t>(len1))));
    if (two) {
        zv_to_out_1("t", 0, str(mess2.substr(0, static_cast<std::size_t>(len2))));
    }
    if (haveextramess) {
        for (const std::string& note : notes) {
            if (!trim_right(note).empty()) {
                zv_to_out_1("t", 0, str(trim_right(note)));
            }
        }
    }
}

// Returns the two lines instead of writing them, and does not hand on the notes. Both strings must
// come in at least as long as the width asked for, where 0 means 79.
void manrefr2l(std::string_view manrefid, std::string_view /*oldmess*/, int reqmaxll, int lhmargin1,
               std::string& manrefmess1, int& lenmanrefmess1, int lhmargin2, std::string& manrefmess2,
               int& lenmanrefmess2, std::string& /*errmes*/) {
    // The results are blanked and the lengths set to 0 first, so a return before the layout is
    // done does not leave old text behind.
    assign_fixed(manrefmess1, "");
    assign_fixed(manrefmess2, "");
    lenmanrefmess1 = 0;
    lenmanrefmess2 = 0;
    set_up_once();
    std::string secno, longtext;
    bool haveextramess = false;
    std::array<std::string, note_count> notes;
    zvwhichmanref(manrefid, secno, longtext, haveextramess, notes);
    bool two = false;
    zvfmtmrtts(manrefid, secno, longtext, reqmaxll, lhmargin1, manrefmess1, lenmanrefmess1, lhmargin2, manrefmess2,
               lenmanrefmess2, two);
}

// Forgets both tables and the ready mark, so the next lookup loads everything again, including a
// local file that has appeared or changed since.
void reset_manref() { mr() = zvmanref_module{}; }

}  // namespace base
