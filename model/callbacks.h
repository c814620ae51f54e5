// The callbacks through which the library reaches the model's arrays by
// number: coefficients (kyctp, kyal1c, kyal1cv2, kyda1c), updated values
// (kyutp), variables (kyvtp), and the post-simulation letters of sets, subset
// relations and coefficients (fhsstp, fhsssp, fhscsp). They keep the
// coefficient table's bookkeeping themselves, serve string-valued coefficients
// from the character stores, and hand the rest to the registered model's
// procedures (model_procedures.h).
//
// Order a caller relies on: kyal1c (or kyal1cv2 with doalloc) before kyctp;
// the pointers from kyctp, kyutp and kyvtp stay valid until the array is
// freed; they are asked for afresh for each use. errmes is the caller's
// message buffer: stop texts are written into it, cut or blank-padded to its
// length (an empty buffer receives the whole text).
#pragma once

#include <cstdint>
#include <string>

#include "base/kybas1.h"

namespace model {

// Resets the four pointer records, then makes the member of coefficient
// csno's type and rank refer to its storage (pcvalues1 of cscp for a
// string-valued coefficient: its characters, renumbered from 1).
void kyctp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
           base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes);
// kyal1cv2(true, true, csno).
void kyal1c(std::int32_t csno, std::string& errmes);
// doalloc: allocates coefficient csno unless it is allocated (then nothing at
// all happens), fills it when doinit and kyincf ask, and records
// csisallocated, cssize, csdim and csmult. Without doalloc: the coefficient
// must be allocated; it is refilled when doinit and kyincf ask.
void kyal1cv2(bool doalloc, bool doinit, std::int32_t csno, std::string& errmes);
// Frees coefficient csno (nothing when it is not allocated).
void kyda1c(std::int32_t csno, std::string& errmes);

// Resets cvrp and cvdp, then points the member of cvrp of the array's rank at
// coefficient csno's updated-value array.
void kyutp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp, std::string& errmes);
// Resets the four records, then points the member of cvrp of the array's rank
// at variable vcno's array.
void kyvtp(std::int32_t vcno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
           base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes);

// psimch := "y" or "n" (blank-padded to its length; an empty psimch receives
// the one letter): whether set setno, subset relation ssno, coefficient csno
// belongs to the post-simulation part. A number of 0 or below gives "n"
// without looking at the table; a letter other than "y" or "n" stops the run.
void fhsstp(std::int32_t setno, std::string& psimch, std::string& errmes);
void fhsssp(std::int32_t ssno, std::string& psimch, std::string& errmes);
void fhscsp(std::int32_t csno, std::string& psimch, std::string& errmes);

}  // namespace model
