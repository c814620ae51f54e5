// fhrwob: the two-operand rewrite. Takes the operator on top of opsk (its lo
// cells on top of oesk) and the two values on top of the value stack, checks
// their types and complexities against the operator, and leaves one value:
// either a simplification (zero, zero term, one, the left or the right
// operand, an assignment of zero) or the infix form left-part, operator,
// right-part, built in place on vesk with only the parentheses that the
// complexities require. A division by the constant zero is either fatal or
// reported back with every stack untouched.
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/operand_rewrite.h"
#include "extra_statements/compiler/stacks.h"

namespace extra_statements {

namespace {

constexpr std::string_view fhrwob_name = "FHRWOB";

bool is_one_of(std::string_view op, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (op == n) return true;
    }
    return false;
}

// The constants '0' and '1' have value types of their own, so that they can be simplified later;
// for type checking they count as real. Type 'i' counts only when useintvt is set.
bool is_real_like(char vt, bool useintvt) { return vt == 'r' || vt == '0' || vt == '1' || (useintvt && vt == 'i'); }

// Whether the operand types suit the operator (left operand first).
bool types_suit(std::string_view op, char vt1, char vt2, bool useintvt) {
    if (is_one_of(op, {"*", "/", "^", "R+", "R-", "LT", "LE", "GT", "GE", "NE", "EQ"})) {
        return is_real_like(vt1, useintvt) && is_real_like(vt2, useintvt);
    }
    if (op == "AND" || op == "OR") return vt1 == 'l' && vt2 == 'l';
    // The left side of "SM" must be 'r' (or 'i'), not the constant types '0' and '1', so a
    // constant factor of those types ends in the value-type stop.
    if (op == "SM") return (vt1 == 'r' || (useintvt && vt1 == 'i')) && (vt2 == 'v' || vt2 == 'z');
    if (op == "V+" || op == "V-") return (vt1 == 'v' || vt1 == 'z') && (vt2 == 'v' || vt2 == 'z');
    // ":="
    if (vt1 == 'r') return is_real_like(vt2, useintvt);
    if (vt1 == 'v') return vt2 == 'r' || vt2 == 'v' || vt2 == 'z';
    // An assignment whose left side is neither 'r' nor 'v' is accepted with any right-hand type.
    return true;
}

// The lines written before the value-type stop: the lengths, every cell of
// the two operands, the operator and the two types.
void show_value_type_mismatch(std::string_view op, char vt1, char vt2, int lv1, int lv2) {
    const int top = fhstack.tpvesk;
    base::say("LV1=" + base::format_int(lv1, "I0") + ", LV2=" + base::format_int(lv2, "I0"));
    const int first = top - lv1 - lv2 + 1;
    // The lengths have not been checked yet when this runs, so the first index may fall below 1
    // and the top may exceed the column; both ends are clamped to keep the listing inside vesk.
    for (int k = first < 1 ? 1 : first; k <= top && k <= fhstack.vesk.size(); ++k) {
        base::say("VESK(" + base::format_int(k, "I0") + ")=\"" + std::string(base::trim_right(fhstack.vesk(k))) +
                  "\"");
    }
    base::say(" FHRWOB. OP=\"" + std::string(base::trim_right(op)) + "\"");
    base::say(" FHRWOB. VT1=\"" + shown_char(vt1) + "\", VT2=\"" + shown_char(vt2) + "\"");
}

// The simplification that applies, in the order they are tested.
enum class simplification { none, zero, zero_term, division_by_zero, one, left, right, assign_zero };

// The order of the tests decides the cases where both operands are constants. 0/0 is a division by
// zero because that test precedes the one for a zero left operand, 1^0 gives one before the rule
// for a left '1' is reached, and 0-0 returns the left operand, so it never becomes a negation.
simplification choose_simplification(std::string_view op, char vt1, char vt2) {
    if (op == "SM" && vt2 == 'z') return simplification::zero_term;
    if (op == "*" && vt2 == '0') return simplification::zero;
    if (op == "/" && vt2 == '0') return simplification::division_by_zero;
    if (op == "^" && vt2 == '0') {
        if (vt1 == '0') compiler_stop(fhrwob_name, "E-Zero raised to the power zero is undefined", base::user_err_id);
        return simplification::one;
    }
    // A zero divided by a nonzero operand ends here; the zero divisor has already been taken out
    // above.
    if ((op == "*" || op == "/") && vt1 == '0') return simplification::zero;
    if ((op == "R+" || op == "R-") && vt2 == '0') return simplification::left;
    if ((op == "*" || op == "/" || op == "^") && vt2 == '1') return simplification::left;
    if ((op == "V+" || op == "V-") && vt2 == 'z') return simplification::left;
    // One to any power is the left operand itself. Zero to a power that is neither '0' nor '1' has
    // no rule and goes on to the general combination.
    if (op == "^" && vt1 == '1') return simplification::left;
    if (op == "R+" && vt1 == '0') return simplification::right;
    if (op == "*" && vt1 == '1') return simplification::right;
    if (op == "V+" && vt1 == 'z') return simplification::right;
    if (op == ":=" && (vt2 == '0' || vt2 == 'z')) return simplification::assign_zero;
    return simplification::none;
}

// Type and complexity of the general combination.
void combined_type(std::string_view op, char vt1, char vt2, char ec2, bool negation, bool useintvt, char& vt,
                   char& ec) {
    if (op == "SM") {
        vt = 'v';
        ec = 's';
    } else if (op == "V-") {
        vt = 'v';
        // A negation has no left operand, so its complexity depends on the right one alone: 's'
        // stays 's', while 't' and 'w' give 't', a 'w' operand having been put in parentheses.
        ec = negation ? (ec2 == 's' ? 's' : 't') : 'w';
    } else if (op == "*") {
        vt = 'r';
        ec = 's';
    } else if (op == "/") {
        vt = 'r';
        // The complexity of a quotient is a setting on fhstack rather than fixed here; only 's'
        // and 'w' are accepted, and it decides whether a later operator puts the quotient in
        // parentheses.
        ec = fhstack.divisionecskchar;
        if (ec != 's' && ec != 'w') {
            compiler_stop(fhrwob_name, "E-Unexpected value for DivisionECSKChar:" + shown_char(ec));
        }
    } else if (op == "^" || op == "R+") {
        vt = 'r';
        ec = 'w';
    } else if (op == "R-") {
        vt = 'r';
        ec = negation ? (ec2 == 's' ? 's' : 't') : 'w';
    } else if (is_one_of(op, {"LT", "LE", "GT", "GE", "NE", "EQ"})) {
        vt = 'l';
        ec = 't';
    } else if (op == "AND") {
        vt = vt1;
        ec = 's';
    } else {  // "OR", "V+", ":="
        vt = vt1;
        ec = 'w';
    }
    // The result is integer only if both operands are 'i'. Division is left out of the list, so
    // i/i gives 'r', and an 'i' combined with a constant '1' in a sum also gives 'r'.
    if (useintvt && vt1 == 'i' && vt2 == 'i' && is_one_of(op, {"*", "^", "R+", "R-"})) vt = 'i';
}

}  // namespace

void fhrwob(std::string_view op_in, bool dzfat, bool& isdvbz, bool useisk, bool useintvt, std::string& errmes) {
    const std::string op(base::trim_right(op_in));
    isdvbz = false;

    // Check the operator and the stacks.
    if (useisk) {
        if (!is_one_of(op, {"*", "/", "R+", "LT", "LE", "GT", "GE", "NE", "EQ", "OR", "AND", "R-", "^"})) {
            compiler_stop(fhrwob_name, "E-UNEXPECTED OPERATION [1]:" + op);
        }
        compiler_stop(fhrwob_name, "E-The index mode of the model compiler is not part of this program");
    }
    if (!is_one_of(op, {"*", "/", "SM", "R+", "LT", "LE", "GT", "GE", "NE", "EQ", "OR", "AND", "V+", "R-", "V-", "^",
                        ":="})) {
        compiler_stop(fhrwob_name, "E-UNEXPECTED OPERATION [2]:" + op);
    }
    // The entries top - 1 and top are read next, so two values and one operator are the least the
    // stacks must hold.
    if (fhstack.tpvtsk < 2 || fhstack.tpopsk < 1) compiler_stop(fhrwob_name, "E-TOO FEW VALUES ON STACK");

    const int top = fhstack.tpvtsk;
    char vt1 = vtsk_at(fhrwob_name, top - 1);
    char vt2 = vtsk_at(fhrwob_name, top);
    const int lv1 = velsk_at(fhrwob_name, top - 1);
    const int lv2 = velsk_at(fhrwob_name, top);
    const int lo = oelsk_at(fhrwob_name, fhstack.tpopsk);

    // In the fix mode a product of a real value and a variable expression
    // becomes the product "SM": its cell replaces the operator's.
    bool fixed_to_sm = false;
    if (fhrw.arefixing && op == "*" && vt1 == 'r' && vt2 == 'v') {
        const std::string sm = one_cell_token("op", "SM", errmes);
        if (lo < 1) compiler_stop(fhrwob_name, "E-ConvertMultToSM problem");
        // Only the operator's first cell on oesk changes; op itself stays "*". Setting the local
        // vt2 to 'r' lets the pair pass the type check and follow the rules for "*", and
        // fixed_to_sm restores the result type to 'v' at the end.
        oesk_at(fhrwob_name, fhstack.tpoesk - lo + 1) = sm;
        vt2 = 'r';
        fixed_to_sm = true;
    }

    if (!types_suit(op, vt1, vt2, useintvt)) {
        show_value_type_mismatch(op, vt1, vt2, lv1, lv2);
        compiler_stop(fhrwob_name, "E-Unexpected value types");
    }
    const char ec1 = ecsk_at(fhrwob_name, top - 1);
    const char ec2 = ecsk_at(fhrwob_name, top);
    auto complexity_ok = [](char ec) { return ec == 's' || ec == 't' || ec == 'w'; };
    if (!complexity_ok(ec1) || !complexity_ok(ec2)) compiler_stop(fhrwob_name, "E-unexpected expression complexity");
    // "AND" gets no parentheses in the general combination, so a 'w' operand such as the result of
    // an "OR" would be regrouped if it were let through.
    if (op == "AND" && (ec1 == 'w' || ec2 == 'w')) compiler_stop(fhrwob_name, "E-Unexpected EC for AND");
    // The constants '0' and 'z' exist only as a value type and own no cells on vesk. The
    // combination below relies on this when it writes a zero cell in their place or drops them.
    if (((vt1 == '0' || vt1 == 'z') && lv1 != 0) || ((vt2 == '0' || vt2 == 'z') && lv2 != 0)) {
        compiler_stop(fhrwob_name, "E-length error");
    }
    if (lv1 < 0 || lv2 < 0) compiler_stop(fhrwob_name, "E-LV error");
    if (lo < 0 || lo > fhstack.tpoesk) compiler_stop(fhrwob_name, "E-LV error");

    // The two operands' cells lie at b1 .. tpvesk.
    const int b1 = fhstack.tpvesk - lv1 - lv2 + 1;
    if (b1 < 1) compiler_stop(fhrwob_name, "E-LV error");

    const simplification simple = choose_simplification(op, vt1, vt2);
    // The result starts out as the left operand with its type, complexity and length; each case
    // below changes only what differs.
    char rvt = vt1, rec = ec1;
    int rlen = lv1;
    switch (simple) {
        case simplification::division_by_zero:
            if (dzfat) compiler_stop(fhrwob_name, "E-Division by zero");
            // This return comes before any stack is changed, so the caller finds both operands and
            // the operator still in place.
            isdvbz = true;
            return;
        case simplification::zero:
        case simplification::zero_term:
            // Both operands' cells are dropped and none are written, in keeping with the rule that
            // a zero value has length 0.
            fhstack.tpvesk = b1 - 1;
            rvt = simple == simplification::zero ? '0' : 'z';
            rlen = 0;
            rec = 't';
            break;
        case simplification::one: {
            // Unlike a zero, the constant one does take a cell, hence the length of 1.
            const std::string one = one_cell_token("rc", "1.0", errmes);
            vesk_room(b1, errmes);
            vesk_at(fhrwob_name, b1) = one;
            fhstack.tpvesk = b1;
            rvt = '1';
            rlen = 1;
            rec = 't';
            break;
        }
        case simplification::left:
            // Cutting off the right operand is enough, because the left one already starts at b1
            // and its descriptor values were set as defaults.
            fhstack.tpvesk -= lv2;
            break;
        case simplification::right:
            // The cells move down over the left operand, so copying from the first cell upwards
            // never overwrites one that is still to be read.
            for (int k = 0; k < lv2; ++k) vesk_at(fhrwob_name, b1 + k) = vesk_at(fhrwob_name, b1 + lv1 + k);
            fhstack.tpvesk = b1 + lv2 - 1;
            rvt = vt2;
            rlen = lv2;
            rec = ec2;
            break;
        case simplification::assign_zero: {
            const std::string zero = one_cell_token("rc", "0.0", errmes);
            // The right operand is '0' or 'z' and has no cells, so the operator's cells go
            // directly behind the left operand, followed by the zero. With lv1 2 and lo 1 the
            // result has 4 cells.
            vesk_room(b1 + lv1 + lo, errmes);
            for (int k = 1; k <= lo; ++k) {
                vesk_at(fhrwob_name, b1 + lv1 + k - 1) = oesk_at(fhrwob_name, fhstack.tpoesk - lo + k);
            }
            vesk_at(fhrwob_name, b1 + lv1 + lo) = zero;
            fhstack.tpvesk = b1 + lv1 + lo;
            rlen = lv1 + lo + 1;
            break;
        }
        case simplification::none: {
            // The pieces of the general combination.
            const bool negation = (op == "R-" && vt1 == '0') || (op == "V-" && vt1 == 'z');
            // Outside a negation a zero on the left must become visible as a cell, as in 0 LT x,
            // since it has none on the stack.
            const bool left_zero_constant = vt1 == '0' && op != "R-";
            bool lp = false, rp = false;
            if (op == "*" || op == "SM") {
                lp = ec1 == 'w';
                rp = ec2 == 'w';
            } else if (op == "/") {
                lp = ec1 == 'w';
                // The right side of a division needs parentheses for 's' as well: a/(b*c) without
                // them would read as (a/b)*c.
                rp = ec2 == 's' || ec2 == 'w';
            } else if (op == "R-" || op == "V-") {
                // Only the right side of a subtraction can change meaning: a-(b+c) needs
                // parentheses, whereas (a+b)-c does not.
                rp = ec2 == 'w';
            } else if (op == "^") {
                // A power puts both operands in parentheses whatever their complexities.
                lp = rp = true;
            }
            if (negation) lp = false;
            const bool right_zero_constant = vt2 == '0';

            // The operator part: its own cells, or a token in their place.
            std::vector<std::string> op_cells;
            // The stacked cells are not used for these three cases. "SM" before an operand of
            // complexity 's' is written as "*", and a negation gets a one-operand token: "RN" for
            // a real value, and for a variable expression "RN" or "VN" according to ec2.
            if (op == "SM" && ec2 == 's') {
                op_cells.push_back(one_cell_token("op", "*", errmes));
            } else if (op == "R-" && vt1 == '0') {
                op_cells.push_back(one_cell_token("op", "RN", errmes));
            } else if (op == "V-" && vt1 == 'z') {
                op_cells.push_back(one_cell_token("op", ec2 == 's' ? "RN" : "VN", errmes));
            } else {
                for (int k = 1; k <= lo; ++k) op_cells.push_back(oesk_at(fhrwob_name, fhstack.tpoesk - lo + k));
            }
            const std::string open = one_cell_token("op", "(", errmes);
            const std::string close = one_cell_token("op", ")", errmes);
            const std::string zero = one_cell_token("rc", "0", errmes);

            const int nleft = negation ? 0 : (left_zero_constant ? 1 : lv1);
            const int nright = right_zero_constant ? 1 : lv2;
            const int leftpart = negation ? 0 : nleft + (lp ? 2 : 0);
            const int oplen = static_cast<int>(op_cells.size());
            const int total = leftpart + oplen + nright + (rp ? 2 : 0);
            // m is the number of cells added. For a * (b+c), with lengths 1 and 3 and one operator
            // cell, the parts are 1 + 1 + 3 + 2 = 7, so m is 3. Room is made for them before any
            // cell moves.
            const int m = total - lv1 - lv2;
            vesk_room(fhstack.tpvesk + m, errmes);

            // Move the right operand up (last cell first), then the left one
            // by one cell when it is parenthesised, then write the tokens.
            const int rstart = b1 + leftpart + oplen + (rp ? 1 : 0);
            if (!right_zero_constant) {
                // In the example above the right operand moves from b1 + 1 to b1 + 3, so the two
                // ranges overlap and the last cell must go first. The move also has to precede the
                // writes below, because the operator and a shifted left operand land on its old
                // cells.
                for (int k = lv2 - 1; k >= 0; --k) {
                    vesk_at(fhrwob_name, rstart + k) = vesk_at(fhrwob_name, b1 + lv1 + k);
                }
            }
            if (!negation) {
                if (lp && !left_zero_constant) {
                    // Shifting by one frees b1 for the opening parenthesis; this too runs from the
                    // last cell down, as each target is the next source.
                    for (int k = lv1 - 1; k >= 0; --k) vesk_at(fhrwob_name, b1 + 1 + k) = vesk_at(fhrwob_name, b1 + k);
                }
                if (left_zero_constant) vesk_at(fhrwob_name, b1 + (lp ? 1 : 0)) = zero;
                if (lp) {
                    vesk_at(fhrwob_name, b1) = open;
                    vesk_at(fhrwob_name, b1 + nleft + 1) = close;
                }
            }
            for (int k = 0; k < oplen; ++k) vesk_at(fhrwob_name, b1 + leftpart + k) = op_cells[static_cast<std::size_t>(k)];
            if (right_zero_constant) vesk_at(fhrwob_name, rstart) = zero;
            if (rp) {
                vesk_at(fhrwob_name, rstart - 1) = open;
                vesk_at(fhrwob_name, rstart + nright) = close;
            }
            fhstack.tpvesk += m;
            rlen = lv1 + lv2 + m;
            combined_type(op, vt1, vt2, ec2, negation, useintvt, rvt, rec);
            break;
        }
    }
    // The fix-mode product was combined as "*" and so came out as 'r'; its real type is that of a
    // variable expression.
    if (fixed_to_sm) rvt = 'v';

    // The result in the left operand's entry; pop the operator and a value.
    vtsk_at(fhrwob_name, top - 1) = rvt;
    velsk_at(fhrwob_name, top - 1) = rlen;
    ecsk_at(fhrwob_name, top - 1) = rec;
    // The operator's cells, its entry and one value go together, so that the lengths on oelsk and
    // velsk still add up to the cells on oesk and vesk.
    fhstack.tpoesk -= lo;
    fhstack.tpopsk -= 1;
    fhstack.tpvtsk -= 1;
    // After the pop, tpvtsk points at the entry just written, so this tests the length of the
    // result.
    if (velsk_at(fhrwob_name, fhstack.tpvtsk) < 0) compiler_stop(fhrwob_name, "E-New LV error");
}

}  // namespace extra_statements
