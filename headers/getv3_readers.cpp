// Reading arrays with set and element labels: getv3hacessd and its shorter
// entries read one header into a slice of a memory vector and hand back the
// header's long name, rank on file, basic description and labelling; grdivce
// and grdvc read a vector of expected extents and give the labelling in the
// older flat form (convhaseteltinfotooldbits).
#include <algorithm>
#include <limits>
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "headers/classic_report.h"
#include "headers/create_header_methods.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/header_interface.h"
#include "headers/labelled_arrays.h"
#include "headers/labelled_common.h"
#include "headers/read_header_methods.h"
#include "headers/read_write_error_handler.h"

namespace headers {

using base::put_fixed;
using labelled::stop;

// Reads one labelled header into a slice of the caller's vector, then turns its labelling into
// flat lists where a caller wants them. The entries form a chain: getv3cvc and getv3dvc fill a
// v3_target and call getv3hace, which adds empty subset maps and calls getv3hacess, which ends
// here. grdvc goes through grdivce, which turns expected extents into a full-array read and, if
// asked, calls convhaseteltinfotooldbits. The read takes two steps, registering a destination and
// its walk under unit and name, then reading by that same pair. Bad arguments and a missing header
// end in stop rather than in a returned status.
void getv3hacessd(int readunit, std::string_view header, const dim15& dimarray, const v3_target& target,
                  bool dumpv3data, int /*dumpunit*/, const dim15& stposarray, const dim15& hmtoreadarray,
                  const subset_maps& maps, bool report, std::string& lname, std::int32_t& numdimonfile,
                  bool /*readse*/, tphasetandeltinfo& thishasetandeltinfo, tphabasicinfo& thishabasicinfo,
                  std::string& errmes) {
    BRANTEL_CALLINFO("GetV3HACESSD");

    // ---- check the arguments
    const int nflags = static_cast<int>(target.readintosingle) + static_cast<int>(target.readintodouble) +
                       static_cast<int>(target.readintoint) + static_cast<int>(target.readintochar);
    if (nflags != 1) stop("GetV3HACESSD", "E-Problem with ReadInto logicals", base::prog_err_id);
    if (dumpv3data) stop("GetV3HACESSD", "E-Depracted call with dumpv3", base::prog_err_id);
    const std::string name = trim_right(header);
    // Must come before get_header_info, so that a wrong name ends as a user error with the name
    // printed, while wrong flags above end as program errors.
    if (!file_has_header(readunit, name)) {
        base::zv_to_out_n("t", 0, "\\\\n There is no header \"", name, "\" on the file.");
        stop("GetV3HACESSD", "E-HEADER NOT FOUND", base::user_err_id);
    }

    // ---- the header's description
    const header_info_values info = get_header_info(readunit, base::str(name));
    put_fixed(lname, info.lname);
    // The labelling is filled in on every call, so thishasetandeltinfo changes even for callers
    // that pass readse as false.
    translate_header_info(readunit, base::str(name), std::nullopt, thishabasicinfo, &thishasetandeltinfo);

    // ---- dimensions used
    numdimonfile = static_cast<std::int32_t>(info.dims.size());
    // Finds the last position whose extent is above 1, so trailing ones do not count but inner
    // ones do: extents 4, 1, 3, 1, ... give 3.
    int highest = 0;
    for (int i = 0; i < max_set_args; ++i) {
        if (dimarray[static_cast<std::size_t>(i)] > 1) highest = i + 1;
    }
    // Takes the larger of the caller's rank and the file's. Extents 4, 1, 3 with a rank-2 header
    // walk 3 dimensions; the same extents with a rank-5 header walk 5, the last two having extent
    // 1 in memory.
    const int numdimsuse = std::max<int>(highest, numdimonfile);
    // Strings use one dimension more, for the characters within each string, so numbers may have
    // up to 14 dimensions here and strings up to 13.
    const int extra = target.readintochar ? 1 : 0;
    if (numdimsuse + extra > 14) {
        set_error_info(readunit, name);
        report_damaged_file("GetV3HACESSD", __LINE__, "E-Header has more dimensions than an array read here can have");
    }

    // ---- the walk over the target vector
    labelled::walk_request w;
    w.caller = "GetV3HACESSD";
    w.ndims = numdimsuse;
    w.extents = &dimarray;
    w.starts = &stposarray;
    w.counts = &hmtoreadarray;
    w.maps = &maps;
    set_data_args a;
    // Stays 'r' for both single and double targets; integers and strings replace it below.
    char report_type = 'r';
    if (target.readintosingle) {
        a.array = target.singlearr;
        // Each branch must set the array, the offset and the vector size from the same target.
        // make_walk sees only the request, so a mixed set would describe a different vector from
        // the one being filled.
        w.vec_offset = target.singlearrstpos;
        w.vector_size = static_cast<std::int64_t>(target.singlearr.size());
    } else if (target.readintodouble) {
        a.array = target.doublearr;
        w.vec_offset = target.doublearrstpos;
        w.vector_size = static_cast<std::int64_t>(target.doublearr.size());
    } else if (target.readintoint) {
        a.array = target.intarr;
        w.vec_offset = target.intarrstpos;
        w.vector_size = static_cast<std::int64_t>(target.intarr.size());
        report_type = 'i';
    } else {
        a.array = target.chararr;
        w.vec_offset = target.chararrstpos;
        w.vector_size = static_cast<std::int64_t>(target.chararr.size());
        w.string_length = target.lenstringsinmemory;
        w.string_count = target.lenstringstoread;
        report_type = 'c';
    }
    // Built after the branches because it needs their offset and size, and before the move below,
    // which gives up a.
    a.index = labelled::make_walk(w);

    // ---- read
    register_header_data_obj(readunit, name, std::nullopt, std::move(a));
    // This call names no destination; it relies on the registration just made for the same unit
    // and trimmed name, so the two must stay in this order.
    read_header_data(readunit, name);

    if (report) {
        // Passes just the first numdimsuse counts, so unused trailing dimensions stay out of the
        // report.
        rprwhsv3("r", std::string(1, report_type), numdimsuse,
                 std::span<const std::int64_t>(hmtoreadarray.data(), static_cast<std::size_t>(numdimsuse)),
                 target.lenstringstoread, true, header, 78, errmes);
    }
}

// Fixes the dump arguments at false and 0, since getv3hacessd stops when dumping is requested.
void getv3hacess(int readunit, std::string_view header, const dim15& dimarray, const v3_target& target,
                 const dim15& stposarray, const dim15& hmtoreadarray, const subset_maps& maps, bool report,
                 std::string& lname, std::int32_t& numdimonfile, bool readse, tphasetandeltinfo& thishasetandeltinfo,
                 tphabasicinfo& thishabasicinfo, std::string& errmes) {
    BRANTEL_CALLINFO("GetV3HACESS");
    getv3hacessd(readunit, header, dimarray, target, false, 0, stposarray, hmtoreadarray, maps, report, lname,
                 numdimonfile, readse, thishasetandeltinfo, thishabasicinfo, errmes);
}

void getv3hace(int readunit, std::string_view header, const dim15& dimarray, const v3_target& target,
               const dim15& stposarray, const dim15& hmtoreadarray, bool report, std::string& lname,
               std::int32_t& numdimonfile, bool readse, tphasetandeltinfo& thishasetandeltinfo,
               tphabasicinfo& thishabasicinfo, std::string& errmes) {
    BRANTEL_CALLINFO("GetV3HACE");
    getv3hacess(readunit, header, dimarray, target, stposarray, hmtoreadarray, subset_maps{}, report, lname,
                numdimonfile, readse, thishasetandeltinfo, thishabasicinfo, errmes);
}

// Builds a character target from the loose arguments. Rank, basic description and labelling go to
// locals and are dropped, so the caller gets the strings, the long name and errmes.
void getv3cvc(int readunit, std::string_view header, const dim15& dimarray, std::int64_t chararrstpos,
              std::int32_t lenstringsinmemory, std::int32_t charstpos, std::int32_t lenstringstoread,
              const dim15& stposarray, const dim15& hmtoreadarray, bool report, std::string& lname,
              std::string& errmes, std::span<char> chararr) {
    BRANTEL_CALLINFO("GETV3CVC");
    v3_target t;
    t.readintochar = true;
    t.chararr = chararr;
    t.chararrstpos = chararrstpos;
    t.lenstringsinmemory = lenstringsinmemory;
    t.charstpos = charstpos;
    t.lenstringstoread = lenstringstoread;
    tphasetandeltinfo se;
    tphabasicinfo basic;
    std::int32_t numdimonfile = 0;
    getv3hace(readunit, header, dimarray, t, stposarray, hmtoreadarray, report, lname, numdimonfile, false, se, basic,
              errmes);
}

void getv3dvc(int readunit, std::string_view header, const dim15& dimarray, std::span<double> doublearr,
              std::int64_t doublearrstpos, const dim15& stposarray, const dim15& hmtoreadarray, bool report,
              std::string& lname, std::string& errmes) {
    BRANTEL_CALLINFO("GETV3DVC");
    v3_target t;
    t.readintodouble = true;
    t.doublearr = doublearr;
    t.doublearrstpos = doublearrstpos;
    tphasetandeltinfo se;
    tphabasicinfo basic;
    std::int32_t numdimonfile = 0;
    getv3hace(readunit, header, dimarray, t, stposarray, hmtoreadarray, report, lname, numdimonfile, false, se, basic,
              errmes);
}

// Reads a whole numeric array whose extents the caller already knows. flat is touched only when
// readse is true; otherwise it keeps what the caller had in it.
void grdivce(int readunit, std::string_view header, const v3_target& target,
             const std::array<std::int32_t, max_set_args>& expsizearray, bool report, std::string& lname,
             tphabasicinfo& thishabasicinfo, tphasetandeltinfo& thishasetandeltinfo, bool readse,
             old_setel_bits& flat, std::string_view /*dname2*/, std::string& errmes) {
    // ---- release the element store; one vector target
    thishasetandeltinfo.stel.clear();
    // Kept in step with the emptied store, so that no old size outlives its contents.
    thishasetandeltinfo.totalsizestel = 0;
    const int nflags = static_cast<int>(target.readintosingle) + static_cast<int>(target.readintodouble) +
                       static_cast<int>(target.readintoint);
    // The count above leaves out the character flag, so it is tested separately: a target with
    // both the double and the character flag set has nflags 1 and still stops here.
    if (nflags != 1 || target.readintochar) {
        stop("grdivce", "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true", base::prog_err_id);
    }

    // ---- the expected extents are the counts; every start is 1
    dim15 extents = ones15();
    for (std::size_t i = 0; i < extents.size(); ++i) extents[i] = expsizearray[i];
    std::int32_t numdimonfile = 0;
    // extents serves both as the shape in memory and as the counts, with starts of 1. Expected
    // sizes 3, 4, 1, ... therefore fill 12 consecutive places from the target's start position.
    getv3hace(readunit, header, extents, target, ones15(), extents, report, lname, numdimonfile, readse,
              thishasetandeltinfo, thishabasicinfo, errmes);
    if (readse) {
        convhaseteltinfotooldbits(thishabasicinfo, thishasetandeltinfo, max_set_args, flat, true, "MMEL", errmes);
    }
}

// Passes both flags on unchecked; grdivce stops unless exactly one is true. Labelling is not
// converted, and the local descriptions are discarded.
void grdvc(int readunit, std::string_view header, bool readintosingle, std::span<float> singlevec,
           std::int64_t singlestpos, bool readintodouble, std::span<double> doublevec, std::int64_t doublestpos,
           const std::array<std::int32_t, max_set_args>& expsizearray, bool report, std::string& lname,
           std::string& errmes) {
    BRANTEL_CALLINFO("GRDVC ");
    v3_target t;
    t.readintosingle = readintosingle;
    t.singlearr = singlevec;
    t.singlearrstpos = singlestpos;
    t.readintodouble = readintodouble;
    t.doublearr = doublevec;
    t.doublearrstpos = doublestpos;
    tphabasicinfo basic;
    tphasetandeltinfo se;
    old_setel_bits flat;
    grdivce(readunit, header, t, expsizearray, report, lname, basic, se, false, flat, "MMEL", errmes);
}

namespace {

// Narrows with a range check instead of wrapping: 2147483647 passes, 2147483648 stops the run.
std::int32_t i8_to_i4(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        stop("ZVI8TOI4", "E-Integer value does not fit 4 bytes", base::prog_err_id);
    }
    return static_cast<std::int32_t>(v);
}

// Grows a list to n entries and never shortens it, so a caller's longer list keeps its extra
// entries.
template <class T>
void at_least(std::vector<T>& v, std::size_t n, const T& fill) {
    if (v.size() < n) v.resize(n, fill);
}

}  // namespace

// Copies the labelling into the flat lists, one entry per argument for the first mmargold
// arguments. Lists that are too short are grown, except flat.stel, which must already have room
// for every element name.
void convhaseteltinfotooldbits(const tphabasicinfo& thishabasicinfo, const tphasetandeltinfo& se,
                               std::int32_t mmargold, old_setel_bits& flat, bool convertstel,
                               std::string_view /*dname2*/, std::string& errmes) {
    BRANTEL_CALLINFO("ConvHASetEltInfoToOldBits");
    if (hasizebiggerthani4(thishabasicinfo, errmes)) {
        stop("ConvHASetEltInfoToOldBits", "E-HA size larger than MaxIntI4", base::prog_err_id);
    }
    if (haeltsizebiggerthani4(se, errmes)) {
        stop("ConvHASetEltInfoToOldBits", "E-HA STEL size larger than MaxIntI4", base::prog_err_id);
    }
    // Checked before the cast below, where a negative count would turn into a huge size.
    if (mmargold < 0 || mmargold > max_set_args) {
        stop("ConvHASetEltInfoToOldBits", "E-Number of arguments outside 0 to 15", base::prog_err_id);
    }
    const auto m = static_cast<std::size_t>(mmargold);

    // ---- the coefficient and its arguments
    flat.acdmkn = se.coeffdimknown;
    flat.acdim = se.coeffdim;
    put_fixed(flat.csname, se.csname);
    flat.stknow = se.setinfoknown;
    // New entries take the width of the caller's first entry, or 12 when the list is empty. This
    // is a copy and not a reference, because growing the list can move its entries.
    const std::string pad = flat.rdstnm.empty() ? std::string(12, ' ') : flat.rdstnm.front();
    at_least(flat.rdstnm, m, pad);
    at_least(flat.rdelst, m, std::string(1, ' '));
    at_least(flat.stno, m, 0);
    at_least(flat.elno, m, 0);
    at_least(flat.rdelad, m, 0);
    for (std::size_t i = 0; i < m; ++i) {
        put_fixed(flat.rdstnm[i], trim_right(se.setnames[i]));
        put_fixed(flat.rdelst[i], std::string(1, se.argstatus[i]));
        flat.elno[i] = i8_to_i4(se.argelno[i]);
        flat.rdelad[i] = i8_to_i4(se.argelad[i]);
        // Numbers the arguments 1 to m. Two arguments over the same set get separate entries, with
        // no merging by name.
        flat.stno[i] = static_cast<std::int32_t>(i + 1);
    }

    // ---- the element names
    const std::int64_t n = std::max<std::int64_t>(se.numstringsinstel, 0);
    const std::int64_t len = std::max<std::int32_t>(se.lenstringsinstel, 0);
    if (convertstel) {
        // Names lie end to end, len characters each: 3 names of 12 need 36 characters, the third
        // starting at offset 24. Without this test the views below could run past the store.
        if (n * len > static_cast<std::int64_t>(se.stel.size())) {
            stop("ConvHASetEltInfoToOldBits", "E-Element store shorter than its stated size", base::prog_err_id);
        }
        for (std::int64_t k = 0; k < n; ++k) {
            // Tested name by name, so the names before the one that does not fit have already been
            // copied when the run stops.
            if (k >= static_cast<std::int64_t>(flat.stel.size())) {
                stop("ConvToOld", "BadSizeConvToOld", base::prog_err_id);
            }
            // Takes at most 40 characters of a name but still steps by the full len: with len 60,
            // the second name is read from offsets 60 to 99.
            const std::string_view name(se.stel.data() + k * len, static_cast<std::size_t>(std::min<std::int64_t>(len, 40)));
            put_fixed(flat.stel[static_cast<std::size_t>(k)], name);
        }
    } else if (mmargold < 1) {
        return;
    }
    const std::string epad = flat.argeltnamearray.empty() ? std::string(12, ' ') : flat.argeltnamearray.front();
    at_least(flat.argeltnamearray, m, epad);
    for (std::size_t i = 0; i < m; ++i) put_fixed(flat.argeltnamearray[i], trim_right(se.argeltnames[i]));
}

// Makes sure the store holds numseteltherei8 names of maxlenseteltname characters. A store that is
// already large enough is left alone, contents and recorded size included; a newly sized one is
// all blanks.
void allocstelv3(const tphabasicinfo& thishabasicinfo, tphasetandeltinfo& se, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("AllocSTELV3");
    const std::int64_t len = thishabasicinfo.maxlenseteltname;
    const std::int64_t count = thishabasicinfo.numseteltherei8;
    // Divides rather than multiplies, so the test itself cannot overflow. With len 12 the largest
    // count accepted is 178956970, giving 2147483640 characters. The len > 0 test guards the
    // division; a zero length gives a need of 0 and returns below.
    if (len < 0 || count < 0 || (len > 0 && count > std::numeric_limits<std::int32_t>::max() / len)) {
        base::memory_ran_out("AllocSTELV3", "the element store of the header", INT64_MAX);
    }
    const std::int64_t need = len * count;
    if (static_cast<std::int64_t>(se.stel.size()) >= need) return;
    try {
        se.stel.assign(static_cast<std::size_t>(need), ' ');
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("AllocSTELV3", "the element store of the header", need);
    }
    // Set only once the allocation has succeeded, so the recorded size never runs ahead of the
    // store.
    se.totalsizestel = need;
}

}  // namespace headers
