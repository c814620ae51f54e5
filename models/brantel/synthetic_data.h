// Generator of the synthetic data set of the Brantel model: one Header Array
// file per logical file that the model reads (file name: the logical name in
// lower case and ".har"; on request also a text data file ".txt"), holding the element names of every set read from
// that file and every header that a read statement of the description reads
// from it, over the sizes of the coefficient's argument sets. A coefficient
// over one or two sets is written as a matrix; one over more sets is written
// with all its dimensions, labelled with its sets and their elements.
//
// The data are synthetic: invented names and values, made only so that the
// model's formulas stay valid. The values are deterministic (fixed seed) and
// clear of zero (a structural zero would drop an entry of the LHS matrix):
// strictly positive, except the own-price response terms EOP_PAR, which are
// strictly negative;
// the three set mappings agree with one another (every grid cell lies in one
// market, every market in one region, and the region of a cell is the region
// of its market); every region has at least one market and every market at
// least one grid cell, so that sums by region and by market, which the
// formulas divide by, are positive. Beyond positivity: the total VTOTgl
// exceeds the values shared from it; income per head is above 1, so that its
// logarithm and the income responses built on it are positive, while the
// own-price responses of demand built on it are negative; every region's
// supply on the global market exceeds its demand there (net trade
// positive); and the supply responses PRM028 and PRM029 exceed the
// substitution terms, which keeps every denominator of the condensation
// coefficients clear of zero and their entries of one sign. Every value
// read lies in its coefficient's required range (range=), drawn inside it
// where a draw would leave it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/model_description.h"

namespace model::brantel {

// A description that the generator cannot serve, or a file it cannot write.
class SyntheticDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sizes of the sets read from files. The default is small enough for tests to
// run in seconds; larger sizes serve performance work.
struct SyntheticOptions {
    std::int64_t cells = 102;   // grid cells (set GCELL); also the cells with water data
    std::int64_t markets = 34;  // markets (set MKT); at least the number of regions
    // Logical files also written as text data files, named after the file in
    // lower case with ".txt": one array for each read of the file, in the
    // order of the reads. Each is given by its logical name or by the name of
    // that text data file, in any case (BASEDATA, basedata.txt).
    std::set<std::string> text_files{};
};

// The largest sizes accepted: element names must fit in 12 characters and
// every header's size in a 4-byte count.
inline constexpr std::int64_t synthetic_max_cells = 10'000'000;
inline constexpr std::int64_t synthetic_max_markets = 1'000'000;

// What was written: per file, its path and headers in order.
struct SyntheticFile {
    std::filesystem::path path;
    std::vector<std::string> headers;
};
struct SyntheticReport {
    std::map<int, std::int64_t> set_sizes;  // every set of the description with a known size, by number
    std::vector<SyntheticFile> files;
};

// The position (1-based) of the market of grid cell g and of the region of
// market m, as the mappings MAPGM and MAPMR hold them.
std::int32_t synthetic_market_of_cell(std::int64_t g, const SyntheticOptions& o);
std::int32_t synthetic_region_of_market(std::int64_t m, std::int64_t regions);

// Writes the synthetic data set into outdir (made when missing). Throws
// SyntheticDataError on a description it cannot serve or a bad size, and
// when a file cannot be written.
SyntheticReport write_synthetic_data(const tools::ModelDescription& d, const std::filesystem::path& outdir,
                                     const SyntheticOptions& o = SyntheticOptions());

}  // namespace model::brantel
