/*
 * Reads the values of a set mapping and checks them. A mapping is held as integers: entry i gives
 * the position in the codomain of the element that domain element i maps to. kyrmpe takes the
 * element names as strings from a header, a text data file, the terminal or the file of kept
 * terminal input, looks each one up among the codomain's elements and stores its position. Over a
 * subset of the domain, the place to store comes from the chain of subset declarations. kychmr
 * later goes through the stored integers, checking their range and, for an onto mapping, that no
 * codomain element is missed.
 */
#include "data/set_mappings.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/header_numbers.h"
#include "data/mapping_methods.h"
#include "data/subsets_detail.h"
#include "data/subsets.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "input/terminal_lines.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/callbacks.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/run_file_opening.h"
#include "run_files/pass_state.h"
#include "text_data/text_data.h"

namespace data {

namespace {

using base::trim_right;
using model_tables::cs;
using model_tables::ss;
using model_tables::st;
using namespace detail;

// The width of one element name in this code. Strings from every source are brought to this width
// before the codomain is searched, and strings kept from the terminal are written with it.
constexpr int llstel = 12;

// Name of element `position` (1-based) of set setno, without trailing blanks.
std::string element_name(std::int32_t setno, std::int64_t position) {
    // stadd gives the 1-based place of a set's first element in stel, so with a start of 41
    // position 3 is entry 43. The sum is done in 8 bytes so that it cannot wrap before the range
    // test below.
    const std::int64_t at = static_cast<std::int64_t>(st.stadd(setno)) + position - 1;
    const auto& stel = memory::jwinc3.stel;
    // A position outside the element store gives an empty name instead of a stop, as the names are
    // used only in messages.
    if (at < 1 || at > stel.size()) return {};
    return std::string(trim_right(stel(static_cast<int>(at))));
}

// The name of the file read, for messages: the file open on the unit, else
// the actual name of the READ's logical file in the file set in use.
std::string file_on_unit(int unit, std::int32_t logical = 0) {
    files::unit_inquiry info;
    files::inquire_unit(unit, info);
    if (info.opened) return info.name;
    using model_tables::fl;
    const int fsno = run_files::kyrun1.units.rdfsno;
    if (logical < 1 || logical > fl.afn.size() || fsno < 1 || fsno > model_tables::fl_slots) return {};
    return std::string(trim_right(fl.afn(logical)(fsno)));
}

// The integer storage of coefficient csno, allocated on demand.
base::array_pointer<std::int32_t, 1> integer_storage(std::string_view routine, std::int32_t csno,
                                                     std::int64_t needed, std::string& errmes) {
    // kyctp fills pointers for several kinds of storage. Only the integer one matters here,
    // because mapping values are codomain positions.
    base::tpcsvcrpointers cvrp;
    base::tpcsvcdpointers cvdp;
    base::tpcsvcipointers cvip;
    base::tpcscpointers cscp;
    model::kyctp(csno, cvrp, cvdp, cvip, cscp, errmes);
    // With an empty domain (needed 0) the pointer is returned without a test and may be
    // unassociated, so a caller must not index it then. The loops of this code don't, as they run
    // up to the domain size or test against it first.
    if (needed > 0 && (!cvip.pivalues1.associated() || cvip.pivalues1.size() < needed)) {
        stop(routine, errmes, "E-Set mapping storage smaller than its domain", base::prog_err_id);
    }
    return cvip.pivalues1;
}

// The strings of a character header, each cut or blank-padded to 12
// characters: the header must hold character data, n strings of them.
std::vector<std::string> strings_of_header(int unit, const std::string& hd, const std::string& mapname,
                                           std::int32_t n, std::string& errmes) {
    const std::string file = file_on_unit(unit);
    const auto file_line = [&file] { base::zv_to_out_n("t", 0, " (The header is on file '", file, "'.)"); };
    detail::require_header("KYRMPE", unit, hd, file, " ", errmes);
    char type = ' ';
    std::int32_t numdim = 0;
    std::array<std::int64_t, 15> dims{};
    std::int64_t total = 0;
    std::int32_t lenstrings = 0;
    headers::hahmdv3(unit, hd, true, true, false, '?', type, numdim, dims, total, lenstrings, errmes);
    // Numeric data is an error of the user's file and gets a message saying what was found, with
    // 'r' and 'd' both called real. Any other type that is not 'c' is reported below as a program
    // error.
    if (type == 'r' || type == 'd' || type == 'i') {
        const std::string what = type == 'i' ? "integer" : "real";
        base::zv_to_out_n("t", 0, nl, " Expected character data, found ", what, " data");
        base::zv_to_out_n("t", 0, "  at header '", hd, "'.");
        file_line();
        stop("KYRMPE", errmes, "E-Expected character data, found " + what + " data", base::user_err_id);
    }
    if (type != 'c') {
        base::zv_to_out_n("t", 0, nl, " Unexpected data type at header '", hd, "'.");
        stop("KYRMPE", errmes, std::string("E-Unexpected data type: ") + type, base::prog_err_id);
    }
    // The count must match exactly: a shorter header would leave domain elements without a value,
    // and a longer one suggests the data belong to another set.
    if (total != n) {
        base::zv_to_out_n("t", 0, nl, " %% Error reading elements for set mapping '", mapname, "'.");
        base::zv_to_out_n("t", 0, nl, "  Expected ", num(n), " strings at header '", hd, "' but found ", num(total),
                          ".");
        file_line();
        base::peret("KYRMPE");
        stop("KYRMPE", errmes, "E-Unexpected number of strings", base::user_err_id);
    }
    std::vector<std::string> strings;
    if (n == 0) return strings;
    // Strings longer than 12 on file are read whole and cut to 12.
    const std::int32_t len = std::max(lenstrings, llstel);
    std::string chars(static_cast<std::size_t>(len) * static_cast<std::size_t>(n), ' ');
    std::int32_t nsread = 0;
    std::int32_t chl = 0;
    std::string lname(70, ' ');
    headers::getcvn(unit, hd, headers::fixed_strings{std::span<char>(chars), len}, n, 1, nsread, chl, lname, errmes);
    for (std::int32_t k = 0; k < n; ++k) {
        const std::size_t at = static_cast<std::size_t>(k) * static_cast<std::size_t>(len);
        strings.push_back(chars.substr(at, static_cast<std::size_t>(llstel)));
    }
    return strings;
}

// The n strings of a mapping from the next array of the text data file on
// unit: its how-much-data line (character data expected), then one string a
// line, each of at most 12 characters.
std::vector<std::string> strings_of_text(int unit, const std::string& mapname, std::int32_t n, std::string& dftopt,
                                         std::string& errmes) {
    const std::string file = file_on_unit(unit);
    text_data::hmd_line line;
    char dattp = 'c';
    std::string message;
    text_data::txhmdf(unit, true, dattp, false, line, message);
    // End of file is tested before isok so that it gets its own message and its own error number
    // rather than the general read error.
    if (line.imeof) {
        base::zv_to_out_n("t", 0, nl, " End of file '", file, "' reached before the strings of set mapping '",
                          mapname, "'.");
        base::set_errmes(errmes, "E-End of file reading set mapping");
        base::error_stop("KYRMPE", errmes, base::end_in_read_err_id, std::nullopt, unit);
        // The throw makes sure that control leaves here even if error_stop returns; the code below
        // needs a valid how-much-data line.
        throw base::RunEnd{1, errmes};
    }
    if (!line.isok) {
        base::zv_to_out_n("t", 0, " (Reading set mapping '", mapname, "' from file '", file, "'.)");
        base::set_errmes(errmes, "E-Error reading set mapping");
        base::error_stop("KYRMPE", errmes, base::read_err_id, std::nullopt, unit);
        throw base::RunEnd{1, errmes};
    }
    // Handed back through kyrmpe to its caller. Only this text path sets it; for the other sources
    // it stays at the three blanks kyrmpe starts with.
    dftopt = line.dftopt;
    // A line that gives no dimensions counts as holding no strings, which is accepted only when n
    // is 0.
    const std::int64_t found = line.numdim >= 1 ? line.dimsz[0] : 0;
    if (found != n) {
        base::zv_to_out_n("t", 0, nl, " %% Error reading elements for set mapping '", mapname, "'.");
        base::zv_to_out_n("t", 0, nl, "  Expected ", num(n), " strings at header '", "", "' but found ", num(found),
                          ".");
        base::zv_to_out_n("t", 0, " (The strings are on file '", file, "'.)");
        base::peret("KYRMPE");
        stop("KYRMPE", errmes, "E-Unexpected number of strings", base::user_err_id);
    }
    // Unlike strings from a header, which are cut, longer strings in a text file are refused. The
    // test comes before the return for n = 0, so it holds for an empty array too.
    if (line.lengthstrings > llstel) {
        base::zv_to_out_n("t", 0, nl, " %% Error reading elements for set mapping '", mapname, "'.");
        base::zv_to_out_n("t", 0, nl, " Found strings of length ", num(line.lengthstrings),
                          " but expect strings of length 12 or less.");
        base::zv_to_out_n("t", 0, " (The strings are on file '", file, "'.)");
        base::peret("KYRMPE");
        stop("KYRMPE", errmes, "E-Unexpected length of strings", base::user_err_id);
    }
    std::vector<std::string> strings;
    if (n == 0) return strings;
    std::vector<char> chars(static_cast<std::size_t>(llstel) * static_cast<std::size_t>(n), ' ');
    text_data::read_target target;
    target.readintochararray = true;
    target.chararray = chars;
    target.lenstringsinmemory = llstel;
    target.charstpos = 1;
    // The length to read is kept at 1 or more, even if the line gives a length of 0.
    target.lenstringstoread = std::max(line.lengthstrings, 1);
    text_data::ints15 rdsz{};
    // The array is read as one-dimensional: the unused sizes are 1 so that the product of all of
    // them is n, for example 5, 1, 1 and so on for five strings.
    rdsz.fill(1);
    rdsz[0] = n;
    bool doneok = false;
    text_data::rdricvtx(unit, line.dftopt, rdsz, 1, target, doneok, message);
    if (!doneok) {
        base::zv_to_out_n("t", 0, " (Reading set mapping '", mapname, "' from file '", file, "'.)");
        base::set_errmes(errmes, "E-Error reading set mapping");
        base::error_stop("KYRMPE", errmes, base::read_err_id, std::nullopt, unit);
        throw base::RunEnd{1, errmes};
    }
    for (std::int32_t k = 0; k < n; ++k) {
        const std::size_t at = static_cast<std::size_t>(k) * static_cast<std::size_t>(llstel);
        strings.emplace_back(chars.data() + at, static_cast<std::size_t>(llstel));
    }
    return strings;
}

// The READ number as a header name: 4 digits with leading zeros.
std::string read_header_name(std::int32_t rdno, std::string& errmes) {
    // kyrmpe uses this name both when it writes typed strings and when it reads them back, so the
    // two always agree for the same READ. READ 7 gives "0007".
    return numbered_header_name(rdno, "READ", "KYRMPE", errmes);
}

}  // namespace

// Reads the mapping of READ statement igno. With argeltno above 0 a single value is read, for that
// position in fullargsetno; with argeltno 0 one value is read for each element of argsetno, which
// is either fullargsetno itself or a subset of it. The work goes in a fixed order: check the
// numbers, fetch the strings, find the route from subset to full set, get the storage, then
// convert and store. Typed strings are the exception, being fetched during the conversion.
void kyrmpe(std::int32_t igno, int actun, std::int32_t fullargsetno, std::int32_t argsetno, std::int32_t argeltno,
            std::int32_t numsstouse, bool ignorepostsimss, std::string& dftopt, std::string& errmes) {
    BRANTEL_CALLINFO("KYRMPE");
    using model_tables::ig;
    using model_tables::rd;

    // The mapping read.
    dftopt.assign(3, ' ');
    // Each number is tested before it is used as an index into the next table, from statement to
    // READ to coefficient. This relies on stop not returning.
    if (igno < 1 || igno > ig.numig) stop("KYRMPE", errmes, "E-Statement number out of range", base::prog_err_id);
    const std::int32_t rdno = ig.igtbn(igno);
    if (rdno < 1 || rdno > rd.numrd) stop("KYRMPE", errmes, "E-READ number out of range", base::prog_err_id);
    const std::int32_t csno = rd.rdcsn(rdno);
    // The range tests on csno must stay first, since the later conditions index the coefficient
    // tables with it. A mapping is a coefficient with a domain set and integer values.
    if (csno < 1 || csno > cs.numcs || cs.csmpdm(csno) < 1 || cs.cstp(csno) != 'i') {
        stop("KYRMPE", errmes, "E-Expect set mapping here", base::prog_err_id);
    }
    const std::int32_t domain = cs.csmpdm(csno);
    const std::int32_t codomain = cs.csmpcd(csno);
    check_set("KYRMPE", domain, errmes);
    check_set("KYRMPE", codomain, errmes);
    check_set("KYRMPE", fullargsetno, errmes);
    check_set("KYRMPE", argsetno, errmes);
    if (argeltno < 0 || argeltno > size_of(fullargsetno)) {
        stop("KYRMPE", errmes, "E-Element number out of range", base::prog_err_id);
    }
    const std::string mapname(trim_right(cs.csnam(csno)));

    // How many values, and what is read.
    const std::int32_t n = argeltno > 0 ? 1 : size_of(argsetno);
    const std::int32_t cdsize = size_of(codomain);
    const std::int32_t cdstart = st.stadd(codomain);
    // The label shows how much is read: the bare mapping name for the full set, the name with a
    // quoted element in brackets for one element, or with the subset's name in brackets for a
    // subset.
    std::string label = mapname;
    if (argeltno > 0) {
        label.append("(\"").append(element_name(fullargsetno, argeltno)).append("\")");
    } else if (argsetno != fullargsetno) {
        label.append("(").append(set_name(argsetno)).append(")");
    }
    if (label.size() > 80) label.resize(80);
    base::zv_to_out_n("t", 0, nl, " Reading the values of set mapping '", label, "'");

    // The source of the strings.
    const bool terminal = rd.rdfln(rdno) == -1;
    const bool from_rdt = terminal && run_files::kyrun1.fstpas;
    const bool typed = terminal && !from_rdt;
    const int rdtun = run_files::opened_run_files.rdtun;
    std::vector<std::string> strings;
    std::string header(trim_right(rd.rdhd(rdno)));
    if (from_rdt) {
        if (rdtun <= 0) stop("KYRMPE", errmes, "E-Terminal-reads file not open", base::prog_err_id);
        // actun is a by-value parameter, so switching it to the kept-input file does not affect
        // the caller.
        actun = rdtun;
        header = read_header_name(rdno, errmes);
        files::zvrew(actun, errmes);
        strings = strings_of_header(actun, header, mapname, n, errmes);
    } else if (typed) {
        base::zv_to_out_n("t", 0, nl, " Reading the set mapping '", mapname, "' which maps");
        base::zv_to_out_n("t", 0, "  the set '", set_name(domain), "' into the set '", set_name(codomain), "'.");
        if (argeltno > 0) {
            base::zv_to_out_n("t", 0, "Just reading where the mapping maps the element ", dq,
                              element_name(fullargsetno, argeltno), dq, ".");
        } else if (argsetno != fullargsetno) {
            base::zv_to_out_n("t", 0, "Just reading where the mapping maps the elements of ", nl, " the subset ",
                              set_name(argsetno), ".");
        }
        base::zv_to_out_n("t", 0, nl, " Expecting ", num(n), " character strings, all elements of", nl, "  the set '",
                          set_name(codomain), "'. Please input them one per line.");
    } else if (header.empty() || (rd.rdfln(rdno) > 0 && model_tables::fl.flfm(rd.rdfln(rdno)) == 't')) {
        strings = strings_of_text(actun, mapname, n, dftopt, errmes);
    } else {
        strings = strings_of_header(actun, header, mapname, n, errmes);
    }

    // Where the values go: through the chain of declarations when the READ
    // runs over a subset of the domain.
    std::vector<int> chain(60, 0);
    int level = 0;
    // A single element already has its position in the full set, and an argument set equal to the
    // full set needs no translation; only a proper choice of subset has to go through the chain.
    const bool need_chain = argeltno == 0 && argsetno != fullargsetno;
    if (need_chain && !detail::subset_chain(argsetno, fullargsetno, ignorepostsimss, numsstouse,
                                            "DSSDECN local to KYRMPE", chain, level, errmes)) {
        base::zv_to_out_n("t", 0, "ArgSetNo(1)=", num(argsetno), ", FullArgSetNo(1)=", num(fullargsetno));
        stop("KYRMPE", errmes, "E-Not a subset", base::prog_err_id);
    }
    // A view of the first level entries of chain, which has room for 60; chain must not be resized
    // while this is in use.
    const std::span<const int> used(chain.data(), static_cast<std::size_t>(level));
    // How positions in the subset turn into positions in the full set: 'n' goes through the stored
    // maps of each link, 'i' adds a fixed offset for each link. Other kinds are refused before
    // anything is stored.
    const char kind = st.sttp(argsetno);
    if (need_chain && kind != 'n' && kind != 'i') {
        stop("KYRMPE", errmes, std::string("E-Unexpected SSTP: ") + kind, base::prog_err_id);
    }

    // The mapping's storage.
    model::kyal1c(csno, errmes);
    const std::int32_t domsize = size_of(fullargsetno);
    const base::array_pointer<std::int32_t, 1> values = integer_storage("KYRMPE", csno, domsize, errmes);

    // Each string: its codomain position, stored at its domain position.
    std::vector<std::string> kept;
    const auto& stel = memory::jwinc3.stel.values();
    for (std::int32_t k = 1; k <= n; ++k) {
        std::string s;
        if (typed) {
            s.assign(llstel, ' ');
            input::zvincs(s, errmes);
            // Typed strings are kept only in the preliminary pass, to be written out after the
            // loop for the first pass to read.
            if (memory::jwinc1.prelim) kept.push_back(s);
        } else {
            s = base::pad_to(strings[static_cast<std::size_t>(k - 1)], llstel);
        }
        bool found = false;
        int pos = 0;
        // The search covers only the cdsize entries of stel starting at cdstart, so a name that
        // belongs just to other sets is not found.
        base::gicfd(s, static_cast<int>(stel.size()), stel, cdstart, cdsize, found, pos, errmes);
        if (!found) {
            base::zv_to_out_n("t", 0, nl, " %% The element '", trim_right(s), "' is not in the codomain of", nl,
                              "     the set mapping '", mapname, "'.");
            stop("KYRMPE", errmes, "E-Element not in codomain", base::user_err_id);
        }
        // pos counts from the start of stel, not of the codomain. With the codomain starting at
        // entry 101, a name found at 103 gives 3.
        const std::int32_t c = pos - cdstart + 1;
        std::int64_t t = k;
        if (argeltno > 0) {
            t = argeltno;
        } else if (need_chain && kind == 'n') {
            t = detail::through_maps(k, used, "KYRMPE", "E-Unexpected SSMPST", errmes);
        } else if (need_chain) {
            // Each link adds the offset of its subset within the next larger set. With offsets 2
            // and 4, element 3 of the subset is element 9 of the full set.
            for (const int d : used) t += ss.ssios(d);
        }
        // The last guard before the store is written, whichever way t was found.
        if (t < 1 || t > domsize) stop("KYRMPE", errmes, "E-Domain position out of range", base::prog_err_id);
        values(t) = c;
    }

    // Typed in the preliminary pass: kept for the first pass.
    if (typed && memory::jwinc1.prelim) {
        if (rdtun <= 0) stop("KYRMPE", errmes, "E-Terminal-reads file not open", base::prog_err_id);
        const std::string hd = read_header_name(rdno, errmes);
        std::string chars;
        for (const std::string& s : kept) chars += s;
        // With n = 0 the buffer still gets one blank string and the declared size below is 1,
        // while the count of strings passed stays 0.
        if (chars.empty()) chars.assign(llstel, ' ');
        headers::putcv(rdtun, hd, headers::fixed_strings{std::span<char>(chars), llstel}, std::max(n, 1), 1, n, llstel,
                       "Strings for KYRMPE: Read number " + hd + " from terminal", errmes);
    }
}

// Checks the stored values of mapping csno, once for as long as its key stays in the list of
// checked mappings. A range error stops the run before the onto test, which therefore deals only
// with valid positions. With dothis false nothing is done and the mapping is not marked as
// checked.
void kychmr(bool dothis, std::int32_t csno, std::string& errmes) {
    BRANTEL_CALLINFO("KYCHMR");
    if (!dothis) return;
    // The key differs for each mapping; number 5 gives "-995". The subtraction is done in 8 bytes
    // so that it cannot overflow.
    const std::string key = num(static_cast<std::int64_t>(csno) - 1000);
    ensure_mapping_checked();
    if (mapping_checked_has(key)) return;
    // The mapping is marked before it is tested. A failed test stops the run, so the mark does not
    // hide a bad mapping from a later call.
    mapping_checked_add(key);

    // The mapping and its values.
    if (csno < 1 || csno > cs.numcs || cs.csmpdm(csno) < 1) {
        stop("KYCHMR", errmes, "E-Expect set mapping here", base::prog_err_id);
    }
    const std::int32_t domain = cs.csmpdm(csno);
    const std::int32_t codomain = cs.csmpcd(csno);
    check_set("KYCHMR", domain, errmes);
    check_set("KYCHMR", codomain, errmes);
    // An empty type becomes a blank, which is neither 'o' nor '?' and so ends in the program error
    // at the bottom.
    const char kind = cs.csmptp(csno).empty() ? ' ' : cs.csmptp(csno)[0];
    const std::string mapname(trim_right(cs.csnam(csno)));
    const std::int32_t ndom = size_of(domain);
    const std::int32_t ncod = size_of(codomain);
    const base::array_pointer<std::int32_t, 1> values = integer_storage("KYCHMR", csno, ndom, errmes);

    // Every value within the codomain.
    bool out_of_range = false;
    // All the values are gone through before the stop, so that the user sees every bad one in a
    // single run.
    for (std::int32_t i = 1; i <= ndom; ++i) {
        const std::int32_t v = values(i);
        if (v < 1 || v > ncod) {
            out_of_range = true;
            base::zv_to_out_n("t", 0, nl, " %% The value ", num(v), " in position ", num(i), " of set mapping '",
                              mapname, "'", nl, "     is out of range.");
            base::zv_to_out_n("t", 0, " (This value should be between 1 and ", num(ncod), ".)");
        }
    }
    if (out_of_range) stop("KYCHMR", errmes, "E-Set mapping goes out of range", base::user_err_id);

    // ONTO: every codomain element reached.
    if (kind == 'o') {
        bool reported = false;
        for (std::int32_t j = 1; j <= ncod; ++j) {
            bool reached = false;
            // The search ends at the first domain element that maps to j. With values 1, 3, 3 and
            // three codomain elements, 2 is reported as not reached. An empty domain leaves every
            // codomain element unreached, while an empty codomain passes.
            for (std::int32_t i = 1; i <= ndom && !reached; ++i) reached = values(i) == j;
            if (reached) continue;
            // The blank line is written once, before the first message; the stop waits until all
            // missed elements have been listed.
            if (!reported) base::zv_to_out_1("t", 0, base::str(""));
            reported = true;
            // The element's name is shown only when stelst is 'k' for the codomain; otherwise the
            // message gives its number.
            const std::string target = st.stelst(codomain) == 'k'
                                           ? std::string(" maps onto element ") + dq + element_name(codomain, j) + dq
                                           : " maps onto element number " + num(j);
            base::zv_to_out_n("t", 0, " %% Set mapping ", dq, mapname, dq, " is not onto since nothing from", nl,
                              "  set ", dq, set_name(domain), dq, target, " of set ", dq, set_name(codomain), dq, ".");
        }
        if (reported) {
            stop("KYCHMR", errmes, "E-Mapping " + base::pad_to(cs.csnam(csno), 12) + " is not onto",
                 base::user_err_id);
        }
        return;
    }
    // A mapping of kind '?' needs nothing beyond the range test above.
    if (kind != '?') stop("KYCHMR", errmes, std::string("E-Unexpected ONTOCH: ") + kind, base::prog_err_id);
}

}  // namespace data
