// fhstr, the parser of the TRANSFER statement, and fhswtr, the check of a
// header written to a Header Array file against the earlier statements that
// write, transfer or read it.
#include "extra_statements/parsers/transfer_statement.h"

#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/positions.h"
#include "base/termination.h"
#include "base/word_table.h"
#include "extra_statements/parsers/parser_services.h"
#include "extra_statements/parsers/statement_reader.h"
#include "extra_statements/compiler/expression_text.h"
#include "model_tables/file_tables.h"
#include "model_tables/lengths.h"

namespace extra_statements {

namespace {

// The two headers that stand for all unread and all unwritten headers.
constexpr std::string_view transfer_all_unread = " % r";
constexpr std::string_view transfer_all_unwritten = " % w";

// A header as a 4-character field, for comparisons.
std::string transfer_header_field(std::string_view header) {
    return base::pad_to(header.substr(0, header.size() < 4 ? header.size() : 4), model_tables::lengths::llrec);
}

// Two headers are the same, letters compared without regard to case.
bool transfer_same_header(std::string_view a, std::string_view b) {
    return base::equal_ignore_case(transfer_header_field(a), transfer_header_field(b));
}

// The logical name of file n without trailing blanks (blank outside the table).
std::string transfer_file_name(int n) {
    const auto& fl = model_tables::fl;
    if (n < 1 || n > fl.fllnam.size()) return std::string();
    return std::string(base::trim_right(fl.fllnam(n)));
}

// The states of the parse: what the next token must be.
enum transfer_state {
    transfer_want_header = 1,        // header, UNREAD, UNWRITTEN or "("
    transfer_want_from = 2,
    transfer_want_from_file = 3,
    transfer_want_source = 4,
    transfer_want_to = 5,
    transfer_want_file_or_updated = 6,
    transfer_want_destination = 7,
    transfer_want_qualifier = 8,
    transfer_want_qualifier_end = 9,
    transfer_want_updated_file = 11,
    transfer_want_end = 20,
};

// The keyword a state expects and the state after it.
struct transfer_keyword {
    int state;
    std::string_view word;
    int next;
};
constexpr transfer_keyword transfer_keywords[] = {
    {transfer_want_qualifier, "IFHEADEREXISTS", transfer_want_qualifier_end},
    {transfer_want_from, "FROM", transfer_want_from_file},
    {transfer_want_from_file, "FILE", transfer_want_source},
    {transfer_want_to, "TO", transfer_want_file_or_updated},
    {transfer_want_updated_file, "FILE", transfer_want_end},
};
const transfer_keyword& transfer_keyword_of(int state) {
    for (const transfer_keyword& k : transfer_keywords)
        if (k.state == state) return k;
    base::error_stop("FHSTR", "E-Unexpected state", base::prog_err_id);
    return transfer_keywords[0];
}

// The line written after a syntax error in a state. The keyword states have
// the line fhsxw would write for the keyword.
std::string transfer_expectation(int state, bool qualifier_seen) {
    switch (state) {
        case transfer_want_header:
            return qualifier_seen ? " Expecting header."
                                  : " Expecting header or \"UNREAD\" or \"UNWRITTEN\" or \"(IFHEADEREXISTS)\".";
        case transfer_want_from: return " Expecting 'FROM'.";
        case transfer_want_from_file: return " Expecting 'FILE'.";
        case transfer_want_source: return " Expecting logical name of file original data is on.";
        case transfer_want_to: return " Expecting 'TO'.";
        case transfer_want_file_or_updated: return " Expecting 'FILE' or 'UPDATED'.";
        case transfer_want_destination: return " Expecting logical name of file data is to be transferred to.";
        case transfer_want_qualifier: return " Expecting qualifier \"IFHEADEREXISTS\".";
        case transfer_want_qualifier_end: return " Expecting ')'.";
        case transfer_want_updated_file: return " Expecting 'FILE'.";
        case transfer_want_end: return " Expecting ';'.";
        default: break;
    }
    base::error_stop("FHSTR", "E-Unexpected state", base::prog_err_id);
    return std::string();
}

// A semantic error at pos followed by its line.
void transfer_semantic(int pos, std::string_view line, statement_context& ctx) {
    fhsme2(fhsdec.rdlno, pos, ctx);
    parser_line(line);
}

// The logical file named by a token of state 4 (want "old") or 7 (want "new"):
// its number, or 0 with a semantic error when there is none. A file that is
// not a Header Array file, or not of the kind wanted, is reported too; the
// number is returned in every case it was found.
int transfer_file(std::string_view name, std::string_view wanted, int sttok, statement_context& ctx) {
    const auto& fl = model_tables::fl;
    const int numfl = fl.numfl < fl.fllnam.size() ? fl.numfl : fl.fllnam.size();
    bool found = false;
    int pos = 0;
    if (numfl > 0) base::gicfd(name, fl.fllnam.size(), fl.fllnam.values(), 1, numfl, found, pos, ctx.errmes);
    if (!found || pos < 1 || pos > numfl) {
        transfer_semantic(sttok, " Unknown logical file.", ctx);
        return 0;
    }
    if (pos > fl.flfm.size() || fl.flfm(pos) != 'h')
        transfer_semantic(sttok,
                          " Transfer statements only apply to Header Array files.\\\\n  Logical file \"" +
                              transfer_file_name(pos) + "\" is not a Header Array file.",
                          ctx);
    if (pos > fl.fltyp.size() || base::trim_right(fl.fltyp(pos)) != wanted)
        transfer_semantic(sttok, wanted == "old" ? " Old file required here." : " New file required here.", ctx);
    return pos;
}

// Whether the token is the name word, letters compared without regard to case.
bool transfer_is_word(char type, std::string_view token, std::string_view word) {
    return type == 'n' && base::equal_ignore_case(token, word);
}

// The words that name all unread or all unwritten headers, and the entries
// that stand for them in the transfer table.
constexpr base::word_value<std::string_view> transfer_all_words[] = {{"UNREAD", transfer_all_unread},
                                                                     {"UNWRITTEN", transfer_all_unwritten}};

// The header entry of UNREAD or UNWRITTEN, or nullptr for any other token.
const std::string_view* transfer_all_of(char type, std::string_view token) {
    if (type != 'n') return nullptr;
    return base::find_word(transfer_all_words, token, base::word_case::ignored);
}

}  // namespace

void fhstr(bool& eof, int& tbn, statement_context& ctx) {
    auto& tr = model_tables::tr;

    // Clear the entry this statement fills.
    const int entry = tr.numtr + 1;
    if (entry > tr.mmntr || entry > tr.trhd.size() || entry > tr.trfln1.size() || entry > tr.trfln2.size() ||
        entry > tr.trifheaderexists.size()) {
        base::error_stop("FHSTR", "E-No room in the transfer table for this statement", base::prog_err_id);
        return;
    }
    tr.trhd(entry) = std::string(model_tables::lengths::llrec, ' ');
    tr.trfln1(entry) = 0;
    tr.trfln2(entry) = 0;
    tr.trifheaderexists(entry) = 'n';
    eof = false;
    tbn = 0;
    int state = transfer_want_header;
    bool qualifier_seen = false;
    bool updated = false;

    char type = ' ';
    int sttok = 0;
    int ltoken = 1;
    std::string token;
    for (;;) {
        fhsnt2(true, type, sttok, token, ltoken, ctx);
        const std::string_view word(token.data(), static_cast<std::size_t>(ltoken) <= token.size()
                                                      ? static_cast<std::size_t>(ltoken)
                                                      : token.size());
        bool syntax = false;   // go to the syntax-error exit
        bool reported = false;  // the tokenizer has reported it already
        if (type == 'f') {
            eof = true;
            syntax = true;
        } else if (type == 'e') {
            syntax = true;
            reported = true;
        } else {
            bool syer = false;
            switch (state) {
                case transfer_want_header: {
                    if (qualifier_seen && type != 'q')
                        transfer_semantic(sttok, " Expecting header after qualifier (IFHEADEREXISTS).", ctx);
                    if (!qualifier_seen && type == 'o' && word == "(") {
                        state = transfer_want_qualifier;
                    } else if (type == 'q') {
                        if (word.size() > 4) transfer_semantic(sttok, " Headers are limited to 4 characters.", ctx);
                        // An empty pair of quotes names no header: refused here, as the
                        // header check of the write would otherwise stop the run.
                        if (base::trim_right(word.substr(0, word.size() < 4 ? word.size() : 4)).empty())
                            transfer_semantic(sttok, " Headers must contain an nonblank character.", ctx);
                        tr.trhd(entry) = transfer_header_field(word);
                        state = transfer_want_from;
                    } else if (const std::string_view* all = transfer_all_of(type, word)) {
                        tr.trhd(entry) = std::string(*all);
                        state = transfer_want_from;
                    } else {
                        syntax = true;
                    }
                    break;
                }
                case transfer_want_qualifier:
                    if (type != 'n') {
                        syntax = true;
                        break;
                    }
                    [[fallthrough]];
                case transfer_want_from:
                case transfer_want_from_file:
                case transfer_want_to:
                case transfer_want_updated_file: {
                    // A keyword: fhsxw reports any other token, and the statement ends.
                    const transfer_keyword& k = transfer_keyword_of(state);
                    fhsxw(word, type, fhsdec.rdlno, sttok, k.word, fhunits.infun, syer, ctx);
                    if (syer) return;
                    if (state == transfer_want_qualifier) {
                        tr.trifheaderexists(entry) = 'y';
                        qualifier_seen = true;
                    }
                    state = k.next;
                    break;
                }
                case transfer_want_qualifier_end:
                    if (type == 'o' && word == ")")
                        state = transfer_want_header;
                    else
                        syntax = true;
                    break;
                case transfer_want_source:
                    if (type != 'n') {
                        syntax = true;
                        break;
                    }
                    tr.trfln1(entry) = transfer_file(word, "old", sttok, ctx);
                    state = transfer_want_to;
                    break;
                case transfer_want_file_or_updated:
                    if (transfer_is_word(type, word, "FILE")) {
                        state = transfer_want_destination;
                    } else if (transfer_is_word(type, word, "UPDATED")) {
                        updated = true;
                        tr.trfln2(entry) = -tr.trfln1(entry);
                        if (tr.trhd(entry) == transfer_all_unwritten)
                            transfer_semantic(sttok,
                                              " \"Transfer Unwritten from File xx to Updated File\" is not "
                                              "allowed.\\\\n  Use \"Transfer Unread (etc)\" instead.",
                                              ctx);
                        state = transfer_want_updated_file;
                    } else {
                        syntax = true;
                    }
                    break;
                case transfer_want_destination:
                    if (type != 'n') {
                        syntax = true;
                        break;
                    }
                    tr.trfln2(entry) = transfer_file(word, "new", sttok, ctx);
                    state = transfer_want_end;
                    break;
                case transfer_want_end:
                    if (!(type == 'o' && word == ";")) {
                        syntax = true;
                        break;
                    }
                    // The statement is complete: check the header written, then count it.
                    if (fhsdec.zvok) {
                        bool notok = false;
                        if (updated)
                            fhswtr(tr.trfln1(entry), tr.trhd(entry), 'u', sttok, notok, ctx);
                        else
                            fhswtr(tr.trfln2(entry), tr.trhd(entry), 'w', sttok, notok, ctx);
                        if (fhsdec.zvok) {
                            tr.numtr = entry;
                            tbn = tr.numtr;
                        }
                    }
                    return;
                default:
                    base::error_stop("FHSTR", "E-Unexpected state", base::prog_err_id);
                    return;
            }
        }
        if (syntax) {
            if (!reported) fhsse2(fhsdec.rdlno, sttok, ctx);
            parser_line(transfer_expectation(state, qualifier_seen));
            return;
        }
    }
}

void fhswtr(int wrflno, std::string_view wrhead, char wrfltp, int sttok, bool& notok, statement_context& ctx) {
    const auto& wr = model_tables::wr;
    const auto& tr = model_tables::tr;
    const auto& rd = model_tables::rd;

    // Check the arguments.
    notok = false;
    if (wrflno < 1 || base::trim_right(wrhead).empty()) {
        base::error_stop("FHSWTR", "E-Unexpected WRFLNO/WRHEAD", base::prog_err_id);
        return;
    }
    if (wrfltp != 'w' && wrfltp != 'u') {
        base::error_stop("FHSWTR", "E-Unexpected WRFLTP", base::prog_err_id);
        return;
    }
    const std::string head = transfer_header_field(wrhead);
    const std::string shown(base::trim_right(wrhead));
    const std::string file = transfer_file_name(wrflno);
    const auto clash = [&](const std::string& line) {
        fhsme2(fhsdec.rdlno, sttok, ctx);
        parser_line(line);
        notok = true;
    };
    // Counted entries only, and never more than a table holds.
    const auto counted = [](int count, int size) { return count < size ? count : size; };
    const int numwr = counted(wr.numwr, wr.wrfln.size() < wr.wrhd.size() ? wr.wrfln.size() : wr.wrhd.size());
    const int numtr = counted(tr.numtr, tr.trhd.size() < tr.trfln2.size() ? tr.trhd.size() : tr.trfln2.size());
    const int numrd = counted(rd.numrd, rd.rdfln.size() < rd.rdhd.size() ? rd.rdfln.size() : rd.rdhd.size());
    const bool all_headers = head == transfer_all_unread || head == transfer_all_unwritten;

    if (wrfltp == 'w' && all_headers) {
        // All unread or all unwritten headers to a new file: against the earlier
        // transfers of all headers between the same two files.
        const int source = tr.numtr + 1 <= tr.trfln1.size() ? tr.trfln1(tr.numtr + 1) : 0;
        for (int i = 1; i <= numtr; ++i) {
            const std::string& other = tr.trhd(i);
            if (other != transfer_all_unread && other != transfer_all_unwritten) continue;
            if (tr.trfln1(i) != source || tr.trfln2(i) != wrflno) continue;
            if (other == head) {
                clash(" A previous TRANSFER statement already does this.");
            } else if (head == transfer_all_unread) {
                clash(" This transfers all unread from file \"" + transfer_file_name(source) + "\" to file \"" + file +
                      "\".\\\\n A previous TRANSFER statement transfers all unwritten\\\\n  between the same files. "
                      "\\\\n Together these will produce duplicate headers on the new file.");
            } else {
                clash(" This transfers all unwritten from file \"" + transfer_file_name(source) + "\" to file \"" +
                      file +
                      "\".\\\\n A previous TRANSFER statement transfers all unread\\\\n  between the same files. "
                      "\\\\n Together these will produce duplicate headers on the new file.");
            }
            return;
        }
        return;
    }
    if (wrfltp == 'w') {
        // One header to a new file: the earlier writes, then the earlier transfers.
        for (int i = 1; i <= numwr; ++i) {
            if (wr.wrfln(i) > 0 && wr.wrfln(i) == wrflno && transfer_same_header(wr.wrhd(i), head)) {
                clash(" A previous WRITE statement writes to the\\\\n  same header \"" + shown + "\" on this file '" +
                      file + "'.");
                break;
            }
        }
        for (int i = 1; i <= numtr; ++i) {
            if (tr.trfln2(i) > 0 && tr.trfln2(i) == wrflno && transfer_same_header(tr.trhd(i), head)) {
                clash(" A previous TRANSFER statement writes to the\\\\n  same header \"" + shown +
                      "\" on this file '" + file + "'.");
                break;
            }
        }
        return;
    }
    if (head == transfer_all_unread) {
        // All unread headers to the updated file.
        for (int i = 1; i <= numtr; ++i) {
            if (tr.trhd(i) == transfer_all_unread && i <= tr.trfln1.size() && tr.trfln1(i) == wrflno &&
                tr.trfln2(i) == -tr.trfln1(i)) {
                clash(" A previous TRANSFER statement already does this.");
                return;
            }
        }
        return;
    }
    if (head == transfer_all_unwritten) return;
    // One header to the updated file: the reads, then the transfers.
    for (int i = 1; i <= numrd; ++i) {
        if (rd.rdfln(i) > 0 && rd.rdfln(i) == wrflno && transfer_same_header(rd.rdhd(i), head)) {
            clash(" A previous READ statement means is a write to the\\\\n  same header \"" + shown +
                  "\" on updated file '" + file + "'.");
            break;
        }
    }
    for (int i = 1; i <= numtr; ++i) {
        if (tr.trfln2(i) < 0 && -tr.trfln2(i) == wrflno && transfer_same_header(tr.trhd(i), head)) {
            clash(" A previous TRANSFER statement writes to the\\\\n  same header \"" + shown + "\" on updated file '" +
                  file + "'.");
            break;
        }
    }
}

}  // namespace extra_statements
