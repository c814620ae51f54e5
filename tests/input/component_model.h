// A small hand-made model for the component tests:
//   sets   1 COM = (agr, food, mfg), 2 REG = (north, south), 3 FOODS = (food, mfg),
//          4 MFG1 = (mfg)
//   subset relations 1: FOODS in COM (map 2, 3), 2: MFG1 in FOODS (map 2)
//   variables 1 p_x(COM,REG) 6 components, 2 gdp (no arguments), 3 p_y(REG),
//             4 q_y(REG,COM), 5 tax (no arguments)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/component_syntax.h"
#include "input/component_statements.h"

namespace input_test {

struct component_model {
    std::vector<std::string> stnam{"COM", "REG", "FOODS", "MFG1"};
    std::vector<int> ssz{3, 2, 2, 1};
    std::vector<char> stelst{'k', 'k', 'k', 'k'};
    std::vector<char> sttp{'n', 'n', 'n', 'n'};
    std::vector<int> elad{1, 4, 6, 8};
    std::vector<std::string> stel{"agr", "food", "mfg", "north", "south", "food", "mfg", "mfg"};
    std::vector<int> ssltsn{3, 4};
    std::vector<int> ssbgsn{1, 3};
    std::vector<std::int64_t> ssios{-9653, -9653};
    std::vector<std::int64_t> ssmpst{1, 3, 0};
    std::vector<int> ssmp{2, 3, 2};

    std::vector<std::string> var{"p_x", "gdp", "p_y", "q_y", "tax"};
    std::vector<int> vectle{6, 1, 2, 6, 1};
    std::vector<int> vcnind{2, 0, 1, 2, 0};
    std::vector<int> vcstn{1, 2, 2, 2, 1};
    std::vector<std::string> cvclvn{"X", "GDP", "Y", "QY", "TAX"};

    input::component_tables tables() const {
        input::component_tables t;
        t.stvaav = true;
        t.numst = 4;
        t.stnam = stnam;
        t.vcnind = vcnind;
        t.vcstn = vcstn;
        t.ssinav = true;
        t.ssz = ssz;
        t.stelst = stelst;
        t.sttp = sttp;
        t.elad = elad;
        t.stel = stel;
        t.numss = 2;
        t.ssltsn = ssltsn;
        t.ssbgsn = ssbgsn;
        t.ssios = ssios;
        t.ssmpst = ssmpst;
        t.nssmp = 3;
        t.ssmp = ssmp;
        return t;
    }
    input::variable_set vars() const { return {5, var, vectle}; }
    input::variable_names names(bool levok = false) const { return {5, var, levok, cvclvn}; }
};

}  // namespace input_test
