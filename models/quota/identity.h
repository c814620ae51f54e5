// The identity of the complementarity model's program `quota`: what it echoes
// at the start of every run, the stem of its auxiliary files (quota.axs and
// quota.axt beside the program) and the creation stamp that they carry. The
// writer of the auxiliary files writes the same stamp.
#pragma once

#include "model/model_identity.h"

namespace model::quota {

inline constexpr model_identity quota_identity{
    "<quota 19-DEC-2026 (the complementarity model of the Brantel solver)>",
    "quota",
    "at 12:00:00 on 19-DEC-2026",
};

}  // namespace model::quota
