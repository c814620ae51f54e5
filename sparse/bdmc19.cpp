// Gives mc19b its default message unit; ifail is left as it is.
#include "sparse/ma28.h"

namespace sparse {

void bdmc19() { mc19b.lp = 6; }

}  // namespace sparse
