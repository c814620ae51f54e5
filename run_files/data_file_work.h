// What the phases of kyoadf share: the settings read at its start, access to
// the name and status tables, message output, and the guard that refuses a
// name of a file to be created when the run already uses that name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/messages.h"
#include "model_tables/file_tables.h"
#include "run_files/data_files.h"

namespace run_files::detail {

using input::detail::nl;
using input::detail::num;
using input::detail::say;
using input::detail::stop;
using input::detail::trimmed;

inline constexpr char dq = '"';

// afn(i, k) without trailing blanks, and its assignment (blank-padded to 512).
std::string afn(int i, int k);
void set_afn(int i, int k, std::string_view name);
char& afs(int i, int k);
std::string lname(int i);  // fllnam(i) without trailing blanks, at least one character
// The model's "file that only holds updated values" type ("wuv"; the model
// description writes it "und").
bool is_wuv(int i);
bool is_old(int i);
bool is_new(int i);

// Names equal under the platform's rule: exactly when csen is 1, else with
// the letters A to Z compared without regard to case.
bool same_name(std::string_view a, std::string_view b, int csen);
// Whether two names lead to the same file: the same file on disk, or the same
// path once made absolute.
bool same_file(std::string_view a, std::string_view b);

// The next statement beginning with keyword (k, 0 when none is left) and the
// logical file its word word_no names (returned; 0 when there is no
// statement). A name the model does not know stops the run.
int next_file_statement(std::string_view keyword, int word_no, int& k, std::string& errmes);
// Marks statement cmdnum at its first character.
void marker_at_start(int cmdnum, std::string& errmes);
// Stops the run when slot `slot` of logical file p already has a name from
// an earlier statement k: version is "original", "updated" or "intermediate",
// stop_text the stop message. True when the run goes on.
bool refuse_named_twice(int k, int p, int slot, std::string_view version, std::string_view stop_text,
                        std::string& errmes);

struct kyoadf_work {
    kyoadf_work(data_file_units& units, kyoadf_settings& settings) : u(units), s(settings) {}
    data_file_units& u;
    kyoadf_settings& s;
    bool iscmdf = false;
    bool isrec = false;
    bool isrpt = false;
    int rptun = 0;
    int csen = 1;
    bool cmrtok = false;
    std::string cmroot;  // trimmed
    std::vector<std::string> afnorig1;  // element i - 1: original name of logical file i, trimmed
    std::string underline;              // a blank and 74 dashes
    std::vector<std::string> udsuf;     // suffixes of columns 3 to 9 (element k - 3)
    int slen = 4;                       // their common length
};

// Stops the run when name is that of a file the run reads or writes other than
// afn(self_row, self_column): the registered inputs, the Command file, the
// auxiliary and run files, and the data files named so far. what describes the
// file to be created, for the message.
void refuse_used_name(const kyoadf_work& w, std::string_view name, int self_row, int self_column,
                      std::string_view what, std::string& errmes);

// Stops the run: the name given for the file that what describes is already
// used for other.
void refuse_name_in_use(std::string_view name, std::string_view what, std::string_view other, std::string& errmes);

// Tries whether a new file of that name can be made without destroying a file
// that already has it: an existing file must be writable and is left as it is;
// otherwise the file is created on unit and deleted again. False when it
// cannot be written.
bool probe_new_file(int unit, std::string_view name, std::string_view ftype, std::string& errmes);

// Whether the file begins with a binary record (a 4-byte length, that many
// bytes, the same length again), as a Header Array file does, or with the
// mark of the other compiler's layout of binary files. A file shorter than
// its first record does not; of a file that cannot be opened (no descriptor
// left, say) nothing is known.
std::optional<bool> frames_binary_record(std::string_view name);

// The report-file lines of one file: kind "HA  " or "text", use "input  ",
// "output " or "updated", the logical name (blank for none) and either the
// name to write or, when name is empty, the full name of the file on unit.
void report_file(kyoadf_work& w, std::string_view kind, std::string_view use, std::string_view logical,
                 std::string_view name, int unit, std::string& errmes);

// The phases that follow the original and new files: the updated files,
// then the intermediate files.
void updated_files_phase(kyoadf_work& w, std::string& errmes);
void intermediate_files_phase(kyoadf_work& w, std::string& errmes);

// The word `skip` words after the start of statement cmdnum, blank-padded to 512.
std::string statement_word(int cmdnum, int skip, std::string& errmes);
// Replaces "<cmf>" by the Command file's root.
void replace_cmf(const kyoadf_work& w, std::string& name, std::string& errmes);

}  // namespace run_files::detail
