// kywcvva and its front ends kywcuvv and kyccuvv, and parse_subsets. See
// value_writes.h.
#include "data/value_writes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/facts.h"
#include "base/reporters.h"
#include "data/components.h"
#include "data/dispatch.h"
#include "data/display_pages.h"
#include "data/text_headings.h"
#include "headers/labelled_arrays.h"
#include "memory/argument_sets.h"
#include "memory/variable_lists.h"
#include "model/callbacks.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/subset_relation.h"
#include "run_files/pass_state.h"
#include "text_data/text_data.h"

namespace data {

namespace {

// Moves the values of one coefficient or variable, whole or for a chosen part of its sets, to a
// Header Array file, a text file, the terminal, the display or a caller's vector. The two front
// ends, kywcuvv for output and kyccuvv for vectors, check their codes and call kywcvva. That
// routine settles the destination first, then the object's shape and storage, then the selection,
// for which parse_subsets finds the chains of subset maps. The text, terminal and display branches
// return early; what remains, Header Array writes and vector copies alike, ends in one call of
// putv3haess. Object and set data come from the shared model_tables, so these must be filled
// beforehand.
constexpr std::string_view kywcvva_name = "KYWCVVA";

// The message is stored in errmes before error_stop is given it. The kind defaults to a program
// error; callers pass user_err_id where the user's input or request is the cause. As the result is
// void, a void routine can report and leave in one statement, return stop(...).
void stop(std::string_view routine, std::string message, std::string& errmes, int kind = base::prog_err_id) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, kind);
}

using base::say;

// A view, not a copy: it owns nothing and holds just while the array behind the pointer stays
// allocated. It takes size() adjacent values from first on, and an unassociated pointer gives an
// empty span.
template <class T>
std::span<const T> span_of(const base::array_pointer<T, 1>& v) {
    return v.associated() ? std::span<const T>(v.first, static_cast<std::size_t>(v.size())) : std::span<const T>();
}

// The same view for the text writer, which takes its source through the
// general array record (it only reads it when writing).
template <class T>
std::span<T> writable_span_of(const base::array_pointer<T, 1>& v) {
    return v.associated() ? std::span<T>(v.first, static_cast<std::size_t>(v.size())) : std::span<T>();
}

// The first `declared` entries of a caller's array; a declared length beyond
// the array is the caller's fault.
template <class T>
std::span<T> declared_part(std::span<T> array, std::int64_t declared, std::string& errmes) {
    // The negative test has to come before the cast below, since a negative length turned into
    // size_t would become huge. With an array of 8, a declared 5 gives the first five entries, 0
    // gives an empty span and 9 stops.
    if (declared < 0 || declared > static_cast<std::int64_t>(array.size())) {
        stop(kywcvva_name, "E-Declared length exceeds the caller's array", errmes);
        return {};
    }
    return array.first(static_cast<std::size_t>(declared));
}

// The destinations of a write.
enum class destination { arr_gaps, arr_nogaps, header, text, terminal, display };

// The default long name of a variable: its name and its label between two "#".
std::string variable_long_name(int vcno) {
    const auto& vc = model_tables::vc;
    // The trim below removes the padding again, so the closing "#" stands right after the label's
    // last character. A variable x with a blank label becomes "x ##".
    std::string text = std::string(base::trim_right(vc.vcnam(vcno))) + " #" + base::pad_to(vc.vclb(vcno), 80);
    text = std::string(base::trim_right(text));
    // The limit of 1024 includes the closing "#". A text of 1023 characters still has room for it;
    // from 1024 on the text is cut and its last character is overwritten, so the name ends in "#"
    // either way.
    if (text.size() >= 1024) {
        text.resize(1024);
        text[1023] = '#';
    } else {
        text += '#';
    }
    return text;
}

}  // namespace

// Works in two passes over the arguments. The first has fhsmis find the chain from each selected
// set up to the full set, and packs the chains one after another in ssdecn. The second turns them
// into the steps in ssmpsk. nssmap holds the chain length per argument with a sign for the kind of
// set, and 0 means that the argument needs no map.
void parse_subsets(std::int32_t nind, std::array<std::int32_t, 15>& nssmap, subset_chain_steps& ssmpsk,
                   subset_chain_numbers& ssdecn, bool ignorepostsimss, std::int32_t localnumsstouse,
                   const argument_selection& localargeltno, const argument_selection& localargsetno,
                   const argument_selection& fullargsetno, std::string& errmes) {
    using model_tables::ss;
    using model_tables::st;
    nssmap.fill(0);
    ssmpsk.fill(0);
    ssdecn.fill(0);
    const std::span<const int> ssltsn(ss.ssltsn.values());
    const std::span<const int> ssbgsn(ss.ssbgsn.values());
    // The clamp keeps the count of subset relations offered to fhsmis within the table: 0 or less
    // offers none, and a number above ss.numss offers them all.
    const int considered = std::clamp(localnumsstouse, 0, ss.numss);
    int used = 0;
    for (int i = 1; i <= nind; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        // An argument fixed at one element, or taken over its whole set, needs no chain. Its
        // nssmap entry stays 0 and it takes no room in ssdecn.
        if (localargeltno[k] != 0 || localargsetno[k] == fullargsetno[k]) continue;
        bool answer = false;
        int level = 0;
        model_tables::fhsmis(localargsetno[k], fullargsetno[k], ignorepostsimss, considered, ssltsn, ssbgsn, answer,
                             level, "DSSDECN local to parse_subsets", used, ssdecn, errmes);
        if (!answer) {
            say("LocalArgSetNo(i)=" + std::to_string(localargsetno[k]) +
                ", FullArgSetNo(i)=" + std::to_string(fullargsetno[k]));
            return stop("parse_subsets", "E-Not a subset", errmes);
        }
        // The sign tells the second pass and the writers how to read the chain: positive when the
        // selected set has type 'n', negative for other types. For three arguments with a chain of
        // 2 from an 'n' set, a whole set, and a chain of 1 from another type, nssmap is 2, 0, -1
        // and used ends at 3.
        nssmap[k] = st.sttp(localargsetno[k]) == 'n' ? level : -level;
        used += level;
    }
    // at retraces the offsets that used went through above, so both loops must skip the same
    // arguments or add 0 for them. With nssmap 2, 0, -1 the first argument reads entries 0 and 1
    // and the third reads entry 2.
    int at = 0;
    for (int i = 1; i <= nind; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (localargeltno[k] != 0) continue;
        const int steps = nssmap[k] < 0 ? -nssmap[k] : nssmap[k];
        for (int j = at; j < at + steps; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            // For a positive count the step is the subset relation's start in the map table less
            // one, a 0-based offset. For a negative count it is the relation number itself.
            ssmpsk[jj] = nssmap[k] > 0 ? ss.ssmpst(ssdecn[jj]) - 1 : ssdecn[jj];
        }
        at += steps;
    }
}

// The object is named by csvctp "cs" or "vc" and its number; updated values are asked for by the
// flag, not by a "uc" code. argsetno, argeltno and numsstouse shape the selection when usearginfo
// is true; otherwise the whole array goes. The three out vectors are used for the "arr-"
// destinations alone, and at most the declared part of each is handed on.
void kywcvva(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             std::int32_t thiswrun, std::string_view headin, std::string_view speclname,
             bool writetextarrayheading, std::string_view txoo, std::string_view datsep, bool writereal,
             std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, bool usearginfo,
             const argument_selection& argsetno, const argument_selection& argeltno, bool ignorepostsimss,
             std::int32_t numsstouse, std::string& errmes) {
    using model_tables::cs;
    using model_tables::ss;
    using model_tables::st;
    using model_tables::vc;

    // ---- the destination
    const std::string localwriteto = base::pad_to(writeto, 10);
    // Kept as a local copy because a string coefficient sent to the display changes the order to
    // "row" further down.
    std::string localtxoo = base::pad_to(txoo, 3);
    const std::string dest_text(base::trim_right(localwriteto));
    // Tested before the destination is decoded, because a copy into the 8-byte or integer vector
    // has a meaning only for the two array destinations.
    if ((copytooutarraydbl || copytooutintarray) && dest_text != "arr-gaps" && dest_text != "arr-nogaps") {
        return stop(kywcvva_name, "E-Unexpected LocalWriteTo for copying to DBL: " + localwriteto, errmes);
    }
    destination dest{};
    if (dest_text == "arr-gaps") {
        dest = destination::arr_gaps;
    } else if (dest_text == "arr-nogaps") {
        // Closing up the gaps is defined by a selection, so the caller must supply one, even if it
        // names the full sets.
        if (!usearginfo) return stop(kywcvva_name, "E-Expect UseArgInfo true in arr-nogaps case", errmes);
        dest = destination::arr_nogaps;
    } else if (dest_text == "har" || dest_text == "han") {
        dest = destination::header;
    } else if (dest_text == "txt") {
        dest = destination::text;
    } else if (dest_text == "ter") {
        dest = destination::terminal;
    } else if (dest_text == "dsp") {
        dest = destination::display;
    } else {
        return stop(kywcvva_name, "E-Invalid WriteTo value:" + std::string(writeto), errmes, base::user_err_id);
    }
    const bool tocopy = dest == destination::arr_gaps || dest == destination::arr_nogaps;
    // The 4-byte vector is the default target: it is chosen when the values are to be copied and
    // neither of the other two flags is set.
    const bool copytooutarray = tocopy && !copytooutarraydbl && !copytooutintarray;

    // ---- the object, its shape and its storage
    argument_selection fullargsetno{};
    headers::dim15 dimarray = headers::ones15();
    int nind = 0;
    char type = 'r';
    bool fromsingle = false, fromdouble = false, fromint = false, fromchar = false;
    std::int32_t lenstrings = 1;
    base::tpcsvcrpointers r;
    base::tpcsvcdpointers d;
    base::tpcsvcipointers ip;
    base::tpcscpointers c;
    std::string lname;
    if (csvctp == "cs") {
        if (csvcno < 1 || csvcno > cs.numcs) return stop(kywcvva_name, "E - csno out of range", errmes);
        type = cs.cstp(csvcno);
        if (dest == destination::display && type == 's') {
            // a string coefficient is shown as text, a row at a time
            dest = destination::text;
            localtxoo = "row";
        }
        // Updated values exist only for a real coefficient that belongs to the simulation and has
        // an update formula, so each of these conditions is checked before any pointer is asked
        // for.
        if (writeupdatedvalues) {
            if (cs.cspostsim(csvcno) != 'n') return stop(kywcvva_name, "E-Write for updated postsim /= n", errmes);
            if (cs.csiufm(csvcno) != 'y') return stop(kywcvva_name, "E-Write for updated without formula", errmes);
            if (type != 'r') return stop(kywcvva_name, "E-Write for updated not real", errmes);
        }
        nind = cs.csnind(csvcno);
        if (nind < 0 || nind > 15) return stop(kywcvva_name, "E-Unexpected number of arguments", errmes);
        for (int i = 1; i <= nind; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            dimarray[k] = cs.csdim(csvcno)(i);
            // csstn is one flat list for all coefficients, and csstnp gives where this one's sets
            // begin. With a start of 12, the third argument's set is entry 14. Variables use the
            // same layout through vcstnp and vcstn.
            fullargsetno[k] = cs.csstn(cs.csstnp(csvcno) + i - 1);
        }
        // An integer coefficient may go to a real vector only if the caller asked for real output
        // with writereal; a string coefficient may not at all.
        const bool realish = type == 'r' || (type == 'i' && writereal);
        if (!realish && (copytooutarray || copytooutarraydbl)) {
            return stop(kywcvva_name, "E-Cannot copy to out array in integer case here", errmes);
        }
        // For a real coefficient usedoublec decides whether the 4-byte or the 8-byte array is the
        // source. The writers rely on these flags to know which of the pointers fetched below to
        // read.
        fromsingle = type == 'r' && !base::kybas1.usedoublec;
        fromdouble = type == 'r' && base::kybas1.usedoublec;
        fromint = type == 'i';
        fromchar = type == 's';
        if (fromchar) lenstrings = cs.cschlen(csvcno);
        const auto& psim = run_files::psimmod1;
        // kyutp is reached only for updated values outside post-simulation passes 2 and 3; in
        // those passes, and for current values, the pointers come from kyctp. kyutp fills just the
        // real and double pointers, hence the type test before it.
        if (psim.postsimpass2 || psim.postsimpass3 || !writeupdatedvalues) {
            model::kyctp(csvcno, r, d, ip, c, errmes);
        } else {
            if (type != 'r') return stop(kywcvva_name, "E-Expect CSTP real here", errmes);
            model::kyutp(csvcno, r, d, errmes);
        }
        lname = std::string(base::trim_right(cs.csnam(csvcno)));
    } else if (csvctp == "vc") {
        if (writeupdatedvalues) return stop(kywcvva_name, "E-Impossible write for variable and update", errmes);
        if (csvcno < 1 || csvcno > vc.numvc) return stop(kywcvva_name, "E - vcno out of range", errmes);
        const char status = vc.vcstat(csvcno);
        // A variable with another status was substituted out or omitted and has no values to
        // write. That follows from the user's choices for the model, so it ends as a user error.
        if (status != 'b' && status != 'c' && status != 'B') {
            say(" Variable " + std::string(base::trim_right(vc.vcnam(csvcno))) + " number " +
                std::to_string(csvcno) + " has been subbed out or omitted\\\\n    so cannot write its values.");
            return stop(kywcvva_name, "E-Cannot write subbed out variable", errmes, base::user_err_id);
        }
        nind = vc.vcnind(csvcno);
        if (nind < 0 || nind > 15) return stop(kywcvva_name, "E-Unexpected number of arguments", errmes);
        for (int i = 1; i <= nind; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            fullargsetno[k] = vc.vcstn(vc.vcstnp(csvcno) + i - 1);
            // a variable's array is allocated over the sizes of its sets
            dimarray[k] = std::max<std::int32_t>(st.ssz(fullargsetno[k]), 0);
        }
        fromsingle = !base::kybas1.usedoublev;
        fromdouble = base::kybas1.usedoublev;
        model::kyvtp(csvcno, r, d, ip, c, errmes);
        lname = variable_long_name(csvcno);
    } else {
        return stop(kywcvva_name, "E - bad csvctp (cs/vc)", errmes);
    }
    // The dimension of the pointer that holds the values, which flatten_ptr_array needs to pick
    // the right one. Each of the three output branches refuses more than 9 before it flattens.
    std::int32_t pointerdim = 1;
    kyptrdim(csvctp, csvcno, pointerdim, errmes);

    // ---- long name, labelling
    if (base::trim_right(speclname) == "%none%") {
        lname.clear();
    } else if (!base::trim_right(speclname).empty()) {
        lname = std::string(speclname.substr(0, std::min<std::size_t>(speclname.size(), 1024)));
    }
    const bool writse = !base::kydebg.on(233);

    // ---- the selection and its subset chains
    argument_selection localargsetno{};
    argument_selection localargeltno{};
    std::int32_t considered = ss.numss;
    if (usearginfo) {
        for (int i = 1; i <= nind; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            localargsetno[k] = argsetno[k];
            localargeltno[k] = argeltno[k];
            if (argeltno[k] != 0) {
                // The element number is checked against the full set, not the selected one, as it
                // is a position in the full set. With a full set of 10 and a selected set of 4,
                // element 9 is accepted. The set number must be valid even when an element is
                // given.
                if (argsetno[k] < 1 || argeltno[k] < 0 || argsetno[k] > st.numst ||
                    argeltno[k] > st.ssz(fullargsetno[k])) {
                    return stop(kywcvva_name, "E-Invalid input ArgSet/EltNo information", errmes);
                }
            } else if (argsetno[k] < 1 || argsetno[k] > st.numst) {
                return stop(kywcvva_name, "E-Invalid input ArgSetNo information", errmes);
            }
        }
        considered = numsstouse;
    } else {
        // With the full sets selected, parse_subsets finds nothing to map and leaves nssmap all 0.
        for (int i = 1; i <= nind; ++i) localargsetno[static_cast<std::size_t>(i - 1)] =
            fullargsetno[static_cast<std::size_t>(i - 1)];
    }
    std::array<std::int32_t, 15> nssmap{};
    subset_chain_steps ssmpsk{};
    subset_chain_numbers ssdecn{};
    parse_subsets(nind, nssmap, ssmpsk, ssdecn, ignorepostsimss, considered, localargeltno, localargsetno,
                  fullargsetno, errmes);

    // ---- start and count per dimension
    headers::dim15 dsize = headers::ones15();
    headers::dim15 stposarray = headers::ones15();
    headers::dim15 hmtowritearray = headers::ones15();
    for (int i = 1; i <= nind; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        // The full size is raised to at least 1, but the count below may be 0, so an empty set
        // yields no values. For a full set of 5 and a selected subset of 3, size, start and count
        // are 5, 1, 3; with element 4 fixed they are 5, 4, 1. A subset's start is 1 because it
        // counts within the subset, whose chain goes to the writer separately.
        dsize[k] = std::max<std::int32_t>(st.ssz(fullargsetno[k]), 1);
        if (localargeltno[k] > 0) {
            stposarray[k] = localargeltno[k];
            hmtowritearray[k] = 1;
        } else {
            stposarray[k] = 1;
            hmtowritearray[k] = std::max<std::int32_t>(st.ssz(localargsetno[k]), 0);
        }
    }

    headers::tphasetandeltinfo labels;
    // Only a header written to a file carries the element names.
    kyhasecv(csvctp, csvcno, usearginfo, argsetno, argeltno, labels, errmes, dest == destination::header);

    // ---- the destinations whose writers are still to come
    if (dest == destination::text || dest == destination::terminal) {
        // The terminal is unit 0. A string coefficient redirected from the display is now a text
        // destination, so it keeps the caller's unit.
        const std::int32_t textunit = dest == destination::terminal ? 0 : thiswrun;
        if (writetextarrayheading) {
            // a colon between the sets when commas separate the data of a
            // spreadsheet order
            const std::string_view order = base::trim_right(localtxoo);
            const bool colon = (order == "sso" || order == "sse") && datsep.substr(0, 1) == ",";
            heading_args15 counts{};
            for (int i = 1; i <= nind; ++i) {
                const auto k = static_cast<std::size_t>(i - 1);
                counts[k] = static_cast<std::int32_t>(hmtowritearray[k]);
            }
            const std::string name =
                csvctp == "cs" ? std::string(cs.csnam(csvcno)) : std::string(vc.vcnam(csvcno));
            kyhwct2(textunit, base::pad_to(name, 40), type, nind, counts, colon ? ":" : ",", " ", localargsetno,
                    localargeltno, model_heading_set_tables(), errmes);
        }
        if (pointerdim > 9) return stop(kywcvva_name, "E-Not implemented for NIND>10 [text write]", errmes);
        int mxrecl = 0;
        base::zvbnf1("mxrecl", mxrecl, errmes);
        model_tables::real_view rv;
        model_tables::double_view dv;
        model_tables::int_view iv;
        // Gives the values as one run in whichever precision they are held, so the writer need not
        // know the pointer's dimension. Strings have no part in this and are taken from
        // c.pcvalues1.
        model_tables::flatten_ptr_array(r, d, ip, rv, dv, iv, pointerdim);
        text_data::array_transfer t =
            model_array_transfer("w", textunit, nind, dimarray, stposarray, hmtowritearray);
        t.arrays.usesinglearray = fromsingle;
        if (fromsingle) t.arrays.singlearray = writable_span_of(rv);
        t.arrays.usedoublearray = fromdouble;
        if (fromdouble) t.arrays.doublearray = writable_span_of(dv);
        t.arrays.useintarray = fromint;
        if (fromint) t.arrays.intarray = writable_span_of(iv);
        t.arrays.usechararray = fromchar;
        if (fromchar) t.arrays.chararray = writable_span_of(c.pcvalues1);
        // Held at 1 or more so that the string length is usable for numeric data too, where it has
        // no other role.
        t.arrays.lenstringsinmemory = std::max(lenstrings, 1);
        t.arrays.charstpos = 1;
        t.arrays.lenstringstoreadorwrite = std::max(lenstrings, 1);
        t.dftopt = std::string(base::trim_right(localtxoo));
        t.datsep = datsep.substr(0, std::min<std::size_t>(datsep.size(), 1));
        t.mcprow = mxrecl;
        t.neltx = dispatch_pass.neltx;
        t.usesei = true;
        const std::string name40 =
            base::pad_to(csvctp == "cs" ? std::string(cs.csnam(csvcno)) : std::string(vc.vcnam(csvcno)), 40);
        t.csname = name40;
        for (int i = 1; i <= nind; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            t.setnoarray[k] = localargsetno[k];
            t.eltnoarray[k] = localargeltno[k];
        }
        t.report = true;
        // The display and text writers take the chains as the ready steps in ssmpsk, with nssmap
        // telling how many belong to each argument.
        const text_data::tricss_subsets maps = model_subset_maps(nssmap, ssmpsk);
        bool doneok = false;
        text_data::rwrictxss(t, maps, doneok, errmes);
        // The writer reports failure through doneok, and the stop is a user error because the text
        // layout or file comes from the user's request.
        if (!doneok) return stop(kywcvva_name, "E-Stop because of RWRICTXSS error", errmes, base::user_err_id);
        return;
    }
    if (dest == destination::display) {
        if (pointerdim > 9) return stop(kywcvva_name, "E-Not implemented for PointerDim>9", errmes);
        model_tables::real_view rv;
        model_tables::double_view dv;
        model_tables::int_view iv;
        model_tables::flatten_ptr_array(r, d, ip, rv, dv, iv, pointerdim);
        // No character source is needed: a string coefficient was turned into a text write above
        // and variables are numeric.
        display_values values;
        values.usesinglearray = fromsingle;
        values.singlearray = writable_span_of(rv);
        values.usedoublearray = fromdouble;
        values.doublearray = writable_span_of(dv);
        values.useintarray = fromint;
        values.intarray = writable_span_of(iv);
        return kywcvva_display(csvctp == "cs" ? cs.csnam(csvcno) : vc.vcnam(csvcno), nind, dimarray, stposarray,
                               hmtowritearray, fullargsetno, localargsetno, localargeltno, values, thiswrun, nssmap,
                               ssmpsk, errmes);
    }

    // ---- the Header Array writer, which also makes the copies
    if (pointerdim > 9) {
        say("NIND=" + std::to_string(nind));
        return stop(kywcvva_name, "E-This NIND (V3) not implemented yet", errmes);
    }
    model_tables::real_view rv;
    model_tables::double_view dv;
    model_tables::int_view iv;
    model_tables::flatten_ptr_array(r, d, ip, rv, dv, iv, pointerdim);
    headers::v3_source source;
    source.writefromsingle = fromsingle;
    source.writefromdouble = fromdouble;
    source.writefromint = fromint;
    source.writefromchar = fromchar;
    // Only the array that holds the values is handed over; the other views stay empty and their
    // flags false.
    if (fromsingle) source.singlearr = span_of(rv);
    if (fromdouble) source.doublearr = span_of(dv);
    if (fromint) source.intarr = span_of(iv);
    if (fromchar) source.chararr = span_of(c.pcvalues1);
    source.lenstringsinmemory = lenstrings;
    source.charstpos = 1;
    source.lenstringstowrite = lenstrings;

    headers::v3_copy_targets copy;
    copy.copytooutarray = copytooutarray;
    copy.copytooutarraydbl = copytooutarraydbl;
    copy.copytooutintarray = copytooutintarray;
    // The declared lengths are checked only for a copy. In a file write the vectors are
    // placeholders and their targets stay empty.
    if (tocopy) {
        copy.outarray = declared_part(outarray, dimoutarray, errmes);
        copy.outarraydbl = declared_part(outarraydbl, dimoutarraydbl, errmes);
        copy.outintarray = declared_part(outintarray, dimoutintarray, errmes);
    }
    copy.outarraystartpos = outarraystartpos;
    copy.outarraydblstartpos = outarraydblstartpos;
    copy.outintarraystartpos = outintarraystartpos;
    // With "gaps" the writer also gets the full set sizes, so that values can keep their places in
    // the whole array; with "nogaps" it gets ones. For full sets of 5 and 4 and a selected subset
    // of 3 by 4, outarraydims starts 5, 4 in the first case and 1, 1 in the second.
    copy.copystyle = dest == destination::arr_nogaps ? "nogaps" : "gaps";
    copy.outarraydims = dest == destination::arr_nogaps ? headers::ones15() : dsize;

    // The subset tables go to the writer only when a chain needs them.
    headers::subset_maps maps;
    // Unlike the text and display writers, this one gets the relation numbers in ssdecn together
    // with the map tables, not the steps in ssmpsk.
    maps.nssmap = nssmap;
    if (std::any_of(nssmap.begin(), nssmap.end(), [](std::int32_t v) { return v != 0; })) {
        maps.ssdecn.assign(ssdecn.begin(), ssdecn.end());
        maps.ssmp = memory::jwinc6.ssmp.values();
        maps.ssmpst = ss.ssmpst.values();
        maps.ssios = ss.ssios.values();
    }
    // The header name is cut to 40 characters; a copy into a vector has no header and passes an
    // empty name.
    const std::string header = dest == destination::header ? std::string(headin.substr(0, 40)) : std::string();
    // An object without arguments is passed as one dimension of size 1, which the ones in
    // dimarray, stposarray and hmtowritearray already describe.
    headers::putv3haess(thiswrun, header, copy, std::max(nind, 1), dimarray, source, fromsingle, false, stposarray,
                        hmtowritearray, maps, writse, labels, lname, memory::jwinc1.echo1, errmes);
}

// Writes the whole object, so it passes usearginfo false and empty selections. The text order is
// fixed as "row" with a comma between values, and the array destinations are refused, since there
// is no vector to fill.
void kywcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             std::string& errmes) {
    BRANTEL_CALLINFO("KYWCUVV");
    constexpr std::string_view routine = "KYWCUVV";
    // The codes are compared exactly, so a blank-padded "har " is refused here although kywcvva
    // itself would trim it.
    if (writeto != "dsp" && writeto != "han" && writeto != "har" && writeto != "ter" && writeto != "txt") {
        return stop(routine, "E-Invalid WriteTo value for KYWCUVV: " + std::string(writeto), errmes);
    }
    bool updated = false;
    std::string_view kind = csvctp;
    // kywcvva knows no "uc" code; it becomes "cs" with the updated flag set.
    if (csvctp == "uc") {
        updated = true;
        kind = "cs";
    } else if (csvctp != "cs" && csvctp != "vc") {
        return stop(routine, "E-Unexpected CSVCTP: " + std::string(csvctp), errmes);
    }
    // Placeholders of length 1 for the vectors that kywcvva's interface demands. No copy is made
    // into them, because both copy flags are false and writeto is not an array destination.
    std::array<float, 1> r{};
    std::array<double, 1> dbl{};
    std::array<std::int32_t, 1> in{};
    kywcvva(kind, csvcno, updated, writeto, wrun, headin, speclname, writetextarrayheading, "row", ",", writereal, 1,
            r, 1, false, 1, dbl, 1, false, 1, in, 1, false, argument_selection{}, argument_selection{}, false,
            model_tables::ss.numss, errmes);
}

// Fetches the object's full sets and passes them as the selection with no element fixed, so that
// "arr-nogaps", which demands a selection, works for a whole array too. The lengths and start
// positions go through unchanged and are dealt with further down.
void kyccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, std::string& errmes) {
    BRANTEL_CALLINFO("KYCCUVV");
    if (writeto != "arr-gaps" && writeto != "arr-nogaps") {
        return stop("KYCCUVV", "E-Unexpected WriteTo: " + std::string(writeto), errmes);
    }
    int nind = 0;
    std::array<std::int32_t, memory::mmfullargs> fullargsetno{};
    memory::getfullargsetno(csvctp, csvcno, nind, fullargsetno, errmes);
    argument_selection argsetno{};
    // argsetno must be at least as long as the memory::mmfullargs entries copied into it.
    std::copy(fullargsetno.begin(), fullargsetno.end(), argsetno.begin());
    // numsstouse can be 0 because selected and full sets agree and parse_subsets then looks for no
    // chain. Unit, header, names and text options are blank or 0, as nothing is written to a file.
    kywcvva(csvctp, csvcno, writeupdatedvalues, writeto, 0, "", "", false, "", "", writereal, dimoutarray, outarray,
            outarraystartpos, copytooutarraydbl, dimoutarraydbl, outarraydbl, outarraydblstartpos, copytooutintarray,
            dimoutintarray, outintarray, outintarraystartpos, true, argsetno, argument_selection{}, false, 0,
            errmes);
}

}  // namespace data
