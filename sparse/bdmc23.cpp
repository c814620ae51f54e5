// Gives mc23b its defaults: message unit 6, a structurally singular matrix
// carried on rather than an error.
#include "sparse/ma28.h"

namespace sparse {

void bdmc23() {
    mc23b.lp = 6;
    mc23b.abort = false;
}

}  // namespace sparse
