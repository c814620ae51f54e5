// Reader of the statement language (see statement_text.h): a lexer, then a
// recursive-descent parser that checks the text and emits its tokens in the
// order of the text. The parser's grouping only decides what is accepted;
// the compiler that reads the cells groups the operations by its own
// precedences, so the tokens carry the text's order and nothing more.
//
// Besides the grammar, the parser refuses what the report could not read
// back: a constant or function name longer than the 24 characters of the
// token reader's text field, an index name longer than the 12 characters of
// the index table, an argument whose text is longer than the 70 characters a
// line of the report holds, a condition on a quantifier of a backsolve or
// submatrix entry, and an IN test anywhere but as the whole condition of an
// IF (the compiler takes it there only).
#include "tools/statement_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/fixed_text.h"
#include "extra_statements/compiler/token_cells.h"

namespace tools {

namespace {

// Widths that the report's readers and its text rebuild give these fields.
constexpr std::size_t kTokenText = 24;   // constants and function names
constexpr std::size_t kIndexName = 12;   // an entry of the index table
constexpr std::size_t kArgumentText = 70;  // one argument's piece of a shown line
constexpr int kLargestOffset = 99999;     // an offset's cell holds at most 6 characters with its sign

// One piece of the text. An element keeps its name without the quotes, while pos still points at
// the opening quote; the end lexeme has an empty text and stands one past the last character, so a
// text of 10 characters ends at position 11.
struct Lexeme {
    enum Kind { name, number, element, punct, end } kind = end;
    std::string text;
    int pos = 0;  // 1-based position of its first character in the text
};

// Declared here because the parser calls it and its definition follows the class. The callback
// fail must not return: the lexer goes on after a call as if the text were good, for instance
// taking a substring up to a closing quote that was not found.
std::vector<Lexeme> lex_text(const std::string& s, const std::function<void(int, const std::string&)>& fail);

// The functions the compiler knows, with their least and largest number of
// arguments (0: no largest).
struct FunctionShape {
    const char* name;
    int least;
    int most;
};
// The words are matched exactly, in upper case, and only when a '(' follows. With MAX as {2, 0},
// two arguments or any larger number pass; with ABS as {1, 1}, just one does.
constexpr FunctionShape kFunctions[] = {
    {"ABS", 1, 1},    {"EXP", 1, 1},       {"LOGE", 1, 1},         {"LOG10", 1, 1},
    {"SQRT", 1, 1},   {"ROUND", 1, 1},     {"TRUNC0", 1, 1},       {"TRUNCB", 1, 1},
    {"LOGNORMAL", 1, 1}, {"CUMLOGNORMAL", 1, 1}, {"MAX", 2, 0},     {"MIN", 2, 0},
};

// The sum-like operators: the word, the operator and its end.
struct SumShape {
    const char* word;
    const char* op;
    const char* end;
};
// For MAXS and MINS the word and the operator are the same string, but for SUM and PROD they
// differ: SUM(i,S,X(i)) emits RSUM at its start and ESUM at its end.
constexpr SumShape kSums[] = {
    {"SUM", "RSUM", "ESUM"}, {"PROD", "RPROD", "EPROD"}, {"MAXS", "MAXS", "EMAXS"}, {"MINS", "MINS", "EMINS"}};

constexpr const char* kComparisons[] = {"LT", "LE", "EQ", "NE", "GT", "GE"};
// Words that can be neither an index name nor an operand. The function names and $POS are not
// among them, so MAX without a '(' is still looked up as a coefficient or variable.
constexpr const char* kKeywords[] = {"ALL", "SUM", "PROD", "MAXS", "MINS", "IF", "AND", "OR", "NOT", "IN",
                                     "LT",  "LE",  "EQ",   "NE",   "GT",   "GE"};

bool is_comparison(const std::string& w) {
    return std::any_of(std::begin(kComparisons), std::end(kComparisons), [&](const char* c) { return w == c; });
}
bool is_keyword(const std::string& w) {
    return std::any_of(std::begin(kKeywords), std::end(kKeywords), [&](const char* c) { return w == c; });
}

// What a parsed piece yields. Each expression method returns its kind and its caller checks it
// through need, which is how "(A GT B) + 1" is refused although its grouping is well formed.
enum class ValueKind { real, logical };

// Emits tokens while it descends: an operand writes its own tokens as it is read, and a binary
// operator is written after its left operand and before its right one. The object serves one text,
// since run moves the tokens out and leaves the position and the scope where they ended. It keeps
// references to the description, the text and the index table, so these must outlive it.
class StatementParser {
public:
    // The numbers stored come from the description and are used later as number - 1 into its
    // vectors, so they must count from 1 in the order of those vectors. When two names differ only
    // in case, emplace keeps the first.
    StatementParser(const ModelDescription& d, const DescText& t, std::vector<std::string>& index_names)
        : d_(d), t_(t), index_names_(index_names) {
        // Names by their upper-case form (a long text looks up a name at
        // every operand).
        for (const DescCoef& c : d.coefs) coefs_.emplace(upper(c.name), c.number);
        for (const DescVar& v : d.vars) vars_.emplace(upper(v.name), v.number);
        for (const DescSet& x : d.sets) sets_.emplace(upper(x.name), x.number);
    }

    std::vector<TextToken> run() {
        // Must come before any use of cur or peek, which need at least the end lexeme in lex_.
        lex_ = lex_text(t_.text, [this](int pos, const std::string& reason) { fail_at(pos, reason); });
        // Done before the quantifiers are read, so that an ALL which takes the index of a
        // surrounding loop again is refused as already in use.
        enclosing_loops();
        const bool assigns = t_.kind != "sm";
        op(t_.kind == "fm" ? "BFM" : t_.kind == "ud" ? "BUD" : "BEQ");
        int quantifiers = 0;
        // Both the '(' and the word ALL are needed, because a submatrix entry has no left-hand
        // side and its expression may itself begin with '('.
        while (is_punct("(") && peek(1).kind == Lexeme::name && peek(1).text == "ALL") {
            quantifier();
            ++quantifiers;
        }
        if (assigns) {
            left_hand_side();
            expect_punct("=", "'=' after the left-hand side");
            op(":=");
        }
        // The whole right side must be a value. As an example, the "fm" text "(ALL,i,S) X(i) = 1"
        // gives BFM, ALL, in, st, rv, in, :=, rc, EALL, EFM.
        need(ValueKind::real, expression(), "the expression");
        // The expression stops at the first lexeme it cannot use, so leftovers such as a stray ')'
        // or the second LT of "A LT B LT C" are caught here.
        if (cur().kind != Lexeme::end) fail_here("unexpected '" + cur().text + "' after the end of the statement");
        // One EALL for each quantifier opened, all of them before the closing token, so the
        // brackets nest properly.
        for (int q = 0; q < quantifiers; ++q) op("EALL");
        op(t_.kind == "fm" ? "EFM" : t_.kind == "ud" ? "EUD" : "EEQ");
        return std::move(out_);
    }

private:
    // An index that may be used at this point of the text. The set is the 1-based number in the
    // description's sets; open_index takes it from set_number, which never returns 0.
    struct ScopeIndex {
        std::string name;
        int set = 0;
    };

    // ---- errors ------------------------------------------------------------
    std::string what() const {
        return "text " + t_.kind + " " + std::to_string(t_.first) +
               (t_.second != 0 ? " " + std::to_string(t_.second) : std::string());
    }
    // Being noreturn, it lets methods that return a value end in a failure without a return
    // statement, and lets the cases of primary stand without a break.
    [[noreturn]] void fail_at(int pos, const std::string& reason) const {
        throw DescriptionError(d_.file, t_.line, what() + ", position " + std::to_string(pos) + ": " + reason);
    }
    [[noreturn]] void fail_here(const std::string& reason) const { fail_at(cur().pos, reason); }
    [[noreturn]] void fail_statement(const std::string& reason) const {
        throw DescriptionError(d_.file, t_.line, what() + ": " + reason);
    }

    // ---- lexemes -----------------------------------------------------------
    const Lexeme& cur() const { return lex_[std::min(k_, lex_.size() - 1)]; }
    const Lexeme& peek(std::size_t ahead) const { return lex_[std::min(k_ + ahead, lex_.size() - 1)]; }
    void advance() {
        if (k_ + 1 < lex_.size()) ++k_;
    }
    bool is_punct(const char* p) const { return cur().kind == Lexeme::punct && cur().text == p; }
    bool is_word(const char* w) const { return cur().kind == Lexeme::name && cur().text == w; }
    void expect_punct(const char* p, const std::string& expected) {
        if (!is_punct(p)) fail_here(expected + " expected, found " + shown(cur()));
        advance();
    }
    static std::string shown(const Lexeme& x) {
        return x.kind == Lexeme::end ? std::string("the end of the text") : "'" + x.text + "'";
    }
    // Returns a copy, so the name and its position remain at hand for later messages after the
    // parser has moved on.
    Lexeme take_name(const std::string& expected) {
        if (cur().kind != Lexeme::name) fail_here(expected + " expected, found " + shown(cur()));
        Lexeme x = cur();
        advance();
        return x;
    }

    // ---- tokens ------------------------------------------------------------
    void op(const std::string& name) { out_.push_back({"op", 0, name}); }
    void integer(const char* type, int n) { out_.push_back({type, n, " "}); }

    // ---- tables ------------------------------------------------------------
    static std::string upper(std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    }
    // Returns 0 for an unknown name, which is unambiguous only because real numbers start at 1.
    // The name is raised to upper case here, so callers pass it as written in the text.
    static int lookup(const std::unordered_map<std::string, int>& names, const std::string& name) {
        auto it = names.find(upper(name));
        return it == names.end() ? 0 : it->second;
    }
    int coef_number(const std::string& name) const { return lookup(coefs_, name); }
    int var_number(const std::string& name) const { return lookup(vars_, name); }
    int set_number(const Lexeme& x) const {
        const int n = lookup(sets_, x.text);
        if (n == 0) fail_at(x.pos, "'" + x.text + "' is not a set of the model");
        return n;
    }
    // Searches from the innermost index outwards, ignoring case. The pointer refers into scope_
    // and is void once an index is added or removed, so use it at once.
    const ScopeIndex* in_scope(const std::string& name) const {
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
            if (base::equal_ignore_case(it->name, name)) return &*it;
        }
        return nullptr;
    }
    // The index's number in the index table; a new name is added at its end.
    int index_number(const Lexeme& x) {
        if (x.text.size() > kIndexName) {
            fail_at(x.pos, "index name '" + x.text + "' is longer than " + std::to_string(kIndexName) + " characters");
        }
        for (std::size_t i = 0; i < index_names_.size(); ++i) {
            if (base::equal_ignore_case(index_names_[i], x.text)) return static_cast<int>(i) + 1;
        }
        index_names_.push_back(x.text);
        return static_cast<int>(index_names_.size());
    }
    // The indices of the loops around the statement are in scope.
    void enclosing_loops() {
        // Backsolve and submatrix texts have no statement looked up under their own kind; they
        // stand within the loops of their equation, whose number is t_.first.
        const std::string kind = (t_.kind == "bs" || t_.kind == "sm") ? "eq" : t_.kind;
        int igno = 0;
        for (const DescStatement& s : d_.statements) {
            // The last matching statement wins. When none matches, igno stays 0 and no loop index
            // comes into scope.
            if (s.kind == kind && s.tbn == t_.first) igno = s.number;
        }
        for (const DescLoop& l : d_.loops) {
            // Both bounds are exclusive, since a loop's own begin and end statements are not
            // inside it: a loop from 3 to 7 encloses statement 5 but neither 3 nor 7. The loops
            // are pushed in the order of the description.
            if (igno != 0 && l.begin < igno && igno < l.end) scope_.push_back({l.index, l.set});
        }
    }

    // An index that opens a quantifier or a sum, and its set; the index must
    // not be in use already.
    void open_index(const char* opname) {
        const Lexeme ix = take_name("an index name");
        if (is_keyword(ix.text)) fail_at(ix.pos, "an index name expected, found the keyword " + ix.text);
        if (in_scope(ix.text)) fail_at(ix.pos, "index '" + ix.text + "' is already in use here");
        expect_punct(",", "',' after the index");
        const Lexeme st = take_name("a set name");
        const int setno = set_number(st);
        op(opname);
        integer("in", index_number(ix));
        integer("st", setno);
        scope_.push_back({ix.text, setno});
    }

    // "(ALL,i,S)" or "(ALL,i,S: condition)".
    void quantifier() {
        // The caller has already seen these two lexemes, so they are skipped without a check.
        advance();  // (
        advance();  // ALL
        expect_punct(",", "',' after ALL");
        open_index("ALL");
        if (is_punct(":")) {
            if (t_.kind == "bs" || t_.kind == "sm") {
                fail_here("a quantifier of a backsolve or submatrix entry takes no condition");
            }
            advance();
            // The quantifier's index is already in scope at this point, so its condition may use
            // it.
            condition_block();
        }
        expect_punct(")", "')' closing the quantifier");
    }

    void condition_block() {
        op("BCOND");
        need(ValueKind::logical, expression(), "the condition");
        op("ECOND");
    }

    // Without a position the error is placed at the current lexeme, which lies just after the
    // piece that was read. Callers that want the start of the piece save its position before
    // reading and pass it.
    void need(ValueKind want, ValueKind got, const std::string& what, int pos = 0) const {
        if (want == got) return;
        const std::string reason = want == ValueKind::real ? what + " must be a value, not a condition"
                                                           : what + " must be a condition, not a value";
        if (pos != 0) fail_at(pos, reason);
        fail_here(reason);
    }

    // ---- the left-hand side ------------------------------------------------
    void left_hand_side() {
        // Takes the name but no arguments; operand_with_arguments reads those once the name has
        // been checked against what the text is meant to define.
        const Lexeme x = take_name("the left-hand side");
        if (t_.kind == "bs") {
            const int v = var_number(x.text);
            if (v == 0) fail_at(x.pos, "'" + x.text + "' is not a variable: a backsolve's left-hand side is its variable");
            // The message indexes the variables with t_.second, so for a backsolve that number
            // must be valid in the description before the parser runs.
            if (v != t_.second) fail_at(x.pos, "the left-hand side must be variable " + d_.vars[t_.second - 1].name);
            const DescVar& var = d_.vars[v - 1];
            // Being the named variable is not enough; the description must also mark it as solved
            // from this very equation. The failure concerns the model rather than a place in the
            // text, so it carries no position.
            if ((var.stat != 'b' && var.stat != 's') || var.bseq != t_.first) {
                fail_statement("variable " + var.name + " is not backsolved from equation " + std::to_string(t_.first));
            }
            operand_with_arguments(x, 0, v);
            return;
        }
        const int c = coef_number(x.text);
        if (c == 0) fail_at(x.pos, "'" + x.text + "' is not a coefficient: the left-hand side is one");
        // Stays 0 when the description gives no coefficient for this formula; any coefficient is
        // then accepted on the left.
        int expected = 0;
        if (t_.kind == "ud") {
            expected = d_.updates[t_.first - 1].coef;
        } else {
            for (const DescStatement& s : d_.statements) {
                if (s.kind == "fm" && s.tbn == t_.first && !s.coefs.empty() && s.coefs.front() > 0) {
                    expected = s.coefs.front();
                }
            }
        }
        if (expected != 0 && c != expected) {
            fail_at(x.pos, "the left-hand side must be coefficient " + d_.coefs[expected - 1].name);
        }
        operand_with_arguments(x, c, 0);
    }

    // ---- expressions -------------------------------------------------------
    // Grouping: OR, AND, NOT, a comparison, + and -, * and /, unary signs,
    // ^, operands; the kinds (value or condition) are checked at each step.
    ValueKind expression() { return logical(0); }
    // OR (level 0), then AND (level 1), each grouping from the left.
    ValueKind logical(int level) {
        const char* const word = level == 0 ? "OR" : "AND";
        auto operand = [&] { return level == 0 ? logical(1) : negation(); };
        ValueKind left = operand();
        while (is_word(word)) {
            need(ValueKind::logical, left, std::string("the left side of ") + word);
            advance();
            op(word);
            need(ValueKind::logical, operand(), std::string("the right side of ") + word);
        }
        return left;
    }
    // Calls itself for its operand, so NOT NOT may be written, and a NOT covers a whole
    // comparison: NOT A GT B denies the comparison, not A.
    ValueKind negation() {
        if (is_word("NOT")) {
            advance();
            op("NOT");
            need(ValueKind::logical, negation(), "the operand of NOT");
            return ValueKind::logical;
        }
        return comparison();
    }
    ValueKind comparison() {
        // Saved before the left side is read, because the current lexeme has moved past it by the
        // time its kind can be judged.
        const int pos = cur().pos;
        ValueKind left = sum();
        // At most one comparison is read and its result is a condition, so comparisons cannot be
        // chained without AND or OR between them.
        if (cur().kind == Lexeme::name && is_comparison(cur().text)) {
            const std::string c = cur().text;
            need(ValueKind::real, left, "the left side of " + c, pos);
            advance();
            op(c);
            need(ValueKind::real, sum(), "the right side of " + c);
            return ValueKind::logical;
        }
        return left;
    }
    // + and - (level 0), then * and / (level 1), each grouping from the left.
    ValueKind sum() { return arithmetic(0); }
    // Level 0 reads products as its operands and level 1 reads signed factors. "A+B*C" emits A,
    // R+, B, *, C: the inner call takes B*C whole before the outer loop looks for another sign. A
    // sign may follow an operator, so "A*-B" is accepted.
    ValueKind arithmetic(int level) {
        const char* const ops[2][2] = {{"+", "-"}, {"*", "/"}};
        auto operand = [&] { return level == 0 ? arithmetic(1) : signed_factor(); };
        const int pos = cur().pos;
        ValueKind left = operand();
        while (is_punct(ops[level][0]) || is_punct(ops[level][1])) {
            // Copied before advancing, since the name is still needed for the message about the
            // right operand.
            const std::string o = cur().text;
            need(ValueKind::real, left, "the left operand of " + o, pos);
            // Binary signs are written R+ and R-, which keeps them apart from the unary RP and RN
            // of signed_factor. Both * and / are written as they stand.
            op(level == 1 ? o : o == "+" ? "R+" : "R-");
            advance();
            need(ValueKind::real, operand(), "the right operand of " + o);
        }
        return left;
    }
    ValueKind signed_factor() {
        if (is_punct("-") || is_punct("+")) {
            op(cur().text == "-" ? "RN" : "RP");
            advance();
            need(ValueKind::real, signed_factor(), "the operand of a sign");
            return ValueKind::real;
        }
        return power();
    }
    ValueKind power() {
        const int pos = cur().pos;
        ValueKind left = primary();
        while (is_punct("^")) {
            need(ValueKind::real, left, "the base of ^", pos);
            advance();
            op("^");
            // The exponent is read as a signed factor so that "2^-3" is accepted, giving 2, ^, RN,
            // 3. That call also takes any further ^, so in "2^3^4" the second power is read inside
            // the exponent.
            need(ValueKind::real, signed_factor(), "the power");
        }
        return left;
    }
    ValueKind primary() {
        // A copy, and nothing is consumed before the kind is known: named_primary starts again
        // from this same lexeme.
        const Lexeme x = cur();
        switch (x.kind) {
            case Lexeme::number:
                if (x.text.size() > kTokenText) {
                    fail_at(x.pos, "the constant " + x.text + " is longer than " + std::to_string(kTokenText) + " characters");
                }
                out_.push_back({"rc", 0, x.text});
                advance();
                return ValueKind::real;
            case Lexeme::punct:
                if (x.text == "(") {
                    advance();
                    op("(");
                    const ValueKind inner = expression();
                    expect_punct(")", "')'");
                    op(")");
                    // Parentheses pass on the kind of what they enclose, so "(A GT B) AND (C GT
                    // D)" works as a condition.
                    return inner;
                }
                fail_here("an operand expected, found '" + x.text + "'");
            case Lexeme::element:
                fail_here("the element \"" + x.text + "\" stands outside an argument list");
            case Lexeme::end:
                fail_here("an operand expected, found the end of the text");
            case Lexeme::name:
                break;
        }
        return named_primary();
    }

    // The order of the tests matters. The built-in words come first and only with a '(' after
    // them, then keywords are refused, then coefficients are looked up, then variables. The
    // remaining tests merely choose the most helpful message for a name that is none of these.
    ValueKind named_primary() {
        const Lexeme x = cur();
        const bool call = peek(1).kind == Lexeme::punct && peek(1).text == "(";
        for (const SumShape& s : kSums) {
            if (x.text == s.word && call) {
                sum_like(s);
                return ValueKind::real;
            }
        }
        if (x.text == "IF" && call) {
            conditional();
            return ValueKind::real;
        }
        for (const FunctionShape& f : kFunctions) {
            if (x.text == f.name && call) {
                function_call(f);
                return ValueKind::real;
            }
        }
        if (x.text == "$POS" && call) {
            position_of_index();
            return ValueKind::real;
        }
        if (x.text == "ALL") fail_here("the quantifiers (ALL,...) come first in a statement");
        if (is_keyword(x.text)) fail_here("an operand expected, found the keyword " + x.text);
        // From here on x is the name and the current lexeme is what follows it, as
        // operand_with_arguments and is_index_in_test both expect.
        advance();
        const int c = coef_number(x.text);
        if (c != 0) {
            operand_with_arguments(x, c, 0);
            return ValueKind::real;
        }
        const int v = var_number(x.text);
        if (v != 0) {
            if (t_.kind == "sm") fail_at(x.pos, "a submatrix entry holds no variable, found '" + x.text + "'");
            operand_with_arguments(x, 0, v);
            return ValueKind::real;
        }
        if (is_index_in_test(x)) {
            fail_at(x.pos, "'" + x.text + " IN <set>' is allowed only as the whole condition of an IF");
        }
        if (const ScopeIndex* ix = in_scope(x.text)) {
            fail_at(x.pos, "the index '" + x.text + "' is not a value; its position in its set is $POS(" + x.text + "," +
                               d_.sets[ix->set - 1].name + ")");
        }
        fail_at(x.pos, "'" + x.text + "' is not a coefficient, variable or function of the model");
    }
    bool is_index_in_test(const Lexeme& x) const {
        return in_scope(x.text) != nullptr && cur().kind == Lexeme::name && cur().text == "IN";
    }

    // $POS(i,S): the position of index i in set S, the "$p" token, the
    // index and the set (the rebuild shows both, so both are written).
    void position_of_index() {
        const Lexeme head = cur();
        advance();  // $POS
        advance();  // (
        const Lexeme ix = take_name("an index");
        if (!in_scope(ix.text)) fail_at(ix.pos, "the index '" + ix.text + "' is not in scope here");
        if (!is_punct(",")) fail_at(head.pos, "$POS takes the index and a set: $POS(" + ix.text + ",<set>)");
        advance();
        const Lexeme st = take_name("a set name");
        const int setno = set_number(st);
        expect_punct(")", "')' closing $POS");
        out_.push_back({"$p", 0, " "});
        integer("in", index_number(ix));
        integer("st", setno);
    }

    // SUM(i,S, e), SUM(i,S: c, e) and PROD, MAXS, MINS alike.
    void sum_like(const SumShape& s) {
        advance();  // the word
        advance();  // (
        // The scope's depth before the index is added. Cutting back to it after the body frees the
        // name, so "SUM(i,S,X(i)) + SUM(i,T,Y(i))" is accepted, while a sum nested in another may
        // not take the outer index again.
        const std::size_t depth = scope_.size();
        open_index(s.op);
        if (is_punct(":")) {
            advance();
            condition_block();
        }
        expect_punct(",", std::string("',' before the body of ") + s.word);
        need(ValueKind::real, expression(), std::string("the body of ") + s.word);
        expect_punct(")", std::string("')' closing ") + s.word);
        op(s.end);
        scope_.resize(depth);
    }

    // IF(c, e); the condition may be the one test "i IN S".
    void conditional() {
        advance();  // IF
        advance();  // (
        op("BCE");
        // Two names in a row, the second being IN, cannot begin an ordinary condition, so looking
        // one lexeme ahead is enough to tell the forms apart.
        if (cur().kind == Lexeme::name && peek(1).kind == Lexeme::name && peek(1).text == "IN") {
            const Lexeme ix = cur();
            if (!in_scope(ix.text)) fail_at(ix.pos, "'" + ix.text + "' is not an index in scope here");
            advance();
            advance();  // IN
            const Lexeme st = take_name("a set name after IN");
            op("BCOND");
            integer("in", index_number(ix));
            op("IN");
            integer("st", set_number(st));
            op("ECOND");
            // Tested here, ahead of the general check below, so that "i IN S AND ..." gets a
            // message that explains the restriction.
            if (!is_punct(",")) fail_here("an IN test is the whole condition of an IF: ',' expected, found " + shown(cur()));
        } else {
            condition_block();
        }
        expect_punct(",", "',' after the condition of IF");
        need(ValueKind::real, expression(), "the expression of IF");
        expect_punct(")", "')' closing IF");
        op("ECE");
    }

    // Each argument is wrapped in BFARG and EFARG, with the comma between the pairs: MAX(A,2)
    // gives fn, (, BFARG, A, EFARG, the comma, BFARG, 2, EFARG, ). An empty list fails in
    // expression, which finds ')' where an operand should be.
    void function_call(const FunctionShape& f) {
        const Lexeme name = cur();
        advance();
        advance();  // (
        out_.push_back({"fn", 0, name.text});
        op("(");
        int args = 0;
        while (true) {
            op("BFARG");
            need(ValueKind::real, expression(), "an argument of " + name.text);
            op("EFARG");
            ++args;
            if (!is_punct(",")) break;
            op(",");
            advance();
        }
        expect_punct(")", "')' closing " + name.text);
        op(")");
        // Counted only after the closing parenthesis, so the message can give the number actually
        // found. A largest number of 0 skips the upper test, and the wanted count for MAX reads "2
        // or more".
        if (args < f.least || (f.most != 0 && args > f.most)) {
            const std::string wanted = f.most == f.least ? std::to_string(f.least) : std::to_string(f.least) + " or more";
            fail_at(name.pos, name.text + " takes " + wanted + " argument(s), found " + std::to_string(args));
        }
    }

    // ---- operands ----------------------------------------------------------
    // A coefficient (c) or variable (v) token and its arguments, which the
    // name x was followed by.
    void operand_with_arguments(const Lexeme& x, int c, int v) {
        const std::vector<int>& sets = c != 0 ? d_.coefs[c - 1].args : d_.vars[v - 1].args;
        const std::string& name = c != 0 ? d_.coefs[c - 1].name : d_.vars[v - 1].name;
        integer(c != 0 ? "rv" : "vv", c != 0 ? c : v);
        if (sets.empty()) {
            if (is_punct("(")) fail_here(name + " has no arguments");
            return;
        }
        if (!is_punct("(")) fail_at(x.pos, name + " takes " + std::to_string(sets.size()) + " argument(s)");
        advance();
        std::size_t n = 0;
        while (true) {
            const int pos = cur().pos;
            // An argument beyond the declared ones gets set 0, which tells argument and
            // element_argument not to look in any set.
            const int setno = n < sets.size() ? sets[n] : 0;
            std::string piece = argument(setno);
            ++n;
            const bool more = is_punct(",");
            piece += more ? "," : ")";
            // The first piece also carries the name and the parenthesis, and each piece its comma
            // or ')'. For COST(i,j) the pieces are "COST(i," and "j)", of 7 and 2 characters, and
            // each is measured by itself against the limit.
            if (n == 1) piece = name + "(" + piece;
            if (piece.size() > kArgumentText) {
                fail_at(pos, "the argument's text is longer than the " + std::to_string(kArgumentText) +
                                 " characters a line of the error report shows");
            }
            if (!more) break;
            advance();
        }
        expect_punct(")", "')' closing the arguments of " + name);
        if (n != sets.size()) {
            fail_at(x.pos, name + " takes " + std::to_string(sets.size()) + " argument(s), found " + std::to_string(n));
        }
    }

    // One argument over set setno (0 when there is no such argument, which
    // the caller reports): its tokens, and its text as the report shows it.
    std::string argument(int setno) {
        const Lexeme x = cur();
        if (x.kind == Lexeme::element) {
            advance();
            element_argument(x, setno);
            // At most 12 characters of the element count towards the width, plus the two quotes,
            // so an element never adds more than 14. The full name is still what element_argument
            // looks up.
            return "\"" + x.text.substr(0, 12) + "\"";
        }
        if (x.kind != Lexeme::name) fail_here("an argument expected, found " + shown(x));
        advance();
        if (is_punct("(")) {
            const int m = coef_number(x.text);
            // A mapping is a coefficient with a nonzero domain. The domain is the set over which
            // its own argument runs, and it is handed to the inner call for that reason.
            if (m == 0 || d_.coefs[m - 1].domain == 0) fail_at(x.pos, "'" + x.text + "' is not a set mapping");
            advance();
            integer("mp", m);
            const std::string inner = argument(setno == 0 ? 0 : d_.coefs[m - 1].domain);
            expect_punct(")", "')' closing the mapping " + x.text);
            return d_.coefs[m - 1].name + "(" + inner + ")";
        }
        if (!in_scope(x.text)) {
            if (coef_number(x.text) != 0 || var_number(x.text) != 0) {
                fail_at(x.pos, "'" + x.text + "' is not an index; an argument is an index, an element or a mapping");
            }
            fail_at(x.pos, "the index '" + x.text + "' is not in scope here");
        }
        const int ix = index_number(x);
        // The lexer never makes a sign part of a number, so "i-2" arrives as three lexemes. A sign
        // followed by anything but a number is left for the caller, which then misses its ',' or
        // ')'.
        if ((is_punct("+") || is_punct("-")) && peek(1).kind == Lexeme::number) {
            const bool minus = is_punct("-");
            advance();
            const Lexeme off = cur();
            // The digits and the length are tested before stoi, which would otherwise accept the 1
            // of "1.5" or throw on a number too large for an int.
            if (off.text.find_first_not_of("0123456789") != std::string::npos || off.text.size() > 5 ||
                std::stoi(off.text) > kLargestOffset) {
                fail_at(off.pos, "an offset is a whole number of at most " + std::to_string(kLargestOffset));
            }
            advance();
            const int offset = minus ? -std::stoi(off.text) : std::stoi(off.text);
            // "i+0" is written as the plain index, so an os token never holds 0. Otherwise "i-2"
            // gives jn with the index and os with -2. The shown text is built from the number, so
            // "i+007" is measured as "i+7".
            if (offset == 0) {
                integer("in", ix);
                return x.text;
            }
            integer("jn", ix);
            integer("os", offset);
            return x.text + (minus ? "-" : "+") + std::to_string(std::abs(offset));
        }
        integer("in", ix);
        return x.text;
    }

    // An element of the argument's set, which must list its elements.
    void element_argument(const Lexeme& x, int setno) {
        if (setno == 0) return;  // an argument too many: the caller reports it
        const DescSet& s = d_.sets[setno - 1];
        if (s.from != "list") {
            fail_at(x.pos, "the element \"" + x.text + "\" needs a set whose elements the description lists, and set " +
                               s.name + " does not");
        }
        for (std::size_t e = 0; e < s.elements.size(); ++e) {
            if (base::equal_ignore_case(s.elements[e], x.text)) {
                integer("el", static_cast<int>(e) + 1);
                integer("st", setno);
                return;
            }
        }
        fail_at(x.pos, "\"" + x.text + "\" is not an element of set " + s.name);
    }

    const ModelDescription& d_;
    const DescText& t_;
    std::vector<std::string>& index_names_;
    // Ends with an end lexeme once filled, and is not changed while the parser runs.
    std::vector<Lexeme> lex_;
    std::size_t k_ = 0;
    // Innermost index last: first the surrounding loops, then the quantifiers, then the sums that
    // are open at the moment.
    std::vector<ScopeIndex> scope_;
    std::vector<TextToken> out_;
    std::unordered_map<std::string, int> coefs_, vars_, sets_;
};

// Goes through the text once, from left to right, and appends one end lexeme even for an empty
// text. Blanks only separate; a tab or a line break is refused like any other unexpected
// character.
std::vector<Lexeme> lex_text(const std::string& s, const std::function<void(int, const std::string&)>& fail) {
    std::vector<Lexeme> out;
    std::size_t i = 0;
    // Returns the first position from j on that holds no digit, which is j itself when there is
    // none. That is why "5." is accepted as a constant.
    auto digits = [&](std::size_t j) {
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        return j;
    };
    while (i < s.size()) {
        const char c = s[i];
        const int pos = static_cast<int>(i) + 1;
        if (c == ' ') {
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '$') {
            std::size_t j = i + 1;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
            out.push_back({Lexeme::name, s.substr(i, j - i), pos});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // Whole digits, then an optional point with digits, then an optional exponent: "12",
            // ".5", "5." and "1.5E-3" are each one lexeme. The text is kept as written and is
            // never converted to a number here.
            std::size_t j = digits(i);
            if (j < s.size() && s[j] == '.') j = digits(j + 1);
            if (j < s.size() && (s[j] == 'E' || s[j] == 'e')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k >= s.size() || !std::isdigit(static_cast<unsigned char>(s[k]))) {
                    fail(pos, "the constant's exponent has no digits");
                }
                j = digits(k);
            }
            // Without this test "2X" would split into a constant and a name, and "1.2.3" into two
            // constants, and the error would appear later at a less telling place.
            if (j < s.size() && (std::isalpha(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '.')) {
                fail(pos, "a constant runs into '" + std::string(1, s[j]) + "'");
            }
            out.push_back({Lexeme::number, s.substr(i, j - i), pos});
            i = j;
        } else if (c == '"') {
            // The next quote always closes the name, so an element name cannot contain one.
            // Anything else between the quotes, blanks included, is taken as it is.
            const std::size_t close = s.find('"', i + 1);
            if (close == std::string::npos) fail(pos, "an element name without its closing '\"'");
            const std::string name = s.substr(i + 1, close - i - 1);
            if (name.empty()) fail(pos, "an empty element name");
            out.push_back({Lexeme::element, name, pos});
            i = close + 1;
        } else if (std::string_view("+-*/^(),:=").find(c) != std::string_view::npos) {
            out.push_back({Lexeme::punct, std::string(1, c), pos});
            ++i;
        } else {
            fail(pos, "unexpected character '" + std::string(1, c) + "'");
        }
    }
    out.push_back({Lexeme::end, "", static_cast<int>(s.size()) + 1});
    return out;
}

}  // namespace

// Makes a fresh parser for each text, while the index table is shared between calls: pass the same
// table for all texts of a model if their index numbers are to agree. An error in the text leaves
// as a DescriptionError.
std::vector<TextToken> statement_tokens(const ModelDescription& d, const DescText& t,
                                        std::vector<std::string>& index_names) {
    return StatementParser(d, t, index_names).run();
}

std::vector<std::string> token_cells(const std::vector<TextToken>& tokens) {
    std::vector<std::string> cells;
    std::string errmes;
    for (const TextToken& tk : tokens) {
        // The 1-based number of the first cell this token will take: with 3 cells already there it
        // is 4.
        const int stpos = static_cast<int>(cells.size()) + 1;
        int nrec = 0;
        // The first of two calls for the same token. The count it leaves in nrec decides how many
        // blank cells are added, and the second call, with the flag false, is made once there is
        // room.
        extra_statements::fhttk0(0, stpos - 1, "TEXT CELLS", std::span<std::string>(cells), stpos, tk.type, tk.integer,
                                 tk.text, nrec, true, errmes);
        cells.resize(cells.size() + static_cast<std::size_t>(nrec), std::string(extra_statements::llcell, ' '));
        // The span must be built anew, because the resize may have moved the cells and has changed
        // their number. The start position is the same as in the first call.
        extra_statements::fhttk0(0, static_cast<int>(cells.size()), "TEXT CELLS", std::span<std::string>(cells), stpos,
                                 tk.type, tk.integer, tk.text, nrec, false, errmes);
    }
    return cells;
}

}  // namespace tools
