// The extrapolation accuracy (XAC) file: a formatted text report opened by the
// run's file set-up on files::kyun1.slxun (files::kylg1.slxop). Within each
// subinterval its records come in this order: the step records (kyesl, after
// each step under debug option 1), then the extrapolation section (method
// line, code table, results of each kind and their summary). After the last
// subinterval come the overall accuracy summaries.
//
// Sections. Every writer of a subinterval's records calls xac_section_start
// first; the module remembers the byte offset at which the first record of
// each subinterval begins. When automatic accuracy redoes subinterval K, the
// file is cut back exactly there (xac_cut_back): what follows (the failed
// records) goes, every accepted subinterval's records stay whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace multistep {

// Where the records of each subinterval begin on the XAC file.
struct xac_sections_state {
    // starts[k - 1]: byte offset of the first record of subinterval k since
    // its last cut, or -1 when nothing of it has been written.
    std::vector<std::int64_t> starts;
    void reset() { starts.clear(); }
};
inline xac_sections_state xac_sections;

// Remembers, the first time it is called for subinterval ksint (since the
// last cut of ksint), the current position of the XAC file on `unit` as the
// start of that subinterval's records. Writers call it before writing any
// record of the subinterval. A unit that cannot be inquired stops the run
// (program error).
void xac_section_start(int unit, std::int32_t ksint, std::string& errmes);

// Cuts the XAC file on `unit` back to the start of subinterval ksint's
// records: the file ends there and the next record written goes there. The
// starts of ksint and of every later subinterval are forgotten. Returns false
// (and changes nothing) when no record of ksint was written; the caller
// decides whether that is an error. An I/O failure stops the run
// (read_err_id with status and unit).
bool xac_cut_back(int unit, std::int32_t ksint, std::string& errmes);

// The components retained for the XAC report, as the CND work file holds
// them under "SLXR": slxcmp(i) of each listed variable i (0 none, bvcncp(i)
// all, otherwise some) and the component numbers of the variables retained
// in part, variable after variable (tsxlst entries).
struct xac_retained_list {
    std::vector<int> slxcmp;
    std::vector<int> slxlst;
};

// Reads the retained list afresh. Stops with `routine`'s name: no CND work
// file ("E-Expect ISCNDWKFIL to be true") or no list on it ("E-Expect
// SLXONCNDWK to be true"), program errors; the file cannot be opened ("E-Unable
// to open CND Work file", user error); a number of entries other than
// memory::jwinc5.tsxlst (count_problem, program error). The step records ask
// whether the list is on the file only once the file is open
// (list_check_after_open); the other readers ask before opening it.
xac_retained_list read_xac_retained(std::string_view routine, std::string_view count_problem, std::string& errmes,
                                    bool list_check_after_open = false);

// kyesl: the step records after one step for subtotal index ksubto (1 the
// cumulative result, s + 1 subtotal s) of calculation kmstsl, in subinterval
// ksint, on the XAC file `slnun`: heading with KSTEP/NSTEP (and SUBTOTAL),
// the FULSOL block of the retained components, and, for the cumulative index,
// the MSTSOL block of every index. The retained list is read from the CND
// work file (header "SLXR"). Reads memory::jwinc5 (fulsol, mstsol, nsubto,
// mbncol, tsxlst), memory::jwinc1 (backsolved list) and the variable status
// table.
void kyesl(int slnun,             // in: the XAC file's unit
           std::int32_t kstep,    // in: shown as KSTEP
           std::int32_t nstep,    // in: shown as NSTEP
           std::int32_t ksubto,   // in: subtotal index
           std::int32_t kmstsl,   // in: multi-step calculation
           std::int32_t ksint,    // in: subinterval (for the section start)
           std::string& errmes);

}  // namespace multistep
