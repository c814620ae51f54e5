/*
 * Decides whether a model statement that reads, writes or displays data is due in the present
 * pass, finds where its data lie, and hands the transfer to the routine for that form of data.
 * kydeac switches on a two-letter action code and sends "rd", "wr" and "ds" to kydorwd, other
 * codes to the set, subset and transfer routines. kydorwd works in a fixed order: statement
 * record, pass test, subsets and arguments, file, echo, transfer. The units record in
 * run_files::kyrun1 remembers which logical file is open for reading and for writing, so
 * successive statements on one file carry on in it. dispatch_pass and the pass flags must be set
 * before a call, since they drive nearly all the choices.
 */
#include "data/dispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/compiler_warnings.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/non_finite.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "data/component_labels.h"
#include "data/components.h"
#include "data/header_numbers.h"
#include "data/header_reads.h"
#include "data/logical_files.h"
#include "data/low_memory.h"
#include "data/mapping_writes.h"
#include "data/next_pass_values.h"
#include "data/set_elements.h"
#include "data/set_mappings.h"
#include "data/subsets.h"
#include "data/text_headings.h"
#include "data/text_writes.h"
#include "data/transfers.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "headers/har_files.h"
#include "memory/argument_sets.h"
#include "memory/interpreter_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/data_files.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_opening.h"
#include "text_data/text_data.h"

namespace data {

namespace {

// After a READ into real coefficient csno from header `header` of the data file
// open on unit: the coefficient's elements that now hold an infinity or a NaN
// are recorded with the file and header (base/non_finite.h), and elements
// recorded before that now hold a finite value are forgotten. Nothing is
// refused here: only a use of such a value stops the run.
void note_non_finite_values(std::int32_t csno, int unit, std::string_view header, std::string& errmes) {
    // Integers cannot hold an infinity or a NaN, so other types of coefficient need no scan.
    if (model_tables::cs.cstp(csno) != 'r') return;
    const flat_storage storage = coefficient_storage(csno, errmes);
    // The size is held at 0 or above before the cast, because a negative count would become a huge
    // unsigned length.
    const std::span<const float> single(storage.r.first, static_cast<std::size_t>(std::max<std::int64_t>(storage.r.size(), 0)));
    const std::span<const double> dual(storage.d.first, static_cast<std::size_t>(std::max<std::int64_t>(storage.d.size(), 0)));
    // An empty 4-byte span is taken to mean that the values are in the 8-byte storage. With both
    // empty n is 0 and no recorded position passes the range test below.
    const bool in_double = single.empty();
    const std::int64_t n = in_double ? static_cast<std::int64_t>(dual.size()) : static_cast<std::int64_t>(single.size());
    // Both arms of the choice convert to double, which holds any 4-byte value exactly and keeps
    // infinities and NaNs as they are.
    const auto value = [&](std::int64_t k) { return in_double ? dual[static_cast<std::size_t>(k)] : single[static_cast<std::size_t>(k)]; };

    // Records of earlier reads whose element is finite now.
    for (std::size_t r = base::non_finite_reads.reads.size(); r-- > 0;) {
        // The walk goes from the last record to the first, so if forgetting a record takes it out
        // of the list, the indexes still to be visited stay valid.
        const base::non_finite_read& read = base::non_finite_reads.reads[r];
        // Recorded positions count from 1 and value() counts from 0, so position 1 is tested as
        // value(0). The test against n comes first and keeps the access inside the storage.
        if (read.csno == csno && read.position <= n && std::isfinite(value(read.position - 1))) {
            base::forget_non_finite_read(csno, read.position);
        }
    }

    // The element loop starts at the first bad value, so the usual read with none costs one search
    // and no unit inquiry.
    std::int64_t k = in_double ? base::first_non_finite(dual) : base::first_non_finite(single);
    if (k < 0) return;
    files::unit_inquiry info;
    files::inquire_unit(unit, info);
    for (; k < n; ++k) {
        const double v = value(k);
        if (std::isfinite(v)) continue;
        // An element already on record is not entered twice; its entry keeps the file and header
        // noted earlier.
        if (base::read_as_non_finite(csno, k + 1)) continue;
        base::note_non_finite_read({.csno = csno,
                                    .position = k + 1,
                                    .component = component_label("cs", csno, k + 1, errmes),
                                    .value = base::non_finite_text(v),
                                    .file = std::string(base::trim_right(info.name)),
                                    .header = std::string(base::trim_right(header))});
    }
}

using base::trim_right;

// A long name equal to this text asks for a blank one, while an empty long name asks for one to be
// worked out. kydorwd must therefore keep the two cases apart.
constexpr std::string_view blank_long_name = " % Blank long name %";

// The throw after the report is what makes [[noreturn]] hold even if error_stop comes back. The
// run ends with 4 here, against 1 for the user error raised in pass_over_text_array.
[[noreturn]] void stop(std::string_view routine, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

using base::say;

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
std::string quoted(std::string_view s) { return "\"" + trimmed(s) + "\""; }
BRANTEL_GCC_IGNORE_END

bool is_blank(std::string_view s) { return trim_right(s).empty(); }

// Name followed by its argument list joined by ",": set names, and the
// element's name in quotes where the statement fixes an element (its number
// when the set's names are not known).
std::string object_text(std::string_view name, int nind, const std::array<std::int32_t, 15>& argsetno,
                        const std::array<std::int32_t, 15>& argeltno, std::string& errmes) {
    // An element number of 0 means that the argument is not fixed, so only negative numbers are
    // refused, and only among the nind arguments in use.
    for (int k = 0; k < nind; ++k) {
        if (argeltno[static_cast<std::size_t>(k)] < 0) stop("KYDORWD", "E-Do not expect ArgEltNo negative", errmes);
    }
    if (nind <= 0) return trimmed(name);
    const heading_set_tables sets = model_heading_set_tables();
    std::string sech(1024, ' ');  // room for 15 arguments of 40 characters
    int lsech = 0;
    base::zvses3(nind, ",", argsetno, argeltno, 15, sets.stnm, sets.stelst, sets.elad, sets.stel, sech, lsech,
                 errmes);
    // sech is a blank-padded buffer, so only its first lsech characters belong to the text. The
    // clamp stops a negative length from turning into a huge unsigned one.
    return trimmed(name) + sech.substr(0, static_cast<std::size_t>(std::max(lsech, 0)));
}

std::string time_and_date(std::string& errmes) {
    std::string now;
    base::zvtdc(now, errmes);
    return trimmed(now);
}

// Whether the group is carried out in this pass (without updated values).
bool chosen_for_pass(char kind, char d, bool terminal, bool ha_file, bool all_sets, std::int32_t r) {
    const auto& jw = memory::jwinc1;
    const auto& ps = run_files::psimmod1;
    const auto& p = dispatch_pass;
    const bool first_calc = p.calc1 && p.ksinta == 1;
    if (kind == 'r') {
        const char init = model_tables::rd.rdinit(r);
        // The preliminary pass is tested before the post-simulation passes and so takes
        // precedence. Here a READ needs rdinit "y" and any setting but "n", whereas passes 2 and 3
        // below ask for "y" and do not look at rdinit.
        if (jw.prelim) return d != 'n' && init == 'y';
        if (ps.postsimpass1) return false;
        if (ps.postsimpass2 || ps.postsimpass3) return d == 'y';
        return d != 'n' && init == 'y' && p.calc1;
    }
    if (kind == 'd') {
        if (jw.prelim || ps.postsimpass1 || ps.postsimpass2) return false;
        return d == 'y';
    }
    // WRITE
    if (jw.prelim || ps.postsimpass2) return terminal && d == 'y';
    if (ps.postsimpass1) return false;
    // A write of all sets does not look at the statement's own setting d; dowr and the pass alone
    // decide.
    if (all_sets) return p.dowr && (first_calc || ps.postsimpass3);
    if (d != 'y') return false;
    // Only Header Array output can be held back here. With cpdoap true and cpskac false a Header
    // Array write gives false, while a text or terminal write in the same pass gives true.
    if (first_calc || ps.postsimpass3) return !(ha_file && p.cpdoap && !p.cpskac);
    // In later calculations a file write goes ahead only while cpdoac is set and
    // cpfstpasdoneaccrun is not; otherwise just the terminal writes remain.
    if (p.cpdoac && !p.cpfstpasdoneaccrun) return true;
    return terminal;
}

// Opens logical file `file` on `unit` unless it is the one open there. lffop
// is the form of the file open there now, which decides how it is closed: a
// Header Array file being written is closed with its index.
void open_logical(std::int32_t file, int column, int unit, int& lfnop, char lffop, char type, std::string& errmes,
                  char form = 'h') {
    // A file that is already open is left at its present position. Text reads depend on this,
    // since each READ takes the next array in the file.
    if (lfnop == file) return;
    run_files::kycfn(file, column, errmes);
    // The column selects which of the file's names is used: callers pass rdfsno for reading and
    // wrfsno for writing.
    const std::string name = trimmed(model_tables::fl.afn(file)(column));
    kycofl_logical(name, unit, lfnop, lffop, type, file, column, errmes, form);
    // Success is judged by lfnop alone: the opening routine must have set it to the wanted file.
    if (lfnop != file) {
        say("\\\\n Could not open file '" + name + "'.");
        stop("KYDORWD", type == 'r' ? "E-Old file not opened" : "E-New file not opened", errmes);
    }
}

// The long name of the first READ before statement igno that reads csno from
// a Header Array file with rdinit "y" and has a long name.
std::string long_name_of_read(std::int32_t igno, std::int32_t csno) {
    const auto& ig = model_tables::ig;
    const auto& rd = model_tables::rd;
    for (std::int32_t i = 1; i < igno; ++i) {
        if (ig.igtp(i) != "rd") continue;
        const std::int32_t r = ig.igtbn(i);
        if (rd.rdcsn(r) != csno || rd.rdinit(r) != 'y' || is_blank(rd.rdlnm(r))) continue;
        const std::int32_t f = rd.rdfln(r);
        // The test f > 0 comes first so that the terminal's file number, -1, is never used as an
        // index into the file table.
        if (f > 0 && model_tables::fl.flfm(f) == 'h') return trimmed(rd.rdlnm(r));
    }
    // An empty result lets kydorwd fall back on the coefficient's label and then on its name.
    return {};
}

// Whether READs take data from the files in this pass: the preliminary
// pass, the first pass of the run and post-simulation passes 2 and 3.
bool text_reads_this_pass() {
    const auto& ps = run_files::psimmod1;
    return memory::jwinc1.prelim || run_files::kyrun1.fstpas || ps.postsimpass2 || ps.postsimpass3;
}

// A text data file holds one array for each READ of it, in the order of the
// READs, and its reads go through it in that order. A READ of it that is not
// carried out in a pass in which others are passes over its array, so that
// the next READ finds its own: the how-much-data line, then the values, read
// into a scratch vector and dropped. The end of the file is left to the READ
// that wants an array there.
void pass_over_text_array(std::int32_t flno, std::string& errmes) {
    auto& units = run_files::kyrun1.units;
    if (is_blank(model_tables::fl.afn(flno)(units.rdfsno))) return;  // the terminal
    // The array is skipped on the same unit, and with the same lfnord record, as real READs use;
    // that is how the next READ comes to start after it.
    open_logical(flno, units.rdfsno, units.rdun, units.lfnord, ' ', 'r', errmes, 't');
    const int unit = units.rdun;
    text_data::hmd_line line;
    char dattp = 'x';
    std::string message;
    text_data::txhmdf(unit, false, dattp, false, line, message);
    if (line.imeof) return;
    files::unit_inquiry info;
    files::inquire_unit(unit, info);
    const std::string file = trimmed(info.name);
    // Bad contents of the file are the user's to correct, so this ends as a user error and names
    // the file first.
    const auto refuse = [&] {
        say(" (Passing over an array of text data file '" + file + "' that this pass does not read.)");
        base::set_errmes(errmes, "E-Error reading text data file");
        base::error_stop("KYDORWD", errmes, base::user_err_id);
        throw base::RunEnd{1, errmes};
    };
    if (!line.isok) refuse();
    // Every value takes at least two characters of the file.
    std::int64_t total = 1;
    // The product is checked by division before each multiplication, so it cannot overflow. For a
    // file of 1000 bytes and dimensions 50 by 30, total becomes 50, then 50 > 1000 / 30 = 33
    // refuses the array before 1500 is formed. A zero dimension skips the division and makes the
    // total 0.
    for (int k = 0; k < std::max(line.numdim, 0) && k < 15; ++k) {
        const std::int64_t n = line.dimsz[static_cast<std::size_t>(k)];
        if (n < 0 || (n > 0 && total > info.size / n)) refuse();
        total *= n;
    }
    // With no dimensions the loop does not run and total stays 1, so this test is what refuses a
    // file of size 0.
    if (total > info.size) refuse();
    // Strings lie end to end in one character vector: 10 strings of length 12 need 120 characters.
    // Other types use length 1, and a string length below 1 is raised to 1.
    const std::int64_t length = dattp == 'c' ? std::max<std::int32_t>(line.lengthstrings, 1) : 1;
    // Just the vector that matches the data type gets room. 8-byte reals also go into 4-byte ones,
    // which does no harm as the values are dropped.
    std::vector<float> reals(dattp == 'r' || dattp == 'd' ? static_cast<std::size_t>(total) : 0U);
    std::vector<std::int32_t> ints(dattp == 'i' ? static_cast<std::size_t>(total) : 0U);
    std::vector<char> chars(dattp == 'c' ? static_cast<std::size_t>(total * length) : 0U, ' ');
    text_data::read_target target;
    target.readintosinglearray = dattp == 'r' || dattp == 'd';
    target.singlearray = reals;
    target.readintointarray = dattp == 'i';
    target.intarray = ints;
    target.readintochararray = dattp == 'c';
    target.chararray = chars;
    target.lenstringsinmemory = static_cast<std::int32_t>(length);
    target.lenstringstoread = static_cast<std::int32_t>(length);
    bool doneok = false;
    text_data::rdricvtx(unit, line.dftopt, line.dimsz, std::max(line.numdim, 1), target, doneok, message);
    if (!doneok) refuse();
}

}  // namespace

// The sign of the argument carries a switch: a negative statement number asks for the updated
// values of a plain coefficient WRITE. Several paths return with nothing transferred, for instance
// when the statement is not due in this pass or an optional header is absent, so a normal return
// does not prove that data moved.
void kydorwd(std::int32_t ignopassedin, std::string& errmes) {
    BRANTEL_CALLINFO("KYDORWD");
    const auto& ig = model_tables::ig;
    const auto& cs = model_tables::cs;
    const auto& vc = model_tables::vc;
    auto& rd = model_tables::rd;
    const auto& wr = model_tables::wr;
    const auto& fl = model_tables::fl;
    const auto& jw = memory::jwinc1;
    const auto& ps = run_files::psimmod1;
    const auto& p = dispatch_pass;
    auto& units = run_files::kyrun1.units;

    const std::int32_t igno = std::abs(ignopassedin);
    const bool writeupdatedvalues = ignopassedin < 0;
    const std::string kind2 = ig.igtp(igno).substr(0, 2);
    if (writeupdatedvalues && kind2 != "wr") stop("KYDORWD", "E-Expect write when IGNOPassedIn < 0", errmes);
    memory::jwinc1b.actp = kind2;
    const std::int32_t tbn = ig.igtbn(igno);

    // ---- set-up by kind
    char kind = ' ';
    std::string csvctp = "cs";
    std::int32_t object = 0, flno = 0;
    std::string header, longname;
    bool all_sets = false, one_set = false, mapping = false;
    if (kind2 == "rd") {
        kind = 'r';
        object = rd.rdcsn(tbn);
        flno = rd.rdfln(tbn);
        header = trimmed(rd.rdhd(tbn));
        if (object <= 0) stop("KYDORWD", "E-Expect CSNO positive for read", errmes);
    } else if (kind2 == "wr") {
        kind = 'w';
        // For a write of one set this number is the set's number made negative, which is why later
        // steps use -object.
        object = wr.wrcsn(tbn);
        flno = wr.wrfln(tbn);
        header = trimmed(wr.wrhd(tbn));
        longname = wr.wrln(tbn);
        if (wr.wrvar(tbn)) csvctp = "vc";
        all_sets = wr.wrtp(tbn) == 'S';
        one_set = wr.wrtp(tbn) == 's';
        mapping = wr.wrmaptp(tbn) != ' ';
        if (writeupdatedvalues && (all_sets || one_set || mapping || object <= 0 || csvctp != "cs"))
            stop("KYDORWD", "E-Should just write coeff if WriteUpdatedValues is true", errmes);
    } else if (kind2 == "ds") {
        kind = 'd';
        object = model_tables::ds.dscsn(tbn);
        // A negative number in a display record stands for a variable; it is made positive here
        // and csvctp records the difference.
        if (object < 0) {
            csvctp = "vc";
            object = -object;
        }
    } else {
        stop("KYDORWD", "E-Unexpected ACTP: " + kind2, errmes);
    }
    // File number -1 means the terminal. A display keeps flno at 0 and has to be excluded by kind,
    // as it goes to its own unit.
    const bool terminal = kind != 'd' && flno == -1;
    const char filekind = terminal ? 't' : (flno > 0 ? fl.flfm(flno) : ' ');
    const bool ishd = filekind == 'h';

    // ---- carried out in this pass?
    if (writeupdatedvalues) {
        // Writes of updated values do not go through chosen_for_pass; the one condition is that
        // the coefficient is marked in csiufm.
        if (cs.csiufm(object) != 'y') return;
    } else if (!chosen_for_pass(kind, ig.doig(igno), terminal, ishd, all_sets, tbn)) {
        // A text READ that is not due must still move the file past its array, or the next READ of
        // that file would take the wrong values. Header Array data are found by header and need no
        // such step.
        if (kind == 'r' && filekind == 't' && flno > 0 && text_reads_this_pass()) pass_over_text_array(flno, errmes);
        return;
    }
    if (kind == 'w' && memory::jwinc1b.updmod) stop("KYDORWD", "E-UPDMOD should be false here", errmes);
    if (p.debug242) say(" [Starting read/write/display " + time_and_date(errmes) + ".]");

    // ---- subsets in scope
    std::int32_t numsstouse = model_tables::ss.numss;
    // All numss subsets are in scope unless the preliminary pass or post-simulation pass 1 is
    // running, when kynssbf sets the count for this statement.
    if (jw.prelim || ps.postsimpass1) kynssbf(igno, numsstouse, errmes);
    const bool ignorepostsimss = !(ps.postsimpass1 || ps.postsimpass2 || ps.postsimpass3);

    // ---- argument sets and elements
    std::array<std::int32_t, 15> argsetno{}, argeltno{};
    int nind = 0;
    std::string name;
    // Writes of sets have no coefficient or variable behind them, so their argument lists stay
    // zero, nind stays 0 and the name stays empty.
    if (!all_sets && !one_set && object > 0) {
        std::array<std::int32_t, memory::mmrwdargs> s7{}, e7{};
        memory::getrwdseteltargno(kind2, csvctp, tbn, s7, e7, errmes);
        for (int k = 0; k < memory::mmrwdargs; ++k) {
            argsetno[k] = s7[k];
            argeltno[k] = e7[k];
        }
        nind = csvctp == "cs" ? cs.csnind(object) : vc.vcnind(object);
        name = csvctp == "cs" ? cs.csnam(object) : vc.vcnam(object);
    }

    // ---- a READ in a later pass: updated values only
    const bool first_pass = run_files::kyrun1.fstpas;
    // After the first pass a READ does not go back to its file. A coefficient marked in csiufm
    // gets its values from kyutca, and for others nothing is done. The return must come before the
    // file is opened below.
    if (kind == 'r' && !jw.prelim && !ps.postsimpass1 && !ps.postsimpass2 && !ps.postsimpass3 && !first_pass) {
        if (jw.echo1) say("Reading " + quoted(name));
        if (cs.csiufm(object) == 'y') kyutca(object, true, argsetno, argeltno, ignorepostsimss, numsstouse, errmes);
        return;
    }

    // ---- where the data are
    int actun = 0;
    std::string filetype(1, filekind);
    bool from_terminal_file = false;
    const int rdtun = run_files::opened_run_files.rdtun;
    // This case has to be tested before the plain terminal case, or the user would be asked again
    // for values already typed in the preliminary pass. From here on the data count as a Header
    // Array read, although terminal stays true.
    if (kind == 'r' && terminal && p.kstep == 1 && p.ksint == 1 && jw.didpre) {
        // kept under the READ's own number by the preliminary pass
        header = numbered_header_name(tbn, "READ", "KYDORWD", errmes);
        actun = rdtun;
        files::zvrew(actun, errmes);
        filetype.assign(1, 'h');
        from_terminal_file = true;
    } else if (kind == 'r' && terminal) {
        actun = 0;  // typed at the terminal, or taken from the Stored-input file
    } else if (flno > 0 && kind != 'd') {
        if (filekind == 't' && is_blank(fl.afn(flno)(units.rdfsno))) {
            // The terminal stands for this text file (no name was given).
            actun = 0;
            filetype.assign(1, 't');
        } else if (kind == 'w') {
            // GAMS files are opened as text.
            open_logical(flno, units.wrfsno, units.wrun, units.lfnowr, units.lffowr, 'w', errmes, ishd ? 'h' : 't');
            // The form is stored after the open because open_logical needs the old one to close
            // the previous file. Going from a Header Array file to a text file, lffowr is still
            // "h" during the close and becomes "t" here.
            units.lffowr = filekind;
            actun = units.wrun;
        } else {
            open_logical(flno, units.rdfsno, units.rdun, units.lfnord, ' ', 'r', errmes, filekind);
            actun = units.rdun;
        }
    }

    // ---- echo
    if (jw.echo1) {
        if (kind == 'r') {
            say("Reading " + object_text(name, nind, argsetno, argeltno, errmes));
        } else if (kind == 'd') {
            say("Displaying " + object_text(name, nind, argsetno, argeltno, errmes));
        } else if (one_set) {
            say("Writing elements of set " + quoted(model_tables::st.stnam(-object)));
        } else if (all_sets) {
            say("Writing elements of all sets");
        } else {
            const std::string text = object_text(name, nind, argsetno, argeltno, errmes);
            if (wr.wrtabletype(tbn) != 'n')
                say("Write(TABLE) beginning \"" + text + "\"");
            else
                say("Writing " + text);
        }
    }

    const auto ended = [&] {
        if (p.debug242) say(" [Ended read/write/display " + time_and_date(errmes) + ".]");
    };
    if (kind == 'w' && all_sets) {
        if (!ishd) stop("KYDORWD", "E-Expect write of all sets to go to HA file", errmes);
        kywase('h', actun, p.calc1 && p.ksinta == 1, ps.postsimpass3, model_all_sets_tables(), errmes);
        return ended();
    }
    if (kind == 'w' && one_set) {
        dispatch_steps::write_one_set(-object, filekind, actun, header, longname, errmes);
        return ended();
    }

    // When the statement allows a missing header, its absence ends the READ quietly and the
    // coefficient keeps what it held. Values kept from the terminal are exempt, as their header
    // was made by this program.
    if (kind == 'r' && rd.rdifheaderexists(tbn) == 'y' && ishd && !from_terminal_file) {
        if (!headers::file_has_header(actun, header)) {
            if (jw.echo1) say("  [Header \"" + header + "\" does not exist so nothing read.]");
            return;
        }
    }
    if (kind == 'w' && filekind == 'g') {
        dispatch_steps::write_gams(csvctp, object, actun, jw.echo1, errmes);
        return ended();
    }
    if (kind == 'w' && mapping) {
        std::array<std::int32_t, memory::mmfullargs> full{};
        int fullnind = 0;
        memory::getfullargsetno("cs", object, fullnind, full, errmes);
        argument_selection fullargsetno{};
        std::copy(full.begin(), full.end(), fullargsetno.begin());
        // The set the mapping is written over; none for a single element.
        const std::int32_t writearg = argeltno[0] > 0 ? 0 : argsetno[0];
        // A blank long name asks for the one that describes the mapping.
        const bool fndlnm = is_blank(longname);
        // An empty long name gives fndlnm true, so a describing name is looked for. The special
        // blank text gives fndlnm false and an empty name, so the header is written without one.
        const bool blank = trim_right(longname) == trim_right(blank_long_name);
        kywmap(flno, header, std::string(1, wr.wrmaptp(tbn)), object, writearg, fullargsetno, argsetno, argeltno,
               fndlnm, blank ? std::string() : trimmed(longname), terminal ? 0 : actun, p.neltx, p.wtmo,
               numsstouse, ignorepostsimss, errmes);
        return ended();
    }

    if (kind == 'r') {
        // The read routine takes 7 arguments where the lists here hold 15, so only the first 7 are
        // handed on.
        read_arguments s7{}, e7{};
        for (int k = 0; k < 7; ++k) {
            s7[k] = argsetno[k];
            e7[k] = argeltno[k];
        }
        std::string txoo;
        if (rd.rdtp(tbn) == 'e') {
            std::array<std::int32_t, memory::mmfullargs> full{};
            int fullnind = 0;
            memory::getfullargsetno("cs", object, fullnind, full, errmes);
            kyrmpe(igno, actun, full[0], argsetno[0], argeltno[0], numsstouse, ignorepostsimss, txoo, errmes);
            rd.rdtxor(tbn) = txoo.empty() ? ' ' : txoo[0];
        } else {
            // The element checks in chstel apply only in the first subinterval of the first
            // calculation; later reads pass "nnnn" instead.
            const std::string check = (p.ksint == 1 && p.calc1) ? p.chstel : std::string("nnnn");
            kyrdpcu(actun, filetype, header, "cs", object, s7, e7, ig.igpostsim(igno) == 'y', check, jw.echo1, txoo,
                    errmes);
            // The scan must follow the read at once, while actun is still open on the file whose
            // name is to be recorded. Terminal data are left out because no data file stands
            // behind them.
            if (!from_terminal_file && actun != 0) note_non_finite_values(object, actun, header, errmes);
            // Only the first character is kept, with a blank for an empty text. kyrlut looks for
            // "s" in such a column.
            rd.rdtxor(tbn) = txoo.empty() ? ' ' : txoo[0];
            // Values typed in the preliminary pass are saved on rdtun under a header made from the
            // READ's number. The later branch that sets from_terminal_file builds its header with
            // the same call, so the two must stay alike.
            if (jw.prelim && terminal) {
                const std::string number = numbered_header_name(tbn, "READ", "KYDORWD", errmes);
                std::span<float> no_real;
                std::span<double> no_double;
                std::span<std::int32_t> no_int;
                kywcvva("cs", object, false, "har", rdtun, number, "Read number " + number + " from terminal", true,
                        "   ", " ", false, 0, no_real, 1, false, 0, no_double, 1, false, 0, no_int, 1, true, argsetno,
                        argeltno, ignorepostsimss, numsstouse, errmes);
            }
            kychmemaftig(igno, errmes);
        }
    } else {
        const bool display = kind == 'd';
        if (!display && wr.wrtabletype(tbn) != 'n') {
            dispatch_steps::write_table(igno, tbn, actun, p.debug232 && filekind == 't', numsstouse, errmes);
            return ended();
        }
        // Only coefficients are tested for storage. With DataManipLowMem an absent one is accepted
        // if igdone shows that the statement was carried out earlier, while its values were still
        // held; otherwise the run stops.
        if (csvctp == "cs" && !cs.csisallocated(object)) {
            if (p.debug234) return;
            if (base::kybas1.datamaniplowmem) {
                if (ig.igdone(igno)) return;
                say("KYDORWD. DataManipLowMem. Write/display of " + quoted(name) + " should have been brought forward.");
                stop("KYDORWD", "E-Expect this to have been done (brought forward)", errmes);
            }
            stop("KYDORWD", "E-Coefficient to be written/displayed is not allocated", errmes);
        }
        std::string ln;
        if (ishd) {
            // The long name is chosen in a fixed order: the special text gives none, then come the
            // statement's own name, that of an earlier READ (coefficients only), the label, and
            // last the name itself. Other outputs leave ln empty.
            if (trim_right(longname) == trim_right(blank_long_name)) {
                ln.clear();
            } else if (!is_blank(longname)) {
                ln = trimmed(longname);
            } else {
                if (csvctp == "cs") ln = long_name_of_read(igno, object);
                if (ln.empty()) ln = trimmed(csvctp == "cs" ? cs.cslb(object) : vc.vclb(object));
                if (ln.empty()) ln = trimmed(name);
            }
        }
        const std::string writeto = display ? "dsp" : ishd ? "har" : (terminal ? "ter" : "txt");
        // An integer coefficient with 3 arguments sets this for a Header Array file or a display;
        // one with 2 arguments, or one going to a text file, does not.
        const bool writereal = csvctp == "cs" && cs.cstp(object) == 'i' && nind > 2 && (ishd || display);
        // The file table may be consulted only for a real file: flno is 0 for a display and -1 for
        // the terminal, so both are dealt with first. The separator on the next lines follows the
        // same rule.
        const std::string txoo =
            display ? std::string("   ") : terminal ? p.wtmo : std::string(model_tables::fl.fltoo(flno));
        const std::string datsep = display || terminal ? std::string(" ") : std::string(1, model_tables::fl.flspsp(flno));
        std::span<float> no_real;
        std::span<double> no_double;
        std::span<std::int32_t> no_int;
        kywcvva(csvctp, object, writeupdatedvalues, writeto, display ? p.dspun : terminal ? 0 : actun, header, ln, true,
                txoo, datsep, writereal, 0, no_real, 1, false, 0, no_double, 1, false, 0, no_int, 1, true, argsetno,
                argeltno, ignorepostsimss, numsstouse, errmes);
        kychmemaftig(igno, errmes);
    }
    if (p.debug242) say(" [Ended read/write/display " + time_and_date(errmes) + ".]");
}

void kydeac(std::string_view caller, std::string_view actp, std::int32_t igno, bool lowmem, bool sertab, bool doud,
            std::string& lsactp, std::int32_t& lsacno, std::string& errmes) {
    BRANTEL_CALLINFO("KYDEAC");
    if (lowmem) stop("KYDEAC", "E-Cannot work when LOWMEM is true", errmes);
    lsactp = std::string(actp);
    const auto& ig = model_tables::ig;
    if (actp == "rd" || actp == "ds") {
        kydorwd(igno, errmes);
        lsactp = "??";
    } else if (actp == "wr") {
        kydorwd(igno, errmes);
        // For a write this is the statement's number, whereas sets and subsets below store their
        // number in their own table. A user of lsacno must look at lsactp to know which it is.
        lsacno = igno;
    } else if (actp == "st") {
        kyst(caller, igno, sertab, errmes);
        lsacno = ig.igtbn(igno);
    } else if (actp == "ss") {
        const std::int32_t ssno = ig.igtbn(igno);
        const auto& ss = model_tables::ss;
        // Type "C" goes straight to its own routine. For other subsets the type letter of the set
        // given by ssltsn decides between kyniss and kyiss, and an unknown letter stops the run.
        if (ss.sstp(ssno) == 'C') {
            kyssc(igno, errmes);
        } else {
            const char letter = model_tables::st.sttp(ss.ssltsn(ssno));
            if (letter == 'n')
                kyniss(igno, errmes);
            else if (letter == 'i')
                kyiss(igno, errmes);
            else
                stop("KYDEAC", "E-Unexpected SETTP: " + std::string(1, letter), errmes);
        }
        lsacno = ssno;
    } else if (actp == "tr") {
        kytrhd_switches sw;
        sw.dowr = dispatch_pass.dowr;
        sw.cpdoap = dispatch_pass.cpdoap;
        sw.cpskac = dispatch_pass.cpskac;
        kytrhd(igno, doud, sw, errmes);
    } else {
        stop("KYDEAC", "E-Unexpected ACTP: " + std::string(actp), errmes);
    }
}

void kywuval(bool wtalls, std::string& errmes) {
    BRANTEL_CALLINFO("KYWUVAL");
    if (!wtalls) return;
    const auto& ig = model_tables::ig;
    // Statement numbers start at 1, so negating one always gives a negative number, which is how
    // kydorwd knows that updated values are wanted. Terminal writes of coefficients not marked in
    // csiufm return there without output.
    for (std::int32_t i = 1; i <= ig.numig; ++i) {
        if (ig.igtp(i).substr(0, 2) == "wr" && model_tables::wr.wrfln(ig.igtbn(i)) == -1) kydorwd(-i, errmes);
    }
}

// Works in two steps: the largest rddrls among the READs marked "s" is gathered for each file,
// then turned into a length. Reads of 10 and 25 on one file give 16 * 25 + 1 = 401. Values already
// in flrls take part, so a second call on the same table would start from 401 and give 6417.
void kyrlut(int /*mmnrd*/, int numrd, const model_tables::column<char>& rdtxor,
            const model_tables::column<std::int32_t>& rdfln, const model_tables::column<std::int32_t>& rddrls,
            int /*mmnfl*/, int numfl, model_tables::column<std::int32_t>& flrls, std::string& errmes) {
    BRANTEL_CALLINFO("KYRLUT");
    for (int r = 1; r <= numrd; ++r) {
        if (rdtxor(r) != 's') continue;
        const std::int32_t f = rdfln(r);
        // The check protects the index into flrls; it also means that a READ marked "s" from the
        // terminal, file number -1, stops the run.
        if (f < 1 || f > numfl) stop("KYRLUT", "E-FLNO out of range", errmes);
        flrls(f) = std::max(flrls(f), rddrls(r));
    }
    for (int f = 1; f <= numfl; ++f) {
        // Files without a marked READ and with no earlier value stay at 0 rather than becoming 1.
        if (flrls(f) > 0) flrls(f) = 16 * flrls(f) + 1;
    }
}

}  // namespace data
