// Module kymemwf: the memory estimates (bytes, as 4-byte reals) that kymem1
// and kymem2 work out and kytmem reports (sizing_reports.h), the bytes
// allocated now for coefficients and for updated coefficients (brought up to
// date by csucmemalloc, character_stores.h), and the memory-sharing switches
// and work-file flags, which the run driver copies here from the run's files.
#pragma once

#include <string>

namespace memory {

struct kymemwf_module {
    // KYMEM1 and KYMEM2 estimates and the figures derived from them.
    float tmem1 = 0.0F;
    float tmem2 = 0.0F;
    float coeffmem = 0.0F;
    float updatedcoeffmem = 0.0F;
    float variablesmem = 0.0F;
    float formulasmem = 0.0F;
    float submatricesmem = 0.0F;
    float lusolvememexcmmnz = 0.0F;
    float backsolvemem = 0.0F;
    float updatemem = 0.0F;
    float extrapmem = 0.0F;
    float sol1mem = 0.0F;
    float mstsolmem = 0.0F;
    float dimmvmem = 0.0F;
    float vnfgamem = 0.0F;
    float unshareablekymem1 = 0.0F;

    float coeffmemalloc = 0.0F;
    float updatedcoeffmemalloc = 0.0F;

    // Memory sharing for coefficients, the LHS store, updated coefficients,
    // variables; whether each work file is used.
    bool csshm = false, nzshm = false, udcshm = false, vcshm = false;
    bool usesimwk = false, usesol1wk = false, usemstsolwk = false, usemvwk = false, usefgawk = false;
    // Their units (0 when unused).
    int simwkun = 0, sol1wkun = 0, mstsolwkun = 0, mvwkun = 0, fgawkun = 0;
    // The CND work file (components retained cumulatively), blank when unused.
    std::string cndwkfil;

    void reset() { *this = kymemwf_module{}; }
};
inline kymemwf_module kymemwf;

}  // namespace memory
