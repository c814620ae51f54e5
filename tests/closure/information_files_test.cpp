#include "closure/information_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "platform/platform.h"
#include "run_files/run_file_names.h"
#include "tests/input/input_fixture.h"

namespace information_files_test {

using lines = std::vector<std::string>;

// A model as the run's tables hold it.
struct info_model {
    std::vector<std::string> stnam, stlb, stel;
    std::vector<int> ssz, stadd;
    std::vector<char> stelst;
    std::vector<int> ssltsn, ssbgsn;
    std::vector<std::string> vcnam, vclb;
    std::vector<int> ncp, vcnind, vcstn;
    std::vector<char> vcstat;
    std::vector<int> excmp, exlst;  // the closure of the condensed variables
    std::vector<char> bvctp;        // types of the condensed and backsolved variables
};

// The toy model: set COM = (AGR, MAN); p_X, p_Y, p_Z (COM) and c_T condensed,
// p_S (COM) backsolved, f_Y (COM) omitted. Closure: component 2 of p_X,
// component 1 of p_Y and c_T exogenous.
info_model toy() {
    info_model m;
    m.stnam = {"COM"};
    m.stlb = {"Goods"};
    m.stel = {"AGR", "MAN"};
    m.ssz = {2};
    m.stadd = {1};
    m.stelst = {'k'};
    m.vcnam = {"p_X", "p_Y", "p_Z", "c_T", "p_S", "f_Y"};
    m.vclb = {"Percentage change in X", "Percentage change in Y", "Percentage change in Z", "Change in T",
              "Percentage change in S", "Shifter of Y"};
    m.ncp = {2, 2, 2, 1, 2, 2};
    m.vcnind = {1, 1, 1, 0, 1, 1};
    m.vcstn = {1, 1, 1, 1, 1};
    m.vcstat = {'c', 'c', 'c', 'c', 'b', 'o'};
    m.excmp = {1, 1, 0, 1};
    m.exlst = {2, 1};
    m.bvctp = {'p', 'p', 'p', 'c', 'p'};
    return m;
}

// The edges: a set of unknown (negative) size, a partly exogenous variable
// with runs, one with no components, a substituted and an omitted variable
// in front of listed ones, a subset relation.
info_model edges() {
    info_model m;
    m.stnam = {"COM", "REG"};
    m.stlb = {"Goods", "Regions"};
    m.stel = {"a", "b", "c"};
    m.ssz = {3, -5};
    m.stadd = {1, 4};
    m.stelst = {'k', 'k'};
    m.ssltsn = {2};
    m.ssbgsn = {1};
    m.vcnam = {"q_o", "y10", "z0", "w", "bk"};
    m.vclb = {"Omitted q", "Ten", "Empty", "Substituted w", "Backsolved"};
    m.ncp = {2, 10, 0, 3, 6};
    m.vcnind = {1, 2, 0, 1, 2};
    m.vcstn = {2, 1, 2, 1, 2, 1};
    m.vcstat = {'o', 'c', 'c', 'B', 'b'};
    m.excmp = {4, 0};
    m.exlst = {2, 3, 4, 7};
    m.bvctp = {'c', 'p', 'p'};
    return m;
}

class InformationFiles : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        clear();
        // a failed opening pauses before it gives up: no waiting here
        platform::set_sleeper([](std::int32_t) {});
    }
    void TearDown() override {
        platform::set_sleeper({});
        clear();
        InputTest::TearDown();
    }
    static void clear() {
        base::reset_termination();
        model_tables::reset_set_tables();
        model_tables::reset_coefficient_tables();
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        memory::reset_work_arrays();
        run_files::reset_run_outputs();
    }

    // Puts m into the run's tables; without the closure when closed is false.
    static void install(const info_model& m, bool closed = true) {
        auto& st = model_tables::st;
        st.numst = static_cast<int>(m.stnam.size());
        st.stnam.values() = m.stnam;
        st.stlb.values() = m.stlb;
        st.ssz.values() = m.ssz;
        st.stadd.values() = m.stadd;
        st.stelst.values() = m.stelst;
        memory::jwinc3.stel.values() = m.stel;
        auto& ss = model_tables::ss;
        ss.numss = static_cast<int>(m.ssltsn.size());
        ss.ssltsn.values() = m.ssltsn;
        ss.ssbgsn.values() = m.ssbgsn;
        auto& vc = model_tables::vc;
        vc.numvc = static_cast<int>(m.vcnam.size());
        vc.vcnam.values() = m.vcnam;
        vc.vclb.values() = m.vclb;
        vc.ncp.values() = m.ncp;
        vc.vcnind.values() = m.vcnind;
        vc.vcstn.values() = m.vcstn;
        vc.vcstat.values() = m.vcstat;
        auto& j1 = memory::jwinc1;
        j1.numcvc = static_cast<int>(m.excmp.size());
        j1.bvctp.values() = m.bvctp;
        if (closed) {
            j1.excmp.values() = m.excmp;
            memory::jwinc5.exlst.values() = m.exlst;
            memory::jwinc5.texlst = static_cast<int>(m.exlst.size());
        }
    }

    static lines file_lines(const std::string& name) {
        std::ifstream in(name);
        lines out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

    static input_test::Outcome write(const std::string& action, const std::string& name) {
        return run([&] {
            std::string errmes;
            closure::write_information_file(action, name, errmes);
        });
    }
};

// The toy model's two files have the same sections. Only the Closure
// Information file shows the closure; the Set/Variable Information file is
// written before the closure exists and reads none (none is installed): every
// status letter is "?" and no component lines appear.
TEST_F(InformationFiles, ToyInformationFiles) {
    const lines head{"#SETS", "    1", "    1 COM                  2  kGoods", "AGR", "MAN", "#VARIABLES", "         5"};
    const lines tail{"#VCSTAT",
                     "ccccb",
                     "#VCTP",
                     "pppcp",
                     "#SUBSETS",
                     "     0",
                     "#NCVARIABLES",
                     "    1",
                     "    6 f_Y                      2     1 oShifter of Y",
                     "    1"};
    struct row {
        std::string action, file, announced;
        bool closed;
        lines variables;
    };
    const row rows[] = {
        {"cli",
         "toy.cli",
         "Closure Information file is",
         true,
         {"    1 p_X                      2     1 xPercentage change in X",
          "    1",
          "        1",
          "        2        2",
          "        0        0",
          "    2 p_Y                      2     1 xPercentage change in Y",
          "    1",
          "        1",
          "        1        1",
          "        0        0",
          "    3 p_Z                      2     1 NPercentage change in Z",
          "    1",
          "    4 c_T                      1     0 XChange in T",
          "    5 p_S                      2     1 NPercentage change in S",
          "    1"}},
        {"svi",
         "toy.svi",
         "Set/Variable Information file is",
         false,
         {"    1 p_X                      2     1 ?Percentage change in X",
          "    1",
          "    2 p_Y                      2     1 ?Percentage change in Y",
          "    1",
          "    3 p_Z                      2     1 ?Percentage change in Z",
          "    1",
          "    4 c_T                      1     0 ?Change in T",
          "    5 p_S                      2     1 ?Percentage change in S",
          "    1"}},
    };
    for (const row& r : rows) {
        clear();
        install(toy(), r.closed);
        const auto o = write(r.action, r.file);
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
        EXPECT_TRUE(o.has(r.announced)) << o.out;
        lines expected = head;
        expected.insert(expected.end(), r.variables.begin(), r.variables.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(file_lines(r.file), expected) << r.action;
    }
}

TEST_F(InformationFiles, RunsUnknownSizesEmptyAndUnlistedVariables) {
    install(edges());
    const auto o = write("cli", "edges.cli");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    const lines expected{
        "#SETS",
        "    2",
        "    1 COM                  3  kGoods",
        "a",
        "b",
        "c",
        "    2 REG                 -1  kRegions",
        "#VARIABLES",
        "         3",
        "    1 y10                     10     2 xTen",
        "    1    2",
        "        4",
        "        2        4",
        "        7        7",
        "        0        0",
        "    2 z0                       0     0 XEmpty",
        "    3 bk                       6     2 NBacksolved",
        "    2    1",
        "#VCSTAT",
        "ccb",
        "#VCTP",
        "cpp",
        "#SUBSETS",
        "     1",
        "     1     2     1",
        "#NCVARIABLES",
        "    2",
        "    1 q_o                      2     1 oOmitted q",
        "    2",
        "    4 w                        3     1 sSubstituted w",
        "    1",
    };
    EXPECT_EQ(file_lines("edges.cli"), expected);
}

// No sets, statuses not known ("?"): #VCSTAT is left out, #VCTP is not.
TEST_F(InformationFiles, UnknownStatusesLeaveOutVcstat) {
    const auto o = run([] {
        std::string errmes;
        int unit = 0;
        std::string desc = "CLIUN ";
        files::zvuni2("new", unit, desc, errmes);
        bool ok = false;
        files::opflpn(unit, "plain.svi", "new", "formatted", ok, errmes);
        ASSERT_TRUE(ok);
        const std::vector<std::string> names{"v"}, labels{"Label"};
        const std::vector<int> ncp{1}, nind{0};
        const std::vector<char> stat{'?'}, types{'p'};
        const closure::information_variables vars{1, names, ncp, stat, nind, labels, {}};
        closure::enwcli("svi", unit, {}, vars, {}, {}, true, types, {false, 0, {}, {}}, errmes);
        files::clseq(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    const lines expected{"#SETS", "    0", "#VARIABLES", "         1", "    1 v                        1     0 ?Label",
                         "#VCTP", "p"};
    EXPECT_EQ(file_lines("plain.svi"), expected);
}

TEST_F(InformationFiles, RefusalsAndStopsLeaveNoFile) {
    install(toy());
    // the file cannot be opened
    auto o = write("cli", "no_such_directory/toy.cli");
    EXPECT_EQ(o.exit_code(), 1) << o.out;
    EXPECT_EQ(o.message(), "E-Unable to open Closure Info file");

    // a name that another output of the run has
    install(toy());
    ASSERT_FALSE(write("svi", "same.txt").stopped());
    o = write("cli", "same.txt");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-File name clash: same.txt");

    // an exogenous list shorter than its counts, in a run that only analyses
    // the closure (the stop returns): the file is removed
    install(toy());
    memory::jwinc5.texlst = 0;
    std::string errmes;
    {
        base::ErrorContext guard("kyjwen1clos");
        o = run([&] { closure::write_information_file("cli", "short.cli", errmes); });
    }
    EXPECT_FALSE(o.stopped());
    EXPECT_EQ(errmes, "E-EXLST too short");
    EXPECT_FALSE(std::filesystem::exists("short.cli"));
    // and the same stop ending the run
    o = write("cli", "short2.cli");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-EXLST too short");
    EXPECT_FALSE(std::filesystem::exists("short2.cli"));
}

}  // namespace information_files_test
