// karpsipserinits: greedy start of the maximum matching. Rows that can go to one
// column only are matched first; a row whose other columns are taken on the way
// is matched as soon as its degree falls to 1. Leaves the greedy matching and
// the list of free rows that the breadth-first phases start from.
#include "lu/graphgenbp.h"

namespace lu {

int karpsipserinits(const graph& g, std::vector<int>& unmatchedu, std::vector<int>& mate) {
    const int nrows = g.nrows;
    std::vector<int> flag(static_cast<std::size_t>(g.n) + 1, 0);
    std::vector<int> degree(static_cast<std::size_t>(g.n) + 1, 0);
    mate.assign(static_cast<std::size_t>(g.n) + 1, 0);
    for (int u = 1; u <= nrows; ++u) {
        degree[u] = g.vtx_pointer[u + 1] - g.vtx_pointer[u];
    }
    std::vector<findmates_frame> stack;

    // rows with a single free column first, then every row still unflagged
    // that has columns left (degrees as lowered so far)
    for (int u = 1; u <= nrows; ++u) {
        if (degree[u] == 1) {
            findmates(u, g, flag, mate, degree, stack);
        }
    }
    for (int u = 1; u <= nrows; ++u) {
        if (flag[u] == 0 && degree[u] > 0) {
            findmates(u, g, flag, mate, degree, stack);
        }
    }

    unmatchedu.clear();
    for (int u = 1; u <= nrows; ++u) {
        if (mate[u] == 0 && g.vtx_pointer[u + 1] > g.vtx_pointer[u]) {
            unmatchedu.push_back(u);
        }
    }
    return static_cast<int>(unmatchedu.size());
}

}  // namespace lu
