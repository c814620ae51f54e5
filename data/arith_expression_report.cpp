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
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/value_writes.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

constexpr int most_report_headers = 9999;

void report_say(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

[[noreturn]] void report_program_error(std::string_view caller, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(caller, errmes, base::prog_err_id);
    throw std::logic_error(std::string(message));
}

std::string quoted_name(std::string_view name) {
    return std::string("\"").append(base::trim_right(name)).append("\"");
}

}  // namespace

std::string arith_report_set_name(int setno) {
    const auto& st = model_tables::st;
    if (setno < 1 || setno > st.numst || setno > st.stnam.size()) {
        std::string errmes;
        report_program_error("KYIER ", "E-Set number out of range", errmes);
    }
    return std::string(base::trim_right(st.stnam(setno)));
}

std::string arith_report_element_name(int setno, int eltno) {
    const auto& st = model_tables::st;
    std::string errmes;
    if (setno < 1 || setno > st.numst || setno > st.stelst.size()) {
        report_program_error("KYIER ", "E-Set number out of range", errmes);
    }
    const std::string stelst(st.stelst.values().begin(), st.stelst.values().end());
    const std::array<int, 1> arg{eltno};
    const std::array<int, 1> argset{setno};
    std::string chars(40, ' ');
    int lchar = 0;
    base::zvatc2(1, 1, arg, argset, stelst, st.stadd.values(), memory::jwinc3.stel.values(), ",", false, chars,
                 lchar, errmes);
    chars.resize(static_cast<std::size_t>(std::clamp(lchar, 0, static_cast<int>(chars.size()))));
    return chars;
}

std::vector<std::int32_t> update_completion_list(std::int32_t csno, std::string& errmes) {
    BRANTEL_CALLINFO("KYIER ");
    const auto& ud = model_tables::ud;
    const int capacity = std::max(model_tables::cs.numcs, 0) + std::max(model_tables::vc.numvc, 0);
    std::vector<std::int32_t> list;
    std::int64_t skip = 0;  // entries of udcvi that belong to the updates before
    for (int k = 1; k <= ud.numud; ++k) {
        if (k > ud.udlscn.size() || k > ud.udncvi.size()) {
            report_program_error("KYIER ", "E-UDCVISkip problem", errmes);
        }
        const std::int32_t n = ud.udncvi(k);
        if (n < 0 || skip + n > ud.dimudcvi || skip + n > ud.udcvi.size()) {
            report_program_error("KYIER ", "E-UDCVISkip problem", errmes);
        }
        if (ud.udlscn(k) == csno) {
            for (std::int32_t j = 1; j <= n; ++j) {
                const std::int32_t entry = ud.udcvi(static_cast<int>(skip + j));
                if (std::find(list.begin(), list.end(), entry) != list.end()) continue;
                if (static_cast<int>(list.size()) >= capacity) {
                    report_program_error("KYIER ", "E-NumCoefVar problem", errmes);
                }
                list.push_back(entry);
            }
        }
        skip += n;
    }
    return list;
}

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
        if (entry == 0) report_program_error("KYIER ", "E-Unexpected ThisCVNO=0", errmes);
        const bool variable = entry < 0;
        const int number = variable ? -entry : entry;
        if (variable ? number > vc.numvc || number > vc.vcnam.size()
                     : number > cs.numcs || number > cs.csnam.size()) {
            report_program_error("KYIER ", "E-Unexpected ThisCVNO", errmes);
        }
        const std::string name = variable ? base::pad_to(vc.vcnam(number), 15) : base::pad_to(cs.csnam(number), 12);
        if (kb.numheadassertfailwritten >= most_report_headers) {
            if (!told_out_of_headers) {
                report_say(" [Sorry unable to write values of " + quoted_name(name) + " - have run out of headers]");
                told_out_of_headers = true;
            }
            continue;
        }
        ++kb.numheadassertfailwritten;
        std::string header = std::to_string(kb.numheadassertfailwritten);
        header.insert(0, 4 - header.size(), '0');
        if (first_header.empty()) first_header = header;
        last_header = header;
        (variable ? wrote_variable : wrote_coefficient) = true;
        const std::string lname = "Values of " + std::string(base::trim_right(name));
        kywcuvv(variable ? "vc" : "cs", number, "har", kb.assertfailunit, header, base::pad_to(lname, 70), false,
                false, errmes);
    }
    if (first_header.empty()) return;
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

bool arith_expression_and_values(int ier, int axtun, bool direct, std::string& errmes) {
    BRANTEL_CALLINFO("KYIER ");
    if (ier == -120) {
        const std::vector<std::int32_t> list = update_completion_list(axtun, errmes);
        if (list.empty()) return false;
        write_report_values(list, errmes);
        return true;
    }
    (void)direct;
    return true;
}

void register_arith_expression_report() {
    base::arith_report_hooks hooks;
    hooks.set_name = arith_report_set_name;
    hooks.element_name = arith_report_element_name;
    hooks.expression_and_values = arith_expression_and_values;
    base::set_arith_report_hooks(std::move(hooks));
}

}  // namespace data
