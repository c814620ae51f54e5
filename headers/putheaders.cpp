// Writing arrays with set and element information (module putheaders):
// put7r, put7re and the general writer putv3haess with its shorter entries.
// Each builds a walk over the caller's array, attaches it to the header's
// "DATA" subheader, adds the long name and, on request, the coefficient name
// and the set and element structure as friends of "DATA", and has the whole
// header written at the end of the file in one write.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/cell_blocks.h"

#include "base/callinfo.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "headers/classic_report.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_format.h"
#include "headers/labelled_arrays.h"
#include "headers/labelled_common.h"

namespace headers {

using labelled::stop;
using labelled::to_i4;

// One in every place suits both starts and counts: positions in these walks are 1-based, and a
// count of one leaves a product of extents as it was, where a zero would make it empty.
dim15 ones15() {
    dim15 d;
    d.fill(1);
    return d;
}

namespace {

// Nothing is copied, so the span returned shares the caller's storage, which must stay alive and
// unchanged until write_header_to_file has run.
template <class T>
std::span<T> writable(std::span<const T> s) {
    // The header objects hold the array as a span for reading and writing
    // alike; the writers only read it.
    return std::span<T>(const_cast<T*>(s.data()), s.size());
}

// The type letters of the flags set, left-adjusted in a field of four.
std::string flag_field(std::initializer_list<std::pair<bool, char>> flags, int& count) {
    // With only the second of four flags set the result is "d   " and a count of 1; with the first
    // and third it is "ri  " and 2, which lets the caller show the clash in its stop message. The
    // field has room for four letters, so the list may hold no more than four pairs.
    std::string field(4, ' ');
    count = 0;
    for (const auto& [set, letter] : flags) {
        if (set) field[static_cast<std::size_t>(count++)] = letter;
    }
    return field;
}

// The key under which the name was stored comes back from the first call and is what ties it to
// "DATA". Both writers set the "DATA" subheader before they come here, and that order has to stay.
void add_long_name(int unitnr, std::string_view header, std::string_view lname) {
    base::str key;
    set_header_lname_via_hname(unitnr, header, lname, key);
    add_header_friend(unitnr, header, base::str("DATA"), key);
}

// Works as add_long_name does, for the coefficient name: store it, take the key, and list that key
// among the friends of "DATA".
void add_sym_name(int unitnr, std::string_view header, std::string_view csname) {
    base::str key;
    set_header_sname_via_hname(unitnr, header, csname, key);
    add_header_friend(unitnr, header, base::str("DATA"), key);
}

// The description must be complete on entry, since it is handed over in one call; its key then
// joins the friends of "DATA" like those of the two names.
void add_setel(int unitnr, std::string_view header, const setel_description& d) {
    base::str key;
    set_header_setel_info_via_hname(unitnr, header, d, key);
    add_header_friend(unitnr, header, base::str("DATA"), key);
}

// ---- copy mode: the slice of the source into a memory target -------------

// A piece copied on the threads gives each at least this many values, so that
// the copy outweighs waking them; shorter pieces stay on the calling thread.
constexpr std::int64_t values_per_block = std::int64_t{1} << 19;

// The elements of the slice go to the target in walk order, a piece at a
// time where an unbroken run of the source meets one of the target, a long
// piece converted on the threads. A source and a target that do not end
// together are a program error, once what both have is copied.
template <class S, class T>
void copy_slice(const labelled::walk_request& source_walk, std::span<const S> source, std::span<T> target,
                std::int64_t target_start, const std::string& copystyle, const dim15& outarraydims,
                int numdims) {
    // The source side is walked lazily, run by run, while the target side is first laid out as a
    // list of runs. The copy below then only has to match the current source run against the
    // current target run.
    const indexer_ref from = labelled::make_walk(source_walk);
    std::vector<std::pair<std::int64_t, std::int64_t>> target_runs;  // first position and length
    // With "gaps" the target is itself an array of extents outarraydims, and the slice lands at
    // the same starts and counts as in the source walk, leaving the cells between untouched. The
    // subset maps of the source are not carried over to this walk.
    if (copystyle == "gaps") {
        labelled::walk_request w;
        w.caller = "PUTV3HAESS";
        w.ndims = numdims;
        w.extents = &outarraydims;
        w.starts = source_walk.starts;
        w.counts = source_walk.counts;
        w.vec_offset = target_start;
        w.vector_size = static_cast<std::int64_t>(target.size());
        const indexer_ref to = labelled::make_walk(w);
        walk_runs(*to, [&](std::int64_t at, std::int64_t n) {
            // Empty runs are left out, because one at the end of the list would never be filled
            // and the closing check would take it for a target that outlasts the source.
            if (n > 0) target_runs.emplace_back(at, n);
        });
    } else if (copystyle == "nogaps") {
        // With "nogaps" the whole slice is one unbroken target run. The start is 1-based: in a
        // target of 10 values a slice of 3 fits from position 8 (7 + 3 = 10) and stops the run
        // from position 9 (8 + 3 = 11). The test comes before any value is copied.
        const std::int64_t n = from->nitertot;
        if (target_start < 1 || target_start - 1 + n > static_cast<std::int64_t>(target.size())) {
            stop("PUTV3HAESS", "E-Copy target too small for the slice", base::prog_err_id);
        }
        // An empty slice adds no run, so run and the number of target runs are both zero at the
        // end and the closing check passes.
        if (n > 0) target_runs.emplace_back(target_start, n);
    } else {
        stop("PUTV3HAESS", "Invalid Copy Style", base::prog_err_id);
    }
    // These two carry over from one source run to the next. With source runs of 2 and 2 values and
    // one target run of 4, the first piece leaves filled at 2 and the second brings it to 4, which
    // moves run on to 1.
    std::size_t run = 0;       // the target run being filled
    std::int64_t filled = 0;   // of its elements
    bool both_ended = true;
    walk_runs(*from, [&](std::int64_t at, std::int64_t n) {
        while (n > 0) {
            // The target is used up while the source still has values. The return leaves only this
            // call of the lambda; any later source run ends here too, as run no longer moves, and
            // the stop waits until the walk is over.
            if (run >= target_runs.size()) {
                both_ended = false;
                return;
            }
            const auto [first, length] = target_runs[run];
            // The piece ends at whichever comes first, the end of the source run or the end of the
            // target run, so both sides are contiguous over its whole length.
            const std::int64_t piece = std::min(n, length - filled);
            // Walk positions are 1-based, hence the minus one here and in the target pointer. The
            // block bounds used in the loop below are 1-based as well and count from the start of
            // the piece.
            const S* in = source.data() + (at - 1);
            T* out = target.data() + (first - 1 + filled);
            const int blocks = base::cell_block_count(piece, values_per_block);
            base::for_cell_blocks(piece, blocks, [&](const base::cell_block& b) {
                for (std::int64_t i = b.first; i <= b.last; ++i) out[i - 1] = static_cast<T>(in[i - 1]);
            });
            at += piece;
            n -= piece;
            filled += piece;
            if (filled == length) {
                ++run;
                filled = 0;
            }
        }
    });
    // Either side may be the longer one: both_ended is false when source values were left over,
    // and run falls short of the list when target cells were left unfilled.
    if (!both_ended || run != target_runs.size()) stop("PUTV3HAESS", "Only one iterator finshed", base::prog_err_id);
}

// Picks the target array and its own start position by the letter; anything but 'r' and 'd' means
// the integer array. The conversion from real to integer is compiled here too, but putv3haess
// stops before it could be reached.
template <class S>
void copy_from(const labelled::walk_request& w, std::span<const S> source, const v3_copy_targets& copy, char to,
               int numdims) {
    if (to == 'r') {
        copy_slice(w, source, copy.outarray, copy.outarraystartpos, copy.copystyle, copy.outarraydims, numdims);
    } else if (to == 'd') {
        copy_slice(w, source, copy.outarraydbl, copy.outarraydblstartpos, copy.copystyle, copy.outarraydims, numdims);
    } else {
        copy_slice(w, source, copy.outintarray, copy.outintarraystartpos, copy.copystyle, copy.outarraydims, numdims);
    }
}

}  // namespace

// Runs in one of two modes. With a copy flag set, the slice goes to a memory array and the
// function returns before any header object is made. Without one, the header is built up in memory
// as "DATA" and its friends, and is written only when complete. The argument checks come first in
// both modes.
void putv3haess(int unitnr, std::string_view header, const v3_copy_targets& copy, std::int32_t numdims,
                const dim15& dimarray, const v3_source& source, bool writeassingle, bool /*writeas2r*/,
                const dim15& stposarray, const dim15& hmtowritearray, const subset_maps& maps, bool writse,
                const tphasetandeltinfo& hsei, std::string_view lname, bool report, std::string& errmes) {
    BRANTEL_CALLINFO("PUTV3HAESS");
    const std::string name = trim_right(header);

    // ---- source and copy types
    int nfrom = 0;
    // The letter found here steers the rest of the function, so exactly one source flag must be
    // set; none or several stop the run before from[0] is used.
    const std::string from = flag_field({{source.writefromsingle, 'r'},
                                         {source.writefromdouble, 'd'},
                                         {source.writefromint, 'i'},
                                         {source.writefromchar, 'c'}},
                                        nfrom);
    if (nfrom != 1) stop("determine_in_out_types", "Multiple From arguments: " + from, base::prog_err_id);
    int ncopy = 0;
    // No copy flag at all is valid and means writing to the file, so only more than one is refused
    // here.
    const std::string to = flag_field(
        {{copy.copytooutarray, 'r'}, {copy.copytooutarraydbl, 'd'}, {copy.copytooutintarray, 'i'}}, ncopy);
    if (ncopy > 1) stop("determine_in_out_types", "Multiple Copy arguments: " + to, base::prog_err_id);
    const char src = from[0];
    // A character source uses up one of the 14 dimensions itself, so 14 pass for numbers but only
    // 13 for strings.
    if (numdims < 0 || numdims + (src == 'c' ? 1 : 0) > 14) {
        stop("PUTV3HAESS", "E-Too many dimensions for a header", base::prog_err_id);
    }

    // ---- the walk over the source
    labelled::walk_request w;
    // The walk request keeps pointers to the caller's dimension arrays and not copies, so these
    // must outlive each make_walk call. The size of the source vector is still open here, as it
    // depends on which source array is in use.
    w.caller = "PUTV3HAESS";
    w.ndims = numdims;
    w.extents = &dimarray;
    w.starts = &stposarray;
    w.counts = &hmtowritearray;
    w.maps = &maps;
    w.vec_offset = 1;

    // ---- copy mode: nothing reaches the file
    if (ncopy == 1) {
        const char target = to[0];
        // These combinations are refused before the walk is made, so a refused request leaves the
        // target array untouched.
        if (src == 'c') stop("putheaders", "String copy NYI", base::prog_err_id);
        if (src == 'd' && target == 'i') stop("PUTV3HAESS", "no double to int or char", base::prog_err_id);
        if (src == 'r' && target == 'i') stop("PUTV3HAESS", "no real to int or char", base::prog_err_id);
        if (src == 'r') {
            w.vector_size = static_cast<std::int64_t>(source.singlearr.size());
            copy_from(w, source.singlearr, copy, target, numdims);
        } else if (src == 'd') {
            w.vector_size = static_cast<std::int64_t>(source.doublearr.size());
            copy_from(w, source.doublearr, copy, target, numdims);
        } else {
            w.vector_size = static_cast<std::int64_t>(source.intarr.size());
            copy_from(w, source.intarr, copy, target, numdims);
        }
        return;
    }

    // ---- write mode: the file type, the walk, the DATA subheader
    char filetype = src;
    // Doubles go to file as single reals when the caller asks for it or when the run-wide setting
    // is "n"; other sources keep their own letter. Only the type given to the header changes: the
    // array handed over below is still the one of doubles.
    if (src == 'd' && (writeassingle || base::zvbas1_variables.writehav3char == "n")) filetype = 'r';
    set_data_args a;
    switch (src) {
        case 'r':
            a.array = writable(source.singlearr);
            w.vector_size = static_cast<std::int64_t>(source.singlearr.size());
            break;
        case 'd':
            a.array = writable(source.doublearr);
            w.vector_size = static_cast<std::int64_t>(source.doublearr.size());
            break;
        case 'i':
            a.array = writable(source.intarr);
            w.vector_size = static_cast<std::int64_t>(source.intarr.size());
            break;
        // Only 'c' can arrive here, as flag_field yields no other letter. The length of a string
        // in memory and the length to be written are passed separately and may differ.
        default:
            a.array = writable(source.chararr);
            w.vector_size = static_cast<std::int64_t>(source.chararr.size());
            w.string_length = source.lenstringsinmemory;
            w.string_count = source.lenstringstowrite;
            break;
    }
    a.index = labelled::make_walk(w);
    // The "DATA" subheader has to exist before the names and the labelling are added, because each
    // of them is entered in its friends list. The arguments are moved from and must not be used
    // after this call.
    set_header_data_obj(unitnr, name, std::string(1, filetype), "DATA", std::move(a));
    add_long_name(unitnr, name, lname);

    // ---- the labelling
    if (writse) {
        // The bound must hold before the loop below, which reads the set names, statuses and
        // addresses at every index under coeffdim.
        if (hsei.coeffdim < 0 || hsei.coeffdim > max_set_args || hsei.coeffdim > numdims) {
            stop("PUTV3HAESS", "E-Set and element record with a bad number of arguments", base::prog_err_id);
        }
        add_sym_name(unitnr, name, fixed_width(hsei.csname, 40));
        setel_description d;
        for (int i = 0; i < hsei.coeffdim; ++i) {
            const auto k = static_cast<std::size_t>(i);
            d.setnames.push_back(trim_right(hsei.setnames[k]));
            d.argstatus.emplace_back(1, hsei.argstatus[k]);
            d.elemaddr.push_back(to_i4("PUTV3HAESS", hsei.argelad[k]));
            // The size recorded for an argument is the count written, not the extent of the source
            // array: for 3 elements taken out of 10 the labelling says 3. A value is narrowed
            // through to_i4, which is given the caller's name for its message.
            d.arraydims.push_back(to_i4("PUTV3HAESS", hmtowritearray[k]));
            d.elementnums.push_back(to_i4("PUTV3HAESS", hsei.argelno[k]));
        }
        d.lenelements = std::max(hsei.lenstringsinstel, 0);
        // Negative counts are taken as zero. Five names of 12 characters need 60; a longer store
        // is cut to those 60, while a shorter one stops the run rather than yield a truncated last
        // name.
        const std::size_t stored = static_cast<std::size_t>(std::max<std::int64_t>(hsei.numstringsinstel, 0)) *
                                   static_cast<std::size_t>(d.lenelements);
        if (stored > hsei.stel.size()) {
            stop("PUTV3HAESS", "E-Element store shorter than its stated size", base::prog_err_id);
        }
        d.elements = hsei.stel.substr(0, stored);
        add_setel(unitnr, name, d);
    }

    // Nothing has been written up to this point, so a stop in any check above leaves the file
    // without a partial header.
    write_header_to_file(unitnr, name);
    // The report names the type on file, so doubles written as single reals are reported with 'r'.
    if (report) {
        rprwhsv3("w", std::string(1, filetype), 15, hmtowritearray, source.lenstringstowrite, true, header, 78,
                 errmes);
    }
}

// Writes without subset maps, by passing an empty set of them along with empty copy targets.
void putv3haenossnc(int outunit, std::string_view header, std::int32_t numdims, const dim15& dimarray,
                    const v3_source& source, bool writeassingle, bool writeas2r, const dim15& stposarray,
                    const dim15& hmtowritearray, bool writse, const tphasetandeltinfo& thishasetandeltinfo,
                    std::string_view lname, bool report, std::string& errmes) {
    BRANTEL_CALLINFO("PUTV3HAENOSSNC");
    putv3haess(outunit, header, v3_copy_targets{}, numdims, dimarray, source, writeassingle, writeas2r, stposarray,
               hmtowritearray, subset_maps{}, writse, thishasetandeltinfo, lname, report, errmes);
}

// Differs from putv3haenossnc only in handing the caller's subset maps on to the walk.
void putv3haessnc(int outunit, std::string_view header, std::int32_t numdims, const dim15& dimarray,
                  const v3_source& source, bool writeassingle, bool writeas2r, const dim15& stposarray,
                  const dim15& hmtowritearray, const subset_maps& maps, bool writse,
                  const tphasetandeltinfo& thishasetandeltinfo, std::string_view lname, bool report,
                  std::string& errmes) {
    BRANTEL_CALLINFO("PUTV3HAESSNC");
    putv3haess(outunit, header, v3_copy_targets{}, numdims, dimarray, source, writeassingle, writeas2r, stposarray,
               hmtowritearray, maps, writse, thishasetandeltinfo, lname, report, errmes);
}

// Takes doubles only and writes no set and element record. It does not ask for single precision,
// yet the run-wide setting tested in putv3haess can still turn the values into single reals on
// file.
void putv3dv(int outunit, std::string_view header, std::int32_t numdims, const dim15& dimarray,
             std::span<const double> doublearr, const dim15& stposarray, const dim15& hmtowritearray,
             std::string_view lname, bool report, std::string& errmes) {
    BRANTEL_CALLINFO("PUTV3DV");
    v3_source s;
    s.writefromdouble = true;
    s.doublearr = doublearr;
    putv3haenossnc(outunit, header, numdims, dimarray, s, false, false, stposarray, hmtowritearray, false,
                   tphasetandeltinfo{}, lname, report, errmes);
}

namespace {

// The first half of put7r: the 7-dimensional walk and the DATA subheader.
void put7_data(int unitnr, const std::string& name, std::span<const float> arr, const dim15& dimarr,
               const dim15& stposarray, const dim15& hmtowritearray) {
    // Of the dimension arrays only the first seven places count here, so unused dimensions among
    // those seven must be given as 1 by the caller; a zero count would empty the slice.
    labelled::walk_request w;
    w.caller = "PUT7R";
    w.ndims = 7;
    w.extents = &dimarr;
    w.starts = &stposarray;
    w.counts = &hmtowritearray;
    w.vector_size = static_cast<std::int64_t>(arr.size());
    set_data_args a;
    a.array = writable(arr);
    a.index = labelled::make_walk(w);
    set_header_data_obj(unitnr, name, "r", "DATA", std::move(a));
}

// The second half of put7r: the long name, the header written, and the report line.
void put7_finish(int unitnr, const std::string& name, std::string_view header, const dim15& hmtowritearray,
                 std::string_view lname, bool report, std::string& errmes) {
    // put7re adds its coefficient name and labelling between put7_data and this step, which is why
    // the two halves are separate: whatever is added after the write below would not reach the
    // file.
    add_long_name(unitnr, name, lname);
    write_header_to_file(unitnr, name);
    if (report) {
        rprwhsv3("w", "r", 7, std::span<const std::int64_t>(hmtowritearray.data(), 7), 12, true, header, 78, errmes);
    }
}

}  // namespace

// The trimmed name is used for the header objects, while the report gets the header as the caller
// gave it.
void put7r(int unitnr, std::string_view header, std::span<const float> arr, const dim15& dimarr,
           const dim15& stposarray, const dim15& hmtowritearray, std::string_view lname, bool report,
           std::string& errmes) {
    const std::string name = trim_right(header);
    put7_data(unitnr, name, arr, dimarr, stposarray, hmtowritearray);
    put7_finish(unitnr, name, header, hmtowritearray, lname, report, errmes);
}

// Without known set information this is plain put7r. With it, the coefficient name is written even
// when writse is false; only the set and element record depends on that flag.
void put7re(int unitnr, std::string_view header, std::span<const float> arr, const dim15& dimarr,
            const dim15& stposarray, const dim15& hmtowritearray, bool writse, const old_setel_bits& flat,
            std::string_view lname, bool report, std::string& errmes) {
    if (!flat.stknow) {
        put7r(unitnr, header, arr, dimarr, stposarray, hmtowritearray, lname, report, errmes);
        return;
    }
    const std::string name = trim_right(header);

    // ---- check the flat labelling before anything is built
    const std::size_t acdim = static_cast<std::size_t>(std::max(flat.acdim, 0));
    // The number of addresses may exceed the number of arguments but not fall below it, and there
    // must be at least as many element numbers as addresses, since that many are copied further
    // down.
    const std::size_t ddset = flat.rdelad.size();
    if (writse && (flat.acdim < 0 || acdim > 7 || flat.rdstnm.size() < acdim || flat.rdelst.size() < acdim ||
                   flat.elno.size() < ddset || ddset < acdim)) {
        stop("PUT7RE", "E-Set and element arguments shorter than the number of arguments", base::prog_err_id);
    }
    // The first name sets the length for all, with 12 when there are no names. Equal lengths
    // matter because the names are run together into one string, where name k (from 1) starts at
    // offset (k - 1) * len.
    std::int32_t len = flat.stel.empty() ? 12 : static_cast<std::int32_t>(flat.stel.front().size());
    if (writse && std::any_of(flat.stel.begin(), flat.stel.end(),
                              [&](const std::string& s) { return static_cast<std::int32_t>(s.size()) != len; })) {
        stop("PUT7RE", "E-Element names of different lengths", base::prog_err_id);
    }

    put7_data(unitnr, name, arr, dimarr, stposarray, hmtowritearray);
    add_sym_name(unitnr, name, flat.csname);
    if (writse) {
        setel_description d;
        for (std::size_t i = 0; i < acdim; ++i) {
            d.setnames.push_back(trim_right(flat.rdstnm[i]));
            d.argstatus.push_back(flat.rdelst[i].substr(0, 1));
            d.arraydims.push_back(to_i4("PUT7RE", dimarr[i]));
        }
        // All the addresses are taken, and the element numbers are cut to the same count so that
        // the two lists stay parallel.
        d.elemaddr.assign(flat.rdelad.begin(), flat.rdelad.end());
        d.elementnums.assign(flat.elno.begin(), flat.elno.begin() + static_cast<std::ptrdiff_t>(ddset));
        d.lenelements = len;
        for (const std::string& s : flat.stel) d.elements += s;
        add_setel(unitnr, name, d);
    }
    put7_finish(unitnr, name, header, hmtowritearray, lname, report, errmes);
}

}  // namespace headers
