// A processor time and an elapsed-time stamp taken together, from which a
// stage prints its CPU and elapsed-time lines.
#pragma once

#include <string>

#include "base/clock.h"
#include "base/tlog.h"

namespace base {

struct cpu_elapsed_mark {
    float cpu = 0.0F;
    int year = -1, day = -1, seconds = -1;
    // Takes both now (zvcpu, zvielaps); a failure leaves the stamp at -1.
    void take() {
        std::string ignored;
        zvcpu(cpu, ignored);
        zvielaps(year, day, seconds, ignored);
    }
};

}  // namespace base
