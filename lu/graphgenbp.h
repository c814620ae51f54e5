// The bipartite graph of a square sparsity pattern, and the matching routines
// built on it: a greedy start (karpsipserinits with findmates) and the
// multi-source breadth-first search with tree grafting (ms_bfs_graft) that
// completes the greedy matching to a maximum matching.
//
// Rows of the pattern are vertices 1..nrows, column j is vertex nrows + j. All
// arrays here are indexed by vertex or position as they stand (1-based):
// element 0 is present and unused, so vertex v lives in element v.
#pragma once

#include <span>
#include <utility>
#include <vector>

namespace lu {

struct graph {
    int n = 0;                     // vertices: 2 * nrows
    int nrows = 0;                 // rows of the pattern
    int m = 0;                     // adjacency slots: twice the entries
    std::vector<int> vtx_pointer;  // (1..n+1) start of each vertex's neighbours in endv
    std::vector<int> endv;         // (1..m) the neighbours: a row's in the order of its
                                   // entries, a column's rows in ascending order
};

// Greedy start. g: the graph (in). unmatchedu (out): the rows left free that
// have at least one neighbour, ascending. mate (out): the greedy matching over
// all vertices (0 = free), resized to n + 1. Returns the size of unmatchedu.
int karpsipserinits(const graph& g, std::vector<int>& unmatchedu, std::vector<int>& mate);

// One frame of findmates' explicit stack: a column just matched and the next
// of its neighbours to visit (a position in endv).
struct findmates_frame {
    int v = 0;
    int next = 0;
};

// Greedy step for row u: matches u to its first unflagged neighbour and then
// visits that column's rows in order, lowering their degrees; a row whose
// degree falls from 2 to 1 is handled at once, depth first, before the next
// row of the column. Runs with an explicit stack, so a long chain of such rows
// costs heap, not call depth. g (in); flag, mate, degree (in/out, by vertex);
// stack: workspace, empty on entry and on return (kept by the caller so that
// its storage is reused from call to call).
void findmates(int u, const graph& g, std::span<int> flag, std::span<int> mate, std::span<int> degree,
               std::vector<findmates_frame>& stack);

// Completes the matching matei (in, by vertex, size n + 1) to a maximum
// matching, returned in mate (out, resized to n + 1); matched_rows (out): the
// number of matched rows.
void ms_bfs_graft(const graph& g, std::span<const int> matei, std::vector<int>& mate, int& matched_rows);

}  // namespace lu
