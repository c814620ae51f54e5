// TRANSFER statements: headers copied unchanged from an old Header Array file
// to a new file of the model or to the updated version of the old file,
// without the model reading or computing them. One statement names one
// header, or all headers that the model does not read (" % r"), or all that
// it does not write (" % w").
//
// `kytrhd` carries out one TRANSFER statement; the data-action dispatcher
// calls it when it meets the statement in the statement list. It acts only in
// the first pass of the run, and then only when the target is written in this
// pass. It shares the read unit and the write unit of module kyrun1 with the
// READ and WRITE statements: the old file is left open for reading on rdun,
// and a target other than the updated file is left open for writing at its
// end on wrun, so that later WRITE and TRANSFER statements add to it.
#pragma once

#include <cstdint>
#include <string>

namespace data {

// What the run driver knows of the pass besides module kyrun1.
struct kytrhd_switches {
    bool dowr = false;    // writes to output files are made in this pass
    bool cpdoap = false;  // the approximate run of a model with complementarities is under way
    bool cpskac = false;  // the accurate run of that model is skipped
};

// igno: the statement's number in the statement list; doud: the updated data
// files are written in this pass. Every failure of the statement or file
// checks is an internal consistency stop of "KYTRHD"; a header missing from
// the old file (outside the if-exists form) or already on the target stops in
// the copy.
void kytrhd(std::int32_t igno, bool doud, const kytrhd_switches& sw, std::string& errmes);

}  // namespace data
