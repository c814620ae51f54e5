// The arithmetic error report of a model action.
#include "base/arith_report.h"

#include <algorithm>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace base {

namespace {

// Prints the arithmetic error report for a failed model action and then stops the run as a user
// error. kyier picks its wording from the code it is given: direct codes are looked up in a table
// of problems, while -100 and below come from a caller that has already described the problem.
// What happened, with which values and active indices, is read from the shared aritherror record,
// which must be filled before the call. Names of sets and elements, and the expression itself,
// come through hooks registered beforehand, with plain numbers as a fallback for the names.
// kyierheader separately builds short keys for actions.
arith_report_hooks& hooks() {
    static arith_report_hooks h;
    return h;
}

std::string real_text(float x) { return str_from_re(x).chars(); }

std::string quoted(std::string_view text) { return std::string("\"").append(trim_right(text)).append("\""); }

// One direct error code and its wording. value_kind decides which of the two recorded operands are
// printed and therefore which labels matter; unused labels are empty.
struct problem_row {
    int code;
    std::string_view heading;  // the problem, without the common "This occurred first when" line
    int value_kind;            // 0 none, 1 errorrval1 after the label, 2 errorrval2, 3 both
    std::string_view label1;
    std::string_view label2;
    std::string_view final_text;
};

// Codes must be unique, since the lookup goes through the whole table and keeps the last match.
// Several codes share a wording, such as 11 and 21, but 14 and 24 differ: the first is a
// non-integer power, the second an integer expression.
constexpr problem_row rows[] = {
    {2, "Division by zero when this is not allowed.", 1, "    numerator=", "", "E-Division by zero"},
    {3, "Division of zero by zero when this is not allowed.", 0, "", "", "E-Unexpected division of zero by zero"},
    {4, "Division of a nonzero by zero when this is not allowed.", 1, "    nonzero numerator=", "",
     "E-Unexpected division of nonzero by zero"},
    {11, "Zero raised to the power zero.", 0, "", "", "E-Zero raised to power zero"},
    {21, "Zero raised to the power zero.", 0, "", "", "E-Zero raised to power zero"},
    {12, "Zero raised to a negative power.", 2, "    power = ", "", "E-Zero raised to negative power"},
    {22, "Zero raised to a negative power.", 2, "    power = ", "", "E-Zero raised to negative power"},
    {13, "Negative number raised to the power zero.", 1, "    negative number = ", "",
     "E-Negative number raised to power zero"},
    {23, "Negative number raised to the power zero.", 1, "    negative number = ", "",
     "E-Negative number raised to power zero"},
    {14, "Negative number raised to non-integer power.", 3, "    negative = ", ", non-integer power= ",
     "E-Negative raised to non-integer power"},
    {24, "Integer raised to negative power in an integer expression.", 3, "    integer = ", ", negative power = ",
     "E-integer raised to negative power in int expression"},
    {31, "Attempt to take square root of a negative number.", 1, "    value of square root argument is ", "",
     "E-square root of a negative number"},
    {32, "Attempt to take LOGE of zero or of a negative number.", 1, "    value of LOGE argument is ", "",
     "E-loge of zero or of a negative number"},
    {33, "Attempt to take LOG10 of zero or of a negative number.", 1, "    value of LOG10 argument is ", "",
     "E-log10 of zero or of a negative number"},
    {34, "Attempt to take LOGNORMAL of zero or of a negative number.", 1, "    value of LOGNORMAL argument is ", "",
     "E-LOGNORMAL of zero or of a negative number"},
    {35, "Attempt to take CUMLOGNORMAL of zero or of a negative number.", 1,
     "    value of CUMLOGNORMAL argument is ", "", "E-CUMLOGNORMAL of zero or of a negative number"},
};

}  // namespace

// Replaces the whole set of hooks, so a later call drops hooks that it leaves empty.
void set_arith_report_hooks(arith_report_hooks h) { hooks() = std::move(h); }

// The order of output is: what failed, the active indices, the expression and its values, then the
// closing lines and the stop. errmes is also an input, because a text beginning with E cuts the
// report short.
void kyier(int ier, int axtun, std::string& errmes) {
    BRANTEL_CALLINFO("KYIER ");
    const aritherror_module& ae = aritherror;
    std::string final_text;

    if (ier == 1) {
        error_stop("KYIER ", "E-Do not expect IER=1 here", prog_err_id);
        return;
    }
    // Codes above -100 are direct. Of the rest, -120 means that an update was being completed, and
    // others, such as -100, print the general sentence. So 14 is looked up in the table, while
    // -100 is not.
    const bool update_completion = ier == -120;
    const bool direct = ier > -100;
    if (update_completion) {
        say("\\\\n   This occurred while completing " + std::string(trim_right(ae.currentaction)) + ".");
        final_text = "E-Arithmetic error";
    } else if (!direct) {
        say("\\\\n   This occurred doing " + std::string(trim_right(ae.currentaction)) + ",\\\\n    " +
            std::string(trim_right(ae.currentaction2)) + ".");
        final_text = "E-Arithmetic error";
    } else {
        say("\\\\n    Arithmetic error report\\\\n    -----------------------");
        say("\\\\n %% Error doing " + std::string(trim_right(ae.currentaction)) + ",\\\\n    " +
            std::string(trim_right(ae.currentaction2)) + ".");
        const problem_row* row = nullptr;
        for (const problem_row& r : rows) {
            if (r.code == ier) {
                row = &r;
            }
        }
        // A direct code without a row, for example 5, is treated as a program error rather than an
        // error in the user's model.
        if (row == nullptr) {
            set_errmes(errmes, "E-Unexpected IER=" + str_from_int(ier).chars());
            error_stop("KYIER ", errmes, prog_err_id);
            return;
        }
        say("\\\\n    " + std::string(row->heading) + "\\\\n    This occurred first when:\\\\n");
        // Kind 3 prints both operands on one line: for code 14 the negative number comes from
        // errorrval1 and the power from errorrval2.
        switch (row->value_kind) {
            case 1:
                say(std::string(row->label1) + real_text(ae.errorrval1));
                break;
            case 2:
                say(std::string(row->label1) + real_text(ae.errorrval2));
                break;
            case 3:
                say(std::string(row->label1) + real_text(ae.errorrval1) + std::string(row->label2) +
                    real_text(ae.errorrval2));
                break;
            default:
                break;
        }
        final_text = std::string(row->final_text);
    }
    // Nothing above writes errmes and then continues, so this tests what the caller passed in.
    // With an E text already there, the report ends after its first part and no stop is raised.
    if (errmes.substr(0, 1) == "E") {
        return;
    }

    // Active indices of a direct report.
    if (direct) {
        // The recorded count is limited to 0 to 10 before it is used to index the arrays, so a
        // count of 12 lists ten indices and a negative one lists none.
        const int n = std::clamp(ae.numactiveind, 0, 10);
        if (n == 1) {
            say("    (There is 1 active index)");
        } else if (n > 1) {
            say("    (There are " + std::to_string(n) + " active indices)");
        }
        for (int i = 1; i <= n; ++i) {
            const int setno = ae.errorindsetno[static_cast<std::size_t>(i - 1)];
            const int val = ae.errorindval[static_cast<std::size_t>(i)];
            // Each name hook is optional by itself. Without it, set 3 appears as "set 3" and
            // element 5 as "element 5".
            const std::string set = hooks().set_name ? hooks().set_name(setno) : "set " + std::to_string(setno);
            const std::string elt =
                hooks().element_name ? hooks().element_name(setno, val) : "element " + std::to_string(val);
            say("    index " + quoted(ae.errorindname[static_cast<std::size_t>(i - 1)]) + " from set " + quoted(set) +
                ", value " + quoted(elt) + " (element " + std::to_string(val) + ")");
        }
    }

    // The expression, its operands and the values it uses.
    bool name_the_action = true;
    // The hook prints the expression and its operands, and its result says whether the action
    // still needs to be named afterwards. With no hook registered, the action is named.
    if (hooks().expression_and_values) {
        name_the_action = hooks().expression_and_values(ier, axtun, direct, errmes);
    }

    if (name_the_action) {
        say("\\\\n    This occurred doing " + std::string(trim_right(ae.currentaction)) + ",\\\\n    " +
            std::string(trim_right(ae.currentaction2)) + ".");
    }
    std::string mr_errmes(70, ' ');
    manreftt("diz9.7.4", "[See section 7.4 of ZAV-9.]", mr_errmes);
    say("\\\\n    If you have a log file search for \"Arithmetic error report\" to locate the\\\\n    start of the report.");
    say("\\\\n    End of arithmetic error report\\\\n    ------------------------------");
    // Overwrites whatever the hook may have left in errmes, so the stop carries the text chosen
    // from the code: the row's own for a direct report, the general one otherwise.
    set_errmes(errmes, final_text);
    error_stop("KYIER ", errmes, user_err_id);
}

// Makes a key from the kind and one or two numbers: "fm" with 12 gives FM12, "sm" with 3 and 7
// gives SME3V7, and "bs" with the same numbers gives BSE3V7. For "fm" and "ud" the second number
// is ignored.
void kyierheader(std::string_view actp, int actno1, int actno2, std::string& thisheader, int& lenthisheader,
                 std::string& errmes) {
    BRANTEL_CALLINFO("KYIERHeader");
    const std::string kind(trim_right(actp));
    const std::string text1 = std::to_string(actno1);
    const std::string text2 = std::to_string(actno2);
    std::string header;
    if (kind == "fm") {
        header = "FM" + text1;
    } else if (kind == "ud") {
        header = "UD" + text1;
    } else if (kind == "sm") {
        header = "SME" + text1 + "V" + text2;
    } else if (kind == "bs") {
        header = "BSE" + text1 + "V" + text2;
    } else {
        // For an unknown kind, thisheader and lenthisheader keep their old values; only errmes is
        // set before the stop.
        set_errmes(errmes, "E-Unexpected ACTP: " + std::string(actp) + " [Expect fm,sm,bs or ud]");
        error_stop("KYIERHeader", errmes, prog_err_id);
        return;
    }
    // The length counts the key alone, so a caller can cut thisheader to it when the field is
    // longer than the key.
    lenthisheader = static_cast<int>(header.size());
    set_errmes(thisheader, header);
}

}  // namespace base
