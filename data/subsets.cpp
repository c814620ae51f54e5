/*
 * Builds the maps that take a position in a small set to its position in the big set, and the
 * single offsets that do the same for intertemporal sets, then answers position queries through
 * them. kyniss, kyiss and kyssc each carry out one subset statement and share a record of
 * statement numbers, so a repeated call returns at once. The maps lie one after another in the
 * store jwinc6.ssmp: a stretch is reserved first, then filled. Derived relations and complements
 * read the maps of earlier relations, so those must be filled first. kyss2bs reads the finished
 * maps and offsets; errors leave through the exception that stop throws.
 */
#include "data/subsets.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/dup_table.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/logical_files.h"
#include "data/mapping_methods.h"
#include "data/name_rules.h"
#include "data/subsets_detail.h"
#include "files/kycofl.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "model_tables/subset_relation.h"
#include "run_files/data_files.h"
#include "run_files/pass_state.h"

namespace data {

namespace detail {

std::string num(std::int64_t v) { return std::to_string(v); }
std::string set_name(std::int32_t setno) { return std::string(base::trim_right(model_tables::st.stnam(setno))); }
// A negative stored size counts as 0, so a loop over such a set does not run and a reservation
// never moves nssmp backwards.
std::int32_t size_of(std::int32_t setno) { return std::max<std::int32_t>(model_tables::st.ssz(setno), 0); }

// Ends with a throw, so no statement after a call to stop runs even when error_stop returns. The
// RunEnd carries 4 for a program error and 1 for any other kind.
void stop(std::string_view routine, std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, std::string(message)};
}

// The number must lie within both the count of sets and the length of the size table, because
// size_of does not test it.
void check_set(std::string_view routine, std::int32_t setno, std::string& errmes) {
    using model_tables::st;
    if (setno < 1 || setno > st.numst || setno > st.ssz.size()) {
        stop(routine, errmes, "E-Set number out of range", base::prog_err_id);
    }
}

void require_header(std::string_view routine, int unit, const std::string& hd, const std::string& file,
                    std::string_view indent, std::string& errmes) {
    if (headers::file_has_header(unit, hd)) return;
    base::zv_to_out_n("t", 0, nl, indent, "There is no header '", hd, "' on file '", file, "'.");
    stop(routine, errmes, "E-Header not found", base::user_err_id);
}

}  // namespace detail

namespace {

using base::trim_right;
using memory::jwinc6;
using model_tables::ig;
using model_tables::ss;
using model_tables::st;
using namespace detail;

// Checks the two sets of the relation as well as its number, so callers can use ssltsn and ssbgsn
// as set numbers without testing them again.
void check_subset(std::string_view routine, std::int32_t ssno, std::string& errmes) {
    if (ssno < 1 || ssno > ss.numss || ssno > ss.ssmpst.size()) {
        stop(routine, errmes, "E-Subset number out of range", base::prog_err_id);
    }
    check_set(routine, ss.ssltsn(ssno), errmes);
    check_set(routine, ss.ssbgsn(ssno), errmes);
}
void check_statement(std::string_view routine, std::int32_t igno, std::string& errmes) {
    if (igno < 1 || igno > ig.numig) stop(routine, errmes, "E-Statement number out of range", base::prog_err_id);
}

// Whether a statement of the ordinary ("n") or post-simulation ("y") part is
// carried out in this pass.
bool due_in_this_pass(char igpostsim) {
    const bool fstpas = run_files::kyrun1.fstpas;
    const bool prelim = memory::jwinc1.prelim;
    const bool dopre = memory::jwinc1.dopre;
    // With dopre false this comes down to fstpas alone; with dopre true it comes down to prelim
    // alone, whatever fstpas is. An ordinary statement is therefore tied to exactly one of the two
    // flags, chosen by dopre.
    if (igpostsim == 'n') return (fstpas && (!dopre || prelim)) || (!fstpas && prelim && dopre);
    if (igpostsim == 'y') return run_files::psimmod1.postsimpass2;
    return true;
}

// The statement guard of kyniss and kyiss: false when the statement was
// carried out already or belongs to another pass; otherwise it is recorded
// and announced.
bool statement_due(std::string_view routine, std::int32_t igno, std::string& errmes) {
    check_statement(routine, igno, errmes);
    const std::string key = num(igno);
    if (mapping_checked_has(key)) return false;
    if (trim_right(ig.igtp(igno)) != "ss") stop(routine, errmes, "E-Expect subset", base::prog_err_id);
    // Returns before the key is added, so a statement that belongs to another pass stays
    // unrecorded and a later call can still carry it out.
    if (!due_in_this_pass(ig.igpostsim(igno))) return false;
    check_subset(routine, ig.igtbn(igno), errmes);
    mapping_checked_add(key);
    const std::int32_t ssno = ig.igtbn(igno);
    base::zv_to_out_n("t", 0, "'", set_name(ss.ssltsn(ssno)), "' as a subset of '", set_name(ss.ssbgsn(ssno)), "'");
    return true;
}

// Gives relation ssno the next free stretch of the store, as long as its
// small set, and makes the store large enough to hold it.
void reserve_map(std::int32_t ssno, std::string& errmes) {
    // Example: with nssmp at 10 and a small set of 4 elements, the map starts at 11, takes entries
    // 11 to 14, and nssmp becomes 14. An empty set still gets a start above 0, which is what marks
    // the relation as reserved, but it leaves nssmp unchanged.
    const std::int64_t size = size_of(ss.ssltsn(ssno));
    const std::int64_t old = jwinc6.nssmp;
    ss.ssmpst(ssno) = old + 1;
    jwinc6.nssmp = old + size;
    memory::kyincpi8(old + std::max<std::int64_t>(size, 1), jwinc6.dssmp, "DSSMP", errmes);
}

// The start of relation ssno's map, reserved now when it has none yet (a
// relation carried out in a pass that does not reserve), so that a map is
// never written outside the store or over another relation's map.
std::int64_t map_start(std::string_view routine, std::int32_t ssno, std::string& errmes) {
    if (ss.ssmpst(ssno) <= 0) reserve_map(ssno, errmes);
    const std::int64_t start = ss.ssmpst(ssno);
    // The last entry needed is start - 1 + size: a start of 11 and a size of 4 need entry 14. It
    // is held against both the recorded length and the real length of the store, whichever is
    // smaller.
    if (start - 1 + size_of(ss.ssltsn(ssno)) > std::min(jwinc6.dssmp, jwinc6.ssmp.size())) {
        stop(routine, errmes, "E-DSSMP problem", base::prog_err_id);
    }
    return start;
}

// Gives a reference into the store, so the same call serves for reading an entry and for writing
// it. Positions count from 1.
std::int64_t& map_entry(std::string_view routine, std::int64_t index, std::string& errmes) {
    if (index < 1 || index > jwinc6.ssmp.size()) {
        stop(routine, errmes, "E-Subset map position out of range", base::prog_err_id);
    }
    return jwinc6.ssmp(index);
}

// The element names of set setno, in order, within the element store.
std::span<const std::string> names_of(std::string_view routine, std::int32_t setno, std::string& errmes) {
    const std::int32_t n = size_of(setno);
    if (n == 0) return {};
    const std::int32_t start = st.stadd(setno);
    const auto& stel = memory::jwinc3.stel.values();
    // The sum is taken in 64 bits so that a large start cannot overflow before the comparison.
    // With a start of 5 and 3 elements, the last entry needed is 7, and the span returned skips 4
    // entries. The span is a view of the store, not a copy.
    if (start < 1 || static_cast<std::int64_t>(start) - 1 + n > static_cast<std::int64_t>(stel.size())) {
        stop(routine, errmes, "E-Set elements lie outside the element store", base::prog_err_id);
    }
    return std::span<const std::string>(stel).subspan(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n));
}

// Case-insensitive linear search of name among set setno's elements: its
// position in the set (1-based), or 0.
std::int32_t linear_position(const std::string& name, std::int32_t setno, std::string& errmes) {
    const auto& stel = memory::jwinc3.stel.values();
    bool found = false;
    int pos = 0;
    base::gicfd(name, static_cast<int>(stel.size()), stel, st.stadd(setno), size_of(setno), found, pos, errmes);
    // The search reports a position within the whole element store, so the set's start is taken
    // off: a hit at 7 in a set that starts at 5 is element 3.
    return found ? pos - st.stadd(setno) + 1 : 0;
}

// The not-satisfied report of a BY_ELEMENTS subset, then the stop.
[[noreturn]] void not_a_subset(std::int32_t setno1, std::int32_t setno2, const std::string& element,
                               std::string& errmes) {
    const std::string small = set_name(setno1);
    const std::string big = set_name(setno2);
    base::zv_to_out_n("t", 0, nl, " Must stop because set '", small, "' is not");
    base::zv_to_out_n("t", 0, "  a subset of the set '", big, "'. This is because");
    base::zv_to_out_n("t", 0, "   element '", element, "' of set '", small, "' is not");
    base::zv_to_out_n("t", 0, "    an element of set '", big, "'.");
    // The extra note is given only for a set of one element whose name begins with S@ (in either
    // case) and goes on after it.
    if (size_of(setno1) == 1 && small.size() > 2 && base::to_upper_ascii(small[0]) == 'S' && small[1] == '@') {
        base::zv_to_out_n("t", 0, " Please note that the set '", small, "' is probably a set", nl,
                          "  introduced by Myrax to handle the quoted element", nl, "  ", dq, element, dq,
                          " in a statement in your Myrax Input file.");
        base::manreftt("diz2.4.2.4", "[See section 4.2.4 of REV-2.]", errmes);
    }
    stop("KYSSEL", errmes, "E-Subset declaration not satisfied", base::user_err_id);
}

// The actual name of logical file rdfno's version rdfsno, without trailing
// blanks.
std::string actual_name(std::int32_t rdfno, std::int32_t rdfsno) {
    using model_tables::fl;
    // A file or version number outside the table gives an empty name instead of a stop; the name
    // goes into messages as well as into the open.
    if (rdfno < 1 || rdfno > fl.afn.size() || rdfsno < 1 || rdfsno > model_tables::fl_slots) return {};
    return std::string(trim_right(fl.afn(rdfno)(rdfsno)));
}

}  // namespace

namespace detail {

// Looks for a way from one set up to another through declared relations. On success the first
// `level` entries of chain hold the relation numbers in the order to apply them, from the small
// end to the big end. Only relations numbered up to numss are considered, which lets a caller
// leave out the one it is working on.
bool subset_chain(std::int32_t from, std::int32_t to, bool ignorepostsimss, std::int32_t numss,
                  std::string_view dname, std::span<int> chain, int& level, std::string& errmes) {
    bool answer = false;
    level = 0;
    // Keeps the search inside the relation table when the caller's limit is negative or larger
    // than the table.
    const std::int32_t usable = std::clamp<std::int32_t>(numss, 0, ss.ssltsn.size());
    model_tables::fhsmis(from, to, ignorepostsimss, usable, ss.ssltsn.values(), ss.ssbgsn.values(), answer, level,
                         dname, 0, chain, errmes);
    return answer;
}

// Applies the maps of the chain one after another, each result being the position looked up in the
// next map. Example: position 3 in a map that starts at 11 reads entry 13; if that holds 7 and the
// next map starts at 21, entry 27 is read. An empty chain gives the position back unchanged.
std::int64_t through_maps(std::int64_t position, std::span<const int> chain, std::string_view routine,
                          std::string_view missing_map_message, std::string& errmes) {
    for (const int d : chain) {
        if (d < 1 || d > ss.ssmpst.size() || ss.ssmpst(d) <= 0) {
            stop(routine, errmes, missing_map_message, base::prog_err_id);
        }
        // Every step is checked against the small set of its own relation; otherwise a wrong value
        // in one map would read an entry of a neighbouring map. The value that the last map gives
        // is not checked here.
        if (position < 1 || position > size_of(ss.ssltsn(d))) {
            stop(routine, errmes, "E-Subset map position out of range", base::prog_err_id);
        }
        position = map_entry(routine, ss.ssmpst(d) + position - 1, errmes);
    }
    return position;
}

}  // namespace detail

// Reserves the map's space in the pass that suits the relation: the preliminary pass for an
// ordinary one, postsimpass2 for a post-simulation one. In other passes it does nothing, and
// map_start makes the reservation when the map is about to be written. A relation that already has
// a start keeps it.
void kyniss2(std::int32_t ssno, std::string& errmes) {
    BRANTEL_CALLINFO("KYNISS2");
    check_subset("KYNISS2", ssno, errmes);
    const char postsim = ss.sspostsim(ssno);
    const bool reserving =
        (memory::jwinc1.prelim && postsim == 'n') || (run_files::psimmod1.postsimpass2 && postsim == 'y');
    if (reserving && ss.ssmpst(ssno) <= 0) reserve_map(ssno, errmes);
}

// Fills the map of one subset relation, choosing the way by its type: 's' composes earlier maps,
// 'e' matches element names, 'n' reads the positions from a file header, and 'f' writes no entries
// here.
void kyniss(std::int32_t igno, std::string& errmes) {
    BRANTEL_CALLINFO("KYNISS");
    if (!statement_due("KYNISS", igno, errmes)) return;
    const std::int32_t ssno = ig.igtbn(igno);
    const std::int32_t small = ss.ssltsn(ssno);
    const std::int32_t big = ss.ssbgsn(ssno);
    char type = ss.sstp(ssno);

    kyniss2(ssno, errmes);

    // A consequence of earlier declarations: the composition of their maps,
    // or, under debug option 243 with both sets' elements known, verified
    // element by element instead.
    if (type == 's') {
        // Changing the type to 'e' sends the relation through the name comparison in the switch
        // below.
        if (base::kydebg.on(243) && st.stelst(small) == 'k' && st.stelst(big) == 'k') {
            type = 'e';
        } else {
            std::vector<int> chain(200, 0);
            int level = 0;
            // The limit ssno - 1 keeps this relation out of its own search; it would otherwise be
            // found as a chain of one step through a map that is not filled yet.
            if (!detail::subset_chain(small, big, ss.sspostsim(ssno) == 'n', ssno - 1, "MSSDEC declared in ZVBAS1",
                                      chain, level, errmes)) {
                stop("KYNISS", errmes, "E-Expect subset in ThisSSTP=\"s\" case", base::prog_err_id);
            }
            // A single step would mean that an earlier relation already joins the same two sets,
            // which contradicts a relation derived from several.
            if (level == 1) stop("KYNISS", errmes, "E-Expect LEVEL>1 ThisSSTP=\"s\" case", base::prog_err_id);
            const std::span<const int> used(chain.data(), static_cast<std::size_t>(level));
            const std::int64_t start = map_start("KYNISS", ssno, errmes);
            for (std::int64_t k = 1; k <= size_of(small); ++k) {
                const std::int64_t pos =
                    detail::through_maps(k, used, "KYNISS", "E-Unexpected SSMPST when SSTP=\"s\"", errmes);
                map_entry("KYNISS", start + k - 1, errmes) = pos;
            }
            return;
        }
    }

    switch (type) {
        case 'e': {
            const std::int64_t start = map_start("KYNISS", ssno, errmes);
            // kyssel and kyssen take the number of entries ahead of the map, not its start: a
            // start of 11 is passed as 10, and element k goes to entry 10 + k.
            kyssel(small, big, start - 1, errmes);
            return;
        }
        case 'n': {
            const std::int64_t start = map_start("KYNISS", ssno, errmes);
            auto& u = run_files::kyrun1.units;
            // lfnord is passed by reference and kept in the run's units, so several relations read
            // from one file in a row open it only once.
            kyssen(ss.ssenfn(ssno), u.lfnord, u.rdfsno, u.rdun, ss.ssenhd(ssno), size_of(small), size_of(big),
                   start - 1, errmes);
            return;
        }
        case 'f':
            return;
        default:
            stop("KYNISS", errmes, std::string("E-Unexpected ThisSSTP: ") + type, base::prog_err_id);
    }
}

// Finds each element of the small set among the names of the big set and stores its position. The
// hash search decides what is stored; the linear search, when switched on, runs first and serves
// as a cross-check. An element missing from the big set is a user error, while a disagreement
// between the two searches is a program error.
void kyssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, std::string& errmes) {
    BRANTEL_CALLINFO("KYSSEL");
    check_set("KYSSEL", setno1, errmes);
    check_set("KYSSEL", setno2, errmes);
    const std::int32_t n1 = size_of(setno1);
    const std::int32_t n2 = size_of(setno2);
    // The entries below are written straight into the store, without map_entry, so the whole
    // stretch is checked here once.
    if (ssmpskippos < 0 || std::min(jwinc6.dssmp, jwinc6.ssmp.size()) < ssmpskippos + n1) {
        stop("KYSSEL", errmes, "E-DSSMP problem", base::prog_err_id);
    }
    const std::span<const std::string> smallnames = names_of("KYSSEL", setno1, errmes);
    const std::span<const std::string> bignames = names_of("KYSSEL", setno2, errmes);

    // Simple method (debug option 249): a linear search per element.
    const bool simple = base::kydebg.on(249);
    bool simple_found_all = true;
    // The number of the first element that the linear search missed; 0 means none. Entries before
    // it hold linear results, entries from it onwards do not.
    std::int32_t badelno1 = 0;
    if (simple) {
        for (std::int32_t k = 1; k <= n1; ++k) {
            const std::int32_t pos = linear_position(smallnames[static_cast<std::size_t>(k - 1)], setno2, errmes);
            if (pos == 0) {
                simple_found_all = false;
                badelno1 = k;
                break;
            }
            jwinc6.ssmp(ssmpskippos + k) = pos;
        }
    }

    // Hash method: a table over the big set's names, ignoring case.
    bool isdup = false;
    int dup1 = 0;
    int dup2 = 0;
    // Besides building the table that zvhashpr searches, this reports duplicates. A name that
    // occurs twice in the big set would have no single position, so the map could not be built.
    zvcda("allfirst", n2, bignames, 12, true, isdup, dup1, dup2, errmes);
    if (isdup) {
        base::dallhst(errmes);
        stop("KYSSEL", errmes, "E-Found duplicate elements in set " + base::pad_to(st.stnam(setno2), 12),
             base::prog_err_id);
    }
    for (std::int32_t k = 1; k <= n1; ++k) {
        const std::string& name = smallnames[static_cast<std::size_t>(k - 1)];
        int pos = 0;
        int stat = 0;
        int skips = 0;
        base::zvhashpr(name, bignames, n2, 12, 12, true, base::zvdup1.hashtable, base::zvdup1.lenhashtable, pos, stat,
                       skips, errmes);
        if (stat == 1) {
            std::int64_t& entry = jwinc6.ssmp(ssmpskippos + k);
            // Compares only where the linear search left a result: every k if it found all,
            // otherwise k below badelno1. If it stopped at element 4, elements 1 to 3 are
            // compared.
            if (simple && (simple_found_all || k < badelno1)) {
                if (entry != pos) {
                    base::dallhst(errmes);
                    stop("KYSSEL", errmes, "E-Simple/Hash SSMP problem", base::prog_err_id);
                }
            }
            entry = pos;
        } else if (stat == 0) {
            // dallhst has to come before the stops in this loop, because each of them throws and
            // would skip the call that follows the loop.
            base::dallhst(errmes);
            if (simple && simple_found_all) {
                stop("KYSSEL", errmes, "E-Simple thinks is subset, hash does not", base::prog_err_id);
            }
            // Both searches go through the elements in order, so they must fail at the same one.
            // Only when they agree, or when the linear search is off, does the user get the
            // not-a-subset report.
            if (simple && badelno1 != k) stop("KYSSEL", errmes, "E-BadElno1/ELNO1 problem", base::prog_err_id);
            not_a_subset(setno1, setno2, std::string(trim_right(name)), errmes);
        } else {
            base::dallhst(errmes);
            stop("KYSSEL", errmes, "E-Unexpected STAT value", base::prog_err_id);
        }
    }
    base::dallhst(errmes);

    // Reached only when the hash search found every element, so a miss by the linear search is a
    // disagreement.
    if (simple && !simple_found_all) {
        const std::string element(trim_right(smallnames[static_cast<std::size_t>(badelno1 - 1)]));
        base::zv_to_out_n("t", 0, nl, " %% Simple thinks that ", dq, element, dq, " (element number ", num(badelno1),
                          " of set ", dq, set_name(setno1), dq, ")");
        base::zv_to_out_n("t", 0, "   is not in the big set ", dq, set_name(setno2), dq, ".");
        stop("KYSSEL", errmes, "E-Hash thinks is subset, simple does not", base::prog_err_id);
    }
}

// Reads the map of a relation from an integer header: value k is the position in the big set of
// element k of the small set. Nothing is stored until type, shape, range and distinctness have all
// been checked, so a rejected header leaves the map's entries as they were.
void kyssen(std::int32_t rdfno, std::int32_t& lfnord, std::int32_t rdfsno, int unit, std::string_view header,
            std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos, std::string& errmes) {
    BRANTEL_CALLINFO("KYSSEN");
    const std::string hd(trim_right(header));
    if (litsz < 0 || ssmpskippos < 0 || std::min(jwinc6.dssmp, jwinc6.ssmp.size()) < ssmpskippos + litsz) {
        stop("KYSSEN", errmes, "E-DSSMP problem", base::prog_err_id);
    }

    // Open the file unless it is the one open for reading.
    if (lfnord != rdfno) run_files::kycfn(rdfno, rdfsno, errmes);
    const std::string file = actual_name(rdfno, rdfsno);
    const auto file_line = [&file] { base::zv_to_out_n("t", 0, " (The header is on file '", file, "'.)"); };
    if (lfnord != rdfno) {
        kycofl_logical(file, unit, lfnord, ' ', 'r', rdfno, rdfsno, errmes);
        // Success is judged by lfnord, which must now hold the number of the file asked for.
        if (lfnord != rdfno) {
            base::zv_to_out_n("t", 0, nl, "  Could not open file '", file, "' to read the element numbers at header '",
                              hd, "'.");
            stop("KYSSEN", errmes, "E-New file not opened", base::user_err_id);
        }
    }

    // What the header holds.
    detail::require_header("KYSSEN", unit, hd, file, "  ", errmes);
    char type = ' ';
    std::int32_t numdim = 0;
    std::array<std::int32_t, 15> dims{};
    std::int32_t total = 0;
    headers::hahmd7(unit, hd, true, false, false, '?', type, numdim, dims, total, errmes);
    if (type != 'i') {
        base::zv_to_out_n("t", 0, nl, "  At header '", hd, "' expected integers but found data of type '",
                          std::string(1, type), "'.");
        file_line();
        stop("KYSSEN", errmes, "E-Expected integer data", base::user_err_id);
    }
    // Rows and columns: the dimensions other than 1 (a header of one
    // dimension is one column).
    std::vector<std::int32_t> extents;
    // Used only for headers of more than two dimensions. A 1 by 5 by 1 header leaves the single
    // extent 5 and so counts as a column of 5.
    for (int k = 0; k < numdim && k < 15; ++k) {
        if (dims[static_cast<std::size_t>(k)] != 1) extents.push_back(dims[static_cast<std::size_t>(k)]);
    }
    std::int32_t rows = 1;
    std::int32_t cols = 1;
    if (numdim <= 2) {
        rows = numdim >= 1 ? dims[0] : 1;
        cols = numdim == 2 ? dims[1] : 1;
    } else if (!extents.empty()) {
        rows = extents[0];
        // All extents after the first are folded into the columns: 2 by 1 by 3 has a total of 6
        // and becomes 2 by 3, which is then refused as a matrix. The max guards against dividing
        // by an extent of 0.
        cols = extents.size() == 1 ? 1 : static_cast<std::int32_t>(total / std::max(rows, 1));
    }

    // Shape.
    if (!((rows == 1 && cols == litsz) || (cols == 1 && rows == litsz))) {
        if (rows != 1 && cols != 1) {
            base::zv_to_out_n("t", 0, nl, "  At header '", hd, "' expected vector of ", num(litsz), " integers but");
            base::zv_to_out_n("t", 0, "   found a matrix of size ", num(rows), " by ", num(cols), ".");
            file_line();
            stop("KYSSEN", errmes, "E-Matrix found when vector expected", base::user_err_id);
        }
        base::zv_to_out_n("t", 0, nl, "  At header '", hd, "' expected ", num(litsz), " integers but found ",
                          num(std::max(rows, cols)), ".");
        file_line();
        stop("KYSSEN", errmes, "E-Size mismatch", base::user_err_id);
    }

    // Read, then check the range and that the numbers are distinct.
    std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(litsz, 1)), 0);
    if (litsz > 0) {
        std::string lname(70, ' ');
        headers::getimc(unit, hd, values, rows, cols, rows, cols, lname, errmes);
    }
    for (std::int32_t k = 0; k < litsz; ++k) {
        const std::int32_t v = values[static_cast<std::size_t>(k)];
        if (v < 1 || v > bigsz) {
            base::zv_to_out_n("t", 0, nl, "  At header '", hd, "' expected numbers between one and ", num(bigsz), nl,
                              "    but one is equal to ", num(v), ".");
            file_line();
            stop("KYSSEN", errmes, "E-Value out of range", base::user_err_id);
        }
    }
    // Strictly increasing values must be distinct, so the comparison of all pairs, whose cost
    // grows with the square of the length, is needed only for other orders. 2, 5, 9 skips it; 5,
    // 2, 9 goes through it and is accepted, since the order of the values is free.
    bool increasing = true;
    for (std::int32_t k = 1; k < litsz; ++k) {
        if (values[static_cast<std::size_t>(k)] <= values[static_cast<std::size_t>(k - 1)]) increasing = false;
    }
    if (!increasing) {
        for (std::int32_t i = 0; i < litsz; ++i) {
            for (std::int32_t j = i + 1; j < litsz; ++j) {
                if (values[static_cast<std::size_t>(i)] == values[static_cast<std::size_t>(j)]) {
                    base::zv_to_out_n("t", 0, nl, "  At header '", hd, "' expected numbers to be distinct,but", nl,
                                      "   found two equal to ", num(values[static_cast<std::size_t>(i)]), ".");
                    file_line();
                    stop("KYSSEN", errmes, "E-Values not distinct", base::user_err_id);
                }
            }
        }
    }
    for (std::int32_t k = 1; k <= litsz; ++k) jwinc6.ssmp(ssmpskippos + k) = values[static_cast<std::size_t>(k - 1)];
}

// Records an intertemporal subset as one offset in ssios instead of a map: element k of the small
// set is element k + offset of the big set. That holds only if the small set is an unbroken run of
// the big one, which both branches check.
void kyiss(std::int32_t igno, std::string& errmes) {
    BRANTEL_CALLINFO("KYISS");
    if (!statement_due("KYISS", igno, errmes)) return;
    const std::int32_t ssno = ig.igtbn(igno);
    const std::int32_t small = ss.ssltsn(ssno);
    const std::int32_t big = ss.ssbgsn(ssno);
    const char elst = st.stelstorig(small);

    if (elst == '=' || elst == 'f') {
        // Element names known: they must be consecutive elements of the big
        // set, in its order.
        const std::span<const std::string> names = names_of("KYISS", small, errmes);
        // Called for its range check alone; linear_position searches the big set's stretch of the
        // store without making that check.
        names_of("KYISS", big, errmes);
        if (names.empty()) {
            ss.ssios(ssno) = 0;
            return;
        }
        const std::int32_t first = linear_position(names[0], big, errmes);
        if (first == 0) stop("KYISS", errmes, "E-Element not found", base::prog_err_id);
        // If the first name is element 3 of the big set, the offset is 2, and small position 1
        // gives 1 + 2 = 3.
        ss.ssios(ssno) = first - 1;
        std::int32_t previous = first;
        for (std::size_t k = 1; k < names.size(); ++k) {
            const std::int32_t pos = linear_position(names[k], big, errmes);
            if (pos == 0) stop("KYISS", errmes, "E-Expected element not found", base::prog_err_id);
            // Positions 3, 4, 5 pass; 3, 5 (a gap) and 4, 3 (a reversed order) stop, as one offset
            // could not describe them.
            if (pos != previous + 1) {
                base::zv_to_out_n("t", 0, nl, " Intertemporal set ", set_name(small),
                                  " is not a subset of intertemporal set ", set_name(big), ".");
                base::zv_to_out_n("t", 0, " The elements of ", set_name(small), " have gaps or do not respect the order of ",
                                  set_name(big), ".");
                base::manreftt("diz2.7.2.1", "[See section 7.2.1 of REV-2.]", errmes);
                stop("KYISS", errmes, "E-Not an intertemporal subset", base::user_err_id);
            }
            previous = pos;
        }
        return;
    }
    if (elst == 'i') {
        // An integer range: the offset is the difference of the first indices.
        const std::int64_t offset = static_cast<std::int64_t>(st.stist(small)) - st.stist(big);
        ss.ssios(ssno) = offset;
        if (offset < 0) {
            base::zv_to_out_n("t", 0, nl, " The first element of '", set_name(small), "' is not in '", set_name(big), "'.");
            stop("KYISS", errmes, "E-Not a subset", base::user_err_id);
        }
        // With offset 3, a small set of 4 ends at position 7 and fits a big set of 10; a small set
        // of 8 would end at 11 and stop.
        if (offset + size_of(small) > size_of(big)) {
            base::zv_to_out_n("t", 0, nl, " The last element of '", set_name(small), "' is not in '", set_name(big), "'.");
            stop("KYISS", errmes, "E-Not a subset", base::user_err_id);
        }
        return;
    }
    stop("KYISS", errmes, std::string("E-Unexpected ELST:") + elst, base::prog_err_id);
}

// Fills the map of a set defined as the big set without the elements of another. It marks the
// positions that the removed set reaches and takes the rest in ascending order, so the small set
// follows the order of the big one. It shares the record of finished statements with kyniss and
// kyiss but makes no pass check.
void kyssc(std::int32_t igno, std::string& errmes) {
    BRANTEL_CALLINFO("KYSSC");
    check_statement("KYSSC", igno, errmes);
    const std::string key = num(igno);
    if (mapping_checked_has(key)) return;
    mapping_checked_add(key);

    const std::string kind(trim_right(ig.igtp(igno)));
    if (kind != "ss") stop("KYSSC", errmes, "E-Unexpected IGTP: " + ig.igtp(igno), base::prog_err_id);
    const std::int32_t ssno = ig.igtbn(igno);
    check_subset("KYSSC", ssno, errmes);
    const std::int32_t small = ss.ssltsn(ssno);
    const std::int32_t big = ss.ssbgsn(ssno);
    const std::int32_t removed = st.stiein(small);
    if (st.stisin(small) != big || st.stiscn(small) != -100 || st.stiecn(small) != -100) {
        stop("KYSSC", errmes, "E-STISIN/CN/EN problem", base::prog_err_id);
    }
    check_set("KYSSC", removed, errmes);
    base::zv_to_out_n("t", 0, "'", set_name(small), "' as a subset of '", set_name(big), "'");

    // The chain from the removed set up to the big set.
    std::int32_t before = 0;
    // The count of earlier subset statements serves as the highest relation number that the search
    // may use, which relies on relations being numbered in statement order.
    kynssbf(igno, before, errmes);
    std::vector<int> chain(60, 0);
    int level = 0;
    if (!detail::subset_chain(removed, big, ig.igpostsim(igno) == 'n', before, "DSSDEC declared locally in KYSSC",
                              chain, level, errmes)) {
        stop("KYSSC", errmes, "E-Not subset", base::prog_err_id);
    }
    const std::span<const int> used(chain.data(), static_cast<std::size_t>(level));

    kyniss2(ssno, errmes);

    // The big set's positions that no element of the removed set reaches.
    const std::int32_t nbig = size_of(big);
    // One entry more than the big set has elements, so that positions from 1 can be used as they
    // are; entry 0 stays unused.
    std::vector<bool> in_removed(static_cast<std::size_t>(nbig) + 1, false);
    for (std::int64_t j = 1; j <= size_of(removed); ++j) {
        const std::int64_t pos = detail::through_maps(j, used, "KYSSC", "E-Unexpected SSMPST when SSTP=\"s\"", errmes);
        // through_maps does not check the value of the last map, and it is about to index
        // in_removed.
        if (pos < 1 || pos > nbig) stop("KYSSC", errmes, "E-Subset map position out of range", base::prog_err_id);
        in_removed[static_cast<std::size_t>(pos)] = true;
    }
    std::vector<std::int64_t> positions;
    // Example: if the big set has 5 elements and the removed set reaches 2 and 4, the positions
    // kept are 1, 3 and 5, and the small set must have size 3.
    for (std::int32_t i = 1; i <= nbig; ++i) {
        if (!in_removed[static_cast<std::size_t>(i)]) positions.push_back(i);
    }
    // The count is checked before anything is written, so that a wrong count
    // cannot write past the relation's stretch of the store.
    if (static_cast<std::int64_t>(positions.size()) != size_of(small)) {
        stop("KYSSC", errmes, "ssz(litstn) /= nfound", base::user_err_id);
    }
    // The space is reserved once (by kyniss2 or here), and nssmp grows with
    // that reservation only.
    const std::int64_t start = map_start("KYSSC", ssno, errmes);
    for (std::size_t k = 0; k < positions.size(); ++k) {
        map_entry("KYSSC", start + static_cast<std::int64_t>(k), errmes) = positions[k];
    }
}

// Counts the subset statements before statement igno, leaving igno itself out. For igno of 1 or
// less the loop does not run and the count is 0.
void kynssbf(std::int32_t igno, std::int32_t& numssbefore, std::string& errmes) {
    BRANTEL_CALLINFO("KYNSSBF");
    (void)errmes;
    numssbefore = 0;
    const std::int32_t last = std::min<std::int32_t>(igno - 1, ig.igtp.size());
    for (std::int32_t i = 1; i <= last; ++i) {
        if (trim_right(ig.igtp(i)) == "ss") ++numssbefore;
    }
}

// Turns a position in the small set into the position of the same element in the big set. The two
// sets may be several relations apart; numsstouse limits which relations may join them. It is a
// program error if no chain is found.
void kyss2bs(std::int64_t smallsetposno, std::int32_t smallsetno, std::int32_t bigsetno, std::int32_t numsstouse,
             std::int64_t& bigsetposno, std::string& errmes) {
    BRANTEL_CALLINFO("KYSS2BS");
    check_set("KYSS2BS", smallsetno, errmes);
    check_set("KYSS2BS", bigsetno, errmes);
    // Post-simulation relations are left out of the search only when both sets are ordinary; if
    // either is not, the chain may need them.
    const bool ignorepostsim = st.stpostsim(smallsetno) == 'n' && st.stpostsim(bigsetno) == 'n';
    std::vector<int> chain(60, 0);
    int level = 0;
    if (!detail::subset_chain(smallsetno, bigsetno, ignorepostsim, numsstouse, "DSSDECN local to KYSS2BS", chain,
                              level, errmes)) {
        base::zv_to_out_n("t", 0, "Set ", dq, set_name(smallsetno), dq, " is not a subset of set ", dq,
                          set_name(bigsetno), dq, ".");
        stop("KYSS2BS", errmes, "E-Not a subset", base::prog_err_id);
    }
    const std::span<const int> used(chain.data(), static_cast<std::size_t>(level));
    // Sets of type 'n' go through the stored maps, which must have been filled by then. Other
    // types use the offsets that kyiss recorded.
    if (st.sttp(smallsetno) == 'n') {
        bigsetposno = detail::through_maps(smallsetposno, used, "KYSS2BS", "E-Unexpected SSMPST", errmes);
        return;
    }
    bigsetposno = smallsetposno;
    // The offsets add up along the chain: position 2 with offsets 3 and 1 gives 6. Unlike the map
    // branch, this one does not check the position against the sizes of the sets.
    for (const int d : used) bigsetposno += ss.ssios(d);
}

}  // namespace data
