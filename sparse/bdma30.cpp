// Gives the MA30 records their defaults; ndrop and rmin are left as they are.
#include "sparse/ma28.h"

namespace sparse {

void bdma30() {
    ma30e.lp = 6;
    ma30e.abort1 = true;
    ma30e.abort2 = true;
    ma30e.abort3 = true;
    ma30g.eps = 1.0e-4f;
    ma30i.tol = 0.0f;
    ma30i.big = 0.0f;
    ma30i.nsrch = 32768;
    ma30i.lbig = true;
}

}  // namespace sparse
