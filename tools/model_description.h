// The model description: one readable text file that holds the model's tables
// (identity values, sets, subsets, logical files, coefficients, variables, the
// statement table in model order, reads, writes, displays, updates, equations
// and the stored submatrices). The auxiliary-file writer and the model's array
// sizing take their tables from it; nothing else keeps a second copy.
//
// Grammar, line by line:
//   - '#' starts a comment that runs to the end of the line (outside quotes);
//     blank lines are ignored;
//   - every other line is one record: a record word, then fields separated by
//     blanks or tabs;
//   - a field is a bare word, a double-quoted text (no escapes; the text may
//     hold blanks, '#' and '='), or key=value where value is a bare word or a
//     quoted text; lists inside a value are separated by commas;
//   - "-" as a value means an empty list or no entry.
// Records (positional fields first, then keys in any order):
//   identity <tag> <value>...
//   set <no> <name> from=list|file|condition|subset [elements=a,b,...]
//       [file=<fileno> header=<hhhh>] [big=<setno> room=<subsetno>]
//       [bound=<n>] [type=n|i] [postsim=y|n] [label="..."]
//   subset <no> small=<setno> big=<setno> [kind=<letter>] [postsim=y|n]
//   file <no> <logical name> origin=old|new|und form=h|t [actual="..."]
//       [updated=y|n] [label="..."]
//   coef <no> <name> type=r|i args=<setno,...>|- computed=all|part|none
//       [updated=y|n] [vpq=<letter>] [postsim=y|n] [assigned=<letter>]
//       [domain=<setno> codomain=<setno>] [label="..."]   (set mappings)
//   var <no> <name> args=<setno,...>|-|? [stat=c|b|s|B|o] [bseq=<eqno>] [levels=<coefno>|-]
//       [vpq=<letter>] [label="..."]
//   stmt <from>[..<to>] kind=<kk> [tbn=<n>] [coefs=<csno,...>] [line=<n>]
//       [postsim=y|n]   (a range gives consecutive table numbers from tbn on)
//   read <no> coef=<csno> file=<fileno> header=<hhhh> [longname="..."]
//   write <no> coef=<csno> file=<fileno> header=<hhhh> [longname="..."]
//       [label="..."] [var=y|n]
//   display <no> coef=<csno> [label="..."]
//   update <no> coef=<csno> kind=<letter> uses=<+csno|-vcno,...>
//   equation <no> <name> args=<setno,...>|-|? stat=c|e|b|? [label="..."]
//   submatrix <driver> <k> eq=<eqno> var=<vcno>|?
//   ('?' marks a value not yet recorded)
//   fact <word> [values...]
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// A malformed description: what() is "<file>:<line>: <reason>" (line 0 for a
// problem of the description as a whole, such as a missing entry).
class DescriptionError : public std::runtime_error {
public:
    DescriptionError(const std::string& file, int line, const std::string& reason);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

struct DescSet {
    int number = 0;
    std::string name;
    std::string from;                   // "list", "file", "condition", "subset"
    std::vector<std::string> elements;  // from=list
    int file = 0;                       // from=file: logical file number
    std::string header;                 // from=file: header of the names
    int big = 0;                        // from=condition: the set tested
    int room = 0;                       // from=condition: subset holding the flags
    int bound = 0;                      // largest size; 0 = not stated
    char type = 'n';                    // 'n' ordinary, 'i' intertemporal
    char postsim = 'n';
    std::string label;
    int line = 0;
};

struct DescSubset {
    int number = 0;
    int small = 0;
    int big = 0;
    char kind = 's';
    char postsim = 'n';
    int line = 0;
};

struct DescFile {
    int number = 0;
    std::string name;
    std::string origin;  // "old", "new", "und"
    char form = 'h';
    std::string actual;
    char updated = 'n';
    std::string label;
    int line = 0;
};

struct DescCoef {
    int number = 0;
    std::string name;
    char type = 'r';        // 'r' real, 'i' integer
    std::vector<int> args;  // set numbers
    std::string computed;   // "all", "part", "none"
    char updated = 'n';
    char vpq = 'n';
    char postsim = 'n';
    char assigned = 'y';
    int domain = 0;    // set mapping: the set mapped from, 0 if no mapping
    int codomain = 0;  // set mapping: the set whose positions it holds
    std::string label;
    int line = 0;
};

struct DescVar {
    int number = 0;
    std::string name;
    std::vector<int> args;
    bool args_known = true;  // false for args=?: not yet recorded
    char stat = '?';         // '?' when the description does not give it
    int levels = 0;   // coefficient holding the levels values, 0 none
    int bseq = 0;     // equation it is backsolved from, 0 none
    char vpq = 'n';
    std::string label;
    int line = 0;
};

struct DescStatement {
    int number = 0;          // statement number IG
    std::string kind;        // two letters: st ss rd fm sf wr ds ...
    int tbn = 0;             // entry in the table of its kind, 0 none
    std::vector<int> coefs;  // coefficients listed for the statement
    int myxline = 0;
    char postsim = 'n';
    int line = 0;
};

struct DescRead {
    int number = 0;
    int coef = 0;
    int file = 0;
    std::string header;
    std::string longname;
    int line = 0;
};

struct DescWrite {
    int number = 0;
    int coef = 0;
    int file = 0;
    std::string header;
    std::string longname;
    std::string label;
    bool var = false;
    int line = 0;
};

struct DescDisplay {
    int number = 0;
    int coef = 0;
    std::string label;
    int line = 0;
};

struct DescUpdate {
    int number = 0;
    int coef = 0;
    char kind = 'c';
    std::vector<int> uses;  // +coefficient or -variable numbers
    int line = 0;
};

struct DescEquation {
    int number = 0;
    std::string name;
    std::vector<int> args;
    bool args_known = true;
    char stat = '?';
    std::string label;
    int line = 0;
};

struct DescSubmatrix {
    std::string driver;  // group driver that reads it, e.g. "m00011"
    int order = 0;       // position among that driver's stored submatrices
    int equation = 0;
    int variable = 0;  // 0 when not yet recorded
    int line = 0;
};

struct ModelDescription {
    std::string file;
    std::map<std::string, std::vector<std::string>> identity;  // by tag
    std::vector<DescSet> sets;            // index = number - 1
    std::vector<DescSubset> subsets;
    std::vector<DescFile> files;
    std::vector<DescCoef> coefs;
    std::vector<DescVar> vars;
    std::vector<DescStatement> statements;
    std::vector<DescRead> reads;
    std::vector<DescWrite> writes;
    std::vector<DescDisplay> displays;
    std::vector<DescUpdate> updates;
    std::vector<DescEquation> equations;
    std::vector<DescSubmatrix> submatrices;  // in file order
    std::map<std::string, std::vector<std::string>> facts;

    // Lookups by number; nullptr when the number has no entry.
    const DescSet* set(int n) const;
    const DescSubset* subset(int n) const;
    const DescCoef* coef(int n) const;
    const DescVar* var(int n) const;
    const DescStatement* statement(int n) const;
};

// Parses a description held in text; name is used in error messages.
ModelDescription parse_model_description(std::string_view text, const std::string& name);

// Reads and parses the description file at path.
ModelDescription load_model_description(const std::string& path);

}  // namespace tools
