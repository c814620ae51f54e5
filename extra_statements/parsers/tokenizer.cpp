// The tokenizer of the extra statements (fhsnt2), the two error reporters
// (fhsse2, fhsme2) and the line a parser writes to explain an error.
//
// The tokenizer reads the statement one character at a time through fhsgnc,
// which stops at the end of the statement's text (cmchen). A character that
// ends a word or a number is given back by moving rdcpos back one place, so
// that the next call reads it again.
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/output.h"
#include "base/termination.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/parser_placeholders.h"
#include "extra_statements/parsers/parser_services.h"
#include "extra_statements/parsers/statement_reader.h"
#include "input/statement_queries.h"

namespace extra_statements {
namespace {

constexpr char tokenizer_commk = '!';
constexpr char tokenizer_endmk = ';';
constexpr char tokenizer_infmk = '#';
constexpr char tokenizer_quomk = '"';
constexpr std::string_view tokenizer_operator_chars = ",()+-*/=[]{}^:<>&\\";

bool tokenizer_is_digit(char c) { return c >= '0' && c <= '9'; }

bool tokenizer_is_name_char(char c) {
    return tokenizer_is_digit(c) || c == '_' || c == '@' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool tokenizer_all_digits(std::string_view text) {
    for (char c : text) {
        if (!tokenizer_is_digit(c)) return false;
    }
    return !text.empty();
}

std::string tokenizer_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The operator words, recognised in any case and returned in upper case.
bool tokenizer_is_operator_word(std::string_view upper) {
    static constexpr std::string_view words[] = {"LT", "LE", "GT", "GE", "EQ", "NE", "OR", "IF",
                                                 "AND", "NOT", "SUM", "PROD", "MAXS", "MINS"};
    for (std::string_view w : words) {
        if (upper == w) return true;
    }
    return false;
}

// The character after the read position, without reading it; false at the
// end of the statement's text.
bool tokenizer_peek(const statement_context& ctx, char& next) {
    if (fhsdec.rdcpos >= ctx.cmchen || fhsdec.rdcpos >= static_cast<int>(ctx.cm.cmch.size())) return false;
    next = ctx.at(fhsdec.rdcpos + 1);
    return true;
}

// Reads one character; false (and ch blank) at the end of the text.
bool tokenizer_read(bool echo, statement_context& ctx, char& ch) {
    bool eof = false;
    bool eol = false;
    fhsgnc(echo, eof, eol, ch, ctx);
    return !eof;
}

// A syntax error at the read position, then the tokenizer's own line.
void tokenizer_error(int pos, std::string_view line, statement_context& ctx) {
    fhsse2(fhsdec.rdlno, pos, ctx);
    parser_line(line);
}

// A word or number that does not fit the token field.
void tokenizer_too_long(int sttok, statement_context& ctx) {
    tokenizer_error(sttok, " Token longer than " + std::to_string(lltoken) + " characters.", ctx);
}

// Appends the digits that follow a decimal point to token. Gives back the
// character that ends the number. Returns false after reporting an error.
bool tokenizer_fraction(bool echo, int sttok, std::string& token, statement_context& ctx) {
    char ch = ' ';
    while (tokenizer_read(echo, ctx, ch)) {
        if (tokenizer_is_digit(ch)) {
            if (static_cast<int>(token.size()) >= lltoken) {
                tokenizer_too_long(sttok, ctx);
                return false;
            }
            token.push_back(ch);
            continue;
        }
        if (ch == '.') {
            tokenizer_error(fhsdec.rdcpos, " Two decimal points.", ctx);
            return false;
        }
        --fhsdec.rdcpos;  // give the character back
        break;
    }
    return true;
}

}  // namespace

void fhsnt2(bool echo, char& type, int& sttok, std::string& token, int& ltoken, statement_context& ctx) {
    BRANTEL_CALLINFO_LEVEL("FHSNT2", 2);
    int tab_code = 9;
    base::zvbnf1("tab", tab_code, ctx.errmes);
    const char tab = static_cast<char>(tab_code);
    ltoken = 1;
    type = ' ';
    token = " ";

    auto finish_error = [&]() {
        type = 'e';
        token = " ";
        ltoken = 1;
        sttok = fhsdec.rdcpos;
    };

    char c = ' ';
    for (;;) {
        if (!tokenizer_read(echo, ctx, c)) {
            type = 'f';
            sttok = fhsdec.rdcpos;
            return;
        }
        if (c != ' ' && c != tab) break;
    }
    sttok = fhsdec.rdcpos;

    if (tokenizer_operator_chars.find(c) != std::string_view::npos) {
        type = 'o';
        token = std::string(1, c);
        ltoken = 1;
        char next = ' ';
        const bool has_next = tokenizer_peek(ctx, next);
        if (c == '<' || c == '>') {
            ltoken = 2;
            if (has_next && next == '=') {
                token = c == '<' ? "LE" : "GE";
                ++fhsdec.rdcpos;
            } else if (has_next && c == '<' && next == '>') {
                token = "NE";
                ++fhsdec.rdcpos;
            } else {
                token = c == '<' ? "LT" : "GT";
            }
        } else if ((c == '+' || c == '-') && has_next && next == '+') {
            token = std::string(1, c) + "+";
            ltoken = 2;
            ++fhsdec.rdcpos;
        }
        return;
    }
    if (c == tokenizer_endmk) {
        type = 'o';
        token = ";";
        ltoken = 1;
        return;
    }
    if (c == tokenizer_commk) {
        if (!ctx.extras) {
            // Comments of model-description input belong to the model compiler.
            bool eof = false;
            fhsesc(echo, eof, ctx.errmes);
            base::error_stop("FHSNT2", ctx.errmes, base::prog_err_id);
            finish_error();
            return;
        }
        tokenizer_error(fhsdec.rdcpos, " Myrax-like comments are not allowed in \"extra\" statements.", ctx);
        finish_error();
        return;
    }
    if (c == tokenizer_quomk || c == tokenizer_infmk) {
        std::string text;
        char ch = ' ';
        bool closed = false;
        while (tokenizer_read(echo, ctx, ch)) {
            if (ch == c) {
                closed = true;
                break;
            }
            if (static_cast<int>(text.size()) >= lltoken) {
                --fhsdec.rdcpos;  // stays on the last character that fitted
                break;
            }
            text.push_back(ch);
        }
        if (!closed) {
            tokenizer_error(fhsdec.rdcpos, " Expected '" + std::string(1, c) + "'.", ctx);
            finish_error();
            return;
        }
        type = c == tokenizer_quomk ? 'q' : 'i';
        if (text.empty()) {
            token = " ";
            ltoken = 1;
        } else {
            token = text;
            ltoken = static_cast<int>(text.size());
        }
        return;
    }
    if (c == '.') {
        token = ".";
        if (!tokenizer_fraction(echo, sttok, token, ctx)) {
            finish_error();
            return;
        }
        type = 'r';
        ltoken = static_cast<int>(token.size());
        if (ltoken == 1) {
            tokenizer_error(fhsdec.rdcpos, " Not a real number. (No digit before or after dot.)", ctx);
            token = ".";
            ltoken = 1;
        }
        return;
    }
    if (fhpflags.semchk && !tokenizer_is_name_char(c) && c != '$') {
        const int code = static_cast<unsigned char>(c);
        tokenizer_error(fhsdec.rdcpos,
                        " Unexpected character '" + std::string(1, c) + "'.\\\\n   [ICHAR value is " +
                            std::to_string(code) + ".]",
                        ctx);
        finish_error();
        return;
    }

    // A word: c and the name characters that follow it.
    std::string word(1, c);
    char ch = ' ';
    bool too_long = false;
    bool real = false;
    while (tokenizer_read(echo, ctx, ch)) {
        if (tokenizer_is_name_char(ch)) {
            if (static_cast<int>(word.size()) >= lltoken) {
                too_long = true;
            } else {
                word.push_back(ch);
            }
            continue;
        }
        if (ch == '.' && !too_long && tokenizer_all_digits(word)) {
            real = true;
            break;
        }
        --fhsdec.rdcpos;  // give the character back
        break;
    }
    if (too_long) {
        tokenizer_too_long(sttok, ctx);
        finish_error();
        return;
    }
    if (real) {
        if (static_cast<int>(word.size()) >= lltoken) {
            tokenizer_too_long(sttok, ctx);
            finish_error();
            return;
        }
        word.push_back('.');
        if (!tokenizer_fraction(echo, sttok, word, ctx)) {
            finish_error();
            return;
        }
        type = 'r';
        token = word;
        ltoken = static_cast<int>(word.size());
        return;
    }
    type = tokenizer_all_digits(word) ? 'd' : 'n';
    token = word;
    ltoken = static_cast<int>(word.size());
    const std::string upper = tokenizer_upper(word);
    if (ltoken >= 2 && ltoken <= 4 && tokenizer_is_operator_word(upper)) {
        type = 'o';
        token = upper;
        return;
    }
    if (type == 'n' && word.front() == '$') {
        if (upper == "$POS") {
            type = '$';
            token = "$POS";
            return;
        }
        tokenizer_error(sttok, " Unexpected word.", ctx);
        finish_error();
    }
}

void fhsse2(int selno, int secpos, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSSE2");
    if (!ctx.extras) {
        fhsse(selno, secpos, ctx.errmes);
        base::error_stop("FHSSE2", ctx.errmes, base::prog_err_id);
        return;
    }
    input::cmsep("sy", ctx.cmdnum, secpos, ctx.cm, ctx.errmes);
    ++fhsdec.nsyer;
    fhpflags.semok = false;
    fhsdec.zvok = false;
    fhsdec.zvsyok = false;
}

void fhsme2(int selno, int secpos, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSME2");
    if (!fhpflags.semchk) {
        base::error_stop("FHSME2", "E-Cannot be semantic error if SEMCHK is FALSE", base::prog_err_id);
        return;
    }
    if (!ctx.extras) {
        fhsme(selno, secpos, ctx.errmes);
        base::error_stop("FHSME2", ctx.errmes, base::prog_err_id);
        return;
    }
    input::cmsep("sm", ctx.cmdnum, secpos, ctx.cm, ctx.errmes);
    ++fhsdec.nsmer;
    fhpflags.semok = false;
    fhsdec.zvok = false;
}

void parser_line(std::string_view text) {
    // Before the checker has opened the INF file (unit 0) the line goes to the
    // terminal and the LOG file only.
    if (fhunits.infun != 0) {
        base::zv_to_out_1("b", fhunits.infun, base::str(text));
    } else {
        base::zv_to_out_1("t", 0, base::str(text));
    }
}

}  // namespace extra_statements
