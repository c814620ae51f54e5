// Text data files: arrays of reals, integers and strings, and set mappings,
// read and written in the package's text data format. Each array is a section
// of the file introduced by a "how much data" line (its sizes, type, order,
// header, long name), then its values: lists of numbers in row, column or
// spreadsheet order, or one string a line. Readers read the sections of a
// file in order and never search.
//
// Nothing here opens or closes a file: every routine works on a unit that the
// caller has opened (formatted), unit 0 standing for the terminal (reads come
// through the terminal line reader, so a Stored-input file serves them too).
// Text written goes through the message output service in mode "u" (or "f"
// for spreadsheet lines); numbers through the one edit-descriptor formatter
// (base/format.h) and back through the Command file's number readers.
//
// Arrays are flat, 1-based in every position the routines take and column-
// major (first index fastest) over 15 dimension slots; slots beyond an
// array's own dimensions have size 1. Sizes, starts and positions are 8-byte.
// Character arrays are flat character vectors of fixed-length slots.
//
// Failures that the format treats as fatal stop the run through the
// termination routine (a C++ exception leaves the routine); read failures
// that the caller decides on come back as doneok false after their messages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text_data/subset_positions.h"

namespace text_data {

using dims15 = std::array<std::int64_t, 15>;
using ints15 = std::array<std::int32_t, 15>;

// Most sizes a how-much-data line may give.
inline constexpr int maxdimtextfile = 12;

// The model's set tables, as the labelling writers read them. Set s
// (1-based) is entry s-1 of stnm, stelst, elad and ssz; element e of set s is
// stel[elad[s-1] - 1 + e - 1]. stelst holds one status letter per set, "k"
// when the set's element names are known; elad is 0 or less for a set with no
// element names. Any span may be empty for a caller that labels nothing.
struct set_tables {
    std::span<const std::string> stnm;    // set names
    std::string_view stelst;              // status letters
    std::span<const std::int32_t> elad;   // first element name of each set in stel
    std::span<const std::string> stel;    // element names
    std::span<const std::int32_t> ssz;    // set sizes (the mapping writer)
    std::int32_t mmnst() const { return static_cast<std::int32_t>(stnm.size()); }
};

// ---------------------------------------------------------------------------
// The how-much-data line
// ---------------------------------------------------------------------------

// What txhmdf2 found on a how-much-data line. header and lname come back
// blank-padded to headerlen and lnamelen characters, the capacities the
// caller sets before the call (4 and 70 for data files, 80 and 80 for
// txhmd2).
struct hmd_line {
    // in: the capacities of the header and long-name fields
    int headerlen = 4;
    int lnamelen = 70;
    // out
    ints15 dimsz{};              // sizes; entries past numdim are 1
    std::int32_t numdim = 0;     // number of sizes read
    std::string dftopt;          // "row", "col", "sso"; "xxx" on failure
    bool imeof = true;           // the file ended before any word of the line
    bool isok = true;            // a valid line was read
    std::int32_t lengthstrings = 0;  // length of each string (character data)
    bool hdfnd = false;
    std::string header;
    bool lnfnd = false;
    std::string lname;
    bool cffnd = false;          // a coefficient clause named a coefficient
    std::string csname;
    bool argfound = false;       // the clause had an argument list
    std::string argstring;       // its text from "(" to ")" inclusive
    bool argok = true;
    std::int32_t narg = 0;
    ints15 arg{};                // set number per argument (0 unknown, < 0 an element)
    std::array<std::string, 15> arge;  // element text per argument
};

// The caller's sets that the coefficient clause is checked against (cfchk).
struct hmd_sets {
    std::span<const std::string> dsstnm;        // names (ndstnm = size)
    std::span<const std::int64_t> dssetsize;    // sizes
};

// Reads the next how-much-data line from unit actun (0 is refused). With
// knowtp, dattp is the type expected ("r", "i", "c"; "d" stands for "r") and
// is compared with the file's; otherwise it returns the type read ("x" on
// failure). cfchk checks the coefficient clause against sets (then sets must
// be given). The end of the file before the line is not an error: imeof.
void txhmdf2(int actun, bool knowtp, char& dattp, bool cfchk, const hmd_sets* sets, hmd_line& line,
             std::string& errmes);
// txhmdf2 without the coefficient check (cfchk true stops the run).
void txhmdf(int actun, bool knowtp, char& dattp, bool cfchk, hmd_line& line, std::string& errmes);
// Only the type and the sizes, 80-character header and long name fields; the
// end of the file or a line that is not valid stops the run.
void txhmd2(int flun, bool knowtp, char& dattp, std::int32_t& numdim, ints15& dimsz, std::string& errmes);

// The caller's view of an array for txphmd2.
struct hmd_request {
    std::string_view acttp;      // "r" read, "w" write
    int actun = 0;               // 0 the terminal
    char rqdtp = 'r';            // "r", "i" or "c"
    bool knowsz = true;          // orsz holds the caller's sizes
    bool fixdim = false;         // keep the caller's dimensions of size 1
    std::string_view datsep;     // separator of "sso" output (empty: none)
    bool solnfl = false;         // the array is a set of solutions
    bool wras = false;           // write the line that shows the array's size
    ints15 orsz{};               // the caller's 15 sizes
    bool usesei = false;         // the writer labels elements
    bool wrhdln = false;         // write a header and long name
    std::string_view wrhead;
    std::string_view wrlnm;
};

// What txphmd2 leaves for the value readers and writers.
struct hmd_result {
    bool isrd = false, iswr = false, isterm = false;
    ints15 rqsz{};               // the required sizes
    std::int32_t rqdim = 0;      // their number
    ints15 rqmap{};              // the caller's dimension behind each (0 none)
    std::int32_t lengthstringsonfile = 0;  // in: for writing; out: found on reading
    bool perfm = false;          // the file's sizes match the caller's exactly
    bool doneok = true;
};

// Reads and checks, or writes, the how-much-data line of one array. dftopt:
// the order ("row", "col", "sso", "sse"); on reading the order found.
void txphmd2(const hmd_request& request, std::string& dftopt, hmd_result& result, std::string& errmes);
// The same for callers with no character data.
void txphmd(const hmd_request& request, std::string& dftopt, hmd_result& result, std::string& errmes);

// ---------------------------------------------------------------------------
// Headings, the top of a file, strings, the order question
// ---------------------------------------------------------------------------

using ints16 = std::array<std::int32_t, 16>;   // entries 0..15
using dims16 = std::array<std::int64_t, 16>;

// The heading line of the matrix of an array of 2 or more dimensions (written
// when dowrite), and with usesei the matrix's component text csexp (its length
// lcsexp). stn, meln: set and element number of each dimension, entry 0
// standing for no dimension; the two matrix dimensions' meln are set to -1
// and then, with usesei, to 0.
void txsmhd(bool dowrite, int actun, int csdim, bool usesei, std::string_view csname, std::string_view sep,
            const ints16& stn, dims16& meln, const ints15& rqmap, const ints15& rqsz, const set_tables& sets,
            std::string& csexp, int& lcsexp, std::string& errmes);

// The block of lines at the top of a new text file of type GAMS; action "top".
void txtbgf(std::string_view action, int outun, std::string& errmes);

// nput strings from entry arrst (1-based) of arr, with their how-much-data
// line; chl characters each on the file, entrylength the length of arr's
// entries.
void txwcar(int unit, std::span<const std::string> arr, int entrylength, std::int64_t arrst, std::int64_t nput,
            int chl, bool wrhdln, std::string_view header, std::string_view lname, std::string& errmes);

// Asks at the terminal in which order an array of rqdim dimensions will be
// typed: "row" (the default) or "col"; a vector gives "col" unasked.
void txortr(int rqdim, std::string& dftopt, std::string& errmes);

// ---------------------------------------------------------------------------
// Value lines
// ---------------------------------------------------------------------------

// A numeric source: exactly one of the three in use; sizes are the spans'.
struct numeric_source {
    bool usesinglearray = false;
    std::span<const float> singlearray;
    bool usedoublearray = false;
    std::span<const double> doublearray;
    bool useintarray = false;
    std::span<const std::int32_t> intarray;
};

// Entries start, start+jump, ... (number of them) as lines of up to 5 values
// (4 with addlab), with element label lines when addlab. act "t", "f", "b",
// "u" as the output service's modes.
void zvoardie(std::string_view act, int unit, const numeric_source& source, std::int64_t start,
              std::int64_t number, std::int64_t jump, bool addlab, bool usesei, bool begmat, std::string_view chrow,
              std::string_view chcol, std::int32_t setnor, std::int64_t elnor, std::int32_t setnoc,
              const set_tables& sets, std::string& errmes);
void zvoare(std::string_view act, int unit, std::span<const float> array, std::int32_t start, std::int32_t number,
            std::int32_t jump, bool addlab, bool usesei, bool begmat, std::string_view chrow, std::string_view chcol,
            std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, const set_tables& sets,
            std::string& errmes);
void zvoaie(std::string_view act, int unit, std::span<const std::int32_t> array, std::int32_t start,
            std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat, std::string_view chrow,
            std::string_view chcol, std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc,
            const set_tables& sets, std::string& errmes);

// One string of a character vector as one line, then "!" and its element's
// component text.
void wronestring(int actun, std::int64_t thisstringnumber, std::span<const char> stringchararray,
                 std::int32_t charstpos, std::int32_t lenstringsinmemory, std::int32_t lenstringstoreadorwrite,
                 std::int32_t csdim, const dims15& thisargposarray, const ints15& setnoarray, const set_tables& sets,
                 std::string& errmes);

// One set mapping: wrtp "i" element numbers, "c" element names. mapint[mapisk
// + i - 1] is the image of domain element i.
void wrmptx(std::string_view wrtp, int outun, std::string_view mapnam, std::span<const std::int32_t> mapint,
            std::int64_t mapisk, std::int32_t domstn, std::int32_t codstn, const set_tables& sets,
            std::string& errmes);

// ---------------------------------------------------------------------------
// The general array reader and writer
// ---------------------------------------------------------------------------

// The caller's array: exactly one of the four in use; the sizes are the
// spans'. Strings: slots of lenstringsinmemory characters; the characters
// moved begin at charstpos of each slot and are lenstringstoreadorwrite long.
struct array_vectors {
    bool usesinglearray = false;
    std::span<float> singlearray;
    bool usedoublearray = false;
    std::span<double> doublearray;
    bool useintarray = false;
    std::span<std::int32_t> intarray;
    bool usechararray = false;
    std::span<char> chararray;
    std::int32_t lenstringsinmemory = 1;
    std::int32_t charstpos = 1;
    std::int32_t lenstringstoreadorwrite = 1;
};

// One call of rwrictx or rwrictxss. Fields marked in/out change.
struct array_transfer {
    std::string_view acttp;          // "r" read, "w" write
    int actun = 0;                   // 0 the terminal
    bool knosz = true;               // reading: hmtoreadorwritearray holds the sizes
    bool fixdim = false;             // keep dimensions of size 1
    std::int32_t csdim = 0;          // dimensions of the array, 0 to 10
    bool readwritedirectly = false;  // move values in place (rwrictx only)
    dims15 dimarray{};               // the caller's array
    dims15 stposarray{};             // start of the block
    array_vectors arrays;
    dims15 hmtoreadorwritearray{};   // in/out: amounts (after a read without knosz, the file's sizes)
    std::string dftopt = "row";      // in/out: order (after a read, the file's)
    std::string_view datsep;         // spreadsheet separator
    bool solnfl = false;
    std::int32_t mcprow = 0;         // most characters per spreadsheet line (0: no limit)
    bool neltx = false;              // no element labels on value lines
    bool usesei = false;             // set and element information may label
    std::string_view csname;
    ints15 setnoarray{};             // set of each dimension
    dims15 eltnoarray{};             // element of each dimension (0 or less: the whole set)
    set_tables sets;
    bool report = false;             // the closing report line
    bool wrhdln = false;
    std::string_view wrhead;
    std::string_view wrlnm;
};

// Moves the block of the caller's array to or from the text file on actun.
void rwrictx(array_transfer& t, bool& doneok, std::string& errmes);

// The same through the subset mappings of the arguments: the file's array
// runs over subsets of the caller's sets.
void rwrictxss(array_transfer& t, const tricss_subsets& maps, bool& doneok, std::string& errmes);

// Where rdricvtx puts what it reads: exactly one vector in use.
struct read_target {
    bool readintosinglearray = false;
    std::span<float> singlearray;
    bool readintodoublearray = false;
    std::span<double> doublearray;
    bool readintointarray = false;
    std::span<std::int32_t> intarray;
    bool readintochararray = false;
    std::span<char> chararray;
    std::int32_t lenstringsinmemory = 1;
    std::int32_t charstpos = 1;
    std::int32_t lenstringstoread = 1;
};

// Reads the values of one array of rddim dimensions (sizes rdsz) into a
// contiguous vector from position 1, first index fastest.
void rdricvtx(int actun, std::string_view dftopt, const ints15& rdsz, std::int32_t rddim, const read_target& target,
              bool& doneok, std::string& errmes);

// ---------------------------------------------------------------------------
// Real arrays of up to seven dimensions (closure values, shocks)
// ---------------------------------------------------------------------------

using ints7 = std::array<std::int32_t, 7>;

struct seven_dim_transfer {
    std::string_view acttp;     // "r" read, "w" write
    int actun = 0;              // 0 the terminal
    char avch = 'v';            // 'a' the data live in arr, 'v' only vect
    bool knosz = true;          // reading: n holds the sizes
    bool fixdim = false;
    std::int32_t csdim = 0;     // arguments shown, 0 to 7
    ints7 d{1, 1, 1, 1, 1, 1, 1};   // dimensions of arr
    std::span<float> arr;
    ints7 s{1, 1, 1, 1, 1, 1, 1};   // start of the block in arr
    std::string_view dvname;    // name of the parameter that sizes vect
    std::span<float> vect;      // working vector (dvect = its size)
    std::int32_t vectst = 1;
    ints7 n{1, 1, 1, 1, 1, 1, 1};   // in/out: sizes of the block
    std::string dftopt = "row"; // in/out
    std::string_view datsep;
    bool solnfl = false;
    std::int32_t mcprow = 0;
    bool neltx = false;
    bool usesei = false;
    std::string_view csname;
    ints7 stn{};
    ints7 eln{};
    set_tables sets;
    bool report = false;
    bool wrhdln = false;
    std::string_view wrhead;
    std::string_view wrlnm;
};

void rwr7tx(seven_dim_transfer& t, bool& doneok, std::string& errmes);

// Reads rddim dimensions of sizes rdsz into work from position workst.
void r7rvtx(int actun, std::string_view dftopt, const ints7& rdsz, std::int32_t rddim, std::span<float> work,
            std::int32_t workst, bool& doneok, std::string& errmes);

// ---------------------------------------------------------------------------
// What follows the last array read
// ---------------------------------------------------------------------------

// Reads the rest of the text file open on `unit`, from where the last read
// stopped, and returns the first line that holds more than blanks and
// comments (trimmed), or nothing when there is none.
std::optional<std::string> text_after_last_read(int unit);

// The warning (counted as an input warning) that the file of the kind named
// holds `line` and more after what the run reads of it ("the last array that
// the run reads from it", "its first array").
void warn_of_unread_text(std::string_view file_kind, std::string_view file_name, std::string_view line,
                         std::string_view what_is_read);

}  // namespace text_data
