// A small model for the tests of single components, copies and labels: sets
// A = (a, b, c) and B = (p, q) with known elements and U of size 3 whose
// elements are not known, and helpers that add coefficients and variables
// over them and fill their arrays in component order through the model's
// storage procedures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/components.h"
#include "model_tables/coefficient_access.h"
#include "tests/data/set_fixture.h"

namespace data_test {

class ComponentFixture : public SetFixture {
protected:
    int a = 0, b = 0, u = 0;

    void SetUp() override {
        SetFixture::SetUp();
        allocate(10, 40, 40, 5, 20, 8, 3);
        ok([] {
            model_tables::allvc(6, "E-vc");
            auto& cs = model_tables::cs;
            auto& vc = model_tables::vc;
            cs.csstn.release();
            cs.csstn.allocate(60);
            vc.vcstn.release();
            vc.vcstn.allocate(60);
        });
        a = add_known_set("A", {"a", "b", "c"});
        b = add_known_set("B", {"p", "q"});
        set_entry s;
        s.name = "U";
        s.state = 'u';
        s.bound = 3;
        u = add_set(s);
        model_tables::st.ssz(u) = 3;
    }

    // Adds a coefficient of type letter type ("r", "i", "s") over the sets.
    static int add_coefficient(const std::string& name, char type, const std::vector<int>& sets, char iufm = 'n',
                               char postsim = 'n') {
        auto& cs = model_tables::cs;
        const int n = ++cs.numcs;
        const int start = next_argument_slot(cs.csstnp, n - 1, cs.csnind);
        cs.csnam(n) = base::pad_to(name, 12);
        cs.cstp(n) = type;
        cs.csnind(n) = static_cast<std::int32_t>(sets.size());
        cs.csstnp(n) = start;
        for (std::size_t j = 0; j < sets.size(); ++j) cs.csstn(start + static_cast<int>(j)) = sets[j];
        cs.csiufm(n) = iufm;
        cs.cspostsim(n) = postsim;
        cs.cschlen(n) = 4;
        return n;
    }
    // Adds a variable with status letter status over the sets.
    static int add_variable(const std::string& name, const std::vector<int>& sets, char status = 'c') {
        auto& vc = model_tables::vc;
        const int n = ++vc.numvc;
        const int start = next_argument_slot(vc.vcstnp, n - 1, vc.vcnind);
        vc.vcnam(n) = base::pad_to(name, 15);
        vc.vcnind(n) = static_cast<std::int32_t>(sets.size());
        vc.vcstnp(n) = start;
        for (std::size_t j = 0; j < sets.size(); ++j) vc.vcstn(start + static_cast<int>(j)) = sets[j];
        vc.vcstat(n) = status;
        return n;
    }

    // The flat views of a coefficient's current values (allocated when
    // needed), its updated values ("uc"), or a variable's values.
    struct flat_views {
        model_tables::real_view r;
        model_tables::double_view d;
        model_tables::int_view i;
    };
    static flat_views storage(std::string_view kind, int no) {
        flat_views v;
        ok([&] {
            std::string errmes;
            value_pointers p;
            if (kind == "cs") {
                p = current_values(no);
            } else if (kind == "uc") {
                model::registered_model_procedures().ssaluc(model_tables::st.mmnst, model_tables::st.ssz.values(),
                                                            errmes);
                model::kyutp(no, p.r, p.d, errmes);
            } else {
                model::registered_model_procedures().ssalvc(model_tables::st.mmnst, model_tables::st.ssz.values(),
                                                            errmes);
                model::kyvtp(no, p.r, p.d, p.i, p.c, errmes);
            }
            std::int32_t rank = 1;
            data::kyptrdim(kind, no, rank, errmes);
            model_tables::flatten_ptr_array(p.r, p.d, p.i, v.r, v.d, v.i, rank);
        });
        return v;
    }
    static model_tables::real_view real_storage(std::string_view kind, int no) { return storage(kind, no).r; }
    // Fills the values in component order.
    static void fill(std::string_view kind, int no, const std::vector<float>& values) {
        const model_tables::real_view rv = real_storage(kind, no);
        ASSERT_EQ(rv.size(), static_cast<std::int64_t>(values.size()));
        for (std::size_t k = 0; k < values.size(); ++k) rv.first[k] = values[k];
    }
    static std::vector<float> values_of(std::string_view kind, int no) {
        const model_tables::real_view rv = real_storage(kind, no);
        return std::vector<float>(rv.first, rv.first + rv.size());
    }
    static void fill_integers(int csno, const std::vector<std::int32_t>& values) {
        const model_tables::int_view iv = storage("cs", csno).i;
        ASSERT_EQ(iv.size(), static_cast<std::int64_t>(values.size()));
        for (std::size_t k = 0; k < values.size(); ++k) iv.first[k] = values[k];
    }

private:
    // The first free entry of an argument-set list after entries 1..count.
    static int next_argument_slot(const model_tables::column<std::int32_t>& stnp, int count,
                                  const model_tables::column<std::int32_t>& nind) {
        int next = 1;
        for (int k = 1; k <= count; ++k) next = std::max(next, stnp(k) + nind(k));
        return next;
    }
};

}  // namespace data_test
