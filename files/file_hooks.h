// What the file layer needs from the layers above it, which register these
// functions at start-up: the Header Array layer (conversion of binary files of
// the other compiler's record layout, Creation Information, the header index,
// the write type a file records, the closing of a newly written Header Array
// file) and the terminal reader (answer lines and one-letter choices).
// A hook that is needed but not registered ends the run as an internal error.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace files {

struct header_array_hooks {
    // convnm: the name to open; isconv true when a converted temporary copy was made.
    std::function<void(std::string_view filnam, bool& isconv, std::string& convnm, std::string& errmes)> zvcvbf;
    // Sets omess to 22 for a binary file in the other compiler's layout.
    std::function<void(std::string_view filnam, int& omess, std::string& errmes)> zvlahtbf;
    // Reads (and with write true shows on outunit, 0 = terminal and LOG) the
    // Creation Information; a message beginning "E" when it cannot.
    std::function<void(int unit, std::string_view type, bool write, int outunit, std::string& errmes)> rcrepw;
    // action "rd": the write type the file on the unit records ("ha" for a Header Array file).
    std::function<void(std::string_view action, int unit, std::string& writetype, std::string& errmes)> zvflwt;
    std::function<void(int unit)> create_har_file_index;
    std::function<void(int unit)> remove_har_file_index;
    // Duplicate-header check and close of a newly written Header Array file.
    std::function<void(int unit, std::string_view status, std::string& errmes)> clnwhf;
};

struct terminal_hooks {
    // One answer line typed at the terminal or replayed from the Stored-input file.
    std::function<void(std::string& answer, std::string& errmes)> zvincs;
    // One answer among the allowed characters (case of letters ignored).
    std::function<void(char& answer, std::string_view allowed, std::string& errmes)> ansck;
};

void set_header_array_hooks(header_array_hooks hooks);
void set_terminal_hooks(terminal_hooks hooks);
const header_array_hooks& registered_header_array_hooks();
const terminal_hooks& registered_terminal_hooks();

// Registers this layer with the message and run-switch layer below it: the
// writer of message lines to a unit and the inquiry of a unit's file name.
void register_file_layer_with_base();

// Forgets every registered hook (for tests).
void reset_file_hooks();

// Returns the whole file layer to the state of a new run: every unit closed,
// the unit table begun again, the openers, file handles, hooks and run files
// forgotten (for tests and for fuzzing many inputs in one process).
void reset_file_layer();

}  // namespace files
