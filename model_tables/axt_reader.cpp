// The Auxiliary Table file reader: kyrxt1 and kyrxt2 fill the model tables
// from the AXT headers, in the order the file's layout fixes, and work out the
// values derived from them (argument pointers, loop records, the coefficient
// of each read, the write-table list, the condensed lists). Every header is
// checked against the tables before it is read (see axt_reader.h).
#include "model_tables/axt_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "headers/header_interface.h"
#include "model_tables/argument_columns.h"
#include "model_tables/axs_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace model_tables {

namespace {

// Width of the buffer the creation stamp passes through.
constexpr int datext_buffer_length = 40;
// Widths of the AXT strings that have no constant of their own.
constexpr int long_name_length = 70;   // RDLN, WRLN
// The widths for VCLC, CPCH and CSMT. strings() stops on a header whose strings are longer than
// the width it is given, and pads shorter ones with blanks.
constexpr int vclevc_length = lengths::llvclevc;
constexpr int cpchar_length = 63;
constexpr int csmptp_length = 2;

// Ends the reading after a stop that returned to the reader (an error context
// that passes errors over): the tables stay as far as they were filled.
struct reading_stopped {};

// Takes 64 bits so that sums, products and file sizes can be reported without being narrowed
// first.
std::string count_text(std::int64_t n) { return std::to_string(n); }

// The AXT file on its unit, read one whole header at a time through the
// classic readers after the header's type and size have been checked.
class axt_file {
public:
    // Only a view of the routine name and a reference to the message are kept, so both must
    // outlive the object. The public functions below build it on their own stack from their
    // parameters or from literals.
    axt_file(int unit, std::string_view routine, std::string& errmes)
        : unit_(unit), routine_(routine), errmes_(errmes) {}

    // count strings of at most width characters, each blank-padded to width.
    std::vector<std::string> strings(std::string_view header, std::int64_t count, int width) {
        // The type check comes first, so a missing header or a numeric one stops the run before
        // any buffer is sized from count.
        const headers::header_info_values info = describe(header, 'c');
        // The product of the extents is the number of strings, whatever the header's shape: 3 x 4
        // counts as 12. A count of 0 is met only by a header that exists and has an extent of 0; a
        // missing header stops the run even then.
        std::int64_t entries = 1;
        for (std::int32_t d : info.dims) entries *= d;
        expect_entries(header, entries, count);
        // Only longer strings are refused. A header with strings of 8 characters read at width 12
        // passes, and the last 4 characters of each result are blanks.
        if (info.c_len > width) {
            damaged(header, "holds strings of " + count_text(info.c_len) + " characters where at most " +
                                count_text(width) + " are expected.");
        }
        // By now the header is known to hold exactly count entries, so n is the full length of the
        // result.
        const std::int32_t n = static_cast<std::int32_t>(count);
        // At least one slot, so that the buffer handed to the classic reader is not empty when
        // count is 0; the loop below still returns no strings then.
        const std::int32_t room = std::max<std::int32_t>(n, 1);
        // One flat block of width characters per string, blank to begin with: at width 12 the
        // third string starts at offset 24.
        std::vector<char> chars(static_cast<std::size_t>(room) * static_cast<std::size_t>(width), ' ');
        std::string lname;
        headers::getcvc(unit_, header, headers::fixed_strings{std::span<char>(chars), width}, room, 1, n, width,
                        lname, errmes_);
        std::vector<std::string> out;
        out.reserve(static_cast<std::size_t>(n));
        // Each string is cut out at its full width, trailing blanks included. Code that compares a
        // result with a shorter word has to trim it first, as read_files does for the file types.
        for (std::int32_t i = 0; i < n; ++i) {
            out.emplace_back(chars.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width),
                             static_cast<std::size_t>(width));
        }
        return out;
    }

    // count one-letter codes.
    std::vector<char> letters(std::string_view header, std::int64_t count) {
        // Read as strings of width 1, so each result has exactly one character and s[0] exists. A
        // header with longer strings stops in strings() instead of losing characters.
        std::vector<char> out;
        for (const std::string& s : strings(header, count, 1)) out.push_back(s[0]);
        return out;
    }

    // A column of count integers.
    std::vector<std::int32_t> ints(std::string_view header, std::int64_t count) {
        // A header with one dimension passes the shape test of matrix(), because its missing
        // second extent is taken as 1.
        return matrix(header, count, 1);
    }
    // A header with more or fewer than one entry stops in matrix(), so element 0 exists whenever
    // this returns.
    std::int32_t one_int(std::string_view header) { return ints(header, 1)[0]; }

    // A rows x cols integer matrix, column-major.
    std::vector<std::int32_t> matrix(std::string_view header, std::int64_t rows, std::int64_t cols) {
        // Three checks come before the read: the type here, then the number of entries, then the
        // shape. The count alone would let a 7 x 5 header pass for a 5 x 7 matrix and mix up its
        // rows and columns.
        const headers::header_info_values info = describe(header, 'i');
        std::int64_t entries = 1;
        for (std::int32_t d : info.dims) entries *= d;
        expect_entries(header, entries, rows * cols);
        // An empty header is accepted whatever its other extent is, since there is nothing in it
        // that could land in the wrong place.
        if (entries > 0) {
            // The shape as the classic readers take it: dimensions of extent 1
            // dropped from a header of more than two, a single one padded.
            std::vector<std::int64_t> shape;
            // For example 5 x 1 x 7 becomes 5 x 7. A header of one or two dimensions keeps its
            // extents of 1, so 1 x 7 stays one row of seven.
            for (std::int32_t e : info.dims) {
                if (info.dims.size() <= 2 || e != 1) shape.push_back(e);
            }
            // Extents {12} become {12, 1}, and a header of three extents that are all 1 becomes
            // {1, 1}. Three or more extents above 1 stay as they are and fail the test on the size
            // below.
            shape.resize(std::max<std::size_t>(shape.size(), 2), 1);
            if (shape.size() != 2 || shape[0] != rows || shape[1] != cols) {
                damaged(header, "is not a matrix of " + count_text(rows) + " rows and " + count_text(cols) +
                                    " columns.");
            }
        }
        const auto r = static_cast<std::int32_t>(rows);
        const auto c = static_cast<std::int32_t>(cols);
        // Rows and columns are multiplied in 64 bits. The buffer gets at least one element, so the
        // reader is not given an empty span.
        std::vector<std::int32_t> values(static_cast<std::size_t>(std::max<std::int64_t>(rows * cols, 1)), 0);
        std::string lname;
        headers::getimc(unit_, header, std::span<std::int32_t>(values), r, c, r, c, lname, errmes_);
        // Drops the spare element of an empty matrix, so the caller gets exactly rows * cols
        // values and store() writes nothing for an empty one.
        values.resize(static_cast<std::size_t>(rows * cols));
        return values;
    }

    // A count that the model tables do not have room for: the driver sized
    // them from the AXS file, so this is the program's fault.
    void room(std::string_view header, std::int64_t count, std::int64_t capacity) {
        // A negative count is refused as well. Callers index the columns up to count without
        // further tests once this returns, so it has to come before the first store of a block.
        if (count >= 0 && count <= capacity) return;
        base::zv_to_out_n("t", 0, "\\\\n The model table filled from header '", header,
                          "' of the Auxiliary Table file has room for ", count_text(capacity), " entries, but ",
                          count_text(count), " are to be read.");
        stop("E-Model table too small for the Auxiliary Table file", base::prog_err_id);
    }

    // The file is damaged or does not belong with the AXS file.
    [[noreturn]] void damaged(std::string_view header, const std::string& what) {
        // The output names the header and the file and gives the reason before the stop, because
        // the stop's own message is the same for every kind of damage.
        base::zv_to_out_n("t", 0, "\\\\n Header '", header, "' of the Auxiliary Table file\\\\n   ", file_name(),
                          "\\\\n   ", what,
                          "\\\\n The file is damaged, or it does not belong with the Auxiliary Statement file.");
        stop("E-Damaged Auxiliary Table file", base::user_err_id);
    }

    // An internal program error with the message the caller gives.
    [[noreturn]] void program_error(std::string_view message) { stop(message, base::prog_err_id); }

    // The one way out of a failed read. The message is stored first, then the run is stopped. If
    // error_stop returns, the exception keeps the reader from going on with unchecked values, and
    // that also makes [[noreturn]] hold for damaged() and program_error(). The functions outside
    // the unnamed namespace catch it.
    [[noreturn]] void stop(std::string_view message, int kind) {
        base::set_errmes(errmes_, message);
        base::error_stop(routine_, message, kind);
        throw reading_stopped{};
    }

    // Handed on, with the routine name, to allocate_group and size_fits, so that their reports
    // carry the same routine and message as the reader's own.
    std::string& errmes() { return errmes_; }
    std::string_view routine() const { return routine_; }
    int unit() const { return unit_; }

private:
    // The name is looked up only when a report needs it. A unit without a name shows as, for
    // example, "on unit 12".
    std::string file_name() const {
        files::unit_inquiry info;
        files::inquire_unit(unit_, info);
        return info.name.empty() ? "on unit " + std::to_string(unit_) : info.name;
    }

    // The header's description; a missing header stops through the classic
    // reader (after a line naming the file), a header of the other type is a
    // damaged file.
    headers::header_info_values describe(std::string_view header, char type) {
        // The integer reader is called for a missing string header too: only its stop for an
        // absent header is wanted, and the single integer passed as its target is never looked at.
        if (!headers::file_has_header(unit_, header)) {
            base::zv_to_out_n("t", 0, "\\\\n Reading the Auxiliary Table file ", file_name());
            std::string lname;
            std::int32_t none = 0;
            headers::getimc(unit_, header, std::span<std::int32_t>(&none, 1), 1, 1, 1, 1, lname, errmes_);
            throw reading_stopped{};  // only if that stop returned
        }
        headers::header_info_values info = headers::get_header_info(unit_, base::str(std::string(header)));
        // Lower-cased, so the type letter matches in either case.
        const char found = base::to_lower_ascii(info.data_type);
        if (found != type) {
            damaged(header, type == 'c' ? std::string("holds numbers where character strings are expected.")
                                        : std::string("does not hold integers."));
        }
        return info;
    }

    // The match must be exact. A header with too many entries stops just like one with too few,
    // since either way the counts of the two auxiliary files disagree.
    void expect_entries(std::string_view header, std::int64_t entries, std::int64_t expected) {
        if (entries == expected) return;
        damaged(header, "holds " + count_text(entries) + " entries where " + count_text(expected) +
                            " are expected.");
    }

    int unit_;
    std::string_view routine_;
    std::string& errmes_;
};

// ---- Storing into the tables -----------------------------------------------------

template <class T>
void store(column<T>& target, const std::vector<T>& values) {
    // Columns count from 1 and vectors from 0, so values[0] goes to target(1). Only as many
    // entries as there are values are written and the rest of the column keeps its contents.
    // Nothing is checked here: the caller must have called room() first.
    for (std::size_t i = 0; i < values.size(); ++i) target(static_cast<int>(i) + 1) = values[i];
}

void store_texts(column<std::string>& target, const std::vector<std::string>& values, int width) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        target(static_cast<int>(i) + 1) = base::pad_to(values[i], static_cast<std::size_t>(width));
    }
}

// Rows 1..n of a column-major n x 7 matrix into the per-argument entries.
void store_by_seven(column<per_argument<std::int32_t>>& target, const std::vector<std::int32_t>& values,
                    std::int64_t n) {
    // Argument j of row i, both from 0, lies at j * n + i. With n = 3, the second argument of the
    // third entry is values[5]. n must be the row count the matrix was read with, or the arguments
    // spread over the wrong entries.
    for (std::int64_t i = 0; i < n; ++i) {
        per_argument<std::int32_t>& entry = target(static_cast<int>(i) + 1);
        for (int j = 0; j < lengths::mmind; ++j) {
            entry.values[static_cast<std::size_t>(j)] = values[static_cast<std::size_t>(j * n + i)];
        }
    }
}

// The smallest size of the columns a header fills: their common capacity.
template <class... Columns>
std::int64_t capacity_of(const Columns&... columns) {
    // Columns of 100, 100 and 80 entries give 80. Every column a block stores into by the same
    // count belongs in the call, because a column left out is filled without a check. At least one
    // column must be passed.
    return std::min({static_cast<std::int64_t>(columns.size())...});
}

// Argument counts of entries 1..n: each 0..mmind, adding up to the length of
// the argument list; then the pointer column: first argument of entry 1 at 1.
void argument_pointers(axt_file& f, std::string_view header, const std::vector<std::int32_t>& nind,
                       std::int64_t list_length, column<std::int32_t>& stnp) {
    // Added up in 64 bits, so a long column of counts cannot overflow before the comparison with
    // the list length.
    std::int64_t total = 0;
    for (std::int32_t k : nind) {
        if (k < 0 || k > lengths::mmind) {
            f.damaged(header, "gives " + count_text(k) + " arguments, outside 0 to " + count_text(lengths::mmind) +
                                  ".");
        }
        total += k;
    }
    // With the sum equal to the list length, the arguments of the last entry end exactly at the
    // end of the list, and no pointer leads a later reader past it.
    if (total != list_length) {
        f.damaged(header, "gives " + count_text(total) + " arguments in all where the argument list holds " +
                              count_text(list_length) + ".");
    }
    // With no entries the pointer column may have no first element to set.
    if (nind.empty()) return;
    // Each pointer is the one before plus that entry's count: counts 2, 0, 3 give pointers 1, 3,
    // 3. An entry without arguments has the same pointer as the next one, so the count must be
    // looked at before the pointer is used.
    stnp(1) = 1;
    for (std::size_t i = 1; i < nind.size(); ++i) {
        stnp(static_cast<int>(i) + 1) = stnp(static_cast<int>(i)) + nind[i - 1];
    }
}

// Non-negative counts whose sum fits a 4-byte integer; their sum.
std::int32_t checked_sum(axt_file& f, std::string_view header, const std::vector<std::int32_t>& counts) {
    // The 64-bit total can be compared with the 4-byte limit before it is narrowed on return.
    std::int64_t total = 0;
    for (std::int32_t k : counts) {
        // Refused one by one, because a negative count could cancel against a positive one and
        // still give the expected sum.
        if (k < 0) f.damaged(header, "gives a negative count, " + count_text(k) + ".");
        total += k;
    }
    if (total > std::numeric_limits<std::int32_t>::max()) {
        f.damaged(header, "gives counts that add up to " + count_text(total) + ", more than this program holds.");
    }
    return static_cast<std::int32_t>(total);
}

// ---- kyrxt1, block by block ------------------------------------------------------

void read_statements(axt_file& f) {
    // This block has to run before read_reads, which finds the coefficient of each read from igtp,
    // ncsrig and csrig.
    const int n = ig.numig;
    f.room("IGTP", n, capacity_of(ig.igtp, ig.iglno, ig.igcno, ig.ncsrig, ig.igpostsim, ig.igtbn));
    store_texts(ig.igtp, f.strings("IGTP", n, lengths::lligtp), lengths::lligtp);
    store(ig.iglno, f.ints("IGLN", n));
    store(ig.igcno, f.ints("IGCN", n));
    // The counts split the single list CSRI among the statements, in statement order. Their sum
    // must therefore equal the length of that list, and this is checked before either is stored.
    const std::vector<std::int32_t> ncsrig = f.ints("NCSR", n);
    if (const std::int32_t listed = checked_sum(f, "NCSR", ncsrig); listed != ig.tcsrig) {
        f.damaged("NCSR", "lists " + count_text(listed) +
                              " statement coefficients where the Auxiliary Statement file counts " +
                              count_text(ig.tcsrig) + ".");
    }
    store(ig.ncsrig, ncsrig);
    // CSRI has a length of its own, not one entry per statement, so it needs its own check against
    // both the stated dimension and the real size of the column.
    f.room("CSRI", ig.tcsrig, std::min<std::int64_t>(ig.dcsrig, ig.csrig.size()));
    store(ig.csrig, f.ints("CSRI", ig.tcsrig));
    store(ig.igpostsim, f.letters("IGPS", n));
    store(ig.igtbn, f.ints("IGTN", n));
}

void read_formulas(axt_file& f) {
    const int n = fm.numfm;
    f.room("FMHR", n,
           capacity_of(fm.fmhasras, fm.fmsizelhsmapinfo, fm.fminit, fm.fmlscn, fm.fmtp, fm.fmhasrandom));
    store(fm.fmhasras, f.letters("FMHR", n));
    // Kept in a local vector as well, because the sum of the sizes gives the length of the mapping
    // list below.
    const std::vector<std::int32_t> sizes = f.ints("FSLM", n);
    store(fm.fmsizelhsmapinfo, sizes);

    // The left-hand-side mapping information of all formulas, sized here.
    fm.topfmlhsmapinfo = checked_sum(f, "FSLM", sizes);
    // At least 1, so that the array is allocated even when no formula has mapping information.
    // FMLM is then still read and must be there with no entries.
    fm.dimfmlhsmapinfo = std::max(1, fm.topfmlhsmapinfo);
    allocate_group(f.routine(), f.errmes(), fm.dimfmlhsmapinfo, fm.fmlhsmapinfo);
    // allocate_group is given the routine and message to report with, so a failed allocation only
    // has to end the reading here.
    if (!fm.fmlhsmapinfo.allocated()) throw reading_stopped{};
    store(fm.fmlhsmapinfo, f.ints("FMLM", fm.topfmlhsmapinfo));

    store(fm.fminit, f.letters("FMIN", n));
    store(fm.fmlscn, f.ints("FMLC", n));
    store(fm.fmtp, f.letters("FMTP", n));
    store(fm.fmhasrandom, f.letters("FMRA", n));
}

// The number of loop records comes from this file itself, so a number out of range is reported as
// damage and not through room() as a program error.
void read_loops(axt_file& f) {
    const std::int32_t n = f.one_int("NMLP");
    if (n < 0 || n > mmloopigarray) {
        f.damaged("NMLP", "gives " + count_text(n) + " loop begin and end statements; this program holds 0 to " +
                              count_text(mmloopigarray) + ".");
    }
    // All seven columns are read before the first record is changed, so a damaged one leaves the
    // loop records as they were. With n = 0 the headers must still be present, with no entries.
    const std::vector<std::int32_t> igno = f.ints("LPIG", n);
    const std::vector<std::int32_t> index = f.ints("LPIN", n);
    const std::vector<std::int32_t> set = f.ints("LPSN", n);
    const std::vector<std::int32_t> matching = f.ints("LPMI", n);
    const std::vector<char> be = f.letters("LPBE", n);
    const std::vector<std::string> name = f.strings("LPNM", n, lenloopname);
    const std::vector<std::int32_t> level = f.ints("LPLV", n);
    for (std::int32_t k = 1; k <= n; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        tploopig& r = fhkycom1.loopigarray(k);
        r.igno = igno[i];
        r.indexnumber = index[i];
        r.setnumber = set[i];
        r.matchingigno = matching[i];
        r.beginendtype = be[i];
        r.loopname = name[i];
        r.looplevel = level[i];
        // No header supplies this field; every record read starts with -1.
        r.loopvalue = -1;
    }
    // Set once all records are filled, so that the count does not cover records still being read.
    fhkycom1.numloopig = n;
    // Must follow the loop above, because it works on the records just stored. It gives each one
    // the unit to read its statements from, so split_axs_loops has to have opened the loop copies
    // before.
    assign_loop_axs_files(n);
}

void read_index_names(axt_file& f) {
    // There is no early return for 0 index names: INNM must exist even then, with no entries.
    const int n = jwinc5_index.numin;
    f.room("INNM", n, std::min<std::int64_t>(jwinc5_index.mmnin, jwinc5_index.innam.size()));
    store_texts(jwinc5_index.innam, f.strings("INNM", n, lengths::llin), lengths::llin);
}

// The "y"/"n" letters of a logical column; any other letter stops as an
// internal program error with `message` (followed by the letter when asked).
// A letter as the damaged-file report shows it.
std::string letter_text(char c) {
    // The cast keeps codes above 127 from turning negative where char is signed. Codes 32 to 126
    // are shown as the letter itself; a tab, for example, appears as "the character of code 9", so
    // the report has no control characters in it.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) return "the letter '" + std::string(1, c) + "'";
    return "the character of code " + std::to_string(code);
}

// A column of "y"/"n" letters; any other letter is damage to the file (the
// file is input from outside, so this is the user's error, not the program's).
std::vector<table_logical> yes_no(axt_file& f, std::string_view header, const std::vector<char>& letters) {
    // The whole column is converted before the caller stores it, so a bad letter leaves the table
    // column unchanged. Capital letters are refused, and entries are numbered from 1 in the
    // report.
    std::vector<table_logical> out;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const char c = letters[i];
        if (c != 'y' && c != 'n') {
            f.damaged(header, "holds " + letter_text(c) + " at entry " + count_text(static_cast<std::int64_t>(i) + 1) +
                                  ", where \"y\" or \"n\" is expected.");
        }
        out.emplace_back(c == 'y');
    }
    return out;
}

// A column of letters each of which must be one of `allowed`: the later
// routines that switch on them have no other answer than a program error.
std::vector<char> letters_of(axt_file& f, std::string_view header, std::int64_t count, std::string_view allowed,
                             std::string_view expected) {
    // `allowed` does the testing and `expected` is only the wording for the report, so both must
    // be changed together when a letter is added.
    std::vector<char> out = f.letters(header, count);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (allowed.find(out[i]) == std::string_view::npos) {
            f.damaged(header, "holds " + letter_text(out[i]) + " at entry " +
                                  count_text(static_cast<std::int64_t>(i) + 1) + ", where " + std::string(expected) +
                                  " is expected.");
        }
    }
    return out;
}

// Without coefficients this returns at once: numucs keeps the value the caller gave it, and the
// range texts and their length stay untouched.
void read_coefficients(axt_file& f, std::int32_t& numucs) {
    const int n = cs.numcs;
    if (n <= 0) return;
    // Lists every column with one entry per coefficient, including the two filled last, after the
    // range texts. CSTN and CSRT have other lengths and are checked separately.
    f.room("CSNM", n,
           capacity_of(cs.csnam, cs.csnind, cs.csstnp, cs.csow, cs.cssmch, cs.cstp, cs.csas, cs.csvpqtype,
                       cs.cschlen, cs.csnud, cs.csmpdm, cs.csmpcd, cs.csiufm, cs.csdif, cs.cslb, cs.csvrp,
                       cs.cspostsim, cs.csmptp));
    store_texts(cs.csnam, f.strings("CSNM", n, lengths::llcs), lengths::llcs);
    const std::vector<std::int32_t> nind = f.ints("CNIN", n);
    store(cs.csnind, nind);
    f.room("CSTN", cs.ncsstn, cs.csstn.size());
    store(cs.csstn, f.ints("CSTN", cs.ncsstn));
    // Comes after the counts and the list are stored and ties them together: the counts must add
    // up to ncsstn, and csstnp then gives the place in csstn where each coefficient's arguments
    // begin.
    argument_pointers(f, "CNIN", nind, cs.ncsstn, cs.csstnp);
    store(cs.csow, yes_no(f, "CSOW", f.letters("CSOW", n)));
    store(cs.cssmch, f.letters("CSSM", n));
    // Limited to three letters here, so a damaged file is reported as such and not later as a
    // program error.
    store(cs.cstp, letters_of(f, "CSTP", n, "ris", "\"r\", \"i\" or \"s\""));
    store(cs.csas, f.letters("CSAS", n));
    store(cs.csvpqtype, f.letters("CSVT", n));
    store(cs.cschlen, f.ints("CSCL", n));
    store(cs.csnud, f.letters("CSNU", n));
    store(cs.csmpdm, f.ints("CSMD", n));
    store(cs.csmpcd, f.ints("CSMC", n));
    store(cs.csiufm, f.letters("CSIU", n));
    store(cs.csdif, f.ints("CSDI", n));
    store_texts(cs.cslb, f.strings("CSLB", n, lengths::llabel), lengths::llabel);
    store(cs.csvrp, f.ints("CSRP", n));

    // The range texts: TPCR characters.
    const std::int32_t tpcsvr = f.one_int("TPCR");
    // This length comes from the AXT file, so a negative one is reported as damage before room()
    // could call it a program error.
    if (tpcsvr < 0) f.damaged("TPCR", "gives a negative length, " + count_text(tpcsvr) + ".");
    f.room("CSRT", tpcsvr, std::min<std::int64_t>(cs_lists.dcsvrs, cs_lists.csvrst.size()));
    cs_range_length.tpcsvr = tpcsvr;
    // Stored one character per entry, so tpcsvr is the number of characters of all the range texts
    // together.
    store(cs_lists.csvrst, f.letters("CSRT", tpcsvr));

    // The first numucs coefficients form a group of their own.
    const std::int32_t nucs = f.one_int("NUCS");
    // Every value from 0 to the number of coefficients is valid, both ends included; the caller's
    // numucs is written only after this test.
    if (nucs < 0 || nucs > n) {
        f.damaged("NUCS", "gives " + count_text(nucs) + " coefficients, outside 0 to " + count_text(n) + ".");
    }
    numucs = nucs;
    store(cs.cspostsim, f.letters("CSPI", n));
    store_texts(cs.csmptp, f.strings("CSMT", n, csmptp_length), csmptp_length);
}

void read_sets(axt_file& f) {
    // Having no sets skips the headers but not the loop at the end, which then marks entries from
    // 1 on.
    const int n = st.numst;
    if (n > 0) {
        f.room("STNM", n,
               capacity_of(st.stnam, st.stszub, st.stadd, st.stlb, st.stelhd, st.stelfn, st.stelst, st.sttp,
                           st.stiscn, st.stiecn, st.stisin, st.stiein, st.stistm, st.stszcn, st.stszst,
                           st.stpostsim));
        store_texts(st.stnam, f.strings("STNM", n, lengths::llst), lengths::llst);
        store(st.stszub, f.ints("SZUB", n));
        store(st.stadd, f.ints("ELAD", n));
        store_texts(st.stlb, f.strings("STLB", n, lengths::llabel), lengths::llabel);
        store_texts(st.stelhd, f.strings("STEH", n, lengths::llrec), lengths::llrec);
        store(st.stelfn, f.ints("STEF", n));
        store(st.stelst, f.letters("ELST", n));
        store(st.sttp, f.letters("STTP", n));
        store(st.stiscn, f.ints("STIS", n));
        store(st.stiecn, f.ints("STIE", n));
        store(st.stisin, f.ints("STSI", n));
        store(st.stiein, f.ints("STEI", n));
        store_texts(st.stistm, f.strings("STTM", n, lengths::llistm), lengths::llistm);
        store(st.stszcn, f.ints("STZC", n));
        store(st.stszst, f.letters("STZS", n));
        store(st.stpostsim, f.letters("STPS", n));
    }
    // Room for the sets that extra statements add.
    const int last = std::min(st.mmnst, st.stpostsim.size());
    // Continues after the sets that were read: with 20 sets and room for 25, entries 21 to 25 get
    // '?'. If the table is exactly full the loop does nothing.
    for (int i = std::max(n, 0) + 1; i <= last; ++i) st.stpostsim(i) = '?';
}

void read_subsets(axt_file& f) {
    // Unlike read_sets, this has no early return, so the six subset headers must be present even
    // when there are no subsets.
    const int n = ss.numss;
    f.room("SSLS", n, capacity_of(ss.ssltsn, ss.ssbgsn, ss.ssenfn, ss.ssenhd, ss.sspostsim, ss.sstp));
    store(ss.ssltsn, f.ints("SSLS", n));
    store(ss.ssbgsn, f.ints("SSBS", n));
    store(ss.ssenfn, f.ints("SSEF", n));
    store_texts(ss.ssenhd, f.strings("SSEH", n, lengths::llrec), lengths::llrec);
    store(ss.sspostsim, f.letters("SSPS", n));
    store(ss.sstp, f.letters("SSTP", n));
    // Room for the subsets that extra statements add.
    const int last = std::min<int>(ss.mmnss, static_cast<int>(capacity_of(ss.sspostsim, ss.ssenhd, ss.ssenfn)));
    // Three columns get starting values in the spare entries; the other three are left alone
    // there. With 4 subsets and room for 6, entries 5 and 6 are set.
    for (int i = std::max(n, 0) + 1; i <= last; ++i) {
        ss.sspostsim(i) = '?';
        ss.ssenhd(i) = std::string(lengths::llrec, ' ');
        ss.ssenfn(i) = 0;
    }
}

void read_files(axt_file& f) {
    const int n = fl.numfl;
    if (n > 0) {
        f.room("FLSM", n,
               capacity_of(fl.flsm, fl.fltyp, fl.flstat, fl.flfm, fl.fllnam, fl.flanam, fl.fltoo, fl.flspsp));
        // Any letter other than 'y' counts as false here, whereas yes_no stops on a letter it does
        // not know.
        std::vector<table_logical> flsm;
        for (char c : f.letters("FLSM", n)) flsm.emplace_back(c == 'y');
        store(fl.flsm, flsm);
        const std::vector<std::string> fltyp = f.strings("FLTP", n, lengths::llfltyp);
        // The strings arrive padded to the column width, so the blanks have to go before the
        // comparison with the three-letter words.
        for (std::size_t i = 0; i < fltyp.size(); ++i) {
            const std::string_view t = base::trim_right(fltyp[i]);
            if (t != "old" && t != "new" && t != "und") {
                f.damaged("FLTP", "holds '" + std::string(t) + "' at entry " +
                                      count_text(static_cast<std::int64_t>(i) + 1) +
                                      ", where \"old\", \"new\" or \"und\" is expected.");
            }
        }
        // The padded strings are stored, not the trimmed ones, and only after every entry has
        // passed the test.
        store_texts(fl.fltyp, fltyp, lengths::llfltyp);
        store(fl.flstat, f.letters("FLST", n));
        store(fl.flfm, f.letters("FLFM", n));
        store_texts(fl.fllnam, f.strings("FLLN", n, lengths::llfln), lengths::llfln);
        store_texts(fl.flanam, f.strings("FLAN", n, lengths::llfan), lengths::llfan);
        store_texts(fl.fltoo, f.strings("FLTO", n, lengths::llfltyp), lengths::llfltyp);
        store(fl.flspsp, f.letters("FLSP", n));
    }
    // One entry more than there are logical files.
    const std::int64_t nus = static_cast<std::int64_t>(std::max(n, 0)) + 1;
    // Read even when there are no logical files, in which case the header must hold one entry. Its
    // column has a size of its own and is checked separately from the others.
    f.room("FLUS", nus, fl.fludst.size());
    store(fl.fludst, f.letters("FLUS", nus));
}

void read_reads(axt_file& f) {
    const int n = rd.numrd;
    // Without reads the statement table is not searched either.
    if (n <= 0) return;
    f.room("RDFN", n,
           capacity_of(rd.rdfln, rd.rdarg, rd.rdseteltisin, rd.rdinit, rd.rdhd, rd.rdtp, rd.rdlnm,
                       rd.rdifheaderexists, rd.rdcsn));
    store(rd.rdfln, f.ints("RDFN", n));
    // RDAG and RDEI hold one row per read and one column per argument position, so n is passed
    // again to unpack them by row.
    store_by_seven(rd.rdarg, f.matrix("RDAG", n, lengths::mmind), n);
    store_by_seven(rd.rdseteltisin, f.matrix("RDEI", n, lengths::mmind), n);
    store(rd.rdinit, f.letters("RDIN", n));
    store_texts(rd.rdhd, f.strings("RDHD", n, lengths::llrec), lengths::llrec);
    store(rd.rdtp, f.letters("RDTP", n));
    store_texts(rd.rdlnm, f.strings("RDLN", n, long_name_length), long_name_length);
    store(rd.rdifheaderexists, f.letters("RDIH", n));
    // The coefficients of the reads can only be found through the statements, so rdcsn stays unset
    // when there are none.
    if (ig.numig <= 0) return;

    // The coefficient of each read: the first one its statement lists.
    int k = 0;
    // The number of coefficients listed by the statements before the current one, so the current
    // one's list starts at p + 1. With counts 2, 0, 3 and a read as the third statement, p is 2
    // there and its coefficient is csrig(3).
    std::int64_t p = 0;
    for (int i = 1; i <= ig.numig; ++i) {
        if (ig.igtp(i) == "rd") {
            ++k;
            // Tested before the store, since one read statement too many would write past the
            // entries room() checked.
            if (k > n) {
                f.damaged("IGTP", "lists more read statements than the " + count_text(n) + " reads.");
            }
            // With an empty list, csrig(p + 1) would be the coefficient of a later statement, or
            // lie past the end of the list for the last one.
            if (ig.ncsrig(i) < 1) {
                f.damaged("NCSR", "lists no coefficient for read statement " + count_text(i) + ".");
            }
            rd.rdcsn(k) = ig.csrig(static_cast<int>(p) + 1);
        }
        // Moves on for every statement, not just for reads, because csrig lists the coefficients
        // of all of them. read_statements has checked that the counts add up to tcsrig, so p stays
        // within the list.
        p += ig.ncsrig(i);
    }
    // Too many reads stop inside the loop; this catches too few, which would leave the last
    // entries of rdcsn unset.
    if (k != n) f.damaged("IGTP", "lists " + count_text(k) + " read statements for " + count_text(n) + " reads.");
}

void read_transfers(axt_file& f) {
    const int n = tr.numtr;
    // Without transfers none of the four headers is looked for, so the file need not have them.
    if (n <= 0) return;
    f.room("TRF1", n, capacity_of(tr.trfln1, tr.trfln2, tr.trhd, tr.trifheaderexists));
    store(tr.trfln1, f.ints("TRF1", n));
    store(tr.trfln2, f.ints("TRF2", n));
    store_texts(tr.trhd, f.strings("TRHD", n, lengths::llrec), lengths::llrec);
    store(tr.trifheaderexists, f.letters("TRIH", n));
}

void read_writes(axt_file& f) {
    const int n = wr.numwr;
    if (n <= 0) return;
    // Covers every column with one entry per write. The list cvwritetable is of another length and
    // is checked below against its fixed size.
    f.room("WRFN", n,
           capacity_of(wr.wrfln, wr.wrhd, wr.wrvltp, wr.wrln, wr.wrlb, wr.wrarg, wr.wrseteltisin, wr.wrcsn,
                       wr.wrtabletype, wr.numcvwritetable, wr.wrvar, wr.wrtp, wr.wrmaptp));
    store(wr.wrfln, f.ints("WRFN", n));
    store_texts(wr.wrhd, f.strings("WRHD", n, lengths::llrec), lengths::llrec);
    store(wr.wrvltp, f.letters("WRVL", n));
    store_texts(wr.wrln, f.strings("WRLN", n, long_name_length), long_name_length);
    store_texts(wr.wrlb, f.strings("WRLB", n, lengths::llabel), lengths::llabel);
    store_by_seven(wr.wrarg, f.matrix("WRAG", n, lengths::mmind), n);
    store_by_seven(wr.wrseteltisin, f.matrix("WREI", n, lengths::mmind), n);
    store(wr.wrcsn, f.ints("WRCN", n));
    // The table types and the counts are also kept as local vectors, because together they give
    // the length of the WRCV list.
    const std::vector<char> tabletype = f.letters("WRTB", n);
    store(wr.wrtabletype, tabletype);
    const std::vector<std::int32_t> ncv = f.ints("WRTN", n);
    store(wr.numcvwritetable, ncv);

    // The coefficients and variables of the WRITE(TABLE) statements.
    std::vector<std::int32_t> listed;
    // Statements with table type 'n' have no part in the WRCV list. With counts 4, 2, 3 and type
    // 'n' for the first only, the list has 5 entries.
    for (std::size_t i = 0; i < ncv.size(); ++i) {
        if (tabletype[i] != 'n') listed.push_back(ncv[i]);
    }
    const std::int32_t total = checked_sum(f, "WRTN", listed);
    // cvwritetable holds a fixed number of entries; without this test the copy below could run
    // past its end.
    if (total > dimcvwritetable) {
        f.damaged("WRTN", "lists " + count_text(total) + " table entries; this program holds at most " +
                              count_text(dimcvwritetable) + ".");
    }
    wr.totcvwritetable = total;
    // Exactly the number the table statements add up to, so a WRCV header that disagrees with WRTN
    // stops the run here.
    const std::vector<std::int32_t> cv = f.ints("WRCV", total);
    std::copy(cv.begin(), cv.end(), wr.cvwritetable.values.begin());

    store(wr.wrvar, yes_no(f, "WRVR", f.letters("WRVR", n)));
    store(wr.wrtp, f.letters("WRTP", n));
    store(wr.wrmaptp, f.letters("WRMT", n));
}

void read_displays(axt_file& f) {
    const int n = ds.numds;
    // As with writes and transfers, none of the headers is needed when there are no displays.
    if (n <= 0) return;
    f.room("DSLB", n, capacity_of(ds.dslb, ds.dsarg, ds.dsseteltisin, ds.dscsn));
    store_texts(ds.dslb, f.strings("DSLB", n, lengths::llabel), lengths::llabel);
    store_by_seven(ds.dsarg, f.matrix("DSAG", n, lengths::mmind), n);
    store_by_seven(ds.dsseteltisin, f.matrix("DSEI", n, lengths::mmind), n);
    store(ds.dscsn, f.ints("DSCN", n));
}

// ---- kyrxt2 ----------------------------------------------------------------------

// A column the driver must pass for the block being read.
template <class T>
column<T>& given(axt_file& f, column<T>* c, std::string_view name) {
    // A null column is the caller's mistake and not damage to the file, so it stops as a program
    // error that names the column.
    if (c == nullptr) f.program_error("E-Column " + std::string(name) + " not passed");
    return *c;
}

void read_variables(axt_file& f, kyrxt2_arguments& a) {
    const int n = a.numvc;
    // All the columns are fetched before the first header is read, so a forgotten one stops the
    // run while the tables are still unchanged.
    auto& vcnam = given(f, a.vcnam, "VCNAM");
    auto& vcstat = given(f, a.vcstat, "VCSTAT");
    auto& vcnind = given(f, a.vcnind, "VCNIND");
    auto& vcstn = given(f, a.vcstn, "VCSTN");
    auto& vcpgch = given(f, a.vcpgch, "VCPGCH");
    auto& vclb = given(f, a.vclb, "VCLB");
    auto& vcstnp = given(f, a.vcstnp, "VCSTNP");
    auto& ncsmvc = given(f, a.ncsmvc, "NCSMVC");
    auto& csmvc = given(f, a.csmvc, "CSMVC");
    auto& vclev = given(f, a.vclev, "VCLEV");
    auto& vclevc = given(f, a.vclevc, "VCLEVC");
    auto& vcvpqtype = given(f, a.vcvpqtype, "VCVPQTYPE");
    auto& vctp = given(f, a.vctp, "VCTP");
    auto& cvctp = given(f, a.cvctp, "CVCTP");
    auto& bvctp = given(f, a.bvctp, "BVCTP");
    auto& cvcvpqtype = given(f, a.cvcvpqtype, "CVCVPQTYPE");
    // vcbseq and vchasios are filled in this block too but are reached through vc and not through
    // the arguments; their sizes count here all the same.
    f.room("VCNM", n,
           std::min<std::int64_t>(a.mmnvc, capacity_of(vcnam, vcstat, vcnind, vcstnp, vcpgch, vclb, ncsmvc, vclev,
                                                       vclevc, vcvpqtype, vc.vcbseq, vctp, vc.vchasios)));

    store_texts(vcnam, f.strings("VCNM", n, lengths::llvc), lengths::llvc);
    // Kept for the pass further down that picks out the condensed variables, as are the types read
    // from VCVT.
    const std::vector<char> stat = f.letters("VCST", n);
    store(vcstat, stat);
    const std::vector<std::int32_t> nind = f.ints("VNIN", n);
    store(vcnind, nind);
    // Checks the argument counts against nvcstn before the list itself is read, so the pointers
    // are known to stay inside a list of that length.
    argument_pointers(f, "VNIN", nind, a.nvcstn, vcstnp);
    f.room("VSTN", a.nvcstn, std::min<std::int64_t>(a.dvcstn, vcstn.size()));
    store(vcstn, f.ints("VSTN", a.nvcstn));
    store(vcpgch, f.letters("VCPG", n));
    store_texts(vclb, f.strings("VCLB", n, lengths::llabel), lengths::llabel);
    // The counts split CSMV among the variables in order. If their sum differed from tcsmvc, the
    // coefficients would be assigned to the wrong variables.
    const std::vector<std::int32_t> ncs = f.ints("NCSV", n);
    if (const std::int32_t listed = checked_sum(f, "NCSV", ncs); listed != a.tcsmvc) {
        f.damaged("NCSV", "lists " + count_text(listed) +
                              " coefficients of variables where the Auxiliary Statement file counts " +
                              count_text(a.tcsmvc) + ".");
    }
    store(ncsmvc, ncs);
    f.room("CSMV", a.tcsmvc, std::min<std::int64_t>(a.dcsmvc, csmvc.size()));
    store(csmvc, f.ints("CSMV", a.tcsmvc));
    store(vclev, f.ints("VCLV", n));
    store_texts(vclevc, f.strings("VCLC", n, vclevc_length), vclevc_length);
    const std::vector<char> vpq = f.letters("VCVT", n);
    store(vcvpqtype, vpq);
    store(vc.vcbseq, f.ints("VCBE", n));

    // The value, price or quantity types of the condensed variables, in order.
    f.room("VCVT", a.numcvc, cvcvpqtype.size());
    // Counts the condensed variables passed so far, which is also the position in the condensed
    // list. If only variables 1 and 4 are marked 'c', entries 1 and 2 of cvcvpqtype get the types
    // of variables 1 and 4.
    int kcvc = 0;
    for (int i = 0; i < n; ++i) {
        if (stat[static_cast<std::size_t>(i)] != 'c') continue;
        ++kcvc;
        // Entries beyond numcvc are counted but not stored, because room() checked the column only
        // up to there. The count goes on so that the report below can give the full number.
        if (kcvc <= a.numcvc) cvcvpqtype(kcvc) = vpq[static_cast<std::size_t>(i)];
    }
    // Both counts come from the auxiliary files: a difference is damage.
    if (kcvc != a.numcvc) {
        f.damaged("VCST", "marks " + count_text(kcvc) + " variables as condensed (\"c\") where the Auxiliary "
                          "Statement file counts " + count_text(a.numcvc) + ".");
    }

    store(vctp, f.letters("VCTP", n));
    store(vc.vchasios, f.letters("VCHO", n));
    // CVTP and BVTP have one entry per condensed and per backsolved-count variable, numcvc and
    // numbvc, not one per variable, so each is checked against its own column.
    f.room("CVTP", a.numcvc, cvctp.size());
    store(cvctp, f.letters("CVTP", a.numcvc));
    f.room("BVTP", a.numbvc, bvctp.size());
    store(bvctp, f.letters("BVTP", a.numbvc));
}

void read_equations(axt_file& f, kyrxt2_arguments& a) {
    const int n = a.numeq;
    auto& eqnam = given(f, a.eqnam, "EQNAM");
    auto& eqlb = given(f, a.eqlb, "EQLB");
    auto& eqstat = given(f, a.eqstat, "EQSTAT");
    auto& eqnind = given(f, a.eqnind, "EQNIND");
    auto& eqstnp = given(f, a.eqstnp, "EQSTNP");
    auto& eqstn = given(f, a.eqstn, "EQSTN");
    auto& eqpgch = given(f, a.eqpgch, "EQPGCH");
    auto& eqnsubmat = given(f, a.eqnsubmat, "EQNSUBMAT");
    auto& eqoccinfo = given(f, a.eqoccinfo, "EQOCCINFO");
    auto& vcoccinfo = given(f, a.vcoccinfo, "VCOCCINFO");
    auto& vcoccsinfo = given(f, a.vcoccsinfo, "VCOCCSINFO");
    f.room("EQNM", n,
           std::min<std::int64_t>(a.mmneq, capacity_of(eqnam, eqlb, eqstat, eqnind, eqstnp, eqpgch, eqnsubmat)));

    // The names and the status letters are kept as local vectors because the condensed equations
    // are picked from them after the tables are filled.
    const std::vector<std::string> names = f.strings("EQNM", n, lengths::lleq);
    store_texts(eqnam, names, lengths::lleq);
    store_texts(eqlb, f.strings("EQLB", n, lengths::llabel), lengths::llabel);
    const std::vector<char> stat = f.letters("EQST", n);
    store(eqstat, stat);
    const std::vector<std::int32_t> nind = f.ints("ENIN", n);
    store(eqnind, nind);
    // Needs the counts from ENIN, and makes sure they add up to neqstn before the argument list of
    // that length is read.
    argument_pointers(f, "ENIN", nind, a.neqstn, eqstnp);
    f.room("ESTN", a.neqstn, std::min<std::int64_t>(a.deqstn, eqstn.size()));
    store(eqstn, f.ints("ESTN", a.neqstn));
    store(eqpgch, f.letters("EQPG", n));
    store(eqnsubmat, f.ints("ENSB", n));
    f.room("EOIN", a.topeqoccinfo, std::min<std::int64_t>(a.dimeqoccinfo, eqoccinfo.size()));
    store(eqoccinfo, f.ints("EOIN", a.topeqoccinfo));
    // VOIN and VOSI have the same number of entries and fill two parallel columns, so one check on
    // the smaller column covers both.
    f.room("VOIN", a.topvcoccinfo, std::min<std::int64_t>(a.dimvcoccinfo, capacity_of(vcoccinfo, vcoccsinfo)));
    store(vcoccinfo, f.ints("VOIN", a.topvcoccinfo));
    store(vcoccsinfo, f.ints("VOSI", a.topvcoccinfo));

    // The condensed equations: their names, and the expression lengths of
    // their submatrices, -1.0 until the submatrix routines store them.
    eq.numceq = static_cast<int>(std::count(stat.begin(), stat.end(), 'c'));
    // numceq has just been counted from the same status letters the loop below goes through, so
    // the names fill the new column exactly.
    allocate_group(f.routine(), f.errmes(), eq.numceq, eq.ceqnam);
    if (!eq.ceqnam.allocated()) throw reading_stopped{};
    int k = 0;
    for (std::size_t i = 0; i < stat.size(); ++i) {
        // Condensed equations keep the order of the full list: if equations 3 and 5 are the
        // condensed ones, ceqnam(1) and ceqnam(2) hold their names.
        if (stat[i] == 'c') eq.ceqnam(++k) = names[i];
    }
    // One element for each pair of condensed equation and condensed variable: 3 equations and 4
    // variables give 12. Multiplied in 64 bits, since two counts that each fit an int can have a
    // product that does not.
    const std::int64_t elements = static_cast<std::int64_t>(eq.numceq) * std::max(a.numcvc, 0);
    // Must come before the cast to int in the allocation below, which would otherwise cut off a
    // product that is too large.
    if (!size_fits(f.routine(), f.errmes(), elements)) throw reading_stopped{};
    allocate_group(f.routine(), f.errmes(), static_cast<int>(elements), eq.ceqrinfo);
    if (!eq.ceqrinfo.allocated()) throw reading_stopped{};
    std::fill(eq.ceqrinfo.values().begin(), eq.ceqrinfo.values().end(), -1.0F);
}

void read_complementarities(axt_file& f, kyrxt2_arguments& a) {
    // kyrxt2 runs this block whatever the other counts are, so both columns must be passed, and
    // CPIN and CPCH must be in the file, even when numcp is 0.
    auto& cpint = given(f, a.cpint, "CPINT");
    auto& cpchar = given(f, a.cpchar, "CPCHAR");
    const int n = a.numcp;
    f.room("CPIN", n, std::min<std::int64_t>(a.mmncp, cpchar.size()));
    // The whole matrix as the caller states it, d1cpin rows by mmncp columns. Both figures come
    // from the caller, so a column smaller than that is a program error.
    const std::int64_t cells = static_cast<std::int64_t>(a.d1cpin) * std::max(a.mmncp, 0);
    if (a.d1cpin < 0 || cells > cpint.size()) f.program_error("E-Complementarity table smaller than stated");
    // Rows 1..d1cpin of columns 1..numcp of the d1cpin x mmncp matrix.
    const std::vector<std::int32_t> values = f.matrix("CPIN", a.d1cpin, n);
    // Whole columns lie one after another, so the first numcp columns are one unbroken run: with
    // d1cpin 4 and numcp 2 the first 8 cells are filled. The columns after them keep their
    // contents. room() has made sure that numcp is at most mmncp.
    std::copy(values.begin(), values.end(), cpint.values().begin());
    store_texts(cpchar, f.strings("CPCH", n, cpchar_length), cpchar_length);
}

}  // namespace

void check_axt_count(int axtun, std::string_view header, std::int64_t count, std::string_view routine,
                     std::string& errmes) {
    files::unit_inquiry info;
    files::inquire_unit(axtun, info);
    // A negative size from the inquiry is taken as 0, which leaves 0 as the only count accepted.
    const std::int64_t bytes = std::max<std::int64_t>(info.size, 0);
    // The limit is generous, one byte per entry: in a file of 3000 bytes a count of 3000 passes
    // and 3001 does not. It only rules out counts the file could not possibly hold, before they
    // are used to size anything.
    if (count >= 0 && count <= bytes) return;
    axt_file file(axtun, routine, errmes);
    try {
        // The negative case gets a shorter text, because comparing it with the file size would
        // explain nothing.
        file.damaged(header, "holds the count " + count_text(count) +
                                 (count < 0 ? std::string(".")
                                            : ", more than the " + count_text(bytes) + " bytes of the file."));
    } catch (const reading_stopped&) {
        // The stop returned (recovery mode): the caller goes on from here.
    }
}

// The result has count entries or, if a stop returned, none at all. A caller that can go on after
// a stop must therefore check the size before indexing.
std::vector<std::string> read_axt_strings(int axtun, std::string_view header, std::int64_t count, int width,
                                          std::string_view routine, std::string& errmes) {
    axt_file file(axtun, routine, errmes);
    try {
        return file.strings(header, count, width);
    } catch (const reading_stopped&) {
        return {};
    }
}

// Follows the same rule as read_axt_strings: a stop that returned gives an empty vector, never a
// partly filled one.
std::vector<std::int32_t> read_axt_ints(int axtun, std::string_view header, std::int64_t count,
                                        std::string_view routine, std::string& errmes) {
    axt_file file(axtun, routine, errmes);
    try {
        return file.ints(header, count);
    } catch (const reading_stopped&) {
        return {};
    }
}

// Lets callers that find a fault in values already read report it in the same form as the reader's
// own checks. It can return, so the caller needs its own way out afterwards.
void report_damaged_axt(int axtun, std::string_view header, std::string_view what, std::string_view routine,
                        std::string& errmes) {
    axt_file file(axtun, routine, errmes);
    try {
        file.damaged(header, std::string(what));
    } catch (const reading_stopped&) {
        // The stop returned (recovery mode): the caller goes on from here.
    }
}

void kyrxt1(int axtun, std::string_view /*caller*/, std::string& datext, bool /*pgdoeq*/, std::int32_t& numucs,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYRXT1");
    // A named object, so that it lasts until the function returns, including the path through the
    // catch below.
    const base::header_echo_off quiet(errmes);
    try {
        axt_file f(axtun, "KYRXT1", errmes);

        // The creation stamp, through a 40-character buffer.
        const std::string stamp = f.strings("DTXT", 1, datext_buffer_length).front();
        // The length of the caller's string on entry sets the width of the stamp; an empty string
        // takes all 40 characters.
        datext = datext.empty() ? stamp : base::pad_to(stamp, datext.size());

        // The blocks depend on shared tables as well as on the file: read_statements has to come
        // before read_reads, and each block finds its counts and column sizes already set by the
        // caller. A stop in one block skips all those after it.
        read_statements(f);
        read_formulas(f);
        read_loops(f);
        read_index_names(f);
        read_coefficients(f, numucs);
        read_sets(f);

        // The set expressions, then their evaluation stacks (small ones under
        // debug option 211).
        kyrdsetexpinfo(st.numst, axtun, errmes);
        // The set count and set table must be in place before these two calls, which is why they
        // stand between the sets and the subsets.
        kyasetexpstack(base::kydebg.on(211), errmes);

        read_subsets(f);
        read_files(f);
        read_reads(f);
        read_transfers(f);
        read_writes(f);
        read_displays(f);
    } catch (const reading_stopped&) {
        // Reported and stopped; only an error context that passes errors over gets here.
    }
}

void kyrxt2(int axtun, std::string_view /*caller*/, kyrxt2_arguments& a, std::string& errmes) {
    BRANTEL_CALLINFO("KYRXT2");
    const base::header_echo_off quiet(errmes);
    try {
        axt_file f(axtun, "KYRXT2", errmes);
        // Without equations in the model, or with a count of 0, these blocks are skipped, and the
        // columns only they use may be null.
        if (a.pgdoeq && a.numvc > 0) read_variables(f, a);
        if (a.pgdoeq && a.numeq > 0) read_equations(f, a);
        read_complementarities(f, a);
    } catch (const reading_stopped&) {
        // Reported and stopped; only an error context that passes errors over gets here.
    }
}

// Clears only the index names and the range-text length; the other model tables are not touched.
// With mmnin at 0, read_index_names has no room for any name until the table is set up again.
void reset_axt_reader() {
    jwinc5_index.innam.release();
    jwinc5_index.mmnin = 0;
    jwinc5_index.numin = 0;
    cs_range_length.tpcsvr = 0;
}

kyrxt2_arguments kyrxt2_arguments_for_tables(const axs_header& h, const kyrxt2_list_columns& lists) {
    // Columns are passed by pointer but sizes and counts by value. The tables' dimensions must
    // therefore be final before this is called, while the columns only need to be filled by kyrxt2
    // later.
    kyrxt2_arguments a;
    a.pgdoeq = h.pgdoeq;
    a.pgdsim = h.pgdsim;
    a.mmnvc = vc.mmnvc;
    a.numvc = vc.numvc;
    a.vcnam = &vc.vcnam;
    a.vcstat = &vc.vcstat;
    a.vcnind = &vc.vcnind;
    a.vcstn = &vc.vcstn;
    a.vcpgch = &vc.vcpgch;
    a.vclb = &vc.vclb;
    a.vcstnp = &vc.vcstnp;
    a.ncsmvc = &vc.ncsmvc;
    a.vclev = &vc.vclev;
    a.vclevc = &vc.vclevc;
    a.vcvpqtype = &vc.vcvpqtype;
    a.vctp = &vc.vctp;
    // The condensed and backsolved counts come straight from the AXS header, while the columns
    // they fill belong to the caller's lists. kyrxt2 compares the two before storing.
    a.numcvc = h.numcvc;
    a.cvctp = lists.cvctp;
    a.numbvc = h.numbvc;
    a.bvctp = lists.bvctp;
    // The capacity of vcstn is the one variable dimension taken from the caller's lists and not
    // from vc; it must match the column passed above.
    a.dvcstn = lists.dvcstn;
    a.nvcstn = vc.nvcstn;
    a.cvcvpqtype = lists.cvcvpqtype;
    a.mmneq = eq.mmneq;
    a.numeq = eq.numeq;
    a.deqstn = eq.deqstn;
    a.neqstn = eq.neqstn;
    a.eqnam = &eq.eqnam;
    a.eqlb = &eq.eqlb;
    a.eqstat = &eq.eqstat;
    a.eqnind = &eq.eqnind;
    a.eqstnp = &eq.eqstnp;
    a.eqstn = &eq.eqstn;
    a.eqpgch = &eq.eqpgch;
    a.topeqoccinfo = h.topeqoccinfo;
    a.topvcoccinfo = h.topvcoccinfo;
    a.eqnsubmat = &eq.eqnsubmat;
    a.dimeqoccinfo = eq.dimeqoccinfo;
    a.eqoccinfo = &eq.eqoccinfo;
    a.dimvcoccinfo = eq.dimvcoccinfo;
    a.vcoccinfo = &eq.vcoccinfo;
    a.vcoccsinfo = &eq.vcoccsinfo;
    // dcsmvc is the capacity and tcsmvc the number of entries the AXS header announces;
    // read_variables checks the second against the first and against the sum of NCSV.
    a.dcsmvc = cs_lists.dcsmvc;
    a.tcsmvc = h.tcsmvc;
    a.csmvc = &cs_lists.csmvc;
    // mmncp and d1cpin must describe the cpint column passed with them, because
    // read_complementarities works out the cells it needs as their product.
    a.mmncp = lists.mmncp;
    a.numcp = h.numcp;
    a.d1cpin = lists.d1cpin;
    a.cpint = lists.cpint;
    a.cpchar = lists.cpchar;
    return a;
}

}  // namespace model_tables
