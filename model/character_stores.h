// The character stores of the string-valued coefficients: each such
// coefficient occupies a run of cssize characters starting at its cschwkst,
// in chcsmem (module jwinc4) when it belongs to the main simulation and in
// chcsmemps (module psimmod2) when it belongs to the post-simulation part.
//
// Stand-in: these stores belong with the work arrays of the memory modules;
// they live here until those modules provide them where this library can
// reach them.
#pragma once

#include "model_tables/table_group.h"

namespace model {

struct jwinc4_module {
    model_tables::column<char> chcsmem;
};
inline jwinc4_module jwinc4;

struct psimmod2_module {
    model_tables::column<char> chcsmemps;
};
inline psimmod2_module psimmod2;

// Releases both stores (for tests).
inline void reset_character_stores() {
    jwinc4.chcsmem.release();
    psimmod2.chcsmemps.release();
}

}  // namespace model
