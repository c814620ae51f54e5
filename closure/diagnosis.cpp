// enecl: the report of an unbalanced closure by argument types.

#include "closure/diagnosis.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <vector>

#include "base/callinfo.h"
#include "base/manref_lookup.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "closure/report_rows.h"
#include "input/component_lists.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace closure {

namespace {

using namespace report_rows;

// The parts of one row joined.
std::string text(std::initializer_list<std::string_view> parts) {
    std::string row;
    for (std::string_view part : parts) {
        row += part;
    }
    return row;
}

// One argument type: its set numbers in argument order.
struct argument_type {
    // The order counts: {1,2} and {2,1} are different types. An empty list is the type of the
    // scalars.
    std::vector<int> sets;
    // Product of the sizes of the sets, so the number of components one variable or equation of
    // this type has. It starts at 1, which is the right count for a scalar with no sets. It is
    // 64-bit because the product outgrows an int quickly: three sets of 2000 elements give
    // 8,000,000,000.
    std::int64_t tcomp = 1;
    bool flagged = false;
};

// Returns false so that a bool function can report and leave in one statement. The void callers
// ignore the value and return straight after the call, since control can come back here with
// errmes set.
bool internal_error(std::string& errmes, std::string_view message) {
    input::detail::stop("ENECL", errmes, message, base::prog_err_id);
    return false;
}

// The argument lists of the variables (all) and of the equations of status 'c'.
bool argument_lists(const enecl_variables& v, const enecl_equations& e, std::vector<std::vector<int>>& vargs,
                    std::vector<std::vector<int>>& eargs, std::string& errmes) {
    const auto n = static_cast<std::size_t>(std::max(v.numcvc, 0));
    // These lengths are checked once here. The later loops over the variables index names, ncp,
    // excmp and endcmp without looking again, so this function has to run before them.
    if (v.names.size() < n || v.ncp.size() < n || v.nin.size() < n || v.excmp.size() < n || v.endcmp.size() < n) {
        return internal_error(errmes, "E-Variable tables shorter than NUMCVC");
    }
    std::size_t off = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto nin = static_cast<std::size_t>(std::max(v.nin[i], 0));
        // Checked before the iterators are formed, since an iterator past the end of stn would be
        // undefined behaviour.
        if (off + nin > v.stn.size()) {
            return internal_error(errmes, "E-CVCSTN shorter than the arguments of the variables");
        }
        // One entry is added for each variable, even one without arguments, so vargs[i] belongs to
        // variable i. The type numbers built from it in report rely on that match.
        vargs.emplace_back(v.stn.begin() + static_cast<std::ptrdiff_t>(off),
                           v.stn.begin() + static_cast<std::ptrdiff_t>(off + nin));
        off += nin;
    }
    const auto neq = static_cast<std::size_t>(std::max(e.numeq, 0));
    if (e.eqstat.size() < neq || e.eqnind.size() < neq) {
        return internal_error(errmes, "E-Equation tables shorter than NUMEQ");
    }
    off = 0;
    for (std::size_t q = 0; q < neq; ++q) {
        const auto nin = static_cast<std::size_t>(std::max(e.eqnind[q], 0));
        if (off + nin > e.eqstn.size()) {
            return internal_error(errmes, "E-EQSTN shorter than the arguments of the equations");
        }
        // eargs holds only the equations kept here, so its index is not an equation number. That
        // is enough, as equations are only counted by type and never listed by name.
        if (e.eqstat[q] == 'c') {
            eargs.emplace_back(e.eqstn.begin() + static_cast<std::ptrdiff_t>(off),
                               e.eqstn.begin() + static_cast<std::ptrdiff_t>(off + nin));
        }
        // Advances for skipped equations too. With argument counts 2, 1, 2 and the middle equation
        // not of status 'c', the third still starts at offset 3; moving this into the block above
        // would make it read from 2.
        off += nin;
    }
    return true;
}

// Gives the index of the type with exactly these sets, or types.size() when there is none yet. The
// caller uses that second value as the index the new type will get.
std::size_t type_of(const std::vector<argument_type>& types, const std::vector<int>& sets) {
    return static_cast<std::size_t>(
        std::find_if(types.begin(), types.end(), [&](const argument_type& t) { return t.sets == sets; }) -
        types.begin());
}

// The variables of one type with some components of one status, and the
// numbers of those only partly of it (from list, whose block for variable i
// starts at offsets[i]).
void list_variables(std::string_view heading, const enecl_variables& v, const std::vector<std::size_t>& vtype,
                    std::size_t t, std::span<const int> counts, std::span<const int> list,
                    const std::vector<int>& offsets, std::string& errmes) {
    say(heading);
    for (std::size_t i = 0; i < vtype.size(); ++i) {
        if (vtype[i] != t || counts[i] <= 0) {
            continue;
        }
        say(trimmed(v.names[i]));
        // A variable wholly of this status is shown by name alone. Component numbers follow only
        // for a partial one, because only partial variables have a block in list.
        if (counts[i] < v.ncp[i]) {
            // offsets comes from the counts alone, so the block is checked against the real length
            // of the list before it is handed to prcmp.
            if (static_cast<std::size_t>(offsets[i]) + static_cast<std::size_t>(counts[i]) > list.size()) {
                internal_error(errmes, "E-Component list shorter than its counts");
                return;
            }
            input::prcmp(0, list, counts[i], offsets[i], 78, errmes);
            if (failed(errmes)) {
                return;
            }
        }
    }
    say(" ;");
}

// Where each variable's block starts in a component list.
std::vector<int> list_offsets(const enecl_variables& v, std::span<const int> counts) {
    std::vector<int> offsets;
    int off = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(v.numcvc); ++i) {
        offsets.push_back(off);
        if (counts[i] < v.ncp[i]) {
            off += std::max(counts[i], 0);
        }
    }
    return offsets;
}

// Set names joined in argument order, such as COM*REG. The set numbers are one-based and are used
// here unchecked, as report has already refused any outside the set table.
std::string joined_names(const argument_type& t, const enecl_sets& s) {
    if (t.sets.empty()) {
        return "SCALARS (ie MACROS)";
    }
    std::string name;
    for (int set : t.sets) {
        if (!name.empty()) {
            name += '*';
        }
        name += trimmed(s.stnam[static_cast<std::size_t>(set - 1)]);
    }
    return name;
}

void report(const enecl_variables& v, const enecl_equations& e, const enecl_sets& s, std::string& errmes) {
    std::vector<std::vector<int>> vargs;
    std::vector<std::vector<int>> eargs;
    if (!argument_lists(v, e, vargs, eargs, errmes)) {
        return;
    }

    // The types in order of first appearance, variables before equations.
    std::vector<argument_type> types;
    std::vector<std::size_t> vtype;
    std::vector<std::size_t> etype;
    std::size_t mxnarg = 0;
    // Both groups go through the same type table, so a variable and an equation with equal
    // argument lists get the same number. vtype then runs parallel to the variables and etype to
    // the equations of status 'c'.
    for (auto* group : {&vargs, &eargs}) {
        auto& owner = group == &vargs ? vtype : etype;
        for (const std::vector<int>& sets : *group) {
            std::size_t t = type_of(types, sets);
            if (t == types.size()) {
                argument_type fresh;
                fresh.sets = sets;
                for (int set : sets) {
                    // Each set number is checked when its type is first met, against both the
                    // names and the sizes. Later uses of type.sets can therefore subtract 1 and
                    // index directly.
                    if (set < 1 || static_cast<std::size_t>(set) > s.stnam.size() ||
                        static_cast<std::size_t>(set) > s.ssz.size()) {
                        internal_error(errmes, "E-Argument set number out of range");
                        return;
                    }
                    fresh.tcomp *= s.ssz[static_cast<std::size_t>(set - 1)];
                }
                // The new type lands at index t, which was the table's size before the push, so t
                // is valid for the owner entry below.
                types.push_back(std::move(fresh));
                mxnarg = std::max(mxnarg, sets.size());
            }
            owner.push_back(t);
        }
    }

    const std::vector<int> exoff = list_offsets(v, v.excmp);
    const std::vector<int> endoff = list_offsets(v, v.endcmp);
    int nbadtp = 0;
    std::vector<std::size_t> flagged;
    // Types are written by number of arguments, scalars first, and in order of first appearance
    // within one number. mxnarg is the longest list met, so no type is missed.
    for (std::size_t k = 0; k <= mxnarg; ++k) {
        for (std::size_t t = 0; t < types.size(); ++t) {
            argument_type& type = types[t];
            if (type.sets.size() != k) {
                continue;
            }
            const auto neqok = static_cast<std::int64_t>(std::count(etype.begin(), etype.end(), t));
            std::int64_t nendal = 0, nendsm = 0, tcndsm = 0, nexasm = 0;
            for (std::size_t i = 0; i < vtype.size(); ++i) {
                if (vtype[i] != t) {
                    continue;
                }
                if (v.endcmp[i] == v.ncp[i]) {
                    ++nendal;
                } else if (v.endcmp[i] > 0) {
                    ++nendsm;
                    tcndsm += v.endcmp[i];
                }
                if (v.excmp[i] > 0) {
                    ++nexasm;
                }
            }
            const std::int64_t tneq = type.tcomp * neqok;
            const std::int64_t tnend = type.tcomp * nendal + tcndsm;
            // With no partly endogenous variable, whole variables are compared with equations.
            // Otherwise components are compared: for sets of size 2 and 3, two equations need 12,
            // while one full variable and one with 4 endogenous components supply 6 + 4 = 10, so
            // the type is flagged.
            type.flagged = nendsm == 0 ? nendal != neqok : tneq != tnend;

            std::string heading = NL + "! " + joined_names(type, s);
            if (k > 0) {
                // Two sets of sizes 2 and 3 are shown as 2x3=6. With a single set the product
                // would only repeat the size, so it is left out, and scalars get no size at all.
                std::string sizes;
                for (int set : type.sets) {
                    if (!sizes.empty()) {
                        sizes += 'x';
                    }
                    sizes += num(s.ssz[static_cast<std::size_t>(set - 1)]);
                }
                heading += text({"  [Size: ", sizes, k >= 2 ? "=" : "", k >= 2 ? num(type.tcomp) : "", ".]"});
            }
            say(heading);
            say(text({"!", num(neqok), " equations"}));
            say(text({"!", num(nendal), " variables with ALL components endogenous"}));
            if (nendsm > 0) {
                say(text({"!", num(nendsm), " var with SOME endog components.  (Total these endog comps is ",
                          num(tcndsm), ".)"}));
                say(text({"!Total equations here is ", num(tneq), ". Total endog comps here is ", num(tnend), "."}));
            }
            if (type.flagged) {
                say(" ?? Possible closure problem here ??");
                ++nbadtp;
                flagged.push_back(t);
            }
            if (nendal + nendsm > 0) {
                list_variables("Endogenous", v, vtype, t, v.endcmp, v.endlst, endoff, errmes);
                if (failed(errmes)) {
                    return;
                }
            }
            if (nexasm > 0) {
                list_variables("Exogenous", v, vtype, t, v.excmp, v.exlst, exoff, errmes);
                if (failed(errmes)) {
                    return;
                }
            }
        }
    }

    // The types are named again in the order they were reported above. A closure with no flagged
    // type ends without this summary.
    if (nbadtp > 0) {
        say(NL + " There may be a problem with the following " + num(nbadtp) + " argument types:");
        for (std::size_t t : flagged) {
            say("  " + joined_names(types[t], s));
        }
        say(" Of course there may be problems with other argument types.");
        base::manreftt("diz3.5.2.6", "[See section 5.2.6 of ZUD-3 for more details.]", errmes);
    }
}

// Views the first n values, limited to what exists: of 5 values, n = 3 gives 3, n = 8 gives 5 and
// n = -1 gives none. A table that is too short thus yields a short span, which the length checks
// in argument_lists, report and list_variables turn into an error.
template <class T>
std::span<const T> first(const std::vector<T>& values, int n) {
    return std::span<const T>(values).first(std::min(values.size(), static_cast<std::size_t>(std::max(n, 0))));
}

}  // namespace

void enecl(const enecl_variables& v, const enecl_equations& e, const enecl_sets& s, std::string& errmes) {
    BRANTEL_CALLINFO("ENECL");
    // The type table and the row texts grow as the report is made, so running out of memory can
    // happen midway, after some rows are already written.
    try {
        report(v, e, s, errmes);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("ENECL", "the argument type table", -1);
    }
}

void enecl(std::string& errmes) {
    const auto& jw = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    const auto& eq = model_tables::eq;
    const auto& st = model_tables::st;
    const int n = jw.numcvc;
    enecl_variables v;
    v.numcvc = n;
    v.names = first(jw.cvcnam.values(), n);
    v.ncp = first(jw.cvcncp.values(), n);
    v.nin = first(jw.cvcnin.values(), n);
    // Passed at full length because the used part is the sum of the argument counts, which
    // argument_lists works out as it goes. eqstn is treated the same way below.
    v.stn = first(jw.cvcstn.values(), jw.cvcstn.size());
    v.excmp = first(jw.excmp.values(), n);
    v.endcmp = first(jw.endcmp.values(), n);
    // Cut at the list's own count, so the check in list_variables is made against the entries in
    // use and not against the storage set aside.
    v.exlst = first(j5.exlst.values(), j5.texlst);
    v.endlst = first(j5.endlst.values(), j5.tndlst);
    enecl_equations e;
    e.numeq = eq.numeq;
    e.eqstat = first(eq.eqstat.values(), eq.numeq);
    e.eqnind = first(eq.eqnind.values(), eq.numeq);
    e.eqstn = first(eq.eqstn.values(), eq.eqstn.size());
    enecl_sets s;
    s.stnam = first(st.stnam.values(), st.numst);
    s.ssz = first(st.ssz.values(), st.numst);
    enecl(v, e, s, errmes);
}

}  // namespace closure
