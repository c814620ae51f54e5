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
//       XXPR, XXCP, DTXT and 90CD, when given, must equal the program's own
//       identity; TSFN <model source> <stored-input name>; COPR 4|8;
//       STFL "<line>"... the lines of the stored-input file (written only
//       when given)
//   set <no> <name> from=<origin> [bound=<n>] [type=n|i] [sizecoef=<csno>]
//       [postsim=y|n] [label="..."] and the keys of its origin:
//     from=list elements=a,b,...       element names fixed with the model
//                                      (with type=i: an intertemporal set of
//                                      fixed names)
//     from=file file=<fileno> header=<hhhh>
//                                      element names read from a data file
//     from=condition big=<setno> room=<subsetno>
//                                      the members of set big that pass a
//                                      condition; the flags are kept in the
//                                      map of subset room (small=this set
//                                      big=<big>, kind=f)
//     from=subset                      elements not known (size from
//                                      sizecoef=, which it needs)
//     from=expression expr="<text>"    a set expression over sets declared
//                                      before it: set names, single elements
//                                      in single quotes ('x'), the operators
//                                      union, intersect, + (disjoint union),
//                                      - (complement), \ (relative
//                                      complement), and brackets; all five
//                                      operators group from the left, e.g.
//                                      expr="A union (B - C) + 'x'"
//     from=equal equal=<setno>         the same elements as an earlier set
//                                      (the two may differ in type=)
//     from=product factors=<setno>,<setno>
//                                      the product of two earlier sets
//     from=ranked ranks=<setno> rankcoef=<csno>|rankvar=<vcno> order=up|down
//                                      the elements of an earlier set ordered
//                                      by the values of a real coefficient or
//                                      a variable over that set
//     from=range type=i first=<n> last=<n> stem=<text> [firstcoef=<csno>]
//                [lastcoef=<csno>]     an intertemporal set of the periods
//                                      first to last, named by the stem; the
//                                      value of an integer coefficient is
//                                      added to first or last when given
//       (bound: largest size; by default the size of a listed set or a fixed
//       range, and for the other derived sets the largest size their
//       operands allow; sizecoef: the integer coefficient giving the size,
//       with from=list, file or subset)
//   subset <no> small=<setno> big=<setno> [kind=e|n|s|C|f] [postsim=y|n]
//       [file=<fileno> header=<hhhh>]
//       (how the run verifies the relation and builds its map: e by the
//       element names of both sets; n by the element numbers read from
//       file= header= (the kind when file= is given); s through earlier
//       subset declarations (the default); C the small set is the
//       complement expr="<big> - <other>" of a set in the big one; f the
//       map is made by the working-out of the conditional small set, whose
//       room= names this subset)
//   file <no> <logical name> origin=old|new|und form=h|t|g [actual="..."]
//       [updated=y|n] [order=row|col|sso|sse] [separator=<c>] [label="..."]
//       (form g: a GAMS file; order: the layout of a new text file, row by
//       default, sso spreadsheet and sse the element-labelled spreadsheet
//       layout that WRITE(TABLE) needs; separator: the character between
//       the values of the two spreadsheet layouts, "," by default)
//   coef <no> <name> type=r|i args=<setno,...>|- computed=all|part|none
//       [updated=y|n] [vpq=<letter>] [postsim=y|n] [assigned=<letter>]
//       [domain=<setno> codomain=<setno> [onto=y|n]] [rangetest=y|n]
//       [range="<op><bound>[<op><bound>]"] [label="..."]
//       (domain/codomain: set mappings; onto=y: a mapping declared ONTO,
//       which must reach every element of its codomain (default n);
//       rangetest=y: the coefficient's values carry a range test;
//       range: the values' required range, one or two conditions, each an
//       operator GE, GT, LE or LT followed at once by a number of at most
//       20 characters, e.g. range="GE0" or range="GT0LE1")
//   var <no> <name> args=<setno,...>|-|? [stat=c|b|s|B|o] [bseq=<eqno>] [levels=<coefno>|-]
//       [coefs=<csno,...>] [vpq=<letter>] [change=p|c] [label="..."]
//       (bseq: required with stat=b, the equation it is backsolved from;
//       allowed with stat=s, the equation it was substituted from;
//       coefs: the coefficients listed for the variable, by default its
//       levels coefficient when it has one; change: p a percentage change
//       (the default), c an ordinary change)
//   stmt <from>[..<to>] kind=<kk> [tbn=<n>] [coefs=<csno,...>] [line=<n>]
//       [column=<n>] [postsim=y|n]
//       (a range gives consecutive table numbers from tbn on; kind=fm points
//       at formula tbn, kind=lp is a loop's begin or end and takes no tbn;
//       the first entry of a kind=fm statement may be -1: a formula of the
//       preliminary pass that computes no coefficient, such as a set
//       formula, followed by the coefficients it reads)
//   formula <no> [init=y|n] [type=u|e] [ras=y|n] [random=y|n]
//       [initfile=<fileno> initheader=<hhhh> initlongname="..."]
//       (optional attributes of formula <no>, the formula of the kind=fm
//       statement with tbn=<no>; its coefficient is that statement's first)
//   index <no> <name>                       (index names, in order)
//   loop <no> <name> index=<name> set=<setno> begin=<igno> end=<igno>
//       (the loop's begin and end statements are kind=lp; an index name not
//       given by an index record is added after them)
//   read <no> coef=<csno> file=<fileno> header=<hhhh> [longname="..."]
//       [ifexists=y|n] [byelements=y|n]
//       (byelements=y: a set mapping read as element names of its codomain)
//   write <no> coef=<csno>|set=<setno>|columns=<+csno|-vcno,...>
//       file=<fileno> [header=<hhhh>] [longname="..."] [label="..."]
//       [var=y|n] [args=<item,...>] [table=S|L|N] [byelements=y|n]
//       (set=: the elements of a set; columns=: WRITE(TABLE), the
//       coefficients (+) and variables (-) side by side, table= the row
//       labels: S short element names (the default), L long ones, N none,
//       to a new text file of order sso or sse; a write of a set mapping
//       writes element numbers, or with byelements=y the codomain's element
//       names; header=: required for a Header Array file only)
//   display <no> coef=<csno> [var=y|n] [args=<item,...>] [label="..."]
//       (args=: the part written, one item per argument of the coefficient
//       (of the first column of a table): a set number, the argument's own
//       set or a subset of it, or <element>@<setno>, one element of a
//       listed set that is the argument's set or a subset of it; by default
//       every argument over its whole set)
//   transfer <no> from=<fileno> to=<fileno> header=<hhhh> [ifexists=y|n]
//   mapfn <no> domain=<setno> codomain=<setno> [for=t|g]
//   update <no> coef=<csno> kind=<letter> uses=<+csno|-vcno,...>
//   equation <no> <name> args=<setno,...>|-|? stat=c|e|b|? [label="..."]
//   occurs <eqno> vars=<item,...>
//       (the submatrices of the equation, one item each, one item per
//       variable; an item is a variable number, optionally followed by
//       @<setno> once per term at a fixed element: the variable's argument
//       over the parent set of that one-element set (a subset record
//       small=<setno>) takes only that element, e.g. 73@17@18)
//   closure exogenous=<item,...>            (once: the exogenous variables,
//       items as in occurs, e.g. 73@4: only the elements of set 4)
//   submatrix <driver> <k> eq=<eqno> var=<vcno>|? [entry=cf|rc]
//       [coef=<csno>] [const=<text>] [sign=+|-] [further=<setno,...>]
//       [vipos=<n,...>|-] [cipos=<n,...>|-]
//       (the stored submatrix's entries: entry=cf the values of coef,
//       entry=rc the constant const (at most 20 characters); sign + or -;
//       vipos for each variable argument, cipos for each coefficient
//       argument: the loop 1 to 4 over the equation's sets, 5 to 8 over the
//       further sets, or -e for element e; further: the sets of loops 5 to 8,
//       by default the sets of the arguments that those loops index, in loop
//       order; type=, vpos= and cpos= are other names of entry=, vipos= and
//       cipos=; without entry= the contents are not yet recorded)
//   text <kind> <no> [<no>]: <statement>;
//       (a statement in the model's own language, from which the writer
//       makes the token header that the arithmetic error report reads back:
//       fm <formula>, ud <update>, bs <equation> <variable> a backsolve,
//       sm <equation> <variable> the entry of a submatrix. The text runs
//       from after the colon to the first ';' outside double quotes and may
//       run over several lines, which are joined with one blank; a '#' in it
//       is part of the text, not a comment. The language is described in
//       tools/statement_text.h)
//   complementarity <no> <name> type=L|U|B var=<vcno> varcoef=<csno>
//       expr=<vcno> exprcoef=<csno> dummy=<vcno>
//       [lower=<number>|lowercoef=<csno>] [upper=<number>|uppercoef=<csno>]
//       [lowerdiff=<vcno> lowerdiffcoef=<csno>]
//       [upperdiff=<vcno> upperdiffcoef=<csno>]
//       (a variable kept within a lower bound (type=L), an upper bound (U)
//       or both (B), with an expression whose sign depends on where the
//       variable lies; the name has at most 20 characters. var= is the
//       variable and varcoef= the coefficient of its levels; expr= is the
//       variable that stands for the expression and exprcoef= the
//       coefficient of its levels: the complementarity has one component per
//       component of exprcoef, whose argument sets must lie within those of
//       varcoef, argument by argument. dummy= is the dummy variable. A bound
//       is a number written as text (lower=1, upper="1.1"; at most 20
//       characters) or a real coefficient over sets that hold those of
//       exprcoef (lowercoef=, uppercoef=). A bound coefficient that holds the
//       levels of a variable needs its difference variable and that
//       variable's levels coefficient (lowerdiff= lowerdiffcoef=, upperdiff=
//       upperdiffcoef=); no other bound takes them. var=, expr=, dummy= and
//       the difference variables are distinct condensed variables (stat=c);
//       expr=, dummy= and the difference variables range over the sets of
//       exprcoef, var= and expr= over those of their levels coefficients.
//       varcoef=, exprcoef= and a bound coefficient that holds a variable's
//       levels are updated in the simulation (updated=y, not postsim=y):
//       the run compares their values before and after each step.
//       A model with complementarities has the condensed variable "$del_Comp"
//       without arguments, which the run shocks by 1. The writer puts numcp
//       in the AXS header and one column of 11 integers (CPIN: varcoef,
//       exprcoef, var, expr, lowercoef, uppercoef, dummy, lowerdiffcoef,
//       lowerdiff, upperdiffcoef, upperdiff; 0 where not given) and one
//       63-character text (CPCH: the type letter, the lower and upper bound
//       kinds "s" text or "a" coefficient (blank when there is no such
//       bound), the name in 20 characters, the lower and the upper bound
//       text in 20 each) per complementarity in the AXT file.)
//   ('?' marks a value not yet recorded)
//   fact <word> [values...]
//       (facts the writer reads: numucs <n>; extra-statements, with no
//       values: the model allows a Command file to add statements to a run)
//
// The index table (index_names below, the AXT header INNM) holds the index
// records in their order, then the index of every loop that no index record
// names, in loop order, then every index that a text uses and nothing before
// names, in order of first use: the numbers that records and loops give stay
// as they were, and the texts only add.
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
    std::string from;                   // "list", "file", "condition", "subset", "expression",
                                        // "equal", "product", "ranked", "range"
    std::vector<std::string> elements;  // from=list
    int file = 0;                       // from=file: logical file number
    std::string header;                 // from=file: header of the names
    int big = 0;                        // from=condition: the set tested
    int room = 0;                       // from=condition: subset holding the flags
    int bound = 0;                      // largest size; 0 = not stated
    char type = 'n';                    // 'n' ordinary, 'i' intertemporal
    int first = 0;                      // type=i: integer of the first element
    int last = 0;                       // type=i: integer of the last element
    std::string stem;                   // type=i: stem of the element names
    int sizecoef = 0;                   // integer coefficient giving the size, 0 none
    int firstcoef = 0;                  // from=range: coefficient added to first, 0 none
    int lastcoef = 0;                   // from=range: coefficient added to last, 0 none
    std::string expr;                   // from=expression: the text as written
    std::vector<int> codes;             // from=expression: the coded terms (set numbers,
                                        // operator codes -1 to -7, singletons below -20)
    std::vector<std::string> singletons;  // from=expression: the single elements, in order
    int equal = 0;                      // from=equal: the set it equals
    std::vector<int> factors;           // from=product: the two factors
    int ranks = 0;                      // from=ranked: the set ranked
    int rankcoef = 0;                   // from=ranked: coefficient of the values, or 0
    int rankvar = 0;                    // from=ranked: variable of the values, or 0
    char order = 'u';                   // from=ranked: 'u' up from the smallest, 'd' down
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
    int file = 0;        // file holding the element numbers, 0 none
    std::string header;  // header of those element numbers
    int line = 0;
};

struct DescFile {
    int number = 0;
    std::string name;
    std::string origin;  // "old", "new", "und"
    char form = 'h';     // 'h' Header Array, 't' text, 'g' GAMS
    std::string actual;
    char updated = 'n';
    std::string order;     // layout of a new text file: "row", "col", "sso", "sse"; else empty
    char separator = ',';  // between the values of the spreadsheet layouts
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
    char rangetest = 'n';
    char onto = 'n';   // set mapping declared ONTO
    std::string range; // required range, e.g. "GE0" or "GT0LE1"; empty: none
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
    int bseq = 0;     // equation it is backsolved (stat=b) or substituted (stat=s) from, 0 none
    std::vector<int> coefs;    // coefficients listed for the variable
    bool coefs_given = false;  // false: the levels coefficient, if any
    char vpq = 'n';
    char change = 'p';  // 'p' percentage change, 'c' ordinary change
    std::string label;
    int line = 0;
};

struct DescStatement {
    int number = 0;          // statement number IG
    std::string kind;        // two letters: st ss rd fm sf wr ds ...
    int tbn = 0;             // entry in the table of its kind, 0 none
    std::vector<int> coefs;  // coefficients listed for the statement
    int myxline = 0;
    int myxcolumn = 1;
    char postsim = 'n';
    int line = 0;
};

struct DescFormula {
    int number = 0;  // the formula entry (tbn of its kind=fm statement)
    char init = 'n';
    char type = 'u';
    char ras = 'n';
    char random = 'n';
    int initfile = 0;  // FORMULA(INITIAL): logical file of its updated values, 0 none
    std::string initheader;
    std::string initlongname;
    int line = 0;
};

struct DescIndex {
    int number = 0;
    std::string name;
    int line = 0;
};

struct DescLoop {
    int number = 0;
    std::string name;
    std::string index;
    int set = 0;
    int begin = 0;  // statement numbers of the loop's begin and end
    int end = 0;
    int line = 0;
};

struct DescTransfer {
    int number = 0;
    int from = 0;
    int to = 0;
    std::string header;
    char ifexists = 'n';
    int line = 0;
};

struct DescMapfn {
    int number = 0;
    int domain = 0;
    int codomain = 0;
    char needed = 't';
    int line = 0;
};

struct DescOccurs {
    int equation = 0;
    std::vector<int> vars;             // one submatrix each, in order
    std::vector<std::vector<int>> at;  // per item: the one-element sets of its terms (empty: whole sets)
    int line = 0;
};

struct DescRead {
    int number = 0;
    int coef = 0;
    int file = 0;
    std::string header;
    std::string longname;
    char ifexists = 'n';
    bool byelements = false;  // a set mapping read as element names
    int line = 0;
};

// One argument of a WRITE or DISPLAY: a set, or one element of a set.
struct DescArgument {
    int set = 0;          // the set written over, or the set the element counts in
    std::string element;  // empty: the whole set
    int element_number = 0;  // position of element in set (worked out when the description is checked)
};

struct DescWrite {
    int number = 0;
    int coef = 0;              // coefficient or variable (for a table: its first column); 0 for a set
    int set = 0;               // set= : the set whose elements are written, 0 none
    std::vector<int> columns;  // WRITE(TABLE): +coefficient or -variable numbers
    char table = 'n';          // 'n' no table, else 'S', 'L' or 'N'
    bool byelements = false;   // a set mapping written as element names
    int file = 0;
    std::string header;
    std::string longname;
    std::string label;
    bool var = false;
    std::vector<DescArgument> args;  // empty: every argument over its whole set
    int line = 0;
};

struct DescDisplay {
    int number = 0;
    int coef = 0;
    bool var = false;
    std::vector<DescArgument> args;  // empty: every argument over its whole set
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
    std::string entry;         // "cf", "rc", or "" when not yet recorded
    int coef = 0;              // entry=cf: the coefficient
    std::string constant;      // entry=rc: the constant as text
    char sign = '+';
    std::vector<int> further;  // the sets of loops 5 to 8
    bool further_given = false;
    std::vector<int> vipos;
    std::vector<int> cipos;
    int line = 0;
};

// One complementarity (a complementarity record); 0 for a number not given.
struct DescComplementarity {
    int number = 0;
    std::string name;         // at most 20 characters
    char type = 'L';          // 'L' lower bound only, 'U' upper bound only, 'B' both
    char lower_kind = ' ';    // 's' a number as text, 'a' a coefficient, ' ' no lower bound
    std::string lower_text;   // lower_kind 's': the number as written
    int lower_coef = 0;       // lower_kind 'a': the coefficient holding the bound
    char upper_kind = ' ';    // the same for the upper bound
    std::string upper_text;
    int upper_coef = 0;
    int var_coef = 0;         // coefficient of the variable's levels
    int expr_coef = 0;        // coefficient of the expression's levels
    int var = 0;              // the variable
    int expr_var = 0;         // the variable standing for the expression
    int dummy = 0;            // the dummy variable
    int lower_diff_coef = 0;  // levels coefficient of the lower-bound difference
    int lower_diff = 0;       // the lower-bound difference variable
    int upper_diff_coef = 0;
    int upper_diff = 0;
    int line = 0;
};

// One statement text (a text record).
struct DescText {
    std::string kind;  // "fm", "ud", "bs" or "sm"
    int first = 0;     // formula or update number; equation number for bs and sm
    int second = 0;    // variable number for bs and sm, else 0
    std::string text;  // the statement as written (lines joined with one blank)
    std::vector<std::string> cells;  // its token cells, 4 characters each (worked out on load)
    int line = 0;       // its first line
    int last_line = 0;  // the line of its ';'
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
    std::map<int, DescFormula> formulas;     // attributes given, by formula number
    std::vector<DescIndex> indexes;
    std::vector<DescLoop> loops;
    std::vector<DescTransfer> transfers;
    std::vector<DescMapfn> mapfns;
    std::vector<DescOccurs> occurs;          // in file order, one per equation at most
    std::vector<int> closure_exogenous;
    std::vector<std::vector<int>> closure_at;  // per exogenous item, as DescOccurs::at
    bool has_closure = false;
    std::map<std::string, std::vector<std::string>> facts;
    std::vector<DescComplementarity> complementarities;  // index = number - 1
    std::vector<DescText> texts;          // in file order
    std::vector<std::string> index_names;  // the index table (see above), worked out on load

    // Lookups by number; nullptr when the number has no entry.
    const DescSet* set(int n) const;
    const DescSubset* subset(int n) const;
    const DescCoef* coef(int n) const;
    const DescVar* var(int n) const;
    const DescStatement* statement(int n) const;
    const DescEquation* equation(int n) const;
};

// One condition of a required range: operator GE, GT, LE or LT and its bound.
struct RangeCondition {
    std::string op;
    float bound = 0.0F;
};

// The conditions of a required range as range= gives it; throws
// std::invalid_argument naming the fault when the text is malformed.
std::vector<RangeCondition> required_range_conditions(const std::string& range);

// Whether value meets every condition (a NaN meets none).
bool meets_required_range(float value, const std::vector<RangeCondition>& conditions);

// The 0-based argument of the variable over the parent set of the one-element
// set (a subset record small=one_element_set big=that set), or -1 if none.
int fixed_argument(const ModelDescription& d, int variable, int one_element_set);

// The name of the AXT header that holds a text's token cells: "FM" and the
// formula number, "UD" and the update number, "SME"/"BSE", the equation
// number, "V" and the variable number.
std::string text_header_name(const DescText& t);
// The same as the arithmetic error report names it: a formula's header
// carries the action number that its routine records, the routine's own
// number, which counts every formula of the model, set formulas included, in
// statement order (in Brantel the set formulas s00111 to s00127 come between
// formulas 110 and 111, so formula 111 is the routine s00128). The other
// kinds are named as above.
std::string text_header_name(const ModelDescription& d, const DescText& t);

// What loading does with the statement texts. The auxiliary-file writer needs
// them checked and turned into token cells; that is most of the work of
// loading a large model, so a caller that needs only the model's tables (a
// test fixture, the synthetic data) keeps them as written: their cells stay
// empty, the writer then writes no token headers, and the index table holds
// only the index records and the loop indices.
enum class statement_texts { checked, as_written };

// Parses a description held in text; name is used in error messages.
ModelDescription parse_model_description(std::string_view text, const std::string& name,
                                         statement_texts texts = statement_texts::checked);

// Reads and parses the description file at path.
ModelDescription load_model_description(const std::string& path, statement_texts texts = statement_texts::checked);

}  // namespace tools
