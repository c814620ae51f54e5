// The identity of the Brantel model's program: what it echoes at the start of
// every run, the stem of its auxiliary files and the creation stamp that they
// carry. The writer of the auxiliary files writes the same stamp.
#pragma once

#include "model/model_identity.h"

namespace model::brantel {

inline constexpr model_identity brantel_identity{
    "<brantel_old 04-NOV-2024 (a Myrax-generated program)>",
    "brantel_old",
    "at 10:03:43 on 04-NOV-2024",
};

}  // namespace model::brantel
