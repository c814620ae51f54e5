// Sparse unsymmetric systems in single precision: the MA48 drivers (defaults,
// analysis, factorisation, solve) over the MA50 kernels, the structural orderings
// they use (maximum transversal, strongly connected components), the norm
// estimator and the machine constants.
//
// Index convention: every array of this family is numbered from 1, as in the
// family's messages. Arrays passed between routines are plain std::span views;
// inside the routines they are read through `one_based`, so that element k of
// an array is written A(k) exactly as the family's documentation numbers it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "base/termination.h"

namespace sparse {

// ---------------------------------------------------------------------------
// A 1-based view of caller-owned storage. It holds no data of its own and is
// cheap to copy; it must not outlive the storage it views.
template <class T>
class one_based {
public:
    one_based() = default;
    one_based(T* data, std::size_t size) : p_(data), n_(size) {}
    template <class C>
    one_based(C& c) : p_(c.data()), n_(c.size()) {}
    one_based(std::span<T> s) : p_(s.data()), n_(s.size()) {}

    T& operator()(int k) const {
#ifndef NDEBUG
        if (k < 1 || static_cast<std::size_t>(k) > n_) bad_index(k);
#endif
        return p_[k - 1];
    }
    std::size_t size() const { return n_; }
    // The view that starts at element k (1-based) of this one, as when a
    // routine hands the tail of an array to another routine.
    one_based from(int k) const {
        std::size_t off = static_cast<std::size_t>(k - 1);
        return one_based(p_ + off, off <= n_ ? n_ - off : 0);
    }
    T* data() const { return p_; }

private:
    [[noreturn]] void bad_index(int k) const {
        throw base::RunEnd{4, "E-index " + std::to_string(k) + " outside 1.." + std::to_string(n_) +
                                  " in a sparse kernel array"};
    }
    T* p_ = nullptr;
    std::size_t n_ = 0;
};

// ---------------------------------------------------------------------------
// Controls and information of the MA48 drivers (all 1-based through operator()).

template <class T, int N>
struct record1 {
    std::array<T, N> v{};
    T& operator()(int k) { return v[static_cast<std::size_t>(k - 1)]; }
    const T& operator()(int k) const { return v[static_cast<std::size_t>(k - 1)]; }
    T* data() { return v.data(); }
};

using ma48_cntl = record1<float, 5>;   // CNTL(1..5)
using ma48_icntl = record1<int, 9>;    // ICNTL(1..9)
using ma48_info = record1<int, 12>;    // INFO(1..12); RINFO is a single float

// Controls and information of the MA50 kernels, one set per diagonal block.
using ma50_cntl = record1<float, 4>;   // cntl5(1..4)
using ma50_icntl = record1<int, 7>;    // icntl5(1..7)
using ma50_info = record1<int, 7>;     // info5(1..7); rinfo5 is a single float

// Origins of the sections of KEEP (each section's first element is origin + 1).
struct keep_layout {
    int M, N;
    int iptrl() const { return M + N; }
    int iptru() const { return M + 2 * N; }
    int iptrd() const { return M + 3 * N; }
    int iptro() const { return M + 4 * N + 1; }
    int nblock() const { return M + 5 * N; }
    int mblock() const { return nblock() + 1; }
    int kblock() const { return nblock() + 2; }
    // LBLOCK's origin depends on the number of blocks NB.
    int lblock(int nb) const { return kblock() + 3 * nb; }
};

// Smallest length of KEEP for an M by N matrix: M + 5N + 4NB + 2 with NB <= N.
inline std::size_t ma48_keep_length(int m, int n) {
    return static_cast<std::size_t>(m) + 9u * static_cast<std::size_t>(n) + 2u;
}

// ---------------------------------------------------------------------------
// Statistics of the last analysis and factorisation, read by the LU reports.
// Each has one instance; reset() restores the values at the start of a run.
struct kyma48a1_record {
    int maxnzbeforediag = 0;              // most entries in one non-triangular diagonal block
    int maxnzbeforediagblocknumber = -1;  // that block's number
    int maxnzbeforediagblocksize = -1;    // its row count
    void reset() { *this = kyma48a1_record{}; }
};
struct kyma48a2_record {
    int totnztriangblocks = 0;  // entries in the triangular diagonal blocks
    int totnzoffdiagonal = 0;   // entries outside the diagonal blocks
    void reset() { *this = kyma48a2_record{}; }
};
struct kyma48b1_record {
    int totnzludiag = 0;              // LU entries over the factorised blocks
    int maxnzludiag = 0;              // the largest block's LU entries
    int maxnzludiagblocknumber = -1;  // that block's number
    int nzbeforelargestnzlu = 0;      // its entries before factorisation
    void reset() { *this = kyma48b1_record{}; }
};
inline kyma48a1_record kyma48a1;
inline kyma48a2_record kyma48a2;
inline kyma48b1_record kyma48b1;

// ---------------------------------------------------------------------------
// Routines. Array arguments are std::span views of caller-owned storage whose
// element 0 is the routine's element 1; a routine that is handed "the array
// from element k on" receives the subspan from index k - 1. Lengths are as the
// routines' comments state; a span shorter than the routine needs is a caller
// fault (caught by one_based in a debug build).

// Default controls. Debug switch 207 raises CNTL(1) from 0.4 to 0.5.
void ma48i(ma48_cntl& cntl, ma48_icntl& icntl);

// Analysis of an M by N matrix of NE coordinate entries (A, IRN, JCN of length
// LA >= 2*NE; KEEP of length ma48_keep_length(M, N); IW of 6M + 3N).
void ma48a(int m, int n, int ne, int job, int la, std::span<float> a, std::span<int> irn,
           std::span<int> jcn, std::span<int> keep, const ma48_cntl& cntl, const ma48_icntl& icntl,
           std::span<int> iw, ma48_info& info, float& rinfo);

// Factorisation with the pivot order of ma48a (W of M reals, IW of 2M + 2N).
void ma48b(int m, int n, int ne, int job, int la, std::span<float> a, std::span<int> irn,
           std::span<const int> jcn, std::span<int> keep, const ma48_cntl& cntl,
           const ma48_icntl& icntl, std::span<float> w, std::span<int> iw, ma48_info& info,
           float& rinfo);

// Solve with the factors of ma48b. W: 4N reals for a square matrix (2N for
// JOB = 1), 5 max(M, N) otherwise; IW: max(M, N) integers. Of the controls
// only CNTL(5) and ICNTL(1), (2), (3), (5), (9) are read.
void ma48c(int m, int n, bool trans, int job, int la, std::span<const float> a,
           std::span<const int> irn, std::span<const int> keep, const ma48_cntl& cntl,
           const ma48_icntl& icntl, std::span<float> rhs, std::span<float> x,
           std::span<float, 3> error, std::span<float> w, std::span<int> iw, ma48_info& info);

// Block solve with the block upper triangular form (called by ma48c).
void ma48d(int n, int ne, int la, std::span<const float> a, std::span<const float> aa,
           std::span<const int> irn, std::span<const int> irna, std::span<const int> iptrd,
           std::span<const int> iptro, int nb, std::span<const int> iblock,
           std::span<const int> iptrl, std::span<const int> iptru, std::span<float> rhs,
           std::span<float> x, bool trans, const ma50_icntl& icntl5, std::span<float> w);

// Analysis kernel for one block (threshold Markowitz pivoting).
void ma50a(int m, int n, int ne, int la, std::span<float> a, std::span<int> irn, std::span<int> jcn,
           std::span<int> iq, const ma50_cntl& cntl5, const ma50_icntl& icntl5, std::span<int> ip,
           int& np, std::span<int> jfirst, std::span<int> lenr, std::span<int> lastr,
           std::span<int> nextr, std::span<int> iw, std::span<int> ifirst, std::span<int> lenc,
           std::span<int> lastc, std::span<int> nextc, ma50_info& info5, float& rinfo5);

// Compression of a row or column file (see ma50d.cpp).
void ma50d(int la, std::span<float> a, std::span<int> ind, std::span<int> iptr, int n, int& disp,
           bool reals);

// Factorisation kernel for one block.
void ma50b(int m, int n, int ne, int job, std::span<const float> aa, std::span<const int> irna,
           std::span<const int> iptra, const ma50_cntl& cntl5, const ma50_icntl& icntl5,
           std::span<int> ip, std::span<const int> iq, int np, int lfact, std::span<float> fact,
           std::span<int> irnf, std::span<int> iptrl, std::span<int> iptru, std::span<float> w,
           std::span<int> iw, ma50_info& info5, float& rinfo5);

// Dense factorisation of an m by n column-major array: level 1, 2 and 3 forms.
void ma50e(int m, int n, std::span<float> a, int lda, float pivtol, std::span<int> ipiv, int& rank);
void ma50f(int m, int n, std::span<float> a, int lda, float pivtol, std::span<int> ipiv, int& rank);
void ma50g(int m, int n, std::span<float> a, int lda, int nb, float pivtol, std::span<int> ipiv,
           int& rank);

// Solve kernel for one factorised block, and its dense part.
void ma50c(int m, int n, const ma50_icntl& icntl, std::span<const int> iq, int np, bool trans,
           int lfact, std::span<const float> fact, std::span<const int> irnf,
           std::span<const int> iptrl, std::span<const int> iptru, std::span<const float> b,
           std::span<float> x, std::span<float> w, ma50_info& info);
void ma50h(bool trans, int m, int n, std::span<const float> a, int lda, std::span<const int> ipiv,
           std::span<float> b, int icntl5);

// Maximum transversal (IW of 4N) and its worker.
void mc21a(int n, std::span<const int> icn, int licn, std::span<const int> ip,
           std::span<const int> lenr, std::span<int> iperm, int& numnz, std::span<int> iw);
void mc21b(int n, std::span<const int> icn, int licn, std::span<const int> ip,
           std::span<const int> lenr, std::span<int> iperm, int& numnz, std::span<int> pr,
           std::span<int> arp, std::span<int> cv, std::span<int> out);

// Strongly connected components (IW of 3N) and its worker.
void mc13d(int n, std::span<const int> icn, int licn, std::span<const int> ip,
           std::span<const int> lenr, std::span<int> ior, std::span<int> ib, int& num,
           std::span<int> iw);
void mc13e(int n, std::span<const int> icn, int licn, std::span<const int> ip,
           std::span<const int> lenr, std::span<int> arp, std::span<int> ib, int& num,
           std::span<int> lowl, std::span<int> numb, std::span<int> prev);

// 1-norm estimator by reverse communication; keeps its state between calls
// (one estimation at a time in the whole program). mc41a_reset clears it.
void mc41a(int n, int& kase, std::span<float> x, float& est, std::span<float> w, std::span<int> iw);
void mc41a_reset();

// ---------------------------------------------------------------------------
// Machine constants. INUM: 1 relative precision (smallest e with 1+e > 1),
// 2 smallest e with 1-e < 1, 3 smallest positive (subnormal) number,
// 4 smallest positive full-precision number, 5 largest finite number.
// Any other INUM ends the run.
float fd05a(int inum);
double fd05ad(int inum);

}  // namespace sparse
