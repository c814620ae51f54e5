// A statement's token cells written token by token through the token
// writer, and the small model they are read against: what the tests of the
// expression compiler and its fuzz harness share.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"

namespace test_support {

// The model: coefficients 1 to 3 ("x", "a", "b") over one set, 4 to 11
// scalars "P", "Q", "R", "S", "T", "U", "W", "Y"; variables 1 "v" and 2
// "w", scalars; set 1 "S" of 3 elements, index 1 "i".
struct toy_model {
    std::vector<std::string> csnam{"x", "a", "b", "P", "Q", "R", "S", "T", "U", "W", "Y"};
    std::vector<std::int32_t> csnind{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<char> cstp = std::vector<char>(11, 'r');
    std::vector<std::string> vcnam{"v", "w"};
    std::vector<std::int32_t> vcnind{0, 0};
    std::vector<std::string> stnam{"S"};
    std::vector<char> stelst{'k'};
    std::vector<std::int32_t> stszub{3};
    std::vector<std::int32_t> stadd{1};
    std::vector<std::string> stel{"e1", "e2", "e3"};
    std::vector<std::string> innam{"i"};
    extra_statements::model_names names;

    toy_model() {
        for (auto* list : {&csnam, &vcnam, &stnam, &stel, &innam}) {
            for (std::string& s : *list) s = base::pad_to(s, 12);
        }
        names.mmncs = static_cast<int>(csnam.size());
        names.csnam = csnam;
        names.csnind = csnind;
        names.mmnvc = static_cast<int>(vcnam.size());
        names.vcnam = vcnam;
        names.vcnind = vcnind;
        names.mmnst = names.numst = 1;
        names.stnam = stnam;
        names.stelst = stelst;
        names.stszub = stszub;
        names.stadd = stadd;
        names.mmel = 3;
        names.stel = stel;
        names.mmnin = 1;
        names.innam = innam;
    }
};

// Coefficient numbers of the toy model.
inline constexpr int cs_x = 1, cs_a = 2, cs_b = 3, cs_P = 4, cs_Q = 5, cs_R = 6, cs_S = 7, cs_T = 8, cs_U = 9;
inline constexpr int vc_v = 1, vc_w = 2;
inline constexpr int set_S = 1, index_i = 1;

// A statement's token cells, written token by token.
class statement_cells {
public:
    statement_cells& token(std::string_view tktp, int tkint, std::string_view text = " ") {
        const int stpos = static_cast<int>(cells_.size()) + 1;
        cells_.resize(cells_.size() + 100, std::string(4, ' '));
        int nrec = 0;
        std::string errmes;
        extra_statements::fhttk0(0, static_cast<int>(cells_.size()), "TEST", std::span<std::string>(cells_), stpos,
                                 tktp, tkint, text, nrec, false, errmes);
        cells_.resize(static_cast<std::size_t>(stpos + nrec - 1));
        return *this;
    }
    statement_cells& op(std::string_view name) { return token("op", 0, name); }
    // The cells of another statement part appended.
    statement_cells& then(const statement_cells& more) {
        cells_.insert(cells_.end(), more.cells_.begin(), more.cells_.end());
        return *this;
    }
    // Several operators or scalar coefficients named in one text, one per
    // word: a word that names a scalar of the toy model is that coefficient.
    statement_cells& words(std::string_view text) {
        std::size_t p = 0;
        while (p < text.size()) {
            while (p < text.size() && text[p] == ' ') ++p;
            std::size_t e = p;
            while (e < text.size() && text[e] != ' ') ++e;
            if (e > p) word(text.substr(p, e - p));
            p = e;
        }
        return *this;
    }
    statement_cells& cs(int n) { return token("rv", n); }
    statement_cells& vv(int n) { return token("vv", n); }
    statement_cells& rc(std::string_view text) { return token("rc", 0, text); }
    statement_cells& fn(std::string_view name) { return token("fn", 0, name); }
    statement_cells& in(int n) { return token("in", n); }
    statement_cells& st(int n) { return token("st", n); }
    // A coefficient over the toy set with the index i as its argument.
    statement_cells& cs_i(int n) { return cs(n).in(index_i); }
    // A quantifier or sum-like operator over i in S.
    statement_cells& over_i(std::string_view name) { return op(name).in(index_i).st(set_S); }
    // A call of a function of one argument written in words.
    statement_cells& call(std::string_view name, std::string_view argument) {
        return fn(name).op("(").op("BFARG").words(argument).op("EFARG").op(")");
    }

    const std::vector<std::string>& cells() const { return cells_; }
    int size() const { return static_cast<int>(cells_.size()); }

private:
    void word(std::string_view w) {
        static const std::vector<std::pair<std::string_view, int>> scalars = {
            {"P", cs_P}, {"Q", cs_Q}, {"R", cs_R}, {"S", cs_S}, {"T", cs_T}, {"U", cs_U}};
        for (const auto& s : scalars) {
            if (s.first == w) {
                cs(s.second);
                return;
            }
        }
        if (w == "v") {
            vv(vc_v);
        } else if (w == "w") {
            vv(vc_w);
        } else if (!w.empty() && (w[0] == '#')) {
            rc(w.substr(1));  // a real constant, written #2
        } else {
            op(w);
        }
    }
    std::vector<std::string> cells_;
};

}  // namespace test_support
