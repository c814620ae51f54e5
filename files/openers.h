// Opening files on units from the unit table. opsfpn is the central opener:
// it takes the caller's words for status ("old", "new", "wro", "nwk") and type
// ("header", "unformatted", "formatted", "print"), opens through opseq, which
// proves the file usable and retries, and explains a failure in plain words. It
// returns a success flag and leaves the decision to the caller. opdir and
// opdpfn open direct-access files.
//
// A new file never replaces a file that the run reads: one open for reading on
// any unit, or one registered as an input with register_input_file.
#pragma once

#include <string>
#include <string_view>

#include "files/input_files.h"
#include "files/output_record.h"
#include "platform/output_claims.h"

namespace files {

// Outcome of the last opening, for the explanation of a failure.
struct oseq_record {
    // 0 none specific, 1 in use by another application, 2 existing file not
    // deletable, 3 cannot write in the new file, 4 file does not exist,
    // 5 the new file would replace a file that the run reads, 6 the name is
    // that of a named pipe, device or socket, 7 another run of this program
    // writes the file, 8 the folder of the new file does not exist or is not
    // a folder, 9 the run's output was removed, 10 the run's output was
    // replaced (a link, a folder or another file in its place), 11 another
    // process put a file at the name while the run made its new file there,
    // 21 and 22 binary file of the other compiler's layout.
    int omess = 0;
    int openiostat = 0;
    bool openiostatset = false;
    bool inqerr = false;
    std::string refused_use;     // for omess 5: what the run uses that file as
    std::string missing_folder;  // for omess 8: the folder, as the name gives it
    platform::folder_problem folder_problem = platform::folder_problem::none;  // for omess 8: what is wrong with it
    int set_aside_errno = 0;     // for omess 3: why the file of the name could not be set aside, 0 when it was
    bool output_made = false;    // for omess 9 and 10: the run made the file, as a new file
    // For omess 9, 10 and 11: what became of the output's name.
    output_change changed_output = output_change::none;
};
inline oseq_record oseq;

// The file actually opened by the last opsfpn call.
struct zvcvnm_record {
    char convch = 'n';   // 'y' when a converted temporary copy was opened
    std::string convnm;  // name opened
    std::string convor;  // name given
};
inline zvcvnm_record zvcvnm;

void opseq(int unit, std::string_view fname, std::string_view status, std::string_view form, int dsrecl,
           int& acrecl, bool& openok, std::string& errmes);

void opsfpn(int unit, std::string_view fname, std::string_view status, std::string_view ftype, int dsrecl,
            int& acrecl, bool& openok, std::string& errmes);
void opflpn(int unit, std::string_view fname, std::string_view status, std::string_view ftype, bool& openok,
            std::string& errmes);
void setishaifmaybe(int thisunit, std::string_view thisfilename, std::string& errmes);

// Direct access: records of numc characters (formatted), or numc + 4 numi + 4 numr bytes.
void opdir(int unit, std::string_view fname, std::string_view status, std::string_view form, int numc, int numi,
           int numr, bool& result, std::string& errmes);
void opdpfn(int unit, std::string_view fname, std::string_view status, std::string_view ftype, int numc, int numi,
            int numr, bool& openok, std::string& errmes);
void opnofh(std::string_view fname, int flen, int iostat, std::string& errmes);

// Whether the name is that of an existing file that is neither a regular file
// nor a directory (a named pipe, device or socket). The openers refuse such a
// file at once, before anything could wait on it, with omess 6.
bool names_special_file(std::string_view name);
// Whether the name leads, itself or through symbolic links, to a character
// device, a named pipe or a socket (a terminal, /dev/null, a pipe to another
// program), or to one of the program's own descriptors (/dev/stdout, whatever
// it is open on). A text output of such a name is written through as a
// stream: opened as it is, with no new file made, nothing set aside and no
// claim.
bool names_stream_device(std::string_view name);

// What the file connected to this unit is to the run when no new file may
// replace it (one open for reading, or the LOG file), else "".
std::string connected_use_of(int unit);

// Claims a file that the run is about to write, for the rest of the run (see
// platform/output_claims.h); a file that another run has claimed stops the
// run at once as a user error naming the file, or, in a run that is already
// stopping, gives false. The openers claim every file opened for writing;
// code that writes a file by other means claims it first.
bool claim_output(std::string_view name, std::string& errmes);
// Claims a name that the run means to make its own, such as a temporary
// file's: false, without a word, when another run holds it. drop_claim lets
// go of a name the run has not used after all.
bool try_claim_output(std::string_view name);
void drop_claim(std::string_view name);
// Claims a name that a file already has, to take the file's place: true
// only where this call takes the claim afresh with a lock, which proves that
// no live run holds the name, this one included. A run that takes no claims
// (a servant) proves nothing so.
bool claim_name_no_run_holds(std::string_view name);
// A servant takes no claims: its master's cover the run.
void take_output_claims(bool take);
// Lets go of every claim and removes the lock files.
void release_claims();

void reset_openers();

}  // namespace files
