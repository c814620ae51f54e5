// create_col_chains: the chains of columns by live count at the start of a
// block, each in ascending column order, and every column's largest
// magnitude (first position of the largest magnitude), with each node's
// record of its column for the search.
#include <cmath>

#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

void create_col_chains(std::span<ivec_p> row_col_map, std::vector<ilinked_list>& celement_v,
                       std::vector<ilinked_list_p>& col_chains, std::span<ivec_p> col_row_map,
                       std::span<rvec_p> vals) {
    std::vector<std::int32_t>& row_count = ma50flo_types.row_count;
    row_count.resize(row_col_map.size());
    for (std::size_t i = 0; i < row_col_map.size(); ++i) {
        row_count[i] = row_col_map[i].nelement + row_col_map[i].nscreened_rows;
    }
    const auto n = static_cast<std::int32_t>(col_row_map.size());
    celement_v.assign(static_cast<std::size_t>(n), ilinked_list{});
    col_chains.assign(static_cast<std::size_t>(n) + 1, ilinked_list_p{});
    for (std::int32_t j = n; j >= 1; --j) {
        ilinked_list& node = celement_v[j - 1];
        node.val = j;
        const ivec_p& col = col_row_map[j - 1];
        rvec_p& cv = vals[j - 1];
        float big = 0.0f;
        for (std::int32_t p = 0; p < col.vec_len; ++p) {
            const float a = std::fabs(cv.rvec[p]);
            if (a > big) big = a;
        }
        cv.maxent = big;
        cv.max_known = true;
        sync_search_record(node, col, cv);
        ll_add_element(node, col_chains[col.nelement]);
    }
}

}  // namespace lu
