// The MA28 family of sparse kernels: the MA28 driver (analyse and factorise,
// refactorise with the same pivots, solve), the MA30 kernel under it, the
// block triangular form MC23, the utilities MC20 (grouping coordinate entries),
// MC22 (in-place permutation) and MC24 (growth estimate), and the scaling
// routines MC29 and MC19.
//
// Index convention: every array argument is a std::span whose element 0 holds
// element 1 of the routine's 1-based array (A(k) is a[k - 1]). Two-dimensional
// work arrays such as IKEEP(N,5) are column-major spans of at least N*5
// elements; column c of IKEEP is elements (c-1)*N ... c*N-1. Integer results
// that the routines return through an argument are taken by reference.
//
// All reals are 4-byte floats and all integers 4-byte ints. The routines keep
// their controls and results in the shared records below; calls must not
// overlap (one thread at a time).
#pragma once

#include <span>
#include <string>

namespace sparse {

// ---------------------------------------------------------------------------
// Shared records. Each has one instance; its member initialisers are the
// values it holds at the start of a run, and reset() restores them.

// Controls of MA28 (units and switches).
struct ma28e_record {
    int lp = 6;           // message unit, copied by MA28A into mc23b and ma30e
    int mp = 6;           // second message unit, copied by MA28B into ma30e
    bool lblock = true;   // MA28A permutes to block triangular form
    bool grow = true;     // growth estimate in W(1), largest entry in W(2)
    void reset() { *this = ma28e_record{}; }
};

// Real controls and results of MA28.
struct ma28f_record {
    float eps = 1.0e-4f;  // pivot-ratio threshold for MA28B
    float rmin = 0.0f;    // set by MA28B: smallest pivot ratio below eps
    float resid = 0.0f;   // set by MA28C: largest dropped right-hand-side value
    int irncp = 0;        // set by MA28A: compresses of IRN
    int icncp = 0;        // set by MA28A: compresses of ICN/A
    int minirn = 0;       // set by MA28A: estimate of the LIRN that suffices
    int minicn = 0;       // set by MA28A: estimate of the LICN that suffices
    int irank = 0;        // set by MA28A: estimated rank
    bool abort1 = true;   // structurally singular matrix is an error
    bool abort2 = true;   // numerically singular matrix is an error
    void reset() { *this = ma28f_record{}; }
};

// The two positions of the factor layout, written by MA28A.
struct ma28g_record {
    int idisp[2] = {0, 0};
    void reset() { *this = ma28g_record{}; }
};

// Further controls and results of MA28; some members serve only the callers.
struct ma28h_record {
    float tol = 0.0f;     // drop tolerance, copied by MA28A into ma30i
    float themax = 0.0f;  // largest absolute value of the matrix given
    float big = 0.0f;     // largest absolute value met during factorisation
    float dxmax = 0.0f;   // not used by the MA28 routines
    float errmax = 0.0f;  // not used by the MA28 routines
    float dres = 0.0f;    // not used by the MA28 routines
    float cgce = 0.5f;    // not used by the MA28 routines
    int ndrop = 0;        // entries dropped by MA28A; non-zero makes MA28B refuse
    int maxit = 16;       // not used by the MA28 routines
    int noiter = 0;       // not used by the MA28 routines
    int nsrch = 32768;    // row search limit, copied by MA28A into ma30i
    int istart = 0;       // not used by the MA28 routines
    bool lbig = true;     // track big
    void reset() { *this = ma28h_record{}; }
};

// Controls of MA30.
struct ma30e_record {
    int lp = 6;           // message unit (not read: messages go to terminal and LOG)
    bool abort1 = true;   // structurally singular matrix ends ma30ax with -1
    bool abort2 = true;   // numerically singular matrix ends ma30ax with -2
    bool abort3 = true;   // stop with -5 instead of sacrificing the finished factors
    void reset() { *this = ma30e_record{}; }
};

// Results of the last ma30ax.
struct ma30f_record {
    int irncp = 0;   // compresses of the column store IRN
    int icncp = 0;   // compresses of the row store ICN/A
    int irank = 0;   // estimated rank
    int minirn = 0;  // largest column-store need met
    int minicn = 0;  // largest row-store need met
    void reset() { *this = ma30f_record{}; }
};

// Stability check of ma30bx.
struct ma30g_record {
    float eps = 1.0e-4f;  // pivot ratios below eps are reported; above 1 no check
    float rmin = 0.0f;    // smallest ratio met, if below eps
    void reset() { *this = ma30g_record{}; }
};

// Result of ma30c.
struct ma30h_record {
    float resid = 0.0f;  // largest right-hand-side value dropped in a singular block
    void reset() { *this = ma30h_record{}; }
};

// Drop tolerance, search limit and growth tracking of ma30ax.
struct ma30i_record {
    float tol = 0.0f;   // entries created below tol are dropped
    float big = 0.0f;   // largest absolute value met (never reset by MA30)
    int ndrop = 0;      // entries dropped in the last ma30ax
    int nsrch = 32768;  // rows examined per search pass; column search and ties
    bool lbig = true;   // track big
    void reset() { *this = ma30i_record{}; }
};

// Result of mc19ax.
struct mc19b_record {
    int lp = 6;     // message unit (not read by mc19ax)
    int ifail = 0;  // 0 success, 1 N < 1, 3 an entry out of range
    void reset() { *this = mc19b_record{}; }
};

// Controls and results of mc23ax.
struct mc23b_record {
    int lp = 6;          // message unit (not read by mc23ax)
    int numnz = 0;       // out: structural rank found by mc21a
    int num = 0;         // out: number of diagonal blocks
    int large = 0;       // out: order of the largest diagonal block
    bool abort = false;  // in: a structurally singular matrix is an error
    void reset() { *this = mc23b_record{}; }
};

// Statistics of the diagonal blocks, rewritten by ma30ax when NN >= 2.
struct kyma28a_record {
    int maxdiagnumrows = 0;      // order of the largest diagonal block
    int maxdiagnumnz = 0;        // entries in that block
    int totdiagnumnz = 0;        // entries in all diagonal blocks
    int maxdiagblocknumber = 0;  // number (from 1) of that block
    void reset() { *this = kyma28a_record{}; }
};

inline ma28e_record ma28e;
inline ma28f_record ma28f;
inline ma28g_record ma28g;
inline ma28h_record ma28h;
inline ma30e_record ma30e;
inline ma30f_record ma30f;
inline ma30g_record ma30g;
inline ma30h_record ma30h;
inline ma30i_record ma30i;
inline mc19b_record mc19b;
inline mc23b_record mc23b;
inline kyma28a_record kyma28a;

// Restores every record above to its start-of-run state (for tests).
void ma28_records_reset();

// ---------------------------------------------------------------------------
// Default-setting routines, called by the classic step solver in this order
// before its MA28 work.

void bdma28();  // MA28 controls: lp, mp, lblock, grow, eps, abort1, abort2, tol, cgce, maxit, nsrch, istart, lbig
void bdma30();  // MA30 controls: lp, abort1..3, eps, tol, big, nsrch, lbig
void bdmc19();  // lp of mc19b
void bdmc23();  // lp and abort of mc23b

// ---------------------------------------------------------------------------
// MA28 driver.

// Analyses and factorises the N x N matrix given by NZ coordinate entries
// A(k), IRN(k), ICN(k). On return A/ICN hold the factors, IKEEP(N,5) what
// ma28bx and ma28c need, W(1) the growth estimate and W(2) the largest entry
// (when ma28e.grow). IW is N x 8 integer workspace. iflag: see ma28ax.cpp.
void ma28ax(int n, int nz, std::span<float> a, int licn, std::span<int> irn, int lirn,
            std::span<int> icn, float u, std::span<int> ikeep, std::span<int> iw,
            std::span<float> w, int& iflag, std::string& errmes);

// Refactorises a matrix whose pattern lies within that of the last ma28ax,
// with its pivot sequence. IVECT/JVECT are the row and column indices of the
// NZ new values in A. IW is N x 5 integer workspace.
void ma28bx(int n, int nz, std::span<float> a, int licn, std::span<const int> ivect,
            std::span<const int> jvect, std::span<int> icn, std::span<int> ikeep,
            std::span<int> iw, std::span<float> w, int& iflag, std::string& errmes);

// Places new values into the factor structure for ma28bx. iw1 is N x 3 and
// iw N x 2; w1 receives the largest new absolute value.
void ma28dx(int n, std::span<float> a, int licn, std::span<const int> ivect,
            std::span<const int> jvect, int nz, std::span<int> icn, std::span<const int> lenr,
            std::span<const int> lenrl, std::span<const int> lenoff, std::span<const int> ip,
            std::span<const int> iq, std::span<int> iw1, std::span<int> iw, float& w1,
            int& iflag, std::string& errmes);

// Solves A x = b (mtype = 1) or A' x = b (any other mtype) with the factors
// of the last ma28ax or ma28bx; rhs holds b and receives x; W is N reals.
void ma28c(int n, std::span<const float> a, int licn, std::span<const int> icn,
           std::span<int> ikeep, std::span<float> rhs, std::span<float> w, int mtype);

// ---------------------------------------------------------------------------
// MA30 kernel.

// Factorises a matrix in the block triangular layout of mc23ax. u is the
// pivot threshold and is clamped in place to [0, 0.9999]. lenc, ifirst,
// lastr, nextr, iptr, ipc are N integers of workspace each; lastc and nextc
// too when NN < ma30i.nsrch (column lists), else they may be empty.
void ma30ax(int nn, std::span<int> icn, std::span<float> a, int licn, std::span<int> lenr,
            std::span<int> lenrl, std::span<int> idisp, std::span<int> ip, std::span<int> iq,
            std::span<int> irn, int lirn, std::span<int> lenc, std::span<int> ifirst,
            std::span<int> lastr, std::span<int> nextr, std::span<int> lastc,
            std::span<int> nextc, std::span<int> iptr, std::span<int> ipc, float& u,
            int& iflag, std::string& errmes);

// Refactorises in place with the pivot sequence of ma30ax. W is N reals and
// IW N integers of workspace.
void ma30bx(int n, std::span<const int> icn, std::span<float> a, int licn,
            std::span<const int> lenr, std::span<const int> lenrl, std::span<const int> idisp,
            std::span<const int> ip, std::span<const int> iq, std::span<float> w,
            std::span<int> iw, int& iflag, std::string& errmes);

// Solves with the factors of ma30ax/ma30bx: mtype = 1 A x = b, else A' x = b.
// x holds b on entry and the solution on exit; W is N reals of workspace.
void ma30c(int n, std::span<const int> icn, std::span<const float> a, int licn,
           std::span<const int> lenr, std::span<const int> lenrl, std::span<const int> lenoff,
           std::span<const int> idisp, std::span<int> ip, std::span<const int> iq,
           std::span<float> x, std::span<float> w, int mtype);

// Compresses positions iactiv ... itop of the store icn (and a when reals)
// for the n lists whose starts are in iptr; iactiv receives the new lowest
// used position. A list whose start is below iactiv (or 0) is left alone.
void ma30d(std::span<float> a, std::span<int> icn, std::span<int> iptr, int n, int& iactiv,
           int itop, bool reals);

// ---------------------------------------------------------------------------
// Block triangular form and utilities.

// Groups MAXA coordinate entries in place by group number JNUM(k) + JDISP
// (1 ... NC); JPTR(j) receives the start of group j; INUM and A move with
// their entries; every JNUM(k) is left at -JDISP. Callers guarantee
// 1 <= JNUM(k) + JDISP <= NC.
void mc20a(int nc, int maxa, std::span<float> a, std::span<int> inum, std::span<int> jptr,
           std::span<int> jnum, int jdisp);

// Permutes a square matrix stored by rows to block lower triangular form.
// IW is N x 5 and IW1 N x 2 integer workspace. Results in the arguments and
// in mc23b; idisp(1) = -1 or -2 reports an error.
void mc23ax(int n, std::span<int> icn, std::span<float> a, int licn, std::span<int> lenr,
            std::span<int> idisp, std::span<int> ip, std::span<int> iq, std::span<int> lenoff,
            std::span<int> iw, std::span<int> iw1, std::string& errmes);

// Permutes the rows (to |IP(i)|) and columns (to the position j of |IQ(j)|)
// of NZ entries stored by rows, in place. IW is N x 2 and IW1 NZ integers.
void mc22a(int n, std::span<int> icn, std::span<float> a, int nz, std::span<int> lenrow,
           std::span<const int> ip, std::span<const int> iq, std::span<int> iw,
           std::span<int> iw1);

// Growth estimate from MA30 factors starting at icn[0]/a[0]: W(1) receives
// max|U off the diagonal| times the largest row sum of |L|, W(2..N) the column
// maxima of |U| off the diagonal.
void mc24a(int n, std::span<const int> icn, std::span<const float> a, int licn,
           std::span<const int> lenr, std::span<const int> lenrl, std::span<float> w);

// ---------------------------------------------------------------------------
// Scaling: natural logarithms of row factors R and column factors C.

// M x N matrix of NE entries; W is 2M + 3N reals; ifail 0, -1 (M or N < 1),
// -2 (NE <= 0); an error message goes to unit lp when lp > 0.
void mc29a(int m, int n, int ne, std::span<const float> a, std::span<const int> irn,
           std::span<const int> icn, std::span<float> r, std::span<float> c, std::span<float> w,
           int lp, int& ifail);

// N x N matrix of NA entries; W is N x 5 reals; result in mc19b.ifail.
void mc19ax(int n, int na, std::span<const float> a, std::span<const int> irn,
            std::span<const int> icn, std::span<float> r, std::span<float> c, std::span<float> w,
            std::string& errmes);

}  // namespace sparse
