// fhscen: an element name given as an argument, checked against the set the
// argument position expects; for a set whose elements are known only at run
// time, a one-element set and its subset relation stand for the check.
#include "extra_statements/parsers/element_arguments.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/termination.h"
#include "extra_statements/parsers/argument_tables.h"
#include "extra_statements/parsers/set_services.h"
#include "files/record_access.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace extra_statements {

namespace {

constexpr std::string_view scen_routine = "FHSCEN";
constexpr int scen_record_length = 52;  // element record: 12-character name, 40-character long name

// Whether the element at store position pos is the name (letter case ignored).
bool scen_element_is(int pos, std::string_view name, int eltun, int mmstel, std::span<std::string> setelt,
                     std::string& errmes) {
    // With eltun 0 the elements are in setelt, and the position must lie within both the capacity
    // mmstel and the span itself. A bad position, such as a damaged start address in the set
    // table, is reported and counts as no match, so setelt is not indexed out of range.
    if (eltun == 0) {
        if (pos < 1 || pos > mmstel || static_cast<std::size_t>(pos) > setelt.size()) {
            argument_tables::entry_outside(scen_routine, "SETELT", pos, mmstel);
            return false;
        }
        return base::equal_ignore_case_and_trailing_blanks(setelt[static_cast<std::size_t>(pos - 1)], name);
    }
    // On the element file a position is a record number. The first llstel characters hold the
    // short name, so the name is padded to that width before comparing; the long name behind it
    // plays no part.
    std::string record(scen_record_length, ' ');
    files::fhgtrc(eltun, pos, record, errmes);
    return base::equal_ignore_case(record.substr(0, model_tables::lengths::llstel),
                                   base::pad_to(name, model_tables::lengths::llstel));
}

// Position within set setno (0-based) of the element, or -1.
int scen_find_in_set(int setno, std::string_view name, int eltun, int mmstel, std::span<std::string> setelt,
                     std::string& errmes) {
    using model_tables::st;
    // The set's elements lie one after another in the store: element 1 at position STADD (counted
    // from 1), element k + 1 at STADD + k.
    const int first = argument_tables::entry(st.stadd, setno, st.numst, scen_routine, "STADD");
    const int size = argument_tables::entry(st.stszub, setno, st.numst, scen_routine, "STSZUB");
    if (eltun == 0) {
        // An empty set is answered here, before the search is called.
        if (size <= 0) return -1;
        bool found = false;
        int pos = 0;
        base::gicfd(name, mmstel, std::span<const std::string>(setelt.data(), setelt.size()), first, size, found,
                    pos, errmes);
        // The search gives a position in the whole store. With first 41 and pos 43 the result is
        // 2, which fhscen turns into element number 3.
        return found ? pos - first : -1;
    }
    // Without an in-memory store the records are read one at a time until one matches; a size of 0
    // or less reads nothing and gives -1.
    for (int k = 0; k < size; ++k) {
        if (scen_element_is(first + k, name, eltun, mmstel, setelt, errmes)) return k;
    }
    return -1;
}

// A one-element set with fixed elements, among those the post-simulation
// letter allows.
bool scen_single_element_set(int k, char currentpostsim) {
    using model_tables::st;
    // An ordinary statement must not lean on a set that belongs to the post-simulation section.
    // The reverse is allowed: with 'y' both kinds of set pass.
    if (currentpostsim == 'n' && argument_tables::set_post_simulation(k, scen_routine) == 'y') return false;
    // Kind 'f' is required because the element must be known now, and size 1 because callers
    // compare just the element at STADD and then use element number 1.
    return argument_tables::set_elements_kind(k, scen_routine) == 'f' &&
           argument_tables::entry(st.stszub, k, st.numst, scen_routine, "STSZUB") == 1;
}

// Whether name is the name of one of sets 1..last (letter case ignored).
bool scen_set_name_used(std::string_view name, int last) {
    // The caller passes n - 1 as last, since set n is already counted in numst while its name has
    // not been filled in yet.
    for (int k = 1; k <= last; ++k) {
        if (base::equal_ignore_case_and_trailing_blanks(argument_tables::set_name(k, scen_routine), name)) return true;
    }
    return false;
}

// The name of the new one-element set n: "S@" and the element, or else the
// first free "S@xxxxx" with a number N written over its last characters.
std::string scen_new_set_name(std::string_view element, int n) {
    const int llst = model_tables::lengths::llst;
    // The readable name can be taken although no set was reusable: a post-simulation set "S@food"
    // is skipped for an ordinary statement, so the new set for food needs another name.
    std::string name = base::pad_to("S@" + std::string(base::trim_right(element)), llst);
    if (!scen_set_name_used(name, n - 1)) return name;
    for (int number = 1; number <= 99999; ++number) {
        std::string candidate = "S@xxxxx";
        const std::string digits = std::to_string(number);
        // The digits replace the tail of the pattern: 7 gives "S@xxxx7" and 123 gives "S@xx123".
        // At 99999 all five x's are used, which is why the loop ends there.
        candidate.replace(candidate.size() - digits.size(), digits.size(), digits);
        candidate = base::pad_to(candidate, llst);
        if (!scen_set_name_used(candidate, n - 1)) return candidate;
    }
    base::say(" Too many elements of run-time sets used in Myrax Input file");
    base::error_stop(scen_routine, "E - Element set names exhausted", base::user_err_id);
    return name;
}

// Room for what is to be added: sets, subset relations and statement entries.
// A full table refuses the statement at the element as a semantic error.
bool scen_room_for(int newsets, int newsubsets, int newentries, bool elementinmemory, int tpstel, int mmstel,
                   int rdlno, int sttok, statement_context& ctx) {
    using model_tables::ig;
    using model_tables::ss;
    using model_tables::st;
    std::string_view table;
    int capacity = 0;
    // The tests add what is needed to the current counts before anything is changed, so a refused
    // statement leaves tables and store as they were. With mmnig 500 and numig 499, two new
    // entries are refused but one is accepted. The first table found full is the one named in the
    // message.
    if (st.numst + newsets > st.mmnst) {
        table = "MMNST";
        capacity = st.mmnst;
    } else if (ss.numss + newsubsets > ss.mmnss) {
        table = "MMNSS";
        capacity = ss.mmnss;
    } else if (ig.numig + newentries > ig.mmnig) {
        table = "MMNIG";
        capacity = ig.mmnig;
    } else if (elementinmemory && newsets > 0 && tpstel + 1 > mmstel) {
        table = "MMSTEL";
        capacity = mmstel;
    } else {
        return true;
    }
    fhsme2(rdlno, sttok, ctx);
    parser_line(" There is no room in this run for the set and subset that this element\\\\n  needs (" +
                std::string(table) + " is " + std::to_string(capacity) + ").");
    return false;
}

}  // namespace

void fhscen(std::string_view eltnam, int exsetn, int& eltno, int& elstno, char currentpostsim, int rdlno,
            int sttok, int eltun, int mmstel, std::span<std::string> setelt, int& tpstel, statement_context& ctx) {
    // Control takes one of three ways: a set with fixed elements is searched at once, some kinds
    // are refused, and for the rest a one-element set is reused or made. In that last case success
    // does not mean that the element belongs to exsetn; the recorded subset relation leaves that
    // to the run.
    BRANTEL_CALLINFO("FHSCEN");
    using model_tables::ig;
    using model_tables::ss;
    using model_tables::st;
    // Both results are cleared first, so each return after an error leaves the pair 0, 0 that
    // means not found.
    eltno = 0;
    elstno = 0;
    std::string_view name = base::trim_right(eltnam);
    if (name.empty()) name = " ";

    // A legal element name.
    bool isok = false;
    std::string message;
    set_zvchname("Set element", name, true, isok, message, ctx.errmes);
    if (!isok) {
        fhsse2(rdlno, sttok, ctx);
        parser_line(" " + std::string(base::trim_right(message)));
        return;
    }

    // By the kind of the expected set's element list.
    const char kind = argument_tables::set_elements_kind(exsetn, scen_routine);
    switch (kind) {
        // The elements are known, so the answer is final: the set is exsetn itself and no table
        // grows.
        case 'f': {
            const int k = scen_find_in_set(exsetn, name, eltun, mmstel, setelt, ctx.errmes);
            if (k >= 0) {
                eltno = k + 1;
                elstno = exsetn;
                return;
            }
            fhsme2(rdlno, sttok, ctx);
            parser_line(" Expected an element of the set '" + argument_tables::set_name(exsetn, scen_routine) + "'.");
            return;
        }
        // For these kinds membership cannot be decided here, so control goes on to the one-element
        // sets below.
        case '=':
        case 'E':
        case 'F':
        case 'R':
        case 'p':
        case 'r':
            break;
        case 'i':
            fhsme2(rdlno, sttok, ctx);
            parser_line(" Intertemporal elements of intertemporal sets are not\\\\n  allowed as arguments.");
            base::manreftt("diz2.4.2.4", "[See Section 4.2.4 of REV-2.]", ctx.errmes);
            return;
        case 'u':
            fhsme2(rdlno, sttok, ctx);
            parser_line(" No elements of the set '" + argument_tables::set_name(exsetn, scen_routine) +
                        "' have been declared.");
            return;
        default:
            base::say("EXSETN=" + std::to_string(exsetn) + ", stnam(exsetn)=\"" +
                      argument_tables::set_name(exsetn, scen_routine) + "\"");
            base::say("\\\\n %% STELST(EXSETN)=" + std::string(1, kind));
            base::error_stop(scen_routine, "E-Unexpected STELST", base::prog_err_id);
            return;
    }

    // A one-element subset of exsetn holding the element: nothing to add.
    for (int k = 1; k <= st.numst; ++k) {
        if (!scen_single_element_set(k, currentpostsim)) continue;
        if (!argument_tables::set_is_subset(k, exsetn, currentpostsim, "MSSDEC declared locally in FHSCEN",
                                            ctx.errmes)) {
            continue;
        }
        if (scen_element_is(argument_tables::entry(st.stadd, k, st.numst, scen_routine, "STADD"), name, eltun,
                            mmstel, setelt, ctx.errmes)) {
            eltno = 1;
            elstno = k;
            return;
        }
    }

    // Any one-element set holding the element; else a new one.
    int found = 0;
    // Here the subset relation is not required. The lowest-numbered match ends the loop, and what
    // is then missing is just the relation to exsetn.
    for (int k = 1; k <= st.numst && found == 0; ++k) {
        if (scen_single_element_set(k, currentpostsim) &&
            scen_element_is(argument_tables::entry(st.stadd, k, st.numst, scen_routine, "STADD"), name, eltun,
                            mmstel, setelt, ctx.errmes)) {
            found = k;
        }
    }
    if (found == 0) {
        // The smaller of the stated capacity and the real span size is used, because the new
        // element is written to setelt[tpstel].
        const int room = std::min(mmstel, static_cast<int>(setelt.size()));
        // One set, one relation and a statement entry for each of them are about to be added; they
        // are checked together so that no half of the pair is recorded.
        if (!scen_room_for(1, 1, 2, eltun == 0, tpstel, room, rdlno, sttok, ctx)) return;
        const std::string shortname = base::pad_to(name, model_tables::lengths::llstel);
        if (eltun == 0) {
            // tpstel counts from 1 and the span from 0, so index tpstel is the first free place:
            // with 40 in use, setelt[40] is position 41.
            setelt[static_cast<std::size_t>(tpstel)] = shortname;
        } else {
            // The record is written in full, the short name followed by a blank long name.
            files::fhptrc(eltun, tpstel + 1, shortname + std::string(model_tables::lengths::lenlongsetelt, ' '),
                          ctx.errmes);
        }
        // The count goes up before it is stored in STADD below, so the set points at the element
        // just written.
        ++tpstel;
        ++st.numst;
        ++ig.numig;
        const int n = st.numst;
        // Kind 'f' and size 1 are what scen_single_element_set looks for, so later arguments can
        // find this set again.
        st.stelst(n) = 'f';
        st.stszub(n) = 1;
        st.sttp(n) = argument_tables::set_type(exsetn, scen_routine);
        st.stadd(n) = tpstel;
        st.stelfn(n) = 0;
        st.stelhd(n) = std::string(model_tables::lengths::llrec, ' ');
        st.stiscn(n) = -1;
        st.stiecn(n) = -1;
        st.stisin(n) = 0;
        st.stiein(n) = 0;
        st.stistm(n) = std::string(model_tables::lengths::llistm, ' ');
        // For a write or display, kype3t sets this mark again once the whole statement has been
        // parsed.
        st.stpostsim(n) = currentpostsim;
        st.stszcn(n) = 0;
        st.stszst(n) = 'f';
        st.stnam(n) = scen_new_set_name(name, n);
        st.stlb(n) = base::pad_to("Set with one element " + std::string(name) + ", a subset of " +
                                      argument_tables::set_name(exsetn, scen_routine),
                                  model_tables::lengths::llabel);
        // The set's entry comes before that of its relation. kype3t walks the entries in this
        // order, numbers sets and relations by counting them and writes the EXS records alike, so
        // each added set or relation needs exactly one entry, in table order.
        ig.igtp(ig.numig) = "st";
        ig.igtbn(ig.numig) = n;
        found = n;
    } else if (!scen_room_for(0, 1, 1, false, tpstel, mmstel, rdlno, sttok, ctx)) {
        return;
    }
    // Set only after the room checks, so that a refusal still returns 0 in elstno.
    elstno = found;

    // The relation: set elstno is a subset of exsetn.
    ++ss.numss;
    ++ig.numig;
    const int r = ss.numss;
    // The one-element set is the smaller side and the expected set the larger: if set 8 holds the
    // element and set 5 is expected, the relation reads 8 within 5.
    ss.ssltsn(r) = elstno;
    ss.ssbgsn(r) = exsetn;
    ss.sstp(r) = 'e';
    ss.ssenhd(r) = std::string(model_tables::lengths::llrec, ' ');
    ss.ssenfn(r) = 0;
    ss.sspostsim(r) = currentpostsim;
    ig.igtp(ig.numig) = "ss";
    ig.igtbn(ig.numig) = r;
    // The number counts within elstno, not within exsetn, and that set has a single element.
    eltno = 1;
}

}  // namespace extra_statements
