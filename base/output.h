// The one path by which every routine writes a message: to the terminal, the
// LOG file, a given unit, or several of them, as the output mode says.
//
// Mode (only its first character counts):
//   "t"  terminal and/or LOG file, as the LOG state says
//   "b"  as "t", and also the given unit
//   "f"  the given unit only
//   "u"  as "f" when unit_nr is not 0, else as "t"
// "b" and "f" need a unit other than 0. The LOG state is asked of zvlog on every
// call, so a change of it takes effect with the next message.
//
// Escapes in the text are two backslashes followed by a selector: "n" new line,
// "b" soft break (taken as a line end only more than 110 positions after the
// last one taken), "t" tabulation, "f" form feed, "%" percent sign, and a third
// backslash for one backslash. A single backslash is ordinary text. A comment
// text (beginning "!" or " !") gets " !" in front of each continuation line.
// Lines to the terminal and the LOG file start with one blank; lines to a given
// unit do not.
#pragma once

#include <concepts>
#include <functional>
#include <string_view>

#include "base/str.h"

namespace base {

void zv_to_out_1(std::string_view mode, int unit_nr, const str& s1);

// One line written as it stands: to the destinations of zv_to_out_1 for the
// mode, its trailing blanks removed, but with no escapes taken from it (a
// user's text that holds backslashes keeps them). The writers of data files
// use it for lines that hold values, names and strings.
void zv_to_out_line(std::string_view mode, int unit_nr, std::string_view line);

// One message in mode "t" (terminal and/or LOG file): the line most routines
// write. Any text a str can be made from will do; it is written unchanged.
inline void say(const str& text) { zv_to_out_1("t", 0, text); }

// The texts (each a str that has a value, or plain text) joined in order and
// written as one message by zv_to_out_1.
template <class... Texts>
void zv_to_out_n(std::string_view mode, int unit_nr, const Texts&... texts) {
    str joined("");
    ((joined = concat_str_str(joined, str(texts))), ...);
    zv_to_out_1(mode, unit_nr, joined);
}

template <class T>
concept message_text = std::constructible_from<str, const T&>;

// zv_to_out_2 ... zv_to_out_15: N texts joined, as zv_to_out_n.
#define BRANTEL_ZV_TO_OUT(N)                                                            \
    template <message_text... Texts>                                                    \
        requires(sizeof...(Texts) == N)                                                 \
    void zv_to_out_##N(std::string_view mode, int unit_nr, const Texts&... texts) {     \
        zv_to_out_n(mode, unit_nr, texts...);                                           \
    }
BRANTEL_ZV_TO_OUT(2)
BRANTEL_ZV_TO_OUT(3)
BRANTEL_ZV_TO_OUT(4)
BRANTEL_ZV_TO_OUT(5)
BRANTEL_ZV_TO_OUT(6)
BRANTEL_ZV_TO_OUT(7)
BRANTEL_ZV_TO_OUT(8)
BRANTEL_ZV_TO_OUT(9)
BRANTEL_ZV_TO_OUT(10)
BRANTEL_ZV_TO_OUT(11)
BRANTEL_ZV_TO_OUT(12)
BRANTEL_ZV_TO_OUT(13)
BRANTEL_ZV_TO_OUT(14)
BRANTEL_ZV_TO_OUT(15)
#undef BRANTEL_ZV_TO_OUT

// ">>>DEBUG: " followed by the text, in mode "t". The caller decides (usually by
// its debug options) whether to call it.
void zv_to_debug1(const str& s1);

// zv_to_debug2 ... zv_to_debug15: N texts joined, then zv_to_debug1.
#define BRANTEL_ZV_TO_DEBUG(N)                                                          \
    template <message_text... Texts>                                                    \
        requires(sizeof...(Texts) == N)                                                 \
    void zv_to_debug##N(const Texts&... texts) {                                        \
        str joined("");                                                                 \
        ((joined = concat_str_str(joined, str(texts))), ...);                           \
        zv_to_debug1(joined);                                                           \
    }
BRANTEL_ZV_TO_DEBUG(2)
BRANTEL_ZV_TO_DEBUG(3)
BRANTEL_ZV_TO_DEBUG(4)
BRANTEL_ZV_TO_DEBUG(5)
BRANTEL_ZV_TO_DEBUG(6)
BRANTEL_ZV_TO_DEBUG(7)
BRANTEL_ZV_TO_DEBUG(8)
BRANTEL_ZV_TO_DEBUG(9)
BRANTEL_ZV_TO_DEBUG(10)
BRANTEL_ZV_TO_DEBUG(11)
BRANTEL_ZV_TO_DEBUG(12)
BRANTEL_ZV_TO_DEBUG(13)
BRANTEL_ZV_TO_DEBUG(14)
BRANTEL_ZV_TO_DEBUG(15)
#undef BRANTEL_ZV_TO_DEBUG

// Writes one text record (line) to a unit; the file layer registers it at
// start-up. Until one is registered, a message that must reach a unit (the LOG
// file or a given unit) ends the run as an internal program error.
using UnitLineWriter = std::function<void(int unit_nr, std::string_view line)>;
void set_unit_line_writer(UnitLineWriter writer);

// Hands a unit's buffered lines to the system; the file layer registers it at
// start-up. Every line that reaches the LOG file is flushed at once, as every
// terminal line is, so that a run that is killed loses none of its output.
using UnitFlusher = std::function<void(int unit_nr)>;
void set_unit_flusher(UnitFlusher flusher);

// Writes text and a line end to the terminal as they stand (no leading blank,
// no escapes), for the traces and reports that print outside the message
// routines. What other code left in the C stream goes first, and an
// interrupted write is repeated. A line that cannot be written is reported on
// standard error and recorded (the run then never ends with status 0; later
// lines are dropped), but the run is not stopped here: some callers cannot
// stop (a routine's exit). Returns whether the line was written.
bool write_terminal_text(std::string_view text);

// Whether a line could not be written to the terminal (the run then ends with
// an error, and never with status 0); the reset is for tests.
bool terminal_write_failed();
void reset_terminal_write_failed();

}  // namespace base
