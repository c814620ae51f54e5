// Gives the MA28 controls their defaults; the results of earlier calls
// (rmin, resid, themax, big, ...) and idisp are left as they are.
#include "sparse/ma28.h"

namespace sparse {

void bdma28() {
    ma28e.lp = 6;
    ma28e.mp = 6;
    ma28e.lblock = true;
    ma28e.grow = true;
    ma28f.eps = 1.0e-4f;
    ma28f.abort1 = true;
    ma28f.abort2 = true;
    ma28h.tol = 0.0f;
    ma28h.cgce = 0.5f;
    ma28h.maxit = 16;
    ma28h.nsrch = 32768;
    ma28h.istart = 0;
    ma28h.lbig = true;
}

}  // namespace sparse
