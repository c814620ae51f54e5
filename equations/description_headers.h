// The description headers that the Equations, Environment and Solution files
// share: set names, sizes and labels (STNM, "SSZ "/STSZ, STLB), set elements
// (ELST, Eddd, STEL, ELAD), set types and subsets (STTP, SSLS, SSBS, SSIO,
// SSMS, SSMP or SSI1), variables (VARS, VNCP, VCNA, VCAR, VCLB, VCST, VPQT,
// VCTP) and the accuracy summaries (ACSV, ACSD); and the readers that size an
// Equations file and take an earlier run's set tables from its SLC file.
//
// Every writer and reader takes the form of the file: "ha" (Header Array
// headers) or "4b" (a record holding the 4-character header name, followed by
// counted arrays). STEL, ELAD and VPQT are Header Array headers in both forms;
// a "4b" file that carries them must be open for stream access.
//
// Post-simulation sets and subsets are left out only when both the "know" and
// the "ignore" flags are true (the Equations file); the remaining sets are then
// numbered 1, 2, 3 ... in model order (kyords), and every set number written
// (subset tables, variable arguments, Eddd names) is the new number.
//
// Arrays are 1-based in the model's sense: entry i of a span is element i-1.
// Names are blank-padded or cut to their field (12 characters for sets and
// elements, 80 for labels, 15 for variable names) as they are written.
// Every failure ends the run through the termination routine.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace equations {

// ---- set, element and subset headers -------------------------------------------

// STNM, the sizes header ("SSZ " in "ha", STSZ in "4b") and STLB for the
// numst sets (stnam 12 characters, stlb 80).
void wrsts(int lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
           std::span<const std::string> stnam, std::span<const std::int32_t> stsz, std::span<const std::string> stlb,
           bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
           std::string& errmes);

// ELST, the "4b" Eddd headers, STEL and, when writeelad, ELAD. stel holds the
// element store (12 characters each, mmel of them); elad each set's first
// position in it; stszub each set's size bound (a known set whose size is
// still negative keeps that much room in the Solution file's STEL).
//
// An Eddd header is named by the set's number in the file (its new number when
// post-simulation sets are left out), is written only for the written sets
// whose elements are known and whose size is not negative, and holds that
// set's own elements, taken from stel at elad. So a reader that looks for
// Eddd by the file's set number and places the elements at the file's ELAD
// (or the addresses derived from STSZ and ELST) gets each set's own elements.
void wrstel(int lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> stsz, std::span<const char> stelst, std::int32_t mmel,
            std::span<const std::string> stel, bool knowpostsimsets, bool ignorepostsimsets,
            std::int32_t dimstpostsim, std::span<const char> stpostsim, bool writeelad,
            std::span<const std::int32_t> elad, std::span<const std::int32_t> stszub, std::string& errmes);

// STTP and the subset headers (SSLS, SSBS, SSIO, SSMS, SSMP in "ha"; SSI1 with
// four arrays and SSMP in "4b"); ssz the set sizes, ssmp(1..nssmp) the maps.
void wrssmp(int lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
            std::span<const std::int32_t> ssios, std::span<const std::int32_t> ssmpst, std::int32_t mmnst,
            std::int32_t numst, std::span<const char> sttp, std::span<const std::int32_t> ssz, std::int32_t dssmp,
            std::int32_t nssmp, std::span<const std::int32_t> ssmp, bool knowpostsimsetssubsets,
            bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
            std::int32_t dimsspostsim, std::span<const char> sspostsim, std::string& errmes);

// wrssmp for 8-byte subset tables (the model tables' ssios, ssmpst, ssmp):
// each value is converted to 4 bytes, one outside that range ends the run.
void wrssmpi8(int lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
              std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
              std::span<const std::int64_t> ssios, std::span<const std::int64_t> ssmpst, std::int32_t mmnst,
              std::int32_t numst, std::span<const char> sttp, std::span<const std::int32_t> ssz, std::int64_t dssmp,
              std::int64_t nssmp, std::span<const std::int64_t> ssmp, bool knowpostsimsetssubsets,
              bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
              std::int32_t dimsspostsim, std::span<const char> sspostsim, std::string& errmes);

// ordsetno(i) = 0 for a post-simulation set, else the next of 1, 2, 3 ...
// (ordsetno must hold numst entries).
void kyords(std::int32_t mmnst, std::int32_t numst, std::span<const char> stpostsim, std::span<std::int32_t> ordsetno,
            std::string& errmes);

// ---- variable and accuracy-summary headers -------------------------------------

// VARS and VNCP ("4b": VARS with the names and then the counts); whichvar "c",
// "b" or "?" chooses the long name's description.
void wrvars(int unit, std::string_view writetype, std::string_view whichvar, std::int32_t mmnvar, std::int32_t nvar,
            std::span<const std::string> var, std::span<const std::int32_t> vectle, std::string& errmes);
// Reads VARS and VNCP into var and vectle (capacity mmvnme, named name1 when too
// small): nvar names read, mmaxle the largest component count. var entries
// are 15 characters.
void rdvars(int unit, bool knowreadtype, std::string_view readtype, std::int32_t mmvnme, std::string_view name1,
            std::int32_t& mmaxle, std::int32_t& nvar, std::span<std::string> var, std::span<std::int32_t> vectle,
            std::string& errmes);
// VCNA, VCAR (the first sum-of-vcnind values of vcstn) and VCLB.
void wrvcal(int lunit, std::string_view writetype, std::string_view whichvar, std::int32_t numvc,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn, std::span<const std::int32_t> vcstn,
            std::span<const std::string> vclb, std::string& errmes);
// VCST: the status letter of each of the numbvc variables.
void wrvcst(int wrunit, std::string_view writetype, std::int32_t numbvc, std::span<const char> vcstat,
            std::string& errmes);
// VCTP: the change type ("p" or "c") of each of the numbvc variables.
void wrvctp(int wrunit, std::string_view writetype, std::string_view whichvar, std::int32_t numbvc,
            std::span<const char> bvctp, std::string& errmes);
// Selects the condensed (action "c") or condensed and backsolved ("b")
// variables and writes their VCNA, VCAR, VCLB (and for "b" VCST and VPQT).
// With ignorepostsimsets the argument set numbers become the numbers of a file
// that leaves post-simulation sets out.
void kywcva(std::string_view action, int lunit, std::string_view writetype, std::int32_t numvc,
            std::span<const char> vcstat, std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, std::span<const std::string> vclb, std::span<const char> vcvpqtype,
            bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst, std::span<const char> stpostsim,
            std::string& errmes);
// action "i" clears the accuracy summaries (module memory::zvaccsum), "w"
// writes them as ACSV and ACSD to writeun, "rw" copies ACSV and ACSD from
// readun to writeun.
void zvwiacs(std::string_view action, int writeun, int readun, std::string& errmes);

// ---- reading the headers back ------------------------------------------------------

// The sizes of an Equations file (every argument after readtype is a result).
void rdneqsl(int eqsun, bool knowreadtype, std::string_view readtype, std::int32_t& nvar, std::int32_t& nvarstn,
             std::int32_t& maxncp, bool& stav, std::int32_t& numst, std::int32_t& numstel, bool& stelav,
             bool& vcalav, bool& ssinav, std::int32_t& numss, std::int32_t& nssmp, std::string& errmes);

// Set names (12 characters), sizes and labels (80) into arrays of capacity
// mmnst (named dname in messages); avail tells whether they were read.
void rdsts(int lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst, std::string_view dname,
           bool& avail, std::int32_t& numst, std::span<std::string> stnam, std::span<std::int32_t> stsz,
           std::span<std::string> stlb, std::string& errmes);

// ELST into stelst, ELAD (or addresses derived from stsz and ELST) into elad,
// and the elements (STEL, or the "4b" Eddd headers) into stel (capacity mmel,
// named dname2). stsz holds the numst set sizes already.
void rdste2(int lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst, std::string_view dname,
            std::int32_t numst, std::span<const std::int32_t> stsz, std::span<std::int32_t> elad, bool& eladfound,
            bool& avail, std::span<char> stelst, std::int32_t mmel, std::string_view dname2,
            std::span<std::string> stel, std::int32_t& sizestel, std::string& errmes);

// Numbers of sets, subsets and mapping values of the SLC file on bcvun; a file
// with fewer sets or subsets than the model (numst, numss) ends the run.
void kyntb1(int bcvun, std::int32_t numst, std::int32_t numss, std::int32_t& numstf, std::int32_t& numssf,
            std::int32_t& nssmpf, std::string& errmes);

// Reads the file's set and subset tables into the model tables
// (model_tables::st, model_tables::ss, memory::jwinc6: the caller has sized
// them for numstf sets, the model's numss subsets and nssmp mapping values)
// and the file's set-size bounds into szub (numstf entries). The bounds go to
// their own array, never over the element addresses (stadd), which rdste2
// fills afterwards. neltf: the elements of the sets marked "k".
void kyrtb1(int bcvun, std::int32_t numstf, std::span<std::int32_t> szub, bool echo1, std::int32_t& neltf,
            std::string& errmes);

// The set elements of the SLC file through rdste2: element letters into
// stelst, addresses into elad, names into stel. szub is not read.
void kyrtb2(int bcvun, std::int32_t mmnst, std::int32_t numst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> szub, std::span<std::int32_t> elad, std::span<char> stelst,
            std::int32_t mmel, std::span<std::string> stel, bool echo1, std::string& errmes);

// The long names of the SLC file's set elements (header LSTL, 40 characters
// each, one for every short name of STEL and in the same order) into
// longstel, so that a run that takes its sets from the file names the
// elements as the run that wrote it did. A file without the header leaves
// longstel as it is; one whose long names do not match its short names in
// number is refused as damaged.
void read_long_element_names(int bcvun, std::int32_t mmel, std::span<std::string> longstel, bool echo1,
                             std::string& errmes);

}  // namespace equations
