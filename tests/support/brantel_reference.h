// An independent calculation of the Brantel model's formulas, for tests that
// compare the model's own results with it.
//
// Given the directory of the model's data files (sets.har, basedata.har and
// params.har, as the build writes them or as model::brantel::write_synthetic_data
// writes them), it reads every coefficient that the model reads, works out
// the sets defined by a condition on the grid cells, and computes every
// formula of the preliminary pass and pass 1 (groups 1 to 10), element by
// element, in long double. The loops and expressions are written out here on
// their own: nothing is shared with the model's code or its generated tables
// beyond the model description, which says which header holds which
// coefficient and which element a one-element set names.
//
// Values are kept in long double throughout: a formula reads the long-double
// results of the formulas before it, never values rounded to single
// precision. The comparison with the single-precision model needs a
// tolerance of its own.
//
// Zero divisors follow the model's rules: where a zero-by-zero default is in
// force (the shares of groups 1 and 2) zero over zero gives that default;
// every other zero divisor gives 1 and is listed in `failures` (the model
// would stop the run there). A LOGE of a value that is not positive gives NaN
// and is listed too.
//
// Left out: the post-simulation formulas of group 8 (pctResults and
// postResults), which read variables and run only after a simulation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/model_description.h"

namespace test_support {

struct BrantelReference {
    // Every coefficient read or computed, by its name in the description
    // (the condensation coefficients as "C00156" ... "C00194"), column-major
    // with the first argument fastest. A coefficient that was only partly
    // computed (ISIRRI, ISLOCAL, ISGLOBAL, QWATSRFgl, QWATGRDgl) holds its
    // computed elements over whatever was read for it, or 0.
    std::map<std::string, std::vector<long double>> values;
    // The element names of every set used, by set number: the listed sets,
    // the sets read from the data, and the seventeen sets of grid cells by
    // region, worked out from the region mapping.
    std::map<int, std::vector<std::string>> sets;
    // One line per zero divisor met outside a default, or LOGE argument
    // that is not positive: "NAME (indices): what".
    std::vector<std::string> failures;

    // The value of a coefficient at 0-based indices (column-major).
    long double at(const std::string& coef, std::initializer_list<std::int64_t> index) const;
    // Set numbers of a coefficient's arguments.
    std::vector<int> args_of(const std::string& coef) const;

    std::map<std::string, std::vector<int>> arguments;  // by coefficient name
    std::map<int, std::int64_t> set_sizes;             // by set number
};

// What the formulas start from: the element names of the listed sets and of
// the sets read from the data, by set number, and every coefficient read,
// by name (mappings as their 1-based positions).
struct BrantelInputs {
    std::map<int, std::vector<std::string>> sets;
    std::map<std::string, std::vector<long double>> values;
};

// Reads the sets and coefficients from the data files in datadir. Throws
// std::runtime_error when a file or header cannot be read.
BrantelInputs read_brantel_inputs(const tools::ModelDescription& desc, const std::filesystem::path& datadir);

// Computes the formulas from inputs (which a test may have changed). Throws
// std::runtime_error on inputs of the wrong size or a set or coefficient
// missing that a formula needs.
BrantelReference compute_brantel_reference(const tools::ModelDescription& desc, const BrantelInputs& inputs);

// Both of the above.
BrantelReference compute_brantel_reference(const tools::ModelDescription& desc,
                                           const std::filesystem::path& datadir);

}  // namespace test_support
