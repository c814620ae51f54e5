// The model's data files by logical name. kyoadf binds every logical file of
// table group FL (model_tables::fl) to actual files before the first pass: the
// original and new files, the updated files and the intermediate update files,
// filling the actual-name table afn and the status table afs (per logical
// file, column 1 original or new, 2 updated, 3 to 9 intermediate versions).
// kycdf and kycdfe close those files during and at the end of a simulation;
// kycfn, kyocuf and kyntds guard the name table.
//
// Forms: a Header Array file ("h"), a text data file ("t", opened formatted)
// or a new GAMS file ("g", text that begins with the comment block of
// txtbgf). An original file given for a logical file that the model declares
// a Header Array file is read as a text data file for the run (its form
// becomes "t") when it does not begin with a binary record.
//
// Status letters of afs: 'r' open for reading, 'w' open for writing, 'k'
// closed and kept, 'd' closed after use (may be removed), 'n' no file.
//
// No name of a file that this layer creates may be that of a file the run
// reads (data files, the Command file, the auxiliary files, the Stored-input
// file) or of another output file of the run; such a name is refused before
// anything is created. A name is only tried for writing without destroying a
// file that already has it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "input/command_file.h"

namespace run_files {

// The run driver's units and current files (module kyrun1): rdun reads
// original data, wrun writes; lfnord and lfnowr are the logical files open on
// them (0 none), rdfsno and wrfsno the afn columns they were opened from, and
// lffowr the form of the file open for writing ('h' Header Array).
struct data_file_units {
    int rdun = 0;
    int wrun = 0;
    int lfnord = 0;
    int lfnowr = 0;
    char lffowr = ' ';
    int rdfsno = 0;
    int wrfsno = 0;
    // Text data files are read in order: where the reads of a pass stopped
    // in each text file (by logical file) when the read unit went to another
    // file, so that the next read of it goes on from there. Forgotten when the
    // data files are closed after the pass.
    std::map<int, std::int64_t> text_read_positions;
};

// What kyoadf is handed by the run driver besides the tables.
struct kyoadf_settings {
    bool pgdoud = false;   // the model has update statements
    bool doud = false;     // this run updates the data
    bool pgdowr = false;   // write statements are carried out
    bool pgdsim = false;   // this run is a simulation
    bool usoebc = false;   // existing Equations and SLC files are used
    int nmstsl = 1;        // multi-step calculations, 1 to 3
    std::array<int, 3> mstsl{1, 0, 0};
    std::string method;    // solution method, 6 characters
    std::string prognv;    // program name and version for Creation Information
    bool extuf = false;    // updated terminal data are wanted
    bool extif = false;    // the extra entry numfl + 1 holds intermediate extra data
    int nsint = 1;         // subintervals
    bool autacc = false;   // automatic accuracy
    bool ucshm = false;    // updated data share memory
    // Passes beyond one a step: Newton corrections are in use (usenwt), or
    // the run does the approximate run of a model with complementarities,
    // which takes its own number of steps, and one more each time a step is
    // redone shorter (cpapprox).
    bool usenwt = false;
    bool cpapprox = false;
    bool suvfi = false;    // updated formula-initial data are written (in and out)
    bool suvfiaskedbyuser = false;  // in and out
    std::string suifil;    // their file's name (in and out)
    bool anyinu = false;   // some formula-initial data are updated
    // Servant and post-simulation state (modules mslave and psimmod1).
    bool isslave = false;
    int thisslavekmstsl = 0;
    std::string mastercmffile;  // the master's Command file, for a servant
    bool dopostsimpass1 = false;
    // The report-file count (global record niouf): files listed so far; kyoadf
    // continues it.
    int nioufl = 0;
};

// What the run reads a file as that a "file" statement names, before the
// model's tables say whether that logical file is read or written.
std::string named_data_file_use(std::string_view logical);

// Protects the files that the Command file's "file" statements name before
// the run creates any output (its LOG file among them): each name is
// registered as an input (files::register_input_file) with the use above.
// kyoadf takes the registration back for a logical file that turns out to be
// written, not read. Leaves every statement untaken.
void register_named_data_files(const input::zvcm_module& cm, std::string& errmes);

// Protects in the same way the files that the run reads by its shock
// statements, its closure statements, its reuse of an earlier run's
// Equations, SLC and LU files and its extra file statements: each is
// registered as an input with what the run reads it as, so that every output
// name of the run is checked against it before anything is written. Leaves
// every statement untaken.
void register_read_files(const input::zvcm_module& cm, std::string& errmes);

// Stops the run when an updated data file, or a new data file that the run
// writes, is named like one of the files that register_read_files recorded,
// before any run file is opened; the message names both uses. Each such file
// is claimed for the run here (see files::claim_output), so that a file that
// another run writes stops this one before it writes anything.
void refuse_data_files_named_like_read_files(const input::zvcm_module& cm, std::string& errmes);

// Word wrdno (from 1) of the first stored statement that begins with the
// words of keywords (case of letters ignored), or "" when there is none; the
// statement is left untaken for its own reader.
std::string untaken_statement_word(const input::zvcm_module& cm, std::string_view keywords, int wrdno);

// The data files that kyoadf has created and no pass has written yet: a new
// file (column 1) holding only its Creation Information, and an updated file
// (column 2) created empty to prove that it can be written.
struct created_data_file {
    int row = 0;
    int column = 0;
    std::string path;  // absolute, as created
};
struct unwritten_data_files_record {
    std::vector<created_data_file> created;
};
inline unwritten_data_files_record unwritten_data_files;

// Records a file that kyoadf has just created (row, column of afn).
void note_created_data_file(int row, int column);

// After a fatal error: deletes every recorded file whose status still says
// that nothing has been written to it (column 1 "d", column 2 "n"), so that
// no empty file is left looking like a result; a file that a pass has
// written or is writing is left to kycdfe's rules. Each file deleted is named
// when the run is stopping, or after_error (a fatal error whose stop is still
// to come), unless the run has ended. Never raises an error; a file that
// cannot be deleted is passed over. Empties the record.
void remove_unwritten_data_files(bool after_error);

// Binds every logical file; see the header comment. Stops the run on any
// error in the Command file's statements or the names.
void kyoadf(data_file_units& units, kyoadf_settings& settings, std::string& errmes);

// Stops the run unless row is 1..mmnfl, column 1..9 and afn(row, column) is
// not blank.
void kycfn(int row, int column, std::string& errmes);

// At the start of an update that writes column wrfsno: every file it writes
// has a name. The file of updated FORMULA(INITIAL) data is named by suifil,
// not by a row of the name table, so whether it is saved does not matter here.
void kyocuf(int wrfsno, bool extuf, bool extif, bool ucshm, std::string& errmes);

// With the Display file open, no data file may have its name.
void kyntds(bool dspop, std::string_view dspfil, int ldspf, std::string& errmes);

// What kycdf and kycdfe read of the run besides the tables and units.
struct data_file_closing {
    bool extif = false;
    bool ucshm = false;
    bool autacc = false;
    bool accok = true;      // the subinterval just finished was accurate enough
    int ksint = 1;
    int nsint = 1;
    bool isslave = false;
    bool postsimpass1 = false;  // pass 1 of the post-simulation job
    bool cpdoap = false;        // approximate run of a complementarity simulation
    bool isextp = false;        // multi-step results are being extrapolated
    std::array<int, 4> uxun{};  // extrapolation units uxun1 to uxun4
};

// Closes the files open on the read and write units after phase 'c' (reads and
// formulas), 'u' (an update) or 'e' (end of a subinterval), records their
// status and deletes or truncates the intermediate files the phase is done
// with.
void kycdf(char phase, data_file_units& units, const data_file_closing& run, std::string& errmes);

// At the end of the simulation: deletes the temporary copies of original
// files; after a fatal error (errmes beginning "E") also closes what is still
// open and keeps or deletes every written file by its status.
void kycdfe(data_file_units& units, const data_file_closing& run, std::string& errmes);

}  // namespace run_files
