// The Command file in memory. At start-up the run driver has the Command file
// read from disk once (kyrwcmf: lines, with the command-line parameters <p0>
// to <p9> replaced), then matched twice against the statement templates
// (kyrcmf: a counting pass that sizes the store, a storing pass that fills
// it). After that nothing reads the file again: every subsystem finds its
// statements in the store through the queries of input/statement_queries.h.
//
// Stored form of a statement: its words separated by exactly one blank, ending
// with the word ";". A word that matched template alternatives is stored as
// the template spells the alternative; a word that matched "*" or "..." is
// stored as typed. A verbal description keeps its lines, each line end marked
// by the character of code 1 (npch).
//
// Positions are 1-based throughout, as in the stored-statement reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace input {

inline constexpr int rdwid = 512;    // characters read of each Command-file line
inline constexpr int mwidok = 500;   // characters allowed before a comment
inline constexpr int lvbdsc = 79;    // width of a verbal-description line
inline constexpr int mmscmd = 130;   // capacity of the template table
inline constexpr int lltemplate = 256;
inline constexpr char tab_char = '\t';
inline constexpr char ctrlz_char = '\x1a';
inline constexpr char npch = '\x01';  // line break inside a stored statement

// The Command-file store (module zvcm). Element k of cmst, cmen and cmch is
// index k - 1. A statement that a query has taken has its cmst negated.
struct zvcm_module {
    std::vector<std::string> cmflines;  // lines of 512 characters, blank-padded
    int numcmflines = 0;
    int dimcmflines = 0;
    bool cmflines_allocated = false;

    std::vector<char> cmch;
    std::vector<int> cmst;
    std::vector<int> cmen;
    int ncm = 0;
    int mmcm = 0;
    int mmcmch = 0;
    bool allocated = false;

    // Text of statement k (1-based), whether taken or not.
    std::string statement(int k) const;
    void reset() { *this = zvcm_module{}; }
};
inline zvcm_module zvcm;

// The fields of module kybas1 that the Command-file parameters and the new
// Command file use (filled by the run driver from the command line).
struct kybas1_cmf_record {
    std::string origcmfname;                 // the Command file as the user gave it
    bool newcmffilewritten = false;          // set by kyrwcmf
    bool cmfparamset[10] = {};               // -pN= given
    std::string cmfparam[10];                // its value (at most 512 characters)
    int lencmfparam[10] = {};                // its length
    bool newcmfsetcommandline = false;       // -newcmf= given
    std::string newcmfnamecommandline;       // its name
    // " " normally, "r" or "n" in the automated real or nominal homogeneity
    // simulation (read by the verbal description).
    char autohomosimtodo = ' ';
    void reset() { *this = kybas1_cmf_record{}; }
};
inline kybas1_cmf_record kybas1_cmf;

// Whether a parameter reference was found in the file as read, and whether one
// was found before the comment of its line. Only ever set during a run.
struct cmf_param_flags {
    bool foundparamorigfile = false;
    bool foundparamnoncommentpart = false;
};
inline cmf_param_flags cmf_params_found;

// ---- Store allocation ------------------------------------------------------

// action "p": allocate cmst, cmen (n1 each) and cmch (n2); "d": release the
// existing arrays, then allocate. Allocation over an existing store, or a
// release of a missing one, stops the run.
void zvalcm(std::string_view action, int n1, int n2, std::string& errmes);
// Re-creates cmflines with nlines lines (at least one) of 512 blanks.
void zvalcmfl(int nlines, std::string& errmes);

// ---- Reading the file --------------------------------------------------------

// Reads thiscmfname into cmflines, replacing parameter references; writes the
// new Command file when the command line asked for one (its name is returned
// in newcmfname, blank otherwise).
void kyrwcmf(std::string_view thiscmfname, std::string& newcmfname, std::string& errmes);

// The statement templates in table order (119 of them); the "method" template
// takes "path" as well when debug option 130 is already set.
std::vector<std::string> statement_templates();

// Matches cmflines against the templates: prelim true is the counting pass
// (leaves ncm and, in cmst(1), the character count), false the storing pass.
void kyrcmf(bool prelim, std::string& errmes);

// The reader. unit is always 0 (lines from cmflines). doneok is false when a
// statement was wrong (reported in the storing pass).
void cmrdf(int unit, const std::vector<std::string>& scmd, bool prelim, bool& doneok,
           std::string& errmes);

// ---- Line rules shared with other readers --------------------------------------

// One statement word against one template word. match receives the stored
// form (cut to or padded to match.size() when that is not 0); endm its length,
// 1 when there is no match.
void cmmat(std::string_view word, std::string_view target, bool& ismat, std::string& match, int& endm,
           std::string& errmes);

// The nword-th blank-separated word of text (nword >= 1).
void cmsubw(std::string_view text, int nword, bool& found, int& stpos, int& endpos, std::string& errmes);

// The comment rule, in place: "!" starts a comment, "!!" stands for one "!".
// newlen: the length of the part before the comment.
void zvisex(std::string& line, int& newlen, std::string& errmes);

// Copies instr to outstr (blank-filled first; it must be at least as long):
// characters of spstr become blanks; control characters (0-31, 127) not in
// igstr become repchar and are counted, the first one's position in fstpos.
void zvrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, std::string& outstr, bool& anycc, int& fstpos, int& numcc,
             std::string& errmes);
void zvrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr, std::string& outstr,
            bool& anycc, int& fstpos, std::string& errmes);

// ---- "<cmf>" in file names --------------------------------------------------------

// Replaces every "<repkey>" (letters in either case) in string by repstr; with
// repok false an occurrence stops the run. Enclosing double quotes are
// removed first; quotes around nothing but blanks stop the run (user error).
// string keeps its length when it has one (size > 0).
void zvreps(std::string_view repkey, bool repok, std::string_view repstr, std::string& string,
            std::string& errmes);

// ---- Counting the extra statements ---------------------------------------------------

struct extra_statement_counts {
    int nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
};
void kycexs(bool iscmdf, const zvcm_module& cm, extra_statement_counts& counts, std::string& errmes);

// Puts the store, the parameter record and the found flags back to their start.
void reset_command_file();

}  // namespace input
