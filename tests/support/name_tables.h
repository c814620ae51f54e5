// Name tables of a model as the token readers and the text rebuild see the
// run's tables (names blank-filled to their field lengths), held by the test:
// set by hand for a small model, or taken from a model description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "extra_statements/compiler/token_readers.h"
#include "tools/model_description.h"

namespace test_support {

struct name_tables {
    std::vector<std::string> csnam, vcnam, stnam, stel, innam;
    std::vector<std::int32_t> csnind, vcnind, stszub, stadd;
    std::vector<char> cstp, stelst;

    name_tables() = default;

    // The description's coefficients, variables, sets (every element known)
    // and the given index table (the run's, as the Auxiliary Table file holds
    // it; by default the description's own).
    explicit name_tables(const tools::ModelDescription& d) : name_tables(d, d.index_names) {}
    name_tables(const tools::ModelDescription& d, const std::vector<std::string>& index_names) {
        for (const tools::DescCoef& x : d.coefs) {
            csnam.push_back(base::pad_to(x.name, 12));
            csnind.push_back(static_cast<std::int32_t>(x.args.size()));
            cstp.push_back(x.type);
        }
        for (const tools::DescVar& x : d.vars) {
            vcnam.push_back(base::pad_to(x.name, 15));
            vcnind.push_back(static_cast<std::int32_t>(x.args.size()));
        }
        for (const tools::DescSet& x : d.sets) {
            stnam.push_back(base::pad_to(x.name, 12));
            stelst.push_back('k');
            stadd.push_back(static_cast<std::int32_t>(stel.size()) + 1);
            stszub.push_back(static_cast<std::int32_t>(x.elements.size()));
            for (const std::string& e : x.elements) stel.push_back(base::pad_to(e, 12));
        }
        for (const std::string& x : index_names) innam.push_back(base::pad_to(base::trim_right(x), 12));
    }

    extra_statements::model_names names() const {
        extra_statements::model_names n;
        n.mmncs = static_cast<int>(csnam.size());
        n.csnam = csnam;
        n.csnind = csnind;
        n.mmnvc = static_cast<int>(vcnam.size());
        n.vcnam = vcnam;
        n.vcnind = vcnind;
        n.mmnst = n.numst = static_cast<int>(stnam.size());
        n.stnam = stnam;
        n.stelst = stelst;
        n.stszub = stszub;
        n.stadd = stadd;
        n.mmel = static_cast<int>(stel.size());
        n.stel = stel;
        n.mmnin = static_cast<int>(innam.size());
        n.innam = innam;
        return n;
    }
};

}  // namespace test_support
