// A small condensed model in the model tables, for the tests of the layout,
// the Condensation Information file and the organising of a pass.
//
// Sets: 1 COM (2 elements), 2 REG (3 elements).
// Variables, in table order (status, arguments, components):
//   1 p_X  c  COM      2   levels values in coefficient X
//   2 x    c  COM,REG  6   original levels in coefficient PX0
//   3 y    b  -        1
//   4 z    B  REG      3
//   5 q    c  REG      3   levels value held by name: "Q0"
//   6 w    o  COM      2
// Equations: 1 E_p_X c COM (2), 2 E_x c COM,REG (6), 3 E_y b - (1),
// 4 E_z e REG (3).
// Coefficients: 1 X (levels of p_X), 2 PX0 (original levels of x, levels of
// no variable).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace condensed_model {

template <class T>
void fill(model_tables::column<T>& c, const std::vector<T>& values) {
    c.release();
    c.allocate(static_cast<int>(values.size()));
    c.values() = values;
}

inline std::vector<std::string> padded(std::vector<std::string> v, std::size_t len) {
    for (auto& s : v) s = base::pad_to(s, len);
    return v;
}

struct variable {
    std::string name;
    char stat;
    std::vector<std::int32_t> sets;
    std::int32_t vclev = 0;
    std::string vclevc;
    std::string label;
};
struct equation {
    std::string name;
    char stat;
    std::vector<std::int32_t> sets;
};
struct coefficient {
    std::string name;
    std::int32_t csdif;
};

struct model {
    std::vector<std::int32_t> ssz{2, 3};
    std::vector<variable> vars{
        {"p_X", 'c', {1}, 1, "", "price of X"},
        {"x", 'c', {1, 2}, 2, "", "x by COM and REG"},
        {"y", 'b', {}, 0, "", "backsolved"},
        {"z", 'B', {2}, 0, "", "substituted"},
        {"q", 'c', {2}, -1, "Q0", "  quantity by region"},
        {"w", 'o', {1}, 0, "", "omitted"},
    };
    std::vector<equation> eqs{
        {"E_p_X", 'c', {1}},
        {"E_x", 'c', {1, 2}},
        {"E_y", 'b', {}},
        {"E_z", 'e', {2}},
    };
    std::vector<coefficient> coefs{{"X", 1}, {"PX0", 0}};

    // Puts the model into the tables, with the sizes of the layout already
    // worked out (ncp, neq) and the variable-list lengths of jwinc1.
    void install() const {
        auto& st = model_tables::st;
        st.numst = st.mmnst = static_cast<int>(ssz.size());
        fill(st.ssz, ssz);

        auto& vc = model_tables::vc;
        const int nv = static_cast<int>(vars.size());
        vc.numvc = vc.mmnvc = nv;
        std::vector<std::string> names, lev, labels;
        std::vector<char> stat, pgch, vpq;
        std::vector<std::int32_t> nind, stnp, stn, ncp, vclev, colbf(vars.size(), 0);
        for (const variable& v : vars) {
            names.push_back(base::pad_to(v.name, 15));
            stat.push_back(v.stat);
            pgch.push_back('y');
            vpq.push_back('p');
            nind.push_back(static_cast<std::int32_t>(v.sets.size()));
            stnp.push_back(static_cast<std::int32_t>(stn.size()) + 1);
            std::int32_t n = 1;
            for (std::int32_t s : v.sets) {
                stn.push_back(s);
                n *= ssz[static_cast<std::size_t>(s - 1)];
            }
            ncp.push_back(n);
            vclev.push_back(v.vclev);
            lev.push_back(base::pad_to(v.vclevc, 16));
            labels.push_back(base::pad_to(v.label, 80));
        }
        fill(vc.vcnam, names);
        fill(vc.vcstat, stat);
        fill(vc.vcpgch, pgch);
        fill(vc.vcvpqtype, vpq);
        fill(vc.vcnind, nind);
        fill(vc.vcstnp, stnp);
        fill(vc.vcstn, stn);
        fill(vc.ncp, ncp);
        fill(vc.colbf, colbf);
        fill(vc.vclev, vclev);
        fill(vc.vclevc, lev);
        fill(vc.vclb, labels);
        vc.nvcstn = static_cast<int>(stn.size());
        memory::jwinc1.dvcstn = static_cast<int>(stn.size());

        auto& eq = model_tables::eq;
        eq.numeq = eq.mmneq = static_cast<int>(eqs.size());
        std::vector<std::string> enames, elabels;
        std::vector<char> estat, epgch;
        std::vector<std::int32_t> enind, estn, neq, rowbf(eqs.size(), 0);
        for (const equation& e : eqs) {
            enames.push_back(base::pad_to(e.name, 20));
            elabels.push_back(base::pad_to("label of " + e.name, 80));
            estat.push_back(e.stat);
            epgch.push_back('y');
            enind.push_back(static_cast<std::int32_t>(e.sets.size()));
            std::int32_t n = 1;
            for (std::int32_t s : e.sets) {
                estn.push_back(s);
                n *= ssz[static_cast<std::size_t>(s - 1)];
            }
            neq.push_back(n);
        }
        fill(eq.eqnam, enames);
        fill(eq.eqlb, elabels);
        fill(eq.eqstat, estat);
        fill(eq.eqpgch, epgch);
        fill(eq.eqnind, enind);
        fill(eq.eqstn, estn);
        fill(eq.neq, neq);
        fill(eq.rowbf, rowbf);
        eq.deqstn = eq.neqstn = static_cast<int>(estn.size());

        auto& cs = model_tables::cs;
        cs.numcs = cs.mmncs = static_cast<int>(coefs.size());
        std::vector<std::string> cnames;
        std::vector<std::int32_t> dif;
        for (const coefficient& c : coefs) {
            cnames.push_back(base::pad_to(c.name, 12));
            dif.push_back(c.csdif);
        }
        fill(cs.csnam, cnames);
        fill(cs.csdif, dif);

        std::int32_t nc = 0, nbc = 0;
        for (const variable& v : vars) {
            nc += v.stat == 'c' ? 1 : 0;
            nbc += (v.stat == 'c' || v.stat == 'b') ? 1 : 0;
        }
        memory::jwinc1.numcvc = nc;
        memory::jwinc1.numbvc = nbc;
    }
};

inline void reset_tables() {
    model_tables::reset_set_tables();
    model_tables::reset_coefficient_tables();
    model_tables::reset_eq_group();
    memory::reset_jwinc1();
    memory::reset_jwinc5();
    memory::reset_work_arrays();
}

}  // namespace condensed_model
