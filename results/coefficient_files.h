// The files that hold the values of all the model's coefficients with copies
// of the set and coefficient tables: the Solution Coefficients (SLC) file, the
// Coefficient Values (CVL) file written instead of it by a run that does not
// simulate, the UDC file of post-simulation values, the AVC file's tables, and
// the temporary UDC file of one multi-step calculation (kywacv).
//
// The SLC, CVL, UDC and AVC files are opened by the run-file opener; their
// units and the SLC flags (slcun, slcop, kpslc, delnewslc) are those of
// run_files::opened_run_files, the pass state that of run_files::psimmod1.
#pragma once

#include <string>
#include <string_view>

namespace results {

// Header name of coefficient csno's values. letter_form (updated values on the
// SLC file in post-simulation pass 1): a letter for the thousands ("U".."Z",
// "[" for 0-6, "A".."Q" for 7-23, "T" for 24) and the rest as three digits;
// 25000 and above stop with "E-Not enough headers". Else four digits with
// leading zeros; above 9999 no distinct four-digit name exists and the run
// stops with "E-Coefficient number above 9999 has no four-digit header"
// (both program errors, reported for the caller routine).
std::string slc_header_name(int csno, bool letter_form, std::string_view caller, std::string& errmes);

// Long name of a coefficient's values: ["[Updated] "] name (trailing blanks
// removed) [" [Postsim]"] " " label, cut at 70 characters.
std::string slc_long_name(std::string_view csnam, std::string_view cslb, bool postsim, bool updated);

// Writes the groups and values that stssact ("all", "notstss", "juststss",
// "none") and acttp ("slc", "udc", "avc", "udctmp") ask for, and closes the
// file when it is complete.
void kywacv(std::string_view stssact,   // in
            std::string_view acttp,     // in
            int udcun,                  // in: unit of the UDC file
            std::string_view udcfil,    // in: the UDC file's name
            int avcun,                  // in: unit of the AVC file
            int kmstsl,                 // in: current multi-step calculation (1 to 3)
            int numucs,                 // in: coefficients the model declares itself
            bool echo1,                 // in: print the progress messages
            bool fstpas,                // in: the first pass
            int numcp,                  // in: number of complementarities
            bool wrcvl,                 // in: a CVL file is being written
            bool slcasc,                // in: system-initiated coefficients are written
            bool cpdoac,                // in: the accurate run of a complementarity simulation
            std::string& errmes);

}  // namespace results
