// Benchmark of filing a pass's nonzeros and bringing them into memory, on
// generated rows of 10 entries each:
//   memory   every nonzero fits the LHS store (kyanz2w);
//   e2k      a store of 1000 triples, the rest through the E2K work file;
//   kycmnz   the overflowed pass of "e2k" brought into a store of exactly
//            eqnz triples (model without simulation);
//   kyoreq   the same nonzeros examined and sorted by row, then by column,
//            as for an Equations file (nothing written);
//   grow     kysvramnz growth of a full store to twice its size.
// Prints one line per case and size with the time per nonzero; the times
// should stay flat as the size grows.
// Usage: equations_bench [largest number of nonzeros, default 10000000]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/termination.h"
#include "equations/equations_file.h"
#include "equations/lhs_into_memory.h"
#include "equations/submatrix_filing.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/variable_lists.h"

namespace {

constexpr int e2k_unit = 91;
constexpr int row_length = 10;
constexpr std::int32_t columns = 100000;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void report(const char* what, std::int64_t n, double seconds) {
    std::printf("%-8s %10lld nonzeros %9.3f s %8.2f ns/nonzero\n", what, static_cast<long long>(n), seconds,
                1e9 * seconds / static_cast<double>(n));
}

// Files n nonzeros in rows of row_length entries; returns the seconds taken.
double file_pass(std::int32_t n) {
    std::vector<float> ent(row_length);
    std::vector<std::int32_t> icn(row_length);
    std::string errmes;
    std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
    memory::kymnz.eqnz = 0;
    const auto start = clock_type::now();
    for (std::int32_t done = 0, row = 1; done < n; ++row) {
        std::int32_t nz = std::min(row_length, n - done);
        for (int k = 0; k < nz; ++k) {
            ent[static_cast<std::size_t>(k)] = 1.0F + static_cast<float>(k);
            icn[static_cast<std::size_t>(k)] = 1 + (row * 7 + k * 13) % columns;
        }
        done += nz;
        equations::kyanz2w(row_length, nz, row, ent, icn, 0, 0, smnz, 1, rhsnz, 0, false, strhnz, false, errmes);
    }
    return seconds_since(start);
}

void open_e2k(const std::string& dir) {
    files::open_request rq;
    rq.status = files::open_status::scratch;
    rq.form = files::form_kind::unformatted;
    rq.scratch_dir = dir;
    if (files::open_unit(e2k_unit, rq) != files::io_ok) {
        std::fprintf(stderr, "cannot open the E2K work file in %s\n", dir.c_str());
        std::exit(1);
    }
    equations::e2wk.e2kun = e2k_unit;
    equations::e2wk.e2kop = true;
}

// The examination and the two in-place sorts of the stored nonzeros that
// precede an Equations file: one variable of `columns` components, one
// equation over one set of as many elements as there are rows.
double sort_pass(std::int32_t n) {
    const std::int32_t rows = (n + row_length - 1) / row_length;
    const std::vector<std::string> cvcnam{"x"};
    const std::vector<std::int32_t> cvcncp{columns};
    const std::vector<std::int32_t> ssz{rows};
    const std::vector<char> stelst{'n'};
    const std::vector<std::int32_t> elad{1};
    const std::vector<std::string> stel{"e"};
    const std::vector<std::string> eqnam{"E_x"};
    const std::vector<std::int32_t> eqnind{1};
    const std::vector<char> eqstat{'c'};
    const std::vector<std::int32_t> eqstn{1};
    std::vector<std::int32_t> rowptr(static_cast<std::size_t>(rows) + 1);
    std::vector<std::int32_t> colptr(static_cast<std::size_t>(columns) + 1);
    equations::kyoreq_arguments a;
    a.numcvc = 1;
    a.cvcnam = cvcnam;
    a.cvcncp = cvcncp;
    a.mmnst = a.numst = 1;
    a.ssz = ssz;
    a.stelst = stelst;
    a.elad = elad;
    a.mmel = 1;
    a.stel = stel;
    a.mmneq = a.numeq = 1;
    a.eqnam = eqnam;
    a.eqnind = eqnind;
    a.eqstat = eqstat;
    a.deqstn = 1;
    a.eqstn = eqstn;
    a.totrow = rows;
    a.totcol = columns;
    a.eqnz = memory::kymnz.eqnz;
    a.mmnz = memory::kymnz.mmnz;
    a.eqcoef = memory::kymnz.eqcoef();
    a.eqrow = memory::kymnz.eqrow();
    a.eqcol = memory::kymnz.eqcol();
    a.dim1 = rows + 1;
    a.rowptr = rowptr;
    a.dim2 = columns + 1;
    a.colptr = colptr;
    bool kpeqs = false;
    std::string errmes;
    const auto start = clock_type::now();
    equations::kyoreq(a, kpeqs, errmes);
    return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t largest = argc > 1 ? std::atoll(argv[1]) : 10000000;
    const std::string dir = std::filesystem::temp_directory_path().string();
    files::scratch_directory.progscratchdir = dir;
    try {
        std::string errmes;
        for (std::int64_t n64 = 1000000; n64 <= largest; n64 *= 10) {
            const auto n = static_cast<std::int32_t>(n64);

            // in memory
            memory::reset_lhs_nonzeros();
            memory::kymnz.allmnz2("p", n, n, n, errmes);
            report("memory", n, file_pass(n));

            // through the E2K work file, then into memory
            memory::reset_lhs_nonzeros();
            memory::kymnz.allmnz2("p", 1000, 1000, 1000, errmes);
            open_e2k(dir);
            report("e2k", n, file_pass(n));
            auto start = clock_type::now();
            equations::kycmnz(false, false, false, 1, true, false, 1, e2k_unit, std::span<int>(), errmes);
            report("kycmnz", n, seconds_since(start));
            files::close_unit(e2k_unit);
            report("kyoreq", n, sort_pass(n));

            // growth of a full store to twice its size
            bool reallocnotdone = false;
            start = clock_type::now();
            memory::kymnz.kysvramnz("bench", "3", false, 2 * n, reallocnotdone, errmes);
            report("grow", n, seconds_since(start));
        }
    } catch (const base::RunEnd& end) {
        std::fprintf(stderr, "stopped: %s\n", end.message.c_str());
        return 1;
    }
    return 0;
}
