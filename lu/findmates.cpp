// findmates: the greedy step of karpsipserinits for one row. Matches the row to
// its first unflagged column and follows, depth first, every row whose degree
// falls to 1 on the way. The depth-first order is kept with an explicit stack of
// (column, next neighbour) frames instead of recursion: a chain of rows of
// degree 2 may be as long as the pattern, far deeper than the call stack allows.
#include "lu/graphgenbp.h"

namespace lu {

namespace {

// Flags row u and matches it to its first unflagged neighbour, if any; on a
// match the column's frame goes on the stack so that its rows are visited next.
void match_first_free(int u, const graph& g, std::span<int> flag, std::span<int> mate,
                      std::vector<findmates_frame>& stack) {
    if (flag[u] != 0) {
        return;
    }
    flag[u] = 1;
    for (int k = g.vtx_pointer[u]; k < g.vtx_pointer[u + 1]; ++k) {
        const int v = g.endv[k];
        if (flag[v] == 0) {
            flag[v] = 1;
            mate[u] = v;
            mate[v] = u;
            stack.push_back({v, g.vtx_pointer[v]});
            return;
        }
    }
}

}  // namespace

void findmates(int u, const graph& g, std::span<int> flag, std::span<int> mate, std::span<int> degree,
               std::vector<findmates_frame>& stack) {
    stack.clear();
    match_first_free(u, g, flag, mate, stack);
    while (!stack.empty()) {
        findmates_frame& top = stack.back();
        if (top.next == g.vtx_pointer[top.v + 1]) {
            stack.pop_back();
            continue;
        }
        const int w = g.endv[top.next++];
        // the row's handling runs to its end before the column's next row
        if (degree[w]-- == 2) {
            match_first_free(w, g, flag, mate, stack);
        }
    }
}

}  // namespace lu
