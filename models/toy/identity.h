// The identity of the toy model's program `toy`: what it echoes at the start
// of every run, the stem of its auxiliary files (toy.axs and toy.axt beside
// the program) and the creation stamp that they carry. The writer of the
// auxiliary files writes the same stamp.
#pragma once

#include "model/model_identity.h"

namespace model::toy {

inline constexpr model_identity toy_identity{
    "<toy 17-DEC-2026 (the toy model of the Brantel solver)>",
    "toy",
    "at 12:00:00 on 17-DEC-2026",
};

}  // namespace model::toy
