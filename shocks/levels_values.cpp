#include "shocks/levels_values.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/convert.h"
#include "base/debug_switches.h"
#include "base/non_finite.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "data/value_writes.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "shocks/shock_support.h"
#include "shocks/shock_values.h"

namespace shocks {

namespace {

using base::str_from_int;
using base::str_from_re;

// The value block of the statement: value k is shock(tshock + ncsh + k).
struct value_block {
    int base = 0;
    float& operator()(int k) const { return memory::jwinc5.shock(base + k); }
};

// Echo of values 1..n of the block against comps(1..n): pairs per line, or
// the "not echoed" line above 200 values (unless debug option 168).
void echo_values(const shock_statement& st, const value_block& value, int n) {
    if (n > maxvaluestoecho && !base::kydebg.on(168)) {
        base::zv_to_out_n("t", 0, "  [Values not echoed - more than ", str_from_int(maxvaluestoecho), " of them]");
        return;
    }
    for (int i = 1; i + 1 <= n; i += 2) {
        base::zv_to_out_n("t", 0, " Component ", str_from_int(comp(st, i)), ", value ", str_from_re(value(i)),
                          " ;  component ", str_from_int(comp(st, i + 1)), ", value ", str_from_re(value(i + 1)));
    }
    if (n % 2 == 1) {
        base::zv_to_out_n("t", 0, " Component ", str_from_int(comp(st, n)), ",  value ", str_from_re(value(n)));
    }
}

// Total of excmp over the variables before vnum that are only partly
// exogenous (those with entries in exlst).
int exogenous_list_skip(int vnum) {
    const auto& m1 = memory::jwinc1;
    int skip = 0;
    for (int j = 1; j < vnum; ++j) {
        if (m1.excmp(j) < m1.cvcncp(j)) skip += m1.excmp(j);
    }
    return skip;
}

// Text of component j for the zero-level message: the variable's component
// label with the coefficient's name in place of the variable's.
bool component_text(const shock_statement& st, const statement_place& place, int j, const std::string& coeff,
                    std::string& text, std::string& errmes) {
    const auto& m1 = memory::jwinc1;
    if (m1.cvcnin(st.vnum) == 0) {
        text = coeff;
        return true;
    }
    if (place.tables == nullptr) {
        // The caller did not hand over the sets and elements: the component
        // cannot be named by its elements.
        stop(errmes, "E-Problem converting component to string", base::prog_err_id);
        return false;
    }
    const input::component_tables& t = *place.tables;
    std::string label(256, ' ');
    int lchar = 0;
    const std::string_view stelst(t.stelst.data(), t.stelst.size());
    base::zvcta2(st.vnum, j, m1.numcvc, m1.cvcnam.values(), t.vcnind, t.vcstn, stelst, t.ssz, t.elad, t.stel, ",",
                 false, label, lchar, errmes);
    if (closure::failed(errmes)) return false;
    label.resize(static_cast<std::size_t>(std::max(lchar, 0)));
    const std::string name = trimmed(m1.cvcnam(st.vnum));
    if (label.size() <= name.size() || label[name.size()] != '(') {
        stop(errmes, "E-Problem converting component to string", base::prog_err_id);
        return false;
    }
    text = coeff + label.substr(name.size());
    return true;
}

enum class kind_of_values { levels, changes, percents, rate };

// The values of a "select from" statement into component order: over some
// components, value k takes the value given for component comps(k); over all
// exogenous components, the values of the exogenous ones are gathered.
bool select_into_component_order(const shock_statement& st, const value_block& value, std::string& errmes) {
    auto& m5 = memory::jwinc5;
    if (st.which == 's') {
        if (st.ncsh != st.number) {
            stop(errmes, "E-Expect NCSH=NUMBER", base::prog_err_id);
            return false;
        }
        for (int k = 1; k <= st.ncsh; ++k) m5.shock(m5.tshock + k) = 0.0F;
        for (int k = 1; k <= st.ncsh; ++k) m5.shock(m5.tshock + k) = value(comp(st, k));
        for (int k = 1; k <= st.ncsh; ++k) value(k) = m5.shock(m5.tshock + k);
        for (int k = 1; k <= st.ncsh; ++k) m5.shock(m5.tshock + k) = 0.0F;
        return true;
    }
    if (st.which != 'a') {
        stop(errmes, "E-Unexpected WHICH", base::prog_err_id);
        return false;
    }
    if (st.ncsh < st.nextra) {
        const int skip = exogenous_list_skip(st.vnum);
        for (int i = 2; i <= st.ncsh; ++i) {
            if (m5.exlst(skip + i) <= m5.exlst(skip + i - 1)) {
                stop(errmes, "E-EXOLIS problem", base::prog_err_id);
                return false;
            }
        }
        // Forward copy: the sources are increasing and never behind i.
        for (int i = 1; i <= st.ncsh; ++i) value(i) = value(m5.exlst(skip + i));
    }
    return true;
}

// Stored shocks of the variables before vnum.
int stored_shocks_before(int vnum) {
    int shksk = 0;
    for (int j = 1; j < vnum; ++j) shksk += memory::jwinc1.shcomp(j);
    return shksk;
}

// The component numbers of a statement over all exogenous components (the
// exogenous ones of the variable, in order); shocks_some is false when the
// statement shocks nothing.
bool component_numbers(shock_statement& st, bool& shocks_some, std::string& errmes) {
    const auto& m1 = memory::jwinc1;
    const int vnum = st.vnum;
    shocks_some = true;
    if (st.which == 'a' && st.number == 0) {
        if (st.ncsh == 0) {
            shocks_some = false;
            return true;
        }
        if (m1.excmp(vnum) != st.ncsh) {
            stop(errmes, "E-Expect NCSH=EXOCOM(VNUM)", base::prog_err_id);
            return false;
        }
        st.number = st.ncsh;
        st.comps.assign(static_cast<std::size_t>(st.number), 0);
        if (m1.cvcncp(vnum) == st.ncsh) {
            for (int i = 1; i <= st.number; ++i) st.comps[static_cast<std::size_t>(i - 1)] = i;
            return true;
        }
        const int skip = exogenous_list_skip(vnum);
        if (skip + st.number > memory::jwinc5.texlst) {
            stop(errmes, "E-SKIP/TEXLIS problem", base::prog_err_id);
            return false;
        }
        for (int i = 1; i <= st.number; ++i) st.comps[static_cast<std::size_t>(i - 1)] = memory::jwinc5.exlst(skip + i);
        return true;
    }
    if (st.which == 's' && st.number > 0) return true;
    if (st.which == 's' && st.number == 0 && st.ncsh == 0) {
        shocks_some = false;
        return true;
    }
    base::zv_to_out_n("t", 0, "WHICH=", std::string(1, st.which), ", NUMBER=", str_from_int(st.number));
    base::zv_to_out_n("t", 0, "VNAME=", st.vname, ", NCSH=", str_from_int(st.ncsh));
    stop(errmes, "E-WHICH/NUMBER problem", base::prog_err_id);
    return false;
}

// Echo of the values read, under the kind of value they are.
void echo_values_read(const shock_statement& st, const value_block& value) {
    if (st.thistp == 'l') {
        base::zv_to_out_1("t", 0, "Final Level values:");
    } else if (st.thistp == 'c') {
        base::zv_to_out_1("t", 0, "Change values:");
    } else if (st.thistp == 'p') {
        base::zv_to_out_1("t", 0, "Percent_change values:");
    } else if (st.thistp == 's' && st.ratepc) {
        base::zv_to_out_1("t", 0, "Rate% values:");
    }
    bool all_equal = true;
    for (int k = 2; k <= st.ncsh; ++k) all_equal = all_equal && value(k) == value(1);
    if (all_equal && st.ncsh > 2) {
        base::zv_to_out_n("t", 0, "  All ", str_from_int(st.ncsh), " are equal to ", str_from_re(value(1)), ".");
    } else {
        echo_values(st, value, st.ncsh);
    }
}

// Where the pre-simulation levels of the variable come from: the values of
// its levels coefficient (csno > 0) or the ORIG_LEVEL value of its
// declaration (csno == -1).
struct levels_source {
    int csno = 0;
    float declared_level = 0.0F;
    std::vector<float> rwork;
    std::string vname;  // the variable's name in the model's table
    std::string coeff;  // the coefficient's name, empty without one

    double level(int j) const {
        return csno > 0 ? static_cast<double>(rwork[static_cast<std::size_t>(j - 1)])
                        : static_cast<double>(declared_level);
    }
};

// The statement kind as a user wrote it, for the message of a variable
// without levels values.
std::string_view kind_word(const shock_statement& st) {
    return st.ratepc ? "rate%" : st.thistp2 == 'l' ? "final_level" : st.thistp2 == 'c' ? "change" : "percent_change";
}

// Stops, with the reason, a statement whose variable has no levels values.
void no_levels_values(const shock_statement& st, const std::string& vname, const std::string& levname,
                      std::string& errmes) {
    if (levname.empty()) {
        base::zv_to_out_n("t", 0, "\\\\n %% No levels values have been specified for variable \"", vname,
                          "\".\\\\n  This linear variable is not associated with a\\\\n    levels variable, "
                          "and there is no ORIG_LEVEL\\\\n     qualifier in its declaration.");
    } else {
        base::zv_to_out_n("t", 0, "\\\\n %% The values of the coefficient \"", levname,
                          "\" giving the levels   values assocated with linear variable \"", vname,
                          "\" are not available.");
    }
    base::zv_to_out_n("t", 0, "  Hence the corresponding \"", kind_word(st), "\" statement is not allowed.");
    stop(errmes, "E-Values of coeff not available", base::user_err_id);
}

// The values of the levels coefficient csno, which must cover every
// component the statement shocks.
bool read_levels_coefficient(const shock_statement& st, levels_source& src, std::string& errmes) {
    const auto& cs = model_tables::cs;
    const int csno = src.csno;
    if (cs.cscalc(csno) != 'y' || cs.cssize(csno) < 0) {
        stop(errmes, "E-Values of coeff " + cs.csnam(csno) + " not calculated", base::prog_err_id);
        return false;
    }
    const std::int64_t size = cs.cssize(csno);
    src.rwork.assign(static_cast<std::size_t>(std::max<std::int64_t>(size, 1)), 0.0F);
    std::array<double, 1> unused_d{};
    std::array<std::int32_t, 1> unused_i{};
    data::kyccuvv("cs", csno, false, "arr-nogaps", false, static_cast<std::int64_t>(src.rwork.size()), src.rwork, 1,
                  false, 1, unused_d, 1, false, 1, unused_i, 1, errmes);
    if (closure::failed(errmes)) return false;
    for (int k = 1; k <= st.number; ++k) {
        // The coefficient has the variable's dimensions; guard the lookup all the same.
        if (comp(st, k) < 1 || comp(st, k) > size) {
            stop(errmes, "E-VCLEV/CVCLVN problem", base::prog_err_id);
            return false;
        }
    }
    return true;
}

// The pre-simulation levels of the statement's variable.
bool find_levels(const shock_statement& st, levels_source& src, std::string& errmes) {
    const auto& m1 = memory::jwinc1;
    const auto& vc = model_tables::vc;
    bool found = false;
    int vcno = 0;
    base::gicfd(m1.cvcnam(st.vnum), vc.numvc, vc.vcnam.values(), 1, vc.numvc, found, vcno, errmes);
    if (closure::failed(errmes)) return false;
    if (!found) {
        stop(errmes, "E-Error finding non-condensed number", base::prog_err_id);
        return false;
    }
    src.csno = vc.vclev(vcno);
    src.vname = trimmed(vc.vcnam(vcno));
    const std::string levname = trimmed(m1.cvclvn(st.vnum));
    if (src.csno == 0) {
        no_levels_values(st, src.vname, levname, errmes);
        return false;
    }
    if (src.csno == -1) {
        if (!levname.empty()) {
            stop(errmes, "E-VCLEV/CVCLVN problem", base::prog_err_id);
            return false;
        }
        bool isok = false;
        base::zvchtr(vc.vclevc(vcno), isok, src.declared_level, errmes);
        if (closure::failed(errmes)) return false;
        if (!isok) {
            stop(errmes, "E-VCLEVC conversion error", base::prog_err_id);
            return false;
        }
    } else if (src.csno < -1) {
        stop(errmes, "E-VCLEV/CVCLVN problem", base::prog_err_id);
        return false;
    } else if (!read_levels_coefficient(st, src, errmes)) {
        return false;
    }
    if (src.csno > 0) src.coeff = trimmed(model_tables::cs.csnam(src.csno));
    return true;
}

// Components 1..counted_to of the variable counted in m: the position among
// the variable's stored shocks of the component reached, counted onwards
// from the last one while the statement's components increase.
struct stored_shock_counter {
    int counted_to = 0;
    int m = 0;

    int position(const statement_place& place, int j) {
        if (j < counted_to) {
            counted_to = 0;
            m = 0;
        }
        for (int i = counted_to + 1; i <= j; ++i) {
            const char s = status(place, i);
            if (s == 'A' || s == 'T' || s == 'a' || s == 't' || s == 'y') ++m;
        }
        counted_to = j;
        return m;
    }
};

// The shock of a percentage-change variable from value v of the given kind
// and the component's pre-simulation level. A zero level takes only a zero
// change or a zero level.
bool percent_change_shock(const shock_statement& st, const statement_place& place, const levels_source& src,
                          kind_of_values given, int j, double v, double level, double& s, std::string& errmes) {
    if (given == kind_of_values::rate) {
        if (level <= 0.0) {
            base::zv_to_out_n("t", 0,
                              "\\\\n %% A pre-simulation value in this Rate% shock is zero or negative.\\\\n  This "
                              "is not allowed. [Pre-sim value is ",
                              str_from_re(static_cast<float>(level)), ".]");
            stop(errmes, "E-Pre-sim value must be positive for Rate%", base::user_err_id);
            return false;
        }
        const double origrate = 100.0 * (level - 1.0);
        const double newrate = (1.0 + v / 100.0) * origrate;
        if (newrate <= -100.0) {
            base::zv_to_out_n("t", 0,
                              "\\\\n %% A post-simulation rate in this Rate% shock is negative\\\\n  and larger "
                              "than 100. This is not allowed.\\\\n  [Pre-sim power is ",
                              str_from_re(static_cast<float>(level)), ", Post-sim ad valorem rate would be ",
                              str_from_re(static_cast<float>(newrate)), ".]");
            stop(errmes, "E-Post-sim rate out of range in Rate% case", base::user_err_id);
            return false;
        }
        const double newpower = 1.0 + newrate / 100.0;
        s = 100.0 * (newpower - level) / level;
    } else if (given == kind_of_values::percents) {
        s = v;
    } else if (level == 0.0) {
        if (v != 0.0) {
            const std::string cvname = trimmed(memory::jwinc1.cvcnam(st.vnum));
            std::string text;
            const std::string source = src.csno > 0 ? src.coeff : src.vname;
            if (!component_text(st, place, j, source, text, errmes)) return false;
            if (src.csno > 0) {
                base::zv_to_out_n("t", 0, "\\\\n %% Coefficient \"", src.coeff,
                                  "\" corresponding to linear variable \"", cvname,
                                  "\".\\\\n  Original levels value of ", text, " is zero.");
            } else {
                // Levels value from the declaration: there is no coefficient to name.
                base::zv_to_out_n("t", 0, "\\\\n %% ORIG_LEVEL value of linear variable \"", cvname,
                                  "\".\\\\n  Original levels value of ", text, " is zero.");
            }
            const bool levels = given == kind_of_values::levels;
            base::zv_to_out_n("t", 0, "  Cannot ", levels ? "move to levels value" : "change value by", " ",
                              str_from_re(static_cast<float>(v)), " via a percentage-change shock.");
            stop(errmes,
                 levels ? "E-LEVEL not possible via %-change shock" : "E-CHANGE not possible via %-change shock",
                 base::user_err_id);
            return false;
        }
        s = 0.0;
    } else if (given == kind_of_values::levels) {
        s = 100.0 * (v - level) / level;
    } else {
        s = 100.0 * v / level;
    }
    return true;
}

// The shock of a change variable from value v of the given kind and the
// component's pre-simulation level; rate% values do not apply to it.
bool change_shock(const shock_statement& st, kind_of_values given, double v, double level, double& s,
                  std::string& errmes) {
    switch (given) {
        case kind_of_values::levels: s = v - level; break;
        case kind_of_values::changes: s = v; break;
        case kind_of_values::percents: s = v * level / 100.0; break;
        case kind_of_values::rate:
            base::zv_to_out_n("t", 0, "\\\\n %% Change variables such as \"", trimmed(memory::jwinc1.cvcnam(st.vnum)),
                              "\" are not allowed in\\\\n    Rate% shock statements.");
            stop(errmes, "E-Change variables not allowed with Rate%", base::user_err_id);
            return false;
    }
    return true;
}

// Each value of the statement becomes the shock of its component. A
// component shocked before, under a statement of the other kind over all
// components, starts from its level after that shock.
bool convert_components(const shock_statement& st, const statement_place& place, const levels_source& src,
                        const value_block& value, std::string& errmes) {
    const auto& m5 = memory::jwinc5;
    const char type = memory::jwinc1.cvctp(st.vnum);
    const kind_of_values given = st.ratepc               ? kind_of_values::rate
                                 : st.thistp2 == 'l'     ? kind_of_values::levels
                                 : st.thistp2 == 'c'     ? kind_of_values::changes
                                                         : kind_of_values::percents;
    const bool crosses = st.thistp == 'a' && ((st.thistp2 == 'c' && type == 'p') || (st.thistp2 == 'p' && type == 'c'));
    stored_shock_counter stored;
    for (int k = 1; k <= st.number; ++k) {
        const int j = comp(st, k);
        const double v = static_cast<double>(value(k));
        double level = src.level(j);
        if (crosses && status(place, j) == 'A') {
            const float existing = m5.shock(place.shksk + stored.position(place, j));
            if (type == 'c') {
                level += static_cast<double>(existing);
            } else {
                const float factor = existing / 100.0F + 1.0F;
                level *= static_cast<double>(factor);
            }
        }
        if (type != 'c' && type != 'p') {
            stop(errmes, std::string("E-Unexpected CVCTP: ") + type, base::prog_err_id);
            return false;
        }
        double s = v;
        const bool converted = type == 'c' ? change_shock(st, given, v, level, s, errmes)
                                           : percent_change_shock(st, place, src, given, j, v, level, s, errmes);
        if (!converted) return false;
        value(k) = static_cast<float>(s);
    }
    return true;
}

// Echo of the shocks, under the variable's kind.
void echo_shocks(const shock_statement& st, const value_block& value) {
    const char type = memory::jwinc1.cvctp(st.vnum);
    if (type == 'c') {
        base::zv_to_out_1("t", 0, "Shock values (changes):");
    } else if (type == 'p') {
        base::zv_to_out_1("t", 0, "Shock values (percent changes):");
    }
    echo_values(st, value, st.ncsh);
}

}  // namespace

void convert_levels_values(shock_statement& st, statement_place& place, std::string& errmes) {
    const value_block value{memory::jwinc5.tshock + st.ncsh};
    if (st.select && !select_into_component_order(st, value, errmes)) return;
    place.shksk = stored_shocks_before(st.vnum);
    bool shocks_some = true;
    if (!component_numbers(st, shocks_some, errmes)) return;
    if (shocks_some && st.ncsh > 0) echo_values_read(st, value);

    const bool converts = st.thistp2 == 'l' || st.thistp2 == 'c' || st.thistp2 == 'p' || st.ratepc;
    if (!converts) return;
    levels_source src;
    if (!find_levels(st, src, errmes)) return;
    if (!convert_components(st, place, src, value, errmes)) return;
    if (st.ncsh > 0 && shocks_some) echo_shocks(st, value);
}

void check_finite_shocks(const shock_statement& st, const statement_place& place, const input::zvcm_module& cm,
                         std::string& errmes) {
    if (st.ncsh <= 0) return;
    const value_block value{memory::jwinc5.tshock + st.ncsh};
    for (int k = 1; k <= st.number; ++k) {
        const float v = value(k);
        if (std::isfinite(v)) continue;
        std::string text;
        if (!component_text(st, place, comp(st, k), trimmed(st.vname), text, errmes)) return;
        base::say(std::string(statement_text::nl) + " %% The shock to " + text + " in this statement is " +
                  base::non_finite_text(v) + "." + std::string(statement_text::nl) +
                  "    A shock must be a finite number.");
        show_statement(cm, st.cmdnum, st.valpos, errmes);
        stop(errmes, "E-Shock value not finite", base::user_err_id);
        return;
    }
}

}  // namespace shocks
