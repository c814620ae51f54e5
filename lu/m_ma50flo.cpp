// m_ma50flo: settings and saved pivots of the own pivot search.
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"
#include "lu/mem_pool.h"

namespace lu {

void m_ma50flo_module::reset() {
    *this = m_ma50flo_module{};
    destroy_pools();
    rdestroy_pools();
    ma50flo_types.used_row.clear();
    ma50flo_types.used_col.clear();
}

}  // namespace lu
