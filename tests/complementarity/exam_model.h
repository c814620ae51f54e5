// A small model with one complementarity, set up by hand in the model
// tables: sets A = (a, b, c), B = (p, q) and the subset S = (a, c) of A
// over which the complementarity ranges; coefficients OTH(B), XLEV(A) (the
// levels of the complementarity variable x), ELEV(S) (the levels of the
// expression variable e) and LBC(A) (a lower bound that holds no levels
// and, like a parameter read from data, has no updated values);
// variables v0(B) with levels OTH, bv (backsolved, no levels), x(A), e(S)
// and the dummy d(S), the four "c" ones forming the condensed system with
// 9 LHS columns. The complementarity "XQUOTA" has type "B", its lower bound
// the array LBC and its upper bound the scalar text "2.5".
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "complementarity/run_pair_state.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "run_files/run_file_opening.h"
#include "shocks/shock_work_file.h"
#include "startup/command_file_options.h"
#include "tests/data/component_fixture.h"

namespace exam_model {

using data_test::Outcome;

class ExamModel : public data_test::ComponentFixture {
protected:
    int s = 0;                          // the subset S = (a, c)
    int oth = 0, xlev = 0, elev = 0, lbc = 0;  // coefficients
    int v0 = 0, bv = 0, x = 0, e = 0, d = 0;   // variables

    // prelev: v0's two levels, x's three, e's two.
    const std::vector<float> prelev_values{100, 200, 1000, 2000, 3000, 7, 8};

    void SetUp() override {
        ComponentFixture::SetUp();
        complementarity::cp = complementarity::run_state{};
        startup::cmf_options = startup::command_file_options{};
        files::kylg1 = files::kylg1_record{};
        run_files::opened_run_files = run_files::opened_run_files_record{};
        data_test::set_entry sub;
        sub.name = "S";
        sub.bound = 2;
        s = add_set(sub);
        place_elements(s, {"a", "c"});
        const int rel = add_subset(s, a);
        place_map(rel, 1, {1, 3});
        memory::jwinc6.nssmp = 2;

        oth = add_coefficient("OTH", 'r', {b}, 'y');
        xlev = add_coefficient("XLEV", 'r', {a}, 'y');
        elev = add_coefficient("ELEV", 'r', {s}, 'y');
        lbc = add_coefficient("LBC", 'r', {a}, 'n');
        v0 = add_variable("v0", {b});
        bv = add_variable("bv", {a, b}, 'b');
        x = add_variable("x", {a});
        e = add_variable("e", {s});
        d = add_variable("d", {s});
        auto& vc = model_tables::vc;
        auto& cs = model_tables::cs;
        vc.ncp(v0) = 2;
        vc.ncp(bv) = 6;
        vc.ncp(x) = 3;
        vc.ncp(e) = 2;
        vc.ncp(d) = 2;
        vc.vclev(v0) = oth;
        vc.vclev(bv) = 0;
        vc.vclev(x) = xlev;
        vc.vclev(e) = elev;
        vc.vclev(d) = 0;
        for (int c = 1; c <= cs.numcs; ++c) cs.csdif(c) = 0;
        cs.csdif(oth) = v0;
        cs.csdif(xlev) = x;
        cs.csdif(elev) = e;

        condensed_tables();
        ok([&] {
            std::string errmes;
            memory::kyalcp("p", 1, errmes);
        });
        auto& jw = memory::jwcomp;
        jw.numcp = 1;
        jw.cpint_at(1, 1) = xlev;
        jw.cpint_at(2, 1) = elev;
        jw.cpint_at(3, 1) = x;
        jw.cpint_at(4, 1) = e;
        jw.cpint_at(5, 1) = lbc;
        jw.cpint_at(7, 1) = d;
        set_cpchar('B', 'a', 's', "XQUOTA", "", "2.5");
        jw.cpeactol(1) = 1e-5F;
        jw.cpbactol(1) = 1e-5F;

        auto& j5 = memory::jwinc5;
        j5.mmlval = static_cast<int>(prelev_values.size());
        j5.prelev.release();
        j5.prelev.allocate(j5.mmlval);
        j5.prelev.values() = prelev_values;
        j5.mmcomp = 6;

        fill("cs", xlev, {10, 20, 30});
        fill("uc", xlev, {11, 21, 31});
        fill("cs", elev, {1, 2});
        fill("uc", elev, {3, 4});
        fill("cs", lbc, {5, 6, 7});
    }

    // The complementarity's letters, name and bound texts.
    static void set_cpchar(char type, char lbtype, char ubtype, const std::string& name, const std::string& lbtext,
                           const std::string& ubtext) {
        memory::jwcomp.cpchar(1) = std::string{type, lbtype, ubtype} + base::pad_to(name, 20) +
                                   base::pad_to(lbtext, 20) + base::pad_to(ubtext, 20);
    }

    // The condensed variables v0, x, e, d in columns 1-2, 3-5, 6-7, 8-9, all
    // endogenous and unshocked, and the lists sized for them.
    void condensed_tables() {
        auto& j1 = memory::jwinc1;
        auto& j5 = memory::jwinc5;
        constexpr int n = 4;
        j1.mmncvc = n;
        j1.numcvc = n;
        for (auto* c : {&j1.cvcncp, &j1.cvcnin, &j1.excmp, &j1.endcmp, &j1.shcomp, &j1.colbfc}) {
            c->release();
            c->allocate(n);
        }
        j1.cvcnam.release();
        j1.cvcnam.allocate(n);
        j1.cvctp.release();
        j1.cvctp.allocate(n, 'c');
        j1.cvcncp.values() = {2, 3, 2, 2};
        j1.colbfc.values() = {0, 2, 5, 7};
        j1.endcmp.values() = {2, 3, 2, 2};
        j1.cvcnin.values() = {1, 1, 1, 1};
        j1.cvcnam.values() = {base::pad_to("v0", 15), base::pad_to("x", 15), base::pad_to("e", 15),
                              base::pad_to("d", 15)};
        j1.cvcstn.release();
        j1.cvcstn.allocate(n);
        j1.cvcstn.values() = {b, a, s, s};
        j1.totcol = 9;
        j5.mmlist = 20;
        for (auto* c : {&j5.exlst, &j5.endlst, &j5.shlst}) {
            c->release();
            c->allocate(j5.mmlist);
        }
        j5.texlst = j5.tndlst = j5.tshlst = 0;
        j5.mmshk = 9;
        j5.shock.release();
        j5.shock.allocate(j5.mmshk);
        j5.tshock = 0;
    }

    // Makes components comps (1-based) of condensed variable cvn exogenous,
    // or shocked, in the count-and-list form (a whole variable has no list
    // entries); the other variables keep theirs.
    static void set_exogenous(int cvn, const std::vector<int>& comps) {
        auto& j1 = memory::jwinc1;
        exogenous_[static_cast<std::size_t>(cvn - 1)] = comps;
        j1.excmp(cvn) = static_cast<int>(comps.size());
        j1.endcmp(cvn) = j1.cvcncp(cvn) - static_cast<int>(comps.size());
        rebuild_lists();
    }
    static void set_shocked(int cvn, const std::vector<int>& comps) {
        shocked_[static_cast<std::size_t>(cvn - 1)] = comps;
        memory::jwinc1.shcomp(cvn) = static_cast<int>(comps.size());
        rebuild_lists();
    }

    // Opens a new shock work file on unit swkun and writes the run's shocks
    // and lists to it.
    static void write_shock_work_file(int swkun) {
        files::open_request r;
        r.name = "run.swk";
        r.status = files::open_status::replace;
        r.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(swkun, r), files::io_ok);
        ok([&] {
            std::string errmes;
            shocks::write_swk(swkun, errmes);
        });
    }

private:
    // Writes the list blocks of the partly chosen variables.
    static void rebuild_lists() {
        auto& j1 = memory::jwinc1;
        auto& j5 = memory::jwinc5;
        const auto write = [&](const std::vector<std::vector<int>>& chosen, memory::column<std::int32_t>& list,
                               int& total, bool complement) {
            total = 0;
            for (int v = 1; v <= j1.numcvc; ++v) {
                const int all = j1.cvcncp(v);
                std::vector<int> comps = chosen[static_cast<std::size_t>(v - 1)];
                if (complement) {
                    std::vector<int> rest;
                    for (int k = 1; k <= all; ++k) {
                        if (std::find(comps.begin(), comps.end(), k) == comps.end()) rest.push_back(k);
                    }
                    comps = rest;
                }
                const int n = static_cast<int>(comps.size());
                if (n == 0 || n == all) continue;
                for (const int k : comps) list(++total) = k;
            }
        };
        write(exogenous_, j5.exlst, j5.texlst, false);
        write(exogenous_, j5.endlst, j5.tndlst, true);
        write(shocked_, j5.shlst, j5.tshlst, false);
    }
    static inline std::vector<std::vector<int>> exogenous_ = std::vector<std::vector<int>>(4);
    static inline std::vector<std::vector<int>> shocked_ = std::vector<std::vector<int>>(4);

protected:
    void TearDown() override {
        exogenous_.assign(4, {});
        shocked_.assign(4, {});
        complementarity::cp = complementarity::run_state{};
        startup::cmf_options = startup::command_file_options{};
        ComponentFixture::TearDown();
    }
};

}  // namespace exam_model
