// Writes the synthetic data set of the Brantel model; see synthetic_data.h.
#include "models/brantel/synthetic_data.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <type_traits>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include "base/format.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "headers/labelled_arrays.h"

namespace model::brantel {

// The model description's records, read by this generator alone.
using namespace tools;

namespace {

// Length of the element names on file: the names' own field length.
constexpr int kNameLength = 12;
// The fixed seed of the values.
constexpr std::uint64_t kSeed = 0x42524e54'4c444154ULL;

// ---- the roles of the sets --------------------------------------------------

// The grid cells, markets and regions are known by the three set mappings:
// cells to markets maps one file set onto another, markets to regions a file
// set onto a listed set, and cells to regions composes the two.
struct Roles {
    int cells = 0;
    int markets = 0;
    int regions = 0;
    int cell_market = 0;    // coefficient numbers of the mappings
    int market_region = 0;
    int cell_region = 0;
};

Roles find_roles(const ModelDescription& d) {
    Roles r;
    auto from = [&](int s) {
        const DescSet* p = d.set(s);
        return p ? p->from : std::string();
    };
    for (const DescCoef& c : d.coefs) {
        if (c.domain == 0) continue;
        if (from(c.domain) == "file" && from(c.codomain) == "file") {
            r.cell_market = c.number;
            r.cells = c.domain;
            r.markets = c.codomain;
        }
    }
    for (const DescCoef& c : d.coefs) {
        if (c.domain == 0 || c.number == r.cell_market) continue;
        if (c.domain == r.markets && from(c.codomain) == "list") {
            r.market_region = c.number;
            r.regions = c.codomain;
        }
    }
    for (const DescCoef& c : d.coefs) {
        if (c.domain == 0 || c.number == r.cell_market || c.number == r.market_region) continue;
        if (c.domain == r.cells && c.codomain == r.regions) {
            r.cell_region = c.number;
        } else {
            throw SyntheticDataError("no rule for the values of the set mapping " + c.name);
        }
    }
    if (r.cell_market == 0 || r.market_region == 0) {
        throw SyntheticDataError("the description lacks the mappings of grid cells to markets and of markets to regions");
    }
    return r;
}

// ---- names and values -------------------------------------------------------

int digits(std::int64_t n) {
    int k = 1;
    while (n >= 10) {
        n /= 10;
        ++k;
    }
    return k;
}

// Invented element names: a letter and the element's number, zero-padded.
std::vector<std::string> numbered_names(char letter, std::int64_t n, int min_width) {
    const int width = std::max(min_width, digits(n));
    std::vector<std::string> v;
    v.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 1; k <= n; ++k) {
        std::string num = std::to_string(k);
        v.push_back(letter + std::string(static_cast<std::size_t>(width) - num.size(), '0') + num);
    }
    return v;
}

// A small deterministic generator (splitmix64), seeded per coefficient so
// that a coefficient's values do not depend on which others are written.
class Stream {
public:
    explicit Stream(std::uint64_t seed) : state_(seed) {}
    // A value in [0.5, 1.5).
    float next() {
        state_ += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        const double u = static_cast<double>(z >> 11) / 9007199254740992.0;
        return static_cast<float>(0.5 + u);
    }

private:
    std::uint64_t state_;
};

// Draws of [0.5, 1.5) moved inside a required range where they would leave
// it: into the middle half of a bounded range, above a lower bound from 0.5
// on, below an upper bound up to 1.5. Other draws already meet the range.
void fit_into_range(std::vector<float>& v, const std::vector<RangeCondition>& range) {
    std::optional<float> lo, hi;
    for (const RangeCondition& c : range) {
        if (c.op[0] == 'G') lo = lo ? std::max(*lo, c.bound) : c.bound;
        else hi = hi ? std::min(*hi, c.bound) : c.bound;
    }
    for (float& x : v) {
        const float u = x;  // in [0.5, 1.5)
        if (lo && hi) {
            x = *lo + (*hi - *lo) * (0.25F + 0.5F * (u - 0.5F));
        } else if (lo && *lo >= 0.5F) {
            x = *lo + u;
        } else if (hi && *hi <= 1.5F) {
            x = *hi - u;
        }
    }
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The first set whose elements are read from the logical file, or null.
const DescSet* set_read_from(const ModelDescription& d, const DescFile& f) {
    for (const DescSet& s : d.sets) {
        if (s.from == "file" && s.file == f.number) return &s;
    }
    return nullptr;
}

// A logical file is written when a set's elements or a read come from it.
bool file_is_written(const ModelDescription& d, const DescFile& f) {
    if (set_read_from(d, f)) return true;
    return std::any_of(d.reads.begin(), d.reads.end(), [&](const DescRead& r) { return r.file == f.number; });
}

// ---- one Header Array file --------------------------------------------------

std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - std::min(n, s.size()), ' '); }

// The shape and labelling of an array written with all its dimensions: its
// extents, and per argument the set's name and element names (elements empty
// when some argument set's names are not known).
struct Labelling {
    std::string coefficient;
    std::vector<std::int64_t> extents;
    std::vector<std::string> sets;
    std::vector<std::vector<std::string>> elements;
};

void check_io(int status, const std::filesystem::path& path, const char* what) {
    if (status != files::io_ok) {
        throw SyntheticDataError(std::string("cannot ") + what + " " + path.string() + ": " + files::last_io_message());
    }
}

// A new Header Array file on a unit of its own; the unit is handed back on
// every path.
class HeaderFile {
public:
    explicit HeaderFile(const std::filesystem::path& path) : path_(path) {
        std::string errmes;
        files::zvunit("new", unit_, errmes);
        files::open_request rq;
        rq.name = path.string();
        rq.status = files::open_status::replace;
        rq.access = files::access_kind::stream;
        rq.form = files::form_kind::unformatted;
        check_io(files::open_unit(unit_, rq), path, "create");
        headers::ensure_har_file_index(unit_);
    }
    ~HeaderFile() {
        headers::remove_har_file_index(unit_);
        files::unit_inquiry info;
        if (files::inquire_unit(unit_, info) == files::io_ok && info.opened) files::close_unit(unit_);
        std::string errmes;
        files::zvunit("end", unit_, errmes);
    }
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;

    void strings(const std::string& h, const std::vector<std::string>& v, std::string_view lname) {
        std::string chars;
        chars.reserve(v.size() * kNameLength);
        for (const std::string& s : v) chars += s + std::string(kNameLength - s.size(), ' ');
        headers::fixed_strings arr{std::span<char>(chars.data(), chars.size()), kNameLength};
        const auto n = static_cast<std::int32_t>(v.size());
        std::string errmes;
        headers::putcv(unit_, h, arr, n, 1, n, kNameLength, lname, errmes);
    }
    void reals(const std::string& h, const std::vector<float>& v, std::int32_t rows, std::int32_t cols,
               std::string_view lname) {
        std::string errmes;
        headers::putrm(unit_, h, v, rows, cols, rows, cols, lname, errmes);
    }
    void ints(const std::string& h, const std::vector<std::int32_t>& v, std::int32_t rows, std::int32_t cols,
              std::string_view lname) {
        std::string errmes;
        headers::putim(unit_, h, v, rows, cols, rows, cols, lname, errmes);
    }
    // An array over more than two sets (source: its values), written with all
    // its dimensions and, when every argument set's element names are known,
    // labelled with the coefficient's name, its sets and their elements.
    void labelled(const std::string& h, const headers::v3_source& source, const Labelling& l,
                  std::string_view lname) {
        const auto numdims = static_cast<std::int32_t>(l.extents.size());
        headers::dim15 dims = headers::ones15();
        for (std::size_t k = 0; k < l.extents.size(); ++k) dims[k] = l.extents[k];
        headers::tphasetandeltinfo info;
        const bool writse = !l.elements.empty();
        if (writse) {
            info.coeffdimknown = info.setinfoknown = true;
            info.coeffdim = numdims;
            info.csname = pad(l.coefficient, 40);
            std::int64_t next = 1;
            for (std::size_t k = 0; k < l.extents.size(); ++k) {
                info.setnames[k] = pad(l.sets[k], 40);
                info.argstatus[k] = 'k';
                info.argelad[k] = next;
                next += static_cast<std::int64_t>(l.elements[k].size());
                for (const std::string& e : l.elements[k]) info.stel += pad(e, kNameLength);
            }
            info.numstringsinstel = next - 1;
            info.lenstringsinstel = kNameLength;
            info.totalsizestel = static_cast<std::int64_t>(info.stel.size());
        }
        std::string errmes;
        headers::putv3haenossnc(unit_, h, numdims, dims, source, true, false, headers::ones15(), dims, writse, info,
                                lname, true, errmes);
    }
    void close() {
        headers::remove_har_file_index(unit_);
        check_io(files::close_unit(unit_), path_, "close");
    }

private:
    std::filesystem::path path_;
    int unit_ = 0;
};

// A new text data file: each array a how-much-data line (its sizes, type,
// order, header and long name), then its values in row order, five to a
// line: a vector as one list, an array of two or more dimensions as its
// matrices (indices 3 and up, the third fastest), each row of a matrix a list
// of its own. Reals in the form "1PG15.8E2", integers in "I10".
class TextFile {
public:
    explicit TextFile(const std::filesystem::path& path) : path_(path), out_(path) {
        if (!out_) throw SyntheticDataError("cannot create " + path.string());
        out_ << "! Synthetic data of the Brantel model in the text data format: each array\n"
                "! is a \"how much data\" line, then its values in row order.\n";
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // One array of the given extents (none for a single number), its values
    // first index fastest.
    template <class T>
    void array(const std::string& h, std::span<const T> v, const std::vector<std::int64_t>& extents,
               std::string_view lname) {
        constexpr bool integral = std::is_integral_v<T>;
        out_ << "\n! " << lname << "\n ";
        for (const std::int64_t e : extents) out_ << e << ' ';
        if (extents.empty()) out_ << "1 ";
        out_ << (integral ? "integer" : "real");
        if (extents.size() >= 2) out_ << " row_order";
        out_ << " header \"" << h << "\" longname \"" << lname << "\" ;\n";
        const auto value = [&](std::int64_t at) {
            return integral ? base::format_int(static_cast<std::int64_t>(v[static_cast<std::size_t>(at)]), "I10")
                            : base::format_real(static_cast<double>(v[static_cast<std::size_t>(at)]), "1PG15.8E2");
        };
        const auto list = [&](std::int64_t first, std::int64_t count, std::int64_t stride) {
            for (std::int64_t k = 0; k < count; ++k) {
                out_ << value(first + k * stride);
                out_ << ((k + 1) % 5 == 0 || k + 1 == count ? "\n" : "");
            }
        };
        if (extents.size() <= 1) {
            list(0, static_cast<std::int64_t>(v.size()), 1);
            return;
        }
        const std::int64_t n1 = extents[0], n2 = extents[1];
        const std::int64_t matrices = n1 * n2 == 0 ? 0 : static_cast<std::int64_t>(v.size()) / (n1 * n2);
        for (std::int64_t m = 0; m < matrices; ++m) {
            for (std::int64_t i = 0; i < n1; ++i) list(m * n1 * n2 + i, n2, n1);
        }
    }
    void close() {
        out_.close();
        if (!out_) throw SyntheticDataError("cannot write " + path_.string());
    }

private:
    std::filesystem::path path_;
    std::ofstream out_;
};

}  // namespace

std::int32_t synthetic_market_of_cell(std::int64_t g, const SyntheticOptions& o) {
    return static_cast<std::int32_t>((g - 1) % o.markets + 1);
}

std::int32_t synthetic_region_of_market(std::int64_t m, std::int64_t regions) {
    return static_cast<std::int32_t>((m - 1) % regions + 1);
}

SyntheticReport write_synthetic_data(const ModelDescription& d, const std::filesystem::path& outdir,
                                     const SyntheticOptions& o) {
    // ---- check the sizes and find the roles of the sets
    const Roles roles = find_roles(d);
    const std::int64_t regions = static_cast<std::int64_t>(d.set(roles.regions)->elements.size());
    if (o.markets < regions || o.markets > synthetic_max_markets) {
        throw SyntheticDataError("the number of markets must be from " + std::to_string(regions) + " (one per region) to " +
                                 std::to_string(synthetic_max_markets));
    }
    if (o.cells < o.markets || o.cells > synthetic_max_cells) {
        throw SyntheticDataError("the number of grid cells must be from the number of markets (" +
                                 std::to_string(o.markets) + ") to " + std::to_string(synthetic_max_cells));
    }

    // ---- the elements of every set read from a file
    // The description does not give them, so they are invented: grid cells
    // G0001..., markets M001.... Every grid cell has water data, so the cells
    // with water data (a subset of the grid cells) hold the same names.
    SyntheticReport report;
    std::map<int, std::vector<std::string>> file_elements;
    for (const DescSet& s : d.sets) {
        if (s.from == "list") {
            report.set_sizes[s.number] = static_cast<std::int64_t>(s.elements.size());
        } else if (s.from == "file") {
            bool within_cells = s.number == roles.cells;
            for (const DescSubset& ss : d.subsets) within_cells |= ss.small == s.number && ss.big == roles.cells;
            if (within_cells) {
                file_elements[s.number] = numbered_names('G', o.cells, 4);
            } else if (s.number == roles.markets) {
                file_elements[s.number] = numbered_names('M', o.markets, 3);
            } else {
                throw SyntheticDataError("no rule for the elements of set " + s.name + ", read from a file");
            }
            report.set_sizes[s.number] = static_cast<std::int64_t>(file_elements[s.number].size());
        }
    }

    // ---- the values of every coefficient read
    struct Array {
        std::int64_t rows = 1, cols = 1;
        std::vector<std::int64_t> extents;  // one per argument set
        std::vector<float> reals;
        std::vector<std::int32_t> ints;
    };
    std::map<int, Array> values;
    auto array_shape = [&](const DescCoef& c, Array& a) {
        std::int64_t total = 1;
        for (std::size_t k = 0; k < c.args.size(); ++k) {
            const auto it = report.set_sizes.find(c.args[k]);
            if (it == report.set_sizes.end()) {
                throw SyntheticDataError("coefficient " + c.name + " is read over a set of no known size");
            }
            total *= it->second;
            a.extents.push_back(it->second);
            if (k == 0) a.rows = it->second;
        }
        // rows by cols is the shape of a header of at most two dimensions;
        // one of more is written with its extents.
        a.cols = c.args.empty() ? 1 : total / a.rows;
        if (total > INT32_MAX || a.rows > INT32_MAX) {
            throw SyntheticDataError("coefficient " + c.name + " is too large for one header");
        }
        if (c.args.size() > 7) throw SyntheticDataError("coefficient " + c.name + " has more than 7 arguments");
    };
    auto coef_of = [&](int n) -> const DescCoef& {
        const DescCoef* c = d.coef(n);
        if (c == nullptr) throw SyntheticDataError("a read names coefficient " + std::to_string(n) + ", which has no entry");
        return *c;
    };
    for (const DescRead& r : d.reads) {
        const DescCoef& c = coef_of(r.coef);
        if (values.count(c.number) != 0) continue;
        Array a;
        array_shape(c, a);
        const auto n = static_cast<std::size_t>(a.rows * a.cols);
        if (c.type == 'i') {
            a.ints.resize(n);
            for (std::size_t k = 0; k < n; ++k) {
                const auto e = static_cast<std::int64_t>(k) + 1;
                if (c.number == roles.cell_market) {
                    a.ints[k] = synthetic_market_of_cell(e, o);
                } else if (c.number == roles.market_region) {
                    a.ints[k] = synthetic_region_of_market(e, regions);
                } else if (c.number == roles.cell_region) {
                    a.ints[k] = synthetic_region_of_market(synthetic_market_of_cell(e, o), regions);
                } else {
                    throw SyntheticDataError("no rule for the values of the integer coefficient " + c.name);
                }
            }
        } else {
            Stream rng(kSeed ^ (static_cast<std::uint64_t>(c.number) * 0x100000001b3ULL));
            a.reals.resize(n);
            for (float& v : a.reals) v = rng.next();
            if (!c.range.empty()) fit_into_range(a.reals, required_range_conditions(c.range));
        }
        values[c.number] = std::move(a);
    }
    // The total behind the shares of land, other inputs, water and equipment
    // is twice the sum of the values it is shared among, so that the other
    // inputs' value (the total less land and water) stays positive.
    for (auto& [n, a] : values) {
        if (d.coef(n)->name != "VTOTgl") continue;
        std::fill(a.reals.begin(), a.reals.end(), 0.0f);
        for (const char* part : {"VLANDgl", "VWEQPTgl", "VWATSRFgl", "VWATGRDgl"}) {
            for (const auto& [m, b] : values) {
                if (d.coef(m)->name != part) continue;
                if (b.reals.size() != a.reals.size()) throw SyntheticDataError(std::string("VTOTgl and ") + part + " differ in shape");
                for (std::size_t k = 0; k < a.reals.size(); ++k) a.reals[k] += 2.0f * b.reals[k];
            }
        }
    }

    // ---- values that the formulas need beyond positivity
    // Shares are formed so that their complements stay positive, and
    // parameters lie where the denominators built from them keep clear of
    // zero; tests/tools/synthetic_data_test.cpp evaluates each condition.
    auto array_of = [&](const char* name) -> Array* {
        for (auto& [n, a] : values) {
            if (d.coef(n)->name == name) return a.reals.empty() ? nullptr : &a;
        }
        return nullptr;
    };
    // Income per head (in thousands) lies from 10 to 30, so that its
    // logarithm is positive and the income responses EINC, constant plus
    // slope times that logarithm, stay positive.
    if (Array* inc = array_of("INC_PC")) {
        for (float& x : inc->reals) x *= 20.0f;
    }
    // EOP, built from EOP_PAR in the same way, is the response of
    // consumption per head to its own consumer price (E_QPC puts it on p_P):
    // its constant and slope are drawn negative (from -1.5 to -0.5), so that
    // demand falls as its price rises. With positive responses demand would
    // rise with its price as supply does, the markets' prices would be all
    // but undetermined, and the LHS all but singular (condition number about
    // 1e6 against 1e4 here), so that multi-step results would not settle as
    // the number of steps grows.
    if (Array* eop = array_of("EOP_PAR")) {
        for (float& x : eop->reals) x = -x;
    }
    // The supply responses PRM028 and PRM029 (from 2.5 to 3.5) exceed the
    // substitution terms PRM025 and PRM026 (0.5 to 1.5). Then the
    // denominator of C00165, PRM028 less a share-weighted mean of those terms
    // and their interactions, stays positive, the condensation coefficients
    // built on it keep their denominators clear of zero (C00170, C00175,
    // C00188, C00189), and C00193 and C00194, the entries of E_zQLANDm, keep
    // one sign (negative) instead of crossing zero.
    for (const char* response : {"PRM028", "PRM029"}) {
        if (Array* a = array_of(response)) {
            for (float& x : a->reals) x += 2.0f;
        }
    }
    // Every region exports on the global market: its supply there is its own
    // demand on that market (summed over the uses of crops) plus a positive
    // net export, so that net trade QCRPTRADEr is positive.
    Array* supply = array_of("QSCROPr");  // regions x scopes
    Array* demand = array_of("QDCROPr");  // regions x uses x scopes
    if (supply != nullptr && demand != nullptr) {
        // The scopes are the second argument set of QSCROPr.
        const DescSet* scopes = nullptr;
        for (const DescCoef& c : d.coefs) {
            if (c.name == "QSCROPr" && c.args.size() == 2) scopes = d.set(c.args[1]);
        }
        const std::vector<std::string> none;
        const std::vector<std::string>& names = scopes ? scopes->elements : none;
        const auto global = std::find(names.begin(), names.end(), "GLOBAL");
        if (global == names.end() || supply->extents.size() != 2 || demand->extents.size() != 3 ||
            supply->extents[0] != demand->extents[0] || supply->extents[1] != demand->extents[2] ||
            supply->extents[1] != static_cast<std::int64_t>(names.size())) {
            throw SyntheticDataError(
                "QSCROPr and QDCROPr are not over regions, uses of crops and the market scopes with GLOBAL");
        }
        const auto nr = static_cast<std::size_t>(supply->extents[0]);
        const auto nuse = static_cast<std::size_t>(demand->extents[1]);
        const auto at = static_cast<std::size_t>(global - names.begin());
        for (std::size_t r = 0; r < nr; ++r) {
            double own = 0;
            for (std::size_t a = 0; a < nuse; ++a) own += demand->reals[r + a * nr + at * nr * nuse];
            float& x = supply->reals[r + at * nr];
            x = static_cast<float>(own + x);
        }
    }

    // Every value read keeps its coefficient's required range, also after the
    // adjustments above.
    for (const auto& [n, a] : values) {
        const DescCoef& c = *d.coef(n);
        if (c.range.empty() || a.reals.empty()) continue;
        const std::vector<RangeCondition> range = required_range_conditions(c.range);
        for (float x : a.reals) {
            if (!meets_required_range(x, range)) {
                throw SyntheticDataError("the values of " + c.name + " leave its required range " + c.range);
            }
        }
    }

    // The labelling of an array over more than two sets: the element names
    // of every argument set that lists them or whose names are invented here.
    auto labelling_of = [&](const DescCoef& c, const std::vector<std::int64_t>& extents) {
        Labelling l;
        l.coefficient = c.name;
        l.extents = extents;
        for (int a : c.args) {
            const DescSet& s = *d.set(a);
            l.sets.push_back(s.name);
            const auto it = file_elements.find(a);
            if (s.from == "list") {
                l.elements.push_back(s.elements);
            } else if (it != file_elements.end()) {
                l.elements.push_back(it->second);
            } else {
                l.elements.clear();
                break;
            }
            for (const std::string& e : l.elements.back()) {
                if (e.size() > kNameLength) throw SyntheticDataError("element " + e + " of set " + s.name + " is too long");
            }
        }
        if (l.elements.size() != l.extents.size()) l.elements.clear();
        return l;
    };

    // The files asked for as text: each by its logical name or by the name
    // of the text data file it is written to, in any case.
    std::set<std::string> as_text;
    for (const std::string& asked : o.text_files) {
        const std::string name = lower(asked);
        const auto it = std::find_if(d.files.begin(), d.files.end(), [&](const DescFile& f) {
            return file_is_written(d, f) && (lower(f.name) == name || lower(f.name) + ".txt" == name);
        });
        if (it == d.files.end()) {
            std::string known;
            for (const DescFile& f : d.files) {
                if (!file_is_written(d, f) || set_read_from(d, f)) continue;
                known += (known.empty() ? "" : ", ") + f.name + " (" + lower(f.name) + ".txt)";
            }
            throw SyntheticDataError("no logical file " + asked +
                                     " to write as text: give a logical file's name or the name of its text data "
                                     "file, one of " + known);
        }
        if (const DescSet* s = set_read_from(d, *it)) {
            throw SyntheticDataError("file " + it->name + " holds the elements of set " + s->name +
                                     ", which a text data file cannot give");
        }
        as_text.insert(lower(it->name));
    }

    // ---- write the files: the element names, then the reads in order
    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    if (ec) throw SyntheticDataError("cannot make the directory " + outdir.string() + ": " + ec.message());
    for (const DescFile& f : d.files) {
        if (!file_is_written(d, f)) continue;
        SyntheticFile out;
        out.path = outdir / (lower(f.name) + ".har");
        HeaderFile hf(out.path);
        std::set<std::string> written;
        auto fresh = [&](const std::string& h) {
            if (!written.insert(lower(h)).second) return false;
            out.headers.push_back(h);
            return true;
        };
        for (const DescSet& s : d.sets) {
            if (s.from != "file" || s.file != f.number || !fresh(s.header)) continue;
            hf.strings(s.header, file_elements.at(s.number), s.label.empty() ? s.name : s.label);
        }
        for (const DescRead& r : d.reads) {
            if (r.file != f.number || !fresh(r.header)) continue;
            const DescCoef& c = coef_of(r.coef);
            const Array& a = values.at(c.number);
            const std::string& lname = r.longname.empty() ? c.name : r.longname;
            const auto rows = static_cast<std::int32_t>(a.rows), cols = static_cast<std::int32_t>(a.cols);
            if (a.extents.size() > 2) {
                headers::v3_source source;
                if (c.type == 'i') {
                    source.writefromint = true;
                    source.intarr = a.ints;
                } else {
                    source.writefromsingle = true;
                    source.singlearr = a.reals;
                }
                hf.labelled(r.header, source, labelling_of(c, a.extents), lname);
            } else if (c.type == 'i') {
                hf.ints(r.header, a.ints, rows, cols, lname);
            } else {
                hf.reals(r.header, a.reals, rows, cols, lname);
            }
        }
        hf.close();
        report.files.push_back(std::move(out));

        // The same data in text form, when asked for.
        if (!as_text.count(lower(f.name))) continue;
        SyntheticFile text;
        text.path = outdir / (lower(f.name) + ".txt");
        TextFile tf(text.path);
        for (const DescRead& r : d.reads) {
            if (r.file != f.number) continue;
            // A text data file is read in order: one array for every read.
            text.headers.push_back(r.header);
            const DescCoef& c = coef_of(r.coef);
            const Array& a = values.at(c.number);
            const std::string& lname = r.longname.empty() ? c.name : r.longname;
            if (c.type == 'i') {
                tf.array<std::int32_t>(r.header, a.ints, a.extents, lname);
            } else {
                tf.array<float>(r.header, a.reals, a.extents, lname);
            }
        }
        tf.close();
        report.files.push_back(std::move(text));
    }
    return report;
}

}  // namespace model::brantel
