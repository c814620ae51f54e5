// The reader of the extra statements of a Command file ("xfile", "xset",
// "xsubset", "xwrite", "xdisplay", "xtransfer", "xpostsim"): the statement
// context every parser passes on, the reader's state (module fhsdec), the
// checking flags (fhpflags), the program-kind record (jwl1), the subset count
// before the current statement (nssbfi), the tokenizer fhsnt2 and the two
// error reporters.
//
// Positions are 1-based positions in the Command file's character store
// (input::zvcm.cmch, whose element p is index p - 1). All state is global and
// belongs to the main thread: the statements are checked one after another at
// start-up.
#pragma once

#include <string>
#include <string_view>

#include "input/command_file.h"

namespace extra_statements {

// Length of the parsers' token field.
inline constexpr int lltoken = 255;

// The statement being read: the Command file's statement store (capacities
// mmcm and mmcmch, starts cmst, ends cmen, characters cmch), the statement's
// number, the end position of its text, the statement-mode flag (always set
// in this program) and the message field a routine fills before it stops.
struct statement_context {
    const input::zvcm_module& cm;
    int cmdnum = 0;
    int cmchen = 0;
    bool extras = true;
    std::string& errmes;

    // The character at 1-based store position pos (a blank outside the store).
    char at(int pos) const;
};

// Module fhsdec: the reading position, one saved copy of it, the error counts
// and the flags of the current statement.
struct fhsdec_module {
    int rdlno = 0;       // line number handed to the reporters (unused in statement mode)
    int rdcpos = 0;      // position of the character read last
    std::string rdlin;   // model-file line: never filled in statement mode
    int rdlen = 0;
    int stlno = 0, stcpos = 0, stlen = 0;  // the saved copy (fhssrp, fhsrrp)
    std::string stlin;
    bool stok = false;   // a saved copy is held
    bool zvok = true;    // no error in the current statement
    bool zvsyok = true;  // no syntax error in the current statement
    int nsyer = 0;       // syntax errors reported
    int nsmer = 0;       // semantic errors reported
    char dfpostsim = 'n';       // post-simulation letter new entries receive
    char currentpostsim = 'n';  // whether the statement being read is a post-simulation one
    bool rqszub = false;
    bool locends = false;  // the location being read (fhsloc) ends after its file name
    void reset() { *this = fhsdec_module{}; }
};
inline fhsdec_module fhsdec;

// Module fhpflags: semantic checking is on; no error in any extra statement.
struct fhpflags_module {
    bool semchk = false;
    bool semok = false;
    void reset() { *this = fhpflags_module{}; }
};
inline fhpflags_module fhpflags;

// Record jwl1: the kind of program the statements are checked for.
struct jwl1_record {
    bool kalvid = false;
    bool zazuvi = false;
    void reset() { *this = jwl1_record{}; }
};
inline jwl1_record jwl1;

// Record nssbfi: the number of subsets before the current statement.
struct nssbfi_record {
    int nssbefig = 0;
    void reset() { *this = nssbfi_record{}; }
};
inline nssbfi_record nssbfi;

// Back to the state before any extra statement was read (for tests).
void reset_statement_reader();

// The next token of the current statement. type: 'n' name, 'd' integer,
// 'r' real, 'q' quoted text (without the quotes), 'i' label text (between
// '#'), 'o' operator or punctuation (";" included; "<", ">", "<=", ">=", "<>"
// come back as LT, GT, LE, GE, NE; operator words in upper case), '$' the
// word $POS, 'f' end of the text, 'e' an error already reported. token holds
// the text (token.size() == ltoken; a single blank with ltoken 1 for 'f', 'e'
// and empty quoted text); sttok is the position of its first character.
void fhsnt2(bool echo, char& type, int& sttok, std::string& token, int& ltoken, statement_context& ctx);

// A syntax error at position secpos of the current statement: the statement
// window with "?" under the position, then the counts and flags
// (nsyer + 1; semok, zvok and zvsyok cleared).
void fhsse2(int selno, int secpos, statement_context& ctx);

// A semantic error at position secpos: the same window with "Semantic";
// nsmer + 1; semok and zvok cleared. Stops the run while semchk is clear.
void fhsme2(int selno, int secpos, statement_context& ctx);

// Writes a parser's explanation line in mode "b": terminal, LOG file and the
// INF file (fhunits.infun).
void parser_line(std::string_view text);

}  // namespace extra_statements
