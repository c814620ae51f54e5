// The run switches: process-wide one-letter switches and integer slots that many
// subsystems consult (Command file or Stored-input file, LOG state, recovery
// mode, echo settings, duplicate-header policy, files to delete at the end,
// compiler code, program name). They live in two records, zvrun and zvruni, and
// are read and set through the accessors below: a getter per switch and a
// setter whose name is the getter's with an "s" after the "zv" prefix.
//
// Conventions of the accessors:
// - `errmes` is the caller's fixed-length message text (70 characters in the
//   callers of this system): its size is its declared length, and a message is
//   stored cut or blank-padded to it. An accessor that finds a bad letter copies
//   its message into `errmes` and ends the run through error_stop.
// - Text results (`eha`, `cmpile`, `name`, `abbrev`, `drofil`) are fixed
//   fields too: the result is stored cut or blank-padded to the caller's size.
// - Letters and words given as input are compared exactly (case counts),
//   trailing blanks ignored.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/run_state.h"

namespace base {

// The 128 one-letter switches. Position p (1-based) is zvrcon[p - 1].
struct zvrun_module {
    std::array<char, llzvrcon> zvrcon = initial();

    // The switches as a process starts with them: every listed switch at its
    // default (as the start routine sets them), position 8 "n" (no -los), the
    // compiler code of this build; the program name "?" (never set).
    static constexpr std::array<char, llzvrcon> initial() {
        std::array<char, llzvrcon> sw{};
        sw.fill('?');
        struct Default {
            int pos;
            char letter;
        };
        constexpr Default defaults[] = {
            {1, 'r'},  {2, ' '},  {3, 'n'},  {5, 'f'},  {7, 'n'},  {8, 'n'},  {9, 'n'},
            {10, 'y'}, {11, 'n'}, {12, 'Y'}, {13, 'y'}, {15, 'y'}, {16, 'd'}, {17, 'y'},
            {18, 'n'}, {19, 'n'}, {20, 'n'}, {21, 'n'}, {22, 'n'}, {23, 'n'}, {25, 'n'}};
        for (const Default& d : defaults) {
            sw[static_cast<std::size_t>(d.pos - 1)] = d.letter;
        }
        for (const CompilerCode& cc : compiler_codes) {
            if (trim_right(cc.name) == this_build_compiler_name) {
                sw[26] = cc.code[0];
                sw[27] = cc.code[1];
                break;
            }
        }
        return sw;
    }
};

// The 50 integer slots. Slot s (1-based) is zvrcni[s - 1].
struct zvruni_module {
    std::array<int, dimzvrcni> zvrcni = initial();

    // Every slot -1 except the delete-at-end units, -1000 while those are off.
    static constexpr std::array<int, dimzvrcni> initial() {
        std::array<int, dimzvrcni> slots{};
        slots.fill(-1);
        slots[5] = -1000;
        slots[6] = -1000;
        return slots;
    }
};

inline zvrun_module zvrun;
inline zvruni_module zvruni;

// Sets every position to "?" and every slot to -1 and blanks the file names
// kept by zvdfro and zvdphs: the state from which the start routine gives each
// switch its default.
void clear_run_switches();

// Returns the records to the state a process starts in (see initial() above)
// and blanks the kept file names.
void reset_run_switches();

// ---------------------------------------------------------------------------
// Simple setters: store one letter; they never fail.
// ---------------------------------------------------------------------------
void zvsrec(bool isrec);                  // pos. 1: "r" / "n"
void zvsscc(bool iscon);                  // pos. 3: "c" / "n"
void zvsfpr(bool isfpr);                  // pos. 5: "f" / "b"
void zvscmf(bool iscmdf);                 // pos. 7: "y" / "n"
void zvssil(bool issil);                  // pos. 8: "s" / "n"
void zvstlf(bool testlf);                 // pos. 10: "y" / "n"
void zvsclf(bool convlf, bool echcon);    // pos. 12: "n", or "Y" with echo, "y" without
void zvsefo(bool efo);                    // pos. 15: "y" / "n"
void zvseci(bool eci);                    // pos. 17: "y" / "n"
void zvsstp(bool isstop);                 // pos. 21: "y" / "n"
void zvswer(bool iswerr);                 // pos. 25: "y" / "n"
void zvssif(bool sif, int sifun);         // pos. 11, and slot 2 when true
void zvsrpt(bool isrpt, int rptun);       // pos. 23, and slot 5 when true
void zvspvi(int prveri);                  // slot 15
void zvsapn(std::string_view abbrev);     // pos. 2: first character, blank if none

// ---------------------------------------------------------------------------
// Setters that check their input (program errors on a bad letter or word).
// ---------------------------------------------------------------------------

// Pos. 9 = first character of issti; for "a" or "u" also slot 1 = stiun.
// Anything but "n", "a", "u" stops with "E-Unexpected ISSTI" (after storing).
void zvssti(std::string_view issti, int stiun, std::string& errmes);

// islog false: pos. 19 = "n". True: slot 3 = logun and pos. 19 = outch, which
// must be "l" or "b" ("E-Unexpected OUTCH").
void zvslog(bool islog, int logun, std::string_view outch, std::string& errmes);

// "on", "off", "local" store "y", "n", "l" in pos. 13.
void zvseha(std::string_view eha, std::string& errmes);

// Positions 31-38 = the first 8 characters of name, upper case, blank-padded.
void zvsprn(std::string_view name, std::string& errmes);

// Positions 27-28 = the code of this build's compiler.
void zvscmp(std::string& errmes);

// ---------------------------------------------------------------------------
// Strict getters: an unexpected letter (including "?", never set) stops the run.
// ---------------------------------------------------------------------------
void zvcmdf(bool& iscmdf, std::string& errmes);  // pos. 7
void zvfprt(bool& fullp, std::string& errmes);   // pos. 5 (user error)
void zvefo(bool& efo, std::string& errmes);      // pos. 15
void zveci(bool& eci, std::string& errmes);      // pos. 17
// eha must be exactly 5 characters; receives "on", "off" or "local".
void zveha(std::string& eha, std::string& errmes);  // pos. 13

// The Header Array echo switched off for the life of the object: the setting
// found on construction comes back however the scope ends (an error of the
// getter or setter goes to errmes).
class header_echo_off {
public:
    explicit header_echo_off(std::string& errmes);
    ~header_echo_off();
    header_echo_off(const header_echo_off&) = delete;
    header_echo_off& operator=(const header_echo_off&) = delete;

private:
    std::string saved_ = std::string(lleha, ' ');
};

// The echo of files' creation information switched off for the life of the
// object, and set back as it was however the scope ends. When the setting
// cannot be read (errmes then begins "E") nothing is changed.
class creation_echo_off {
public:
    explicit creation_echo_off(std::string& errmes);
    ~creation_echo_off();
    creation_echo_off(const creation_echo_off&) = delete;
    creation_echo_off& operator=(const creation_echo_off&) = delete;

private:
    bool saved_ = true;
    bool restore_ = false;
};

// ---------------------------------------------------------------------------
// Tolerant getters: an unexpected letter is repaired to "n", the negative answer
// is returned, and the run stops only when errmes does not already begin "E".
// ---------------------------------------------------------------------------

// Recovery mode; an unexpected letter only leaves its message in errmes and
// prints the error-return trace: the run goes on in non-recovery mode.
void zvrec(bool& isrec, std::string& errmes);
void zvsil(bool& issil, std::string& errmes);
void zvsti(char& issti, int& stiun, std::string& errmes);
void zvtlf(bool& testlf, std::string& errmes);
void zvsif(bool& sif, int& sifun, std::string& errmes);
void zvclf(bool& convlf, bool& echcon, std::string& errmes);
void zvlog(char& logch, int& logun, std::string& errmes);
void zvrpt(bool& isrpt, int& rptun, std::string& errmes);

// ---------------------------------------------------------------------------
// Plain getters.
// ---------------------------------------------------------------------------
void zvapn(std::string& abbrev);  // pos. 2 in the first character, blanks after
void zvprn(std::string& name);    // positions 31-38
void zvpvi(int& prveri, std::string& errmes);  // slot 15, or 1 when never set

// The compiler name for the code in positions 27-28; cmpile must hold at least
// 6 characters.
void zvccmp(std::string& cmpile, std::string& errmes);

// zvistp, which reads pos. 21, is declared with the termination routines.

// ---------------------------------------------------------------------------
// Files to delete at the end of the run. action: "so"/"se" set the
// delete-if-OK / delete-if-error file, "?o"/"?e" query it.
// ---------------------------------------------------------------------------
void zvdfro(std::string_view action, bool& dfro, int& dfroun, std::string& drofil,
            std::string& errmes);

// ---------------------------------------------------------------------------
// Duplicate-header policy. action: 's' set, 'o' occurred, '?' query,
// 'm' end-of-run message.
// ---------------------------------------------------------------------------
void zvdphs(char action, char& dupfat, char& dupocc, int& dupun, std::string& errmes);

// The file layer registers the inquiry that gives the name of the file open on
// a unit (std::nullopt when the inquiry fails). Until one is registered, the
// inquiry of zvdphs action 'o' fails and no name is kept.
using UnitNameInquirer = std::function<std::optional<std::string>(int unit_nr)>;
void set_unit_name_inquirer(UnitNameInquirer inquirer);

}  // namespace base
