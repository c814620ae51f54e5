// ms_bfs_graft: completes a matching to a maximum matching. Each phase grows a
// breadth-first search tree from every free row at once, the trees sharing no
// vertex, and flips the augmenting path of every tree that reached a free
// column. A search step goes top-down (the frontier rows look at their
// columns) or, when the frontier is large against the columns not yet visited,
// bottom-up (the unvisited columns look for a row in a growing tree). After the
// flips, the trees that found no path are kept and the columns freed by the
// others are grafted onto them, unless a sample of the vertices says that
// starting the trees again is cheaper.
#include "lu/graphgenbp.h"

namespace lu {

namespace {

// Ratio of frontier to unvisited columns above which a step goes bottom-up,
// and of renewable columns to active rows below which the trees are grafted.
constexpr double bottom_up_factor = 5.0;
constexpr double graft_factor = 5.0;
// Every sample_step-th row and column is looked at for the grafting decision.
constexpr int sample_step = 100;

struct search_forest {
    std::vector<int> root;     // root row of the vertex's tree, 0 for none
    std::vector<int> parent;   // column: the row it was reached through
    std::vector<int> leaf;     // root row: the free column ending its path, 0 for none
    std::vector<char> visited; // column vertices reached in this phase

    // the vertex belongs to a tree that has not found a free column yet
    bool active(int v) const { return root[v] != 0 && leaf[root[v]] == 0; }
    bool renewable(int v) const { return root[v] != 0 && leaf[root[v]] != 0; }
};

}  // namespace

void ms_bfs_graft(const graph& g, std::span<const int> matei, std::vector<int>& mate, int& matched_rows) {
    const int nrows = g.nrows;
    const int nv = g.n;
    const auto size = static_cast<std::size_t>(nv) + 1;
    mate.assign(matei.begin(), matei.begin() + static_cast<std::ptrdiff_t>(size));
    search_forest f{std::vector<int>(size, 0), std::vector<int>(size, 0), std::vector<int>(size, 0),
                    std::vector<char>(size, 0)};
    const auto& ptr = g.vtx_pointer;
    const auto& endv = g.endv;

    // start: every free row with a column is the root of its own tree
    std::vector<int> unmatchedu;
    std::vector<int> nextunmatchedu;
    for (int u = 1; u <= nrows; ++u) {
        if (mate[u] == 0 && ptr[u + 1] > ptr[u]) {
            unmatchedu.push_back(u);
            f.root[u] = u;
        }
    }
    std::vector<int> frontier = unmatchedu;
    // the rows reached in one step (each row at most once a phase); the hot
    // loops work on the arrays' data directly
    std::vector<int> next(static_cast<std::size_t>(nrows) + 1, 0);
    int* const nb = next.data();
    int* const root = f.root.data();
    int* const parent = f.parent.data();
    int* const leaf = f.leaf.data();
    char* const visited = f.visited.data();
    int* const mt = mate.data();
    const int* const pv = ptr.data();
    const int* const ev = endv.data();
    double unvisited = nrows;

    while (true) {
        // grow the trees until no frontier row is left; once every tree has
        // found a free column no step can change anything more
        int growing = static_cast<int>(unmatchedu.size());
        while (!frontier.empty() && growing > 0) {
            int nnext = 0;
            if (static_cast<double>(frontier.size()) > unvisited / bottom_up_factor) {
                for (int v = nrows + 1; v <= nv && growing > 0; ++v) {
                    if (visited[v] != 0) {
                        continue;
                    }
                    for (int k = pv[v + 1] - 1; k >= pv[v]; --k) {
                        const int u = ev[k];
                        if (root[u] == 0 || leaf[root[u]] != 0) {
                            continue;
                        }
                        root[v] = root[u];
                        parent[v] = u;
                        visited[v] = 1;
                        if (mt[v] == 0) {
                            leaf[root[v]] = v;
                            --growing;
                        } else {
                            root[mt[v]] = root[v];
                            nb[nnext++] = mt[v];
                        }
                        break;
                    }
                }
            } else {
                for (const int u : frontier) {
                    if (leaf[root[u]] != 0) {
                        continue;
                    }
                    const int kend = pv[u + 1];
                    for (int k = pv[u]; k < kend; ++k) {
                        const int v = ev[k];
                        if (visited[v] != 0) {
                            continue;
                        }
                        visited[v] = 1;
                        root[v] = root[u];
                        parent[v] = u;
                        if (mt[v] == 0) {
                            leaf[root[u]] = v;
                            --growing;
                            break;
                        }
                        root[mt[v]] = root[u];
                        nb[nnext++] = mt[v];
                    }
                }
            }
            unvisited -= static_cast<double>(nnext);
            frontier.assign(nb, nb + nnext);
        }

        // flip the path of every tree that found a free column
        nextunmatchedu.clear();
        for (const int u : unmatchedu) {
            if (f.leaf[u] == 0) {
                nextunmatchedu.push_back(u);
                continue;
            }
            int v = f.leaf[u];
            int after = 0;
            do {
                const int w = f.parent[v];
                after = mate[w];
                mate[v] = w;
                mate[w] = v;
                v = after;
            } while (after != 0);
        }
        // No path flipped: the matching is maximum. (What follows only prepares
        // the trees of the next phase.)
        if (nextunmatchedu.size() == unmatchedu.size()) {
            break;
        }

        // keep the trees that found no path, or start again, by the samples
        int active = 0;
        for (int i = 1; i <= nrows; i += sample_step) {
            active += f.active(i) ? 1 : 0;
        }
        int renewable = 0;
        for (int v = nrows + 1; v <= nv; v += sample_step) {
            renewable += f.renewable(v) ? 1 : 0;
        }
        frontier.clear();
        if (static_cast<double>(renewable) / graft_factor <= static_cast<double>(active)) {
            // graft the columns of the finished trees onto the growing ones
            int joined = 0;
            for (int v = nrows + 1; v <= nv; ++v) {
                if (!f.renewable(v)) {
                    continue;
                }
                f.visited[v] = 0;
                f.root[v] = 0;
                for (int k = ptr[v + 1] - 1; k >= ptr[v]; --k) {
                    const int u = endv[k];
                    if (!f.active(u)) {
                        continue;
                    }
                    if (mate[v] == 0) {
                        frontier.push_back(u);
                    } else {
                        f.root[v] = f.root[u];
                        f.parent[v] = u;
                        f.visited[v] = 1;
                        f.root[mate[v]] = f.root[v];
                        frontier.push_back(mate[v]);
                        ++joined;
                    }
                    break;
                }
            }
            unvisited = static_cast<double>(nrows - joined);
        } else {
            // start again from the rows still free
            for (int v = nrows + 1; v <= nv; ++v) {
                if (f.root[v] != 0) {
                    f.root[v] = 0;
                    f.visited[v] = 0;
                }
            }
            for (int u = 1; u <= nrows; ++u) {
                if (f.active(u)) {
                    f.root[u] = 0;
                }
            }
            for (const int u : nextunmatchedu) {
                f.root[u] = u;
                frontier.push_back(u);
            }
            unvisited = nrows;
        }
        unmatchedu.swap(nextunmatchedu);
    }

    matched_rows = 0;
    for (int u = 1; u <= nrows; ++u) {
        matched_rows += mate[u] != 0 ? 1 : 0;
    }
}

}  // namespace lu
