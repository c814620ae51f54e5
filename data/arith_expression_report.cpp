// The expression, operands and values of the arithmetic error report.
#include "data/arith_expression_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/debug_switches.h"
#include "base/registry.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "data/value_writes.h"
#include "extra_statements/compiler/compiler.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/program_names.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_readers.h"
#include "files/unit_runtime.h"
#include "headers/har_files.h"
#include "headers/header_interface.h"
#include "model_tables/axt_reader.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

// Adds the model-dependent parts to the arithmetic error report. For most error codes,
// arith_expression_and_values finds the header of the failing statement, reads its token cells,
// may compile them to find the failing operation, prints the expression and lists the coefficients
// and variables it uses. Code -120 instead takes its list from the update statements of one
// coefficient. Either list goes to write_report_values, which writes to the Assert Fail file under
// a header counter shared through base::kybas1. The set-name, element-name and expression
// functions reach the base report as hooks, so register_arith_expression_report has to run before
// they can be used.
constexpr int most_report_headers = 9999;

void report_say(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

// Records the message in errmes, then stops with the program-error status. The closing throw keeps
// the noreturn promise should error_stop come back, so code after a failed check can rely on the
// checked condition.
[[noreturn]] void report_program_error(std::string_view caller, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(caller, errmes, base::prog_err_id);
    throw std::logic_error(std::string(message));
}

// Names come padded with blanks to a fixed width, so they are trimmed before quoting: "ABC   " is
// shown as "ABC" between quotes.
std::string quoted_name(std::string_view name) {
    return std::string("\"").append(base::trim_right(name)).append("\"");
}

// The Assert Fail file is kept once a header is on it, also when the run then
// stops with an error: its registration, which would delete the file at a
// fatal stop, says "keep" from then on.
void keep_assert_fail_file(int unit) {
    // Looks the file up by unit number and registers it again under its own description, so only
    // the disposition changes. A unit that is not registered is left alone.
    for (const base::file_termination& f : base::registered_files()) {
        if (f.unit_nr == unit) {
            base::set_file_handle(unit, f.file_description, "keep");
            return;
        }
    }
}

}  // namespace

// Hook that turns a 1-based set number into its name without trailing blanks. The number is tested
// against both the count of sets and the size of the name table, because the lookup needs both to
// hold. The hook has no errmes parameter, hence the local one for the error path.
std::string arith_report_set_name(int setno) {
    const auto& st = model_tables::st;
    if (setno < 1 || setno > st.numst || setno > st.stnam.size()) {
        std::string errmes;
        report_program_error("KYIER ", "E-Set number out of range", errmes);
    }
    return std::string(base::trim_right(st.stnam(setno)));
}

std::string arith_report_element_name(int setno, int eltno) {
    // The name where the set's element names are known and in the store,
    // else the element's number: the report never fails for want of a name.
    const auto& st = model_tables::st;
    const auto& stel = memory::jwinc3.stel;
    // The size tests come before the status lookup and short-circuit, so the tables are not
    // indexed outside their range. Status 'k' is what allows the names to be looked up at all.
    if (setno >= 1 && setno <= st.stelst.size() && setno <= st.stadd.size() && st.stelst(setno) == 'k') {
        // stadd gives the place of the set's first element in the common name store. With stadd
        // 101, element 3 is at 101 + 3 - 1 = 103. The sum is done in 64 bits so that it cannot
        // overflow before the range test on the next line.
        const std::int64_t at = static_cast<std::int64_t>(st.stadd(setno)) + eltno - 1;
        if (eltno >= 1 && at >= 1 && at <= stel.size()) {
            return std::string(base::trim_right(stel(static_cast<int>(at))));
        }
    }
    return std::to_string(eltno);
}

// Walks the update statements in order. udcvi holds their entries end to end and udncvi says how
// many belong to each, so a statement's entries are found by adding up the counts before it. With
// counts 2, 3 and 1, the third statement starts after skip = 5, at entry 6.
std::vector<std::int32_t> update_completion_list(std::int32_t csno, std::string& errmes) {
    BRANTEL_CALLINFO("KYIER ");
    const auto& ud = model_tables::ud;
    // Upper limit for a list without duplicates: each coefficient and each variable can be in it
    // once. A longer list means the table holds numbers that belong to neither.
    const int capacity = std::max(model_tables::cs.numcs, 0) + std::max(model_tables::vc.numvc, 0);
    std::vector<std::int32_t> list;
    std::int64_t skip = 0;  // entries of udcvi that belong to the updates before
    for (int k = 1; k <= ud.numud; ++k) {
        if (k > ud.udlscn.size() || k > ud.udncvi.size()) {
            report_program_error("KYIER ", "E-UDCVISkip problem", errmes);
        }
        const std::int32_t n = ud.udncvi(k);
        // A negative count or one that runs past the table would make the following reads go out
        // of range, so it is checked for every statement, including those of other coefficients.
        if (n < 0 || skip + n > ud.dimudcvi || skip + n > ud.udcvi.size()) {
            report_program_error("KYIER ", "E-UDCVISkip problem", errmes);
        }
        if (ud.udlscn(k) == csno) {
            for (std::int32_t j = 1; j <= n; ++j) {
                const std::int32_t entry = ud.udcvi(static_cast<int>(skip + j));
                // Keeps the first occurrence and drops repeats, so the values are written once and
                // the order stays that of the statements.
                if (std::find(list.begin(), list.end(), entry) != list.end()) continue;
                if (static_cast<int>(list.size()) >= capacity) {
                    report_program_error("KYIER ", "E-NumCoefVar problem", errmes);
                }
                list.push_back(entry);
            }
        }
        // Must be done for statements of other coefficients too, since their entries also take up
        // room in udcvi.
        skip += n;
    }
    return list;
}

// Writes one header per entry and remembers the first and last header for the closing message. An
// entry's sign selects the table: 5 is coefficient 5, -3 is variable 3. The header counter lives
// in base::kybas1, so numbering goes on from where an earlier call left off.
void write_report_values(const std::vector<std::int32_t>& list, std::string& errmes) {
    BRANTEL_CALLINFO("KYIER ");
    auto& kb = base::kybas1;
    const auto& cs = model_tables::cs;
    const auto& vc = model_tables::vc;
    std::string first_header;
    std::string last_header;
    bool wrote_coefficient = false;
    bool wrote_variable = false;
    bool told_out_of_headers = false;
    for (const std::int32_t entry : list) {
        // Zero has no sign to tell a coefficient from a variable, so it cannot be a valid entry.
        if (entry == 0) report_program_error("KYIER ", "E-Unexpected ThisCVNO=0", errmes);
        const bool variable = entry < 0;
        const int number = variable ? -entry : entry;
        if (variable ? number > vc.numvc || number > vc.vcnam.size()
                     : number > cs.numcs || number > cs.csnam.size()) {
            report_program_error("KYIER ", "E-Unexpected ThisCVNO", errmes);
        }
        const std::string name = variable ? base::pad_to(vc.vcnam(number), 15) : base::pad_to(cs.csnam(number), 12);
        // Header names have four digits, so 9999 is the last one. From then on entries are
        // skipped, and only the first skipped name in this call is reported; the remaining entries
        // still pass through the number checks above.
        if (kb.numheadassertfailwritten >= most_report_headers) {
            if (!told_out_of_headers) {
                report_say(" [Sorry unable to write values of " + quoted_name(name) + " - have run out of headers]");
                told_out_of_headers = true;
            }
            continue;
        }
        ++kb.numheadassertfailwritten;
        std::string header = std::to_string(kb.numheadassertfailwritten);
        // Pads with zeros to four characters: 7 becomes "0007" and 123 becomes "0123". The limit
        // tested above keeps the number to four digits; a fifth would make the unsigned count 4 -
        // size wrap round.
        header.insert(0, 4 - header.size(), '0');
        if (first_header.empty()) first_header = header;
        last_header = header;
        (variable ? wrote_variable : wrote_coefficient) = true;
        const std::string lname = "Values of " + std::string(base::trim_right(name));
        kywcuvv(variable ? "vc" : "cs", number, "har", kb.assertfailunit, header, base::pad_to(lname, 70), false,
                false, errmes);
        // Comes after the write, so the file is marked for keeping only once it holds a header. A
        // later fatal stop then leaves the values in place.
        keep_assert_fail_file(kb.assertfailunit);
    }
    // Nothing was written, either because the list was empty or because the headers had already
    // run out, so there is no header to name.
    if (first_header.empty()) return;
    // The wording depends on what was really written, not on what was listed, because entries
    // skipped for want of a header do not set these flags.
    const char* kind = wrote_coefficient && wrote_variable ? "Coeff/Variable"
                       : wrote_variable                   ? "Variable"
                                                          : "Coefficient";
    if (first_header == last_header) {
        report_say(std::string(" [Have written ") + kind + " values to header " + quoted_name(first_header));
    } else {
        report_say(std::string(" [Have written ") + kind + " values to headers " + quoted_name(first_header) +
                   " to " + quoted_name(last_header));
    }
    report_say("  of file " + quoted_name(kb.assertfailfilename) + ".]");
}

// Starts from the program's own name tables and replaces only the set sizes, with those of the
// current run.
extra_statements::model_names report_model_names() {
    extra_statements::model_names n = extra_statements::program_model_names();
    n.stszub = model_tables::st.ssz.values();
    return n;
}

std::vector<std::string> read_token_cells(int axtun, const std::string& header, std::string& errmes) {
    // Presence is tested first, then the shape, then the length, before any cell is read. Each
    // kind of damage thus gets its own message naming the header. An empty result tells
    // arith_expression_and_values that there is nothing to show.
    if (!headers::file_has_header(axtun, header)) {
        model_tables::report_damaged_axt(axtun, header, "is missing: it should hold the token cells of the statement.",
                                         "KYIER ", errmes);
        return {};
    }
    const headers::header_info_values info = headers::get_header_info(axtun, base::str(header));
    // The cells must be character data in one dimension, four characters each and at least one of
    // them. The type letter is compared without regard to case.
    if (base::to_lower_ascii(info.data_type) != 'c' || info.dims.size() != 1 || info.c_len != 4 ||
        info.dims[0] < 1) {
        model_tables::report_damaged_axt(
            axtun, header, "does not hold a list of token cells (4-character strings in one dimension).", "KYIER ",
            errmes);
        return {};
    }
    model_tables::check_axt_count(axtun, header, info.dims[0], "KYIER ", errmes);
    // Holds until the function returns, so it covers the read of the strings below.
    const base::header_echo_off quiet(errmes);
    return model_tables::read_axt_strings(axtun, header, info.dims[0], 4, "KYIER ", errmes);
}

namespace {

// The searched operation of a direct report's problem code.
std::string_view searched_kind(int ier, std::string& errmes) {
    // Several problem codes share one operation: 2 to 4 are divisions, 11 to 14 and 21 to 24 are
    // powers, and 31 to 35 each stand for one function. Any other code is a program error, so code
    // 1 or 15 ends here.
    if (ier >= 2 && ier <= 4) return "divz";
    if ((ier >= 11 && ier <= 14) || (ier >= 21 && ier <= 24)) return "power";
    switch (ier) {
        case 31: return "sqrt";
        case 32: return "loge";
        case 33: return "log10";
        case 34: return "logn";
        case 35: return "clogn";
        default: break;
    }
    report_program_error("KYIER ", "E-Unexpected ier", errmes);
}

// The operation number of the searched kind, as debug option 45 shows it.
std::string operation_number_text(std::string_view kind) {
    const auto& a = base::aritherror;
    if (kind == "divz") return " [ErrorDivNo=" + std::to_string(a.errordivno) + "]";
    if (kind == "power") return " [ErrorPowerNo=" + std::to_string(a.errorpowerno) + "]";
    if (kind == "sqrt") return " [ErrorSqrtNo=" + std::to_string(a.errorsqrtno) + "]";
    if (kind == "loge") return " [ErrorLogeNo=" + std::to_string(a.errorlogeno) + "]";
    if (kind == "log10") return " [ErrorLog10No=" + std::to_string(a.errorlog10no) + "]";
    if (kind == "logn") return " [ErrorLogNormalNo=" + std::to_string(a.errorlognormalno) + "]";
    // Reached for the one kind left, "clogn". A new kind in searched_kind needs its own line
    // above, or it would show this number.
    return " [ErrorCumLogNormalNo=" + std::to_string(a.errorcumlognormalno) + "]";
}


// Shows the cells first..last of cells through the text rebuild.
void show_cells(std::span<const std::string> cells, int first, int last,
                const extra_statements::model_names& names, std::string& errmes) {
    extra_statements::fhcndm2("kyjw", 0, static_cast<int>(cells.size()), cells, first, last, "TER", 0, names,
                              errmes);
}

// Locates the failing operation by compiling the statement in search mode
// and shows its operands.
void show_failing_operation(int ier, std::string_view kind, const std::vector<std::string>& cells,
                            const extra_statements::model_names& names, std::string& errmes) {
    auto& fs = extra_statements::fhstack;
    const auto& a = base::aritherror;
    const int n = static_cast<int>(cells.size());
    const std::string_view searched = searched_kind(ier, errmes);
    // The value stack, ten times the statement long, holds the cells at its
    // bottom; the compiler builds its values over those it has read.
    const std::int64_t wanted = std::min<std::int64_t>(10LL * n, 0x7fffffff);
    // The stack is shared with the compiler and may already exist. It is allocated when absent,
    // enlarged when too small and otherwise used as it is.
    if (!fs.vesk.allocated()) {
        extra_statements::fhavek("p", static_cast<int>(wanted), n, "E-Allocating value stack in KYIER");
    } else if (fs.mmvesk < wanted) {
        extra_statements::fhavek("d", static_cast<int>(wanted), n, "E-Allocating value stack in KYIER");
    }
    // The stack counts from 1 and the vector from 0, so cell k comes from index k - 1.
    for (int k = 1; k <= n; ++k) fs.vesk(k) = cells[static_cast<std::size_t>(k - 1)];
    const int mmnvc = std::max(model_tables::vc.mmnvc, 0);
    const std::vector<char> vkeep(static_cast<std::size_t>(mmnvc), 'k');
    const auto& cstp = model_tables::cs.cstp.values();

    bool isdvbz = false;
    int anxst = 0, anxend = 0, nquant = 0;
    bool errorfound = false;
    int errorexpend = 0, lenerrorexp1 = 0, lenerrorexp2 = 0;
    // The compiler gets its own message text, blank at the start, so that its failure can be told
    // apart by a leading 'E' and does not overwrite the caller's errmes.
    std::string compile_errmes(base::llerrmes, ' ');
    // Compiles cells 1 to n in search mode. The operation numbers saved in base::aritherror say
    // which occurrence of the searched kind failed. On success the call sets errorfound, the end
    // of the operands on the stack and the length of each.
    extra_statements::fhrwov2("kyjw", a.currentigno, kind, 0, false, "check", 1, n, model_tables::vc.numvc, vkeep,
                              false, isdvbz, 1, anxst, anxend, 1, nquant, names, cstp, false, true, searched,
                              a.errordivno, a.errorpowerno, a.errorlog10no, a.errorlogeno, a.errorsqrtno,
                              a.errorlognormalno, a.errorcumlognormalno, errorfound, errorexpend, lenerrorexp1,
                              lenerrorexp2, compile_errmes);
    // Only a message starting with 'E' counts as failure. It is turned into a counted warning, and
    // clearing errorfound sends control to the fallback line below, so operand positions from a
    // broken compile are not used.
    if (!compile_errmes.empty() && compile_errmes[0] == 'E') {
        base::zvwrn("in", 1);
        base::set_errmes(errmes, "W-Fatal error from FHRWOV2. Please notify suppliers of this code.");
        report_say("\\\\n  %\\0INFORMATION. Suppressing the fatal error from FHRWOV2 so that this error report can "
                   "be completed.\\\\n");
        errorfound = false;
    }
    if (!errorfound) {
        std::string line = " [Extra info about the error not found in FHRWOV2]";
        if (base::kydebg.on(45)) line += operation_number_text(searched);
        report_say(line);
        return;
    }
    // The operands on the value stack: the first ends where the second
    // starts; a function has only the second, its argument.
    const int second_first = errorexpend - lenerrorexp2 + 1;
    const int first_first = second_first - lenerrorexp1;
    // The positions index the stack directly, so they must lie inside it and neither length may be
    // negative.
    if (first_first < 1 || errorexpend > fs.vesk.size() || lenerrorexp1 < 0 || lenerrorexp2 < 0) {
        report_program_error("KYIER ", "E-Operands outside the value stack", errmes);
    }
    // The operands are shown from the value stack, not from the statement's cells, because the
    // positions just computed refer to the stack.
    const std::span<const std::string> values(fs.vesk.values());
    const int size = static_cast<int>(values.size());
    auto show_value = [&](int first, int last) {
        extra_statements::fhcndm2("kyjw", 0, size, values, first, last, "TER", 0, names, errmes);
    };
    if (searched == "divz") {
        report_say("\\\\n    Expression for numerator is:\\\\n");
        show_value(first_first, second_first - 1);
        report_say("\\\\n    Expression for the denominator is:\\\\n");
        show_value(second_first, errorexpend);
    } else if (searched == "power") {
        report_say("\\\\n    Expression for value being raised to power is:\\\\n");
        show_value(first_first, second_first - 1);
        report_say("\\\\n    Expression for the power is:\\\\n");
        show_value(second_first, errorexpend);
    } else {
        report_say("\\\\n    Expression for the function argument is:\\\\n");
        show_value(second_first, errorexpend);
    }
}

// The coefficients and then the variables (as negative numbers) that the
// statement's right-hand side uses ("sm": the whole expression, no variables).
std::vector<std::int32_t> statement_list(const std::vector<std::string>& cells, bool submatrix,
                                         std::string& errmes) {
    const int n = static_cast<int>(cells.size());
    int start = 1;
    if (!submatrix) {
        // Steps token by token until just past ":=", so that what stands on the left-hand side is
        // not listed as used.
        bool found = false;
        int pos = 1;
        while (pos <= n && !found) {
            int nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
            std::string tktp(2, ' '), tkop(extra_statements::lltkop, ' '), chr(80, ' ');
            extra_statements::fhnxpt(0, n, cells, pos, n, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
            // Each read has to move forward; without this test a reader that stayed in place would
            // keep the loop running for ever.
            if (nxtpos <= pos) report_program_error("KYIER ", "E-Token reader did not move on", errmes);
            found = base::trim_right(tktp) == "op" && base::trim_right(tkop) == ":=";
            pos = nxtpos;
        }
        if (!found) report_program_error("KYIER ", "E-Did not find assignment operator", errmes);
        // pos is already the cell after ":=". If nothing follows, start is n + 1, the scans below
        // are skipped and the list is empty.
        start = pos;
    }
    const int numcs = std::max(model_tables::cs.numcs, 0);
    const int numvc = std::max(model_tables::vc.numvc, 0);
    // One flag per number, "n" until a scan marks it "y". The larger of the table's capacity and
    // its count is used, so the loops below stay within the flags.
    std::vector<std::string> csflags(static_cast<std::size_t>(std::max(model_tables::cs.mmncs, numcs)), "n");
    std::vector<std::string> vcflags(static_cast<std::size_t>(std::max(model_tables::vc.mmnvc, numvc)), "n");
    if (start <= n) {
        const int dcs = static_cast<int>(csflags.size());
        // Two scans mark the same coefficient flags, so a coefficient found by both is still
        // listed once. Variables have their own flags and are scanned only when the statement is
        // not "sm".
        extra_statements::fhtoix(0, n, cells, start, n, "rv", "y", dcs, csflags, errmes);
        extra_statements::fhtoix(0, n, cells, start, n, "mp", "y", dcs, csflags, errmes);
        if (!submatrix) {
            extra_statements::fhtoix(0, n, cells, start, n, "vv", "y", static_cast<int>(vcflags.size()), vcflags,
                                     errmes);
        }
    }
    // Entries come out in ascending number, not in order of appearance. Coefficients 5 and 2 with
    // variable 3 give 2, 5, -3.
    std::vector<std::int32_t> list;
    for (int k = 1; k <= numcs; ++k) {
        if (csflags[static_cast<std::size_t>(k - 1)] == "y") list.push_back(k);
    }
    for (int k = 1; k <= numvc; ++k) {
        if (vcflags[static_cast<std::size_t>(k - 1)] == "y") list.push_back(-k);
    }
    return list;
}

}  // namespace

bool arith_expression_and_values(int ier, int axtun, bool direct, std::string& errmes) {
    BRANTEL_CALLINFO("KYIER ");
    // For this code axtun carries a coefficient number, not a file unit, so it must be handled
    // before anything reads from axtun. False tells the caller that the coefficient's update
    // statements gave no entries to report.
    if (ier == -120) {
        const std::vector<std::int32_t> list = update_completion_list(axtun, errmes);
        if (list.empty()) return false;
        write_report_values(list, errmes);
        return true;
    }

    // The header of the action's token cells.
    const auto& a = base::aritherror;
    const std::string igtp(base::trim_right(a.currentigtp));
    static constexpr std::array<std::string_view, 8> kinds = {"fm", "ud", "sm", "bs", "as", "st", "cy", "br"};
    if (std::find(kinds.begin(), kinds.end(), igtp) == kinds.end()) {
        // An action type outside the list has no known header, so it stops here before kyierheader
        // is asked for one.
        report_program_error("KYIER ", "E-Unexpected currentIGTP:" + igtp, errmes);
    }
    // These four types keep their cells under the same kind of header as "fm", so they are treated
    // as "fm" from here on, in the compile as well.
    const bool as_formula = igtp == "as" || igtp == "st" || igtp == "cy" || igtp == "br";
    const std::string kind = as_formula ? std::string("fm") : igtp;
    std::string header(40, ' ');
    int lenheader = 0;
    base::kyierheader(kind, a.currentactno1, a.currentactno2, header, lenheader, errmes);
    // The header was passed as a blank-padded 40-character buffer; it is trimmed before being used
    // as a name to look up.
    header = std::string(base::trim_right(header));
    const std::vector<std::string> cells = read_token_cells(axtun, header, errmes);
    if (cells.empty()) return true;

    // The cells come from outside: an error met while they are compiled,
    // shown or scanned means the file is damaged.
    const extra_statements::model_names names = report_model_names();
    // Declared outside the try block because it is filled inside and used after it.
    std::vector<std::int32_t> list;
    try {
        const base::ErrorContext hand_over("kyiertokens");
        // The search for the failing operation runs only for a direct report and not for "sm". The
        // whole expression is shown in either case.
        if (direct && kind != "sm") show_failing_operation(ier, kind, cells, names, errmes);
        report_say("\\\\n    Expression being evaluated is:\\\\n");
        show_cells(cells, 1, static_cast<int>(cells.size()), names, errmes);
        list = statement_list(cells, kind == "sm", errmes);
    } catch (const base::stop_handed_to_caller& stop) {
        // The message of the stop that was caught is put in brackets, so the user sees both which
        // header is damaged and what could not be read.
        model_tables::report_damaged_axt(axtun, header,
                                         "holds token cells that cannot be read back into a statement (" +
                                             stop.message + ").",
                                         "KYIER ", errmes);
        return true;
    }
    // Stands after the try block, so an error while writing values is not caught there and
    // reported as a damaged Auxiliary Table file.
    if (!list.empty()) write_report_values(list, errmes);
    return true;
}

void register_arith_expression_report() {
    // The three functions are gathered in one structure and handed over in a single call, so the
    // hooks are set together.
    base::arith_report_hooks hooks;
    hooks.set_name = arith_report_set_name;
    hooks.element_name = arith_report_element_name;
    hooks.expression_and_values = arith_expression_and_values;
    base::set_arith_report_hooks(std::move(hooks));
}

}  // namespace data
