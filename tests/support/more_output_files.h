// A Command file of the Brantel model given many more outputs: each a Header
// Array file of its own (x1.har, x2.har, ...) that a header of the base data
// is copied to, so that the run's cost for its outputs can be measured.
#pragma once

#include <string>

namespace test_support {

// `cmf` (one that names the base data BASEDATA, as the shipped examples do)
// with `more` Header Array files, each given the base data's header C059.
inline std::string with_more_output_files(std::string cmf, int more) {
    for (int k = 1; k <= more; ++k) {
        const std::string name = "XH" + std::to_string(k);
        cmf += "xfile (new) " + name + " \"x" + std::to_string(k) + ".har\" ;\n";
        cmf += "xtransfer \"C059\" from file BASEDATA to file " + name + " ;\n";
    }
    return cmf;
}

}  // namespace test_support
