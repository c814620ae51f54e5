// Module kybas1: the one instance and its reset.
#include "base/kybas1.h"

namespace base {

void reset_kybas1() { kybas1 = kybas1_module{}; }

}  // namespace base
