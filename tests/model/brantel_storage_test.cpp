// Brantel's arrays as its description gives them: the tables are filled from
// the coefficient, variable and set records of models/brantel/brantel.desc (as the
// Auxiliary Table file would fill them), then every array is allocated and
// the shapes are compared with the model's known layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/callbacks.h"
#include "tests/model/model_fixture.h"

namespace model_test {
namespace {

struct record {
    int number = 0;
    std::map<std::string, std::string> fields;
};

// The records of one kind ("coef", "var", "set"): number and key=value fields.
std::vector<record> records(const std::string& kind) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "models" / "brantel" / "brantel.desc";
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<record> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != kind) continue;
        record r;
        words >> r.number >> word;  // the number, then the name
        while (words >> word) {
            const auto eq = word.find('=');
            if (eq != std::string::npos) r.fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
        out.push_back(r);
    }
    return out;
}

std::vector<std::int32_t> argument_sets(const record& r) {
    std::vector<std::int32_t> sets;
    std::istringstream list(r.fields.at("args"));
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item != "-") sets.push_back(std::stoi(item));
    }
    return sets;
}

class BrantelStorage : public SmallModel {
protected:
    void SetUp() override {
        SmallModel::SetUp();
        reset_set_tables();
        reset_coefficient_tables();
        const auto sets = records("set");
        const auto coefs = records("coef");
        const auto vars = records("var");
        ASSERT_FALSE(capture([&] {
                         allst("p", static_cast<int>(sets.size()), "E-st");
                         allcs(static_cast<int>(coefs.size()), "E-cs");
                         allvc(static_cast<int>(vars.size()), "E-vc");
                     })
                         .end);
        // Distinct small sizes, and the 11 result columns of set 54.
        st.numst = static_cast<int>(sets.size());
        for (int s = 1; s <= st.numst; ++s) st.ssz(s) = 2 + s % 5;
        st.ssz(54) = 11;

        cs.numcs = static_cast<int>(coefs.size());
        std::vector<std::vector<std::int32_t>> cs_args;
        for (const auto& r : coefs) {
            ASSERT_EQ(r.number, static_cast<int>(cs_args.size()) + 1);
            cs_args.push_back(argument_sets(r));
            cs.cstp(r.number) = r.fields.at("type")[0];
            cs.csiufm(r.number) = r.fields.count("updated") ? r.fields.at("updated")[0] : 'n';
        }
        fill_arguments(cs_args, cs.csstn, cs.csnind, cs.csstnp);

        vc.numvc = static_cast<int>(vars.size());
        std::vector<std::vector<std::int32_t>> vc_args;
        for (const auto& r : vars) {
            vc_args.push_back(argument_sets(r));
            vc.vcstat(r.number) = r.fields.at("stat")[0];
        }
        fill_arguments(vc_args, vc.vcstn, vc.vcnind, vc.vcstnp);
    }
};

TEST_F(BrantelStorage, TheArraysHaveTheModelsTypesAndShapes) {
    ASSERT_EQ(cs.numcs, 194);
    ok([&] {
        for (int c = 1; c <= cs.numcs; ++c) model::kyal1c(c, errmes);
        storage->ssaluc(st.mmnst, st.ssz.values(), errmes);
        storage->ssalvc(st.mmnst, st.ssz.values(), errmes);
    });

    // Counts by type and rank: 3 integer arrays of rank 1; 191 real arrays,
    // 121 of rank 1, 68 of rank 2, 2 of rank 3.
    std::map<std::pair<model::element_type, int>, int> by_shape;
    for (int c = 1; c <= 194; ++c) {
        const auto& a = storage->coefficients().at(c);
        ASSERT_TRUE(a.allocated()) << c;
        ++by_shape[{a.type(), a.rank()}];
    }
    EXPECT_EQ((by_shape[{model::element_type::integer, 1}]), 3);
    EXPECT_EQ((by_shape[{model::element_type::real, 1}]), 121);
    EXPECT_EQ((by_shape[{model::element_type::real, 2}]), 68);
    EXPECT_EQ((by_shape[{model::element_type::real, 3}]), 2);
    for (int c : {1, 41, 42}) EXPECT_EQ(storage->coefficients().at(c).type(), model::element_type::integer) << c;

    // 42 through pivalues1 over set 11; 192 through prvalues3; 57 one element;
    // 154 over set 6 and the 11 result columns.
    ok([&] { model::kyctp(42, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvip.pivalues1.extent[0], st.ssz(11));
    ok([&] { model::kyctp(192, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues3.extent, (std::array<std::int64_t, 3>{st.ssz(6), st.ssz(11), st.ssz(7)}));
    EXPECT_EQ(cs.cssize(57), 1);
    ok([&] { model::kyctp(154, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues2.extent, (std::array<std::int64_t, 2>{st.ssz(6), 11}));

    // 97 updated-value arrays (74 of rank 1, 22 of rank 2, 1 of rank 3) and
    // 85 variable arrays (62, 22, 1), from 37 to 148.
    std::map<int, int> u_ranks, v_ranks;
    int updated = 0, variables = 0;
    for (int c = 1; c <= 194; ++c) {
        if (!storage->updated_values().allocated(c)) continue;
        ++updated;
        ++u_ranks[storage->updated_values().at(c).rank()];
    }
    for (int v = 1; v <= vc.numvc; ++v) {
        if (!storage->variables().allocated(v)) continue;
        ++variables;
        ++v_ranks[storage->variables().at(v).rank()];
        EXPECT_GE(v, 37);
    }
    EXPECT_EQ(updated, 97);
    EXPECT_EQ(u_ranks, (std::map<int, int>{{1, 74}, {2, 22}, {3, 1}}));
    EXPECT_EQ(variables, 85);
    EXPECT_EQ(v_ranks, (std::map<int, int>{{1, 62}, {2, 22}, {3, 1}}));
    ok([&] { model::kyvtp(78, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues3.extent, (std::array<std::int64_t, 3>{st.ssz(1), st.ssz(3), st.ssz(14)}));
    const auto c = capture([&] { model::kyvtp(42, cvrp, cvdp, cvip, cscp, errmes); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->message, "E-Unexpected VCNO");
}

}  // namespace
}  // namespace model_test
