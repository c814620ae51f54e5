// The rebuild of model-language text from token cells (fhcndm2).
#include "extra_statements/compiler/expression_text.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/word_table.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"
#include "files/record_access.h"

namespace extra_statements {

namespace {

// Walks the token cells from stpos to endpos and writes them out as readable model text. Each
// token is read by fhnxt3, turned into fragments and handed to a text_lines object, which breaks
// the lines and sends them where the mode says. Two states carry over from token to token: the
// bracket shape in brtype, and the mode stack in fhstack, which remembers what opened a condition
// so that ECOND can close it. Tokens with arguments place one fragment per argument; the others
// share one placement at the end of the loop. Lines go out as they fill, so a stop midway can
// leave earlier ones written.
constexpr int lltmpelt = 12;  // element names are shown with their first 12 characters
constexpr int maxfragment_on_line = 37;  // an argument fragment longer than this starts a new line

// The throw keeps the code after a failed check from running with the bad value, since callers
// index tables right after their check.
void stop_fhcndm2(std::string_view message, int kind = base::prog_err_id) {
    base::error_stop("FHCNDM2", message, kind);
    throw std::out_of_range("fhcndm2");  // reached only if the stop hands the error back
}

// A name of a model table, trimmed; at least its first character.
std::string shown_name(std::span<const std::string> table, int capacity, int k, std::string_view what) {
    // The usable range is the smaller of the declared capacity and the real table size, so a
    // capacity larger than the table cannot lead past its end.
    const int size = static_cast<int>(table.size()) < capacity ? static_cast<int>(table.size()) : capacity;
    if (k < 1 || k > size) stop_fhcndm2("E-" + std::string(what) + " number " + std::to_string(k) + " out of range");
    const std::string& name = table[static_cast<std::size_t>(k - 1)];
    const std::string_view trimmed = base::trim_right(name);
    if (!trimmed.empty()) return std::string(trimmed);
    // An all-blank name gives one blank and an empty one is replaced by a blank, so the result is
    // not empty.
    return name.empty() ? std::string(" ") : name.substr(0, 1);
}

// An offset with its sign ("+1", "-2").
std::string signed_offset(int offset, std::string& errmes) {
    // Twelve characters hold the longest int with its sign, -2147483648, which takes eleven.
    std::string text(12, ' ');
    int length = 0;
    base::zvistc(offset, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(length));
}

// An index pointer's number in two digits with a leading zero.
std::string pointer_digits(int number) {
    // 3 gives "03", 12 gives "12" and 123 stays "123". Index pointers are stored as negative
    // numbers in tkindn, so callers pass -tkindn there.
    std::string digits = std::to_string(number);
    return digits.size() < 2 ? "0" + digits : digits;
}

// The line being built, its placement rules and where it goes.
class text_lines {
public:
    // Between calls chpos is the column, counted from 1, where the next fragment starts: 6 on a
    // fresh line and 76 on one filled exactly to column 75.
    text_lines(std::string_view mode, int outun) : mode_(mode), outun_(outun) { new_line(); }

    int chpos() const { return chpos_; }

    // A fragment of any token but the arguments of a coefficient, variable,
    // "$POS" or index expression.
    void place(const std::string& add) {
        const int numadd = static_cast<int>(add.size());
        // Operators with an empty text end here, so they neither break a line nor count as unknown
        // tokens.
        if (numadd == 0) return;
        if (numadd > maxadd) stop_fhcndm2("E-NUMADD too long");
        if (chpos_ + numadd > maxlln) {
            write(false);
            new_line();
            // A fresh line has room for columns 6 to 75, so 70 characters are the longest fragment
            // that passes: 6 + 70 = 76 is accepted, 6 + 71 = 77 stops. The earlier test against
            // maxadd alone would let 71 to 75 through.
            if (chpos_ + numadd > maxlln + 1) stop_fhcndm2("E-NUMADD too long");
        }
        put(add);
    }

    // One fragment of an argument list: a fragment longer than 37 characters, or
    // one that would pass column 75, starts a new line.
    void place_argument(const std::string& add) {
        const int numadd = static_cast<int>(add.size());
        // With chpos at 50, a fragment of 25 characters stays on the line (75) and one of 26 moves
        // to the next (76). One of 38 moves in any case, so long arguments start at column 6.
        if (numadd > maxfragment_on_line || chpos_ + numadd > maxlln) {
            write(false);
            new_line();
            if (chpos_ + numadd > maxlln + 1) stop_fhcndm2("E-NUMADD too long");
        }
        put(add);
    }

    // After the last fragment of an argument list.
    void end_arguments() {
        // True only when the last argument filled the line exactly and chpos is 76. The line then
        // goes out as an ordinary one, and finish finds nothing left to write if no token follows.
        if (chpos_ > maxlln) {
            write(false);
            new_line();
        }
    }

    // The last line, when it holds text.
    void finish() {
        // A chpos of 6 means nothing was put on the line since it was started, so no blank last
        // line is written.
        if (chpos_ > 6) write(true);
    }

private:
    void new_line() {
        // The line is one character longer than the text limit, and replace swaps equal lengths in
        // put, so the buffer keeps its size of 76 throughout.
        line_.assign(maxlln + 1, ' ');
        chpos_ = 6;
    }
    void put(const std::string& add) {
        line_.replace(static_cast<std::size_t>(chpos_ - 1), add.size(), add);
        chpos_ += static_cast<int>(add.size());
    }
    // Writes columns 1 to chpos - 1 by mode.
    void write(bool last) {
        // The text keeps its five leading blanks and any trailing ones. The INF file gets this
        // form with five more blanks in front and an empty line after it; the other outputs get
        // the trimmed form.
        const std::string text = line_.substr(0, static_cast<std::size_t>(chpos_ - 1));
        const std::string trimmed(base::trim_right(text));
        if (mode_ == "TER" || mode_ == "BOT") base::zv_to_out_1("t", 0, " " + trimmed + "\\\\n");
        if (mode_ == "BOT" || mode_ == "INF") {
            base::zv_to_out_line("f", fhunits.infun, "     " + text);
            base::zv_to_out_line("f", fhunits.infun, "");
        }
        // In the caller's unit only lines before the last carry the line-end mark, so the caller
        // can go on writing behind the last one.
        if (mode_ == "FIL") base::zv_to_out_1("f", outun_, last ? trimmed : trimmed + "\\\\n");
    }

    std::string mode_;
    int outun_;
    std::string line_;
    int chpos_ = 6;
};

// The mode stack of the open conditions.
void push_text_mode(char entry, std::string& errmes) {
    auto& s = fhstack;
    // Room is made before the top moves, because the entry is stored at the new top straight away.
    if (s.tpmosk + 1 > s.mmmosk) fhamok("d", s.tpmosk + 1, s.mmmosk, errmes);
    ++s.tpmosk;
    stack_entry(s.mosk, s.tpmosk, "FHCNDM2", "mode stack") = entry;
}

// The operators whose text is always the same, and that text.
constexpr base::word_value<std::string_view> fixed_operator_texts[] = {
    {"SM", " * "},    {"*", " * "},     {"R+", " + "},    {"V+", " + "},    {"R-", " - "},   {"V-", " - "},
    {"RN", "-"},      {"VN", "-"},      {"RP", " "},      {":=", " = "},    {"/", " / "},    {"^", "^"},
    {"LE", " LE "},   {"LT", " LT "},   {"GE", " GE "},   {"GT", " GT "},   {"EQ", " EQ "},  {"NE", " NE "},
    {"NOT", " NOT "}, {"AND", " AND "}, {"OR", " OR  "},  {"IN", "IN "},    {"ESUM", ")"},   {"ECE", ")"},
    {"EPROD", ")"},   {"EMAXS", ")"},   {"EMINS", ")"},   {",", " , "},     {";", " ; "},    {"!", " ! "},
    {"BEQ", ""},      {"EEQ", ""},      {"BFM", ""},      {"EFM", ""},      {"BUD", ""},     {"EUD", ""},
    {"BFARG", ""},    {"EFARG", ""},    {"EALL", ""}};

// The sums and their kin, and the names they are written with.
constexpr base::word_value<std::string_view> sum_operator_names[] = {
    {"RSUM", "SUM"}, {"VSUM", "SUM"}, {"RPROD", "PROD"}, {"MAXS", "MAXS"}, {"MINS", "MINS"}};

// The texts of the operators that have one text, the brackets included (they
// cycle through three shapes by depth); false for others.
bool fixed_operator_text(std::string_view op, int& brtype, std::string& add) {
    if (op == "(") {
        // The shape is chosen before the step, so "((a))" from brtype 1 gives "{[a]}": the
        // openings move brtype 1, 2, 3 and the closings move it back 3, 2, 1.
        add = brtype == 1 ? "{" : brtype == 2 ? "[" : "(";
        brtype = brtype % 3 + 1;
        return true;
    }
    if (op == ")") {
        // Here brtype already stands one past the opening bracket, so each value maps to the shape
        // of the level before it: 2 closes "{", 3 closes "[" and 1 closes "(". A change to the
        // shapes must be made in both branches.
        add = brtype == 1 ? ")" : brtype == 2 ? "}" : "]";
        brtype = brtype == 1 ? 3 : brtype - 1;
        return true;
    }
    const std::string_view* text = base::find_word(fixed_operator_texts, op);
    // Leaves add and brtype untouched, so the caller can go on to test the operators whose text
    // depends on the token's index, set or condition.
    if (text == nullptr) return false;
    add = *text;
    return true;
}

}  // namespace

void fhcndm2(std::string_view caller, int unit, int maxsiz, std::span<const std::string> array, int stpos,
             int endpos, std::string_view mode, int outun, const model_names& names, std::string& errmes) {
    BRANTEL_CALLINFO("FHCNDM2");
    // Set up: the caller, the mode stack, the mode.
    if (caller != "myrax" && caller != "kyjw") {
        base::error_stop("FHCNDM2", "E-unexpected caller: " + std::string(caller), base::prog_err_id);
        // Should the stop hand control back, the routine leaves without writing any text; the mode
        // checks below do the same.
        return;
    }
    const bool model_compiler = caller == "myrax";
    if (!fhstack.mosk.allocated()) fhamok("p", 50, 0, errmes);
    if (mode != "INF" && mode != "TER" && mode != "BOT" && mode != "FIL") {
        base::error_stop("FHCNDM2", "E-Invalid MODE value: " + std::string(mode), base::prog_err_id);
        return;
    }
    if (mode == "FIL" && model_compiler) {
        base::error_stop("FHCNDM2", "E-Invalid MODE value for myrax: " + std::string(mode), base::prog_err_id);
        return;
    }
    // Starting empty means that an ECOND without an opener in this range is caught, rather than
    // matched with an entry left by an earlier call.
    fhstack.tpmosk = 0;
    text_lines lines(mode, outun);
    int brtype = 1;
    // An empty range is valid and writes nothing. The check also lets the loop below read its
    // first token without testing the range.
    if (endpos < stpos) return;

    // Declared outside the loop, so the argument arrays and their room are reused from one token
    // to the next.
    token_arguments args(fhcndm2_dstmap, "DSTMAP declared locally in FHCNDM2");
    std::string tktp = "  ";
    std::string tkop(lltkop, ' ');
    std::string chr(lltext_room, ' ');
    int pos = stpos;
    do {
        // Read the token with what belongs to it; an index expression is one argument.
        int nxtpos = pos, tkint = 0, tkindn = 0, tksetn = 0, lchar = 0;
        int tknvie = 1;
        bool tkcond = false;
        fhnxt3(caller, unit, maxsiz, array, pos, endpos, nxtpos, tktp, tkint, tkop, tkindn, tksetn, tkcond, tknvie,
               args, chr, lchar, names, errmes);
        std::string add;
        bool skipped = false;

        if (tktp == "op") {
            // tkop is a blank-padded buffer, so it must be trimmed before it is compared with the
            // operator words.
            const std::string op(base::trim_right(tkop));
            if (fixed_operator_text(op, brtype, add)) {
                // placed below
            } else if (op == "ALL") {
                // A quantifier; with a condition its parenthesis closes at the ECOND.
                const std::string index = tkindn < 0 ? "*" + pointer_digits(-tkindn)
                                                     : shown_name(names.innam, names.mmnin, tkindn, "Index");
                // Index i and set S give "(ALL,i,S) " without a condition. With one they give
                // "(ALL,i,S: ", and the " ) " comes from the ECOND that pops the 'a'.
                add = "(ALL," + index + "," + shown_name(names.stnam, names.mmnst, tksetn, "Set");
                add += tkcond ? ": " : ") ";
                if (tkcond) push_text_mode('a', errmes);
            } else if (const std::string_view* name = base::find_word(sum_operator_names, op)) {
                const std::string shown(*name);
                const std::string set = shown_name(names.stnam, names.mmnst, tksetn, "Set");
                if (tkindn < 0) {
                    add = "SUM(*" + pointer_digits(-tkindn) + "," + set;
                } else {
                    add = shown + "(" + shown_name(names.innam, names.mmnin, tkindn, "Index") + "," + set;
                }
                // With a condition the text runs "SUM(i,S:", condition, " , ", summed expression,
                // ")". The comma comes from ECOND and the last parenthesis from ESUM or its kin,
                // so only the condition needs an entry on the mode stack.
                add += tkcond ? ":" : ",";
                if (tkcond) push_text_mode('s', errmes);
            } else if (op == "BCE") {
                add = " IF(";
                // The 'e' makes the ECOND of an IF give the comma between condition and value; the
                // closing parenthesis comes from ECE.
                push_text_mode('e', errmes);
            } else if (op == "BCOND") {
                // BCOND adds no entry of its own: the quantifier, sum or IF before it must already
                // have pushed one.
                if (fhstack.tpmosk <= 0) stop_fhcndm2("E-Expect TPMOSK > 0");
                add = " ";
            } else if (op == "ECOND") {
                if (fhstack.tpmosk <= 0) stop_fhcndm2("E-MOSK problem");
                const char entry = stack_entry(fhstack.mosk, fhstack.tpmosk, "FHCNDM2", "mode stack");
                // Popping before the entry is used uncovers the enclosing condition, so nested
                // conditions close from the inside out.
                --fhstack.tpmosk;
                if (entry == 'a') {
                    add = " ) ";
                } else if (entry == 's' || entry == 'e') {
                    add = " , ";
                } else {
                    stop_fhcndm2("E-MOSK problem");
                }
            } else {
                skipped = true;
            }
        } else if (tktp == "st") {
            add = shown_name(names.stnam, names.mmnst, tkint, "Set") + " ";
        } else if (tktp == "rc") {
            add = chr.substr(0, static_cast<std::size_t>(lchar));
        } else if (tktp == "fn") {
            const std::string_view name = base::trim_right(std::string_view(chr).substr(0, static_cast<std::size_t>(lchar)));
            add = name.empty() ? chr.substr(0, 1) : std::string(name);
        } else if (tktp == "rv" || tktp == "vv" || tktp == "$p" || tktp == "ie") {
            // The head.
            std::string head;
            if (tktp == "rv") {
                // Numbers of 0 or less have no entry in the coefficient table, so they must be
                // told apart before shown_name, which would stop on them.
                if (tkint >= 1) {
                    head = shown_name(names.csnam, names.mmncs, tkint, "Coefficient");
                } else if (model_compiler) {
                    stop_fhcndm2("E-Expecting tkint greater than 0");
                } else if (base::aritherror.currentigtp == "as") {
                    head = "Assertion";
                } else if (base::aritherror.currentigtp == "st") {
                    head = "Data dependent set";
                } else {
                    stop_fhcndm2("E-unexpected currentIGTP with tkint<0");
                }
            } else if (tktp == "vv") {
                // The number one past the last variable stands for "Zero" and must be tested
                // first, as it lies outside the name table.
                head = tkint == names.mmnvc + 1 ? "Zero" : shown_name(names.vcnam, names.mmnvc, tkint, "Variable");
            } else if (tktp == "$p") {
                head = "$POS";
            }
            // The separators for these two tokens are written for a single argument; with more,
            // the set name or the closing text would not follow the first one.
            if ((tktp == "$p" || tktp == "ie") && tknvie != 1) stop_fhcndm2("E-Expect 1");

            if (tknvie < 1) {
                // Without arguments only the name is shown, with no parentheses, and it goes
                // through the ordinary placement at the end of the loop.
                add = head;
            } else {
                // An index expression has no name and opens no parenthesis, which is why its
                // separator further down is a blank instead of ")".
                if (tktp != "ie") head += "(";
                // The arguments, each a fragment of its own; the first goes with the head.
                int firstmap = 0;
                for (int indrec = 1; indrec <= tknvie; ++indrec) {
                    const auto k = static_cast<std::size_t>(indrec - 1);
                    const int nmap = args.nstmap[k];
                    std::string fragment = indrec == 1 ? head : std::string();
                    for (int m = firstmap; m < firstmap + nmap; ++m)
                        fragment += shown_name(names.csnam, names.mmncs, args.stmap[static_cast<std::size_t>(m)],
                                            "Coefficient") +
                                 "(";
                    if (args.isinel[k] == 'i') {
                        fragment += shown_name(names.innam, names.mmnin, args.ieint[k], "Index");
                        if (args.ieos[k] != 0) fragment += signed_offset(args.ieos[k], errmes);
                    } else if (args.isinel[k] == 'e') {
                        // An element is a fixed name, so an offset on it has no text form and is
                        // taken as broken input.
                        if (args.ieos[k] != 0) stop_fhcndm2("E-No offset with element");
                        const int setno = args.elstn[k];
                        const int nsets = static_cast<int>(names.stadd.size()) < names.mmnst
                                              ? static_cast<int>(names.stadd.size())
                                              : names.mmnst;
                        if (setno < 1 || setno > nsets) stop_fhcndm2("E-Unexpected eltpos");
                        // Turns a position within the set into one in the list of all element
                        // names: a set starting at 11 and element 3 give 11 + 3 - 1 = 13. The cast
                        // comes first so that the sum is done in long long and cannot overflow an
                        // int.
                        const long long eltpos =
                            static_cast<long long>(names.stadd[static_cast<std::size_t>(setno - 1)]) + args.ieint[k] - 1;
                        std::string tmpelt(lltmpelt, ' ');
                        if (model_compiler) {
                            // The model compiler takes the name from record eltpos of its element
                            // file, while the other caller has the names in memory in stel.
                            files::fhgtrc(fhunits.eltun, eltpos, tmpelt, errmes);
                        } else {
                            const long long nelts = static_cast<long long>(names.stel.size()) < names.mmel
                                                        ? static_cast<long long>(names.stel.size())
                                                        : names.mmel;
                            if (eltpos < 1 || eltpos > nelts) stop_fhcndm2("E-Unexpected eltpos");
                            tmpelt = base::pad_to(names.stel[static_cast<std::size_t>(eltpos - 1)], lltmpelt);
                        }
                        fragment += "\"" + std::string(base::trim_right(tmpelt)) + "\"";
                    } else if (args.isinel[k] == '*') {
                        fragment += "*" + pointer_digits(args.ieint[k]);
                        if (args.ieos[k] != 0) fragment += signed_offset(args.ieos[k], errmes);
                    } else {
                        stop_fhcndm2("E-Invalid ISINEL value", base::user_err_id);
                    }
                    // Closes the mappings from the innermost outwards, each followed by its own
                    // offset. Mappings M and N on index i, with offset 1 on N, give "M(N(i)+1)";
                    // going forwards would attach the offset to the wrong mapping.
                    for (int m = firstmap + nmap - 1; m >= firstmap; --m) {
                        fragment += ")";
                        const int offset = args.mapos[static_cast<std::size_t>(m)];
                        if (offset != 0) fragment += signed_offset(offset, errmes);
                    }
                    // Must advance for each argument, even after the last use of its mappings, or
                    // the next argument would show the mappings of this one.
                    firstmap += nmap;
                    // The separator.
                    if (indrec < tknvie) {
                        fragment += ",";
                    } else if (tktp == "$p") {
                        // Gives "$POS(i , S )" for index i and set S, so the set named by the
                        // token itself comes after the argument.
                        fragment += " , " + shown_name(names.stnam, names.mmnst, tksetn, "Set") + " )";
                    } else if (tktp == "ie") {
                        fragment += " ";
                    } else {
                        fragment += ")";
                    }
                    lines.place_argument(fragment);
                }
                lines.end_arguments();
                // continue jumps to the loop test, so pos has to move on first or the same token
                // would be read again without end.
                pos = nxtpos;
                continue;
            }
        } else {
            skipped = true;
        }

        if (skipped) {
            // A token this text does not show: reported, counted and passed over.
            const std::string where = "\\\\n %%W Record number " + std::to_string(pos) + " ignored. TKTP is '" +
                                      std::string(base::trim_right(tktp)) + "'.";
            const std::string which = "  [TKOP=\"" + std::string(base::trim_right(tkop)) + "\"]";
            const bool is_op = tktp == "op";
            if (mode == "TER") {
                base::zv_to_out_1("t", 0, where);
                if (is_op) base::zv_to_out_1("t", 0, which);
            } else if (mode == "BOT" || mode == "INF") {
                base::zv_to_out_1("b", fhunits.infun, where);
                if (is_op) base::zv_to_out_1("b", fhunits.infun, which);
            }
            // Mode "FIL" prints no message, so there this count and errmes are the only signs that
            // a token was left out.
            base::zvwrn("in", 1);
            base::set_errmes(errmes, "W-Unexpected token encountered in FHCNDM2");
        } else {
            lines.place(add);
        }
        // nxtpos is the first cell behind the token just read, as tokens may take several cells;
        // skipped tokens advance the same way.
        pos = nxtpos;
    } while (pos <= endpos);
    lines.finish();
}

}  // namespace extra_statements
