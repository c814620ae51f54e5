// The Auxiliary Statement file (AXS): the reader of its header and the
// splitting of its loop blocks into per-loop copies.
//
// `split_axs_loops` runs when the auxiliary files are opened: it copies every
// loop block of the file into a temporary file of its own (nested loops into
// their own files again), keeps the copies open on units of their own and
// lists the units in `axs_splitting.unit_list`. `kyraxs` then reads the header
// of the reopened file: the layout version and the counts that size every
// model table. `assign_loop_axs_files`, called by the AXT reader once the loop
// records are loaded, tells each loop record the unit to read the statements
// after it from.
//
// The AXS file is input from outside: every record length is checked against
// the buffer and the record's own trailing length, and a damaged file ends the
// run as a user error naming the file, never a crash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/lists.h"

namespace model_tables {

// The layout version of the AXS file that this program reads.
inline constexpr int axs_layout_version = 62;

// Size of the copy buffer of the splitting: the longest record it copies.
inline constexpr int axs_copy_buffer_bytes = 40000;

// Length of the Information-file name and of the creation stamp in the header.
inline constexpr int axs_inffil_length = 512;
inline constexpr int axs_datexs_length = 40;

// Everything kyraxs reads from the header, with the copies it makes.
struct axs_header {
    // XSVN
    std::int32_t vnofl = 0;
    // BENF
    std::int32_t numcvc = 0, xcvcsn = 0, numbvc = 0, xbvcsn = 0;
    std::int32_t numig = 0, tcsrig = 0, tcsmvc = 0;
    std::int32_t numin = 0;
    std::int32_t numfm = 0;
    std::int32_t topeqoccinfo = 0, topvcoccinfo = 0;
    // GSEN: the largest sizes of the expression-evaluation stacks
    std::int32_t mxjwrs = 0, mxjwis = 0, mxjwlg = 0, mxjwop = 0, mxjwin = 0, mxjwrc = 0, mxjwic = 0,
                 mxjwns = 0, mxjwstr = 0;
    // BPNF record 1: the program flags
    bool pgdods = false, pgdoeq = false, pgdoud = false, skpsmd = false, pgdsim = false, pgdost = false,
         lowmem = false, pgdowr = false, ndewk = false, extuf = false, extif = false, anyinu = false,
         ucshm = false, pcshm = false, oldtx = false, pgdoas = false, allexs = false;
    // BPNF record 2: the table counts
    std::int32_t numcs = 0, numvc = 0, numeq = 0, numfl = 0, numst = 0, numss = 0, numrd = 0, numwr = 0,
                 numds = 0, nvcstn = 0, neqstn = 0, ncsstn = 0, numas = 0, numtr = 0, numcp = 0;
    // BPNF record 3
    std::int32_t neqpg = 0, ndspg = 0, nwrpg = 0, tnumce = 0, neqstp = 0;
    // BPNF records 4 and 5, blank-padded to their lengths
    std::string inffil;
    std::string datexs;
    // Copies made at the end
    std::int32_t numdso = 0, numwro = 0, numaso = 0, numigo = 0, numflo = 0, numtro = 0, naspg = 0;
    bool dodso = false, dowro = false, doaso = false;
    // Not read from the file: set false when numcp is 0, otherwise left as the
    // caller set it.
    bool pgdocp = false;
};

// Reads the header of the AXS file open on axsun into h. rqvno: the layout
// version this program requires (axs_layout_version). A file of another
// version, or without its XSVN record, stops the run with "E-Incompatible
// Auxiliary files"; a missing BENF, GSEN or BPNF record, a read error, the end
// of the file or a record of the wrong length stop it as well.
void kyraxs(int axsun, std::int32_t rqvno, axs_header& h, std::string& errmes);

// Stops the run as a user error for a damaged AXS file (open on axsun): a
// line naming the file with `detail` after "is damaged: ", then
// "E-Damaged Auxiliary Statement file" from `routine`. Returns only when the
// stop returns (recovery mode).
void axs_damaged(int axsun, std::string_view routine, std::string_view detail, std::string& errmes);

// The header's counts that size a model table or an evaluation array, with
// their names, in the order of the header.
struct axs_count {
    const char* name;
    std::int32_t value;
};
std::vector<axs_count> axs_sizing_counts(const axs_header& h);

// Checks every sizing count of h against the size of the AXT file in bytes,
// before any table is allocated. Every entry of a model table takes at least
// one byte of the AXT file, and an evaluation array is never deeper than
// the model's tables are long, so a larger count comes only from a damaged
// AXS file: the run stops through axs_damaged, naming the count and the size.
// routine names the stop.
void check_axs_counts(int axsun, const axs_header& h, std::int64_t axt_bytes, std::string_view routine,
                      std::string& errmes);

// Module axs_splitting: entry 1 of unit_list is the AXS file's own unit,
// entry k+1 the unit of the copy of the k-th loop block (in the order of the
// loop-begin records in the file).
struct axs_splitting_module {
    base::list_int unit_list;
};
inline axs_splitting_module axs_splitting;

// Splits the AXS file axsfile (to be opened on axsun) into per-loop copies.
// On return the AXS file is closed and the copies of the loop blocks are open
// on their units, marked as temporary copies and registered for deletion at
// the end of the run.
void split_axs_loops(int axsun, std::string_view axsfile);

// Sets switch_axsun of loop records 1..numloop of loopigarray.
void assign_loop_axs_files(int numloop);

// Forgets unit_list (for tests).
void reset_axs_splitting();

}  // namespace model_tables
