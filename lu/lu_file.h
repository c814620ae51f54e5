// The LU file: an Environment file with the LU decomposition of one step's
// left-hand-side matrix appended, so that a later run of the same model and
// closure can skip the analysis and the factorisation.
//
// After the Environment part the file holds, in the "ha" write form, the
// headers UVAL, then MA48/IR48/IK48 (MA48 factors) or MA28/AE28/IC28/IK28
// (MA28 factors), then RSCL/CSCL when the equations were scaled. The "4b"
// form holds the same data as 4-character header-name records, single values
// after four blanks, and counted arrays. A file with header MA48 holds MA48
// factors; one with RSCL (in "4b": SCAL) holds scale factors.
//
// An old LU file comes from outside the run: the readers check every count
// and every index the solve will use before anything relies on it, and refuse
// a damaged file as a user error naming it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lu {

// Appends U, the factors and (scaleq) the scale factors to the file open on
// luunit, in the run's Environment-file write form. idisp(2) is the number of
// stored factor entries LUNZ (for MA28, idisp is MA28A's IDISP). a, irn, icn
// have declared lengths dima, dimirn, dimicn; ikeep1 holds KEEP (MA48, room
// 10*mmtend+7) or IKEEP (MA28, 5*mmtend); rscal and cscal have nendog entries
// in room dscal. The file is neither opened nor closed.
void wqwlu(int luunit, bool use48, float u, int nendog, std::span<const std::int32_t> idisp, int dima,
           std::span<const float> a, int dimicn, std::span<const std::int32_t> icn, int dimirn,
           std::span<const std::int32_t> irn, int mmtend, std::span<const std::int32_t> ikeep1, bool scaleq,
           int dscal, std::span<const float> rscal, std::span<const float> cscal, std::string& errmes);

// Of the old LU file on oldnvu: whether it holds MA48 factors and how many
// factor entries it holds (lunz, unchanged for a file of an unknown form).
void wqrnlu(int oldnvu, bool& use48, int& lunz, std::string& errmes);

// Reads the decomposition back (action "all", or "pivot" for MA28's pivot
// information only) and checks it against N = nendog and the current number
// of LHS entries lhsnz. MA28 factors go below position lhscst of a (length
// llicn, known to the user as name1). Declared lengths and their user names:
// dkeep1/dnamkp for KEEP, mmnz48/dnam48 for the MA48 arrays, mmtend/name2
// for the scale factors.
void wqrlu(int oldnvu, std::string_view action, int nendog, std::span<std::int32_t> idisp, int llicn,
           std::string_view name1, std::span<float> a, std::span<std::int32_t> icn, int dkeep1,
           std::string_view dnamkp, std::span<std::int32_t> ikeep1, bool& use48, int mmnz48,
           std::string_view dnam48, std::span<std::int32_t> irn, bool& scaleq, int mmtend, std::string_view name2,
           std::span<float> rscal, std::span<float> cscal, int lhscst, int lhsnz, std::string& errmes);

// Whether the LU file on unit (of write form wt, "ha" or "4b") holds scale
// factors: header RSCL, or in the "4b" form the SCAL record, which the file
// then stands after.
bool lu_file_has_scale_factors(int unit, std::string_view wt, std::string& errmes);

}  // namespace lu
