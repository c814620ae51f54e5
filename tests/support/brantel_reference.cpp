// The independent calculation of the Brantel formulas: reading the data,
// the formulas of groups 1 to 8 (loops written out, with the sums over sets
// and over the cells of a region or market in a few small helpers), the sets
// of grid cells by region, and the condensation coefficients of groups 9 and
// 10, whose long expressions are written term by term in the order the model
// defines them.
#include "tests/support/brantel_reference.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "headers/har_files.h"
#include "tests/support/header_reading.h"

namespace test_support {

namespace {

using idx = std::int64_t;
using real = long double;

// Unit on which one data file is open while it is read.
constexpr int kReadUnit = 917;

// ---- reading the data ------------------------------------------------------

class DataFile {
public:
    // Every DataFile uses the same unit, so one must be destroyed before the next is made. When
    // the open fails the constructor throws, the destructor does not run, and nothing is closed.
    explicit DataFile(const std::filesystem::path& path) : path_(path.string()) {
        if (!open_header_file(kReadUnit, path)) throw std::runtime_error("cannot open " + path_);
    }
    ~DataFile() { close_header_file(kReadUnit); }
    // A copy would close the unit a second time, possibly under a file opened since, so copying is
    // ruled out.
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool has(const std::string& h) const { return headers::file_has_header(kReadUnit, h); }
    std::vector<std::string> names(const std::string& h) const { return names_of(kReadUnit, h); }
    std::vector<float> reals(const std::string& h) const { return reals_of(kReadUnit, h); }
    std::vector<std::int32_t> ints(const std::string& h) const { return ints_of(kReadUnit, h); }

private:
    std::string path_;
};

// A logical file named ABC gives abc.har. The cast to unsigned char is needed because tolower is
// undefined for negative char values.
std::string data_file_leaf(const tools::ModelDescription& d, int file) {
    for (const tools::DescFile& f : d.files) {
        if (f.number != file) continue;
        std::string leaf = f.name;
        for (char& ch : leaf) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return leaf + ".har";
    }
    throw std::runtime_error("no logical file " + std::to_string(file));
}

// ---- the model's arrays ----------------------------------------------------

// Offset of a 0-based element of coefficient coef over the sets args, first
// argument fastest; size_of gives a set's size.
template <class SizeOf>
std::size_t column_major_offset(const std::string& coef, const std::vector<int>& args, SizeOf size_of,
                                std::initializer_list<idx> index) {
    // With sizes 3 and 4, the element {2, 1} lies at 2 * 1 + 1 * 3 = 5. A coefficient without
    // arguments takes an empty index list and has offset 0.
    if (index.size() != args.size()) throw std::runtime_error("wrong number of indices for " + coef);
    idx off = 0, stride = 1;
    std::size_t a = 0;
    for (idx i : index) {
        const idx n = size_of(args[a++]);
        // Each index is checked on its own, because a wrong one can still give an offset inside
        // the array: with sizes 3 and 4, {3, 0} would land on 3, which is the element {0, 1}.
        if (i < 0 || i >= n) throw std::runtime_error("index out of range for " + coef);
        off += i * stride;
        stride *= n;
    }
    return static_cast<std::size_t>(off);
}

// The working state of one calculation: the values by coefficient number, the elements by set
// number, and the arithmetic failures met so far. Sets must be filled before coefficients, since a
// coefficient's size comes from its sets, and coefficients before the formulas that read them. The
// description is held by reference and must outlive the model.
class Model {
public:
    // One slot more than there are coefficients, so that numbers counted from 1 index c directly.
    // A number beyond the count is caught by the at() calls.
    explicit Model(const tools::ModelDescription& desc) : d(desc), c(desc.coefs.size() + 1) {}

    const tools::ModelDescription& d;
    // An empty vector marks a coefficient without values; arr, get and for_each_with_values all go
    // by that.
    std::vector<std::vector<real>> c;  // by coefficient number
    std::map<int, std::vector<std::string>> sets;
    std::vector<std::string> failures;
    std::set<int> failed;  // coefficients whose first failure is listed

    // A set without an entry throws, while one entered with no elements has size 0. The sets
    // defined by a condition have no entry until groups6to8 has run.
    idx size(int set) const {
        const auto it = sets.find(set);
        if (it == sets.end()) throw std::runtime_error("set " + std::to_string(set) + " has no elements");
        return static_cast<idx>(it->second.size());
    }
    // Makes room for a coefficient over its argument sets (filled with 0) if
    // nothing was read for it.
    std::vector<real>& arr(int k) {
        // A coefficient that was read keeps its data here, so a formula that writes some of its
        // elements leaves the others as they were read. One without values starts at 0 throughout.
        std::vector<real>& v = c.at(static_cast<std::size_t>(k));
        if (v.empty()) v.assign(static_cast<std::size_t>(count(k)), 0.0L);
        return v;
    }
    // The empty product is 1, so a coefficient without arguments holds one value.
    idx count(int k) const {
        idx n = 1;
        for (int a : d.coef(k)->args) n *= size(a);
        return n;
    }
    const std::vector<real>& get(int k) const {
        const std::vector<real>& v = c.at(static_cast<std::size_t>(k));
        // This catches a formula run before the one that supplies its operand: an unwritten
        // coefficient has length 0, which differs from its count whenever its sets have elements.
        // The order of the group functions rests on this check.
        if (static_cast<idx>(v.size()) != count(k)) {
            throw std::runtime_error("coefficient " + d.coef(k)->name + " used before it has values");
        }
        return v;
    }
    // Offset of a 0-based element, first argument fastest.
    std::size_t offset(int k, std::initializer_list<idx> index) const {
        const std::vector<int>& args = d.coef(k)->args;
        return column_major_offset(d.coef(k)->name, args, [&](int set) { return size(set); }, index);
    }
    real v(int k, std::initializer_list<idx> index) const { return get(k).at(offset(k, index)); }
    // The first write to any element creates the whole array. The reads in a formula do not do so,
    // as v goes through get.
    real& w(int k, std::initializer_list<idx> index) { return arr(k).at(offset(k, index)); }
    // A mapping's value as a 0-based position.
    idx map(int k, idx i) const { return static_cast<idx>(v(k, {i})) - 1; }

    // The 0-based position in its big set of the element of a one-element
    // subset.
    idx e(int subset) const {
        // Formulas address a fixed element through this, for example the land type that subset 4
        // picks out, so the position follows the order of the big set in the data and is not
        // written into the formulas.
        const tools::DescSubset* s = d.subset(subset);
        if (s == nullptr) throw std::runtime_error("no subset " + std::to_string(subset));
        const std::vector<std::string>& small = sets.at(s->small);
        const std::vector<std::string>& big = sets.at(s->big);
        // A subset with more elements has no single position to give back.
        if (small.size() != 1) throw std::runtime_error("subset " + std::to_string(subset) + " is not one element");
        for (std::size_t p = 0; p < big.size(); ++p) {
            if (big[p] == small[0]) return static_cast<idx>(p);
        }
        throw std::runtime_error("element " + small[0] + " not in its big set");
    }

    void fail(int k, std::initializer_list<idx> index, const std::string& what) {
        // A zero in the data can spoil a whole array, so each coefficient reports its first
        // failure and stays silent after that. The failures list therefore has at most one line
        // per coefficient.
        if (!failed.insert(k).second) return;
        std::string at = d.coef(k)->name + " (";
        bool first = true;
        for (idx i : index) {
            if (!first) at += ',';
            // Indices are reported from 1: element {0, 2} reads "(1,3)", and a coefficient without
            // arguments reads "()".
            at += std::to_string(i + 1);
            first = false;
        }
        failures.push_back(at + "): " + what);
    }
    // A division with no default: a zero divisor gives 1.
    real div(int k, real num, real den, std::initializer_list<idx> index) {
        // The substitute value lets the calculation go on, so that one run can report failures of
        // several coefficients. Here 0 / 0 is a failure as well, unlike in div_default. The index
        // serves the message alone.
        if (den == 0.0L) {
            fail(k, index, "division by zero");
            return 1.0L;
        }
        return num / den;
    }
    // A division under the zero-by-zero default zdz.
    real div_default(int k, real num, real den, real zdz, std::initializer_list<idx> index) {
        // The order of the tests gives three cases: 6 / 2 is 3; 0 / 0 is zdz and no failure; 3 / 0
        // is recorded and gives 1.
        if (den != 0.0L) return num / den;
        if (num == 0.0L) return zdz;
        fail(k, index, "nonzero divided by zero");
        return 1.0L;
    }
    real loge(int k, real x, std::initializer_list<idx> index) {
        // A NaN operand skips the report and comes back from std::log as NaN, so it is passed on
        // without a second failure. Zero and negative values are recorded and give NaN, not the
        // infinity that std::log has for 0.
        if (!(x > 0.0L) && !std::isnan(x)) {
            fail(k, index, "LOGE of a value that is not positive");
            return std::nanl("");
        }
        return std::log(x);
    }
};

// ---- sets and data ---------------------------------------------------------

// The listed sets and those read from the data. Sets defined by a condition
// come later, from the region mapping.
void read_sets(Model& m, const std::filesystem::path& dir) {
    // Sets of any other origin get no entry here, which is how sized() later tells that a
    // coefficient cannot be read yet.
    for (const tools::DescSet& s : m.d.sets) {
        if (s.from == "list") {
            m.sets[s.number] = s.elements;
        } else if (s.from == "file") {
            // The file is opened anew for each set and closed at the end of this branch, which
            // leaves the shared unit free for the next one.
            DataFile f(dir / data_file_leaf(m.d, s.file));
            if (!f.has(s.header)) throw std::runtime_error("no header " + s.header + " for set " + s.name);
            m.sets[s.number] = f.names(s.header);
        }
    }
}

// True when the length of coefficient k is already known. A coefficient without arguments always
// qualifies.
bool sized(const Model& m, int k) {
    for (int a : m.d.coef(k)->args) {
        if (m.sets.find(a) == m.sets.end()) return false;
    }
    return true;
}

void read_coefficients(Model& m, const std::filesystem::path& dir) {
    for (const tools::DescFile& file : m.d.files) {
        bool any = false;
        // A file that no read names is passed over before it is opened, so it need not exist in
        // the data directory.
        for (const tools::DescRead& r : m.d.reads) any |= r.file == file.number;
        if (!any) continue;
        // One open file serves all its reads. It goes out of scope before the next file is opened,
        // as the single unit requires.
        DataFile f(dir / data_file_leaf(m.d, file.number));
        for (const tools::DescRead& r : m.d.reads) {
            // Coefficients over sets defined by a condition are left out, since those sets do not
            // exist until groups6to8 works them out from the region mapping.
            if (r.file != file.number || !sized(m, r.coef)) continue;
            if (!f.has(r.header)) {
                // An optional header that is missing leaves the coefficient empty. A formula that
                // then reads it throws in get, unless another formula has written it first.
                if (r.ifexists == 'y') continue;
                throw std::runtime_error("no header " + r.header + " in " + data_file_leaf(m.d, file.number));
            }
            const tools::DescCoef& coef = *m.d.coef(r.coef);
            std::vector<real>& v = m.c.at(static_cast<std::size_t>(r.coef));
            // A second read of the same coefficient replaces the first and does not lengthen it.
            v.clear();
            if (coef.type == 'i') {
                for (std::int32_t x : f.ints(r.header)) v.push_back(static_cast<real>(x));
            } else {
                for (float x : f.reals(r.header)) v.push_back(static_cast<real>(x));
            }
            // Offsets are worked out from the set sizes, so an array of another length would be
            // read at wrong elements. It is refused here, where the header can still be named.
            if (static_cast<idx>(v.size()) != m.count(r.coef)) {
                throw std::runtime_error("header " + r.header + " does not have the size of " + coef.name);
            }
        }
    }
}

// ---- groups 1 to 5 ---------------------------------------------------------

// Sizes of the sets the formulas loop over.
struct Sizes {
    // The set numbers are those the formulas are written for. Building a Sizes throws when one of
    // these sets has no elements entered, so each group fails at its start and not in the middle
    // of a loop.
    idx R, I, A, G, L, M, S;
    explicit Sizes(const Model& m)
        : R(m.size(1)), I(m.size(2)), A(m.size(3)), G(m.size(6)), L(m.size(7)), M(m.size(11)), S(m.size(14)) {}
};

// The sum of f(i) for i = 0 ... count-1, added in that order.
template <class F>
real sum_over(idx count, F f) {
    // Floating-point addition depends on its order, so changing the direction or grouping of a sum
    // can change the last digits of a result. An empty range gives 0.
    real s = 0;
    for (idx i = 0; i < count; ++i) s += f(i);
    return s;
}

// The sum of f(i) over the elements i of a mapping's domain that it maps to
// the 0-based position n, added in order.
template <class F>
real sum_mapped(const Model& m, int mapping, idx n, F f) {
    // The whole domain is scanned for each n. With stored mapping values 1, 2, 1, position n = 0
    // adds f(0) and f(2); a position that nothing maps to gets 0.
    const idx count = m.count(mapping);
    real s = 0;
    for (idx i = 0; i < count; ++i) {
        if (m.map(mapping, i) == n) s += f(i);
    }
    return s;
}

// k(i) = sum over j of of(i,j), for a two-argument coefficient of.
void sum_last(Model& m, int k, int of) {
    // The loop bounds come from the arguments of the summed coefficient, so this serves any pair
    // of sets. The target must have the first of them as its one argument.
    const std::vector<int>& args = m.d.coef(of)->args;
    const idx first = m.size(args.at(0)), last = m.size(args.at(1));
    for (idx i = 0; i < first; ++i) m.w(k, {i}) = sum_over(last, [&](idx j) { return m.v(of, {i, j}); });
}

// k(n,l) = sum of of(g,l) over the cells g that mapping puts at n, for the
// count positions n (regions or markets).
void totals_by(Model& m, int k, int mapping, idx count, int of) {
    // Mapping 1 takes cells to regions and mapping 41 takes them to markets; count must be the
    // size of the matching set, or target positions would be missed or out of range.
    const Sizes z(m);
    for (idx l = 0; l < z.L; ++l) {
        for (idx n = 0; n < count; ++n) m.w(k, {n, l}) = sum_mapped(m, mapping, n, [&](idx g) { return m.v(of, {g, l}); });
    }
}

// k(n) = sum over l of the sum of of(g,l) over the cells g of market n.
void market_totals_over_l(Model& m, int k, int of) {
    // The cells of one land type are added first and the land types after that. Swapping the two
    // sums would be equal on paper but could round differently.
    const Sizes z(m);
    for (idx n = 0; n < z.M; ++n) {
        m.w(k, {n}) = sum_over(z.L, [&](idx l) { return sum_mapped(m, 41, n, [&](idx g) { return m.v(of, {g, l}); }); });
    }
}

// k = (sum of value over regions) / (sum of quantity over regions).
template <class V, class Q>
void price_over_regions(Model& m, int k, V value, Q quantity) {
    // Both totals are formed before the division, so large regions weigh more. Values 10 and 30
    // with quantities 10 and 5 give 40 / 15, about 2.67, where the mean of the two regional prices
    // would be 3.5.
    const Sizes z(m);
    const real v = sum_over(z.R, value);
    const real q = sum_over(z.R, quantity);
    m.w(k, {}) = m.div(k, v, q, {});
}

// Builds the value totals of each cell and land type, then the shares taken from them. The totals
// must all be complete first, because the shares read them back through m.v.
void group1(Model& m) {
    const Sizes z(m);
    // A flag by land type: 1 at the element of subset 4 and 0 at that of subset 5. Groups 9 and 10
    // multiply by it to switch terms off.
    m.w(2, {m.e(4)}) = 1;  // ISIRRI
    m.w(2, {m.e(5)}) = 0;
    for (idx l = 0; l < z.L; ++l) {
        for (idx g = 0; g < z.G; ++g) {
            // Each line uses what the lines above it stored for the same element. With 8 and 9
            // holding 1 and 2, 6 holding 3, 4 holding 4 and 10 holding 20, this gives 5 = 3, 11 =
            // 6, 12 = 10 and 7 = 10.
            m.w(5, {g, l}) = m.v(8, {g, l}) + m.v(9, {g, l});    // VWATSGgl
            m.w(11, {g, l}) = m.v(5, {g, l}) + m.v(6, {g, l});   // VWATERgl
            m.w(12, {g, l}) = m.v(4, {g, l}) + m.v(11, {g, l});  // VLNDWTRgl
            m.w(7, {g, l}) = m.v(10, {g, l}) - m.v(12, {g, l});  // VNLANDgl
        }
    }
    sum_last(m, 13, 4);  // VLANDg
    // share k = num / den over (g,l), den over (g,l) or over g only
    auto share = [&](int k, int num, int den, bool den_by_g, real zdz) {
        // Runs through div_default, so an element where numerator and denominator are both 0 takes
        // zdz, while a value over a zero total is recorded as a failure.
        for (idx l = 0; l < z.L; ++l) {
            for (idx g = 0; g < z.G; ++g) {
                // A denominator by cell is a total over land types, so these shares divide one
                // cell's total among its land types; the others divide one element among its
                // components.
                const real dv = den_by_g ? m.v(den, {g}) : m.v(den, {g, l});
                m.w(k, {g, l}) = m.div_default(k, m.v(num, {g, l}), dv, zdz, {g, l});
            }
        }
    };
    // The four numerators add up to coefficient 10, since 7 was formed as what remains of it. The
    // default of 0.25 keeps the four shares adding to 1 where that total is 0.
    share(15, 4, 10, false, 0.25L);  // SHR_LANDgl
    share(16, 7, 10, false, 0.25L);  // SHR_NLANDgl
    share(17, 5, 10, false, 0.25L);  // SHR_WATSGgl
    share(18, 6, 10, false, 0.25L);  // SHR_WEQPTgl
    // Must come before the share that divides by it, at the end of this function.
    sum_last(m, 14, 3);              // QLANDg
    // These come in pairs: 4 and 11 make up 12, and 5 and 6 make up 11. A default of 0.5 keeps
    // each pair adding to 1 where the total is 0.
    share(19, 4, 12, false, 0.5L);   // SHR_LinLWgl
    share(20, 11, 12, false, 0.5L);  // SHR_WinLWgl
    share(21, 5, 11, false, 0.5L);   // SHR_WWinWgl
    share(22, 6, 11, false, 0.5L);   // SHR_WKinWgl
    // The denominators are totals over land types, so a cell with a total of 0 gives each land
    // type 0.5.
    share(24, 4, 13, true, 0.5L);    // SHR_VLANDgl
    share(23, 3, 14, true, 0.5L);    // SHR_QLANDgl
}

// Carries quantities and values from cells to markets to regions, and takes prices as value over
// quantity at each level. Each level is read by the next, so the statements cannot be reordered
// freely.
void group2(Model& m) {
    const Sizes z(m);
    // Only the elements at subset 5 are written. The rest of both arrays keeps what was read, or 0
    // where nothing was read, and group 4 later sums the part at subset 4.
    for (idx g = 0; g < z.G; ++g) {
        m.w(34, {g, m.e(5)}) = 0.000001L;  // QWATSRFgl
        m.w(35, {g, m.e(5)}) = 0.000001L;  // QWATGRDgl
    }
    // SHR_SinSGgl and SHR_GinSGgl: surface and ground water in the total
    for (const auto& [k, num] : {std::pair{36, 8}, std::pair{37, 9}}) {
        for (idx l = 0; l < z.L; ++l) {
            for (idx g = 0; g < z.G; ++g) {
                // The same sum as coefficient 5 holds from group 1, formed again here. The two
                // shares add to 1, also for an element without water, where each is 0.5.
                const real den = m.v(8, {g, l}) + m.v(9, {g, l});
                m.w(k, {g, l}) = m.div_default(k, m.v(num, {g, l}), den, 0.5L, {g, l});
            }
        }
    }
    // Values and quantities by market must both be there before the prices by market, and before
    // the regional totals that add them up again.
    market_totals_over_l(m, 48, 10);  // VCROPm
    market_totals_over_l(m, 47, 33);  // QCROPm
    for (idx n = 0; n < z.M; ++n) m.w(46, {n}) = m.div(46, m.v(48, {n}), m.v(47, {n}), {n});  // PCROPm
    // VCROPr and QCROPr: over the markets of region r.
    for (const auto& [k, of] : {std::pair{45, 48}, std::pair{43, 47}}) {
        // Mapping 42 takes markets to regions. The capture of = of makes a plain variable of the
        // structured binding, which a C++17 lambda cannot capture directly.
        for (idx r = 0; r < z.R; ++r) m.w(k, {r}) = sum_mapped(m, 42, r, [&, of = of](idx n) { return m.v(of, {n}); });
    }
    // A region whose quantity is 0 is recorded as a failure and gets the price 1, which then
    // reaches its cells through the next loop.
    for (idx r = 0; r < z.R; ++r) m.w(44, {r}) = m.div(44, m.v(45, {r}), m.v(43, {r}), {r});  // PCROPr
    for (idx l = 0; l < z.L; ++l) {
        // Each cell takes the price of its region, the same for every land type: a cell mapped to
        // position 2 reads m.v(44, {2}).
        for (idx g = 0; g < z.G; ++g) m.w(32, {g, l}) = m.v(44, {m.map(1, g)});  // PCROPgl
    }
    for (idx r = 0; r < z.R; ++r) {
        for (idx i = 0; i < z.I; ++i) m.w(56, {i, r}) = m.div(56, m.v(55, {i, r}), m.v(54, {i, r}), {i, r});  // P
    }
    price_over_regions(m, 57, [&](idx r) { return m.v(45, {r}); }, [&](idx r) { return m.v(43, {r}); });  // PCROP
    for (idx r = 0; r < z.R; ++r) {
        for (idx i = 0; i < z.I; ++i) m.w(60, {i, r}) = m.div(60, m.v(54, {i, r}), m.v(59, {r}), {i, r});  // QPC
    }
    // adhocEINC, adhocEOP: constant + slope * LOGE(INC_PC)
    for (const auto& [k, par] : {std::pair{63, 61}, std::pair{64, 62}}) {
        for (idx r = 0; r < z.R; ++r) {
            for (idx i = 0; i < z.I; ++i) {
                // Subset 6 picks the constant and subset 7 the slope. A constant of 1 and a slope
                // of 0.5 at an income of 1 give 1, since LOGE(1) is 0. Passing k makes each of the
                // two results report its own bad income.
                m.w(k, {i, r}) = m.v(par, {i, m.e(6)}) + m.v(par, {i, m.e(7)}) * m.loge(k, m.v(58, {r}), {i, r});
            }
        }
    }
    // These assignments copy whole arrays, so a later change to the source would not show in the
    // copy. They must stay after the formulas that fill 63, 64 and 44.
    m.arr(65) = m.get(63);  // EINC
    m.arr(66) = m.get(64);  // EOP
    m.arr(71) = m.get(44);  // PCROPr_loc
    for (idx r = 0; r < z.R; ++r) {  // SHRQDCROPr
        // The denominator covers all crops and both uses of a region, the numerator one use, so
        // the shares of a region add to 1 over s. With a zero total every share becomes 1 and a
        // failure is recorded.
        const real den = sum_over(z.A, [&](idx a) { return sum_over(z.S, [&](idx s) { return m.v(69, {r, a, s}); }); });
        for (idx s = 0; s < z.S; ++s) {
            const real num = sum_over(z.A, [&](idx a) { return m.v(69, {r, a, s}); });
            m.w(72, {r, s}) = m.div(72, num, den, {r, s});
        }
    }
    // Only one of the two elements is set here; group 3 begins with the other.
    m.w(73, {m.e(8)}) = 1;  // ISLOCAL
}

// Completes the flags by source, then forms trade, the crop shares in feed and food, and the
// starting values of the technology terms that group 4 multiplies.
void group3(Model& m) {
    const Sizes z(m);
    m.w(73, {m.e(9)}) = 0;  // ISLOCAL
    m.w(74, {m.e(9)}) = 1;  // ISGLOBAL
    m.w(74, {m.e(8)}) = 0;
    for (idx r = 0; r < z.R; ++r) {  // SHRQSCROPr
        // Supply by region is divided among its destinations; group 5 forms the share at subset 9
        // once more as coefficient 125.
        const real den = sum_over(z.S, [&](idx s) { return m.v(70, {r, s}); });
        for (idx s = 0; s < z.S; ++s) m.w(75, {r, s}) = m.div(75, m.v(70, {r, s}), den, {r, s});
    }
    // The operands are those of coefficient 57, so the two hold the same number.
    price_over_regions(m, 76, [&](idx r) { return m.v(45, {r}); }, [&](idx r) { return m.v(43, {r}); });  // PCROP_QS
    // The position of the crop element among the first argument of 55 and 54, looked up once for
    // both sums.
    const idx crops = m.e(11);
    price_over_regions(m, 77, [&](idx r) { return m.v(55, {crops, r}); }, [&](idx r) { return m.v(54, {crops, r}); });  // PCROP_QD
    for (idx r = 0; r < z.R; ++r) {  // QCRPTRADEr
        const real demand = sum_over(z.A, [&](idx a) { return m.v(69, {r, a, m.e(9)}); });
        // Supply less demand at subset 9: 5 and 3 give 2 plus the small constant. That constant is
        // a float widened to long double, so writing it as 1.0E-9L would change it from about the
        // eighth significant digit.
        m.w(78, {r}) = m.v(70, {r, m.e(9)}) - demand + static_cast<real>(1.0E-9F);
    }
    m.arr(79) = m.get(81);  // QNCRPFEED
    m.arr(80) = m.get(82);  // QNCRPFOOD
    // SHRCRPFEED, SHRCRPFOOD and their complements
    for (const auto& [k, q, v, rest] : {std::array{87, 52, 81, 88}, std::array{89, 53, 82, 90}}) {
        for (idx r = 0; r < z.R; ++r) {
            // Quantity times price gives the crop value, which is then set against itself plus the
            // other inputs: a crop value of 20 beside 60 gives a share of 0.25 and a complement of
            // 0.75.
            const real crop = m.v(q, {r}) * m.v(56, {m.e(11), r});
            m.w(k, {r}) = m.div(k, crop, m.v(v, {r}) + crop, {r});
        }
        // Taken from the stored share and not divided anew, so a region whose division failed has
        // share 1 and complement 0.
        for (idx r = 0; r < z.R; ++r) m.w(rest, {r}) = 1 - m.v(k, {r});
    }
    for (int k : {91, 98, 92, 99, 95, 102}) {  // AOCRPFEED ... AFNCRPFOOD
        for (idx r = 0; r < z.R; ++r) m.w(k, {r}) = 1;
    }
    // The empty index list addresses the one value of a coefficient without arguments.
    m.w(93, {}) = 1;  // AFCRPFEEDW
}

// Forms the two productivity measures with their averages over regions, then regional and overall
// totals of crop output, land and water. The multipliers set to 1 here and in group 3 must be in
// place before the productivity loop reads them.
void group4(Model& m) {
    const Sizes z(m);
    for (int k : {100, 96, 103}) m.w(k, {}) = 1;
    for (int k : {94, 101, 97, 104}) {
        for (idx r = 0; r < z.R; ++r) m.w(k, {r}) = 1;
    }
    // TFP_LVSTOCK (e[13]) and TFP_PROC_FD (e[15]), each with its average
    struct Tfp {
        // One row of operands: k is the result by region, kw its average, q the crop quantity, pn
        // and qn the price and quantity of the other input; ao scales the whole, af the crop part
        // and afn the other part. The field sub is a subset number, turned into a position by m.e.
        int k, kw, q, pn, qn, ao, af, afn;
        int sub;
    };
    // The fields are filled by position and are all int, so two numbers exchanged in a row would
    // compile without a message and read other coefficients.
    for (const Tfp& t : {Tfp{105, 106, 52, 83, 79, 91, 92, 95, 13}, Tfp{107, 108, 53, 84, 80, 98, 99, 102, 15}}) {
        const idx c = m.e(t.sub);
        for (idx r = 0; r < z.R; ++r) {
            const real den = m.v(55, {c, r});
            const real q1 = m.div(t.k, m.v(56, {m.e(11), r}) * m.v(t.q, {r}), den, {r});
            // A zero denominator gives 1 without a report of its own, because the division just
            // above has met the same zero and reported it for this coefficient.
            const real q2 = den == 0 ? 1.0L : m.v(t.pn, {r}) * m.v(t.qn, {r}) / den;
            // Each input per unit of output value is scaled by its own multiplier and then by the
            // common one. With all multipliers at 1, q1 = 0.25 and q2 = 0.5 give 0.75.
            m.w(t.k, {r}) = (q1 * m.v(t.af, {r}) + q2 * m.v(t.afn, {r})) * m.v(t.ao, {r});
        }
        const real total = sum_over(z.R, [&](idx j) { return m.v(55, {c, j}); });
        // Weighted by each region's part of the total value: values 30 and 10 with measures 2 and
        // 1.2 give 0.75 * 2 + 0.25 * 1.2 = 1.8. The regional results must be complete first, hence
        // the separate loop.
        m.w(t.kw, {}) = sum_over(z.R, [&](idx y) { return m.div(t.kw, m.v(55, {c, y}), total, {y}) * m.v(t.k, {y}); });
    }
    // the total over regions of a (r,l) coefficient at one l
    auto over_regions_at = [&](int k, int of, idx l) {
        // The lambda takes the land type as a 0-based position, which the callers get from m.e.
        m.w(k, {}) = sum_over(z.R, [&](idx r) { return m.v(of, {r, l}); });
    };
    // Cells are added up to regions first, and the totals over regions are then taken from that
    // array and not from the cells again.
    totals_by(m, 109, 1, z.R, 33);  // QCROPrl
    over_regions_at(110, 109, m.e(4));
    over_regions_at(111, 109, m.e(5));
    m.w(112, {}) = m.v(110, {}) + m.v(111, {});
    totals_by(m, 113, 1, z.R, 3);  // QLANDrl
    // Reads the regional array stored one line earlier, so it must stay below it.
    sum_last(m, 114, 113);
    over_regions_at(115, 113, m.e(4));
    over_regions_at(116, 113, m.e(5));
    m.w(117, {}) = m.v(115, {}) + m.v(116, {});
    for (const auto& [k, kw, of] : {std::array{118, 119, 34}, std::array{120, 121, 35}}) {
        // Only the land type of subset 4 is added, so the small values that group 2 put at subset
        // 5 stay out of the water totals.
        for (idx r = 0; r < z.R; ++r) m.w(k, {r}) = sum_mapped(m, 1, r, [&, of = of](idx g) { return m.v(of, {g, m.e(4)}); });
        m.w(kw, {}) = sum_over(z.R, [&, k = k](idx r) { return m.v(k, {r}); });
    }
    // Needs both passes of the loop above, which fill 118 and 120.
    for (idx r = 0; r < z.R; ++r) m.w(123, {r}) = m.v(118, {r}) + m.v(120, {r});  // QWATSGr
}

// Turns the totals of group 4 into rates, splits water by source and by use, and rescales labour.
// The sums by market and region follow the cell formulas they read.
void group5(Model& m) {
    const Sizes z(m);
    // Water per unit of output at subset 4. A region without such output is recorded as a failure
    // and gets 1.
    for (idx r = 0; r < z.R; ++r) m.w(124, {r}) = m.div(124, m.v(123, {r}), m.v(109, {r, m.e(4)}), {r});
    for (idx l = 0; l < z.L; ++l) {
        for (idx r = 0; r < z.R; ++r) m.w(122, {r, l}) = m.div(122, m.v(109, {r, l}), m.v(113, {r, l}), {r, l});
    }
    for (idx r = 0; r < z.R; ++r) {
        // The same quotient as coefficient 75 at subset 9, stored by region alone so that the cell
        // formulas below can look it up through the region mapping.
        const real s = sum_over(z.S, [&](idx k) { return m.v(70, {r, k}); });
        m.w(125, {r}) = m.div(125, m.v(70, {r, m.e(9)}), s, {r});
    }
    // The sum of the two sources by cell; it has to exist before the totals 140 and 134 and is the
    // divisor of coefficient 190 in group 10.
    for (idx g = 0; g < z.G; ++g) m.w(128, {g}) = m.v(127, {g}) + m.v(126, {g});  // zQSGWg
    // totals of a g-level coefficient by market (mapping 41) or region (1)
    auto totals = [&](int k, int mapping, int of) {
        // Any mapping other than 41 is taken to lead to regions, so a further mapping would need
        // its own count here.
        const idx count = mapping == 41 ? z.M : z.R;
        for (idx n = 0; n < count; ++n) m.w(k, {n}) = sum_mapped(m, mapping, n, [&](idx g) { return m.v(of, {g}); });
    };
    totals(138, 41, 126);
    totals(139, 41, 127);
    totals(140, 41, 128);
    totals(132, 1, 126);
    totals(133, 1, 127);
    totals(134, 1, 128);
    // The share belongs to the cell's region and applies to every cell in it: a share of 0.4 and a
    // cell quantity of 10 give 4. Coefficient 130 does the same for the other source and 131 adds
    // the two.
    for (idx g = 0; g < z.G; ++g) m.w(129, {g}) = m.v(125, {m.map(1, g)}) * m.v(126, {g});
    for (idx g = 0; g < z.G; ++g) m.w(130, {g}) = m.v(125, {m.map(1, g)}) * m.v(127, {g});
    for (idx g = 0; g < z.G; ++g) m.w(131, {g}) = m.v(129, {g}) + m.v(130, {g});
    // These totals repeat the pattern above for the quantities just computed, so they have to
    // follow the three cell loops.
    totals(141, 41, 129);
    totals(142, 41, 130);
    totals(143, 41, 131);
    totals(135, 1, 129);
    totals(136, 1, 130);
    totals(137, 1, 131);
    market_totals_over_l(m, 151, 145);  // zQLANDm
    // zQJOB_RATEm reads zQLABORm as read from the data
    for (idx n = 0; n < z.M; ++n) m.w(144, {n}) = m.div(144, m.v(150, {n}), m.v(151, {n}), {n});
    // Spreads the rate of each market over its cells in proportion to their land: a rate of 0.5 on
    // land of 8 gives 4.
    for (idx l = 0; l < z.L; ++l) {
        for (idx g = 0; g < z.G; ++g) m.w(146, {g, l}) = m.v(144, {m.map(41, g)}) * m.v(145, {g, l});
    }
    totals_by(m, 149, 41, z.M, 146);  // zQLABORml
    totals_by(m, 147, 1, z.R, 146);   // zQLABORrl
    // Replaces the values that were read. The rate is the old value over the market's land, and
    // the labour summed here is that rate times the same land, so the new value equals the old one
    // up to rounding. It must stay after the formula for 144, which needs the value as read.
    sum_last(m, 150, 149);            // zQLABORm
}

// Group 6: zQLABORr, then (groups 6 to 8) the sets of grid cells whose
// region is one named region.
void groups6to8(Model& m) {
    // Sizes can be built here because the sets it asks for do not include those still to be worked
    // out.
    const Sizes z(m);
    sum_last(m, 148, 147);
    for (const tools::DescSet& s : m.d.sets) {
        if (s.from != "condition") continue;
        // The record of a conditional set names a subset of the cells, and the subset numbered one
        // higher is taken as the one-element subset that names the region.
        const tools::DescSubset* room = m.d.subset(s.room);
        // The loop below tests cells through mapping 1, so it fits only subsets of set 6. Any
        // other form of condition stops the run and does not yield wrong members.
        if (room == nullptr || room->big != s.big || s.big != 6) throw std::runtime_error("unexpected set " + s.name);
        const idx region = m.e(s.room + 1);
        std::vector<std::string> members;
        const std::vector<std::string>& cells = m.sets.at(6);
        for (idx g = 0; g < z.G; ++g) {
            // Members keep the order of the cells in set 6. A region without cells gives an empty
            // set, which still gets an entry and so has size 0 from now on.
            if (m.map(1, g) == region) members.push_back(cells[static_cast<std::size_t>(g)]);
        }
        m.sets[s.number] = members;
    }
}

// ---- groups 9 and 10 -------------------------------------------------------

// What the term functions give: the divisor of a C = -1/DEN formula, the
// term X of a sum over land types, or TERM and B of group 10.
struct Terms {
    // A function fills the fields its formula needs and leaves the rest at 0. The common result
    // type gives every formula one signature, so one pointer type can carry them all; a caller
    // must read the field that its formula fills.
    real DEN = 0, X = 0, TERM = 0, B = 0;
};

// The operands of the condensation coefficients under the names they have
// in the model, at 0-based indices; a mapping gives a 0-based position.
struct Cells {
    // The model is read through a reference at each call, not copied. That lets one Cells object,
    // made before group 9 starts, see each coefficient as soon as it has been stored.
    const Model& M;
    real gl(int k, idx g, idx l) const { return M.v(k, {g, l}); }
    real g1(int k, idx g) const { return M.v(k, {g}); }

    real ISIRRI(idx l) const { return M.v(2, {l}); }
    real SHR_LANDgl(idx g, idx l) const { return gl(15, g, l); }
    real SHR_NLANDgl(idx g, idx l) const { return gl(16, g, l); }
    real SHR_WATSGgl(idx g, idx l) const { return gl(17, g, l); }
    real SHR_WEQPTgl(idx g, idx l) const { return gl(18, g, l); }
    real SHR_LinLWgl(idx g, idx l) const { return gl(19, g, l); }
    real SHR_WinLWgl(idx g, idx l) const { return gl(20, g, l); }
    real SHR_WWinWgl(idx g, idx l) const { return gl(21, g, l); }
    real SHR_WKinWgl(idx g, idx l) const { return gl(22, g, l); }
    real SHR_QLANDgl(idx g, idx l) const { return gl(23, g, l); }
    real SHR_VLANDgl(idx g, idx l) const { return gl(24, g, l); }
    real SHR_SinSGgl(idx g, idx l) const { return gl(36, g, l); }
    real SHR_GinSGgl(idx g, idx l) const { return gl(37, g, l); }
    // Gives a position, not a stored number, so it can go straight into c00031; c00041 does the
    // same for markets.
    idx c00001(idx g) const { return M.map(1, g); }
    real c00010(idx g, idx l) const { return gl(10, g, l); }
    real c00025(idx g, idx l) const { return gl(25, g, l); }
    real c00026(idx g) const { return g1(26, g); }
    real c00027(idx g) const { return g1(27, g); }
    real c00028(idx g) const { return g1(28, g); }
    real c00029(idx g) const { return g1(29, g); }
    real c00030(idx g, idx l) const { return gl(30, g, l); }
    real c00031(idx r) const { return M.v(31, {r}); }
    real c00038(idx g, idx l) const { return gl(38, g, l); }
    real c00039(idx g, idx l) const { return gl(39, g, l); }
    real c00040(idx g) const { return g1(40, g); }
    idx c00041(idx g) const { return M.map(41, g); }
    real c00050(idx n) const { return M.v(50, {n}); }
    real c00145(idx g, idx l) const { return gl(145, g, l); }
    real C00156(idx g) const { return g1(156, g); }
    real C00157(idx g) const { return g1(157, g); }
    real C00158(idx g, idx l) const { return gl(158, g, l); }
    real C00159(idx g, idx l) const { return gl(159, g, l); }
    real C00160(idx g, idx l) const { return gl(160, g, l); }
    real C00161(idx g, idx l) const { return gl(161, g, l); }
    real C00162(idx g, idx l) const { return gl(162, g, l); }
    real C00163(idx g, idx l) const { return gl(163, g, l); }
    real C00164(idx g, idx l) const { return gl(164, g, l); }
    real C00165(idx g, idx l) const { return gl(165, g, l); }
    real C00170(idx g, idx l) const { return gl(170, g, l); }
    real C00175(idx g, idx l) const { return gl(175, g, l); }
    real C00176(idx g) const { return g1(176, g); }
    real C00177(idx g) const { return g1(177, g); }
    real C00178(idx g) const { return g1(178, g); }
    real C00179(idx g) const { return g1(179, g); }
    real C00180(idx g) const { return g1(180, g); }
    real C00181(idx g) const { return g1(181, g); }
    real C00182(idx g) const { return g1(182, g); }
    real C00183(idx g) const { return g1(183, g); }
    real C00188(idx g) const { return g1(188, g); }
    real C00189(idx g) const { return g1(189, g); }

    // One function per formula: (g, l) the element or the land type summed
    // over, m the land type of C00192's third argument, n the market. A
    // formula whose term is another's times one last factor calls that
    // other; formulas that share intermediate terms take them from one
    // function (the shared_... functions), computed in the same order.
#define BRANTEL_TERMS(s) Terms s(idx g, idx l, idx m, idx n) const;
    // All functions take the four indices even where they use fewer, which keeps their type the
    // same for TermFn.
    BRANTEL_TERMS(s00150) BRANTEL_TERMS(s00151) BRANTEL_TERMS(s00152) BRANTEL_TERMS(s00153)
    BRANTEL_TERMS(s00154) BRANTEL_TERMS(s00155) BRANTEL_TERMS(s00156) BRANTEL_TERMS(s00157)
    BRANTEL_TERMS(s00158) BRANTEL_TERMS(s00159) BRANTEL_TERMS(s00160) BRANTEL_TERMS(s00161)
    BRANTEL_TERMS(s00162) BRANTEL_TERMS(s00163) BRANTEL_TERMS(s00164) BRANTEL_TERMS(s00165)
    BRANTEL_TERMS(s00166) BRANTEL_TERMS(s00167) BRANTEL_TERMS(s00168) BRANTEL_TERMS(s00169)
    BRANTEL_TERMS(s00170) BRANTEL_TERMS(s00171) BRANTEL_TERMS(s00172) BRANTEL_TERMS(s00173)
    BRANTEL_TERMS(s00174) BRANTEL_TERMS(s00175) BRANTEL_TERMS(s00176) BRANTEL_TERMS(s00177)
    BRANTEL_TERMS(s00178) BRANTEL_TERMS(s00179) BRANTEL_TERMS(s00186) BRANTEL_TERMS(s00187)
    BRANTEL_TERMS(s00188)
#undef BRANTEL_TERMS
    // A term whose X is another's times a last factor f.
    static Terms times_x(Terms t, real f) {
        // Works on its own copy of the terms and multiplies last, after the whole of the other
        // formula, which fixes how the product is rounded.
        t.X = t.X * f;
        return t;
    }

    // Intermediate terms that two formulas share, computed once. The fields
    // keep the numbers of the formula whose body computes them (named in
    // each comment); the other formula keeps its own numbers for the rest.
    //
    // C00177 and C00179 (s00171 and s00173); numbered as in s00171.
    struct Shared177and179 {
        // The values are filled by position from the list that shared_177_179 returns. As all are
        // of one type, the order here and there must be changed together, or terms would be
        // exchanged without a message.
        real T3, T5, T6, T7, T9, T13, T15, T21, T23, T25, T29, T30, T32, T33, T34, T38, T39, T40, T41, T42, T43;
    };
    Shared177and179 shared_177_179(idx g, idx l) const;
    // C00180 and C00181 (s00174 and s00175); numbered as in s00175.
    struct Shared180and181 {
        // The order must match the return list of shared_180_181.
        real T8, T10, T13, T19, T20, T21, T23, T24;
    };
    Shared180and181 shared_180_181(idx g, idx l) const;
    // C00184 and C00185 (s00178 and s00179); numbered as in s00178.
    struct Shared184and185 {
        // The order must match the return list of shared_184_185.
        real T3, T4, T6, T7, T8, T9, T11, T12, T13;
    };
    Shared184and185 shared_184_185(idx g, idx l) const;
    // C00193 and C00194 (s00187 and s00188), and C00192 (s00186) at its land
    // type l; numbered as in s00187.
    struct Shared193and194 {
        // The order must match the return list of shared_193_194, whose numbers have gaps where a
        // term is used within the function alone.
        real T3, T4, T5, T7, T10, T11, T12, T13, T18, T20, T21, T23, T26, T27, T28, T29;
    };
    Shared193and194 shared_193_194(idx g, idx l) const;
};

// clang-format off
Terms Cells::s00150(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    // The caller stores -1 / DEN, so the two signs cancel and C00156 is the reciprocal of the
    // region's value: 4 gives 0.25.
    Terms out;
    out.DEN = -c00031(c00001(g));
    return out;
}

Terms Cells::s00151(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // With c00027 = 2 and C00156 = 0.25 the divisor is 1.5 and the stored C00157 about -0.667.
    out.DEN = c00027(g) * C00156(g) + 1;
    return out;
}

Terms Cells::s00152(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // T2 and T3 carry the flag ISIRRI. Where it is 0 both vanish, and the divisor is T1 * c00027 +
    // 1.
    const long double T1 = SHR_WKinWgl(g,l) * C00156(g) * C00157(g);
    const long double T2 = T1 * ISIRRI(l);
    const long double T3 = c00026(g) * T2;
    out.DEN = T1 * c00027(g) + SHR_WinLWgl(g,l) * (T3 - T2 * c00025(g,l)) + 1 - T3;
    return out;
}

Terms Cells::s00153(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // As in s00150 the signs cancel, and C00159 is 1 / c00038.
    out.DEN = -c00038(g,l);
    return out;
}

Terms Cells::s00154(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // C00160 is 1 / c00039 in the same way. A zero in the data is recorded as a failure of C00160
    // and gives 1.
    out.DEN = -c00039(g,l);
    return out;
}

Terms Cells::s00155(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // With a share of 0.5, c00040 = 4 and C00159 = 0.25 this is 0.5 * 4 * 0.25 + 1 = 1.5. A share
    // of 1 leaves 1, and so a stored C00161 of -1.
    out.DEN = (1 - SHR_SinSGgl(g,l)) * c00040(g) * C00159(g,l) + 1;
    return out;
}

Terms Cells::s00156(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // Reads C00159, C00160 and C00161, so those three must be complete for the element. With a
    // surface share of 1 and a ground share of 0 it reduces to C00160 * c00040 + 1.
    out.DEN = C00160(g,l) * (c00040(g) * (1 - SHR_GinSGgl(g,l))) + (SHR_SinSGgl(g,l) * c00040(g) * C00159(g,l) * C00161(g,l) * c00040(g) * SHR_GinSGgl(g,l) * C00160(g,l) + 1);
    return out;
}

Terms Cells::s00157(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    const long double T1 = ISIRRI(l) * c00026(g);
    // Where ISIRRI is 0 the inner terms drop out and T2 is c00027 * (1 + C00158 * SHR_WWinWgl).
    const long double T2 = c00027(g) - (T1 + ((c00025(g,l) * ISIRRI(l) - T1) * SHR_WinLWgl(g,l) - c00027(g))) * C00158(g,l) * SHR_WWinWgl(g,l);
    const long double T3 = T2 * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l);
    const long double T4 = -(T3 * c00040(g) * SHR_GinSGgl(g,l) * C00160(g,l));
    const long double T5 = C00160(g,l) * (SHR_GinSGgl(g,l) * T2);
    const long double T6 = C00161(g,l) * (C00159(g,l) * (c00040(g) * SHR_SinSGgl(g,l))) - 1;
    // T4 and T5 are the ground-water parts with and without the detour through surface water; T3
    // is the surface part, subtracted once on its own.
    out.DEN = (T4 + T5) * C00162(g,l) * T6 - T3 + 1;
    return out;
}

Terms Cells::s00158(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // C00164 is therefore 1 / (c00025 + c00030): 0.5 and 1.5 give 0.5.
    out.DEN = -c00025(g,l) - c00030(g,l);
    return out;
}

Terms Cells::s00159(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // The difference T1 drives this formula: T2, T10, T11, T12 and T14 are multiples of it, and T4
    // and T7 have it as a factor in other words.
    const long double T1 = c00025(g,l) - c00026(g);
    const long double T2 = T1 * SHR_WinLWgl(g,l) * C00158(g,l);
    const long double T3 = SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l);
    const long double T4 = c00026(g) * T3 - T3 * c00025(g,l);
    const long double T5 = SHR_LinLWgl(g,l) * (T2 * T4);
    const long double T6 = c00026(g) * ISIRRI(l);
    const long double T7 = c00025(g,l) * ISIRRI(l) - T6;
    const long double T8 = T7 * SHR_LinLWgl(g,l);
    const long double T9 = (SHR_WinLWgl(g,l) * T7 - c00027(g) + T6) * C00158(g,l) * T4 * SHR_LinLWgl(g,l);
    const long double T10 = SHR_WWinWgl(g,l) * T2;
    const long double T11 = T10 * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l);
    const long double T12 = (c00040(g) * T11 * SHR_GinSGgl(g,l) * C00160(g,l) - T10 * SHR_GinSGgl(g,l) * C00160(g,l)) * C00162(g,l);
    const long double T13 = SHR_SinSGgl(g,l) * c00040(g) * C00159(g,l) * C00161(g,l) - 1;
    const long double T14 = T1 * SHR_LinLWgl(g,l);
    // A hand check: if c00025 equals c00026 every term but two vanishes and the divisor is c00028
    // - c00026, so 3 and 1 give 2 and a stored C00165 of -0.5.
    out.DEN = c00028(g) - (T5 + ((T8 + T9) * ((T12 * T13 + T11) * C00163(g,l)) + c00026(g) + T14));
    return out;
}

// The term of s00161 times c00028, which does not depend on l; each term is multiplied before the
// sum, not the sum afterwards.
Terms Cells::s00160(idx g, idx l, idx m, idx n) const { return times_x(s00161(g, l, m, n), c00028(g)); }

Terms Cells::s00161(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // The quantity share of the land type goes with the formulas for 167, 172 and 177; s00163 has
    // the value share in its place.
    out.X = SHR_QLANDgl(g,l) * C00165(g,l);
    return out;
}

Terms Cells::s00162(idx g, idx l, idx m, idx n) const { return times_x(s00163(g, l, m, n), c00028(g)); }

Terms Cells::s00163(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // T1 to T14 are the building blocks of s00159 under other numbers, formed again with some
    // products in another order. They are equal on paper, but exchanging them can alter the last
    // digits.
    const long double T1 = c00025(g,l) - c00026(g);
    const long double T2 = T1 * SHR_WinLWgl(g,l) * C00158(g,l);
    const long double T3 = SHR_WWinWgl(g,l) * T2;
    const long double T4 = T3 * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l);
    const long double T5 = (T4 * c00040(g) * SHR_GinSGgl(g,l) * C00160(g,l) - T3 * SHR_GinSGgl(g,l) * C00160(g,l)) * C00162(g,l);
    const long double T6 = SHR_SinSGgl(g,l) * c00040(g) * C00159(g,l) * C00161(g,l) - 1;
    const long double T7 = ISIRRI(l) * c00026(g);
    const long double T8 = c00025(g,l) * ISIRRI(l) - T7;
    const long double T9 = C00156(g) * SHR_WKinWgl(g,l) * C00157(g) * ISIRRI(l);
    const long double T10 = T9 * c00026(g) - T9 * c00025(g,l);
    const long double T11 = (T7 + (SHR_WinLWgl(g,l) * T8 - c00027(g))) * C00158(g,l) * T10 * SHR_LinLWgl(g,l);
    const long double T12 = T8 * SHR_LinLWgl(g,l);
    const long double T13 = T1 * SHR_LinLWgl(g,l);
    const long double T14 = SHR_LinLWgl(g,l) * (T2 * T10);
    // The inner sum is the one that s00159 takes from c00028. If c00025 equals c00026 it is just
    // c00026, and X is (1 - c00026) * SHR_VLANDgl * C00165.
    out.X = (1 - ((T4 + T5 * T6) * C00163(g,l) * (T11 + T12) + c00026(g) + T13 + T14)) * SHR_VLANDgl(g,l) * C00165(g,l);
    return out;
}

Terms Cells::s00164(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // The first block, up to T15, follows the price side and the second, from T16 to T25, the
    // water-equipment and water shares. Both use C00158 to C00163, and the last line also C00164
    // and C00165, so this runs after all of them.
    const long double T1 = SHR_WEQPTgl(g,l) * C00157(g);
    const long double T2 = T1 * ISIRRI(l);
    const long double T3 = c00025(g,l) - c00026(g);
    const long double T4 = T3 * SHR_WinLWgl(g,l) * C00158(g,l);
    const long double T5 = T4 * SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l) - 1;
    const long double T6 = T4 * SHR_WWinWgl(g,l);
    const long double T7 = C00159(g,l) * (T6 * SHR_SinSGgl(g,l)) * C00161(g,l);
    const long double T8 = (c00040(g) * T7 * SHR_GinSGgl(g,l) * C00160(g,l) - T6 * SHR_GinSGgl(g,l) * C00160(g,l)) * C00162(g,l);
    const long double T9 = c00040(g) * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l) - 1;
    const long double T10 = (T7 + T8 * T9) * C00163(g,l);
    const long double T11 = c00026(g) * ISIRRI(l);
    // Equal to T3 times ISIRRI on paper, but formed from two products, so that for a flag of 0 it
    // is exactly 0.
    const long double T12 = c00025(g,l) * ISIRRI(l) - T11;
    const long double T13 = (SHR_WinLWgl(g,l) * T12 - c00027(g) + T11) * C00158(g,l);
    const long double T14 = SHR_WKinWgl(g,l) * T13 * C00156(g) * C00157(g) * ISIRRI(l) - ISIRRI(l);
    const long double T15 = T5 + T10 * T14;
    const long double T16 = c00026(g) * T2;
    const long double T17 = T16 - c00025(g,l) * T2;
    const long double T18 = (SHR_WinLWgl(g,l) * T17 + c00027(g) * T1 - T16) * C00158(g,l);
    const long double T19 = SHR_WKinWgl(g,l) * T18 * C00156(g) * C00157(g) * ISIRRI(l);
    const long double T20 = SHR_WWinWgl(g,l) * T18;
    const long double T21 = C00159(g,l) * (SHR_SinSGgl(g,l) * T20) * C00161(g,l);
    const long double T22 = c00040(g) * T21;
    const long double T23 = SHR_GinSGgl(g,l) * T20 * C00160(g,l);
    const long double T24 = T21 - SHR_WATSGgl(g,l);
    const long double T25 = ((SHR_GinSGgl(g,l) * T22 * C00160(g,l) - T23) * C00162(g,l) * T9 + T24) * C00163(g,l);
    const long double T26 = SHR_NLANDgl(g,l) * c00025(g,l) * C00164(g,l);
    const long double T27 = C00156(g) * SHR_WKinWgl(g,l) * C00157(g) * ISIRRI(l);
    const long double T28 = c00026(g) * T27 - T27 * c00025(g,l);
    const long double T29 = T12 * SHR_LinLWgl(g,l);
    const long double T30 = T13 * T28 * SHR_LinLWgl(g,l);
    const long double T31 = T29 + T30;
    const long double T32 = T3 * SHR_LinLWgl(g,l);
    const long double T33 = T4 * T28 * SHR_LinLWgl(g,l);
    const long double T34 = T17 * SHR_LinLWgl(g,l);
    // With ISIRRI = 0, the terms T2, T14, T17, T19, T28 and T31 are 0 and T15 is -1. The divisor
    // is then 1 - SHR_LANDgl - SHR_NLANDgl + T26 + SHR_LANDgl * (c00026 + T32) * C00165, a short
    // form to check a value by hand.
    out.DEN = T2 + (T15 * SHR_LANDgl(g,l) + 1) - SHR_NLANDgl(g,l) + T19 + T14 * T25 + T26 - (SHR_LinLWgl(g,l) * (T28 * T18) + (T25 * T31 + SHR_LANDgl(g,l) * (T10 * T31 + c00026(g) + T32 + T33) + T34)) * C00165(g,l) * T15;
    return out;
}

Terms Cells::s00165(idx g, idx l, idx m, idx n) const { return times_x(s00166(g, l, m, n), c00028(g)); }

Terms Cells::s00166(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // T1 to T17 rebuild the terms in the price of land, T18 to T28 those in the water shares, and
    // T29 to T31 the factor that joins them. C00170 enters, so s00164 must have been stored first.
    const long double T1 = c00025(g,l) - c00026(g);
    const long double T2 = T1 * SHR_WinLWgl(g,l) * C00158(g,l);
    const long double T3 = C00156(g) * SHR_WKinWgl(g,l) * C00157(g) * ISIRRI(l);
    const long double T4 = c00026(g) * T3 - T3 * c00025(g,l);
    const long double T5 = T2 * T4 * SHR_LinLWgl(g,l);
    const long double T6 = T1 * SHR_LinLWgl(g,l);
    const long double T7 = c00026(g) * ISIRRI(l);
    const long double T8 = c00025(g,l) * ISIRRI(l) - T7;
    const long double T9 = (SHR_WinLWgl(g,l) * T8 - c00027(g) + T7) * C00158(g,l);
    const long double T10 = T9 * T4 * SHR_LinLWgl(g,l);
    const long double T11 = T8 * SHR_LinLWgl(g,l);
    const long double T12 = T10 + T11;
    const long double T13 = SHR_WWinWgl(g,l) * T2;
    const long double T14 = T13 * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l);
    const long double T15 = (c00040(g) * T14 * SHR_GinSGgl(g,l) * C00160(g,l) - T13 * SHR_GinSGgl(g,l) * C00160(g,l)) * C00162(g,l);
    const long double T16 = c00040(g) * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l) - 1;
    const long double T17 = (T14 + T15 * T16) * C00163(g,l);
    const long double T18 = C00157(g) * SHR_WEQPTgl(g,l);
    const long double T19 = ISIRRI(l) * T18;
    const long double T20 = c00026(g) * T19;
    const long double T21 = T20 - c00025(g,l) * T19;
    const long double T22 = C00158(g,l) * (SHR_WinLWgl(g,l) * T21 + T18 * c00027(g) - T20);
    const long double T23 = SHR_WWinWgl(g,l) * T22;
    const long double T24 = SHR_SinSGgl(g,l) * T23 * C00159(g,l) * C00161(g,l);
    const long double T25 = c00040(g) * T24;
    const long double T26 = SHR_GinSGgl(g,l) * T23 * C00160(g,l);
    const long double T27 = T24 - SHR_WATSGgl(g,l);
    const long double T28 = T21 * SHR_LinLWgl(g,l);
    const long double T29 = T9 * SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l) - ISIRRI(l);
    const long double T30 = ISIRRI(l) * (SHR_WKinWgl(g,l) * T2 * C00156(g) * C00157(g)) - 1;
    const long double T31 = SHR_QLANDgl(g,l) * C00165(g,l);
    // With ISIRRI = 0 the second factor is -T31 * C00170 and the first (c00026 + T6) * SHR_LANDgl,
    // so X is negative when those operands are positive. The caller subtracts the terms, which
    // turns them into an addition to C00167.
    out.X = ((T5 + (T6 + (T12 * T17 + c00026(g)))) * SHR_LANDgl(g,l) + ((SHR_GinSGgl(g,l) * T25 * C00160(g,l) - T26) * C00162(g,l) * T16 + T27) * C00163(g,l) * T12 + T28 + T22 * T4 * SHR_LinLWgl(g,l)) * ((T29 * T17 + T30) * T31 * C00170(g,l)) * C00165(g,l);
    return out;
}

Terms Cells::s00167(idx g, idx l, idx m, idx n) const { return times_x(s00168(g, l, m, n), c00028(g)); }

Terms Cells::s00168(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // The same two groups of terms as in s00166, but with the share of the land type in value and
    // not in quantity at the end.
    const long double T1 = SHR_WEQPTgl(g,l) * C00157(g);
    const long double T2 = ISIRRI(l) * T1;
    const long double T3 = T2 * c00026(g);
    const long double T4 = T3 - T2 * c00025(g,l);
    const long double T5 = C00158(g,l) * (T1 * c00027(g) + SHR_WinLWgl(g,l) * T4 - T3);
    const long double T6 = SHR_WWinWgl(g,l) * T5;
    const long double T7 = SHR_SinSGgl(g,l) * T6 * C00159(g,l) * C00161(g,l);
    const long double T8 = c00040(g) * T7;
    const long double T9 = SHR_GinSGgl(g,l) * T6 * C00160(g,l);
    const long double T10 = SHR_SinSGgl(g,l) * c00040(g) * C00159(g,l) * C00161(g,l) - 1;
    const long double T11 = T7 - SHR_WATSGgl(g,l);
    const long double T12 = ISIRRI(l) * c00026(g);
    const long double T13 = c00025(g,l) * ISIRRI(l) - T12;
    const long double T14 = (SHR_WinLWgl(g,l) * T13 - c00027(g) + T12) * C00158(g,l);
    const long double T15 = SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l);
    const long double T16 = T15 * c00026(g) - T15 * c00025(g,l);
    const long double T17 = T14 * T16 * SHR_LinLWgl(g,l);
    const long double T18 = T13 * SHR_LinLWgl(g,l);
    const long double T19 = T17 + T18;
    const long double T20 = c00025(g,l) - c00026(g);
    const long double T21 = T20 * SHR_LinLWgl(g,l);
    const long double T22 = T20 * SHR_WinLWgl(g,l) * C00158(g,l);
    const long double T23 = SHR_WWinWgl(g,l) * T22;
    const long double T24 = SHR_SinSGgl(g,l) * T23 * C00159(g,l) * C00161(g,l);
    const long double T25 = (c00040(g) * T24 * SHR_GinSGgl(g,l) * C00160(g,l) - T23 * SHR_GinSGgl(g,l) * C00160(g,l)) * C00162(g,l);
    const long double T26 = (T25 * T10 + T24) * C00163(g,l);
    const long double T27 = T22 * T16 * SHR_LinLWgl(g,l);
    // On paper this is the inner sum of the divisor in s00159, so C00165 is 1 / (T28 - c00028).
    const long double T28 = T21 + (T26 * T19 + c00026(g)) + T27;
    const long double T29 = T4 * SHR_LinLWgl(g,l);
    const long double T30 = SHR_WKinWgl(g,l) * T14 * C00156(g) * C00157(g) * ISIRRI(l) - ISIRRI(l);
    const long double T31 = T22 * SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l) - 1;
    const long double T32 = T30 * T26 + T31;
    // The value share enters twice: directly, and through land rent as (1 - T28) * SHR_VLANDgl *
    // C00165. Both carry the common factor T32.
    out.X = C00165(g,l) * ((((SHR_GinSGgl(g,l) * T8 * C00160(g,l) - T9) * C00162(g,l) * T10 + T11) * C00163(g,l) * T19 + SHR_LANDgl(g,l) * T28 + T29 + SHR_LinLWgl(g,l) * (T16 * T5)) * ((T32 * SHR_VLANDgl(g,l) + (1 - T28) * SHR_VLANDgl(g,l) * C00165(g,l) * T32) * C00170(g,l)));
    return out;
}

Terms Cells::s00169(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // Reads every coefficient from 156 to 165 and also 170, and is the last of the divisors over
    // land types.
    const long double T1 = SHR_NLANDgl(g,l) * c00025(g,l);
    const long double T2 = C00164(g,l) * T1 * c00025(g,l);
    const long double T3 = c00025(g,l) * ISIRRI(l);
    const long double T4 = c00026(g) * ISIRRI(l);
    const long double T5 = T3 - T4;
    const long double T6 = (SHR_WinLWgl(g,l) * T5 - c00027(g) + T4) * C00158(g,l);
    const long double T7 = SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l);
    const long double T8 = c00026(g) * T7 - T7 * c00025(g,l);
    const long double T9 = T6 * T8 * SHR_LinLWgl(g,l);
    const long double T10 = T5 * SHR_LinLWgl(g,l);
    const long double T11 = T9 + T10;
    const long double T12 = C00157(g) * SHR_WEQPTgl(g,l);
    const long double T13 = T12 * ISIRRI(l);
    const long double T14 = c00026(g) * T13;
    const long double T15 = T13 * c00025(g,l);
    const long double T16 = T14 - T15;
    const long double T17 = (T12 * c00027(g) + SHR_WinLWgl(g,l) * T16 - T14) * C00158(g,l);
    const long double T18 = SHR_WWinWgl(g,l) * T17;
    const long double T19 = SHR_SinSGgl(g,l) * T18 * C00159(g,l) * C00161(g,l);
    const long double T20 = c00040(g) * T19;
    const long double T21 = T18 * SHR_GinSGgl(g,l) * C00160(g,l);
    const long double T22 = SHR_SinSGgl(g,l) * c00040(g) * C00159(g,l) * C00161(g,l) - 1;
    const long double T23 = T19 - SHR_WATSGgl(g,l);
    const long double T24 = ((SHR_GinSGgl(g,l) * T20 * C00160(g,l) - T21) * C00162(g,l) * T22 + T23) * C00163(g,l);
    const long double T25 = c00025(g,l) - c00026(g);
    const long double T26 = T25 * SHR_WinLWgl(g,l) * C00158(g,l);
    const long double T27 = T26 * SHR_WWinWgl(g,l);
    const long double T28 = T27 * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l);
    const long double T29 = (T28 * c00040(g) * SHR_GinSGgl(g,l) * C00160(g,l) - T27 * SHR_GinSGgl(g,l) * C00160(g,l)) * C00162(g,l);
    const long double T30 = (T29 * T22 + T28) * C00163(g,l);
    const long double T31 = T25 * SHR_LinLWgl(g,l);
    const long double T32 = T26 * T8 * SHR_LinLWgl(g,l);
    const long double T33 = T16 * SHR_LinLWgl(g,l);
    const long double T34 = T26 * SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l) * c00025(g,l) - c00025(g,l);
    const long double T35 = SHR_WKinWgl(g,l) * T6 * C00156(g) * C00157(g) * ISIRRI(l) * c00025(g,l) - T3;
    // On paper c00025 times T15 of s00164. It is put together from parts that were each multiplied
    // by c00025 first, so taking the factor out could change the rounding.
    const long double T36 = T34 + T35 * T30;
    const long double T37 = c00025(g,l) * (T17 * SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l));
    // The one divisor that brings in a value by market, looked up through the cell's mapping.
    // Everything before the last addition is multiplied by C00170.
    out.DEN = (T2 - (T11 * T24 + (T30 * T11 + c00026(g) + T31 + T32) * SHR_LANDgl(g,l) + T33 + T8 * T17 * SHR_LinLWgl(g,l)) * C00165(g,l) * T36 + (T24 * T35 + (T36 * SHR_LANDgl(g,l) + T15 - T1 + T37))) * C00170(g,l) + c00050(c00041(g));
    return out;
}

Terms Cells::s00170(idx g, idx l, idx m, idx n) const { return times_x(s00171(g, l, m, n), c00028(g)); }

Cells::Shared177and179 Cells::shared_177_179(idx g, idx l) const {
    // Only terms that s00171 and s00173 form in the same way are returned. Those whose factors or
    // summands stand in another order are formed again in s00173.
    const long double T1 = C00156(g) * SHR_WKinWgl(g,l) * C00157(g) * ISIRRI(l);
    const long double T2 = c00026(g) * T1 - T1 * c00025(g,l);
    const long double T3 = SHR_WEQPTgl(g,l) * C00157(g);
    const long double T4 = ISIRRI(l) * T3;
    const long double T5 = c00026(g) * T4;
    const long double T6 = T4 * c00025(g,l);
    const long double T7 = T5 - T6;
    const long double T8 = (SHR_WinLWgl(g,l) * T7 + T3 * c00027(g) - T5) * C00158(g,l);
    const long double T9 = T7 * SHR_LinLWgl(g,l);
    const long double T10 = c00025(g,l) * ISIRRI(l);
    const long double T11 = c00026(g) * ISIRRI(l);
    const long double T12 = T10 - T11;
    const long double T13 = (SHR_WinLWgl(g,l) * T12 - c00027(g) + T11) * C00158(g,l);
    const long double T14 = T13 * T2 * SHR_LinLWgl(g,l);
    const long double T15 = T12 * SHR_LinLWgl(g,l);
    const long double T16 = T14 + T15;
    const long double T17 = SHR_WWinWgl(g,l) * T8;
    const long double T18 = SHR_SinSGgl(g,l) * T17 * C00159(g,l) * C00161(g,l);
    const long double T19 = c00040(g) * T18;
    const long double T20 = T17 * SHR_GinSGgl(g,l) * C00160(g,l);
    const long double T21 = c00040(g) * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l) - 1;
    const long double T22 = T18 - SHR_WATSGgl(g,l);
    const long double T23 = C00163(g,l) * ((SHR_GinSGgl(g,l) * T19 * C00160(g,l) - T20) * C00162(g,l) * T21 + T22);
    const long double T24 = c00025(g,l) - c00026(g);
    const long double T25 = T24 * SHR_WinLWgl(g,l) * C00158(g,l);
    const long double T26 = SHR_WWinWgl(g,l) * T25;
    const long double T27 = T26 * SHR_SinSGgl(g,l) * C00159(g,l) * C00161(g,l);
    const long double T28 = (c00040(g) * T27 * SHR_GinSGgl(g,l) * C00160(g,l) - T26 * SHR_GinSGgl(g,l) * C00160(g,l)) * C00162(g,l);
    const long double T29 = (T27 + T28 * T21) * C00163(g,l);
    const long double T30 = T24 * SHR_LinLWgl(g,l);
    const long double T31 = T25 * T2 * SHR_LinLWgl(g,l);
    // The sum that C00165 multiplies in s00164, here built from the terms of this function. s00171
    // uses it twice, as a part of the inner sum and as an outer factor.
    const long double T32 = SHR_LinLWgl(g,l) * (T2 * T8) + (T9 + (T16 * T23 + (T29 * T16 + c00026(g) + T30 + T31) * SHR_LANDgl(g,l)));
    const long double T33 = SHR_NLANDgl(g,l) * c00025(g,l);
    const long double T34 = T33 * C00164(g,l) * c00025(g,l);
    const long double T35 = C00156(g) * (SHR_WKinWgl(g,l) * T25) * C00157(g) * ISIRRI(l);
    const long double T36 = T35 * c00025(g,l) - c00025(g,l);
    const long double T37 = C00156(g) * (SHR_WKinWgl(g,l) * T13) * C00157(g) * ISIRRI(l);
    const long double T38 = T37 * c00025(g,l) - T10;
    // T39 joins the direct part T36 and the part through water T38 * T29, and each of them already
    // holds the factor c00025.
    const long double T39 = T36 + T38 * T29;
    const long double T40 = C00156(g) * (SHR_WKinWgl(g,l) * T8) * C00157(g) * ISIRRI(l) * c00025(g,l);
    const long double T41 = T35 - 1;
    const long double T42 = T37 - ISIRRI(l);
    const long double T43 = C00165(g,l) * SHR_QLANDgl(g,l);
    // The list names terms by value, in the order of the fields of Shared177and179; the gaps are
    // terms needed just to form these.
    return {T3, T5, T6, T7, T9, T13, T15, T21, T23, T25, T29, T30, T32, T33, T34, T38, T39, T40, T41, T42, T43};
}

Terms Cells::s00171(idx g, idx l, idx m, idx n) const {
    (void)m; (void)n;
    Terms out;
    const Shared177and179 t = shared_177_179(g, l);
    // On paper X is the term of s00173 times -C00170 * C00165 * T32. The minus sign sits inside
    // the product, which is why the caller adds these terms where it subtracts those of s00173.
    out.X = C00165(g,l) * (t.T32 * (-(C00170(g,l) * (((t.T34 - t.T32 * C00165(g,l) * t.T39 + (t.T23 * t.T38 + (SHR_LANDgl(g,l) * t.T39 + t.T6 - t.T33 + t.T40))) * ((t.T41 + t.T29 * t.T42) * t.T43 * C00170(g,l)) + t.T39 * t.T43) * C00175(g,l)))));
    return out;
}

// Uses the value of the market that the cell lies in, so the sums for C00178 and C00179 differ by
// that one factor.
Terms Cells::s00172(idx g, idx l, idx m, idx n) const { return times_x(s00173(g, l, m, n), c00050(c00041(g))); }

Terms Cells::s00173(idx g, idx l, idx m, idx n) const {
    (void)m; (void)n;
    Terms out;
    const Shared177and179 t = shared_177_179(g, l);
    // T2, T4, T10 and the others below equal shared terms on paper but multiply or add in another
    // order. Replacing them with fields of t could move the last digits of C00179.
    const long double T2 = C00164(g,l) * t.T33 * c00025(g,l);
    const long double T3 = C00157(g) * (C00156(g) * SHR_WKinWgl(g,l)) * ISIRRI(l);
    const long double T4 = c00026(g) * T3 - T3 * c00025(g,l);
    const long double T10 = (t.T3 * c00027(g) + SHR_WinLWgl(g,l) * t.T7 - t.T5) * C00158(g,l);
    const long double T15 = t.T13 * T4 * SHR_LinLWgl(g,l);
    const long double T17 = T15 + t.T15;
    const long double T18 = SHR_WWinWgl(g,l) * T10;
    const long double T19 = SHR_SinSGgl(g,l) * T18 * C00159(g,l) * C00161(g,l);
    const long double T20 = c00040(g) * T19;
    const long double T21 = T18 * SHR_GinSGgl(g,l) * C00160(g,l);
    const long double T23 = T19 - SHR_WATSGgl(g,l);
    const long double T24 = C00163(g,l) * ((SHR_GinSGgl(g,l) * T20 * C00160(g,l) - T21) * C00162(g,l) * t.T21 + T23);
    const long double T32 = t.T25 * T4 * SHR_LinLWgl(g,l);
    const long double T39 = c00025(g,l) * (T10 * SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l));
    const long double T42 = SHR_QLANDgl(g,l) * C00165(g,l);
    // The outer factor of s00171 is absent here. The last addition, t.T39 * T42, is the direct
    // effect and stands beside the one that passes through C00170.
    out.X = ((T2 - (T4 * T10 * SHR_LinLWgl(g,l) + (T17 * T24 + (t.T29 * T17 + c00026(g) + t.T30 + T32) * SHR_LANDgl(g,l) + t.T9)) * C00165(g,l) * t.T39 + (T24 * t.T38 + (SHR_LANDgl(g,l) * t.T39 + t.T6 - t.T33 + T39))) * ((t.T41 + t.T42 * t.T29) * T42 * C00170(g,l)) + t.T39 * T42) * C00175(g,l);
    return out;
}

Terms Cells::s00174(idx g, idx l, idx m, idx n) const {
    (void)m; (void)n;
    Terms out;
    const Shared180and181 t = shared_180_181(g, l);
    // On paper this formula is that of s00175 times c00028. It is written out because its sums are
    // grouped in another way, and its result goes into X, since C00180 is summed by sum_g.
    const long double T35 = c00025(g,l) * t.T21 - c00025(g,l) * ISIRRI(l);
    const long double T39 = SHR_NLANDgl(g,l) * c00025(g,l);
    const long double T40 = t.T10 * SHR_WKinWgl(g,l) * C00156(g) * C00157(g) * ISIRRI(l) * c00025(g,l);
    const long double T41 = T39 * C00164(g,l) * c00025(g,l);
    out.X = t.T19 * (-(C00170(g,l) * (((t.T13 * T35 + (SHR_LANDgl(g,l) * t.T24 + t.T8 - T39 + T40) + (T41 - C00165(g,l) * t.T19 * t.T24)) * ((t.T20 * t.T23 + t.T23 * SHR_VLANDgl(g,l)) * C00170(g,l)) + (t.T24 * t.T20 + SHR_VLANDgl(g,l) * t.T24)) * C00175(g,l)))) * C00165(g,l) * c00028(g);
    return out;
}

Cells::Shared180and181 Cells::shared_180_181(idx g, idx l) const {
    // From here the formulas keep longer expressions in one line in place of many small terms, so
    // T5 alone covers what T14 to T16 are in shared_177_179.
    const long double T1 = c00025(g,l)*ISIRRI(l) - c00026(g)*ISIRRI(l);
    const long double T2 = (SHR_WinLWgl(g,l)*T1 - c00027(g) + c00026(g)*ISIRRI(l))*C00158(g,l);
    const long double T3 = C00156(g)*SHR_WKinWgl(g,l)*C00157(g)*ISIRRI(l);
    const long double T4 = c00026(g)*T3 - T3*c00025(g,l);
    const long double T5 = (T2*T4*SHR_LinLWgl(g,l)) + (T1*SHR_LinLWgl(g,l));
    const long double T6 = ISIRRI(l)*(SHR_WEQPTgl(g,l)*C00157(g));
    const long double T7 = c00026(g)*T6;
    const long double T8 = T6*c00025(g,l);
    const long double T9 = T7 - T8;
    const long double T10 = (SHR_WEQPTgl(g,l)*C00157(g)*c00027(g) + SHR_WinLWgl(g,l)*T9 - T7)*C00158(g,l);
    const long double T11 = SHR_WWinWgl(g,l)*T10;
    const long double T12 = C00159(g,l)*(SHR_SinSGgl(g,l)*T11)*C00161(g,l);
    const long double T13 = ((C00160(g,l)*(SHR_GinSGgl(g,l)*(c00040(g)*T12)) - (T11*SHR_GinSGgl(g,l)*C00160(g,l)))*C00162(g,l)*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + (T12 - SHR_WATSGgl(g,l)))*C00163(g,l);
    const long double T14 = (c00025(g,l) - c00026(g))*SHR_WinLWgl(g,l)*C00158(g,l);
    const long double T15 = SHR_WWinWgl(g,l)*T14;
    const long double T16 = T15*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l);
    const long double T17 = (((c00040(g)*T16*SHR_GinSGgl(g,l)*C00160(g,l) - T15*SHR_GinSGgl(g,l)*C00160(g,l))*C00162(g,l))*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + T16)*C00163(g,l);
    // The surface part also feeds the ground part in the next line, so it is needed there twice:
    // inside the ground term and on its own.
    const long double T18 = T17*T5 + c00026(g) + ((c00025(g,l) - c00026(g))*SHR_LinLWgl(g,l)) + (T14*T4*SHR_LinLWgl(g,l));
    const long double T19 = T5*T13 + T18*SHR_LANDgl(g,l) + (T9*SHR_LinLWgl(g,l)) + T4*T10*SHR_LinLWgl(g,l);
    // T20 is the part of the value share that passes through C00165: with T18 = 0.4, a share of
    // 0.5 and C00165 = 2 it is 0.6. The formulas then add the share itself as a separate term.
    const long double T20 = (1 - T18)*SHR_VLANDgl(g,l)*C00165(g,l);
    const long double T21 = SHR_WKinWgl(g,l)*T2*C00156(g)*C00157(g)*ISIRRI(l);
    const long double T22 = T14*SHR_WKinWgl(g,l)*C00156(g)*C00157(g)*ISIRRI(l);
    const long double T23 = (T21 - ISIRRI(l))*T17 + (T22 - 1);
    // On paper c00025 times T23. Both are kept because the formulas need the one with the factor
    // and the one without.
    const long double T24 = (c00025(g,l)*T22 - c00025(g,l)) + (c00025(g,l)*T21 - c00025(g,l)*ISIRRI(l))*T17;
    return {T8, T10, T13, T19, T20, T21, T23, T24};
}

Terms Cells::s00175(idx g, idx l, idx m, idx n) const {
    (void)m; (void)n;
    Terms out;
    const Shared180and181 t = shared_180_181(g, l);
    // Goes into TERM and not X, as C00181 is summed by sum_term; reading the wrong field would
    // give 0 without any message.
    out.TERM = t.T19*(-(C00170(g,l)*(((t.T20*t.T23 + t.T23*SHR_VLANDgl(g,l))*C00170(g,l)*((SHR_NLANDgl(g,l)*c00025(g,l)*C00164(g,l)*c00025(g,l)) - C00165(g,l)*t.T19*t.T24 + (t.T13*(c00025(g,l)*t.T21 - c00025(g,l)*ISIRRI(l)) + (SHR_LANDgl(g,l)*t.T24 + t.T8 - (SHR_NLANDgl(g,l)*c00025(g,l)) + (t.T10*SHR_WKinWgl(g,l)*C00156(g)*C00157(g)*ISIRRI(l)*c00025(g,l))))) + (t.T24*t.T20 + SHR_VLANDgl(g,l)*t.T24))*C00175(g,l))))*C00165(g,l);
    return out;
}

Terms Cells::s00176(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // This formula and s00177 take nothing from a shared function: their products are ordered
    // differently already at this first term.
    const long double T1 = C00157(g)*(C00156(g)*SHR_WKinWgl(g,l))*ISIRRI(l);
    const long double T2 = c00026(g)*T1 - T1*c00025(g,l);
    const long double T3 = ISIRRI(l)*(SHR_WEQPTgl(g,l)*C00157(g));
    const long double T4 = c00026(g)*T3;
    const long double T5 = T3*c00025(g,l);
    const long double T6 = T4 - T5;
    const long double T7 = (SHR_WEQPTgl(g,l)*C00157(g)*c00027(g) + SHR_WinLWgl(g,l)*T6 - T4)*C00158(g,l);
    const long double T8 = c00025(g,l)*ISIRRI(l) - c00026(g)*ISIRRI(l);
    const long double T9 = (SHR_WinLWgl(g,l)*T8 - c00027(g) + c00026(g)*ISIRRI(l))*C00158(g,l);
    const long double T10 = (T9*T2*SHR_LinLWgl(g,l)) + (T8*SHR_LinLWgl(g,l));
    const long double T11 = (c00025(g,l) - c00026(g))*SHR_WinLWgl(g,l)*C00158(g,l);
    const long double T12 = SHR_WWinWgl(g,l)*T11;
    const long double T13 = T12*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l);
    const long double T14 = (((c00040(g)*T13*SHR_GinSGgl(g,l)*C00160(g,l) - T12*SHR_GinSGgl(g,l)*C00160(g,l))*C00162(g,l))*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + T13)*C00163(g,l);
    const long double T15 = T10*T14 + c00026(g) + ((c00025(g,l) - c00026(g))*SHR_LinLWgl(g,l)) + (T11*T2*SHR_LinLWgl(g,l));
    const long double T16 = SHR_WWinWgl(g,l)*T7;
    const long double T17 = SHR_SinSGgl(g,l)*T16*C00159(g,l)*C00161(g,l);
    const long double T18 = ((C00160(g,l)*(SHR_GinSGgl(g,l)*(c00040(g)*T17)) - (T16*SHR_GinSGgl(g,l)*C00160(g,l)))*C00162(g,l)*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + (T17 - SHR_WATSGgl(g,l)))*C00163(g,l);
    const long double T19 = C00156(g)*(T11*SHR_WKinWgl(g,l))*C00157(g)*ISIRRI(l);
    const long double T20 = C00156(g)*(SHR_WKinWgl(g,l)*T9)*C00157(g)*ISIRRI(l);
    // T21 and T22 have the same build, one with c00025 in each part and one without, and T23 is
    // the value share passed through C00165.
    const long double T21 = (c00025(g,l)*T19 - c00025(g,l)) + (c00025(g,l)*T20 - c00025(g,l)*ISIRRI(l))*T14;
    const long double T22 = (T20 - ISIRRI(l))*T14 + (T19 - 1);
    const long double T23 = (1 - T15)*SHR_VLANDgl(g,l)*C00165(g,l);
    // On paper the term of s00177 times the value of the cell's market. Its summands are grouped
    // otherwise, so it is not derived through times_x.
    out.TERM = (((C00164(g,l)*(SHR_NLANDgl(g,l)*c00025(g,l))*c00025(g,l)) - (T2*T7*SHR_LinLWgl(g,l) + (T15*SHR_LANDgl(g,l) + T10*T18 + (T6*SHR_LinLWgl(g,l))))*C00165(g,l)*T21 + (SHR_LANDgl(g,l)*T21 + T5 - (SHR_NLANDgl(g,l)*c00025(g,l)) + (ISIRRI(l)*(T7*SHR_WKinWgl(g,l)*C00156(g)*C00157(g))*c00025(g,l)) + T18*(c00025(g,l)*T20 - c00025(g,l)*ISIRRI(l))))*((T22*SHR_VLANDgl(g,l) + T23*T22)*C00170(g,l)) + (T21*T23 + SHR_VLANDgl(g,l)*T21))*C00175(g,l)*c00050(c00041(g));
    return out;
}

Terms Cells::s00177(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // Follows s00176 step by step under the same numbers, so a change of formula in one has to be
    // made in the other too.
    const long double T1 = C00156(g)*SHR_WKinWgl(g,l)*C00157(g)*ISIRRI(l);
    const long double T2 = c00026(g)*T1 - T1*c00025(g,l);
    const long double T3 = ISIRRI(l)*(SHR_WEQPTgl(g,l)*C00157(g));
    const long double T4 = c00026(g)*T3;
    const long double T5 = T3*c00025(g,l);
    const long double T6 = T4 - T5;
    const long double T7 = (SHR_WEQPTgl(g,l)*C00157(g)*c00027(g) + SHR_WinLWgl(g,l)*T6 - T4)*C00158(g,l);
    const long double T8 = c00025(g,l)*ISIRRI(l) - c00026(g)*ISIRRI(l);
    const long double T9 = (SHR_WinLWgl(g,l)*T8 - c00027(g) + c00026(g)*ISIRRI(l))*C00158(g,l);
    const long double T10 = (T9*T2*SHR_LinLWgl(g,l)) + (T8*SHR_LinLWgl(g,l));
    const long double T11 = (c00025(g,l) - c00026(g))*SHR_WinLWgl(g,l)*C00158(g,l);
    const long double T12 = T11*SHR_WWinWgl(g,l);
    const long double T13 = T12*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l);
    const long double T14 = (((c00040(g)*T13*SHR_GinSGgl(g,l)*C00160(g,l) - T12*SHR_GinSGgl(g,l)*C00160(g,l))*C00162(g,l))*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + T13)*C00163(g,l);
    const long double T15 = T10*T14 + c00026(g) + ((c00025(g,l) - c00026(g))*SHR_LinLWgl(g,l)) + (T11*T2*SHR_LinLWgl(g,l));
    const long double T16 = SHR_WWinWgl(g,l)*T7;
    const long double T17 = C00159(g,l)*(SHR_SinSGgl(g,l)*T16)*C00161(g,l);
    const long double T18 = ((C00160(g,l)*(SHR_GinSGgl(g,l)*(c00040(g)*T17)) - (T16*SHR_GinSGgl(g,l)*C00160(g,l)))*C00162(g,l)*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + (T17 - SHR_WATSGgl(g,l)))*C00163(g,l);
    const long double T19 = T11*SHR_WKinWgl(g,l)*C00156(g)*C00157(g)*ISIRRI(l);
    const long double T20 = SHR_WKinWgl(g,l)*T9*C00156(g)*C00157(g)*ISIRRI(l);
    const long double T21 = (c00025(g,l)*T19 - c00025(g,l)) + (c00025(g,l)*T20 - c00025(g,l)*ISIRRI(l))*T14;
    const long double T22 = (T20 - ISIRRI(l))*T14 + (T19 - 1);
    const long double T23 = (1 - T15)*SHR_VLANDgl(g,l)*C00165(g,l);
    // The quotient C00175 closes the expression, and no value by market follows. The caller takes
    // the negative of the sum over land types, as it does for C00182.
    out.TERM = (((C00164(g,l)*(SHR_NLANDgl(g,l)*c00025(g,l))*c00025(g,l)) - (T2*T7*SHR_LinLWgl(g,l) + (T15*SHR_LANDgl(g,l) + T10*T18 + (T6*SHR_LinLWgl(g,l))))*C00165(g,l)*T21 + (T18*(c00025(g,l)*T20 - c00025(g,l)*ISIRRI(l)) + ((ISIRRI(l)*(T7*SHR_WKinWgl(g,l)*C00156(g)*C00157(g))*c00025(g,l)) + (SHR_LANDgl(g,l)*T21 + T5 - (SHR_NLANDgl(g,l)*c00025(g,l))))))*((T22*SHR_VLANDgl(g,l) + T23*T22)*C00170(g,l)) + (T21*T23 + SHR_VLANDgl(g,l)*T21))*C00175(g,l);
    return out;
}

Cells::Shared184and185 Cells::shared_184_185(idx g, idx l) const {
    // Each result is a building block and not yet a whole effect: the two callers put them
    // together with their own order of additions.
    const long double T1 = ISIRRI(l)*(C00157(g)*SHR_WEQPTgl(g,l));
    const long double T2 = T1*c00026(g);
    const long double T3 = T2 - T1*c00025(g,l);
    const long double T4 = C00158(g,l)*(SHR_WinLWgl(g,l)*T3 + C00157(g)*SHR_WEQPTgl(g,l)*c00027(g) - T2);
    const long double T5 = C00156(g)*SHR_WKinWgl(g,l)*C00157(g)*ISIRRI(l);
    const long double T6 = T5*c00026(g) - T5*c00025(g,l);
    const long double T7 = (c00025(g,l) - c00026(g))*SHR_WinLWgl(g,l)*C00158(g,l);
    const long double T8 = SHR_WWinWgl(g,l)*T7;
    const long double T9 = T8*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l);
    const long double T10 = c00025(g,l)*ISIRRI(l) - ISIRRI(l)*c00026(g);
    // The part of the land price that acts through water. It is 0 wherever ISIRRI is 0, since T6
    // and T10 both are.
    const long double T11 = ((ISIRRI(l)*c00026(g) + (SHR_WinLWgl(g,l)*T10 - c00027(g)))*C00158(g,l)*T6*SHR_LinLWgl(g,l)) + (T10*SHR_LinLWgl(g,l));
    const long double T12 = SHR_WWinWgl(g,l)*T4;
    const long double T13 = C00161(g,l)*(SHR_SinSGgl(g,l)*T12*C00159(g,l));
    return {T3, T4, T6, T7, T8, T9, T11, T12, T13};
}

Terms Cells::s00178(idx g, idx l, idx m, idx n) const {
    (void)m; (void)n;
    Terms out;
    const Shared184and185 t = shared_184_185(g, l);
    // Ends with the value c00010 times C00175, C00170 and C00165, and with c00028 last of all. The
    // product T4 * T6 is added first here.
    out.TERM = (SHR_LinLWgl(g,l)*(t.T4*t.T6) + (((t.T7*t.T6*SHR_LinLWgl(g,l)) + ((((c00040(g)*t.T9*SHR_GinSGgl(g,l)*C00160(g,l) - t.T8*SHR_GinSGgl(g,l)*C00160(g,l))*C00162(g,l))*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + t.T9)*C00163(g,l)*t.T11 + c00026(g) + ((c00025(g,l) - c00026(g))*SHR_LinLWgl(g,l))))*SHR_LANDgl(g,l) + t.T11*(((SHR_GinSGgl(g,l)*(c00040(g)*t.T13)*C00160(g,l) - (t.T12*SHR_GinSGgl(g,l)*C00160(g,l)))*C00162(g,l)*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + (t.T13 - SHR_WATSGgl(g,l)))*C00163(g,l)) + (t.T3*SHR_LinLWgl(g,l))))*(c00010(g,l)*C00175(g,l)*C00170(g,l))*C00165(g,l)*c00028(g);
    return out;
}

Terms Cells::s00179(idx g, idx l, idx m, idx n) const {
    (void)m; (void)n;
    Terms out;
    const Shared184and185 t = shared_184_185(g, l);
    // The same expression without c00028 and with the product T4 * T6 added last. That change of
    // order is why it is not written as a factor on s00178.
    out.TERM = (((t.T7*t.T6*SHR_LinLWgl(g,l)) + ((((c00040(g)*t.T9*SHR_GinSGgl(g,l)*C00160(g,l) - t.T8*SHR_GinSGgl(g,l)*C00160(g,l))*C00162(g,l))*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + t.T9)*C00163(g,l)*t.T11 + c00026(g) + ((c00025(g,l) - c00026(g))*SHR_LinLWgl(g,l))))*SHR_LANDgl(g,l) + t.T11*(((SHR_GinSGgl(g,l)*(c00040(g)*t.T13)*C00160(g,l) - (t.T12*SHR_GinSGgl(g,l)*C00160(g,l)))*C00162(g,l)*(c00040(g)*SHR_SinSGgl(g,l)*C00159(g,l)*C00161(g,l) - 1) + (t.T13 - SHR_WATSGgl(g,l)))*C00163(g,l)) + (t.T3*SHR_LinLWgl(g,l)) + SHR_LinLWgl(g,l)*(t.T4*t.T6))*(c00010(g,l)*C00175(g,l)*C00170(g,l))*C00165(g,l);
    return out;
}

Terms Cells::s00186(idx g, idx l, idx m, idx n) const {
    (void)g; (void)l; (void)m; (void)n;
    Terms out;
    // Two land types meet here: t and T52 to T66 belong to the summed l, while T1 to T38 and T67
    // to T70 belong to m, the third argument of C00192. An index taken from the wrong block would
    // still be in range, so nothing would report it.
    const Shared193and194 t = shared_193_194(g, l);
    const long double T1 = c00025(g,m)*ISIRRI(m) - c00026(g)*ISIRRI(m);
    const long double T2 = (SHR_WinLWgl(g,m)*T1 - c00027(g) + c00026(g)*ISIRRI(m))*C00158(g,m);
    const long double T3 = c00027(g) - T2*SHR_WWinWgl(g,m);
    const long double T4 = C00159(g,m)*(SHR_SinSGgl(g,m)*T3)*C00161(g,m)*c00040(g)*SHR_GinSGgl(g,m)*C00160(g,m);
    const long double T5 = C00161(g,m)*(SHR_SinSGgl(g,m)*c00040(g)*C00159(g,m));
    // Ground water less its own feedback, in two steps: the inner factor takes both water shares,
    // and the bracket at the end adds back the direct part with the opposite sign.
    const long double T6 = ((-T4) + (T3*SHR_GinSGgl(g,m)*C00160(g,m)))*C00162(g,m)*((-(T5*c00040(g)*SHR_GinSGgl(g,m)*C00160(g,m))) - (1 - SHR_GinSGgl(g,m))*c00040(g)*C00160(g,m)) + (T4 - (T3*SHR_GinSGgl(g,m)*C00160(g,m)));
    const long double T7 = ISIRRI(m)*(SHR_WEQPTgl(g,m)*C00157(g));
    const long double T8 = c00026(g)*T7;
    const long double T9 = T7*c00025(g,m);
    const long double T10 = T8 - T9;
    const long double T11 = (SHR_WinLWgl(g,m)*T10 + SHR_WEQPTgl(g,m)*C00157(g)*c00027(g) - T8)*C00158(g,m);
    const long double T12 = SHR_WWinWgl(g,m)*T11;
    const long double T13 = C00159(g,m)*(T12*SHR_SinSGgl(g,m))*C00161(g,m);
    const long double T14 = SHR_GinSGgl(g,m)*(c00040(g)*T13)*C00160(g,m);
    const long double T15 = C00162(g,m)*(T14 - (T12*SHR_GinSGgl(g,m)*C00160(g,m)));
    const long double T16 = ((T13 - SHR_WATSGgl(g,m)) + (T5 - 1)*T15)*C00163(g,m);
    const long double T17 = (c00025(g,m) - c00026(g))*SHR_WinLWgl(g,m)*C00158(g,m);
    const long double T18 = SHR_WWinWgl(g,m)*T17;
    const long double T19 = C00159(g,m)*(T18*SHR_SinSGgl(g,m))*C00161(g,m);
    const long double T20 = c00040(g)*T19*SHR_GinSGgl(g,m)*C00160(g,m);
    const long double T21 = T18*SHR_GinSGgl(g,m)*C00160(g,m);
    const long double T22 = (T19 + (C00162(g,m)*(T20 - T21))*(T5 - 1))*C00163(g,m);
    const long double T23 = T22*T6;
    const long double T24 = (C00162(g,m)*(T20 - T21))*((-(T5*c00040(g)*SHR_GinSGgl(g,m)*C00160(g,m))) - (1 - SHR_GinSGgl(g,m))*c00040(g)*C00160(g,m));
    // The effect through land price, put together from four parts. B below repeats these four
    // parts and does not use T25 for them, so that its additions run in a set order.
    const long double T25 = T23 + T24 - T20 + T21;
    const long double T26 = SHR_WKinWgl(g,m)*C00156(g)*C00157(g)*ISIRRI(m);
    const long double T27 = c00026(g)*T26 - T26*c00025(g,m);
    const long double T28 = (T2*T27*SHR_LinLWgl(g,m)) + (T1*SHR_LinLWgl(g,m));
    const long double T29 = ((c00025(g,m) - c00026(g))*SHR_LinLWgl(g,m)) + (c00026(g) + T28*T22) + (T17*T27*SHR_LinLWgl(g,m));
    const long double T30 = (T28*T16 + T29*SHR_LANDgl(g,m) + (T10*SHR_LinLWgl(g,m)) + T27*T11*SHR_LinLWgl(g,m))*C00165(g,m);
    // Collects the effect at m through the water shares, the land share and the equipment share; B
    // and TERM both multiply by it.
    const long double T31 = T6*T16 + (SHR_LANDgl(g,m)*T25 - T30*T25) + (((-(T5*c00040(g)*SHR_GinSGgl(g,m)*C00160(g,m))) - (1 - SHR_GinSGgl(g,m))*c00040(g)*C00160(g,m))*T15 - T14) + (T12*SHR_GinSGgl(g,m)*C00160(g,m));
    const long double T32 = T2*SHR_WKinWgl(g,m)*C00156(g)*C00157(g)*ISIRRI(m);
    const long double T33 = T17*SHR_WKinWgl(g,m)*C00156(g)*C00157(g)*ISIRRI(m);
    const long double T34 = (T32 - ISIRRI(m))*T22 + (T33 - 1);
    const long double T35 = T29*C00165(g,m);
    const long double T36 = (T34 - T34*T35)*C00170(g,m);
    const long double T37 = (c00025(g,m)*T33 - c00025(g,m)) + (c00025(g,m)*T32 - c00025(g,m)*ISIRRI(m))*T22;
    const long double T38 = (T11*SHR_WKinWgl(g,m)*C00156(g)*C00157(g)*ISIRRI(m)*c00025(g,m)) + (T37*SHR_LANDgl(g,m) + T9 - (SHR_NLANDgl(g,m)*c00025(g,m))) + (c00025(g,m)*T32 - c00025(g,m)*ISIRRI(m))*T16 + ((SHR_NLANDgl(g,m)*c00025(g,m)*C00164(g,m)*c00025(g,m)) - T37*T30);
    // T39 to T51 have no locals: the terms at l that would stand there come from t. T52
    // corresponds to T14 in shared_193_194, which that function does not return and which orders
    // its factors differently.
    const long double T52 = (((c00040(g)*t.T13*SHR_GinSGgl(g,l)*C00160(g,l) - t.T12*SHR_GinSGgl(g,l)*C00160(g,l))*C00162(g,l))*(SHR_SinSGgl(g,l)*c00040(g)*C00159(g,l)*C00161(g,l) - 1) + t.T13)*C00163(g,l);
    const long double T53 = t.T10*T52 + c00026(g) + ((c00025(g,l) - c00026(g))*SHR_LinLWgl(g,l)) + (t.T7*t.T11*SHR_LinLWgl(g,l));
    const long double T57 = SHR_LinLWgl(g,l)*(t.T5*t.T7) + (T53*SHR_LANDgl(g,l) + t.T10*t.T18 + (t.T4*SHR_LinLWgl(g,l)));
    const long double T60 = (t.T20 - ISIRRI(l))*T52 + (t.T21 - 1);
    const long double T61 = T53*C00165(g,l);
    // T60 * (1 - T61) on paper: the direct effect less the part that returns through land rent.
    // T64 forms T63 - T61 * T63 in the same manner.
    const long double T62 = T60 - T61*T60;
    const long double T63 = T52*(c00025(g,l)*t.T20 - c00025(g,l)*ISIRRI(l)) + (t.T21*c00025(g,l) - c00025(g,l));
    const long double T64 = C00165(g,l)*(T57*(-((T62*C00170(g,l)*(t.T18*(c00025(g,l)*t.T20 - c00025(g,l)*ISIRRI(l)) + (SHR_LANDgl(g,l)*T63 + t.T3 - (SHR_NLANDgl(g,l)*c00025(g,l)) + (SHR_WKinWgl(g,l)*t.T5*C00156(g)*C00157(g)*ISIRRI(l)*c00025(g,l))) + ((SHR_NLANDgl(g,l)*c00025(g,l)*C00164(g,l)*c00025(g,l)) - T63*(C00165(g,l)*T57))) + (T63 - T61*T63))*C00175(g,l)*C00170(g,l))));
    const long double T65 = (-T62)*C00170(g,l)*T57*C00165(g,l);
    // The whole effect at l on the cell's water, scaled by C00188, so that coefficient has to be
    // stored before this formula runs.
    const long double T66 = (T64 + (T65 - T61))*C00188(g)*c00029(g);
    const long double T67 = (1 - T29)*SHR_VLANDgl(g,m)*C00165(g,m);
    const long double T68 = (SHR_VLANDgl(g,m)*T34 + T34*T67)*C00170(g,m);
    const long double T69 = T68*T31 + (T37*T67 + SHR_VLANDgl(g,m)*T37 + T38*T68)*C00175(g,m)*C00170(g,m)*T31 + T67*T25 + SHR_VLANDgl(g,m)*T25;
    const long double T70 = T34*(C00165(g,m)*SHR_QLANDgl(g,m))*C00170(g,m);
    // Every operand is at (g, m), so B does not change with l; the caller relies on that.
    out.B = (T31*T36 - T35*T25 + (T38*T36 + (T37 - T37*T35))*C00175(g,m)*C00170(g,m)*T31 + T23 + T24 - T20 + T21)*c00145(g,m);
    // One cell's response at l times its response at m, once directly and once through C00189. It
    // reads C00177, C00180, C00188 and C00189, and c00145 at l weighs the term in the sum.
    out.TERM = (T66*T69 + (T65*c00028(g) - T61*c00028(g) + c00028(g)*T64 + C00180(g)*T66)*C00189(g)*((C00188(g)*C00177(g)*c00029(g))*T69 + (T37*(C00165(g,m)*SHR_QLANDgl(g,m)) + T38*T70)*C00175(g,m)*C00170(g,m)*T31 + T70*T31 + (C00165(g,m)*SHR_QLANDgl(g,m))*T25))*c00145(g,l);
    return out;
}

Cells::Shared193and194 Cells::shared_193_194(idx g, idx l) const {
    // Evaluated at one cell and one land type. s00187 and s00188 use mainly the last results, T23
    // and T26 to T29, while s00186 goes back to the earlier ones.
    const long double T1 = ISIRRI(l)*(C00157(g)*SHR_WEQPTgl(g,l));
    const long double T2 = c00026(g)*T1;
    const long double T3 = T1*c00025(g,l);
    const long double T4 = T2 - T3;
    const long double T5 = C00158(g,l)*(C00157(g)*SHR_WEQPTgl(g,l)*c00027(g) + SHR_WinLWgl(g,l)*T4 - T2);
    const long double T6 = C00156(g)*SHR_WKinWgl(g,l)*C00157(g)*ISIRRI(l);
    const long double T7 = c00026(g)*T6 - T6*c00025(g,l);
    const long double T8 = c00025(g,l)*ISIRRI(l) - c00026(g)*ISIRRI(l);
    const long double T9 = (SHR_WinLWgl(g,l)*T8 - c00027(g) + c00026(g)*ISIRRI(l))*C00158(g,l);
    const long double T10 = (T9*T7*SHR_LinLWgl(g,l)) + (T8*SHR_LinLWgl(g,l));
    const long double T11 = (c00025(g,l) - c00026(g))*SHR_WinLWgl(g,l)*C00158(g,l);
    const long double T12 = SHR_WWinWgl(g,l)*T11;
    const long double T13 = SHR_SinSGgl(g,l)*T12*C00159(g,l)*C00161(g,l);
    const long double T14 = (((SHR_GinSGgl(g,l)*(c00040(g)*T13)*C00160(g,l) - T12*SHR_GinSGgl(g,l)*C00160(g,l))*C00162(g,l))*(SHR_SinSGgl(g,l)*c00040(g)*C00159(g,l)*C00161(g,l) - 1) + T13)*C00163(g,l);
    const long double T15 = T10*T14 + c00026(g) + ((c00025(g,l) - c00026(g))*SHR_LinLWgl(g,l)) + (T7*T11*SHR_LinLWgl(g,l));
    const long double T16 = SHR_WWinWgl(g,l)*T5;
    const long double T17 = SHR_SinSGgl(g,l)*T16*C00159(g,l)*C00161(g,l);
    const long double T18 = ((C00160(g,l)*(SHR_GinSGgl(g,l)*(c00040(g)*T17)) - (T16*SHR_GinSGgl(g,l)*C00160(g,l)))*C00162(g,l)*(SHR_SinSGgl(g,l)*c00040(g)*C00159(g,l)*C00161(g,l) - 1) + (T17 - SHR_WATSGgl(g,l)))*C00163(g,l);
    const long double T19 = SHR_LinLWgl(g,l)*(T5*T7) + (T15*SHR_LANDgl(g,l) + T10*T18 + (T4*SHR_LinLWgl(g,l)));
    const long double T20 = T9*SHR_WKinWgl(g,l)*C00156(g)*C00157(g)*ISIRRI(l);
    const long double T21 = C00156(g)*(T11*SHR_WKinWgl(g,l))*C00157(g)*ISIRRI(l);
    const long double T22 = (T20 - ISIRRI(l))*T14 + (T21 - 1);
    const long double T23 = T15*C00165(g,l);
    // T22 * (1 - T23) on paper. With T22 = -1 and T23 = 0.25 it is -0.75.
    const long double T24 = T22 - T23*T22;
    const long double T25 = T14*(c00025(g,l)*T20 - c00025(g,l)*ISIRRI(l)) + (T21*c00025(g,l) - c00025(g,l));
    const long double T26 = (T24*C00170(g,l)*(T18*(c00025(g,l)*T20 - c00025(g,l)*ISIRRI(l)) + (SHR_LANDgl(g,l)*T25 + T3 - (SHR_NLANDgl(g,l)*c00025(g,l)) + (SHR_WKinWgl(g,l)*T5*C00156(g)*C00157(g)*ISIRRI(l)*c00025(g,l))) + ((SHR_NLANDgl(g,l)*c00025(g,l)*C00164(g,l)*c00025(g,l)) - T25*(C00165(g,l)*T19))) + (T25 - T23*T25))*C00175(g,l);
    // The minus sign here and in T28 comes from solving for the land terms, and T29 then adds
    // these two and takes off T23, the direct part.
    const long double T27 = C00165(g,l)*(T19*(-(C00170(g,l)*T26)));
    const long double T28 = (-T24)*C00170(g,l)*T19*C00165(g,l);
    const long double T29 = (T27 + (T28 - T23))*C00188(g)*c00029(g);
    // The list must follow the fields of Shared193and194 one by one.
    return {T3, T4, T5, T7, T10, T11, T12, T13, T18, T20, T21, T23, T26, T27, T28, T29};
}

Terms Cells::s00187(idx g, idx l, idx m, idx n) const {
    (void)m;
    Terms out;
    const Shared193and194 t = shared_193_194(g, l);
    // Three effects at l: through T29 and C00182, through C00189 and C00178, and directly through
    // T26 times the value of market n. The caller passes the cell's own market as n, so the value
    // fits the cell.
    out.TERM = (t.T29*C00182(g) + (t.T28*c00028(g) - t.T23*c00028(g) + c00028(g)*t.T27 + C00180(g)*t.T29)*C00189(g)*(C00188(g)*C00177(g)*c00029(g)*C00182(g) + C00178(g)) - t.T26*c00050(n))*c00145(g,l);
    return out;
}

Terms Cells::s00188(idx g, idx l, idx m, idx n) const {
    (void)m; (void)n;
    Terms out;
    const Shared193and194 t = shared_193_194(g, l);
    // The counterpart of s00187 with C00183 and C00179 for C00182 and C00178, and with T26 not
    // multiplied by a market value.
    out.TERM = ((t.T28*c00028(g) - t.T23*c00028(g) + c00028(g)*t.T27 + C00180(g)*t.T29)*C00189(g)*(C00188(g)*C00177(g)*c00029(g)*C00183(g) + C00179(g)) + t.T29*C00183(g) - t.T26)*c00145(g,l);
    return out;
}

// clang-format on

using TermFn = Terms (Cells::*)(idx, idx, idx, idx) const;

// Works through the coefficients by rising number, because each formula may read any that came
// before: C00170 needs C00165, C00175 needs C00170, and so on. A coefficient asked for too early
// has no values and makes Model::get throw. The small lambdas differ in which field of Terms they
// read, how they sum, and what they store.
void groups9and10(Model& m) {
    const Sizes z(m);
    const Cells K{m};
    // C = -1/DEN over (g) or over (g,l), l outer
    auto den_g = [&](int k, TermFn f) {
        // These formulas depend on the cell alone, so the other indices are passed as 0 and
        // ignored.
        for (idx g = 0; g < z.G; ++g) m.w(k, {g}) = m.div(k, -1, (K.*f)(g, 0, 0, 0).DEN, {g});
    };
    auto den_gl = [&](int k, TermFn f) {
        for (idx l = 0; l < z.L; ++l) {
            // Each element is stored before the next is formed, and a divisor of 0 is recorded
            // against coefficient k and gives 1.
            for (idx g = 0; g < z.G; ++g) m.w(k, {g, l}) = m.div(k, -1, (K.*f)(g, l, 0, 0).DEN, {g, l});
        }
    };
    // acc over l (sign +1 adds X, -1 subtracts it), then the result from acc
    auto sum_g = [&](int k, TermFn f, int sign, auto result) {
        for (idx g = 0; g < z.G; ++g) {
            real acc = 0;
            // The sign is applied to each term and the final step then turns the sum into the
            // result. For C00166, terms 0.2 and 0.3 with sign -1 make acc = -0.5, and 1 - acc
            // stores 1.5.
            for (idx l = 0; l < z.L; ++l) acc += sign * (K.*f)(g, l, 0, 0).X;
            m.w(k, {g}) = result(g, acc);
        }
    };
    // Continues from a coefficient stored earlier, so the sum extends it: C00171 is C00166 less
    // the new terms, and C00176 then adds to C00171.
    auto plus = [&](int earlier) { return [&m, earlier](idx g, real acc) { return m.v(earlier, {g}) + acc; }; };
    auto just = [](idx, real acc) { return acc; };

    den_g(156, &Cells::s00150);
    den_g(157, &Cells::s00151);
    den_gl(158, &Cells::s00152);
    den_gl(159, &Cells::s00153);
    den_gl(160, &Cells::s00154);
    den_gl(161, &Cells::s00155);
    den_gl(162, &Cells::s00156);
    den_gl(163, &Cells::s00157);
    den_gl(164, &Cells::s00158);
    den_gl(165, &Cells::s00159);
    // With sign -1 the two minus signs cancel, so C00166 is 1 plus the sum of its terms and C00167
    // is the plain sum.
    sum_g(166, &Cells::s00160, -1, [](idx, real acc) { return 1 - acc; });
    sum_g(167, &Cells::s00161, -1, [](idx, real acc) { return -acc; });
    sum_g(168, &Cells::s00162, +1, just);
    sum_g(169, &Cells::s00163, +1, [](idx, real acc) { return 1 + acc; });
    // Has to stand between the four sums above, which need C00165, and the four below, whose terms
    // read C00170.
    den_gl(170, &Cells::s00164);
    sum_g(171, &Cells::s00165, -1, plus(166));
    sum_g(172, &Cells::s00166, -1, plus(167));
    sum_g(173, &Cells::s00167, -1, plus(168));
    sum_g(174, &Cells::s00168, -1, plus(169));
    // Comes after C00170 and before the formulas from C00176 on, whose terms hold C00175 as a
    // factor.
    den_gl(175, &Cells::s00169);
    sum_g(176, &Cells::s00170, +1, plus(171));
    sum_g(177, &Cells::s00171, +1, plus(172));
    sum_g(178, &Cells::s00172, -1, just);
    sum_g(179, &Cells::s00173, -1, just);
    sum_g(180, &Cells::s00174, +1, plus(173));

    // Group 10. A accumulates TERM over l.
    auto sum_term = [&](int k, TermFn f, int sign, auto result) {
        // The same loop as sum_g but on the field TERM, which is what the functions of group 10
        // fill.
        for (idx g = 0; g < z.G; ++g) {
            real a = 0;
            for (idx l = 0; l < z.L; ++l) a += sign * (K.*f)(g, l, 0, 0).TERM;
            m.w(k, {g}) = result(g, a);
        }
    };
    // (g,n): 0 unless g lies in market n, then -A with A := A - term
    auto by_market = [&](int k, auto term) {
        for (idx n = 0; n < z.M; ++n) {
            for (idx g = 0; g < z.G; ++g) {
                // A cell belongs to one market, so each row has one entry that can differ from 0.
                // The others are written as 0 in so many words, and the term function is not
                // called for them.
                if (K.c00041(g) != n) {
                    m.w(k, {g, n}) = 0;
                    continue;
                }
                // Terms 2 and 3 give a = -5 and a stored 5: the sum is built with minus signs and
                // turned at the end.
                real a = 0;
                for (idx l = 0; l < z.L; ++l) a -= term(g, l, n);
                m.w(k, {g, n}) = -a;
            }
        }
    };
    // K is captured by reference and the pointer by value, as the pointer is a parameter of this
    // lambda and would be gone when the inner one runs.
    auto terms_of = [&](TermFn f) { return [&K, f](idx g, idx l, idx n) { return (K.*f)(g, l, 0, n).TERM; }; };
    // Needed at once by C00188 below, as C00182 and C00183 are by the formulas for C00193 and
    // C00194.
    sum_term(181, &Cells::s00175, +1, plus(174));
    sum_term(182, &Cells::s00176, -1, just);
    sum_term(183, &Cells::s00177, -1, just);
    by_market(184, terms_of(&Cells::s00178));
    by_market(185, terms_of(&Cells::s00179));
    // This and C00187 are short enough to be written in place; they differ by the market value
    // alone.
    by_market(186, [&](idx g, idx l, idx n) { return K.c00010(g, l) * K.C00175(g, l) * K.c00050(n); });
    by_market(187, [&](idx g, idx l, idx) { return K.c00010(g, l) * K.C00175(g, l); });
    // The three solved coefficients C00181, C00188 and C00189 come in this order, since the last
    // one divides by a sum that holds C00188.
    for (idx g = 0; g < z.G; ++g) m.w(188, {g}) = m.div(188, -1, K.c00029(g) * K.C00181(g) + 1, {g});
    for (idx g = 0; g < z.G; ++g) {
        m.w(189, {g}) = m.div(189, -1, K.C00177(g) * K.C00188(g) * K.c00029(g) * K.C00180(g) + K.C00176(g), {g});
    }
    // Minus one over the cell's total from group 5: a total of 4 gives -0.25. A cell with no water
    // is recorded as a failure and gets 1.
    for (idx g = 0; g < z.G; ++g) m.w(190, {g}) = m.div(190, -1, m.v(128, {g}), {g});  // zQSGWg
    for (idx g = 0; g < z.G; ++g) m.w(191, {g}) = m.div(191, -1, m.v(131, {g}), {g});  // zQSGW_VIRg
    // C00192(g,n,m) = B - A, m outermost
    for (idx mm = 0; mm < z.L; ++mm) {
        for (idx n = 0; n < z.M; ++n) {
            for (idx g = 0; g < z.G; ++g) {
                if (K.c00041(g) != n) {
                    m.w(192, {g, n, mm}) = 0;
                    continue;
                }
                // Both start anew for each element, so nothing is carried from one cell or land
                // type to the next.
                real a = 0;
                real b = 0;
                for (idx l = 0; l < z.L; ++l) {
                    const Terms t = K.s00186(g, l, mm, n);
                    a -= t.TERM;
                    // Assigned on every pass with the same value, because B depends on g and mm
                    // and not on l.
                    b = t.B;
                }
                // a holds the negative sum, so the terms are added to B: B = 1 with terms 0.2 and
                // 0.3 gives 1.5.
                m.w(192, {g, n, mm}) = b - a;
            }
        }
    }
    // Last, because their terms read C00177 to C00180, C00182, C00183, C00188 and C00189.
    by_market(193, terms_of(&Cells::s00187));
    by_market(194, terms_of(&Cells::s00188));
}

// Calls f(coefficient, values) for every coefficient that was read or
// computed, in the order of the description.
template <class F>
void for_each_with_values(const Model& m, F f) {
    // Coefficients that were neither read nor computed are skipped, so they are absent from the
    // results and not present as zeros.
    for (const tools::DescCoef& c : m.d.coefs) {
        const std::vector<real>& v = m.c.at(static_cast<std::size_t>(c.number));
        if (!v.empty()) f(c, v);
    }
}

}  // namespace

long double BrantelReference::at(const std::string& coef, std::initializer_list<std::int64_t> index) const {
    // The offset is worked out with the stored arguments and set sizes, so a result can be read
    // after the model is gone. An unknown coefficient throws std::out_of_range from the map, and a
    // wrong number of indices or an index out of range throws std::runtime_error.
    const std::size_t off =
        column_major_offset(coef, arguments.at(coef), [&](int set) { return set_sizes.at(set); }, index);
    return values.at(coef).at(off);
}

std::vector<int> BrantelReference::args_of(const std::string& coef) const { return arguments.at(coef); }

// Reads sets and coefficients and hands them back by value, with no formula applied. The result
// does not depend on the files any more, so it can be changed or used for several calculations.
BrantelInputs read_brantel_inputs(const tools::ModelDescription& desc, const std::filesystem::path& datadir) {
    Model m(desc);
    // Sets go first: read_coefficients checks each header against the sizes of its sets and skips
    // coefficients whose sets are not known.
    read_sets(m, datadir);
    read_coefficients(m, datadir);
    BrantelInputs in;
    in.sets = m.sets;
    for_each_with_values(m, [&](const tools::DescCoef& c, const std::vector<real>& v) { in.values[c.name] = v; });
    return in;
}

BrantelReference compute_brantel_reference(const tools::ModelDescription& desc, const std::filesystem::path& datadir) {
    return compute_brantel_reference(desc, read_brantel_inputs(desc, datadir));
}

// Starts from a fresh model on each call, so one set of inputs can be used again and stays
// unchanged. Broken inputs throw, while arithmetic failures are gathered in the result.
BrantelReference compute_brantel_reference(const tools::ModelDescription& desc, const BrantelInputs& inputs) {
    Model m(desc);
    // Must come before the loop below, which asks m.count for the length each input should have.
    m.sets = inputs.sets;
    for (const auto& [name, v] : inputs.values) {
        const tools::DescCoef* coef = nullptr;
        for (const tools::DescCoef& c : desc.coefs) {
            if (c.name == name) coef = &c;
        }
        // Inputs are keyed by name and the formulas by number, so a name that the description does
        // not know cannot be placed and is refused.
        if (coef == nullptr) throw std::runtime_error("no coefficient " + name);
        if (static_cast<idx>(v.size()) != m.count(coef->number)) {
            throw std::runtime_error("input " + name + " does not have the size of its sets");
        }
        m.c.at(static_cast<std::size_t>(coef->number)) = v;
    }
    // The order is part of the calculation: later groups read what earlier ones stored, and group
    // 5 overwrites coefficient 150, which it first uses as read. Running a group twice on one
    // model could therefore give other results.
    group1(m);
    group2(m);
    group3(m);
    group4(m);
    group5(m);
    groups6to8(m);
    groups9and10(m);

    BrantelReference out;
    out.sets = m.sets;
    // Taken after the groups have run, so that the sets defined by a condition are included, those
    // without cells with size 0.
    for (const auto& [n, elements] : m.sets) out.set_sizes[n] = static_cast<std::int64_t>(elements.size());
    // A failure does not stop the calculation, and the values after it may rest on the substitute
    // 1 or on NaN, so a caller has to look at this list before relying on them.
    out.failures = m.failures;
    // Inputs and computed coefficients are stored alike, under their names and with their argument
    // sets. An input that a formula overwrote appears with its new value.
    for_each_with_values(m, [&](const tools::DescCoef& c, const std::vector<real>& v) {
        out.values[c.name] = v;
        out.arguments[c.name] = c.args;
    });
    return out;
}

}  // namespace test_support
