// print_singularity_report: which variables cannot be solved for and which
// equations would not be used when the LHS is structurally singular.
#include "lu/print_singularity_report.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace lu {

namespace {

constexpr std::string_view routine = "print_singularity_report";
constexpr std::size_t name_length = 128;

using base::say;

std::string num(int value) { return base::str_from_int(value).chars(); }

// A name as the lists keep it: cut or blank-filled to 128 characters.
std::string list_entry(const std::function<std::string(std::int64_t)>& namer, std::int64_t number) {
    return base::pad_to(namer ? namer(number) : std::string(), name_length);
}

std::string shown(const std::string& entry) { return std::string(base::trim_right(entry)); }

}  // namespace

void print_singularity_report(int strank, bool decomposetr, int totrow, std::span<const std::int32_t> keep,
                              const lhs_names& names) {
    std::string errmes;
    const int n = totrow;
    const int nprob = n - strank;
    say("\\\\n Structural rank is " + num(strank) + ". Hence rank deficiency is " + num(nprob) + ".");
    base::manreftt("diz3.15.1", "[See section 15.1 of ZUD-3.]", errmes);
    base::manreftt("diz3.15.2", "[See section 15.2 of ZUD-3.]", errmes);
    if (nprob <= 0) return;

    // The analysis leaves nprob unmatched rows in KEEP(1..nprob) and nprob
    // unmatched columns in KEEP(N+1..N+nprob); anything else is a fault of
    // the program, never read past the array.
    const auto needed = static_cast<std::size_t>(n) + static_cast<std::size_t>(nprob);
    bool consistent = strank >= 0 && keep.size() >= needed;
    for (int k = 1; consistent && k <= nprob; ++k) {
        const std::int32_t row = keep[static_cast<std::size_t>(k - 1)];
        const std::int32_t col = keep[static_cast<std::size_t>(n + k - 1)];
        consistent = row >= 1 && row <= n && col >= 1 && col <= n;
    }
    if (!consistent) {
        base::set_errmes(errmes, "E-Unmatched rows and columns of the singular LHS are not available");
        base::error_stop(routine, errmes, base::prog_err_id);
        return;
    }

    std::vector<std::string> stsngv;
    std::vector<std::string> stsnge;
    try {
        stsngv.assign(static_cast<std::size_t>(nprob), std::string(name_length, ' '));
        stsnge.assign(static_cast<std::size_t>(nprob), std::string(name_length, ' '));
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(routine, "the lists of singular variables and equations",
                             2 * base::bytes_of<char>(std::int64_t{nprob} * static_cast<std::int64_t>(name_length)));
    }

    // The unmatched rows of the analysed matrix are equations and its
    // unmatched columns variables; the other way round when it was the
    // transpose of the LHS.
    const auto unmatched_row = [&](int k) -> std::int64_t { return keep[static_cast<std::size_t>(k - 1)]; };
    const auto unmatched_col = [&](int k) -> std::int64_t { return keep[static_cast<std::size_t>(n + k - 1)]; };
    const auto variable_of = [&](int k) { return decomposetr ? unmatched_row(k) : unmatched_col(k); };
    const auto equation_of = [&](int k) { return decomposetr ? unmatched_col(k) : unmatched_row(k); };

    // Variables.
    if (nprob > 1) {
        say(" If the equations were used to solve for the other\\\\n  " + num(strank) +
            " endogenous variables, then it would not be possible\\\\n   to solve for the following " + num(nprob) +
            " variables.");
        base::manreftt("diz3.15.2", "[See section 15.2 of ZUD-3.]", errmes);
    }
    for (int k = 1; k <= nprob; ++k) {
        auto& entry = stsngv[static_cast<std::size_t>(k - 1)];
        entry = list_entry(names.column, variable_of(k));
        if (nprob > 1) {
            say("   " + shown(entry));
        } else {
            say("\\\\n If the equations were used to solve for the other\\\\n  " + num(strank) +
                " endogenous variables, then it would not be possible\\\\n  to solve for variable \"" + shown(entry) +
                "\".\\\\n \\\\n");
            base::manreftt("diz3.15.2", "[See section 15.2 of ZUD-3.]", errmes);
        }
    }

    // Equations.
    if (nprob > 1) say("\\\\n The following " + num(nprob) + " equations would not be used.");
    for (int k = 1; k <= nprob; ++k) {
        auto& entry = stsnge[static_cast<std::size_t>(k - 1)];
        entry = list_entry(names.row, equation_of(k));
        if (nprob > 1) {
            say("  " + shown(entry));
        } else {
            say(" Equation \"" + shown(entry) + "\" would not be used.\\\\n");
        }
    }
    if (nprob > 1) say(" ");
}

}  // namespace lu
