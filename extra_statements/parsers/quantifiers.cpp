// fhsgq, fhsmix and fhsgsea: quantifiers and lists of sets of the extra READ,
// WRITE and DISPLAY statements.
#include "extra_statements/parsers/quantifiers.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/termination.h"
#include "base/words.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/parser_services.h"
#include "model_tables/axt_reader.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "model_tables/table_group.h"

namespace extra_statements {

namespace {

// The token's trailing blanks are cut before the comparison. The type is tested too, so a quoted
// "(" of type 'q' does not pass for the operator.
bool quant_is_operator(char type, const std::string& token, std::string_view op) {
    return type == 'o' && base::trim_right(token) == op;
}

// Trailing blanks of igtype are dropped first, so "wr" and "wr  " are the same kind and callers
// list the bare letters.
bool quant_kind_in(std::string_view igtype, std::initializer_list<std::string_view> kinds) {
    const std::string_view kind = base::trim_right(igtype);
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A text into a field of the caller: kept at the field's length when it has one.
void quant_store(std::string& field, std::string_view text) {
    // An empty field has no width to keep and takes the text whole, as happens with the index and
    // set strings fhsrwd passes to fhsgq. Its element names of 64 blanks keep their 64 characters.
    if (field.empty()) {
        field = std::string(text);
    } else {
        base::assign_fixed(field, text);
    }
}

// Room for one more name in the index table (it grows rather than stop a run).
void quant_index_table_room(int needed, std::string& errmes) {
    // Both the recorded limit and the column itself must reach needed, because fhsmix writes that
    // entry straight afterwards. Growth at least doubles the limit: mmnin 10 with needed 11 gives
    // 20, and mmnin 0 with needed 1 gives 2.
    auto& index = model_tables::jwinc5_index;
    if (needed <= index.mmnin && needed <= index.innam.size()) return;
    const int grown = std::max(needed, 2 * std::max(index.mmnin, 1));
    model_tables::grow_group("FHSMIX", index.innam.allocated() ? "d" : "p", index.mmnin, grown, needed, errmes,
                             index.innam);
    // Entries still empty get llin blanks, the width to which fhsmix pads the names it stores.
    for (auto& name : index.innam.values()) {
        if (name.empty()) name = std::string(model_tables::lengths::llin, ' ');
    }
}

}  // namespace

// Takes one token per pass; state 1 to 7 is the place in "( ALL , index , set )" and moves on only
// when the token fits. "(ALL,r,REG)" thus declares r in state 4, finds REG in state 6 and ends in
// state 7. The first token that does not fit ends the call with syer set, and whatever fhsmix has
// pushed on the stack by then stays there.
void fhsgq(std::string_view igtype, bool& eof, bool& syer, bool counto, std::string& index, int& lindex,
           int& indno, std::string& set, int& lset, int& setno, bool& iscond, bool echinf, token_store& cells,
           index_stack& stack, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSGQ");
    eof = false;
    syer = false;
    iscond = false;
    const int rdlno = fhsdec.rdlno;
    int state = 1;
    char type = ' ';
    std::string token;
    int ltoken = 1;
    int sttok = 0;
    while (true) {
        fhsnt2(echinf, type, sttok, token, ltoken, ctx);
        // End of text sets eof and, because no state accepts type 'f', also goes through the
        // misfit branch below. The caller then sees both eof and syer.
        if (type == 'f') eof = true;
        bool fits = false;
        if (type != 'f' && type != 'e') {
            switch (state) {
                case 1:
                    fits = quant_is_operator(type, token, "(");
                    break;
                case 2: {
                    bool all = false;
                    // all starts false and the comparison is made for a name only, so a number or
                    // an operator here counts as a misfit.
                    if (type == 'n') base::iccheq(base::trim_right(token), "ALL", all, ctx.errmes);
                    fits = all;
                    break;
                }
                case 3:
                case 5:
                    fits = quant_is_operator(type, token, ",");
                    break;
                case 4:
                    fits = type == 'n';
                    if (fits) {
                        quant_store(index, token);
                        lindex = ltoken;
                        // fhsmix pushes the index on the stack, so when state 6 is reached the top
                        // entry belongs to this quantifier. Without semantic checks nothing is
                        // pushed and indno keeps the caller's value.
                        if (fhpflags.semchk) fhsmix(token, ltoken, sttok, indno, stack, ctx);
                    }
                    break;
                case 6:
                    fits = type == 'n';
                    if (fits) {
                        quant_store(set, token);
                        lset = ltoken;
                        if (fhpflags.semchk) {
                            fhsmst(token, sttok, false, stack.mminsk, stack.tpinsk, rdlno, fhunits.infun,
                                   fhsdec.currentpostsim, setno, ctx);
                            // fhsmst is called with adinsk false because it would write to the
                            // compiler's stack. The statement's own stack is filled here instead:
                            // the set number, or -1 for an unknown set, while setno itself stays
                            // 0.
                            if (stack.tpinsk >= 1) stack.stnisk_at(stack.tpinsk) = setno != 0 ? setno : -1;
                        } else {
                            setno = 0;
                        }
                    }
                    break;
                case 7:
                    fits = quant_is_operator(type, token, ")") || quant_is_operator(type, token, ":");
                    break;
                default:
                    base::error_stop("FHSGQ", "E-Unexpected state", base::prog_err_id);
                    return;
            }
        }
        // With counto the caller learns of the misfit from syer alone. Otherwise a token of type
        // 'e' gets the "Expecting" line but no fhsse2 call, since the tokenizer has already
        // reported it.
        if (!fits) {
            syer = true;
            if (counto) return;
            if (type != 'e') fhsse2(rdlno, sttok, ctx);
            static constexpr std::string_view expected[] = {
                " Expecting '(' as part of a quantifier.",          " Expecting 'ALL' as part of a quantifier.",
                " Expecting ',' as part of a quantifier.",          " Expecting 'index name' as part of a quantifier.",
                " Expecting ',' as part of a quantifier.",          " Expecting 'set name' as part of a quantifier.",
                " Expecting ')' as part of a quantifier."};
            // state runs from 1 to 7 and the table has seven lines in the same order, so a misfit
            // in state 4 picks "index name". A new state needs a line at the same place.
            parser_line(expected[state - 1]);
            return;
        }
        if (state < 7) {
            ++state;
            continue;
        }
        // The end of the quantifier.
        // The quantifier's tokens, then the refusal of a condition where none
        // may stand (a quantifier ending in ":" still leaves its tokens).
        const bool colon = quant_is_operator(type, token, ":");
        if ((fhpflags.semchk || counto) && fhpflags.semok &&
            quant_kind_in(igtype, {"fm", "eq", "rd", "wr", "ud", "ds"})) {
            append_token(cells, "op", 0, "ALL", ctx.errmes);
            append_token(cells, "in", indno, " ", ctx.errmes);
            append_token(cells, "st", setno, " ", ctx.errmes);
        }
        // A refused ":" leaves syer clear, so the caller goes on reading the statement. Kinds
        // missing from this list, such as "fm" and "eq", may carry a condition and learn of it
        // through iscond.
        if (colon && !counto && quant_kind_in(igtype, {"cs", "vr", "rd", "wr", "ds"})) {
            fhsme2(rdlno, sttok, ctx);
            parser_line(" Conditionals not allowed here.");
        }
        iscond = colon;
        return;
    }
}

// Checks the name, refuses it when it is active or a loop index, pushes it on the stack and then
// finds or makes its entry in the index table. None of the reports returns early, so with semantic
// checks one stack entry is pushed per call, even for a bad name.
void fhsmix(std::string_view token, int ltoken, int sttok, int& indno, index_stack& stack, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSMIX");
    const int rdlno = fhsdec.rdlno;
    const int llin = model_tables::lengths::llin;
    // At least one character is taken from a token that has any, even when ltoken is 0. An empty
    // token is tested as a blank below and so fails the letter check.
    const std::string_view written = token.substr(0, std::min<std::size_t>(token.size(), std::max(ltoken, 1)));
    bool letter = false;
    base::zvislt(written.empty() ? ' ' : written.front(), letter, ctx.errmes);
    if (!letter) {
        fhsse2(rdlno, sttok, ctx);
        parser_line(" Index names must begin with a letter.");
    }
    if (static_cast<int>(written.size()) > llin) {
        fhsse2(rdlno, sttok, ctx);
        parser_line(" Indices are limited to " + std::to_string(llin) + " characters.");
    }
    // A name that is too long is cut to llin characters, so that it fits the table entry; two long
    // names that agree up to there become the same index.
    const std::string name(written.substr(0, std::min<std::size_t>(written.size(), llin)));
    if (!fhpflags.semchk) {
        if (stack.tpinsk >= 1) stack.innisk_at(stack.tpinsk) = indno;
        return;
    }
    bool found = false;
    int pos = 0;
    // The stack's depth is held between 0 and the size of inisk, so the span over the active names
    // cannot run past them. In "(ALL,i,REG)(ALL,i,COM)" the second i is found here and reported.
    const int onstack = std::clamp(stack.tpinsk, 0, static_cast<int>(stack.inisk.size()));
    const std::span<const std::string> active(stack.inisk.data(), static_cast<std::size_t>(onstack));
    base::gicfd(name, onstack, active, 1, onstack, found, pos, ctx.errmes);
    if (found) {
        fhsme2(rdlno, sttok, ctx);
        parser_line(" Index is already active.");
    }
    auto& index = model_tables::jwinc5_index;
    bool isloop = false;
    int loopindex = 0;
    int loopset = 0;
    model_tables::indexisloopindex(name, index.mmnin, index.innam, isloop, loopindex, loopset, ctx.errmes);
    if (isloop) {
        fhsme2(rdlno, sttok, ctx);
        parser_line(" Index is already used as loop index");
    }
    stack.push(name);

    found = false;
    pos = 0;
    // The search covers the filled entries only. A name used by an earlier statement gets its old
    // number back; with i as 1 and r as 2 in the table, r gives 2 and a new c becomes entry 3.
    const int inuse = std::min(index.numin, index.innam.size());
    base::gicfd(name, inuse, index.innam.values(), 1, inuse, found, pos, ctx.errmes);
    if (!found) {
        // Room is made before numin is raised, because the new name is written at that number at
        // once.
        quant_index_table_room(index.numin + 1, ctx.errmes);
        ++index.numin;
        index.innam(index.numin) = base::pad_to(name, llin);
        pos = index.numin;
    }
    indno = pos;
    // innisk ties the stack entry to the index table. fhsrwd later looks for an argument's index
    // number there and takes the set from stnisk of the same entry.
    stack.innisk_at(stack.tpinsk) = indno;
}

// State 61 wants "(", 62 an item and 63 a "," or ")". Since a comma leads back to 62, both "()"
// and "(REG,)" fail for want of a name. sttok follows each token read.
void fhsgsea(bool allowelements, int& sttok, int& numargfound, int dimarrays, std::span<int> argsetnumbers,
             std::span<std::string> argelementnames, bool& syer, bool& eof, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSGSEA");
    eof = false;
    syer = false;
    numargfound = 0;
    // The smallest of the stated size and the two real sizes is the limit, so neither array is
    // written past its end.
    const int room = std::min({dimarrays, static_cast<int>(argsetnumbers.size()),
                               static_cast<int>(argelementnames.size())});
    for (int i = 0; i < room; ++i) {
        argsetnumbers[static_cast<std::size_t>(i)] = -100;
        std::string& element = argelementnames[static_cast<std::size_t>(i)];
        element = std::string(std::max<std::size_t>(element.size(), 1), ' ');
    }
    const int rdlno = fhsdec.rdlno;
    int state = 61;
    const auto expecting = [](int s) -> std::string_view {
        if (s == 61) return " Expecting \"(\" as start of list of sets and elements.";
        if (s == 62) return " Expecting set or element name.";
        return " Expecting \",\" or \")\".";
    };
    // One more item: false (after the report) when the arrays are full.
    const auto one_more = [&]() {
        // The count is raised first and taken back when it passes room: with 15 places a sixteenth
        // item makes 16, is reported, and numargfound returns to 15.
        ++numargfound;
        if (numargfound <= room) return true;
        --numargfound;
        fhsme2(rdlno, sttok, ctx);
        parser_line("At most " + std::to_string(dimarrays) + " arguments are allowed here.");
        return false;
    };
    char type = ' ';
    std::string token;
    int ltoken = 1;
    while (true) {
        fhsnt2(true, type, sttok, token, ltoken, ctx);
        if (type == 'e') return;
        if (state != 61 && state != 62 && state != 63) {
            base::say("STATE=" + std::to_string(state));
            base::error_stop("FHSGSEA", type == 'f' ? "E-Unexpected state [2]" : "E-Unexpected state [1]",
                             base::prog_err_id);
            return;
        }
        // The end of text sets syer as well as eof. The line is written here without a call of
        // fhsse2; read_list in fhsrwd makes that call when it sees syer.
        if (type == 'f') {
            eof = true;
            syer = true;
            parser_line(expecting(state));
            return;
        }
        if (state == 61) {
            if (!quant_is_operator(type, token, "(")) {
                syer = true;
                parser_line(expecting(state));
                return;
            }
            state = 62;
        } else if (state == 62) {
            if (type == 'n') {
                if (fhpflags.semchk) {
                    using model_tables::st;
                    bool found = false;
                    int setno = 0;
                    const int inuse = std::min(st.numst, st.stnam.size());
                    base::gicfd(base::trim_right(token), inuse, st.stnam.values(), 1, inuse, found, setno,
                                ctx.errmes);
                    // An unknown set is reported but not stored, and the state still moves on so
                    // that the rest of the list is read. "(REG,XYZ,COM)" with XYZ unknown gives
                    // numargfound 2, with COM as item 2.
                    if (found) {
                        if (!one_more()) return;
                        argsetnumbers[static_cast<std::size_t>(numargfound - 1)] = setno;
                    } else {
                        fhsme2(rdlno, sttok, ctx);
                        parser_line("Unknown set name.");
                    }
                }
                state = 63;
            } else if (type == 'q' && allowelements) {
                if (!one_more()) return;
                const auto i = static_cast<std::size_t>(numargfound - 1);
                quant_store(argelementnames[i], token);
                // Set number 0 marks the item as an element, which tells it apart from a set
                // number and from the -100 of an unused place.
                argsetnumbers[i] = 0;
                state = 63;
            } else {
                syer = true;
                parser_line(expecting(state));
                return;
            }
        } else {
            if (quant_is_operator(type, token, ")")) return;
            if (!quant_is_operator(type, token, ",")) {
                syer = true;
                parser_line(expecting(state));
                return;
            }
            state = 62;
        }
    }
}

}  // namespace extra_statements
