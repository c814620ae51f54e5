// Accessors of the run switches. Each reads or writes one position of zvrcon
// or one slot of zvrcni; the checking ones end the run through error_stop when
// they meet or are given a letter outside their set.
#include "base/run_switches.h"

#include <cstddef>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/words.h"

namespace base {

namespace {

// Positions count from 1, as in the messages: pos(7) is the letter named ZVRCON(7:7) and sits at
// index 6. There is no range check, and p = 0 would wrap to a huge index, so callers pass fixed
// positions from 1 up. The reference serves both reading and writing.
char& pos(int p) { return zvrun.zvrcon[static_cast<std::size_t>(p - 1)]; }
// Numbered from 1 like pos: slot(1) is index 0.
int& slot(int s) { return zvruni.zvrcni[static_cast<std::size_t>(s - 1)]; }

char yes_no(bool value, char yes, char no) { return value ? yes : no; }

// An empty buffer counts as no error. Callers test this before reporting, so that a second problem
// does not replace the first error text on its way back to the caller.
bool begins_with_e(std::string_view errmes) { return !errmes.empty() && errmes.front() == 'E'; }

// Copies the message into the caller's text and ends the run. error_stop
// returns only where an error-handling context passes the error over; the
// accessor then goes on with the repaired or negative value.
void stop_with(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    // The text is stored before the stop, because error_stop is handed the buffer itself and the
    // caller still finds the message there if the error is passed over.
    set_errmes(errmes, text);
    error_stop(routine, errmes, kind);
}

// File names kept beside the records (512 characters, held without trailing
// blanks; empty = blank).
struct KeptNames {
    // Goes with position 20 and slot 6; zvdfro writes the three together.
    std::string delete_if_ok;
    // Goes with position 22 and slot 7, in the same way.
    std::string delete_if_error;
    // Filled by zvdphs action 'o', emptied by action 's' and shown by action 'm'.
    std::string first_duplicate_file;
};
// A function-local static is built on first use, so the names can be reached even while other
// static objects are still being initialised.
KeptNames& kept() {
    static KeptNames names;
    return names;
}

// Cuts to 512 characters first and trims afterwards, so blanks that the cut leaves at the end go
// too. A name of blanks alone becomes empty, which means "no file".
std::string file_name_field(std::string_view name) {
    return std::string(trim_right(name.substr(0, llfile)));
}

// Holds the callback given to set_unit_name_inquirer. It may still be unset, so zvdphs tests it
// before calling.
UnitNameInquirer& unit_name_inquirer() {
    static UnitNameInquirer inquirer;
    return inquirer;
}

// The letter at position p when it is one of `allowed`. Otherwise the switch
// is repaired to "n", and the run stops unless errmes already holds an error;
// the answer is then "n".
char tolerant_letter(int p, std::string_view allowed, std::string_view routine,
                     std::string_view text, int kind, std::string& errmes) {
    const char letter = pos(p);
    if (allowed.find(letter) != std::string_view::npos) {
        return letter;
    }
    // The repair comes before the report. Messages read the LOG switch through zvlog, so a bad
    // letter at position 19 left in place could be met again while its own error is being written.
    pos(p) = 'n';
    if (!begins_with_e(errmes)) {
        stop_with(routine, text, kind, errmes);
    }
    return 'n';
}

// True for `yes`, false for `no`; any other letter stops the run with no repair.
bool strict_yes_no(int p, char yes, char no, std::string_view routine, std::string_view text,
                   int kind, std::string& errmes) {
    // Unlike tolerant_letter, this stops even when errmes already holds an error, and it leaves
    // the bad letter in place. If the stop is passed over, the answer is false, and the next call
    // meets the same letter again.
    const char letter = pos(p);
    if (letter == yes) {
        return true;
    }
    if (letter != no) {
        stop_with(routine, text, kind, errmes);
    }
    return false;
}

}  // namespace

// Marks everything as not yet set. '?' is outside every letter set the checking getters accept, so
// a switch read before its setter has run is reported. The -1 in slot 15 makes zvpvi answer 1.
void clear_run_switches() {
    zvrun.zvrcon.fill('?');
    zvruni.zvrcni.fill(-1);
    kept() = KeptNames{};
}

// Puts back freshly constructed records, so the values are the initial ones of the two types, not
// the "not yet set" marks written by clear_run_switches.
void reset_run_switches() {
    zvrun = zvrun_module{};
    zvruni = zvruni_module{};
    kept() = KeptNames{};
}

// ---------------------------------------------------------------------------
// Simple setters
// ---------------------------------------------------------------------------

void zvsrec(bool isrec) {
    BRANTEL_CALLINFO("ZVSREC");
    pos(1) = yes_no(isrec, 'r', 'n');
}

void zvsscc(bool iscon) {
    BRANTEL_CALLINFO("ZVSSCC");
    pos(3) = yes_no(iscon, 'c', 'n');
}

void zvsfpr(bool isfpr) {
    BRANTEL_CALLINFO("ZVSFPR");
    pos(5) = yes_no(isfpr, 'f', 'b');
}

void zvscmf(bool iscmdf) {
    BRANTEL_CALLINFO("ZVSCMF");
    pos(7) = yes_no(iscmdf, 'y', 'n');
}

void zvssil(bool issil) {
    BRANTEL_CALLINFO("ZVSSIL");
    pos(8) = yes_no(issil, 's', 'n');
}

void zvstlf(bool testlf) {
    BRANTEL_CALLINFO("ZVSTLF");
    pos(10) = yes_no(testlf, 'y', 'n');
}

void zvsclf(bool convlf, bool echcon) {
    BRANTEL_CALLINFO("ZVSCLF");
    // One letter carries both flags: 'Y' converts and echoes, 'y' only converts, 'n' does neither.
    // An echo without conversion is not kept: zvsclf(false, true) stores 'n', and zvclf then
    // returns false for both.
    pos(12) = convlf ? yes_no(echcon, 'Y', 'y') : 'n';
}

void zvsefo(bool efo) {
    BRANTEL_CALLINFO("ZVSEFO");
    pos(15) = yes_no(efo, 'y', 'n');
}

void zvseci(bool eci) {
    BRANTEL_CALLINFO("ZVSECI");
    pos(17) = yes_no(eci, 'y', 'n');
}

void zvsstp(bool isstop) {
    BRANTEL_CALLINFO("ZVSSTP");
    pos(21) = yes_no(isstop, 'y', 'n');
}

void zvswer(bool iswerr) {
    BRANTEL_CALLINFO("ZVSWER");
    pos(25) = yes_no(iswerr, 'y', 'n');
}

void zvssif(bool sif, int sifun) {
    BRANTEL_CALLINFO("ZVSSIF");
    // The unit is stored only when switching on. Switching off leaves the old number in slot 2,
    // which does no harm because zvsif hands it out only while position 11 is 'y'.
    if (sif) {
        slot(2) = sifun;
    }
    pos(11) = yes_no(sif, 'y', 'n');
}

void zvsrpt(bool isrpt, int rptun) {
    BRANTEL_CALLINFO("ZVSRPT");
    // Same rule as in zvssif: slot 5 is meaningful only while position 23 is 'y'.
    if (isrpt) {
        slot(5) = rptun;
    }
    pos(23) = yes_no(isrpt, 'y', 'n');
}

void zvspvi(int prveri) {
    BRANTEL_CALLINFO("ZVSPVI");
    // Stored unchecked; a negative value is turned into 1 only on reading, by zvpvi.
    slot(15) = prveri;
}

void zvsapn(std::string_view abbrev) { pos(2) = abbrev.empty() ? ' ' : abbrev.front(); }

// ---------------------------------------------------------------------------
// Checking setters
// ---------------------------------------------------------------------------

void zvssti(std::string_view issti, int stiun, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSSTI");
    // Only the first character counts, and an empty text becomes a blank, which is not an accepted
    // letter and so stops the run.
    const char letter = issti.empty() ? ' ' : issti.front();
    pos(9) = letter;
    // The same two letters for which zvsti returns the unit; with 'n' slot 1 keeps its old number.
    if (letter == 'a' || letter == 'u') {
        slot(1) = stiun;
    } else if (letter != 'n') {
        stop_with("ZVSSTI", "E-Unexpected ISSTI", prog_err_id, errmes);
    }
}

void zvslog(bool islog, int logun, std::string_view outch, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSLOG");
    // Switching off looks at neither outch nor logun, so callers may pass anything for them.
    if (!islog) {
        pos(19) = 'n';
        return;
    }
    slot(3) = logun;
    // The whole trimmed text must be one letter: "l  " is accepted, "log" stops the run.
    const std::string_view letter = trim_right(outch);
    if (letter == "l" || letter == "b") {
        pos(19) = letter.front();
    } else {
        stop_with("ZVSLOG", "E-Unexpected OUTCH", prog_err_id, errmes);
    }
}

void zvseha(std::string_view eha, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSEHA");
    // Trailing blanks do not count towards the length: "local " is accepted.
    const std::string_view word = trim_right(eha);
    if (word.size() > static_cast<std::size_t>(lleha)) {
        stop_with("ZVSEHA", "E-LEN(EHA) problem", prog_err_id, errmes);
        // Needed because stop_with can come back when an error-handling context passes the error
        // over; the switch then keeps its earlier letter.
        return;
    }
    if (word == "on") {
        pos(13) = 'y';
    } else if (word == "off") {
        pos(13) = 'n';
    } else if (word == "local") {
        pos(13) = 'l';
    } else {
        stop_with("ZVSEHA", "E-Unexpected EHA", prog_err_id, errmes);
    }
}

void zvsprn(std::string_view name, std::string& errmes) {
    // The loop below reads exactly eight characters, so a shorter name has to be padded first.
    // They fill positions 31 to 38, which zvprn reads back as one text.
    std::string upper = pad_to(name, 8);
    fhtrcs(upper, "UPPER", errmes);
    for (int k = 0; k < 8; ++k) {
        pos(31 + k) = upper[static_cast<std::size_t>(k)];
    }
}

void zvscmp(std::string& errmes) {
    BRANTEL_CALLINFO("ZVSCMP");
    for (const CompilerCode& cc : compiler_codes) {
        // Table names are blank-padded to six characters, hence the trim. "GFUnix" matches the
        // entry with code "GU", so position 27 becomes 'G' and position 28 'U'.
        if (trim_right(cc.name) == this_build_compiler_name) {
            pos(27) = cc.code[0];
            pos(28) = cc.code[1];
            return;
        }
    }
    stop_with("ZVSCMP",
              "E-Unknown compiler:" + pad_to(this_build_compiler_name, llcompilername),
              prog_err_id, errmes);
}

// ---------------------------------------------------------------------------
// Strict getters
// ---------------------------------------------------------------------------

void zvcmdf(bool& iscmdf, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCMDF");
    iscmdf = strict_yes_no(7, 'y', 'n', "ZVCMDF", "E-UNEXPECTED VALUE OF ZVRCON(7:7)",
                           prog_err_id, errmes);
}

void zvfprt(bool& fullp, std::string& errmes) {
    BRANTEL_CALLINFO("ZVFPRT");
    // The letters here are 'f' and 'b', so an 'n' is an error. The stop is of the user-error kind,
    // where the other strict getters use the program-error kind.
    fullp = strict_yes_no(5, 'f', 'b', "ZVFPRT", "E-UNEXPECTED VALUE OF ZVRCON(5:5)",
                          user_err_id, errmes);
}

void zvefo(bool& efo, std::string& errmes) {
    BRANTEL_CALLINFO("ZVEFO");
    efo = strict_yes_no(15, 'y', 'n', "ZVEFO", "E-UNEXPECTED VALUE OF ZVRCON(15:15)",
                        prog_err_id, errmes);
}

void zveci(bool& eci, std::string& errmes) {
    BRANTEL_CALLINFO("ZVECI");
    eci = strict_yes_no(17, 'y', 'n', "ZVECI", "E-UNEXPECTED VALUE OF ZVRCON(17:17)",
                        prog_err_id, errmes);
}

void zveha(std::string& eha, std::string& errmes) {
    BRANTEL_CALLINFO("ZVEHA");
    // The caller must bring a buffer of exactly five characters, the length of "local", the
    // longest answer. An empty string stops the run.
    if (eha.size() != static_cast<std::size_t>(lleha)) {
        stop_with("ZVEHA", "E-LLEHA problem", prog_err_id, errmes);
        return;
    }
    switch (pos(13)) {
        case 'y':
            assign_fixed(eha, "on");
            break;
        case 'n':
            assign_fixed(eha, "off");
            break;
        case 'l':
            assign_fixed(eha, "local");
            break;
        default:
            stop_with("ZVEHA", "E-UNEXPECTED VALUE OF ZVRCON(13:13)", prog_err_id, errmes);
    }
}

// The current word is read before "off" is written; in the other order the destructor would
// restore "off".
header_echo_off::header_echo_off(std::string& errmes) {
    zveha(saved_, errmes);
    zvseha("off", errmes);
}

header_echo_off::~header_echo_off() {
    // Restoring the switch is not interrupted halfway.
    const interrupts_deferred deferred;
    // A destructor has no caller's buffer to fill, so the message goes into a local one.
    std::string errmes;
    zvseha(trim_right(saved_), errmes);
}

creation_echo_off::creation_echo_off(std::string& errmes) {
    zveci(saved_, errmes);
    // Without a value known to be good there is nothing to restore, so the switch is left as it
    // is. This also happens when errmes already held an error on entry.
    if (begins_with_e(errmes)) return;
    // Set before the switch is changed, so the destructor undoes exactly what was done here.
    restore_ = true;
    zvseci(false);
}

creation_echo_off::~creation_echo_off() {
    if (!restore_) return;
    const interrupts_deferred deferred;
    zvseci(saved_);
}

// ---------------------------------------------------------------------------
// Tolerant getters
// ---------------------------------------------------------------------------

void zvrec(bool& isrec, std::string& errmes) {
    BRANTEL_CALLINFO("ZVREC");
    const char letter = pos(1);
    if (letter == 'r' || letter == 'n') {
        isrec = letter == 'r';
        return;
    }
    // Repaired like the tolerant switches, but reported through peretm instead of stop_with, so
    // this getter does not call error_stop.
    pos(1) = 'n';
    isrec = false;
    if (!begins_with_e(errmes)) {
        set_errmes(errmes, "E-UNEXPECTED VALUE OF ZVRCON(1:1)");
        peretm("ZVREC", errmes);
    }
}

void zvsil(bool& issil, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSIL");
    issil = tolerant_letter(8, "sn", "ZVSIL", "E-Unexpected SIL info in ZVRCON(8:8)",
                            prog_err_id, errmes) == 's';
}

void zvsti(char& issti, int& stiun, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSTI");
    issti = tolerant_letter(9, "nua", "ZVSTI", "E-Unexpected STI info in ZVRCON(9:9)",
                            prog_err_id, errmes);
    // With 'n' the caller's stiun is left untouched, so issti must be tested before stiun is used.
    if (issti == 'a' || issti == 'u') {
        stiun = slot(1);
    }
}

void zvtlf(bool& testlf, std::string& errmes) {
    BRANTEL_CALLINFO("ZVTLF");
    testlf = tolerant_letter(10, "yn", "ZVTLF", "E-Unexpected TLF info in ZVRCON(10:10)",
                             prog_err_id, errmes) == 'y';
}

void zvsif(bool& sif, int& sifun, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSIF");
    sif = tolerant_letter(11, "yn", "ZVSIF", "E-Unexpected SIF info in ZVRCON(11:11)",
                          prog_err_id, errmes) == 'y';
    if (sif) {
        sifun = slot(2);
    }
}

void zvclf(bool& convlf, bool& echcon, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCLF");
    echcon = false;
    const char letter = tolerant_letter(12, "nyY", "ZVCLF",
                                        "E-Unexpected CLF info in ZVRCON(12:12)", prog_err_id,
                                        errmes);
    // Both letters mean conversion; only the capital adds the echo.
    convlf = letter == 'y' || letter == 'Y';
    echcon = letter == 'Y';
}

// Called by every message: it pushes nothing on the call-information stack.
void zvlog(char& logch, int& logun, std::string& errmes) {
    logch = tolerant_letter(19, "bln", "ZVLOG ", "E-Unexpected LOG info in ZVRCON(19:19)",
                            prog_err_id, errmes);
    // logun is left untouched for 'n', also after a repair, so callers look at logch first.
    if (logch == 'b' || logch == 'l') {
        logun = slot(3);
    }
}

void zvrpt(bool& isrpt, int& rptun, std::string& errmes) {
    BRANTEL_CALLINFO("ZVRPT");
    isrpt = tolerant_letter(23, "yn", "ZVRPT", "E-Unexpected Report info in ZVRCON(23:23)",
                            prog_err_id, errmes) == 'y';
    if (isrpt) {
        rptun = slot(5);
    }
}

// ---------------------------------------------------------------------------
// Plain getters
// ---------------------------------------------------------------------------

void zvapn(std::string& abbrev) { assign_fixed(abbrev, std::string_view(&pos(2), 1)); }

// Reads positions 31 to 38 as one text, straight from the record.
void zvprn(std::string& name) { assign_fixed(name, std::string_view(&pos(31), 8)); }

void zvpvi(int& prveri, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVPVI");
    // The -1 of a cleared slot gives 1, while 0 is a real setting and is returned as 0.
    prveri = slot(15) < 0 ? 1 : slot(15);
}

void zvccmp(std::string& cmpile, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCCMP");
    // A longer buffer is accepted, a shorter one is not. When errmes already holds an error, the
    // return is silent and cmpile stays as it was.
    if (cmpile.size() < static_cast<std::size_t>(llcompilername)) {
        if (!begins_with_e(errmes)) {
            stop_with("ZVCCMP", "E-CMPILE not long enough", prog_err_id, errmes);
        }
        return;
    }
    const std::string_view code(&pos(27), 2);
    for (const CompilerCode& cc : compiler_codes) {
        if (cc.code == code) {
            assign_fixed(cmpile, cc.name);
            return;
        }
    }
    stop_with("ZVCCMP", "E-Unknown compiler:" + std::string(code), prog_err_id, errmes);
}

// ---------------------------------------------------------------------------
// Files to delete at the end of the run
// ---------------------------------------------------------------------------

void zvdfro(std::string_view action, bool& dfro, int& dfroun, std::string& drofil,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVDFRO");
    // The first letter chooses the direction, 's' to set and '?' to ask; the second chooses the
    // case, 'o' for a run that ends well and 'e' for one that ends in error.
    const std::string_view act = trim_right(action);
    const bool on_ok = act == "so" || act == "?o";
    const bool on_error = act == "se" || act == "?e";
    if (!on_ok && !on_error) {
        if (!begins_with_e(errmes)) {
            stop_with("ZVDFRO", "E-Unexpected ACTION " + std::string(action), prog_err_id,
                      errmes);
        }
        return;
    }
    const int p = on_ok ? 20 : 22;
    const int s = on_ok ? 6 : 7;
    std::string& name = on_ok ? kept().delete_if_ok : kept().delete_if_error;
    // When setting, dfro, dfroun and drofil are inputs; when asking, they are outputs. "so" with
    // dfro true and unit 12 writes 'y' at position 20, 12 in slot 6 and the file name. With dfro
    // false the slot gets -1000 and the name is emptied, so no stale file stays marked for
    // deletion.
    if (act.front() == 's') {
        pos(p) = yes_no(dfro, 'y', 'n');
        slot(s) = dfro ? dfroun : -1000;
        name = dfro ? file_name_field(drofil) : std::string();
    } else {
        dfro = pos(p) == 'y';
        assign_fixed(drofil, dfro ? name : std::string());
        dfroun = slot(s);
    }
}

// ---------------------------------------------------------------------------
// Duplicate-header policy
// ---------------------------------------------------------------------------

void set_unit_name_inquirer(UnitNameInquirer inquirer) {
    unit_name_inquirer() = std::move(inquirer);
}

// The action decides which arguments are read and which are filled: 's' sets the policy, 'o'
// records a duplicate on unit dupun, '?' asks for the policy and the occurrence flag, and 'm'
// writes the closing warning. Position 16 holds the policy and position 18 whether a duplicate has
// occurred.
void zvdphs(char action, char& dupfat, char& dupocc, int& dupun, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDPHS");
    const auto is_policy = [](char c) { return c == 'd' || c == 'k' || c == 'w' || c == 'i'; };
    const auto stop_unless_error = [&errmes](std::string_view text, int kind) {
        if (!begins_with_e(errmes)) {
            stop_with("ZVDPHS", text, kind, errmes);
        }
    };

    switch (action) {
        case 's':
            if (is_policy(dupfat)) {
                pos(16) = dupfat;
            } else {
                pos(16) = 'd';
                stop_unless_error("E-Unexpected DUPFAT value to set", prog_err_id);
            }
            // Setting a policy starts a new record, so a file remembered earlier is not named in
            // the closing warning.
            kept().first_duplicate_file.clear();
            if (dupocc == 'y' || dupocc == 'n') {
                pos(18) = dupocc;
            } else if (dupocc != ' ') {
                // A blank dupocc reaches neither branch and leaves position 18 as it is, so the
                // policy can be changed without losing the flag.
                pos(18) = 'n';
                stop_unless_error("E-Unexpected DUPOCC value to set", prog_err_id);
            }
            return;

        case 'o':
            pos(18) = dupocc;
            // Only the first file is kept. If no inquirer is set, or it gives no name or a blank
            // one, the field stays empty and the next duplicate tries again.
            if (kept().first_duplicate_file.empty() && unit_name_inquirer()) {
                const std::optional<std::string> name = unit_name_inquirer()(dupun);
                if (name && len_trim(*name) > 0) {
                    kept().first_duplicate_file = file_name_field(*name);
                }
            }
            dupfat = pos(16);
            // 'd' and 'k' end the run here unless errmes already holds an error; with 'w' and 'i'
            // the caller goes on and acts on the returned dupfat.
            if (dupfat == 'd' || dupfat == 'k') {
                stop_unless_error("E-Duplicate headers", user_err_id);
            }
            return;

        case '?':
            dupfat = pos(16);
            dupocc = pos(18);
            if (!is_policy(dupfat)) {
                pos(16) = 'd';
                stop_unless_error("E-Unexpected value in ZVRCON(16:16)", prog_err_id);
            }
            if (dupocc != 'y' && dupocc != 'n') {
                pos(18) = 'n';
                stop_unless_error("E-Unexpected value in ZVRCON(18:18)", prog_err_id);
            }
            return;

        case 'm':
            // With DELETE or keep the run stopped at the first duplicate.
            if (pos(18) != 'y' || pos(16) == 'd' || pos(16) == 'k') {
                return;
            }
            zv_to_out_1("t", 0, str(" "));
            zv_to_out_1("t", 0,
                        str("%%WARNING. There have been duplicate headers on at least one file."));
            if (!kept().first_duplicate_file.empty()) {
                zv_to_out_1("t", 0, str("First such file is"));
                zv_to_out_1("t", 0, str(kept().first_duplicate_file));
            }
            zv_to_out_1("t", 0, str("See the LOG file (if is one) for details."));
            zv_to_out_1("t", 0, str(" "));
            zvwrn("in", 1);
            // The warning is stored only in a blank buffer, so an error or an earlier warning is
            // kept.
            if (len_trim(errmes) == 0) {
                set_errmes(errmes, "W-Have been duplicate headers");
            }
            return;

        default:
            stop_unless_error("E-Unexpected ACTION=" + std::string(1, action), prog_err_id);
    }
}

}  // namespace base
