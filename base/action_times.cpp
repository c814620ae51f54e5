// CPU and wall time of model actions.
#include "base/action_times.h"

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace base {

namespace {

// Times single model actions for the statement routines and prints what it measured. kyicpu1act
// reads a clock before the work; kycpu1act reads the same clock after it, stores the seconds in
// the model tables and writes one line, or, with a negative igno, ranks the stored times instead.
// Both reach the tables through one registered function, which is held here and called afresh for
// each request, so registration has to come first. The wording comes from kycpu1actstring, which
// walks from a number to the names behind it, and from kycpu1actcpustring, which turns seconds
// into text.
std::function<action_time_tables()>& tables_source() {
    // A function-local static is constructed at the first call, so registration also works from
    // another file's static initialisation.
    static std::function<action_time_tables()> source;
    return source;
}

// The model tables; false (after a stop that is passed over) when start-up
// has not registered them.
bool tables(std::string_view caller, action_time_tables& t) {
    // Calling an empty std::function would throw, hence the test first. On the false return t
    // keeps its old contents, so callers leave at once.
    if (!tables_source()) {
        error_stop(caller, "E-The model tables have not registered their CPU-time columns", prog_err_id);
        return false;
    }
    // The struct holds spans and pointers, so no table data is copied and writes made through t
    // land in the model's own columns.
    t = tables_source()();
    return true;
}

// Trailing blanks are ignored, so a padded "fm  " is accepted as "fm".
bool known_kind(std::string_view acttp) {
    const std::string_view k = trim_right(acttp);
    return k == "fm" || k == "sm" || k == "bs" || k == "ud";
}

// A kind that is none of the first three gets the update count; callers run check_kind beforehand
// to report unknown kinds.
int threads_for(const action_time_tables& t, std::string_view acttp) {
    const std::string_view k = trim_right(acttp);
    if (k == "fm") return t.numthreadsforfm;
    if (k == "sm") return t.numthreadsforsm;
    if (k == "bs") return t.numthreadsforbs;
    return t.numthreadsforud;
}

// Element n (1-based) of a table, checked.
template <class T>
const T& at(std::span<const T> table, int n, std::string_view what) {
    // The test for n below 1 comes first, so the cast to an unsigned size never sees a negative
    // number. With 5 elements, n = 5 reads element 4 and n = 6 is reported.
    if (n < 1 || static_cast<std::size_t>(n) > table.size()) {
        error_stop("KYCPU1Act", "E-" + std::string(what) + " number " + std::to_string(n) + " is out of range",
                   prog_err_id);
    }
    return table[static_cast<std::size_t>(n - 1)];
}

// Entry n (1-based) of a time column; the run driver allocates each column
// with room for every formula, variable or coefficient.
float& slot(std::span<float> times, int n, std::string_view what) {
    if (n < 1 || static_cast<std::size_t>(n) > times.size()) {
        error_stop("KYCPU1Act",
                   "E-CPU time of " + std::string(what) + " number " + std::to_string(n) + " is outside its table",
                   prog_err_id);
    }
    return times[static_cast<std::size_t>(n - 1)];
}

void check_kind(std::string_view acttp, std::string_view caller) {
    if (!known_kind(acttp)) {
        error_stop(caller, "E-Unexpected ACTTP: " + std::string(acttp), prog_err_id);
    }
}

// A start value and its end value must come from the same clock. Both callers choose it by whether
// the kind uses more than one thread, so that count has to stay the same between the two calls.
double clock_now(bool wall) {
    if (wall) {
        return zvwalltime();
    }
    double t = 0.0;
    std::string errmes(70, ' ');
    zvcpud(t, errmes);
    return t;
}

void write_time_line(bool wall, float t, std::string_view description) {
    // Twenty characters hold the longest texts: the F14.4 field has 14 and "less than 0.0001" has
    // 16. The padding is trimmed again below.
    std::string text(20, ' ');
    std::string errmes(70, ' ');
    kycpu1actcpustring(t, text, errmes);
    zv_to_out_1("t", 0,
                str(std::string(wall ? " [Elapsed " : " [CPU ") + std::string(trim_right(text)) + " sec. " +
                    std::string(trim_right(description)) + ".]"));
}

// Returns the text with the padding of its 256-character field; write_time_line trims it. For
// "ud", igno is a coefficient number, otherwise a statement number.
std::string describe(std::string_view acttp, int igno, std::string_view varname) {
    std::string actstring(256, ' ');
    std::string errmes(70, ' ');
    kycpu1actstring(acttp, igno, varname, actstring, errmes);
    return actstring;
}

}  // namespace

void set_action_time_tables(std::function<action_time_tables()> source) {
    tables_source() = std::move(source);
}

// When the tables are not registered, startcpuvalue is left as the caller set it.
void kyicpu1act(std::string_view acttp, double& startcpuvalue, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("KYICPU1Act");
    check_kind(acttp, "KYICPU1Act");
    action_time_tables t;
    if (!tables("KYICPU1Act", t)) return;
    startcpuvalue = clock_now(threads_for(t, acttp) > 1);
}

// An exact zero is kept apart from a time that only rounds to zero: 0 gives "zero", 0.00003 gives
// "less than 0.0001", and 12.5 gives "12.5000" with the leading blanks of the field removed.
void kycpu1actcpustring(float cpuseconds, std::string& cpustring, std::string& /*errmes*/) {
    if (cpuseconds == 0.0f) {
        set_errmes(cpustring, "zero");
        return;
    }
    const std::string field = format_real(cpuseconds, "F14.4");
    const std::size_t first = field.find_first_not_of(' ');
    const std::string text = first == std::string::npos ? std::string() : field.substr(first);
    set_errmes(cpustring, text == "0.0000" ? "less than 0.0001" : text);
}

// Builds the text by following numbers through the tables. For "fm", "sm" and "bs" igno is a
// statement number, which igtbn turns into a formula or equation number; for "ud" it is directly a
// coefficient number.
void kycpu1actstring(std::string_view acttp, int igno, std::string_view varname, std::string& actstring,
                     std::string& /*errmes*/) {
    BRANTEL_CALLINFO("KYCPU1ActString");
    action_time_tables tt;
    if (!tables("KYCPU1ActString", tt)) return;
    const action_time_tables* t = &tt;
    const std::string q = "\"";
    const std::string kind(trim_right(acttp));
    std::string text;
    if (kind == "fm") {
        // For example, if igtbn gives 5 for statement 12, the formula is 5 and fmlscn number 5
        // gives the coefficient on its left-hand side.
        const int f = at(t->igtbn, igno, "Statement");
        const int cs = at(t->fmlscn, f, "Formula");
        const std::string line = std::to_string(at(t->iglno, igno, "Statement"));
        // Without a left-hand coefficient there is no name to show, so the line number alone
        // identifies the formula.
        if (cs <= 0) {
            text = "Formula at line number " + line;
        } else {
            const char tp = at(t->fmtp, f, "Formula");
            const std::string name(trim_right(at(t->csnam, cs, "Coefficient")));
            if (tp == 'u') {
                text = "Formula for " + q + name + q + " at line number " + line;
            } else if (tp == 'e') {
                text = "Formula for " + q + name + q + " (introduced in condensation)";
            }
        }
    } else if (kind == "sm" || kind == "bs") {
        const int eq = at(t->igtbn, igno, "Statement");
        text = std::string(kind == "sm" ? "Submat. Var " : "Bsolve. Var ") + q + std::string(trim_right(varname)) +
               q + " eq " + q + std::string(trim_right(at(t->eqnam, eq, "Equation"))) + q;
    } else if (kind == "ud") {
        text = "Update of Coefficient " + q + std::string(trim_right(at(t->csnam, igno, "Coefficient"))) + q;
    } else {
        error_stop("KYCPU1ActString", "E-Unexpected ACTTP: " + std::string(acttp), prog_err_id);
        return;
    }
    set_errmes(actstring, text);
}

// The sign of igno selects the work: positive records and prints one action, zero does nothing,
// negative reports the longest actions of the kind. vcno is used just for recording submatrices
// and backsolves.
void kycpu1act(std::string_view acttp, double startcpuvalue, int igno, int vcno, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("KYCPU1Act");
    check_kind(acttp, "KYCPU1Act");
    if (igno == 0) {
        return;
    }
    action_time_tables t;
    if (!tables("KYCPU1Act", t)) return;
    // Tested for each kind, not just "sm", because the references and the ten-entry view below are
    // formed before the kind is looked at.
    if (t.smtopcpuinfo.size() < 10 || t.minsmtopcputime == nullptr || t.minsmtopcpupos == nullptr) {
        error_stop("KYCPU1Act", "E-The submatrix CPU-time table is not registered", prog_err_id);
        return;
    }
    const bool wall = threads_for(t, acttp) > 1;
    const std::string kind(trim_right(acttp));
    // References into the model tables, so the smallest time and its slot persist from one call to
    // the next.
    float& minsmtopcputime = *t.minsmtopcputime;
    std::int32_t& minsmtopcpupos = *t.minsmtopcpupos;
    const std::span<tpsmcpuinfo> smtopcpuinfo = t.smtopcpuinfo.first(10);

    if (igno > 0) {
        // The clock is read before the description is built and printed, which keeps that work out
        // of the measured time.
        const float secs = static_cast<float>(clock_now(wall) - startcpuvalue);
        std::string description;
        if (kind == "fm") {
            const int f = at(t.igtbn, igno, "Statement");
            if (f > 0) slot(t.fmcputime, f, "formula") = secs;
            description = describe("fm", igno, " ");
        } else if (kind == "sm") {
            description = describe("sm", igno, at(t.vcnam, vcno, "Variable"));
            // The comparison is strict, so a time of zero never enters the list, and once ten
            // entries are in, a time equal to the smallest does not displace it.
            if (secs > minsmtopcputime) {
                const tpsmcpuinfo entry{vcno, at(t.igtbn, igno, "Statement"), secs};
                // Position 0 marks an empty list. The first entry takes slot 1, and the smallest
                // time stays 0 with slot 2 next, so that the following positive time is accepted
                // as well.
                if (minsmtopcpupos == 0) {
                    if (minsmtopcputime != 0.0f) {
                        error_stop("KYCPU1Act", "E-Expect MinSMTopCPUTime zero", prog_err_id);
                        return;
                    }
                    smtopcpuinfo[0] = entry;
                    minsmtopcputime = 0.0f;
                    minsmtopcpupos = 2;
                } else {
                    if (minsmtopcpupos < 1 || minsmtopcpupos > 10) {
                        error_stop("KYCPU1Act", "E-MinSMTopCPUPos out of range", prog_err_id);
                        return;
                    }
                    smtopcpuinfo[static_cast<std::size_t>(minsmtopcpupos - 1)] = entry;
                    // Finds the slot to be overwritten next. With unused slots at 0, times 3.0 and
                    // 1.0 in slots 1 and 2 make the scan stop at slot 3 with smallest time 0; when
                    // ten positive times are stored, it finds the truly smallest one.
                    int pos = 1;
                    for (int k = 2; k <= 10; ++k) {
                        if (smtopcpuinfo[static_cast<std::size_t>(k - 1)].cputime <
                            smtopcpuinfo[static_cast<std::size_t>(pos - 1)].cputime) {
                            pos = k;
                        }
                    }
                    minsmtopcpupos = pos;
                    minsmtopcputime = smtopcpuinfo[static_cast<std::size_t>(pos - 1)].cputime;
                }
            }
        } else if (kind == "bs") {
            description = describe("bs", igno, at(t.vcnam, vcno, "Variable"));
            slot(t.vcbscputime, vcno, "variable") = secs;
        } else {
            // Update times are kept by coefficient, so the statement number goes through igtbn to
            // the update and through udlscn to the coefficient it updates.
            const int k = at(t.udlscn, at(t.igtbn, igno, "Statement"), "Update");
            slot(t.csudcputime, k, "coefficient") = secs;
            description = describe("ud", k, " ");
        }
        write_time_line(wall, secs, description);
        return;
    }

    // The longest actions of the kind. Statement number of each formula, and
    // of each equation.
    std::vector<int> stmt_of;
    const std::string_view stmt_kind = kind == "fm" ? "fm" : "eq";
    for (std::size_t s = 0; s < t.igtp.size() && s < t.igtbn.size(); ++s) {
        if (trim_right(t.igtp[s]) == stmt_kind) {
            const int n = t.igtbn[s];
            if (n >= 1) {
                if (stmt_of.size() < static_cast<std::size_t>(n)) stmt_of.resize(static_cast<std::size_t>(n), 0);
                stmt_of[static_cast<std::size_t>(n - 1)] = static_cast<int>(s + 1);
            }
        }
    }
    auto statement = [&stmt_of](int n) {
        return n >= 1 && static_cast<std::size_t>(n) <= stmt_of.size() ? stmt_of[static_cast<std::size_t>(n - 1)] : 0;
    };

    // Pointers rather than copies, since the search below marks entries in the columns themselves.
    std::vector<float*> candidates;
    if (kind == "fm") {
        for (int k = 1; k <= t.numfm; ++k) candidates.push_back(&slot(t.fmcputime, k, "formula"));
    } else if (kind == "bs") {
        for (int k = 1; k <= t.numvc; ++k) candidates.push_back(&slot(t.vcbscputime, k, "variable"));
    } else if (kind == "ud") {
        for (int k = 1; k <= t.numcs; ++k) candidates.push_back(&slot(t.csudcputime, k, "coefficient"));
    } else {
        for (tpsmcpuinfo& s : smtopcpuinfo) candidates.push_back(&s.cputime);
    }
    struct found_entry {
        int index;  // 1-based among the candidates
        float time;
    };
    std::vector<found_entry> found;
    // Ten passes, each taking the largest time still unmarked. Ties go to the higher index because
    // of >=: times 2, 5, 5 are found in the order 3, 2, 1.
    for (int search = 0; search < 10; ++search) {
        float largest = 0.0f;
        int index = 0;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            if (*candidates[k] >= largest) {
                largest = *candidates[k];
                index = static_cast<int>(k + 1);
            }
        }
        if (largest > 0.0f) {
            // Negating the stored time takes it out of the later passes, which start from 0. The
            // sign stays in the table until a new timing overwrites the entry, so found keeps the
            // positive value for printing.
            found.push_back({index, largest});
            *candidates[static_cast<std::size_t>(index - 1)] = -largest;
        }
    }
    if (found.empty()) {
        return;
    }
    const std::string count = std::to_string(found.size());
    const std::string what = kind == "fm"   ? " Formula CPU times follow."
                             : kind == "sm" ? " Submatrix CPU times follow."
                             : kind == "bs" ? " Backsolve CPU times follow."
                                            : " Update CPU times follow.";
    zv_to_out_1("t", 0, str("\\\\nLongest " + count + what));
    for (const found_entry& e : found) {
        std::string description;
        if (kind == "fm") {
            description = describe("fm", statement(e.index), " ");
        } else if (kind == "ud") {
            description = describe("ud", e.index, " ");
        } else if (kind == "bs") {
            // The candidate index is a variable number here; vcbseq leads to its equation and the
            // reverse table to the statement.
            description = describe("bs", statement(at(t.vcbseq, e.index, "Variable")), at(t.vcnam, e.index, "Variable"));
        } else {
            // For submatrices the index is a slot of the top list, whose entry carries its own
            // variable and equation numbers.
            const tpsmcpuinfo& s = smtopcpuinfo[static_cast<std::size_t>(e.index - 1)];
            description = describe("sm", statement(s.eqno), at(t.vcnam, s.vcno, "Variable"));
        }
        write_time_line(wall, e.time, description);
    }
    zv_to_out_1("t", 0, str("End of report of longest " + count + " CPU times.\\\\n"));
}

}  // namespace base
