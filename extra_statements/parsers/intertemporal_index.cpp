// fhsitch: whether an index argument agrees in time with its expected set.
#include "extra_statements/parsers/intertemporal_index.h"

#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/termination.h"
#include "extra_statements/parsers/argument_tables.h"
#include "model_tables/set_tables.h"

namespace extra_statements {

namespace {

// Compares the set an index ranges over with the set its position expects, and reports at most one
// disagreement per call. The tests go from coarse to fine: first whether both sets are
// intertemporal, then the kind of their elements, then the stems or the subset relation. Each
// later step relies on the earlier ones having returned on a mismatch. The wording for the
// argument is prepared first, so an unexpected indexexptype stops the run even when no comparison
// would follow.
constexpr std::string_view itch_routine = "FHSITCH";

// The stem of intertemporal elements of set setno, trimmed.
std::string itch_stem(int setno) {
    using model_tables::st;
    return std::string(base::trim_right(argument_tables::entry(st.stistm, setno, st.numst, itch_routine, "STISTM")));
}

// The stems as stored, over their 6 characters.
std::string itch_stem6(int setno) {
    using model_tables::st;
    // Padding both stems to the same width makes the comparison independent of trailing blanks:
    // "t" and "t  " count as equal. The trimmed form from itch_stem serves the messages.
    return base::pad_to(argument_tables::entry(st.stistm, setno, st.numst, itch_routine, "STISTM"), 6);
}

void itch_reference(std::string& errmes) { base::manreftt("diz2.7.4", "[See section 7.4 of REV-2.]", errmes); }

}  // namespace

void fhsitch(int setno, int exsetn, char indexexptype, std::string_view thisindexname, char currentpostsim,
             int rdlno, int sttok, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSITCH");
    std::string what;
    switch (indexexptype) {
        case 'i':
            what = "index \"" + std::string(base::trim_right(thisindexname)) + "\"";
            break;
        case 'e':
            what = "index expression";
            break;
        case 'E':
            what = "first argument of $POS";
            break;
        default:
            base::error_stop(itch_routine, "E-Unexpected IndexExpType: " + std::string(1, indexexptype),
                             base::prog_err_id);
            return;
    }
    // A set number of 0 stands for a set that was not found, as fhsmst returns it after reporting
    // "Unknown set". Leaving here avoids a second message and a look-up with no valid entry.
    if (setno <= 0 || exsetn <= 0) return;

    const bool s_time = argument_tables::set_type(setno, itch_routine) == 'i';
    const bool e_time = argument_tables::set_type(exsetn, itch_routine) == 'i';
    const std::string s_name = argument_tables::set_name(setno, itch_routine);
    const std::string e_name = argument_tables::set_name(exsetn, itch_routine);
    const std::string either = "    (either \"" + e_name + "\" or a subset of \"" + e_name + "\")";

    if (s_time && !e_time) {
        fhsme2(rdlno, sttok, ctx);
        parser_line(" Expected " + what + " to range over non-intertemporal set");
        parser_line(either + "\\\\n    but it is ranging over intertemporal set \"" + s_name + "\".");
        return;
    }
    if (e_time && !s_time) {
        fhsme2(rdlno, sttok, ctx);
        parser_line(" Expected " + what + " to range over intertemporal set");
        parser_line(either + "\\\\n    but it is ranging over non-intertemporal set \"" + s_name + "\".");
        return;
    }
    // Past the two mismatch tests both sets have the same time character, so a false s_time means
    // that neither is intertemporal and nothing is left to compare.
    if (!s_time) return;

    const char s_kind = argument_tables::set_elements_kind(setno, itch_routine);
    const char e_kind = argument_tables::set_elements_kind(exsetn, itch_routine);
    if (s_kind == 'i' && e_kind == 'i') {
        if (itch_stem6(setno) != itch_stem6(exsetn)) {
            fhsme2(rdlno, sttok, ctx);
            parser_line(" Expected " + what + " to range over a set with intertemporal element");
            parser_line("  stem \"" + itch_stem(exsetn) + "\" (the intertemporal element stem for set \"" + e_name +
                        "\")");
            parser_line("   but it is ranging over the set \"" + s_name + "\" with intertemporal element stem \"" +
                        itch_stem(setno) + "\".");
            itch_reference(ctx.errmes);
        }
        return;
    }
    // Intertemporal elements where fixed ones are expected are refused without a subset test. With
    // fixed elements on both sides the subset relation decides below; the remaining combinations
    // bring no message.
    bool fixed_message = s_kind == 'i' && e_kind == 'f';
    // currentpostsim matters in this case alone, since the other outcomes do not consult the
    // subset table.
    if (s_kind == 'f' && e_kind == 'f') {
        fixed_message = !argument_tables::set_is_subset(setno, exsetn, currentpostsim,
                                                        "DSSDEC declared locally in FHSITCH", ctx.errmes);
    }
    if (fixed_message) {
        fhsme2(rdlno, sttok, ctx);
        parser_line(" Expected " + what);
        parser_line("  to range over \"" + e_name + "\" or a subset of \"" + e_name + "\"");
        parser_line("   since set \"" + e_name + "\" has fixed elements.");
        itch_reference(ctx.errmes);
    }
}

}  // namespace extra_statements
