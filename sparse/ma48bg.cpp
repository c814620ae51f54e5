// ma48bg: the growing form of the MA48 factorisation driver ma48b. It
// factorises the matrix held in the LHS nonzero store (EQCOEF as A, EQROW as
// IRN) with the pivot order and blocks of an earlier analysis, block by block
// through ma50bg; when a block's kernel suspends for want of room, the store is
// enlarged through its kysvramnz and the kernel resumes where it stopped.
// Needs: KEEP and JCN as the analysis left them. Leaves: the factors behind
// the matrix entries in the store, as ma48b does, and kyma48b1.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "sparse/kernel_alloc.h"
#include "sparse/kernel_print.h"
#include "sparse/ma48g.h"

namespace sparse {

namespace {

// A processor time in F12.2 with its leading blanks removed.
std::string seconds_text(float t) {
    std::string s = base::format_real(t, "F12.2");
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// Views of the store's EQCOEF and EQROW, taken afresh after every growth.
struct store_views {
    std::span<float> a_in;
    std::span<int> irn_in;
    one_based<float> a;
    one_based<int> irn;
    int la = 0;
    // LA is the shorter of the two array lengths, capped so that it fits the int the kernel takes:
    // with 1000 coefficients and 800 row numbers it is 800. The one-based views wrap the same
    // memory as the spans, so the four views must be replaced together.
    void take(lhs_store& store) {
        a_in = store.eqcoef();
        irn_in = store.eqrow();
        a = one_based<float>(a_in);
        irn = one_based<int>(irn_in);
        la = static_cast<int>(std::min<std::size_t>({a_in.size(), irn_in.size(), INT_MAX}));
    }
};

}  // namespace

// INFO(1) comes back as 0 for plain success, 2 when a kernel call gave its flag 1, -3 for too
// little room with the need in INFO(4), and -6 or -7 when the earlier pivots or factors cannot be
// used. Bad arguments go through fatal instead and leave INFO alone. JOB is a reference, so a
// caller that passes 81 finds 1 in it afterwards.
void ma48bg(int m, int n, int ne, int& job, lhs_store& store, std::span<const int> jcn_in,
            std::span<int> keep_in, const ma48_cntl& cntl, const ma48_icntl& icntl,
            std::span<float> w_in, std::span<int> iw_in, ma48_info& info, float& rinfo,
            int mmdebg_loc, std::span<const int> debg_loc, std::string& errmes) {
    // ---- Entry.
    const base::CallInfoScope scope(base::CallName{"MA48BG"});
    // A negative MMDEBG_LOC counts as zero, and the limit cannot pass the span's length. A switch
    // number outside 1 to NDEBG therefore reads as off instead of reading past the list.
    const std::size_t ndebg = std::min(debg_loc.size(), static_cast<std::size_t>(std::max(mmdebg_loc, 0)));
    auto debug = [&](int k) {
        return k >= 1 && static_cast<std::size_t>(k) <= ndebg && debg_loc[static_cast<std::size_t>(k - 1)] != 0;
    };
    auto fatal = [&](const char* text, int kind) {
        base::set_errmes(errmes, text);
        base::error_stop("MA48BG", errmes, kind);
    };
    // JOB 81 runs as JOB 1 in the kernel but is remembered here. The difference shows when a
    // kernel suspends: this call then gives up with INFO(1) = -7 instead of enlarging the store,
    // unless debug switch 36 is on.
    const bool reusejob1 = job == 81;
    if (reusejob1) job = 1;
    float cpuforreallocates = 0.0f;
    int numberreallocates = 0;
    std::array<float, 2> largestcpu{0.0f, 0.0f};
    std::array<int, 2> blocknumbercpu{0, 0}, blocksizecpu{0, 0};
    std::array<std::string, 2> blocktypecpu{"", ""};
    std::vector<int> iqb = allocate_iqb(n, "MA48BG");
    store_views v;
    v.take(store);
    const int lp = icntl(3) >= 1 ? icntl(1) : 0;
    const std::string head = " Error return from MA48B/BD ";

    // ---- End of every return after the checks: the growth time and report.
    auto finish = [&] {
        // Each return after the argument checks must go through here, or the time spent on growth
        // is missing from the run's total. The time and the count cover growth after a suspension,
        // not the growth made by the room test ahead of a kernel call.
        base::zvbas1_variables.totalcpuforreallocatesma48 += cpuforreallocates;
        if (debug(178) && numberreallocates > 0) {
            base::zv_to_out_n("t", 0, " There were ", base::str_from_int(numberreallocates),
                              " reallocations of MMNZ etc in MA48BG via routine KYSVRAMNZ.");
            base::zv_to_out_n("t", 0, "  CPU time for these reallocations was ", seconds_text(cpuforreallocates),
                              " seconds.");
        }
    };

    // ---- Argument checks: every failure ends the run.
    if (m < 1 || n < 1) {
        fatal("E-Expect M and N > 0", base::prog_err_id);
        return;
    }
    if (ne < 1) {
        fatal("E-Expect NE > 0", base::prog_err_id);
        return;
    }
    // The values are staged in positions NE+1 to 2*NE, so with NE = 5 positions 6 to 10 must
    // exist. The product is formed in 64 bits because 2*NE can pass the int range.
    if (v.la < 2 * static_cast<long long>(ne)) {
        base::zv_to_out_n("t", 0, "LA=", base::str_from_int(v.la), ", NE=", base::str_from_int(ne));
        fatal("E-Expect LA >= 2*NE", base::prog_err_id);
        return;
    }
    if (job < 1 || job > 3) {
        base::zv_to_out_n("t", 0, "JOB=", base::str_from_int(job));
        fatal("E-Unexpected JOB", base::prog_err_id);
        return;
    }
    // The loops that place the values read JCN(1) to JCN(NE) with no further test.
    if (jcn_in.size() < static_cast<std::size_t>(ne)) {
        fatal("E-JCN shorter than NE", base::prog_err_id);
        return;
    }

    // ---- The kernel's controls, and where the analysis left its blocks in KEEP, as in ma48b.
    info(1) = 0;
    ma50_cntl cntl5;
    for (int k = 1; k <= 4; ++k) cntl5(k) = cntl(k);
    ma50_icntl icntl5;
    icntl5(1) = icntl(1);
    icntl5(2) = icntl(2);
    icntl5(3) = 0;
    icntl5(4) = icntl(4);
    icntl5(5) = icntl(5);
    icntl5(6) = 0;
    icntl5(7) = 0;
    const one_based<int> keep(keep_in), iw(iw_in);
    const one_based<const int> jcn(jcn_in);
    const keep_layout kl{m, n};
    const int iptrl = kl.iptrl(), iptru = kl.iptru(), iptrd = kl.iptrd(), iptro = kl.iptro();
    const int nblock = kl.nblock(), mblock = kl.mblock(), kblock = kl.kblock();
    // The count shares its slot with the first block's factor position, since KBLOCK + 3*jb is
    // KBLOCK + 3 for jb = 1. The block loop overwrites it at once, so the count is read once here
    // and each exit from the loop onwards must write NB back. A later call, and ma48c, read the
    // block count from this slot.
    const int nb = keep(kblock + 3);
    const int lblock = kl.lblock(nb);

    // ---- The values move to their analysed positions, as in ma48b.
    info(4) = ne;
    info(5) = info(6) = 0;
    rinfo = 0.0f;
    const float tol = cntl(4);
    std::vector<float> staged;
    const bool keeps_factors = job > 1 && icntl(8) != 0;
    if (keeps_factors) staged.assign(v.a_in.begin(), v.a_in.begin() + ne);
    auto value = [&](int k) -> float {
        return keeps_factors ? staged[static_cast<std::size_t>(k - 1)] : v.a(ne + k);
    };
    if (!keeps_factors) {
        for (int k = 1; k <= ne; ++k) v.a(ne + k) = v.a(k);
    }
    // A first map entry below 1 marks a pattern with duplicates, whose values are summed. With JCN
    // = -2, 1, 2 and values 5, 3, 4, A(2) starts as 5, A(1) becomes 3 and A(2) ends as 9. The
    // targets must be zeroed first because the loop adds to them. Without the mark each entry has
    // its own place and a plain store is enough.
    if (jcn(1) < 1) {
        for (int k = 1; k <= ne; ++k) v.a(k) = 0.0f;
        v.a(-jcn(1)) = value(1);
        for (int k = 2; k <= ne; ++k) v.a(jcn(k)) = v.a(jcn(k)) + value(k);
    } else {
        for (int k = 1; k <= ne; ++k) v.a(jcn(k)) = value(k);
    }

    // ---- Pretended failures.
    if (debug(31) && job == 2) {
        info(1) = -7;
        base::zv_to_out_1("t", 0, base::str("debg_loc(31). Pretending MA48BG failed (JOB=2)"));
        finish();
        return;
    }
    // Both pretended failures come before the block loop has touched KEEP, so the block count
    // needs no restoring. The values in A already stand in their analysed positions by now.
    if (debug(33) && reusejob1) {
        info(1) = -7;
        base::zv_to_out_1("t", 0, base::str("debg_loc(33). Pretending MA48BG failed (ReuseJob1)"));
        finish();
        return;
    }

    // ---- The factors' statistics cleared, and the factor area after the entries, as in ma48b.
    kyma48b1.totnzludiag = 0;
    kyma48b1.maxnzludiag = 0;
    kyma48b1.maxnzludiagblocknumber = -1;
    iqb[0] = 0;
    // NEWNE is the last position held by matrix entries, taken from the end pointer of the
    // off-diagonal columns. It can be below NE once duplicates are summed. The factors start right
    // behind it, and ma48c works out the same number to find them.
    const int newne = keep(iptro + n + 1) - 1;
    // OFFSET is the length of the factors packed so far, so the next block's factors begin at
    // position NEWNE + OFFSET + 1 of both A and IRN.
    int offset = 0;
    auto incompatible = [&] {
        info(1) = -7;
        kernel_line(lp, head + "with JOB=2 because ");
        kernel_line(lp, " the matrix is incompatible with expectations");
        keep(kblock + 3) = nb;  // the block count stays readable after the failure, as in ma48b
    };
    const bool timing = debug(117) || debug(127);
    std::string cpu_errmes;

    // ---- The blocks in order.
    int j1 = 1;
    // The step runs after jb has gone up, so it adds the size of the block just left: for sizes 3
    // and 2, J1 goes from 1 to 4. Keeping it in the loop header makes it happen on the continue
    // paths too.
    for (int jb = 1; jb <= nb; ++jb, j1 += keep(nblock + 3 * (jb - 1))) {
        const int nc = keep(nblock + 3 * jb);
        keep(kblock + 3 * jb) = 0;
        if (keep(mblock + 3 * jb) < 0) {
            // A negative MBLOCK entry marks a triangular block. It gets no factors of its own, so
            // its L and U pointers are cleared and its entries in A serve as they are.
            for (int j = j1; j < j1 + nc; ++j) keep(iptrl + j) = keep(iptru + j) = 0;
            bool small = false;
            for (int j = j1; j < j1 + nc; ++j) {
                // The pointer of column j leads to its diagonal entry. A negative tolerance acts
                // as zero, so a pivot that is exactly zero is still caught: with a tolerance of -1
                // the test is against 0.
                if (std::fabs(v.a(keep(iptrd + j))) <= std::max(tol, 0.0f)) small = true;
            }
            if (!small) {
                // With no small pivot the block has full rank, so all its columns count in
                // INFO(5).
                info(5) += nc;
                continue;
            }
            // JOB 2 keeps the earlier pivot choice, so a block may not change from triangular to
            // general here. The other jobs carry on and factorise it as a general block.
            if (job == 2) {
                incompatible();
                finish();
                return;
            }
            keep(mblock + 3 * jb) = nc;  // factorised as a general block from now on
        }
        // A non-triangular block, renumbered to local indices.
        if (icntl(8) != 0) icntl5(6) = keep(lblock + jb);
        // A matrix that is one single block may be rectangular, so it takes M rows. With several
        // blocks each diagonal block is square and has NC rows.
        const int rows = nb == 1 ? m : nc;
        const int start = keep(iptrd + j1);
        // The pointer just past the block is not shifted by the loops below, while the block's own
        // pointers are, so the entry count has to be taken before them.
        const int nzb = keep(iptrd + j1 + nc) - start;
        // The kernel sees the block as a matrix of its own. With J1 = 4 and START = 11, row 5
        // becomes row 2 and the column pointer 11 becomes 1. Until renumber_back has run, IRN and
        // KEEP are not valid for the whole matrix.
        for (int k = start; k < start + nzb; ++k) v.irn(k) -= j1 - 1;
        for (int j = j1; j < j1 + nc; ++j) keep(iptrd + j) -= start - 1;
        for (int i = 1; i <= rows; ++i) iw(j1 - 1 + i) = i;
        // The views are captured by reference, so the row numbers are put back in the store's
        // present array even if it grew while the kernel was at work.
        auto renumber_back = [&] {
            for (int k = start; k < start + nzb; ++k) v.irn(k) += j1 - 1;
            for (int j = j1; j < j1 + nc; ++j) keep(iptrd + j) += start - 1;
        };

        // ---- Kernel call with growth.
        if (debug(114))
            base::zv_to_out_n("t", 0, " [MA48BG. Calling MA50BG, JB=", base::str_from_int(jb), ", NR=",
                              base::str_from_int(rows), ".]");
        ma50_info info5;
        float rinfo5 = 0.0f;
        // The two hold arrays, like the kernel's INFO and RINFO, are declared outside the retry
        // loop so that what a suspended kernel leaves in them is there when it is called again.
        std::array<int, 34> holdint50b{};
        std::array<float, 5> holdreal50b{};
        float xx1 = 0.0f;
        const long long base_len = static_cast<long long>(newne) + offset;
        // A request beyond the largest 4-byte integer cannot be met; the
        // store's own check refuses it as a negative length.
        auto request = [](long long len) { return len > INT_MAX ? -1 : static_cast<int>(len); };
        bool reallocrequestedbutnotdone = false;
        // The loop repeats while the kernel returns flag 11, its sign that it has suspended. Any
        // other flag ends it and is dealt with after the numbering is restored.
        for (;;) {
            if (timing) base::zvcpu(xx1, cpu_errmes);
            // Room test: the kernel's smallest LFACT.
            const int least = std::max(nzb + 2, rows);
            // With NZB = 10 and 15 rows the kernel needs at least max(12, 15) = 15 places. If LA
            // is 100 and the earlier factors end at 90, just 10 are left, so a length of 105 is
            // requested.
            if (v.la - base_len < least) {
                store.kysvramnz("ma48bg", "fr", true, request(base_len + least), reallocrequestedbutnotdone,
                                errmes);
                v.take(store);
            }
            // The kernel is offered all the room up to the end of the store. The length is worked
            // out anew on each pass so that a growth reaches the kernel.
            const int lfact = static_cast<int>(v.la - base_len);
            const std::size_t f0 = static_cast<std::size_t>(base_len);
            // The kernel receives two separate stretches of the same arrays: the block's entries,
            // which lie at or before NEWNE, and the factor area behind NEWNE + OFFSET. The MBLOCK
            // entry passed here is read again after the loop as NP.
            ma50bg(rows, nc, nzb, job, v.a_in.subspan(static_cast<std::size_t>(start - 1), nzb),
                   v.irn_in.subspan(static_cast<std::size_t>(start - 1), nzb),
                   keep_in.subspan(static_cast<std::size_t>(iptrd + j1 - 1), nc), cntl5, icntl5,
                   iw_in.subspan(static_cast<std::size_t>(j1 - 1), rows), iqb, keep(mblock + 3 * jb),
                   lfact, v.a_in.subspan(f0, lfact), v.irn_in.subspan(f0, lfact),
                   keep_in.subspan(static_cast<std::size_t>(iptrl + j1 - 1), nc),
                   keep_in.subspan(static_cast<std::size_t>(iptru + j1 - 1), nc), w_in,
                   iw_in.subspan(static_cast<std::size_t>(m)), info5, rinfo5, static_cast<int>(ndebg),
                   debg_loc.first(ndebg), holdint50b, holdreal50b, errmes);
            if (info5(1) != 11) break;
            // The kernel has suspended itself.
            float cpu1 = 0.0f, cpu2 = 0.0f;
            base::zvcpu(cpu1, cpu_errmes);
            // The kernel leaves here the smallest factor length with which it can go on. It counts
            // from the start of this block's factor area, so BASE_LEN is added for the request: 40
            // after 90 occupied places asks for 130.
            const int minlfactnew = holdint50b[32];
            const bool trymore = !debug(128);
            if (reusejob1 && !debug(36)) {
                info(1) = -7;
                base::zv_to_out_1("t", 0,
                                  base::str("\\\\n Since JOB=1, will redo LU from scratch rather than "
                                            "increasing MMNZ.\\\\n"));
                // This exit leaves from inside the retry loop, before the usual renumbering, so
                // the block's row numbers and pointers have to be put back here.
                renumber_back();
                keep(kblock + 3) = nb;
                finish();
                return;
            }
            store.kysvramnz("ma48bg", "fr", trymore, request(minlfactnew + base_len), reallocrequestedbutnotdone,
                            errmes);
            v.take(store);
            base::zvcpu(cpu2, cpu_errmes);
            cpuforreallocates += cpu2 - cpu1;
            ++numberreallocates;
        }
        const int last = j1 + nc - 1;
        const int np = keep(mblock + 3 * jb);

        // ---- LU entry counts, with the fill messages.
        if (info5(1) >= -3) {
            // The second integer of the block's factor area holds the row count of its dense part.
            // The count below adds its square to the end of the packed columns, less 2: packed
            // columns ending at 20 and 4 full rows give 20 + 16 - 2 = 34. It must be read before
            // OFFSET moves on.
            const int numrowfullhere = v.irn(newne + offset + 2);
            // Formed in 64 bits; held at the largest 4-byte integer.
            const int numnzluhere = static_cast<int>(std::min<long long>(
                keep(iptrl + last) + static_cast<long long>(numrowfullhere) * numrowfullhere - 2, INT_MAX));
            kyma48b1.totnzludiag += numnzluhere;
            if (debug(137)) {
                // The square is formed in floating point since ROWS * ROWS can pass the int range.
                // A block of 100 rows with 500 entries is 500 * 100 / 10000 = 5 per cent full.
                const float nr2 = static_cast<float>(rows) * static_cast<float>(rows);
                const float origsparsity = static_cast<float>(nzb) * 100.0f / nr2;
                const float lusparsity = static_cast<float>(numnzluhere) * 100.0f / nr2;
                base::zv_to_out_n("t", 0, "MA48B. Number of nonzeros in LU decomp of block ", base::str_from_int(jb),
                                  " is ", base::str_from_int(numnzluhere), ".");
                base::zv_to_out_n("t", 0, "MA48B. Number of rows for block is ", base::str_from_int(rows),
                                  ". Number of full rows is ", base::str_from_int(numrowfullhere), ".");
                base::zv_to_out_n("t", 0, "MA48B. Original block is ", base::str_from_re(origsparsity),
                                  "% full, LU is ", base::str_from_re(lusparsity), "% full.");
            }
            // The comparison is strict, so of several blocks with the same count the first keeps
            // the record.
            if (numnzluhere > kyma48b1.maxnzludiag) {
                kyma48b1.maxnzludiag = numnzluhere;
                kyma48b1.maxnzludiagblocknumber = jb;
                kyma48b1.nzbeforelargestnzlu = nzb;
                if (debug(137))
                    base::zv_to_out_n("t", 0, "MA48B. New largest. [Block number ",
                                      base::str_from_int(kyma48b1.maxnzludiagblocknumber), ", LuNz this block is ",
                                      base::str_from_int(kyma48b1.maxnzludiag), ".]");
            }
        }

        // ---- Block time.
        if (timing) {
            float xx2 = 0.0f;
            base::zvcpu(xx2, cpu_errmes);
            const float thiscpu = xx2 - xx1;
            const std::string thistype = "non-triangular";
            if (debug(117))
                base::zv_to_out_n("t", 0, "MA48BG. Block ", base::str_from_int(jb), ", size ", base::str_from_int(rows),
                                  " (", thistype, "). CPU=", seconds_text(thiscpu), " seconds");
            if (debug(127)) {
                // The old leader moves to second place before it is overwritten. Times of 3, 5 and
                // 4 give the pairs (3, 0), (5, 3) and (5, 4). Both places start at zero, so a
                // block with no measurable time is not ranked.
                if (thiscpu > largestcpu[0]) {
                    largestcpu[1] = largestcpu[0];
                    blocknumbercpu[1] = blocknumbercpu[0];
                    blocksizecpu[1] = blocksizecpu[0];
                    blocktypecpu[1] = blocktypecpu[0];
                    largestcpu[0] = thiscpu;
                    blocknumbercpu[0] = jb;
                    blocksizecpu[0] = rows;
                    blocktypecpu[0] = thistype;
                } else if (thiscpu > largestcpu[1]) {
                    largestcpu[1] = thiscpu;
                    blocknumbercpu[1] = jb;
                    blocksizecpu[1] = rows;
                    blocktypecpu[1] = thistype;
                }
            }
        }

        // ---- Back to whole-matrix numbering; the kernel's flag.
        renumber_back();
        // The flags are looked at after the renumbering, so the returns below leave IRN and KEEP
        // in whole-matrix numbering.
        if (info5(1) == -6) {
            info(1) = -6;
            kernel_line(lp, head + "with JOB greater than 1");
            kernel_line(lp, " and entries dropped during previous factorization");
            keep(kblock + 3) = nb;
            finish();
            return;
        }
        if (info5(1) < -7) {
            incompatible();
            finish();
            return;
        }
        // From here on the factorisation has failed for want of room, but the remaining blocks
        // still run to add their needs to INFO(4). OFFSET goes back to 0 and stays there, so these
        // blocks write over the earlier factors.
        if (info5(1) == -3) {
            info(1) = -3;
            info(4) += info5(4);
            offset = 0;
            continue;
        }
        if (info(1) == -3) {
            info(4) += info5(4);
        } else {
            info(4) = std::max(info(4), newne + offset + info5(4));
            keep(kblock + 3 * jb) = offset + 1;
            // The dense part takes the larger of its entries and its index lists. MF = 3 and NF =
            // 4 take max(12, 7) = 12 places, while MF = 1 and NF = 4 take max(4, 5) = 5. With
            // packed columns ending at 20, the first case moves OFFSET on by 32.
            const long long mf = v.irn(newne + offset + 2);
            const long long nf = nc - np;
            offset += keep(iptrl + last) + static_cast<int>(std::max(mf * nf, mf + nf));
            if (info5(1) == 1) info(1) = 2;
        }
        rinfo += rinfo5;
        info(5) += info5(5);
        info(6) += info5(6);
    }

    // ---- After the block loop: the largest block times, then the space needed and the block count.
    if (debug(127)) {
        const char* lead[2] = {"Largest CPU is block ", "2nd largest CPU is block "};
        for (int e = 0; e < 2; ++e) {
            if (largestcpu[e] > 0.0f)
                base::zv_to_out_n("t", 0, lead[e], base::str_from_int(blocknumbercpu[e]), ", size ",
                                  base::str_from_int(blocksizecpu[e]), " (", blocktypecpu[e], "). CPU=",
                                  seconds_text(largestcpu[e]), " seconds");
        }
    }
    info(4) = std::max(info(4), 2 * ne);
    keep(kblock + 3) = nb;
    // The message waits until the loop is over because INFO(4) is complete only when the last
    // block has added its share.
    if (info(1) == -3) {
        kernel_line(lp, head + "because LA is" + fi(v.la, 10));
        kernel_line(lp, " and must be at least" + fi(info(4), 10));
    }
    finish();
}

}  // namespace sparse
