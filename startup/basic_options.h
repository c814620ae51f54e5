// The basic options: run-wide choices settled before any model work starts
// (batch, brief prompts, Stored-input files, the LOG file, a report file,
// files to delete at the end, how Header Array files are written), each with
// a three-letter code. zvpbop carries out one selection or deselection;
// zvcbop is the dialogue that carries out -log/-lon and -sti of the command
// line and, when asked, shows the menu; the run-options screen uses zvbop,
// zvpbop, zvdbop and zvsbop2 for the same codes among its own.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace startup {

// The dialogue's flags, owned by the driver of the dialogue.
struct basic_option_flags {
    bool tbat = false;    // batch
    bool tbpr = false;    // brief prompts
    char tsti = 'n';      // "n" none, "u" taking inputs from, "a" adding to a Stored-input file
    bool tsif = false;    // storing inputs on a file
    bool tlog = false;    // a LOG file is open
    bool tlogop = true;   // the temporary LOG file is still open
    bool trpt = false;    // a report file is open
    bool kptlog = false;  // keep the temporary LOG file
};

// Units of the Stored-input, LOG and stored-inputs files, kept from one
// zvpbop call to the next.
struct zvpbop_units_module {
    int stiun = 0;
    int logun = 0;
    int sifun = 0;
    void reset() { *this = zvpbop_units_module{}; }
};
inline zvpbop_units_module zvpbop_units;

void zvbop(std::string_view curopt, bool& isbop, std::string& errmes);

// onoff "+" selects, "-" deselects; mes receives the confirmation (70
// characters, blank-padded).
void zvpbop(std::string_view onoff, std::string_view curopt, basic_option_flags& flags, std::string& mes,
            std::string_view prognv, std::string& errmes);

void zvcbop(std::string_view prognv, bool docommandline, bool jstcml, std::string& errmes);

// part "top" or "bot".
void zvdbop(std::string_view prname, std::string_view part, const basic_option_flags& flags, std::string& errmes);

void zvsbop(bool tbat, bool tbpr, std::string& errmes);
void zvsbop2(bool tbat, bool tbpr, bool initialisedebg, std::string& errmes);

// Whether the file is the one chosen (dro, dre) to delete at the end of the
// run; and the refusal of such a file as an input of the run.
bool is_file_to_delete_at_end(std::string_view name);
void refuse_input_to_delete(std::string_view name, std::string_view use, std::string& errmes);

// Switches chosen entries of `debug` (its size is mmdeb) to 1.
void zvdbsl(std::span<int> debug, std::string& errmes);

}  // namespace startup
