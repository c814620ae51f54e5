// fhrwou: the one-operand rewrite. Takes the prefix operator on top of opsk
// (its lo cells on top of oesk) and the value on top of the value stack, and
// rewrites that value in place as the operator's cells followed by the
// operand's, the operand in parentheses when it binds loosely. Unary plus,
// and negations of a zero value or a zero term, leave the value as it is.
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/operand_rewrite.h"
#include "extra_statements/compiler/stacks.h"

namespace extra_statements {

namespace {

constexpr std::string_view fhrwou_name = "FHRWOU";

}  // namespace

void fhrwou(std::string_view op_in, bool useisk, bool useintvt, std::string& errmes) {
    BRANTEL_CALLINFO("FHRWOU");
    const std::string op(base::trim_right(op_in));

    // Check the operator and the stacks.
    if (useisk) {
        if (op != "RP" && op != "RN" && op != "NOT") compiler_stop(fhrwou_name, "E-UNEXPECTED OPERATION [1]:" + op);
        compiler_stop(fhrwou_name, "E-The index mode of the model compiler is not part of this program");
    }
    if (op != "RP" && op != "RN" && op != "VP" && op != "VN" && op != "NOT") {
        compiler_stop(fhrwou_name, "E-UNEXPECTED OPERATION [2]:" + op);
    }
    if (fhstack.tpvtsk < 1 || fhstack.tpopsk < 1) compiler_stop(fhrwou_name, "E-TOO FEW VALUES ON STACK");

    const int top = fhstack.tpvtsk;
    const char vt_stored = vtsk_at(fhrwou_name, top);
    char vt = vt_stored;

    // In the fix mode a real unary operator on a variable expression becomes
    // the variable one: its cell replaces the operator's.
    bool converted = false;
    if (fhrw.arefixing && (op == "RP" || op == "RN") && (vt == 'v' || vt == 'z')) {
        if (op == "RP") compiler_stop(fhrwou_name, "E-Unexpected OP to be converted");
        const int lo_fix = oelsk_at(fhrwou_name, fhstack.tpopsk);
        if (lo_fix < 1) compiler_stop(fhrwou_name, "E-ConvertROPtoVOP problem [2]");
        oesk_at(fhrwou_name, fhstack.tpoesk - lo_fix + 1) = one_cell_token("op", "VN", errmes);
        vt = vt == 'v' ? 'r' : '0';
        converted = true;
    }

    // Check the operand's type.
    if (op == "RP" || op == "RN") {
        const bool ok = vt == 'r' || vt == '0' || vt == '1' || (useintvt && vt == 'i');
        if (!ok) {
            base::say(std::string("AreFixing is ") + (fhrw.arefixing ? "True" : "False"));
            base::say("VT=\"" + shown_char(vt) + "\", OP=\"" + op + "\"");
            compiler_stop(fhrwou_name, std::string(useintvt ? "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [1]:"
                                                            : "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:") +
                                           shown_char(vt));
        }
    } else if (op == "VP" || op == "VN") {
        if (vt != 'v' && vt != 'z') {
            compiler_stop(fhrwou_name, "E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:" + shown_char(vt));
        }
    } else if (vt != 'l') {
        compiler_stop(fhrwou_name, "E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:" + shown_char(vt));
    }

    const int lo = oelsk_at(fhrwou_name, fhstack.tpopsk);
    const int lv = velsk_at(fhrwou_name, top);
    const char ec = ecsk_at(fhrwou_name, top);
    if (ec != 's' && ec != 't' && ec != 'w') compiler_stop(fhrwou_name, "E-Unexpected expression complexity");
    if ((vt == '0' || vt == 'z') && lv != 0) compiler_stop(fhrwou_name, "E-length error");
    if (lv < 0 || lv > fhstack.tpvesk || lo < 0 || lo > fhstack.tpoesk) compiler_stop(fhrwou_name, "E-length error");

    const bool unchanged = vt == 'z' || op == "RP" || op == "VP" || (op == "RN" && vt == '0');
    if (!unchanged) {
        // The prefix: the operator's cells (or "RN" for a negated product of
        // variable terms), with parentheses around a loosely bound operand.
        std::vector<std::string> prefix;
        bool parens = false;
        if (op == "VN" && ec == 's') {
            prefix.push_back(one_cell_token("op", "RN", errmes));
        } else {
            for (int k = 1; k <= lo; ++k) prefix.push_back(oesk_at(fhrwou_name, fhstack.tpoesk - lo + k));
            parens = ec == 'w' && op != "NOT";
        }
        const int before = static_cast<int>(prefix.size()) + (parens ? 1 : 0);
        const int m = before + (parens ? 1 : 0);
        vesk_room(fhstack.tpvesk + m, errmes);

        // Move the operand up, then write the prefix and the parentheses.
        const int first = fhstack.tpvesk - lv + 1;
        for (int k = lv - 1; k >= 0; --k) vesk_at(fhrwou_name, first + before + k) = vesk_at(fhrwou_name, first + k);
        for (std::size_t k = 0; k < prefix.size(); ++k) vesk_at(fhrwou_name, first + static_cast<int>(k)) = prefix[k];
        if (parens) {
            vesk_at(fhrwou_name, first + static_cast<int>(prefix.size())) = one_cell_token("op", "(", errmes);
            vesk_at(fhrwou_name, first + before + lv) = one_cell_token("op", ")", errmes);
        }
        fhstack.tpvesk += m;
        velsk_at(fhrwou_name, top) = lv + m;

        // The result's complexity and type.
        if (parens) ecsk_at(fhrwou_name, top) = 't';
        if (op == "NOT" && ec != 't') compiler_stop(fhrwou_name, "E-NOT only applies to t");
        if (op == "RN") {
            vtsk_at(fhrwou_name, top) = (useintvt && vt == 'i') ? 'i' : 'r';
        } else if (op == "VN") {
            vtsk_at(fhrwou_name, top) = 'v';
        }
    }
    if (converted) vtsk_at(fhrwou_name, top) = vt_stored;

    // Pop the operator.
    fhstack.tpoesk -= lo;
    fhstack.tpopsk -= 1;
}

}  // namespace extra_statements
