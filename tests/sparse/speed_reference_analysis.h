// The reference forms of the analysis kernels, without the shortcuts that make
// those of sparse/ fast, kept to prove that the fast ones give the same pivots:
// copies (speed_reference_*.cpp) of the MA48 analysis driver, its block kernel,
// the transversal and the compression, with the same arguments as the kernels
// of sparse/. Only the tests that compare the two use them.
#pragma once

#include <span>

#include "sparse/ma48.h"
#include "sparse/ma48a_core.h"
#include "sparse/ma50a_core.h"

namespace speed_reference {

// The MA48 analysis driver (plain form when growth is null, else the growing form).
void ma48a_core(int m, int n, int ne, int job, int la, std::span<float> a, std::span<int> irn,
                std::span<int> jcn, std::span<int> keep, const sparse::ma48_cntl& cntl,
                const sparse::ma48_icntl& icntl, std::span<int> iw, sparse::ma48_info& info, float& rinfo,
                sparse::ma48a_growth* growth);
// The plain MA48 analysis.
void ma48a(int m, int n, int ne, int job, int la, std::span<float> a, std::span<int> irn, std::span<int> jcn,
           std::span<int> keep, const sparse::ma48_cntl& cntl, const sparse::ma48_icntl& icntl,
           std::span<int> iw, sparse::ma48_info& info, float& rinfo);
// The block analysis kernel (plain form when growth is null).
void ma50a_kernel(int m, int n, int ne, int la, std::span<float> a, std::span<int> irn, std::span<int> jcn,
                  std::span<int> iq, const sparse::ma50_cntl& cntl5, const sparse::ma50_icntl& icntl5,
                  std::span<int> ip, int& np, std::span<int> jfirst, std::span<int> lenr, std::span<int> lastr,
                  std::span<int> nextr, std::span<int> iw, std::span<int> ifirst, std::span<int> lenc,
                  std::span<int> lastc, std::span<int> nextc, sparse::ma50_info& info5, float& rinfo5,
                  sparse::ma50a_growth* growth);
// The plain block analysis kernel.
void ma50a(int m, int n, int ne, int la, std::span<float> a, std::span<int> irn, std::span<int> jcn,
           std::span<int> iq, const sparse::ma50_cntl& cntl5, const sparse::ma50_icntl& icntl5,
           std::span<int> ip, int& np, std::span<int> jfirst, std::span<int> lenr, std::span<int> lastr,
           std::span<int> nextr, std::span<int> iw, std::span<int> ifirst, std::span<int> lenc,
           std::span<int> lastc, std::span<int> nextc, sparse::ma50_info& info5, float& rinfo5);
// The maximum transversal, and its work-array splitting entry.
void mc21b(int n, std::span<const int> icn, int licn, std::span<const int> ip, std::span<const int> lenr,
           std::span<int> iperm, int& numnz, std::span<int> pr, std::span<int> arp, std::span<int> cv,
           std::span<int> out);
void mc21a(int n, std::span<const int> icn, int licn, std::span<const int> ip, std::span<const int> lenr,
           std::span<int> iperm, int& numnz, std::span<int> iw);
// The compression of a row or column file.
void ma50d(int la, std::span<float> a, std::span<int> ind, std::span<int> iptr, int n, int& disp, bool reals);

}  // namespace speed_reference
