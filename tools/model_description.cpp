// Loader of the model description (grammar in model_description.h). It reads
// every record into plain tables, checks each field as it goes and, at the
// end, checks that the tables are numbered without gaps and that every number
// one record gives for another (set, subset, file, coefficient, variable,
// equation, statement entry) exists. The first problem ends the load with a
// DescriptionError naming the file and line.
#include "tools/model_description.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <set>
#include <sstream>

#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/word_table.h"
#include "tools/statement_text.h"

namespace tools {

// Parsing runs in one direction: parse_model_description cuts the text into lines, split_line
// makes fields of them, a Record checks the fields, and the function found in record_parsers
// appends an entry to a table of ModelDescription. Most tables are numbered from 1 without gaps,
// so entry n sits at index n - 1, and the later code indexes on that footing. When the input is
// used up, DescriptionReferences runs first, then the complementarity checks, then the statement
// texts, since each stage indexes by numbers that the one before has proved. A problem leaves by a
// thrown DescriptionError, so a caller never receives a half-checked description.
DescriptionError::DescriptionError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason), file_(file), line_(line) {}

namespace {

// Widths of the fields as the model tables store them.
constexpr std::size_t kSetName = 12, kElement = 12, kCoefName = 12, kVarName = 15, kEqName = 20,
                      kFileName = 20, kActual = 40, kHeader = 4, kLabel = 80, kLongName = 70;
// A range holds at most two conditions, each a two-letter operator and a bound: 2 * (2 + 20) = 44
// characters.
constexpr std::size_t kBound = 20, kRange = 2 * (2 + kBound);
constexpr std::size_t kCompName = 20;
constexpr std::size_t kMaxArgs = 7;
// 2147483647 / 10 = 214748364 cells, so that ten times the count still fits a 32-bit integer.
constexpr std::size_t kMaxTextCells = std::numeric_limits<std::int32_t>::max() / 10;

// split_line refuses '=' without a key, so an empty key can only mean a positional field.
struct Field {
    std::string key;  // empty for a positional field
    std::string value;
};

// One record line, split into its word and fields, with the accessors that
// check each field and report its line.
class Record {
public:
    // Sorts the fields into positional values, kept in order, and a map of keys. A key given twice
    // is refused here, because the map would otherwise quietly keep just one of the values.
    Record(const std::string& file, int line, std::string word, std::vector<Field> fields)
        : file_(file), line_(line), word_(std::move(word)), fields_(std::move(fields)) {
        for (const Field& f : fields_) {
            if (f.key.empty()) {
                positional_.push_back(f.value);
            } else if (!keys_.emplace(f.key, f.value).second) {
                fail("key '" + f.key + "' given twice");
            }
        }
    }

    // Being noreturn, it can end a function that must return a value, as in choice, and code after
    // a call may rely on the tested condition.
    [[noreturn]] void fail(const std::string& reason) const { throw DescriptionError(file_, line_, reason); }
    int line() const { return line_; }
    const std::string& file() const { return file_; }
    const std::string& word() const { return word_; }
    const std::vector<std::string>& positional() const { return positional_; }

    // Refuses keys the record does not know and positional counts it does not take.
    void expect(std::size_t positional_count, std::initializer_list<const char*> allowed) const {
        // The record parsers call this before they read fields. It makes the positional indexes
        // they use valid, and it turns a misspelt key into an error instead of a silent default.
        if (positional_.size() != positional_count) {
            fail("'" + word_ + "' takes " + std::to_string(positional_count) + " positional field(s), found " +
                 std::to_string(positional_.size()));
        }
        for (const auto& [key, value] : keys_) {
            bool known = false;
            for (const char* a : allowed) known = known || key == a;
            if (!known) fail("unknown key '" + key + "' in '" + word_ + "' record");
        }
    }

    bool has(const std::string& key) const { return keys_.count(key) != 0; }

    // The default is returned as it is, without the length check, which applies only to text from
    // the file.
    std::string text(const std::string& key, std::size_t max_len, const std::string& dflt) const {
        auto it = keys_.find(key);
        if (it == keys_.end()) return dflt;
        check_len(key, it->second, max_len);
        return it->second;
    }
    std::string required_text(const std::string& key, std::size_t max_len) const {
        if (!has(key)) fail("missing key '" + key + "'");
        return text(key, max_len, "");
    }
    // The minimum binds a written value, not the default. A call with default 0 and minimum 1
    // therefore gives 0 only when the key is absent, and a written 0 is refused. The parsers rely
    // on this to use 0 for "not given".
    int integer(const std::string& key, int dflt, int min_value) const {
        auto it = keys_.find(key);
        if (it == keys_.end()) return dflt;
        return to_int(key, it->second, min_value);
    }
    int required_integer(const std::string& key, int min_value) const {
        if (!has(key)) fail("missing key '" + key + "'");
        return integer(key, 0, min_value);
    }
    char letter(const std::string& key, char dflt, std::string_view allowed) const {
        auto it = keys_.find(key);
        if (it == keys_.end()) return dflt;
        // An empty list of allowed letters accepts any single character. The value must be one
        // character long in either case.
        if (it->second.size() != 1 || (!allowed.empty() && allowed.find(it->second[0]) == std::string_view::npos)) {
            fail("key '" + key + "' must be one of the letters \"" + std::string(allowed) + "\", found '" +
                 it->second + "'");
        }
        return it->second[0];
    }
    char required_letter(const std::string& key, std::string_view allowed) const {
        if (!has(key)) fail("missing key '" + key + "'");
        // The blank default never comes back, since the key was just found to be present.
        return letter(key, ' ', allowed);
    }
    std::string choice(const std::string& key, std::initializer_list<const char*> allowed) const {
        std::string v = required_text(key, 64);
        for (const char* a : allowed) {
            if (v == a) return v;
        }
        fail("key '" + key + "' has the unknown value '" + v + "'");
    }
    // A comma list of integers; "-" is the empty list.
    std::vector<int> int_list(const std::string& key, int min_value, bool allow_signed) const {
        std::vector<int> out;
        auto it = keys_.find(key);
        // An absent key and "-" both give the empty list, so a parser that must tell them apart
        // asks has() first.
        if (it == keys_.end() || it->second == "-") return out;
        for (const std::string& item : split_commas(key, it->second)) {
            // In a signed list "+3,-2,5" gives 3, -2 and 5, and the digits after a sign must make
            // at least 1. In an unsigned list "-2" falls below the minimum, and "+3" is not read
            // as an integer at all.
            if (allow_signed && !item.empty() && item[0] == '+') {
                out.push_back(to_int(key, item.substr(1), 1));
            } else if (allow_signed && !item.empty() && item[0] == '-') {
                out.push_back(-to_int(key, item.substr(1), 1));
            } else {
                out.push_back(to_int(key, item, min_value));
            }
        }
        return out;
    }
    std::vector<std::string> word_list(const std::string& key, std::size_t max_len) const {
        auto it = keys_.find(key);
        // As with integer lists, "-" stands for no words, so a single word "-" cannot be given.
        if (it == keys_.end() || it->second == "-") return {};
        std::vector<std::string> out = split_commas(key, it->second);
        for (const std::string& w : out) check_len(key, w, max_len);
        return out;
    }
    // at() would throw its own exception for a missing field; expect has already fixed the count,
    // so callers pass indexes that exist.
    int positional_int(std::size_t i, int min_value) const { return to_int("number", positional_.at(i), min_value); }
    std::string positional_name(std::size_t i, std::size_t max_len) const {
        check_len("name", positional_.at(i), max_len);
        if (positional_.at(i).empty()) fail("empty name");
        return positional_.at(i);
    }

private:
    void check_len(const std::string& key, const std::string& v, std::size_t max_len) const {
        if (v.size() > max_len) {
            fail("'" + key + "' value '" + v + "' is longer than " + std::to_string(max_len) + " characters");
        }
    }
    // The text must be an integer from its first to its last character: "12x" stops early, and a
    // number too large for int comes back as an error code. Both are refused, as is empty text.
    int to_int(const std::string& key, const std::string& v, int min_value) const {
        int out = 0;
        const char* end = v.data() + v.size();
        auto [ptr, ec] = std::from_chars(v.data(), end, out);
        if (v.empty() || ec != std::errc() || ptr != end) fail("'" + key + "' value '" + v + "' is not an integer");
        if (out < min_value) {
            fail("'" + key + "' value " + v + " is below " + std::to_string(min_value));
        }
        return out;
    }
    std::vector<std::string> split_commas(const std::string& key, const std::string& v) const {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (true) {
            std::size_t comma = v.find(',', start);
            std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Doubled, leading and trailing commas are refused, and so is an empty value, which
            // would be one empty item.
            if (item.empty()) fail("empty item in the list of '" + key + "'");
            out.push_back(item);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return out;
    }

    // A reference, not a copy: the string with the file name must outlive the record. The parsers
    // pass the name stored in the description or the one they were given themselves.
    const std::string& file_;
    int line_;
    std::string word_;
    std::vector<Field> fields_;
    std::vector<std::string> positional_;
    std::map<std::string, std::string> keys_;
};

// Splits one line into fields: bare words, "quoted texts" and key=value pairs.
// Returns false for a line that holds only blanks and a comment.
bool split_line(const std::string& file, int line_no, std::string_view line, std::string& word,
                std::vector<Field>& fields) {
    // For the line: set 1 COM from=list label="All goods" # note, the word is "set" and the fields
    // are "1", "COM", from with list, and label with All goods. The quotes and the comment are
    // gone.
    std::size_t i = 0;
    auto fail = [&](const std::string& reason) { throw DescriptionError(file, line_no, reason); };
    // The carriage return counts as a blank, so lines that end in CR LF read the same as those
    // that end in LF.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    // Reads one value at position i and leaves i just after it. Quoted text may hold blanks, '#'
    // and '=', but no double quote, because there is no escape for one.
    auto read_value = [&]() -> std::string {
        if (i < line.size() && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) fail("unterminated quoted text");
            std::string v(line.substr(i + 1, close - i - 1));
            i = close + 1;
            // Without this, "a"b would be split silently into two fields.
            if (i < line.size() && !blank(line[i]) && line[i] != '#') fail("text after a closing quote");
            return v;
        }
        std::size_t start = i;
        while (i < line.size() && !blank(line[i]) && line[i] != '#') {
            if (line[i] == '"') fail("quote inside a bare word");
            ++i;
        }
        return std::string(line.substr(start, i - start));
    };
    // The caller reuses both outputs from line to line, so what the last line left has to go.
    word.clear();
    fields.clear();
    bool first = true;
    while (true) {
        while (i < line.size() && blank(line[i])) ++i;
        // A '#' reached here lies outside quotes and begins a comment that runs to the end of the
        // line.
        if (i >= line.size() || line[i] == '#') break;
        if (line[i] == '"') {
            if (first) fail("a record must begin with its record word");
            fields.push_back({"", read_value()});
            continue;
        }
        std::size_t start = i;
        while (i < line.size() && !blank(line[i]) && line[i] != '#' && line[i] != '=' && line[i] != '"') ++i;
        // The token stops at the first '=', which makes it a key. The value is read by read_value,
        // which does not stop there, so key=a=b gives the value "a=b".
        std::string token(line.substr(start, i - start));
        if (i < line.size() && line[i] == '=') {
            if (first) fail("a record must begin with its record word");
            if (token.empty()) fail("'=' without a key");
            ++i;
            // A blank after '=' is an error rather than an empty value. An empty value has to be
            // written as key="".
            if (i >= line.size() || blank(line[i]) || line[i] == '#') fail("key '" + token + "' has no value");
            fields.push_back({token, read_value()});
        } else {
            if (i < line.size() && line[i] == '"') fail("quote inside a bare word");
            if (first) {
                word = token;
                first = false;
            } else {
                fields.push_back({"", token});
            }
        }
    }
    // No record word means a blank or comment line, which the caller skips.
    return !first;
}

// The next entry of a table must carry the next number.
void check_required_range(const Record& r, const std::string& range) {
    // Only the validity of the range matters here, so the conditions are thrown away. The
    // exception knows no file or line; r.fail adds them.
    try {
        required_range_conditions(range);
    } catch (const std::invalid_argument& e) {
        r.fail(e.what());
    }
}

template <class T>
void check_next(const Record& r, const std::vector<T>& table, int number, const char* what) {
    // With two entries in the table only number 3 is accepted. This is what lets the rest of the
    // code find entry n at index n - 1.
    if (number != static_cast<int>(table.size()) + 1) {
        r.fail(std::string(what) + " " + std::to_string(number) + " out of order: expected " +
               std::to_string(table.size() + 1));
    }
}

// An empty list, for an object without arguments, is accepted. Whether the sets exist is checked
// later, once the tables are full.
std::vector<int> set_args(const Record& r) {
    std::vector<int> args = r.int_list("args", 1, false);
    if (args.size() > kMaxArgs) r.fail("more than 7 argument sets");
    return args;
}

void check_header(const Record& r, const std::string& h) {
    // The upper limit repeats that of the key, but the lower one does not: header="" passes the
    // length check and is caught here.
    if (h.empty() || h.size() > kHeader) r.fail("header '" + h + "' must have 1 to 4 characters");
}

// Items <vcno>[@<setno>]... of an occurs or closure list.
void occurrence_items(const Record& r, const std::string& key, std::vector<int>& vars,
                      std::vector<std::vector<int>>& at) {
    // "12@3@5" gives variable 12 with sets 3 and 5, and "12" gives variable 12 with an empty list.
    for (const std::string& item : r.word_list(key, 64)) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            std::size_t a = item.find('@', start);
            parts.push_back(item.substr(start, a == std::string::npos ? std::string::npos : a - start));
            if (a == std::string::npos) break;
            start = a + 1;
        }
        std::vector<int> nums;
        for (const std::string& p : parts) {
            // A one-field record is made only to reuse the integer check, with the error reported
            // at the real line.
            Record one(r.file(), r.line(), key, {{"", p}});
            nums.push_back(one.positional_int(0, 1));
        }
        // The two lists grow together, so at[k] always belongs to vars[k].
        vars.push_back(nums.front());
        at.emplace_back(nums.begin() + 1, nums.end());
    }
}

// Items <setno> or <element>@<setno> of a write's or display's args= list.
std::vector<DescArgument> argument_items(const Record& r) {
    std::vector<DescArgument> out;
    // An absent args= means the whole array. A "-" would read as the same empty list, so it is
    // refused to leave one way of saying it.
    if (r.has("args") && r.text("args", 1024, "") == "-") r.fail("args= lists the arguments; leave it out for whole sets");
    for (const std::string& item : r.word_list("args", 64)) {
        DescArgument a;
        // "wool@4" gives element wool of set 4, and a bare "4" gives the whole of set 4. The
        // element's position in the set is filled in by check_arguments.
        const std::size_t at = item.find('@');
        const std::string set_text = at == std::string::npos ? item : item.substr(at + 1);
        Record one(r.file(), r.line(), "args", {{"", set_text}});
        a.set = one.positional_int(0, 1);
        if (at != std::string::npos) {
            a.element = item.substr(0, at);
            if (a.element.empty() || a.element.size() > kElement) {
                r.fail("element '" + a.element + "' of args= must have 1 to " + std::to_string(kElement) + " characters");
            }
        }
        out.push_back(std::move(a));
    }
    if (out.size() > kMaxArgs) r.fail("more than 7 arguments");
    return out;
}

// Whether text is a number the run can read as a bound: at most 20
// characters, no blanks, and read by the program's own conversion.
bool compl_bound_number(const std::string& text) {
    // These tests come before the conversion, so the length and blank limits hold whatever the
    // conversion itself would accept.
    if (text.empty() || text.size() > kBound || text.find_first_of(" \t") != std::string::npos) return false;
    bool isok = false;
    float value = 0.0F;
    std::string errmes;
    base::zvchtr(text, isok, value, errmes);
    return isok;
}

// One bound of a complementarity record: a number as text (text_key) or a
// coefficient (coef_key), with the difference variable that a bound
// coefficient holding a variable's levels needs (checked once the variables
// are known). wanted: the type has this bound.
void compl_bound(const Record& r, bool wanted, const std::string& side, char type, char& kind, std::string& text,
                 int& coef, int& diff, int& diff_coef) {
    // The four key names come from the side, for example lower, lowercoef, lowerdiff and
    // lowerdiffcoef, so one function serves both bounds.
    const std::string text_key = side, coef_key = side + "coef", diff_key = side + "diff",
                      diff_coef_key = side + "diffcoef";
    if (!wanted) {
        // The outputs keep their defaults when the type has no such bound. Keys for it are
        // refused, since they would otherwise be ignored.
        for (const std::string& k : {text_key, coef_key, diff_key, diff_coef_key}) {
            if (r.has(k)) {
                r.fail("a complementarity of type=" + std::string(1, type) + " has no " + side + " bound: " + k +
                       "= does not go with it");
            }
        }
        return;
    }
    // The two has() calls are equal when both keys or neither are given, and both cases are wrong.
    if (r.has(text_key) == r.has(coef_key)) {
        r.fail("a complementarity of type=" + std::string(1, type) + " gives its " + side + " bound by one of " +
               text_key + "= and " + coef_key + "=");
    }
    if (r.has(text_key)) {
        // Kind 's' marks a bound held as text and 'a' one held by a coefficient. Later checks act
        // on this letter.
        kind = 's';
        text = r.text(text_key, 1024, "");
        if (!compl_bound_number(text)) {
            r.fail(text_key + "= must be a number of at most 20 characters, found '" + text + "'");
        }
    } else {
        kind = 'a';
        coef = r.integer(coef_key, 0, 1);
    }
    diff = r.integer(diff_key, 0, 1);
    diff_coef = r.integer(diff_coef_key, 0, 1);
    // Either both difference keys are given or neither. Whether the bound needs them depends on
    // the variables, so check_complementarities decides that.
    if ((diff == 0) != (diff_coef == 0)) r.fail(diff_key + "= and " + diff_coef_key + "= go together");
    if (diff != 0 && kind != 'a') r.fail(diff_key + "= goes with a bound coefficient (" + coef_key + "=)");
}

void parse_complementarity(const Record& r, ModelDescription& d) {
    r.expect(2, {"type", "var", "varcoef", "expr", "exprcoef", "dummy", "lower", "lowercoef", "lowerdiff",
                 "lowerdiffcoef", "upper", "uppercoef", "upperdiff", "upperdiffcoef"});
    DescComplementarity x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.complementarities, x.number, "complementarity");
    x.name = r.positional_name(1, kCompName);
    if (x.name.find_first_of(" \t") != std::string::npos) r.fail("complementarity name '" + x.name + "' holds a blank");
    for (const DescComplementarity& o : d.complementarities) {
        // Names that differ only in case count as the same name.
        if (base::equal_ignore_case(o.name, x.name)) r.fail("complementarity name '" + x.name + "' given twice");
    }
    x.type = r.required_letter("type", "LUB");
    x.var = r.required_integer("var", 1);
    x.var_coef = r.required_integer("varcoef", 1);
    x.expr_var = r.required_integer("expr", 1);
    x.expr_coef = r.required_integer("exprcoef", 1);
    x.dummy = r.required_integer("dummy", 1);
    // Type L has only the lower bound, U only the upper and B both, which is why each call tests
    // for the opposite letter.
    compl_bound(r, x.type != 'U', "lower", x.type, x.lower_kind, x.lower_text, x.lower_coef, x.lower_diff,
                x.lower_diff_coef);
    compl_bound(r, x.type != 'L', "upper", x.type, x.upper_kind, x.upper_text, x.upper_coef, x.upper_diff,
                x.upper_diff_coef);
    x.line = r.line();
    d.complementarities.push_back(std::move(x));
}

// Turns the text of a set expression into the codes the program evaluates:
// a set's number, the operator codes -1 to -7 and, for the k-th single element
// of the expression, the code -(addforsingleton + k) (neither positive nor an
// operator code). Operand sets must be declared before the set. The text is
// checked as the program reads it: an operand or "(" where an operand is due,
// an operator or ")" after an operand, brackets that match, an operand last.
void tokenise_set_expression(const Record& r, const ModelDescription& d, DescSet& s) {
    const std::string& text = s.expr;
    // The scan has two states, operand due or operator due, and starts by expecting an operand.
    // With A as set 1 and B as set 2, "A + (B - 'x')" gives the codes 1, plus, left bracket, 2,
    // complement, the code of the first single element, right bracket.
    bool operand_due = true;
    int depth = 0;
    // Appends an operand and then waits for an operator, so two operands in a row are refused.
    auto operand = [&](int code, const std::string& what) {
        if (!operand_due) r.fail("set expression: operator expected before " + what);
        s.codes.push_back(code);
        operand_due = false;
    };
    // Appends an operator and then waits for an operand. This also refuses a sign at the start of
    // the expression or right after '('.
    auto op = [&](int code, const std::string& what) {
        if (operand_due) r.fail("set expression: operand expected before " + what);
        s.codes.push_back(code);
        operand_due = true;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '(') {
            if (!operand_due) r.fail("set expression: operator expected before '('");
            // The state stays at operand due, since a bracket opens where an operand would stand.
            s.codes.push_back(base::lbint);
            ++depth;
            ++i;
        } else if (c == ')') {
            // A ')' must follow an operand and have an open '(', which rules out "()" and "A + )"
            // as well. The state stays at operator due.
            if (operand_due || depth == 0) r.fail("set expression: unexpected ')'");
            s.codes.push_back(base::rbint);
            --depth;
            ++i;
        } else if (c == '+') {
            op(base::plusint, "'+'");
            ++i;
        } else if (c == '-') {
            op(base::complementint, "'-'");
            ++i;
        } else if (c == '\\') {
            op(base::relativecomplementint, "'\\'");
            ++i;
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string::npos) r.fail("set expression: unterminated single element");
            const std::string name = text.substr(i + 1, close - i - 1);
            if (name.empty() || name.size() > kElement || name.find_first_of(" \t") != std::string::npos) {
                r.fail("set expression: element '" + name + "' must have 1 to 12 characters and no blanks");
            }
            // The name is stored before its code is made, so the first element has k = 1.
            s.singletons.push_back(name);
            operand(-(base::addforsingleton + static_cast<int>(s.singletons.size())), "'" + name + "'");
            i = close + 1;
        } else {
            // A word runs up to a blank, a bracket, an operator sign or a quote. A set whose name
            // holds one of these characters cannot be named in an expression.
            std::size_t e = i;
            while (e < text.size() && std::string_view(" \t()+-\\'").find(text[e]) == std::string_view::npos) ++e;
            const std::string word = text.substr(i, e - i);
            i = e;
            // The operator words are tested before the set names, so a set called UNION could not
            // serve as an operand.
            if (base::equal_ignore_case(word, "union")) {
                op(base::unionint, "UNION");
            } else if (base::equal_ignore_case(word, "intersect")) {
                op(base::intersectint, "INTERSECT");
            } else {
                int found = 0;
                // The set being parsed is added to the table only at the end of its record, so an
                // expression that names its own set finds nothing and is refused.
                for (const DescSet& o : d.sets) {
                    if (base::equal_ignore_case(o.name, word)) found = o.number;
                }
                if (found == 0) r.fail("set expression names set '" + word + "', which is not declared before it");
                operand(found, "set " + word);
            }
        }
    }
    // Tested first because an empty expression also has an operand due and would otherwise get the
    // less exact message below.
    if (s.codes.empty()) r.fail("set expression is empty");
    if (operand_due) r.fail("set expression ends without its last operand");
    if (depth != 0) r.fail("set expression: '(' without its ')'");
}

// An identity or fact record: a tag and the words that follow it, each tag once.
void parse_tagged_record(const Record& r, std::map<std::string, std::vector<std::string>>& into,
                         const std::string& without_tag, const std::string& given_twice) {
    if (r.positional().empty()) r.fail(without_tag);
    // The record's own count is passed, so the number of words is free and the call serves only to
    // refuse keys.
    r.expect(r.positional().size(), {});
    const std::string& tag = r.positional()[0];
    // The test comes before the assignment, which would otherwise replace the words given earlier.
    if (into.count(tag)) r.fail(given_twice + tag + "' given twice");
    // The words after the tag are kept as text, in order. A tag alone gives an empty list.
    into[tag] = std::vector<std::string>(r.positional().begin() + 1, r.positional().end());
}

void parse_identity_record(const Record& r, ModelDescription& d) {
    parse_tagged_record(r, d.identity, "identity record without a tag", "identity tag '");
}

void parse_fact_record(const Record& r, ModelDescription& d) {
    parse_tagged_record(r, d.facts, "fact record without a word", "fact '");
}

// A set's keys that belong to an origin other than its own are refused.
void refuse_other_origin_keys(const Record& r, const std::string& from) {
    // Only keys that belong to a single origin are listed. Keys shared by several, such as
    // sizecoef= and bound=, are judged in check_set_origin. The map is walked in alphabetical
    // order of the origins, which decides the key reported first when several are wrong.
    const std::map<std::string, std::vector<const char*>> origin_keys = {
        {"list", {"elements"}},
        {"file", {"file", "header"}},
        {"condition", {"big", "room"}},
        {"subset", {}},
        {"expression", {"expr"}},
        {"equal", {"equal"}},
        {"product", {"factors"}},
        {"ranked", {"ranks", "rankcoef", "rankvar", "order"}},
        {"range", {"first", "last", "stem", "firstcoef", "lastcoef"}}};
    for (const auto& [origin, keys] : origin_keys) {
        if (origin == from) continue;
        for (const char* k : keys) {
            if (!r.has(k)) continue;
            // The range and list origins have messages of their own; the others share the general
            // form below.
            if (origin == "range") r.fail("first=, last= and stem= only go with type=i from=range");
            if (origin == "list") r.fail("elements= only goes with from=list");
            r.fail(std::string(k) + "= only goes with from=" + origin);
        }
    }
}

// What the set's origin needs, and what the origin and the type allow together.
void check_set_origin(const Record& r, const ModelDescription& d, DescSet& s) {
    // Runs after the plain keys are stored in s, so a value of 0 or an empty list means the key
    // was not given. For two origins it also fills in results: the codes of an expression and the
    // order of a ranking.
    if (s.from == "list" && s.elements.empty()) r.fail("set from=list needs elements=");
    // Its elements are not known, so only an integer coefficient can give its size.
    if (s.from == "subset" && s.sizecoef == 0) r.fail("set from=subset needs sizecoef=");
    if (s.from == "file") {
        if (s.file == 0) r.fail("set from=file needs file=");
        // An absent header is empty text, which this check refuses, so a set from a file always
        // has one.
        check_header(r, s.header);
    }
    if (s.from == "condition" && (s.big == 0 || s.room == 0)) r.fail("set from=condition needs big= and room=");
    if (s.from == "expression") {
        s.expr = r.required_text("expr", 2048);
        tokenise_set_expression(r, d, s);
    }
    if (s.from == "equal" && s.equal == 0) r.fail("set from=equal needs equal=");
    if (s.from == "product" && s.factors.size() != 2) r.fail("set from=product needs factors= with two sets");
    if (s.from == "ranked") {
        if (s.ranks == 0) r.fail("set from=ranked needs ranks=");
        // The two tests agree when both ranking keys or neither are given.
        if ((s.rankcoef == 0) == (s.rankvar == 0)) r.fail("set from=ranked needs one of rankcoef= and rankvar=");
        const std::string order = r.choice("order", {"up", "down"});
        s.order = order == "up" ? 'u' : 'd';
    }
    if (s.from == "range") {
        if (s.type != 'i') r.fail("set from=range needs type=i");
        if (!r.has("first") || !r.has("last") || s.stem.empty()) r.fail("set from=range needs first=, last= and stem=");
        // Without coefficients the size is fixed: the bound can only be it.
        const long long size = std::max(0LL, static_cast<long long>(s.last) - s.first + 1);
        // The size is last - first + 1, or 0 if that is negative: first=1 last=5 gives 5, and
        // first=3 last=1 gives 0. It is worked out in long long because the two ends may lie at
        // opposite limits of int.
        if (s.firstcoef == 0 && s.lastcoef == 0 && r.has("bound") && s.bound != size) {
            r.fail("bound= of a range without coefficients must be its size " + std::to_string(size));
        }
    }
    // The program works out intertemporal sets only from listed names, a
    // range or an equality; every other origin needs an ordinary set.
    if (s.type == 'i' && s.from != "list" && s.from != "range" && s.from != "equal") {
        r.fail("type=i only goes with from=list, range or equal");
    }
    if (s.sizecoef != 0 && s.from != "list" && s.from != "file" && s.from != "subset") {
        r.fail("sizecoef= only goes with from=list, file or subset");
    }
}

// A set: its number, name and origin, and the keys its origin takes.
void parse_set_record(const Record& r, ModelDescription& d) {
    r.expect(2, {"from", "elements", "file", "header", "big", "room", "bound", "type", "first", "last", "stem",
                 "firstcoef", "lastcoef", "expr", "equal", "factors", "ranks", "rankcoef", "rankvar", "order",
                 "sizecoef", "postsim", "label"});
    DescSet s;
    s.number = r.positional_int(0, 1);
    // The number is checked before the rest, so a gap in the numbering is reported at the first
    // set after it.
    check_next(r, d.sets, s.number, "set");
    s.name = r.positional_name(1, kSetName);
    s.from = r.choice("from", {"list", "file", "condition", "subset", "expression", "equal", "product", "ranked",
                               "range"});
    // This precedes the reading of the origin's keys, so a key of the wrong origin is reported as
    // such and not by a complaint about its value.
    refuse_other_origin_keys(r, s.from);
    s.elements = r.word_list("elements", kElement);
    s.file = r.integer("file", 0, 1);
    s.header = r.text("header", kHeader, "");
    s.big = r.integer("big", 0, 1);
    s.room = r.integer("room", 0, 1);
    s.bound = r.integer("bound", 0, 0);
    s.type = r.letter("type", 'n', "ni");
    // The ends of a range may be negative or zero, hence the lowest int as the minimum. As 0 is
    // then a real value, check_set_origin asks has() to see whether they were given.
    s.first = r.integer("first", 0, std::numeric_limits<int>::min());
    s.last = r.integer("last", 0, std::numeric_limits<int>::min());
    s.stem = r.text("stem", 6, "");
    s.firstcoef = r.integer("firstcoef", 0, 1);
    s.lastcoef = r.integer("lastcoef", 0, 1);
    s.equal = r.integer("equal", 0, 1);
    s.factors = r.int_list("factors", 1, false);
    s.ranks = r.integer("ranks", 0, 1);
    s.rankcoef = r.integer("rankcoef", 0, 1);
    s.rankvar = r.integer("rankvar", 0, 1);
    s.sizecoef = r.integer("sizecoef", 0, 1);
    s.postsim = r.letter("postsim", 'n', "yn");
    s.label = r.text("label", kLabel, "");
    check_set_origin(r, d, s);
    std::set<std::string> seen;
    // Elements are compared exactly, in the spelling given.
    for (const std::string& e : s.elements) {
        if (!seen.insert(e).second) r.fail("element '" + e + "' listed twice");
    }
    // The line is kept because the cross-checks run long after the record is gone and still have
    // to name it.
    s.line = r.line();
    d.sets.push_back(std::move(s));
}

// A subset relation between two sets, given or read from a file.
void parse_subset_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"small", "big", "kind", "postsim", "file", "header"});
    DescSubset s;
    s.number = r.positional_int(0, 1);
    check_next(r, d.subsets, s.number, "subset");
    s.small = r.required_integer("small", 1);
    s.big = r.required_integer("big", 1);
    if (s.small == s.big) r.fail("a subset relation needs two different sets");
    s.postsim = r.letter("postsim", 'n', "yn");
    s.file = r.integer("file", 0, 1);
    s.header = r.text("header", kHeader, "");
    // The two sides differ when just one of the keys is given.
    if ((s.file == 0) != s.header.empty()) r.fail("a subset read from a file needs both file= and header=");
    // Element numbers from a file make a BY_NUMBERS subset; without a
    // file the relation follows from earlier declarations unless given.
    s.kind = r.letter("kind", s.file != 0 ? 'n' : 's', "ensCf");
    // Kind n and a file imply each other. This catches kind=n without a file as well as a file
    // with some other kind written out.
    if ((s.kind == 'n') != (s.file != 0)) r.fail("kind=n goes with file= and header=, and only kind=n does");
    s.line = r.line();
    // Whether the two sets exist is left to check_set_sources, so a subset record may come before
    // the records of its sets.
    d.subsets.push_back(s);
}

// A logical file: its origin, form and, for a new text file, its order.
void parse_file_record(const Record& r, ModelDescription& d) {
    r.expect(2, {"origin", "form", "actual", "updated", "order", "separator", "label"});
    DescFile f;
    f.number = r.positional_int(0, 1);
    check_next(r, d.files, f.number, "file");
    f.name = r.positional_name(1, kFileName);
    f.origin = r.choice("origin", {"old", "new", "und"});
    f.form = r.required_letter("form", "htgu");
    f.actual = r.text("actual", kActual, "");
    f.updated = r.letter("updated", 'n', "yn");
    // A new text file is written in rows unless its order is given.
    const bool new_text = f.origin == "new" && f.form == 't';
    // Both keys are refused elsewhere because they would have no effect there.
    if ((r.has("order") || r.has("separator")) && !new_text) {
        r.fail("order= and separator= belong to a new text file (origin=new form=t)");
    }
    if (new_text) f.order = r.has("order") ? r.choice("order", {"row", "col", "sso", "sse"}) : "row";
    // Any single character may separate values; the comma is the default. One that is a blank or
    // '#' has to be quoted.
    f.separator = r.letter("separator", ',', "");
    f.label = r.text("label", kLabel, "");
    f.line = r.line();
    d.files.push_back(std::move(f));
}

// A coefficient: its type, its argument sets and how it is computed, updated and tested.
void parse_coef_record(const Record& r, ModelDescription& d) {
    r.expect(2, {"type", "args", "computed", "updated", "vpq", "postsim", "assigned", "domain", "codomain",
                 "onto", "rangetest", "range", "label"});
    DescCoef c;
    c.number = r.positional_int(0, 1);
    check_next(r, d.coefs, c.number, "coefficient");
    c.name = r.positional_name(1, kCoefName);
    c.type = r.required_letter("type", "ri");
    // An absent list would read as empty, so the key is demanded. A coefficient without arguments
    // says args=-.
    if (!r.has("args")) r.fail("missing key 'args'");
    c.args = set_args(r);
    c.computed = r.choice("computed", {"all", "part", "none"});
    c.updated = r.letter("updated", 'n', "yn");
    c.vpq = r.letter("vpq", 'n', "");
    c.postsim = r.letter("postsim", 'n', "yn");
    c.assigned = r.letter("assigned", 'y', "");
    c.domain = r.integer("domain", 0, 1);
    c.codomain = r.integer("codomain", 0, 1);
    if ((c.domain == 0) != (c.codomain == 0)) r.fail("a set mapping needs both domain= and codomain=");
    // The single argument must be the domain itself, not a subset of it. check_argument_sets
    // relies on this: it tests the codomain separately but the domain only as an argument.
    if (c.domain != 0 && (c.type != 'i' || c.args != std::vector<int>{c.domain})) {
        r.fail("a set mapping is an integer coefficient over its domain");
    }
    c.onto = r.letter("onto", 'n', "yn");
    if (c.domain == 0 && r.has("onto")) r.fail("onto= only goes with a set mapping (domain= codomain=)");
    c.rangetest = r.letter("rangetest", 'n', "yn");
    c.range = r.text("range", kRange, "");
    // has() is asked rather than the text, so that range="" is refused as having no condition. The
    // text itself is what is stored.
    if (r.has("range")) check_required_range(r, c.range);
    c.label = r.text("label", kLabel, "");
    c.line = r.line();
    d.coefs.push_back(std::move(c));
}

// A variable: its argument sets, its status in the condensation and its levels coefficient.
void parse_var_record(const Record& r, ModelDescription& d) {
    r.expect(2, {"args", "stat", "bseq", "levels", "coefs", "vpq", "change", "label"});
    DescVar v;
    v.number = r.positional_int(0, 1);
    check_next(r, d.vars, v.number, "variable");
    v.name = r.positional_name(1, kVarName);
    if (!r.has("args")) r.fail("missing key 'args'");
    // args=? records that the sets are not known. The list then stays empty, so code that uses it
    // must look at args_known to tell this from a variable without arguments.
    v.args_known = r.text("args", 64, "") != "?";
    if (v.args_known) v.args = set_args(r);
    v.stat = r.letter("stat", '?', "cbsBo?");
    v.bseq = r.integer("bseq", 0, 1);
    // A backsolved variable must name its equation; a substituted one may. For the other statuses
    // the key is refused by the next test.
    if (v.stat == 'b' && v.bseq == 0) r.fail("a backsolved variable names its equation with bseq=");
    if (v.bseq != 0 && v.stat != 'b' && v.stat != 's') {
        r.fail("bseq= only goes with a backsolved (b) or substituted (s) variable");
    }
    // Keeps coefs=- apart from an absent key, since both give an empty list.
    v.coefs_given = r.has("coefs");
    v.coefs = r.int_list("coefs", 1, false);
    // An absent key and "-" both store 0, for no levels coefficient. Other text has to be a
    // coefficient number of at least 1.
    v.levels = (r.text("levels", 12, "-") == "-") ? 0 : r.integer("levels", 0, 1);
    v.vpq = r.letter("vpq", 'n', "");
    v.change = r.letter("change", 'p', "pc");
    v.label = r.text("label", kLabel, "");
    v.line = r.line();
    d.vars.push_back(std::move(v));
}

// A statement or a numbered range of statements of one kind.
void parse_stmt_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"kind", "tbn", "coefs", "line", "column", "postsim"});
    const std::string& range = r.positional()[0];
    std::size_t dots = range.find("..");
    int from = 0, to = 0;
    if (dots == std::string::npos) {
        from = to = r.positional_int(0, 1);
    } else {
        // "5..8" is cut at the dots into two positional fields of a helper record, so each end
        // gets the usual integer check. Text such as "5..8..9" fails on the second one.
        Record half(d.file, r.line(), "stmt", {{"", range.substr(0, dots)}, {"", range.substr(dots + 2)}});
        from = half.positional_int(0, 1);
        to = half.positional_int(1, 1);
        if (to < from) r.fail("statement range " + range + " runs backwards");
    }
    std::string kind = r.required_text("kind", 2);
    if (kind.size() != 2) r.fail("statement kind '" + kind + "' must have two letters");
    int tbn = r.integer("tbn", 0, 1);
    // Signs are read only for formulas, because only those may hold the entry -1 checked below.
    std::vector<int> coefs = r.int_list("coefs", 1, kind == "fm");
    // A list for a range would be given to each of its statements, so it is accepted only for one.
    if (to > from && !coefs.empty()) r.fail("coefs= only goes with a single statement");
    for (std::size_t k = 0; k < coefs.size(); ++k) {
        if (coefs[k] > 0) continue;
        // Position 0 may hold -1, so "-1,4,7" passes, while "4,-1" and "-2,4" are refused.
        if (k != 0 || coefs[k] != -1) r.fail("a formula's entries are coefficient numbers, except a first -1");
    }
    if (kind == "lp" && tbn != 0) r.fail("a loop statement takes its table number from its loop record");
    int myx = r.integer("line", 0, 1);
    int myxcol = r.integer("column", 1, 1);
    char postsim = r.letter("postsim", 'n', "yn");
    // Each statement of the range becomes an entry of its own with the next table number: 5..7
    // with tbn=3 gives statements 5, 6 and 7 that point at entries 3, 4 and 5. A range without
    // tbn= leaves 0 in each. Kind, position and postsim are the same throughout.
    for (int n = from; n <= to; ++n) {
        // Checked in each turn against the growing table. Only the first can fail, as the later
        // numbers follow on from it.
        check_next(r, d.statements, n, "statement");
        DescStatement s;
        s.number = n;
        s.kind = kind;
        s.tbn = tbn == 0 ? 0 : tbn + (n - from);
        s.coefs = coefs;
        s.myxline = myx;
        s.myxcolumn = myxcol;
        s.postsim = postsim;
        s.line = r.line();
        d.statements.push_back(std::move(s));
    }
}

// A read of a coefficient from a header of a file.
void parse_read_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"coef", "file", "header", "longname", "ifexists", "byelements"});
    DescRead x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.reads, x.number, "read");
    x.coef = r.required_integer("coef", 1);
    x.file = r.required_integer("file", 1);
    x.header = r.required_text("header", kHeader);
    // required_text ensures that the key is there but lets empty text through, so the length is
    // tested here.
    check_header(r, x.header);
    x.longname = r.text("longname", kLongName, "");
    x.ifexists = r.letter("ifexists", 'n', "yn");
    x.byelements = r.letter("byelements", 'n', "yn") == 'y';
    x.line = r.line();
    d.reads.push_back(std::move(x));
}

// A write of a coefficient, a set or a table of columns to a file.
void parse_write_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"coef", "set", "columns", "file", "header", "longname", "label", "var", "args", "table",
                 "byelements"});
    DescWrite x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.writes, x.number, "write");
    // The sum of the three answers is the number of keys given, so neither none nor two of them
    // pass.
    if (static_cast<int>(r.has("coef")) + static_cast<int>(r.has("set")) + static_cast<int>(r.has("columns")) != 1) {
        r.fail("a write names one of coef=, set= and columns=");
    }
    x.var = r.letter("var", 'n', "yn") == 'y';
    if (r.has("coef")) x.coef = r.required_integer("coef", 1);
    if (r.has("set")) {
        x.set = r.required_integer("set", 1);
        if (x.var || r.has("args")) r.fail("a write of a set takes neither var= nor args=");
    }
    if (r.has("columns")) {
        // A positive number is a coefficient and a negative one a variable, so "3,-2" is a table
        // with coefficient 3 and variable 2.
        x.columns = r.int_list("columns", 1, true);
        if (x.columns.empty()) r.fail("a table has at least one column");
        if (r.has("var")) r.fail("a table gives its variables as negative columns, not by var=");
        x.table = r.letter("table", 'S', "SLN");
        // The first column is copied into coef and var, so check_writes can take a table's
        // argument sets from the same fields as those of a single write.
        x.coef = std::abs(x.columns.front());
        x.var = x.columns.front() < 0;
    } else if (r.has("table")) {
        r.fail("table= goes with columns=");
    }
    x.byelements = r.letter("byelements", 'n', "yn") == 'y';
    x.file = r.required_integer("file", 1);
    x.header = r.text("header", kHeader, "");
    // The header may be left out here, because only a Header Array file needs one, and the form of
    // the file is not known until the tables are complete.
    if (!x.header.empty()) check_header(r, x.header);
    x.longname = r.text("longname", kLongName, "");
    x.label = r.text("label", kLabel, "");
    x.args = argument_items(r);
    x.line = r.line();
    d.writes.push_back(std::move(x));
}

// A display of a coefficient or variable.
void parse_display_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"coef", "var", "label", "args"});
    DescDisplay x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.displays, x.number, "display");
    // With var=y this number is that of a variable, not of a coefficient.
    x.coef = r.required_integer("coef", 1);
    x.var = r.letter("var", 'n', "yn") == 'y';
    x.label = r.text("label", kLabel, "");
    x.args = argument_items(r);
    x.line = r.line();
    d.displays.push_back(std::move(x));
}

// An update of a coefficient and the coefficients and variables it uses.
void parse_update_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"coef", "kind", "uses"});
    DescUpdate x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.updates, x.number, "update");
    x.coef = r.required_integer("coef", 1);
    // Any single letter is taken as the kind.
    x.kind = r.required_letter("kind", "");
    // Signed like a table's columns: positive for a coefficient, negative for a variable.
    x.uses = r.int_list("uses", 1, true);
    x.line = r.line();
    d.updates.push_back(std::move(x));
}

// An equation: its argument sets and its status.
void parse_equation_record(const Record& r, ModelDescription& d) {
    r.expect(2, {"args", "stat", "label"});
    DescEquation e;
    e.number = r.positional_int(0, 1);
    check_next(r, d.equations, e.number, "equation");
    e.name = r.positional_name(1, kEqName);
    if (!r.has("args")) r.fail("missing key 'args'");
    // As with variables, "?" leaves the list empty and args_known false.
    e.args_known = r.text("args", 64, "") != "?";
    if (e.args_known) e.args = set_args(r);
    e.stat = r.required_letter("stat", "ceb?");
    e.label = r.text("label", kLabel, "");
    e.line = r.line();
    d.equations.push_back(std::move(e));
}

// A stored submatrix of an equation: its variable and its entries.
void parse_submatrix_record(const Record& r, ModelDescription& d) {
    r.expect(2, {"eq", "var", "entry", "type", "coef", "const", "sign", "further", "vipos", "vpos", "cipos", "cpos"});
    // Some keys have two spellings. The helper refuses both at once and returns the one that was
    // given, or the first when neither was, so that later calls use a single name.
    auto alias = [&](const char* a, const char* b) -> std::string {
        if (r.has(a) && r.has(b)) r.fail(std::string(a) + "= and " + b + "= are one key");
        return r.has(b) ? b : a;
    };
    const std::string k_entry = alias("entry", "type"), k_vipos = alias("vipos", "vpos"),
                      k_cipos = alias("cipos", "cpos");
    DescSubmatrix s;
    s.driver = r.positional_name(0, 6);
    s.order = r.positional_int(1, 1);
    // Numbering runs separately for each driver, counting the submatrices already stored under the
    // same name. After two for one driver, its next must be 3, whatever others have been read in
    // between.
    int expected = 1;
    for (const DescSubmatrix& o : d.submatrices) expected += (o.driver == s.driver);
    if (s.order != expected) {
        r.fail("stored submatrix " + std::to_string(s.order) + " of " + s.driver + " out of order: expected " +
               std::to_string(expected));
    }
    s.equation = r.required_integer("eq", 1);
    // An unknown variable is stored as 0. This is allowed only while the record has no entries,
    // which the test further down enforces.
    s.variable = r.required_text("var", 12) == "?" ? 0 : r.required_integer("var", 1);
    // Kept so that further=- stays apart from an absent key. Only in the second case does
    // check_submatrices work out the sets itself.
    s.further_given = r.has("further");
    if (r.has(k_entry)) {
        s.entry = r.choice(k_entry, {"cf", "rc"});
        if (s.variable == 0) r.fail("a stored submatrix with entries needs its variable");
        s.sign = r.letter("sign", '+', "+-");
        s.further = r.int_list("further", 1, false);
        if (s.further.size() > 4) r.fail("more than 4 further sets");
        // Positive numbers name loops. Negative ones are accepted as they are, and
        // check_submatrices lets them pass too.
        s.vipos = r.int_list(k_vipos, 1, true);
        if (s.entry == "cf") {
            // An entry of kind cf comes from a coefficient with its own positions, and one of kind
            // rc is a constant kept as text. Each branch refuses the keys of the other.
            s.coef = r.required_integer("coef", 1);
            s.cipos = r.int_list(k_cipos, 1, true);
            if (r.has("const")) r.fail("const= only goes with entry=rc");
        } else {
            s.constant = r.required_text("const", 20);
            if (s.constant.empty()) r.fail("empty constant");
            if (r.has("coef") || r.has(k_cipos)) r.fail("coef= and cipos= only go with entry=cf");
        }
    } else {
        // Without an entry these keys would be dropped unseen. Both spellings are listed because
        // no entry key is there to settle on one.
        for (const char* k : {"coef", "const", "sign", "further", "vipos", "vpos", "cipos", "cpos"}) {
            if (r.has(k)) r.fail(std::string(k) + "= needs entry=");
        }
    }
    s.line = r.line();
    d.submatrices.push_back(std::move(s));
}

// The properties of a formula: initial value, type, RAS and random use, and where an initial value is read.
void parse_formula_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"init", "type", "ras", "random", "initfile", "initheader", "initlongname"});
    DescFormula f;
    f.number = r.positional_int(0, 1);
    // Formulas are kept by number in a map and not in a table, so their records may come in any
    // order and leave numbers out. A repeat must then be looked for here.
    if (d.formulas.count(f.number)) r.fail("formula " + std::to_string(f.number) + " given twice");
    f.init = r.letter("init", 'n', "yn");
    f.type = r.letter("type", 'u', "ue");
    f.ras = r.letter("ras", 'n', "yn");
    f.random = r.letter("random", 'n', "yn");
    f.initfile = r.integer("initfile", 0, 1);
    f.initheader = r.text("initheader", kHeader, "");
    f.initlongname = r.text("initlongname", kLongName, "");
    if (f.initfile != 0 && f.init != 'y') r.fail("initfile= only goes with init=y");
    // One key without the other makes the two tests differ.
    if ((f.initfile == 0) != f.initheader.empty()) r.fail("initfile= and initheader= go together");
    f.line = r.line();
    d.formulas[f.number] = f;
}

// An index name of the model.
void parse_index_record(const Record& r, ModelDescription& d) {
    r.expect(2, {});
    DescIndex x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.indexes, x.number, "index");
    x.name = r.positional_name(1, 12);
    for (const DescIndex& o : d.indexes) {
        // The position in this table matters later, since own_index_names puts these names first
        // and in this order.
        if (o.name == x.name) r.fail("index name '" + x.name + "' given twice");
    }
    x.line = r.line();
    d.indexes.push_back(std::move(x));
}

// A loop: its index, its set and its begin and end statements.
void parse_loop_record(const Record& r, ModelDescription& d) {
    r.expect(2, {"index", "set", "begin", "end"});
    DescLoop x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.loops, x.number, "loop");
    x.name = r.positional_name(1, 32);
    x.index = r.required_text("index", 12);
    if (x.index.empty()) r.fail("empty index name");
    x.set = r.required_integer("set", 1);
    x.begin = r.required_integer("begin", 1);
    x.end = r.required_integer("end", 1);
    // The end must be a later statement than the beginning; the overlap test in check_loops relies
    // on that.
    if (x.end <= x.begin) r.fail("a loop ends after it begins");
    x.line = r.line();
    d.loops.push_back(std::move(x));
}

// A transfer of a header from one file to another.
void parse_transfer_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"from", "to", "header", "ifexists"});
    DescTransfer x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.transfers, x.number, "transfer");
    x.from = r.required_integer("from", 1);
    x.to = r.required_integer("to", 1);
    x.header = r.required_text("header", kHeader);
    check_header(r, x.header);
    x.ifexists = r.letter("ifexists", 'n', "yn");
    x.line = r.line();
    d.transfers.push_back(std::move(x));
}

// A mapping function between two sets.
void parse_mapfn_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"domain", "codomain", "for"});
    DescMapfn x;
    x.number = r.positional_int(0, 1);
    check_next(r, d.mapfns, x.number, "mapping function");
    x.domain = r.required_integer("domain", 1);
    x.codomain = r.required_integer("codomain", 1);
    x.needed = r.letter("for", 't', "tg");
    x.line = r.line();
    d.mapfns.push_back(x);
}

// The variables that occur in an equation, one item per submatrix.
void parse_occurs_record(const Record& r, ModelDescription& d) {
    r.expect(1, {"vars"});
    DescOccurs x;
    x.equation = r.positional_int(0, 1);
    // Each equation may have one occurs record, which check_texts takes to be the full list of its
    // variables.
    for (const DescOccurs& o : d.occurs) {
        if (o.equation == x.equation) r.fail("occurrences of equation " + std::to_string(x.equation) + " given twice");
    }
    if (!r.has("vars")) r.fail("missing key 'vars'");
    occurrence_items(r, "vars", x.vars, x.at);
    std::set<int> seen;
    for (int v : x.vars) {
        // Several terms of one variable are written as one item with '@' parts, so a second item
        // for it is refused.
        if (!seen.insert(v).second) {
            r.fail("variable " + std::to_string(v) + " listed twice: one item per submatrix (v@a@b for its terms)");
        }
    }
    x.line = r.line();
    d.occurs.push_back(std::move(x));
}

// The closure: the exogenous variables and their components.
void parse_closure_record(const Record& r, ModelDescription& d) {
    r.expect(0, {"exogenous"});
    // There is one closure for a description, so a flag is enough to catch a second record.
    if (d.has_closure) r.fail("the closure is given twice");
    if (!r.has("exogenous")) r.fail("missing key 'exogenous'");
    occurrence_items(r, "exogenous", d.closure_exogenous, d.closure_at);
    std::set<std::pair<int, std::vector<int>>> seen;
    for (std::size_t k = 0; k < d.closure_exogenous.size(); ++k) {
        // The variable and its sets together form the key. One variable may therefore appear
        // several times with different sets, but not twice with the same ones.
        if (!seen.insert({d.closure_exogenous[k], d.closure_at[k]}).second) {
            r.fail("variable " + std::to_string(d.closure_exogenous[k]) + " listed twice in the closure");
        }
    }
    d.has_closure = true;
}

// The record words of a description and the reader of each.
using record_parser = void (*)(const Record&, ModelDescription&);
// A new record word needs a row here and a function of this signature; parse_record has no other
// list of words.
constexpr base::word_value<record_parser> record_parsers[] = {
    {"identity", parse_identity_record},
    {"fact", parse_fact_record},
    {"set", parse_set_record},
    {"subset", parse_subset_record},
    {"file", parse_file_record},
    {"coef", parse_coef_record},
    {"var", parse_var_record},
    {"stmt", parse_stmt_record},
    {"read", parse_read_record},
    {"write", parse_write_record},
    {"display", parse_display_record},
    {"update", parse_update_record},
    {"equation", parse_equation_record},
    {"submatrix", parse_submatrix_record},
    {"formula", parse_formula_record},
    {"index", parse_index_record},
    {"loop", parse_loop_record},
    {"transfer", parse_transfer_record},
    {"mapfn", parse_mapfn_record},
    {"occurs", parse_occurs_record},
    {"closure", parse_closure_record},
    {"complementarity", parse_complementarity},
};

void parse_record(const Record& r, ModelDescription& d) {
    // Each parser throws on a bad record or appends a complete entry, so no entry is left half
    // filled.
    const record_parser* parse = base::find_word(record_parsers, r.word());
    if (parse == nullptr) r.fail("unknown record word '" + r.word() + "'");
    (*parse)(r, d);
}

// Whether set small is set big or a subset of it through the subset records.
bool set_within(const ModelDescription& d, int small, int big) {
    // The list is both the queue and the record of what was seen. It grows while it is walked,
    // hence the index instead of an iterator. With subset records 3 in 5 and 5 in 7, the start {3}
    // becomes {3, 5, 7} and reaches 7. A set already in the list is not added again, so records
    // that form a circle still end. A set counts as within itself.
    std::vector<int> reached = {small};
    for (std::size_t k = 0; k < reached.size(); ++k) {
        if (reached[k] == big) return true;
        for (const DescSubset& ss : d.subsets) {
            if (ss.small == reached[k] && std::find(reached.begin(), reached.end(), ss.big) == reached.end()) {
                reached.push_back(ss.big);
            }
        }
    }
    return false;
}

// The objects a complementarity names: coefficients and variables that
// exist and are of the kind the run takes them for (see the grammar).
void check_complementarities(const ModelDescription& d) {
    // This runs after the reference checks, so the argument sets of coefficients and variables
    // exist and set_within can be asked about them.
    auto fail = [&](int line, const std::string& reason) { throw DescriptionError(d.file, line, reason); };
    const int ncoefs = static_cast<int>(d.coefs.size()), nvars = static_cast<int>(d.vars.size());
    for (const DescComplementarity& x : d.complementarities) {
        const std::string what = "complementarity " + x.name;
        // A real coefficient for each role given.
        auto coef = [&](int c, const std::string& role) -> const DescCoef& {
            // The parser has already refused numbers below 1 for keys that were written, so in
            // practice the upper end decides.
            if (c < 1 || c > ncoefs) {
                fail(x.line, what + ": " + role + "=" + std::to_string(c) + " names no coefficient");
            }
            const DescCoef& k = d.coefs[c - 1];
            if (k.type != 'r') {
                fail(x.line, what + ": " + role + "= names coefficient " + k.name + ", which is not real");
            }
            return k;
        };
        // A condensed variable with known argument sets for each role given.
        auto var = [&](int v, const std::string& role) -> const DescVar& {
            if (v < 1 || v > nvars) fail(x.line, what + ": " + role + "=" + std::to_string(v) + " names no variable");
            const DescVar& k = d.vars[v - 1];
            if (k.stat != 'c') {
                fail(x.line, what + ": " + role + "= names variable " + k.name +
                                 ", which is not in the condensed system (stat=c)");
            }
            if (!k.args_known) {
                fail(x.line, what + ": " + role + "= names variable " + k.name + ", whose sets are not recorded");
            }
            return k;
        };
        // The run compares the values of the coefficient before and after
        // each step: it must be updated in the simulation.
        auto updated = [&](const DescCoef& c, const std::string& role) {
            if (c.updated != 'y' || c.postsim == 'y') {
                fail(x.line, what + ": " + role + "= coefficient " + c.name +
                                 " is not updated in the simulation (updated=y, postsim=n)");
            }
        };
        const DescCoef& expr_coef = coef(x.expr_coef, "exprcoef");
        updated(expr_coef, "exprcoef");
        // The sets of the expression's coefficient are the sets of the complementarity, and the
        // other objects are measured against them.
        const std::vector<int>& sets = expr_coef.args;
        // A coefficient whose arguments hold the complementarity's, one by one.
        auto holds_sets = [&](const DescCoef& c, const std::string& role) {
            bool ok = c.args.size() == sets.size();
            // Arguments are compared in order, and the sets of c may be larger: an expression over
            // set 3 goes with a coefficient over set 5 if 3 is a subset of 5. With different
            // lengths the loop does not start, so no index runs past the end.
            for (std::size_t k = 0; ok && k < sets.size(); ++k) ok = set_within(d, sets[k], c.args[k]);
            if (!ok) {
                fail(x.line, what + ": the sets of " + role + "= coefficient " + c.name +
                                 " do not hold those of exprcoef= coefficient " + expr_coef.name +
                                 " argument by argument");
            }
        };
        auto over = [&](const DescVar& v, const std::vector<int>& args, const std::string& role,
                        const std::string& whose) {
            // Stricter than holds_sets: the variable must have exactly these sets in this order,
            // not larger ones.
            if (v.args != args) {
                fail(x.line, what + ": " + role + "= variable " + v.name + " does not range over the sets of " + whose);
            }
        };
        // The run finds a variable's levels values by the coefficient, at the
        // first variable that names it with levels=.
        auto levels = [&](const DescVar& v, const DescCoef& c, int cno, const std::string& role) {
            if (v.levels != cno) {
                fail(x.line, what + ": " + role + "= variable " + v.name + " does not have coefficient " + c.name +
                                 " as its levels (levels=)");
            }
            for (const DescVar& o : d.vars) {
                // Variables stand in order of number, so the search can stop at the variable
                // itself; only an earlier one could take its place.
                if (o.number >= v.number) break;
                if (o.levels == cno) {
                    fail(x.line, what + ": coefficient " + c.name + " of " + role + "= variable " + v.name +
                                     " holds the levels of the earlier variable " + o.name);
                }
            }
        };
        const DescCoef& var_coef = coef(x.var_coef, "varcoef");
        // The variable's levels coefficient may range over larger sets than the expression does.
        // The variable is then compared with that coefficient, not with the expression.
        holds_sets(var_coef, "varcoef");
        updated(var_coef, "varcoef");
        const DescVar& v = var(x.var, "var");
        levels(v, var_coef, x.var_coef, "var");
        over(v, var_coef.args, "var", "its levels coefficient");
        const DescVar& e = var(x.expr_var, "expr");
        levels(e, expr_coef, x.expr_coef, "expr");
        over(e, sets, "expr", "exprcoef");
        // The dummy is not asked for a levels coefficient, only for the right sets.
        over(var(x.dummy, "dummy"), sets, "dummy", "exprcoef");
        // Puts the fields of one bound under one name, so the loop below treats lower and upper
        // alike.
        struct side {
            const char* name;
            char kind;
            int coef, diff, diff_coef;
        };
        for (const side& b : {side{"lower", x.lower_kind, x.lower_coef, x.lower_diff, x.lower_diff_coef},
                              side{"upper", x.upper_kind, x.upper_coef, x.upper_diff, x.upper_diff_coef}}) {
            // Skips a numeric bound and a bound that the type does not have, since neither names a
            // coefficient.
            if (b.kind != 'a') continue;
            const std::string role = std::string(b.name) + "coef", diff_role = std::string(b.name) + "diff";
            const DescCoef& c = coef(b.coef, role);
            holds_sets(c, role);
            // The run takes the levels of the first variable naming the
            // coefficient with levels=; such a bound moves with the run, and
            // its difference variable follows it.
            const DescVar* bound_var = nullptr;
            for (const DescVar& o : d.vars) {
                if (o.levels == b.coef) {
                    bound_var = &o;
                    break;
                }
            }
            if (bound_var == nullptr) {
                if (b.diff != 0) {
                    fail(x.line, what + ": " + diff_role +
                                     "= goes with a bound that holds the levels of a variable, and coefficient " +
                                     c.name + " holds none");
                }
                // A coefficient that holds no variable's levels needs no difference variable, so
                // the checks below do not concern it.
                continue;
            }
            // This role is looser than the others: a backsolved variable is accepted besides a
            // condensed one.
            if (bound_var->stat != 'c' && bound_var->stat != 'b') {
                fail(x.line, what + ": the " + b.name + " bound holds the levels of variable " + bound_var->name +
                                 ", which is neither condensed nor backsolved");
            }
            updated(c, role);
            if (b.diff == 0) {
                fail(x.line, what + ": the " + b.name + " bound holds the levels of variable " + bound_var->name +
                                 " and needs " + diff_role + "= and " + diff_role + "coef=");
            }
            // The difference variable goes through the same checks as the expression variable:
            // real coefficient, condensed variable, matching levels and equal sets.
            const DescVar& dv = var(b.diff, diff_role);
            const DescCoef& dc = coef(b.diff_coef, diff_role + "coef");
            levels(dv, dc, b.diff_coef, diff_role);
            over(dv, sets, diff_role, "exprcoef");
        }
        // The variables the mechanism adds, and the variable, are each one's own.
        const std::vector<std::pair<const char*, int>> roles = {{"var", x.var},
                                                                {"expr", x.expr_var},
                                                                {"dummy", x.dummy},
                                                                {"lowerdiff", x.lower_diff},
                                                                {"upperdiff", x.upper_diff}};
        for (std::size_t i = 0; i < roles.size(); ++i) {
            // Each pair is looked at once. A number of 0 means that the role was not given, so two
            // absent differences do not count as equal.
            for (std::size_t j = i + 1; j < roles.size(); ++j) {
                if (roles[i].second != 0 && roles[i].second == roles[j].second) {
                    fail(x.line, what + ": " + roles[i].first + "= and " + roles[j].first +
                                     "= name the same variable " + d.vars[roles[i].second - 1].name);
                }
            }
        }
    }
    // A model without complementarities does not need the variable looked for below.
    if (d.complementarities.empty()) return;
    // The run shocks this variable by 1 to move every component onto its state.
    const DescVar* del = nullptr;
    for (const DescVar& v : d.vars) {
        if (base::equal_ignore_case(v.name, "$del_Comp")) del = &v;
    }
    // A missing variable has no line of its own, so the first complementarity, which makes it
    // necessary, is named instead.
    const int line = d.complementarities.front().line;
    if (del == nullptr) fail(line, "a model with complementarities needs the variable $del_Comp");
    if (del->stat != 'c' || !del->args_known || !del->args.empty()) {
        fail(del->line, "variable $del_Comp must be a condensed variable (stat=c) without arguments (args=-)");
    }
}

// Cross-references, checked once every record is read.
// The cross-references of a parsed description: every number that names a
// set, subset, file, coefficient, variable, equation or statement names one
// that exists and fits. The steps run in a fixed order, so that of several
// faults the same one is always the one reported.
class DescriptionReferences {
public:
    // Holds a reference to the description, since two of the checks write results back into it:
    // element numbers and the further sets of submatrices. The number of sets is taken once, as
    // the tables no longer grow.
    explicit DescriptionReferences(ModelDescription& description)
        : d(description), nsets(static_cast<int>(description.sets.size())) {}

    // The order carries meaning beyond the choice of message. Later steps index tables with
    // numbers that earlier ones proved: check_statement_lists uses the entries verified by
    // check_statement_entries, which in turn needs the formula count from check_formulas. A step
    // moved ahead of the one it depends on could read outside a table.
    void check_all() {
        check_set_sources();
        check_argument_sets();
        check_reads();
        check_writes();
        check_displays();
        check_updates();
        check_set_coefficients();
        check_other_references();
        check_occurrences();
        check_submatrices();
        check_formulas();
        check_loops();
        check_statement_entries();
        check_statement_lists();
        check_every_entry_owned();
    }

private:
    ModelDescription& d;
    int nsets;
    int nfm = 0;                                   // the kind=fm statements
    std::map<std::string, int> sizes;              // entries of each statement kind's table
    std::map<std::string, std::set<int>> owned;    // the entries that statements point at

    [[noreturn]] void fail(int line, const std::string& reason) const { throw DescriptionError(d.file, line, reason); }
    template <class Table>
    static int count(const Table& table) {
        return static_cast<int>(table.size());
    }
    bool set_ok(int n) const { return n >= 1 && n <= nsets; }
    void check_sets(int line, const std::vector<int>& args, const std::string& what) const {
        for (int a : args) {
            if (!set_ok(a)) fail(line, what + " names set " + std::to_string(a) + ", which does not exist");
        }
    }
    void check_coef(int line, int c, const std::string& what) const {
        // Numbers are 1-based, so the valid range is 1 to the table's size.
        if (c < 1 || c > count(d.coefs)) fail(line, what + " names coefficient " + std::to_string(c) + ", which does not exist");
    }
    void check_file(int line, int f, const std::string& what) const {
        if (f < 1 || f > count(d.files)) fail(line, what + " names file " + std::to_string(f) + ", which does not exist");
    }
    void check_var(int line, int v, const std::string& what) const {
        if (v < 1 || v > count(d.vars)) fail(line, what + " names variable " + std::to_string(v) + ", which does not exist");
    }
    bool within(int small, int big) const { return set_within(d, small, big); }
    // The argument sets of a coefficient (var false) or variable.
    const std::vector<int>& object_args(bool var, int n) const { return var ? d.vars[n - 1].args : d.coefs[n - 1].args; }
    // The part written or displayed: one item per argument, each the
    // argument's set or a subset of it, an element of a listed set.
    void check_arguments(int line, std::vector<DescArgument>& items, const std::vector<int>& args,
                         const std::string& what) const {
        // No items means the whole array, which needs no check.
        if (items.empty()) return;
        if (items.size() != args.size()) {
            fail(line, what + " gives " + std::to_string(items.size()) + " arguments for an array of " +
                           std::to_string(args.size()));
        }
        for (std::size_t k = 0; k < items.size(); ++k) {
            DescArgument& a = items[k];
            check_sets(line, {a.set}, what);
            // The position counts: item k is compared with argument k only, either as the same set
            // or as a subset reached through the subset records.
            if (!within(a.set, args[k])) {
                fail(line, what + ": set " + std::to_string(a.set) + " of argument " + std::to_string(k + 1) +
                               " is neither set " + std::to_string(args[k]) + " nor a subset of it");
            }
            if (a.element.empty()) continue;
            const DescSet& set = d.sets[a.set - 1];
            const auto at = std::find(set.elements.begin(), set.elements.end(), a.element);
            if (set.from != "list" || at == set.elements.end()) {
                fail(line, what + ": element " + a.element + " is not a listed element of set " + set.name);
            }
            // Stores the 1-based position for later use: with elements a, b and c, the item b gets
            // 2. This is why the items come in as a reference that can be changed.
            a.element_number = static_cast<int>(at - set.elements.begin()) + 1;
        }
    }
    // An item's one-element sets must each fix one argument of its variable.
    void check_items(int line, const std::vector<int>& vars, const std::vector<std::vector<int>>& at,
                     const std::string& what) const {
        for (std::size_t k = 0; k < vars.size(); ++k) {
            check_var(line, vars[k], what);
            // A number in at[k] must be the small side of a subset record whose big side is one of
            // the variable's argument sets.
            for (int s : at[k]) {
                check_sets(line, {s}, what);
                if (fixed_argument(d, vars[k], s) < 0) {
                    fail(line, what + ": set " + std::to_string(s) + " fixes no argument of variable " +
                                   std::to_string(vars[k]) + " (no subset record small=" + std::to_string(s) +
                                   " over one of its sets)");
                }
            }
        }
    }

    // The origins of the sets and subsets: the files, sets and subsets they name,
    // sets made only from sets declared before them, and the subsets that
    // conditional and complement sets need.
    void check_set_sources() {
        for (const DescSet& s : d.sets) {
            // Only the upper end is tested, because the parser already refuses a missing or zero
            // file for this origin.
            if (s.from == "file" && s.file > count(d.files)) fail(s.line, "set " + s.name + " reads a file that does not exist");
            if (s.from == "condition") {
                if (!set_ok(s.big)) fail(s.line, "set " + s.name + " tests a set that does not exist");
                if (s.room > count(d.subsets)) fail(s.line, "set " + s.name + " keeps its flags in a missing subset");
            }
        }
        for (const DescSubset& s : d.subsets) {
            // This has to stand before the loops below, which index the sets by the two numbers of
            // a subset.
            check_sets(s.line, {s.small, s.big}, "subset " + std::to_string(s.number));
        }
        // Sets made from other sets use sets declared before them.
        for (const DescSet& s : d.sets) {
            // Factors, the equal set and the ranked set share one rule, so they are gathered in
            // one list. Operands of an expression are not in it, as they were looked up among the
            // earlier sets while parsing.
            std::vector<int> operands = s.factors;
            if (s.equal != 0) operands.push_back(s.equal);
            if (s.ranks != 0) operands.push_back(s.ranks);
            for (int o : operands) {
                // A number equal to the set's own is refused too, so a set cannot be made from
                // itself and no circle can arise.
                if (o < 1 || o >= s.number) {
                    fail(s.line, "set " + s.name + " is made from set " + std::to_string(o) + ", which is not declared before it");
                }
            }
            if (s.from == "condition" && s.room >= 1) {
                const DescSubset& room = d.subsets[s.room - 1];
                // The subset named by room= must relate this very set to the set it tests and be
                // of kind f. The loop below checks the opposite direction, so that a subset of
                // kind f is always the one its own set names.
                if (room.small != s.number || room.big != s.big || room.kind != 'f') {
                    fail(s.line, "set " + s.name + " keeps its flags in subset " + std::to_string(s.room) +
                                     ", which must be small=" + std::to_string(s.number) + " big=" + std::to_string(s.big) +
                                     " kind=f");
                }
            }
        }
        for (const DescSubset& s : d.subsets) {
            const DescSet& small = d.sets[s.small - 1];
            if (s.kind == 'f' && !(small.from == "condition" && small.room == s.number)) {
                fail(s.line, "subset " + std::to_string(s.number) + " of kind f must be the room= of its conditional small set");
            }
            // Kind C is allowed only for an expression of exactly the form "big - other". With the
            // big set as 2 and the other as 4, the codes must be 2, complement, 4. The last must
            // be positive, which keeps out a single element, whose code is negative.
            if (s.kind == 'C' && !(small.from == "expression" && small.codes.size() == 3 && small.codes[0] == s.big &&
                                   small.codes[1] == base::complementint && small.codes[2] > 0)) {
                fail(s.line, "subset " + std::to_string(s.number) + " of kind C needs a small set from=expression expr=\"" +
                                 d.sets[s.big - 1].name + " - <set>\"");
            }
        }
    }

    // The argument sets of coefficients, variables and equations, and the
    // levels coefficient and backsolving equation of each variable.
    void check_argument_sets() {
        for (const DescCoef& c : d.coefs) {
            check_sets(c.line, c.args, "coefficient " + c.name);
            // The domain of a mapping needs no test here, because the parser made it the
            // coefficient's only argument.
            if (c.codomain != 0) check_sets(c.line, {c.codomain}, "coefficient " + c.name);
        }
        for (const DescVar& v : d.vars) {
            check_sets(v.line, v.args, "variable " + v.name);
            // A 0 means none was given and passes.
            if (v.levels > count(d.coefs)) fail(v.line, "variable " + v.name + " takes its levels from a missing coefficient");
            if (v.bseq > count(d.equations)) fail(v.line, "variable " + v.name + " is backsolved from a missing equation");
        }
        for (const DescEquation& e : d.equations) check_sets(e.line, e.args, "equation " + e.name);
    }

    // The coefficient and file of each read.
    void check_reads() {
        for (const DescRead& x : d.reads) {
            check_coef(x.line, x.coef, "read " + std::to_string(x.number));
            check_file(x.line, x.file, "read " + std::to_string(x.number));
        }
    }

    // Each write: its file, what it writes, its part and, for a table, its columns.
    void check_writes() {
        for (DescWrite& x : d.writes) {
            const std::string what = "write " + std::to_string(x.number);
            check_file(x.line, x.file, what);
            const DescFile& file = d.files[x.file - 1];
            // The header stayed optional while parsing; now that the file's form is known, it can
            // be demanded.
            if (file.form == 'h' && x.header.empty()) fail(x.line, what + " to a Header Array file needs header=");
            if (x.set != 0) {
                check_sets(x.line, {x.set}, what);
                if (file.form == 'g') fail(x.line, what + " writes a set to a GAMS file, which takes coefficients only");
                // A set has no arguments, columns or coefficient, so the rest of the loop does not
                // apply to it.
                continue;
            }
            std::vector<int> columns = x.columns;
            // A single write is treated as a list of one column with the same sign rule, so one
            // loop checks both forms.
            if (columns.empty()) columns.push_back(x.var ? -x.coef : x.coef);
            for (int c : columns) {
                if (c > 0) check_coef(x.line, c, what);
                if (c < 0 && -c > count(d.vars)) fail(x.line, what + " names a missing variable");
            }
            // Safe to index only after the loop above, which has checked the first column along
            // with the others.
            const std::vector<int>& args = object_args(x.var, x.coef);
            check_arguments(x.line, x.args, args, what);
            if (x.table != 'n') {
                if (file.origin != "new" || file.form != 't' || (file.order != "sso" && file.order != "sse")) {
                    fail(x.line, what + " is a table, which goes to a new text file of order sso or sse");
                }
                if (args.size() > 2) fail(x.line, what + " is a table over more than 2 arguments");
                for (int c : columns) {
                    const std::vector<int>& other = object_args(c < 0, std::abs(c));
                    if (other.size() != args.size()) {
                        fail(x.line, what + ": every column of a table has as many arguments as the first");
                    }
                    for (std::size_t k = 0; k < args.size(); ++k) {
                        // What counts is the part really written: the set given in args=, or else
                        // the first column's own set. It has to lie within the matching argument
                        // of each column, so a table may cover a subset that its columns share.
                        const int written = x.args.empty() ? args[k] : x.args[k].set;
                        if (!within(written, other[k])) {
                            fail(x.line, what + ": argument " + std::to_string(k + 1) + " of the table is not within set " +
                                             std::to_string(other[k]) + " of column " + std::to_string(c));
                        }
                    }
                }
            }
            if (file.form == 'g' && (x.var || x.table != 'n')) {
                fail(x.line, what + " to a GAMS file writes one coefficient, not a variable or a table");
            }
            // The test of var comes first, because with var=y the number belongs to a variable and
            // must not index the coefficients.
            const bool mapping = !x.var && d.coefs[x.coef - 1].domain != 0;
            if (x.byelements && !mapping) fail(x.line, what + " writes element names of a coefficient that is no set mapping");
        }
    }

    // Each display: what it shows and its part.
    void check_displays() {
        for (DescDisplay& x : d.displays) {
            const std::string what = "display " + std::to_string(x.number);
            // The number is proved against the right table before object_args uses it.
            if (x.var) {
                if (x.coef > count(d.vars)) fail(x.line, what + " names a missing variable");
            } else {
                check_coef(x.line, x.coef, what);
            }
            check_arguments(x.line, x.args, object_args(x.var, x.coef), what);
        }
    }

    // Each update: its coefficient and what it uses.
    void check_updates() {
        for (const DescUpdate& u : d.updates) {
            check_coef(u.line, u.coef, "update " + std::to_string(u.number));
            for (int k : u.uses) {
                // The sign picks the table. A 0 cannot occur, as the parser demands at least 1
                // after a sign and without one.
                if (k > 0) check_coef(u.line, k, "update " + std::to_string(u.number));
                if (k < 0 && -k > count(d.vars)) fail(u.line, "update " + std::to_string(u.number) + " uses a missing variable");
            }
        }
    }

    // The coefficients and variables that give sets their size, ends and ranking.
    void check_set_coefficients() {
        for (const DescSet& s : d.sets) {
            if (s.sizecoef != 0) check_coef(s.line, s.sizecoef, "set " + s.name);
            // The first and last numbers add the first value of an integer coefficient.
            for (int c : {s.firstcoef, s.lastcoef}) {
                // Each end of the range may do without a coefficient, so 0 is passed over.
                if (c == 0) continue;
                check_coef(s.line, c, "set " + s.name);
                if (d.coefs[c - 1].type != 'i') fail(s.line, "set " + s.name + " adds coefficient " + std::to_string(c) + ", which is not an integer");
            }
            // Ranking values: one real per element of the set ranked.
            if (s.rankcoef != 0) {
                check_coef(s.line, s.rankcoef, "set " + s.name);
                const DescCoef& c = d.coefs[s.rankcoef - 1];
                // The argument list must be exactly the ranked set, since a subset or a second
                // argument would not give one value for each element.
                if (c.type != 'r' || c.args != std::vector<int>{s.ranks}) {
                    fail(s.line, "set " + s.name + " is ranked by coefficient " + c.name + ", which is not real over set " +
                                     std::to_string(s.ranks) + " alone");
                }
            }
            if (s.rankvar != 0) {
                check_var(s.line, s.rankvar, "set " + s.name);
                const DescVar& v = d.vars[s.rankvar - 1];
                // A variable whose sets are not recorded is refused here; its empty list must not
                // be taken for no arguments.
                if (!v.args_known || v.args != std::vector<int>{s.ranks}) {
                    fail(s.line, "set " + s.name + " is ranked by variable " + v.name + ", which is not over set " +
                                     std::to_string(s.ranks) + " alone");
                }
            }
        }
    }

    // Element-name reads, subset files, the coefficients of variables, displayed
    // variables, transfers and mapping functions.
    void check_other_references() {
        for (const DescRead& x : d.reads) {
            // The coefficient number was proved in check_reads, which therefore has to run first.
            if (x.byelements && d.coefs[x.coef - 1].domain == 0) {
                fail(x.line, "read " + std::to_string(x.number) + " reads element names into a coefficient that is no set mapping");
            }
        }
        for (const DescSubset& s : d.subsets) {
            if (s.file != 0) check_file(s.line, s.file, "subset " + std::to_string(s.number));
        }
        for (const DescVar& v : d.vars) {
            for (int c : v.coefs) check_coef(v.line, c, "variable " + v.name);
        }
        for (const DescDisplay& x : d.displays) {
            if (x.var) check_var(x.line, x.coef, "display " + std::to_string(x.number));
        }
        for (const DescTransfer& x : d.transfers) {
            check_file(x.line, x.from, "transfer " + std::to_string(x.number));
            check_file(x.line, x.to, "transfer " + std::to_string(x.number));
        }
        for (const DescMapfn& x : d.mapfns) {
            check_sets(x.line, {x.domain, x.codomain}, "mapping function " + std::to_string(x.number));
        }
    }

    // The variables that occur in each equation, and those of the closure.
    void check_occurrences() {
        for (const DescOccurs& o : d.occurs) {
            if (o.equation > count(d.equations)) fail(o.line, "occurrences of a missing equation");
            // Each variable must exist, and each set after '@' must fix one of its arguments.
            check_items(o.line, o.vars, o.at, "equation " + std::to_string(o.equation));
        }
        check_items(0, d.closure_exogenous, d.closure_at, "the closure");
    }

    // Each stored submatrix: its equation, variable, further sets and loop positions.
    void check_submatrices() {
        for (DescSubmatrix& s : d.submatrices) {
            if (s.equation > count(d.equations)) fail(s.line, "stored submatrix names a missing equation");
            if (s.variable > count(d.vars)) fail(s.line, "stored submatrix names a missing variable");
            // A submatrix without an entry has no positions to check, and its variable may be 0,
            // which must not be used as an index.
            if (s.entry.empty()) continue;
            const DescEquation& e = d.equations[s.equation - 1];
            const DescVar& v = d.vars[s.variable - 1];
            if (!e.args_known || !v.args_known) {
                fail(s.line, "a stored submatrix with entries needs the argument sets of its equation and variable");
            }
            // Loops 1 to 4 belong to the equation's sets and loops 5 to 8 to the further sets, so
            // a fifth equation set would have no number.
            if (e.args.size() > 4) fail(s.line, "a stored submatrix's equation has more than 4 sets");
            if (!s.further_given) {
                // The sets of loops 5 to 8: those of the arguments they index.
                std::map<int, int> set_of_loop;
                // For a variable over sets 2 and 3 with vipos=1,5, argument 2 is indexed by loop
                // 5, so loop 5 runs over set 3. The tests on both sizes keep the walk inside the
                // lists, whose lengths are compared only afterwards.
                for (std::size_t k = 0; k < s.vipos.size() && k < v.args.size(); ++k) {
                    if (s.vipos[k] >= 5) set_of_loop.emplace(s.vipos[k], v.args[k]);
                }
                if (s.entry == "cf" && s.coef >= 1 && s.coef <= count(d.coefs)) {
                    const DescCoef& c = d.coefs[s.coef - 1];
                    for (std::size_t k = 0; k < s.cipos.size() && k < c.args.size(); ++k) {
                        // emplace keeps an existing entry, so a loop that both use takes its set
                        // from the variable.
                        if (s.cipos[k] >= 5) set_of_loop.emplace(s.cipos[k], c.args[k]);
                    }
                }
                // Takes loops from 5 upwards and stops at the first one missing. Loops 5 and 6
                // give two sets.
                for (int loop = 5; loop <= 8 && set_of_loop.count(loop); ++loop) s.further.push_back(set_of_loop[loop]);
                // A difference in size means that some loop was not reached, for example loop 7
                // without loop 6, or a loop above 8.
                if (set_of_loop.size() != s.further.size()) fail(s.line, "the further loops must be 5, 6, ... in turn");
            }
            check_sets(s.line, s.further, "stored submatrix");
            const int neqall = static_cast<int>(e.args.size());
            const int nxvall = static_cast<int>(s.further.size());
            auto check_positions = [&](const std::vector<int>& pos, std::size_t nargs, const std::string& what) {
                if (pos.size() != nargs) {
                    fail(s.line, what + " needs " + std::to_string(nargs) + " positions, found " + std::to_string(pos.size()));
                }
                for (int p : pos) {
                    // With two equation sets and one further set, positions 1, 2 and 5 name loops,
                    // while 3, 4 and 6 do not. Negative positions always pass.
                    bool ok = p < 0 || (p >= 1 && p <= neqall) || (p >= 5 && p <= 4 + nxvall);
                    if (!ok) fail(s.line, what + " position " + std::to_string(p) + " names no loop");
                }
            };
            // The variable and the coefficient each need one position for every argument, so a
            // scalar needs an empty list.
            check_positions(s.vipos, v.args.size(), "vipos");
            if (s.entry == "cf") {
                check_coef(s.line, s.coef, "stored submatrix");
                check_positions(s.cipos, d.coefs[s.coef - 1].args.size(), "cipos");
            }
        }
    }

    // Also counts the formulas for check_statement_entries, so it must run before that step.
    void check_formulas() {
        // Formula attributes belong to the formulas of the kind=fm statements.
        nfm = static_cast<int>(std::count_if(d.statements.begin(), d.statements.end(),
                                             [](const DescStatement& s) { return s.kind == "fm"; }));
        for (const auto& [n, f] : d.formulas) {
            // The number has to lie within the count of formula statements; that each formula is
            // owned by one statement follows from later steps.
            if (n > nfm) fail(f.line, "formula " + std::to_string(n) + " has no kind=fm statement");
            if (f.initfile != 0) check_file(f.line, f.initfile, "formula " + std::to_string(n));
        }
    }

    void check_loops() {
        // Loops: their begin and end statements are the kind=lp statements, each
        // owned once, and two loops either nest or follow each other.
        std::set<int> loop_statements;
        for (const DescLoop& l : d.loops) {
            check_sets(l.line, {l.set}, "loop " + l.name);
            for (int ig : {l.begin, l.end}) {
                // The lookup gives null for a number outside the table, so the loop's numbers need
                // no range test of their own.
                const DescStatement* st = d.statement(ig);
                if (st == nullptr || st->kind != "lp") {
                    fail(l.line, "loop " + l.name + " names statement " + std::to_string(ig) + ", which is not of kind lp");
                }
                // One set serves all loops, so a statement can be the begin or end of just one of
                // them.
                if (!loop_statements.insert(ig).second) fail(l.line, "statement " + std::to_string(ig) + " is in two loops");
            }
            for (const DescLoop& o : d.loops) {
                // Loops 3 to 8 and 5 to 10 cross, because 3 < 5 < 8 < 10. The test looks at one
                // order only; the other is met when the two loops change places in the outer walk.
                // Nested and separate loops both fail one of the comparisons.
                bool crosses = (o.begin < l.begin && l.begin < o.end && o.end < l.end);
                if (crosses) fail(l.line, "loops " + o.name + " and " + l.name + " overlap without nesting");
            }
        }
        // The reverse direction: a loop statement that no loop record named is an error as well.
        for (const DescStatement& s : d.statements) {
            if (s.kind == "lp" && !loop_statements.count(s.number)) {
                fail(s.line, "statement " + std::to_string(s.number) + " of kind lp belongs to no loop");
            }
        }
    }

    void check_statement_entries() {
        // Statements point at the entries of their kind's table; each entry of the
        // tables below is owned by exactly one statement.
        sizes = {{"st", count(d.sets)},    {"ss", count(d.subsets)}, {"rd", count(d.reads)},
                 {"wr", count(d.writes)},  {"ds", count(d.displays)}, {"fl", count(d.files)},
                 {"ud", count(d.updates)}, {"eq", count(d.equations)},
                 {"fm", nfm},              {"tr", count(d.transfers)}};
        for (const DescStatement& s : d.statements) {
            for (int c : s.coefs) {
                // The -1 is the mark that the parser allows at the front of a formula's list, not
                // a coefficient.
                if (c != -1) check_coef(s.line, c, "statement " + std::to_string(s.number));
            }
            auto it = sizes.find(s.kind);
            // Kinds without a table here, such as lp, have no entry to point at.
            if (it == sizes.end()) continue;
            // Every kind in the map needs a table number, so the 0 of a missing tbn= is refused
            // here.
            if (s.tbn < 1 || s.tbn > it->second) {
                fail(s.line, "statement " + std::to_string(s.number) + " of kind " + s.kind + " points at entry " +
                                 std::to_string(s.tbn) + ", which does not exist");
            }
            // The insertion fails when the entry is already taken, so two statements cannot share
            // one.
            if (!owned[s.kind].insert(s.tbn).second) {
                fail(s.line, "statement " + std::to_string(s.number) + " points at " + s.kind + " entry " +
                                 std::to_string(s.tbn) + ", which another statement owns");
            }
        }
    }

    void check_statement_lists() {
        // A WRITE or DISPLAY statement lists what the statement choice marks as
        // needed: the coefficient written or displayed, a table's coefficients,
        // nothing for a set or a variable. A WRITE may list nothing (it then
        // marks nothing); a DISPLAY of a coefficient lists exactly it.
        for (const DescStatement& s : d.statements) {
            std::vector<int> expected;
            // Tested ahead of the entry itself, because an empty list is allowed whatever the
            // write holds.
            if (s.kind == "wr" && s.coefs.empty()) continue;
            if (s.kind == "wr") {
                // The index holds because check_statement_entries has already refused entries
                // outside the table.
                const DescWrite& x = d.writes[s.tbn - 1];
                for (int c : x.columns) {
                    // Variables in a table are left out: columns=3,-2,5 must be listed as
                    // coefs=3,5.
                    if (c > 0) expected.push_back(c);
                }
                if (x.columns.empty() && x.set == 0 && !x.var) expected.push_back(x.coef);
            } else if (s.kind == "ds") {
                const DescDisplay& x = d.displays[s.tbn - 1];
                if (x.var) continue;
                expected.push_back(x.coef);
            } else {
                continue;
            }
            // The comparison is exact, including the order, so coefs=5,3 would not do for that
            // table.
            if (s.coefs != expected) {
                std::string list;
                for (int c : expected) list += (list.empty() ? "" : ",") + std::to_string(c);
                fail(s.line, "statement " + std::to_string(s.number) + " of kind " + s.kind + " must list coefs=" +
                                 (list.empty() ? std::string("-") : list));
            }
        }
    }

    // Every entry of the statement kinds' tables has its statement.
    void check_every_entry_owned() {
        for (const auto& [kind, n] : sizes) {
            // The owned numbers are distinct and lie between 1 and n, so having n of them means
            // that none is missing.
            if (n > 0 && static_cast<int>(owned[kind].size()) != n) {
                fail(0, "not every " + kind + " entry has its statement (" + std::to_string(owned[kind].size()) + " of " +
                            std::to_string(n) + ")");
            }
        }
    }
};

void check_references(ModelDescription& d) { DescriptionReferences(d).check_all(); }

// Whether a line begins the record word "text".
bool starts_text_record(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line.compare(i, 4, "text") != 0) return false;
    // A blank must follow the word, so a longer word that merely begins with "text" goes the
    // ordinary way and is judged by its own name.
    return i + 4 < line.size() && (line[i + 4] == ' ' || line[i + 4] == '\t');
}

// Whether the text record gathered so far holds its ';' outside double
// quotes; scanned and quoted carry the scan over from the previous call, so
// that a record of many lines is read in one pass.
bool text_record_complete(std::string_view record, std::size_t& scanned, bool& quoted) {
    for (; scanned < record.size(); ++scanned) {
        const char c = record[scanned];
        // The state of the quotes is carried from line to line, so a quoted text may run over a
        // line end and a ';' inside it does not close the record.
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) return true;
    }
    return false;
}

// "text <kind> <no> [<no>]: <statement>;" into its fields; the statement is
// kept as written between the colon and the ';', without the blanks at its
// ends. Nothing may follow the ';' but blanks and a comment.
DescText parse_text_record(const std::string& file, int line, std::string_view record) {
    auto fail = [&](const std::string& reason) { throw DescriptionError(file, line, reason); };
    DescText t;
    t.line = line;
    // Starts just after the word; the blank that starts_text_record demanded is skipped when the
    // head is split.
    const std::size_t start = record.find("text") + 4;
    const std::size_t colon = record.find(':', start);
    if (colon == std::string_view::npos) fail("text record without ':' after its numbers");
    std::vector<std::string> words;
    // The head is split at blanks: "text bs 4 12: ...;" gives the kind bs and the numbers 4 and
    // 12.
    std::istringstream head{std::string(record.substr(start, colon - start))};
    for (std::string w; head >> w;) words.push_back(w);
    if (words.empty()) fail("text record without its kind");
    t.kind = words[0];
    if (t.kind != "fm" && t.kind != "ud" && t.kind != "bs" && t.kind != "sm") {
        fail("unknown text kind '" + t.kind + "' (expected fm, ud, bs or sm)");
    }
    // Formulas and updates are named by one number; bs and sm need an equation and a variable.
    const std::size_t numbers = (t.kind == "fm" || t.kind == "ud") ? 1 : 2;
    if (words.size() != numbers + 1) {
        fail("text " + t.kind + " takes " + std::to_string(numbers) + " number(s) before ':'");
    }
    std::vector<int> n;
    for (std::size_t k = 1; k < words.size(); ++k) {
        Record one(file, line, "text", {{"", words[k]}});
        n.push_back(one.positional_int(0, 1));
    }
    t.first = n[0];
    // A 0 shows that the kind has no second number. It cannot be mistaken for a real one, as
    // numbers start at 1.
    t.second = numbers == 2 ? n[1] : 0;
    // The statement ends at the first ';' outside double quotes.
    bool quoted = false;
    std::size_t end = colon + 1;
    for (; end < record.size(); ++end) {
        if (record[end] == '"') quoted = !quoted;
        if (record[end] == ';' && !quoted) break;
    }
    std::string_view rest = record.substr(end + 1);
    const std::size_t after = rest.find_first_not_of(" \t\r");
    if (after != std::string_view::npos && rest[after] != '#') fail("text after the ';' of a text record");
    std::string body(record.substr(colon + 1, end - colon - 1));
    // Tabs and carriage returns become blanks, so the trimming below needs to look for one
    // character only.
    for (char& c : body) {
        if (c == '\t' || c == '\r') c = ' ';
    }
    const std::size_t b = body.find_first_not_of(' ');
    const std::size_t e = body.find_last_not_of(' ');
    // A statement made only of blanks is refused here, before the position is used to cut the
    // text.
    if (b == std::string::npos) fail("empty statement text");
    t.text = body.substr(b, e - b + 1);
    return t;
}

// The texts name existing statements, each once, and every text reads as a
// statement of its kind; its cells are worked out here, and the index table
// with them.
// The index table before the texts add to it: the index records, then the
// loop indices not among them.
void own_index_names(ModelDescription& d) {
    // Starts from an empty table, so a second call gives the same result. Index records keep their
    // own order, then each new loop index follows once, in the order of the loops.
    d.index_names.clear();
    for (const DescIndex& x : d.indexes) d.index_names.push_back(x.name);
    for (const DescLoop& l : d.loops) {
        if (std::find(d.index_names.begin(), d.index_names.end(), l.index) == d.index_names.end()) {
            d.index_names.push_back(l.index);
        }
    }
}

void check_texts(ModelDescription& d) {
    // Must come before the texts are read, since statement_tokens works on this table.
    own_index_names(d);
    int numfm = 0;
    for (const DescStatement& s : d.statements) {
        // The largest table number among the formula statements is the upper limit for "text fm".
        if (s.kind == "fm") numfm = std::max(numfm, s.tbn);
    }
    std::set<std::string> seen;
    for (DescText& t : d.texts) {
        auto fail = [&](const std::string& reason) { throw DescriptionError(d.file, t.line, reason); };
        const std::string what = "text " + t.kind + " " + std::to_string(t.first) +
                                 (t.second != 0 ? " " + std::to_string(t.second) : std::string());
        if (t.kind == "fm" && t.first > numfm) fail(what + ": there is no formula " + std::to_string(t.first));
        if (t.kind == "ud" && t.first > static_cast<int>(d.updates.size())) {
            fail(what + ": there is no update " + std::to_string(t.first));
        }
        if (t.kind == "bs" || t.kind == "sm") {
            // Both lookups return null for a missing entry. Passing them makes the names in the
            // messages below usable.
            if (!d.equation(t.first)) fail(what + ": there is no equation " + std::to_string(t.first));
            if (!d.var(t.second)) fail(what + ": there is no variable " + std::to_string(t.second));
        }
        // A submatrix is one of the equation's, when its occurs record lists them.
        if (t.kind == "sm") {
            // An equation without an occurs record gives nothing to compare with, so its submatrix
            // texts pass unchecked on this point.
            for (const DescOccurs& o : d.occurs) {
                if (o.equation == t.first && std::find(o.vars.begin(), o.vars.end(), t.second) == o.vars.end()) {
                    fail(what + ": variable " + d.var(t.second)->name + " does not occur in equation " +
                         d.equation(t.first)->name);
                }
            }
        }
        // The header name holds the kind and the numbers, for example SME4V12, so two texts with
        // the same ones meet here.
        if (!seen.insert(text_header_name(t)).second) fail(what + " is given twice");
        t.cells = token_cells(statement_tokens(d, t, d.index_names));
        // The report copies the cells into a value stack ten times as long,
        // counted in 4-byte integers.
        if (t.cells.size() > kMaxTextCells) {
            fail(what + ": its " + std::to_string(t.cells.size()) + " token cells are more than the " +
                 std::to_string(kMaxTextCells) + " the arithmetic error report can compile");
        }
    }
}

}  // namespace

// A required range: one or two conditions, each an operator GE, GT, LE or LT
// followed at once by its bound, a number of at most kBound characters that
// runs up to the next operator. The run reads them back in the same way.
std::vector<RangeCondition> required_range_conditions(const std::string& range) {
    std::vector<RangeCondition> out;
    std::size_t pos = 0;
    // "GE0LE1.5" gives GE with 0 and then LE with 1.5. Each turn takes at least the two letters of
    // an operator, so the loop always moves on.
    while (pos < range.size()) {
        const std::string op = range.substr(pos, 2);
        if (op != "GE" && op != "GT" && op != "LE" && op != "LT") {
            throw std::invalid_argument("range= expects conditions GE, GT, LE or LT each followed by a number, found '" +
                                        range + "'");
        }
        pos += 2;
        // The next operator begins with L or G, so the bound ends at the first of these letters or
        // at the end of the text.
        const std::size_t end = std::min(range.find_first_of("LG", pos), range.size());
        const std::string bound = range.substr(pos, end - pos);
        bool isok = false;
        float value = 0.0F;
        std::string errmes;
        // Length and blanks are tested first; a bound that fails leaves isok false and gets the
        // same message as one the conversion refuses.
        if (!bound.empty() && bound.size() <= kBound && bound.find(' ') == std::string::npos) {
            base::zvchtr(bound, isok, value, errmes);
        }
        if (!isok) {
            throw std::invalid_argument("range= needs a number of at most 20 characters after " + op + ", found '" +
                                        bound + "'");
        }
        out.push_back({op, value});
        pos = end;
    }
    // The count is tested at the end, so a third condition is read before it is refused, and an
    // empty text is refused as having none.
    if (out.empty() || out.size() > 2) {
        throw std::invalid_argument("range= takes one or two conditions, found '" + range + "'");
    }
    return out;
}

bool meets_required_range(float value, const std::vector<RangeCondition>& conditions) {
    // All conditions must hold, and an empty list is met by any value. The last branch stands for
    // LT, the only operator left of those required_range_conditions lets through. A NaN meets no
    // condition.
    for (const RangeCondition& c : conditions) {
        const bool ok = c.op == "GE" ? value >= c.bound
                        : c.op == "GT" ? value > c.bound
                        : c.op == "LE" ? value <= c.bound
                                       : value < c.bound;
        if (!ok) return false;
    }
    return true;
}

int fixed_argument(const ModelDescription& d, int variable, int one_element_set) {
    const DescVar* v = d.var(variable);
    if (v == nullptr) return -1;
    // Gives the 0-based position of the first argument whose set is the big side of a subset
    // record with the given small set, or -1 for none. Only direct records count here, unlike
    // set_within, which follows chains.
    for (std::size_t k = 0; k < v->args.size(); ++k) {
        for (const DescSubset& s : d.subsets) {
            if (s.small == one_element_set && s.big == v->args[k]) return static_cast<int>(k);
        }
    }
    return -1;
}

// Builds the name from the kind and numbers as written: FM3, UD2, SME4V12 or BSE4V12. check_texts
// uses it to find duplicates.
std::string text_header_name(const DescText& t) {
    if (t.kind == "fm") return "FM" + std::to_string(t.first);
    if (t.kind == "ud") return "UD" + std::to_string(t.first);
    const std::string stem = t.kind == "sm" ? "SME" : "BSE";
    return stem + std::to_string(t.first) + "V" + std::to_string(t.second);
}

std::string text_header_name(const ModelDescription& d, const DescText& t) {
    // Only formulas are renumbered; for the other kinds both versions give the same name.
    if (t.kind != "fm") return text_header_name(t);
    const DescStatement* own = nullptr;
    for (const DescStatement& s : d.statements) {
        if (s.kind == "fm" && s.tbn == t.first) own = &s;
    }
    // A formula without a statement keeps its own number, which can happen in a description whose
    // texts were not checked.
    if (own == nullptr) return text_header_name(t);
    // The number is the formula's place among the formula statements. If statement 10 holds
    // formula 2 and statement 14 holds formula 1, then "text fm 1" gets FM2, as one formula
    // statement stands before it.
    int routine = 1;
    for (const DescStatement& s : d.statements) {
        if (s.kind == "fm" && s.number < own->number) ++routine;
    }
    return "FM" + std::to_string(routine);
}

// The lookups take 1-based numbers and return null outside the table, so 0 for "not given" is
// harmless. The pointer refers into the vector and lasts only until the table grows.
const DescSet* ModelDescription::set(int n) const { return n >= 1 && n <= (int)sets.size() ? &sets[n - 1] : nullptr; }
const DescSubset* ModelDescription::subset(int n) const {
    return n >= 1 && n <= (int)subsets.size() ? &subsets[n - 1] : nullptr;
}
const DescCoef* ModelDescription::coef(int n) const { return n >= 1 && n <= (int)coefs.size() ? &coefs[n - 1] : nullptr; }
const DescVar* ModelDescription::var(int n) const { return n >= 1 && n <= (int)vars.size() ? &vars[n - 1] : nullptr; }
const DescStatement* ModelDescription::statement(int n) const {
    return n >= 1 && n <= (int)statements.size() ? &statements[n - 1] : nullptr;
}
const DescEquation* ModelDescription::equation(int n) const {
    return n >= 1 && n <= (int)equations.size() ? &equations[n - 1] : nullptr;
}

ModelDescription parse_model_description(std::string_view text, const std::string& name, statement_texts texts) {
    ModelDescription d;
    // Set before the first record, because the records refer to this string for their error
    // messages.
    d.file = name;
    int line_no = 0;
    std::size_t pos = 0;
    std::string word;
    std::vector<Field> fields;
    // Hands out one line without its newline and counts it. After a last line that has no newline,
    // the position goes to the end of the text, which stops the loop.
    auto next_line = [&]() {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = (nl == std::string_view::npos) ? text.size() : nl + 1;
        ++line_no;
        return line;
    };
    while (pos < text.size()) {
        std::string_view line = next_line();
        // Tested before split_line, which would refuse the quotes and signs that a statement may
        // hold.
        if (starts_text_record(line)) {
            // A text record takes the lines up to its ';'.
            const int first_line = line_no;
            std::string joined(line);
            bool quoted = false;
            std::size_t scanned = 0;  // each character is looked at once
            while (!text_record_complete(joined, scanned, quoted)) {
                if (pos >= text.size()) {
                    throw DescriptionError(d.file, first_line, "text record without its closing ';'");
                }
                // A blank replaces the line end, so the last word of one line and the first of the
                // next stay apart.
                joined += ' ';
                joined += next_line();
            }
            d.texts.push_back(parse_text_record(d.file, first_line, joined));
            // The first line is used in messages; the last one is stored as well, because only
            // this loop knows it.
            d.texts.back().last_line = line_no;
            continue;
        }
        if (split_line(d.file, line_no, line, word, fields)) {
            parse_record(Record(d.file, line_no, word, fields), d);
        }
    }
    // The order is fixed: the complementarity checks index coefficients and sets that the
    // reference checks have proved, and the texts need both behind them.
    check_references(d);
    check_complementarities(d);
    if (texts == statement_texts::checked) {
        check_texts(d);
    } else {
        // Unchecked texts keep no token cells, but the index names from the index and loop records
        // are still provided.
        own_index_names(d);
    }
    return d;
}

ModelDescription load_model_description(const std::string& path, statement_texts texts) {
    // Binary mode leaves line ends as they are in the file; split_line treats the carriage return
    // as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DescriptionError(path, 0, "cannot open the model description");
    std::ostringstream buf;
    buf << in.rdbuf();
    // Only a failed read is an error. An empty file goes on to the parser as empty text and gives
    // an empty description.
    if (in.bad()) throw DescriptionError(path, 0, "cannot read the model description");
    return parse_model_description(buf.str(), path, texts);
}

}  // namespace tools
