// Classic readers and writers of Header Array headers.
#include "headers/classic_access.h"

#include <algorithm>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/header_interface.h"
#include "headers/indexer.h"
#include "headers/read_header_methods.h"

namespace headers {

using base::put_fixed;

namespace {

std::string str_of(std::int64_t v) { return std::to_string(v); }

// XX in either case marks names whose reads and writes pass without an echo line; the history
// header "XXHS" is one. A name shorter than two characters never counts.
bool starts_xx(std::string_view header) {
    return header.size() >= 2 && (header[0] == 'X' || header[0] == 'x') && (header[1] == 'X' || header[1] == 'x');
}

// Whether the echo setting asks for echo lines.
bool echo_on() {
    // Five blanks give room for "local", the longer of the two settings tested below.
    std::string eha(5, ' ');
    std::string errmes;
    base::zveha(eha, errmes);
    // The buffer keeps its blanks after a short setting, so "on" is compared only after trimming.
    // Any setting other than "on" or "local" counts as no echo.
    const std::string e = trim_right(eha);
    return e == "on" || e == "local";
}

// The throw after error_stop keeps the promise that control does not come back, which callers rely
// on when they go on without a return. The RunEnd code is 4 for a program error and 1 for any
// other kind.
[[noreturn]] void access_stop(std::string_view caller, const std::string& message, int kind) {
    base::error_stop(caller, message, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, message};
}

// A walk over extents from starts, counts indices per dimension; refused
// (error kind `kind`) when it leaves the array.
indexer_ref block_walk(std::string_view caller, std::string_view header, std::int64_t array_size,
                       const std::vector<std::int32_t>& extents, const std::vector<std::int32_t>& starts,
                       const std::vector<std::int32_t>& counts, int kind) {
    // The stated extents are multiplied up to be held against the real size of the array, because
    // a caller can state more than it passed. The product is taken in 64 bits: two 32-bit extents
    // cannot overflow it.
    std::int64_t need = 1;
    bool fits = true;
    for (std::size_t k = 0; k < extents.size(); ++k) {
        // Starts count from 1. A misfit only clears the flag, so the loop still runs through all
        // dimensions and the message below can show them.
        if (extents[k] < 0 || starts[k] < 1 || counts[k] < 0) fits = false;
        // The last index visited is start + count - 1. With extent 10 and start 4, a count of 7
        // ends at 10 and fits, while 8 ends at 11 and is refused. A count of 0 visits nothing, so
        // its start may lie past the extent. The sum is widened first so that a large start cannot
        // wrap.
        if (counts[k] > 0 && static_cast<std::int64_t>(starts[k]) + counts[k] - 1 > extents[k]) fits = false;
        need *= std::max<std::int64_t>(extents[k], 0);
    }
    // The extents may be smaller than the array but not larger: 10 by 5 needs at least 50 elements
    // behind it.
    if (need > array_size) fits = false;
    if (!fits) {
        // Sizes are joined with "x" and the start with commas, so a vector case reads: a block of
        // size 8x1 from (4,1) does not fit an array of size 10x1.
        std::string ext, at, cnt;
        for (std::size_t k = 0; k < extents.size(); ++k) {
            const char* sep = k == 0 ? "" : "x";
            ext.append(sep).append(str_of(extents[k]));
            at.append(k == 0 ? "" : ",").append(str_of(starts[k]));
            cnt.append(sep).append(str_of(counts[k]));
        }
        base::zv_to_out_n("t", 0, " Header '", trim_right(header), "': a block of size ", cnt, " from (", at,
                          ") does not fit an array of size ", ext, ".");
        access_stop(caller, "E-Header block does not fit the array", kind);
    }
    indexer_ref ix;
    // One zero count is enough to make the whole walk empty. Such a block passed the checks above
    // even with a start past the end or an extent of 0, so those are replaced before the indexer
    // sees them.
    if (std::any_of(counts.begin(), counts.end(), [](std::int32_t c) { return c == 0; })) {
        // A walk that visits nothing still describes the block's shape.
        std::vector<std::int32_t> one(extents.size(), 1);
        std::vector<std::int32_t> ext(extents.size());
        for (std::size_t k = 0; k < extents.size(); ++k) ext[k] = std::max(extents[k], 1);
        // Only extents and starts are replaced. The counts go in unchanged, so a block of 0 by 5
        // is still described as 0 by 5.
        indexer_init(ix, ext, one, counts);
    } else {
        indexer_init(ix, extents, starts, counts);
    }
    return ix;
}

// The header's dimensions as (rows, columns): a header of more than two
// dimensions is taken when at most two of them differ from 1.
bool two_dims(const std::vector<std::int32_t>& dims, std::int32_t& d1, std::int32_t& d2) {
    std::vector<std::int32_t> d = dims;
    // Ones are dropped only from headers of three or more dimensions, which shifts what counts as
    // a row: 1x5 stays 1 row by 5 columns, but 1x5x1 becomes 5 rows by 1 column.
    if (d.size() > 2) {
        d.clear();
        for (std::int32_t e : dims) {
            if (e != 1) d.push_back(e);
        }
        // On refusal d1 and d2 keep the values they had, so a caller must not use them after
        // false.
        if (d.size() > 2) return false;
    }
    // Missing dimensions become 1: a header of size 12 is taken as 12 by 1, and one whose
    // dimensions are all 1 as 1 by 1.
    d.resize(2, 1);
    d1 = d[0];
    d2 = d[1];
    return true;
}

// Runs before the header's description is asked for, so a missing header ends the run as a user
// error with its name printed. The stop is reported under "GET" for every reader.
void require_header(int unit, std::string_view header) {
    if (!file_has_header(unit, trim_right(header))) {
        base::zv_to_out_n("t", 0, "\\\\n There is no header '", trim_right(header), "' on the file.");
        access_stop("GET", "E-HEADER NOT FOUND", base::user_err_id);
    }
}

// Also reached by the string readers for a plain two-dimensional header such as 3x4, since they
// take a single list of strings only. It ends in access_stop, so callers need no branch for
// afterwards.
void too_many_dims(std::string_view caller, std::string_view header, const std::vector<std::int32_t>& dims) {
    // Every dimension shown; the file's dimensions were checked not to be negative when read.
    std::string d(20 * dims.size() + 1, ' ');
    int acdim = static_cast<int>(dims.size());
    int used = 0;
    std::string errmes;
    base::zvcxsz3(acdim, acdim, std::span<const std::int32_t>(dims), d, used, errmes);
    // The text is cut to the length reported in used. The max keeps a negative length from turning
    // into a huge unsigned size.
    d.resize(static_cast<std::size_t>(std::max(used, 0)));
    base::zv_to_out_n("t", 0, " Header '", trim_right(header), "' has size ", d,
                      ", more dimensions than this reader takes.");
    access_stop(caller, "E-Header has too many dimensions", base::user_err_id);
}

// Reads the header into the array through the walk; returns its description.
header_info_values read_numeric(std::string_view caller, int unit, std::string_view header, memory_array mem,
                                std::int64_t size, const std::vector<std::int32_t>& extents,
                                const std::vector<std::int32_t>& starts, std::string& lname,
                                std::int32_t& d1, std::int32_t& d2) {
    // The order of the steps matters: the header must exist before it is described, its dimensions
    // must be known before the walk can be built, and the array must be registered before the data
    // is read into it.
    require_header(unit, header);
    const std::string name = trim_right(header);
    header_info_values info = get_header_info(unit, base::str(name));
    put_fixed(lname, info.lname);
    // This fills d1 and d2, which size the walk below and go back to the caller as the rows and
    // columns read.
    if (!two_dims(info.dims, d1, d2)) too_many_dims(caller, header, info.dims);
    set_data_args a;
    a.array = mem;
    // The block's size comes from the file, not from the caller, so a header too large for the
    // space left after starts is a user error. A 4 by 2 header placed at (3,1) of a 10 by 5 array
    // covers rows 3 to 6 of columns 1 and 2.
    a.index = block_walk(caller, header, size, extents, starts, {d1, d2}, base::user_err_id);
    register_header_data_obj(unit, name, std::nullopt, std::move(a));
    read_header_data(unit, name);
    return info;
}

void echo_matrix(std::string_view header, const char* kind, std::int32_t d1, std::int32_t d2) {
    if (starts_xx(header) || !echo_on()) return;
    base::zv_to_out_n("t", 0, "  (", kind, " matrix with ", str_of(d1), " rows and ", str_of(d2),
                      " columns read. Header '", trim_right(header), "')");
}

// Reads a character header into strings from element arrst; the number of
// strings and their length on file.
void read_strings(std::string_view caller, int unit, std::string_view header, fixed_strings array,
                  std::int32_t dimarr, std::int32_t arrst, std::string& lname, std::int64_t& nstrings,
                  std::int32_t& clen) {
    // The same sequence as for numbers, with the string length as an additional first dimension of
    // the walk.
    require_header(unit, header);
    const std::string name = trim_right(header);
    header_info_values info = get_header_info(unit, base::str(name));
    put_fixed(lname, info.lname);
    std::int32_t d1 = 1;
    std::int32_t d2 = 1;
    // At most one dimension may differ from 1: 12 and 1x12 are both lists of 12 strings, while 3x4
    // is refused. two_dims comes first because the second test reads the values it sets.
    if (!two_dims(info.dims, d1, d2) || (d1 != 1 && d2 != 1)) too_many_dims(caller, header, info.dims);
    nstrings = checked_product(std::span<const std::int32_t>(info.dims));
    clen = info.c_len;
    // Tested apart from the walk because dimarr is the caller's own statement about its array: a
    // wrong one is a program error, whereas a header that does not fit is a user error.
    if (dimarr > array.count()) access_stop(caller, "E-Array smaller than its stated size", base::prog_err_id);
    set_data_args a;
    a.array = array.chars;
    // The strings are walked as a character matrix, position within the string first, element
    // number second. With elements of 12 characters, strings of 8 on file and arrst 3, the first
    // string lands in characters 25 to 32 of the storage. The last 4 characters of each element
    // are outside the walk, and a file length above 12 is refused.
    a.index = block_walk(caller, header, array.count() * array.len, {array.len, dimarr}, {1, arrst},
                         {clen, static_cast<std::int32_t>(nstrings)}, base::user_err_id);
    register_header_data_obj(unit, name, std::nullopt, std::move(a));
    read_header_data(unit, name);
}

template <class T>
std::span<T> writable(std::span<const T> s) {
    // The writers only read the array; the header objects hold it as a span
    // of the same type for reading and writing alike.
    return std::span<T>(const_cast<T*>(s.data()), s.size());
}

// Common path of all the writers: describe the block, attach array and walk to the header, add the
// long name and the "DATA" friend, then write. Everything must be attached before
// write_header_to_file runs.
void write_block(std::string_view caller, int unit, std::string_view header, std::string_view type, memory_array mem,
                 std::int64_t size, const std::vector<std::int32_t>& extents, const std::vector<std::int32_t>& starts,
                 const std::vector<std::int32_t>& counts, std::string_view lname,
                 std::optional<std::int32_t> version = std::nullopt) {
    const std::string name = trim_right(header);
    set_data_args a;
    a.array = mem;
    // Here the sizes come from the calling code and not from a file, so a misfit is a program
    // error.
    a.index = block_walk(caller, header, size, extents, starts, counts, base::prog_err_id);
    set_header_data_obj(unit, name, type, std::nullopt, std::move(a));
    // The same key goes through the long-name call and then into add_header_friend, so these two
    // calls stay in this order.
    base::str key;
    set_header_lname_via_hname(unit, name, lname, key);
    add_header_friend(unit, name, base::str("DATA"), key);
    write_header_to_file(unit, name, version);
}

// Called after write_block has returned, so the line appears only for a header that was written.
// The integer form quotes the name with double quotes, the real form with single ones.
void echo_written(std::string_view header, bool integer, std::int32_t nrow, std::int32_t ncol) {
    if (starts_xx(header) || !echo_on()) return;
    if (integer) {
        base::zv_to_out_n("t", 0, "  Integer matrix with ", str_of(nrow), " rows and ", str_of(ncol),
                          " columns written. Header \"", trim_right(header), "\"");
    } else {
        base::zv_to_out_n("t", 0, "  Real matrix with ", str_of(nrow), " rows and ", str_of(ncol),
                          " columns written. Header '", trim_right(header), "'");
    }
}

void putcv_impl(std::string_view caller, int unitnr, std::string_view header, fixed_strings arr, std::int32_t dimarr,
                std::int32_t arrst, std::int32_t nput, std::int32_t chl, std::string_view lname, std::string& errmes,
                std::optional<std::int32_t> version) {
    // A length is required only when there are strings to write, and it may equal the element
    // length but not exceed it. The message the caller left in errmes, if there is one, replaces
    // the standard text.
    if (nput > 0 && (chl < 1 || chl > arr.len)) {
        access_stop(caller, errmes.empty() ? "E-Bad string length in PUTCV" : errmes, base::user_err_id);
    }
    if (dimarr > arr.count()) access_stop(caller, "E-Array smaller than its stated size", base::prog_err_id);
    // With nothing to write, a string length that does not fit the array is not used.
    const std::int32_t walk_len = (nput > 0 || (chl >= 1 && chl <= arr.len)) ? chl : 0;
    // A header is written even when nput is 0. With elements of 12 characters, chl 8 gives a walk
    // of 8 by 0, and chl 200 one of 0 by 0 instead of a refusal.
    write_block(caller, unitnr, header, "c", arr.chars, arr.count() * arr.len, {arr.len, dimarr}, {1, arrst},
                {walk_len, nput}, lname, version);
    // Names starting with XX are not tested here, unlike in the matrix echoes. The shared flag is
    // what silences this line, and wrhist switches it off for its own write.
    if (base::zvbas1_variables.putcv_write_log_report && echo_on()) {
        base::zv_to_out_n("t", 0, str_of(nput), " character strings, each of length ", str_of(chl),
                          " written. Header \"", trim_right(header), "\".");
    }
}

}  // namespace

// ---- readers ---------------------------------------------------------------------

void getcvc(int unit, std::string_view header, fixed_strings array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t /*specns*/, std::int32_t spchl, std::string& lname, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("GETCVC");
    std::int64_t n = 0;
    std::int32_t clen = 0;
    // The file decides how many strings are read and how long they are. The caller's expected
    // number is not used, and spchl appears only in the echo line.
    read_strings("GETCVC", unit, header, array, dimarr, arrst, lname, n, clen);
    if (!starts_xx(header) && echo_on()) {
        base::zv_to_out_n("t", 0, "  (", str_of(n), " character strings, each of length ", str_of(spchl),
                          " read. Header \"", trim_right(header), "\")");
    }
}

// Differs from getcvc in handing the number of strings and their length on file back to the
// caller, and in writing no echo line.
void getcvn(int unit, std::string_view header, fixed_strings array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t& nsread, std::int32_t& chl, std::string& lname, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("GETCVN");
    std::int64_t n = 0;
    read_strings("GETCVN", unit, header, array, dimarr, arrst, lname, n, chl);
    nsread = static_cast<std::int32_t>(n);
}

void getisc(int unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t /*specnr*/, std::int32_t /*specnc*/,
            std::string& lname, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("GETISC");
    std::int32_t d1 = 0;
    std::int32_t d2 = 0;
    // The block read has the header's own size from the file; the two expected sizes in the
    // parameter list are not compared with it.
    read_numeric("GETISC", unit, header, array, static_cast<std::int64_t>(array.size()), {rdim, cdim}, {rowst, colst},
                 lname, d1, d2);
    echo_matrix(header, "Integer", d1, d2);
}

void getimc(int unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, std::string& lname, std::string& errmes) {
    BRANTEL_CALLINFO("GETIMC");
    // The block starts at the array's first element. Errors met during the read are reported under
    // GETISC, not GETIMC.
    getisc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

void getivn(int unit, std::string_view header, std::span<std::int32_t> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, std::string& lname,
            std::string& /*errmes*/) {
    BRANTEL_CALLINFO("GETIVN");
    // The array is treated as one column of dimarr elements, so a header with more than one column
    // is refused: 1x5 does not fit, while 5, 5x1 and 1x5x1 do.
    read_numeric("GETIVN", unit, header, array, static_cast<std::int64_t>(array.size()), {dimarr, 1}, {arrst, 1},
                 lname, nrread, ncread);
    echo_matrix(header, "Integer", nrread, ncread);
}

void getrsc(int unit, std::string_view header, std::span<float> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t /*specnr*/, std::int32_t /*specnc*/,
            std::string& lname, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("GETRSC");
    std::int32_t d1 = 0;
    std::int32_t d2 = 0;
    // Takes the same path as getisc; the float span alone makes the registered array a real one.
    read_numeric("GETRSC", unit, header, array, static_cast<std::int64_t>(array.size()), {rdim, cdim}, {rowst, colst},
                 lname, d1, d2);
    echo_matrix(header, "Real", d1, d2);
}

void getrmc(int unit, std::string_view header, std::span<float> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, std::string& lname, std::string& errmes) {
    BRANTEL_CALLINFO("GETRMC");
    getrsc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

void getrvn(int unit, std::string_view header, std::span<float> array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t& nrread, std::int32_t& ncread, std::string& lname, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("GETRVN");
    // One column again, filled from element arrst. The rows and columns found go straight to the
    // caller through nrread and ncread.
    read_numeric("GETRVN", unit, header, array, static_cast<std::int64_t>(array.size()), {dimarr, 1}, {arrst, 1},
                 lname, nrread, ncread);
    echo_matrix(header, "Real", nrread, ncread);
}

// ---- writers ---------------------------------------------------------------------

void putcv(int unitnr, std::string_view header, fixed_strings arr, std::int32_t dimarr, std::int32_t arrst,
           std::int32_t nput, std::int32_t chl, std::string_view lname, std::string& errmes) {
    BRANTEL_CALLINFO("PUTCV");
    // No version is given, so write_header_to_file receives an empty optional.
    putcv_impl("PUTCV", unitnr, header, arr, dimarr, arrst, nput, chl, lname, errmes, std::nullopt);
}

void putcv_v1(int unitnr, std::string_view header, fixed_strings arr, std::int32_t dimarr, std::int32_t arrst,
              std::int32_t nput, std::int32_t chl, std::string_view lname, std::string& errmes) {
    BRANTEL_CALLINFO("PUTCV");
    // Differs from putcv only in passing version 1 on to write_header_to_file; messages still name
    // PUTCV.
    putcv_impl("PUTCV", unitnr, header, arr, dimarr, arrst, nput, chl, lname, errmes, 1);
}

void putis(int unitnr, std::string_view header, std::span<const std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("PUTIS");
    // rdim and cdim describe the whole array, nrow and ncol the part written, so a block can be
    // taken from the middle of a larger matrix.
    write_block("PUTIS", unitnr, header, "i", writable(arr), static_cast<std::int64_t>(arr.size()), {rdim, cdim},
                {rowst, colst}, {nrow, ncol}, lname);
    echo_written(header, true, nrow, ncol);
}

void putim(int unit, std::string_view header, std::span<const std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t nrow, std::int32_t ncol, std::string_view lname, std::string& errmes) {
    putis(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname, errmes);
}

void putiv(int unitnr, std::string_view header, std::span<const std::int32_t> arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("PUTIV");
    // The second extent is 1, so ncol above 1 is refused. Writing 5 rows from arrst 4 covers
    // elements 4 to 8 and needs dimarr of at least 8.
    write_block("PUTIV", unitnr, header, "i", writable(arr), static_cast<std::int64_t>(arr.size()), {dimarr, 1},
                {arrst, 1}, {nrow, ncol}, lname);
    echo_written(header, true, nrow, ncol);
}

void putrs(int unitnr, std::string_view header, std::span<const float> arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           std::string& /*errmes*/) {
    BRANTEL_CALLINFO("PUTRS");
    // Type "r" must agree with the float array, as "i" does with the integer one in putis.
    write_block("PUTRS", unitnr, header, "r", writable(arr), static_cast<std::int64_t>(arr.size()), {rdim, cdim},
                {rowst, colst}, {nrow, ncol}, lname);
    echo_written(header, false, nrow, ncol);
}

void putrm(int unit, std::string_view header, std::span<const float> arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, std::string& errmes) {
    putrs(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname, errmes);
}

void putrv(int unitnr, std::string_view header, std::span<const float> arr, std::int32_t dimarr, std::int32_t arrst,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("PUTRV");
    write_block("PUTRV", unitnr, header, "r", writable(arr), static_cast<std::int64_t>(arr.size()), {dimarr, 1},
                {arrst, 1}, {nrow, ncol}, lname);
    echo_written(header, false, nrow, ncol);
}

void putcsha(std::string_view thisstring, int thisunit, std::string_view header, std::string_view longname,
             std::int32_t maxlen, std::string& errmes) {
    BRANTEL_CALLINFO("PUTCSHA");
    constexpr std::int32_t local_max_len = 1024;
    constexpr std::int32_t local_max_strings = 10;
    // Trailing blanks are dropped before the text is measured, so they never cause an extra
    // string.
    const std::string text = trim_right(thisstring);
    std::int64_t n = static_cast<std::int64_t>(text.size());
    std::int64_t nstrings = 1;
    // An empty text is counted as one character, so that one blank string is still written.
    if (n < 2) {
        n = 1;
    } else {
        // Tested before the division below, which a maxlen of 0 would break.
        if (maxlen < 1) access_stop("PUTCSHA", "E-LocalMaxLen is too small", base::prog_err_id);
        // Rounds up: 25 characters at maxlen 10 give 24 / 10 + 1 = 3 strings, and exactly 20 give
        // 19 / 10 + 1 = 2.
        nstrings = (n - 1) / maxlen + 1;
        // The buffer has ten slots, so the longest text is ten times maxlen: 120 characters at
        // maxlen 12.
        if (nstrings > local_max_strings) access_stop("PUTCSHA", "E-LocalMaxNumStrings is too small", base::prog_err_id);
        if (n > local_max_len && maxlen > local_max_len) {
            access_stop("PUTCSHA", "E-LocalMaxLen is too small", base::prog_err_id);
        }
    }
    // Covers short texts too, which skip the tests above. The upper bound keeps each piece inside
    // its own slot of the buffer.
    if (maxlen < 1 || maxlen > local_max_len) access_stop("PUTCSHA", "E-LocalMaxLen is too small", base::prog_err_id);
    // Starts out blank, so the last, shorter piece is padded with blanks up to maxlen.
    std::string buffer(static_cast<std::size_t>(local_max_len * local_max_strings), ' ');
    for (std::int64_t i = 0; i < nstrings; ++i) {
        const std::int64_t from = maxlen * i;
        // The last piece ends with the text: 25 characters at maxlen 10 are cut into 0 to 10, 10
        // to 20 and 20 to 25, the end not included.
        const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(text.size()), maxlen * (i + 1));
        // Slots lie local_max_len apart whatever maxlen is, so the third piece starts at offset
        // 2048. An empty text copies nothing and leaves its slot blank.
        if (to > from) buffer.replace(static_cast<std::size_t>(i * local_max_len), static_cast<std::size_t>(to - from),
                                      text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
    }
    // All ten slots are stated as the array, but only nstrings are written, each maxlen long and
    // not the full slot.
    putcv(thisunit, header, fixed_strings{buffer, local_max_len}, local_max_strings, 1,
          static_cast<std::int32_t>(nstrings), maxlen, longname, errmes);
}

void wrhist(int unit, std::int32_t mmhist, fixed_strings hist, std::int32_t nhist, std::string& errmes) {
    BRANTEL_CALLINFO("WRHIST");
    // putcv would accept elements longer than the 60 characters written; history records must
    // match exactly.
    if (hist.len != 60) {
        base::set_errmes(errmes, "E-UNEXPECTED LENGTH OF HISTORY RECORDS");
        access_stop("WRHIST", errmes, base::user_err_id);
    }
    // A reference to shared state that putcv_impl reads: it must be off before putcv is called, or
    // the history would be echoed when echo is on.
    auto& flag = base::zvbas1_variables.putcv_write_log_report;
    flag = false;
    // mmhist is the stated size of hist and nhist the number of records written, starting with the
    // first.
    putcv(unit, "XXHS", hist, mmhist, 1, nhist, 60, "HISTORY OF THIS HEADER ARRAY FILE", errmes);
    flag = true;
}

}  // namespace headers
