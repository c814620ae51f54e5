// Arrays of up to 14 dimensions read from and written as one header, with
// their set and element labelling (module putheaders and the v3 readers).
//
// The memory array is always seen as a vector: the caller gives the vector,
// the position in it where the array starts, the array's extents, and the
// slice to move (start and count per dimension), optionally through subset
// mappings when the array is held over a larger set than the header. The
// header objects do the moving: these routines build the walk over memory,
// attach it with the vector to the header's "DATA" subheader and let the
// header be read or written. Writers add the long name and, on request, the
// coefficient name and the set and element labelling as friends of "DATA".
//
// gtrslc reads the slice of a labelled numeric header in which one argument
// equals a given element; it reports by flags and a message instead of
// stopping the run.
//
// Dimension-wise arguments hold 15 entries, 1-based indices; entries past the
// array's rank are 1 (extents, counts) or 1 (starts). Every count, start and
// size is checked against the caller's vector before anything is moved.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "headers/setel_info.h"

namespace headers {

using dim15 = std::array<std::int64_t, max_set_args>;

// 15 entries of 1.
dim15 ones15();

// Subset mappings of the dimensions (as process_mapping takes them): per
// dimension nssmap 0 none, n > 0 a chain of n subset steps through the list
// ssmp, n < 0 a chain of |n| steps through unbroken blocks (ssios).
struct subset_maps {
    std::array<std::int32_t, max_set_args> nssmap{};
    std::vector<std::int32_t> ssdecn = {0};
    std::vector<std::int64_t> ssmp = {0};
    std::vector<std::int64_t> ssmpst = {0};
    std::vector<std::int64_t> ssios = {0};
};

// ---- writers (module putheaders) ------------------------------------------------

// The array to write: exactly one source flag set. A string array is
// chararr, strings of lenstringsinmemory characters one after another, of
// which the first lenstringstowrite are written (charstpos has no effect).
struct v3_source {
    bool writefromsingle = false;
    std::span<const float> singlearr;
    bool writefromdouble = false;
    std::span<const double> doublearr;
    bool writefromint = false;
    std::span<const std::int32_t> intarr;
    bool writefromchar = false;
    std::span<const char> chararr;
    std::int32_t lenstringsinmemory = 1;
    std::int32_t charstpos = 1;
    std::int32_t lenstringstowrite = 1;
};

// Copy mode: at most one target flag set; with one set nothing is written to
// the file and the slice is copied into that target instead. copystyle
// "gaps" puts each value at the position with the same indices in a target
// of extents outarraydims starting at the target's start position; "nogaps"
// puts the values one after another from that position.
struct v3_copy_targets {
    bool copytooutarray = false;
    std::span<float> outarray;
    std::int64_t outarraystartpos = 1;
    bool copytooutarraydbl = false;
    std::span<double> outarraydbl;
    std::int64_t outarraydblstartpos = 1;
    bool copytooutintarray = false;
    std::span<std::int32_t> outintarray;
    std::int64_t outintarraystartpos = 1;
    std::string copystyle = "gaps";
    dim15 outarraydims = ones15();
};

void putv3haess(int unitnr, std::string_view header, const v3_copy_targets& copy, std::int32_t numdims,
                const dim15& dimarray, const v3_source& source, bool writeassingle, bool writeas2r,
                const dim15& stposarray, const dim15& hmtowritearray, const subset_maps& maps, bool writse,
                const tphasetandeltinfo& hsei, std::string_view lname, bool report, std::string& errmes);
// putv3haess without copy targets and mappings.
void putv3haenossnc(int outunit, std::string_view header, std::int32_t numdims, const dim15& dimarray,
                    const v3_source& source, bool writeassingle, bool writeas2r, const dim15& stposarray,
                    const dim15& hmtowritearray, bool writse, const tphasetandeltinfo& thishasetandeltinfo,
                    std::string_view lname, bool report, std::string& errmes);
// putv3haess without copy targets.
void putv3haessnc(int outunit, std::string_view header, std::int32_t numdims, const dim15& dimarray,
                  const v3_source& source, bool writeassingle, bool writeas2r, const dim15& stposarray,
                  const dim15& hmtowritearray, const subset_maps& maps, bool writse,
                  const tphasetandeltinfo& thishasetandeltinfo, std::string_view lname, bool report,
                  std::string& errmes);
// An 8-byte real array, without labelling.
void putv3dv(int outunit, std::string_view header, std::int32_t numdims, const dim15& dimarray,
             std::span<const double> doublearr, const dim15& stposarray, const dim15& hmtowritearray,
             std::string_view lname, bool report, std::string& errmes);

// The older flat form of the set and element labelling. Texts are cut or
// blank-padded to the length the caller gives them (an empty text takes the
// whole value). Per argument: set name, number, status ("k", "u", "e"),
// element position (for "e") and start of its names in stel.
struct old_setel_bits {
    bool acdmkn = false;
    std::int32_t acdim = 0;
    std::string csname = std::string(12, ' ');
    bool stknow = false;
    std::vector<std::string> rdstnm;
    std::vector<std::int32_t> stno;
    std::vector<std::string> rdelst;
    std::vector<std::int32_t> elno;
    std::vector<std::int32_t> rdelad;
    std::vector<std::string> stel;             // mmel entries
    std::vector<std::string> argeltnamearray;  // names of the arguments fixed to one element
};

// A 4-byte real array of at most 7 dimensions (the first 7 entries of the
// dimension-wise arguments are used).
void put7r(int unitnr, std::string_view header, std::span<const float> arr, const dim15& dimarr,
           const dim15& stposarray, const dim15& hmtowritearray, std::string_view lname, bool report,
           std::string& errmes);
// put7r with the coefficient name and, when writse, the labelling in the
// flat form (acdim arguments; rdelad and elno hold ddset entries; stel the
// mmel element names, all of the length of its first entry).
void put7re(int unitnr, std::string_view header, std::span<const float> arr, const dim15& dimarr,
            const dim15& stposarray, const dim15& hmtowritearray, bool writse, const old_setel_bits& flat,
            std::string_view lname, bool report, std::string& errmes);

// ---- readers --------------------------------------------------------------------

// The target of a read: exactly one flag set. Each vector is 1..its size;
// the array's element (1, 1, ...) lies at the start position. A string
// target holds strings of lenstringsinmemory characters, of which the first
// lenstringstoread are filled (charstpos has no effect).
struct v3_target {
    bool readintosingle = false;
    std::span<float> singlearr;
    std::int64_t singlearrstpos = 1;
    bool readintodouble = false;
    std::span<double> doublearr;
    std::int64_t doublearrstpos = 1;
    bool readintoint = false;
    std::span<std::int32_t> intarr;
    std::int64_t intarrstpos = 1;
    bool readintochar = false;
    std::span<char> chararr;
    std::int64_t chararrstpos = 1;
    std::int32_t lenstringsinmemory = 1;
    std::int32_t charstpos = 1;
    std::int32_t lenstringstoread = 1;
};

void getv3hacessd(int readunit, std::string_view header, const dim15& dimarray, const v3_target& target,
                  bool dumpv3data, int dumpunit, const dim15& stposarray, const dim15& hmtoreadarray,
                  const subset_maps& maps, bool report, std::string& lname, std::int32_t& numdimonfile, bool readse,
                  tphasetandeltinfo& thishasetandeltinfo, tphabasicinfo& thishabasicinfo, std::string& errmes);
void getv3hacess(int readunit, std::string_view header, const dim15& dimarray, const v3_target& target,
                 const dim15& stposarray, const dim15& hmtoreadarray, const subset_maps& maps, bool report,
                 std::string& lname, std::int32_t& numdimonfile, bool readse, tphasetandeltinfo& thishasetandeltinfo,
                 tphabasicinfo& thishabasicinfo, std::string& errmes);
void getv3hace(int readunit, std::string_view header, const dim15& dimarray, const v3_target& target,
               const dim15& stposarray, const dim15& hmtoreadarray, bool report, std::string& lname,
               std::int32_t& numdimonfile, bool readse, tphasetandeltinfo& thishasetandeltinfo,
               tphabasicinfo& thishabasicinfo, std::string& errmes);
// Strings (chararr holds strings of lenstringsinmemory characters).
void getv3cvc(int readunit, std::string_view header, const dim15& dimarray, std::int64_t chararrstpos,
              std::int32_t lenstringsinmemory, std::int32_t charstpos, std::int32_t lenstringstoread,
              const dim15& stposarray, const dim15& hmtoreadarray, bool report, std::string& lname,
              std::string& errmes, std::span<char> chararr);
void getv3dvc(int readunit, std::string_view header, const dim15& dimarray, std::span<double> doublearr,
              std::int64_t doublearrstpos, const dim15& stposarray, const dim15& hmtoreadarray, bool report,
              std::string& lname, std::string& errmes);

// A vector of expected extents (15 entries), with the labelling in the older
// flat form when readse. mmel is flat.stel.size(); dname2 names it.
void grdivce(int readunit, std::string_view header, const v3_target& target,
             const std::array<std::int32_t, max_set_args>& expsizearray, bool report, std::string& lname,
             tphabasicinfo& thishabasicinfo, tphasetandeltinfo& thishasetandeltinfo, bool readse,
             old_setel_bits& flat, std::string_view dname2, std::string& errmes);
void grdvc(int readunit, std::string_view header, bool readintosingle, std::span<float> singlevec,
           std::int64_t singlestpos, bool readintodouble, std::span<double> doublevec, std::int64_t doublestpos,
           const std::array<std::int32_t, max_set_args>& expsizearray, bool report, std::string& lname,
           std::string& errmes);

// The labelling record to the older flat form, for mmargold arguments (the
// flat vectors are made at least that long); with convertstel the element
// names too, at most flat.stel.size() of them (mmel).
void convhaseteltinfotooldbits(const tphabasicinfo& thishabasicinfo, const tphasetandeltinfo& thishasetandeltinfo,
                               std::int32_t mmargold, old_setel_bits& flat, bool convertstel,
                               std::string_view dname2, std::string& errmes);
// Makes the record's element store at least maxlenseteltname x
// numseteltherei8 characters long.
void allocstelv3(const tphabasicinfo& thishabasicinfo, tphasetandeltinfo& thishasetandeltinfo, std::string& errmes);

// ---- slices -----------------------------------------------------------------------

// The slice of a labelled numeric header where one argument is `element`;
// nels.size() is maxdim.
void gtrslc(int unit, std::string_view header, std::string_view element, std::int32_t& slicedim,
            bool knowslicedim, std::span<float> array, std::int64_t dimarr, std::string_view dname,
            std::int64_t arrst, std::span<std::int32_t> nels, std::string& lname, bool report, bool& sliceok,
            bool& okbutnotroomtoread, std::string& mes, std::string& errmes);

}  // namespace headers
