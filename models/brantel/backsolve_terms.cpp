// The arrays, partial terms and chosen parts of the Brantel model's backsolves.
#include "models/brantel/backsolve_terms.h"

#include <cfenv>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/termination.h"
#include "data/components.h"
#include "memory/variable_lists.h"
#include "model/model_arrays.h"
#include "model_tables/set_tables.h"

namespace model::brantel::backsolve {

namespace {

[[noreturn]] void program_error(const std::string& text) {
    base::error_stop("BACKSOLVE", text, base::prog_err_id);
    throw std::logic_error(text);
}

// The land and crop tables that the backsolves of one run of the group share.
struct shared_term_tables {
    land_table land;
    crop_table crop;
    bool in_pass = false;
};
shared_term_tables shared_tables;

std::int32_t set_size(std::int32_t set) {
    const std::int32_t n = model_tables::st.ssz(set);
    return n < 0 ? 0 : n;
}

// Every coefficient array that a backsolve reads.
constexpr std::int32_t kCoefficients[] = {2,   15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,
                                          28,  29,  36,  37,  40,  50,  126, 127, 129, 130, 156, 157, 158, 159,
                                          160, 161, 162, 163, 164, 165, 170, 175, 177, 178, 179, 180, 182, 183,
                                          188, 189, 190, 191};

// The coefficients of kCoefficients read at g alone (over set 6). ISIRRI
// (2) is read at l (over set 7), c00050 (50) at MAP(g) (over set 11), and
// every other one at (g, l) (over sets 6 and 7).
constexpr std::int32_t kCellCoefficients[] = {26,  27,  28,  29,  40,  126, 127, 129, 130, 156, 157,
                                              177, 178, 179, 180, 182, 183, 188, 189, 190, 191};

// The variable arrays, each with its argument sets (set 6 and 7, set 6, set 11).
struct variable_shape {
    std::int32_t vcno;
    int shape;  // 0: sets 6 and 7, 1: set 6, 2: set 11
};
constexpr variable_shape kVariables[] = {{37, 0},  {38, 0},  {39, 0},  {40, 0},  {41, 0},  {43, 0},  {45, 0},
                                         {46, 0},  {47, 0},  {59, 0},  {63, 2},  {64, 2},  {124, 1}, {125, 1},
                                         {126, 1}, {127, 1}, {128, 1}, {129, 1}, {142, 0}, {143, 0}};

}  // namespace

arrays::arrays()
    : ng_(set_size(water::kCells)),
      nl_(set_size(water::kLandTypes)),
      c_(kCoefficients, {}),
      map_(mapping(41, water::kMarkets)),
      land_table_(shared_tables.in_pass ? &shared_tables.land : nullptr),
      crop_table_(shared_tables.in_pass ? &shared_tables.crop : nullptr) {
    for (const variable_shape& v : kVariables) {
        std::string errmes;
        const auto r = data::variable_storage(v.vcno, errmes).r;
        const std::int64_t want = v.shape == 0   ? std::int64_t{ng_} * nl_
                                  : v.shape == 1 ? std::int64_t{ng_}
                                                 : std::int64_t{set_size(water::kMarkets)};
        if (r.size() != want || (want > 0 && r.first == nullptr)) {
            program_error("E-Variable array " + array_name('v', v.vcno) + " holds " + std::to_string(r.size()) +
                          " values, not " + std::to_string(want));
        }
        vars_[v.vcno] = std::span<float>(r.first, static_cast<std::size_t>(want));
    }
    check_coefficient_shapes();
}

// Every coefficient is read at its largest indices, through the accessor
// that the loops use: one that the loops read at (g, l) must have two
// arguments over at least the cells and land types, and so on. The loops
// read nothing when there is no cell or no land type.
void arrays::check_coefficient_shapes() const {
    if (ng_ < 1 || nl_ < 1) return;
    const auto at_cell = [](std::int32_t csno) {
        for (const std::int32_t k : kCellCoefficients) {
            if (k == csno) return true;
        }
        return false;
    };
    for (const std::int32_t csno : kCoefficients) {
        if (csno == 2) {
            static_cast<void>(c_(csno, nl_));
        } else if (csno == 50) {
            static_cast<void>(c_(csno, set_size(water::kMarkets)));
        } else if (at_cell(csno)) {
            static_cast<void>(c_(csno, ng_));
        } else {
            static_cast<void>(c_(csno, ng_, nl_));
        }
    }
    static_cast<void>(map_(ng_));
}

void arrays::not_read(std::int32_t vcno) {
    program_error("E-Variable " + std::to_string(vcno) + " is not one a backsolve reads");
}

std::int32_t arrays::fixed_land_type() const {
    const auto& ssmp = memory::jwinc6.ssmp;
    const std::int64_t start = model_tables::ss.ssmpst(water::kFixedLandType);
    if (start <= 0 || start > ssmp.size()) program_error("E-Named element of subset 4 has no map");
    const std::int64_t pos = ssmp(start);
    if (pos < 1 || pos > nl_) {
        program_error("E-Named element of subset 4 is at position " + std::to_string(pos) + ", outside its set");
    }
    return static_cast<std::int32_t>(pos);
}

// ---- partial terms -------------------------------------------------------------

namespace {

// The coefficient values at (g, l) that the land and water formulas read, and
// the terms that each of them forms alike: the irrigated share difference,
// the land-and-water term, the water-weighted term and the ground-water
// terms built on it.
struct cell_terms {
    float I, c19, c20, c21, c25, c26, c27, c36, c37, c40, c158, c159, c160, c161, c162, c163, A;
    float irr;  // ISIRRI*c00025 - ISIRRI*c00026
    float lw;   // irr*SHR_WinLWgl - c00027 + ISIRRI*c00026
    float ww;   // c00027 - lw*C00158*SHR_WWinWgl
    float g1;   // C00159*C00160*C00161*SHR_GinSGgl*SHR_SinSGgl*ww*c00040
    float g2;   // C00160*SHR_GinSGgl*ww
    float g3;   // -C00159*C00160*C00161*SHR_GinSGgl*SHR_SinSGgl*c00040*c00040 - (1 - SHR_GinSGgl)*C00160*c00040
};

cell_terms cell_terms_at(const arrays& d, std::int32_t g, std::int32_t l) {
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return d.c(csno, g, l); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return d.c(csno, g); };
    cell_terms t{};
    t.I = d.isirri(l);
    t.c19 = a(19), t.c20 = a(20), t.c21 = a(21), t.c25 = a(25), t.c26 = b(26), t.c27 = b(27);
    t.c36 = a(36), t.c37 = a(37), t.c40 = b(40);
    t.c158 = a(158), t.c159 = a(159), t.c160 = a(160), t.c161 = a(161), t.c162 = a(162), t.c163 = a(163);
    t.A = b(156) * b(157) * t.I * a(22);
    t.irr = t.I * t.c25 - t.I * t.c26;
    t.lw = t.irr * t.c20 - t.c27 + t.I * t.c26;
    t.ww = t.c27 - t.lw * t.c158 * t.c21;
    t.g1 = t.c159 * t.c160 * t.c161 * t.c37 * t.c36 * t.ww * t.c40;
    t.g2 = t.c160 * t.c37 * t.ww;
    t.g3 = -t.c159 * t.c160 * t.c161 * t.c37 * t.c36 * t.c40 * t.c40 - (1.0F - t.c37) * t.c160 * t.c40;
    return t;
}

}  // namespace

namespace {

land_terms land_terms_of(const arrays& d, std::int32_t g, std::int32_t l) {
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return d.c(csno, g, l); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return d.c(csno, g); };
    const float I = d.isirri(l);
    const float c25 = a(25), c26 = b(26), c27 = b(27), c40 = b(40);
    const float c15 = a(15), c16 = a(16), c17 = a(17), c18 = a(18), c19 = a(19), c20 = a(20), c21 = a(21);
    const float c23 = a(23), c24 = a(24), c36 = a(36), c37 = a(37);
    const float c158 = a(158), c159 = a(159), c160 = a(160), c161 = a(161), c162 = a(162), c163 = a(163);
    const float c164 = a(164), c165 = a(165), c170 = a(170), c175 = a(175);
    const float c157 = b(157), c177 = b(177), c188 = b(188), c29 = b(29);

    land_terms t{};
    float* U = t.u;
    const float A = b(156) * c157 * I * a(22);
    t.a = A;
    U[18] = c157 * I * c18 * c25;
    U[70] = c157 * I * c18 * c26;
    U[69] = U[70] - U[18];
    const cell_terms w = cell_terms_at(d, g, l);
    U[71] = w.irr;
    U[58] = w.lw;
    U[64] = A * c26 - A * c25;
    U[52] = c157 * c18 * c27 + U[69] * c20 - U[70];
    U[72] = w.ww;
    U[66] = w.g1;
    U[67] = w.g2;
    U[56] = w.g3;
    U[65] = (-U[66] + U[67]) * U[56] * c162;
    U[48] = U[66] - U[67] + U[65];
    U[44] = U[65] + U[66] - U[67];
    U[25] = c158 * c160 * c37 * c21 * c20 * (c25 - c26);
    U[28] = c158 * c159 * c160 * c161 * c37 * c36 * c21 * c20 * (c25 - c26) * c40;
    U[57] = U[28] - U[25];
    U[68] = c159 * c161 * c36 * c40 - 1.0F;
    U[59] = c158 * c159 * c161 * c36 * c21 * c20 * (c25 - c26);
    U[60] = U[57] * U[68] * c162;
    U[30] = U[59] + U[60];
    U[47] = U[60] + U[59];
    U[26] = U[30] * U[48] * c163;
    U[27] = U[56] * U[57] * c162;
    U[29] = U[58] * A * c158 - I;
    U[31] = A * c158 * c20 * (c25 - c26);
    U[33] = U[52] * c158 * c159 * c160 * c161 * c37 * c36 * c21 * c40;
    U[36] = U[52] * c158 * c160 * c37 * c21;
    U[61] = U[33] - U[36];
    U[32] = U[61] * U[56] * c162;
    U[45] = U[52] * c158 * c159 * c161 * c36 * c21 - c17 + U[61] * U[68] * c162;
    U[35] = U[45] * U[48] * c163;
    U[63] = U[58] * U[64] * c158 * c19 + U[71] * c19;
    U[41] = U[63] * U[30] * c163;
    U[42] = c19 * (c25 - c26);
    U[43] = U[64] * c158 * c19 * c20 * (c25 - c26);
    U[62] = (U[41] + c26 + U[42] + U[43]) * c15;
    U[53] = U[63] * U[45] * c163;
    U[54] = U[69] * c19;
    U[55] = U[64] * U[52] * c158 * c19;
    U[34] = U[62] + U[53] + U[54] + U[55];
    U[46] = U[55] + U[62] + U[53] + U[54];
    U[1] = U[27] + U[26] - U[28] + U[25];
    U[2] = U[29] * U[30] * c163 + U[31] - 1.0F;
    U[3] = U[32] - U[33] + U[1] * c15 - U[34] * U[1] * c165 + U[35] + U[36];
    U[6] = 1.0F - U[41] - c26 - U[42] - U[43];
    U[37] = U[2] * U[6] * c165 * c24;
    U[38] = U[2] * c24;
    U[4] = U[37] + U[38];
    U[51] = U[58] * A * c158 * c25 - I * c25;
    U[39] = U[51] * U[30] * c163;
    U[40] = A * c158 * c20 * c25 * (c25 - c26);
    U[5] = U[39] + U[40] - c25;
    U[19] = A * U[52] * c158 * c25;
    U[20] = U[51] * U[45] * c163;
    U[21] = c164 * c16 * c25 * c25;
    U[7] = U[21] - U[34] * U[5] * c165 + U[5] * c15 + U[18] - c16 * c25 + U[19] + U[20];
    U[8] = U[27] + U[44] * U[30] * c163 - U[28] + U[25];
    U[9] = U[44] * U[45] * c163 + U[8] * c15 - U[8] * U[46] * c165 + U[32] - U[33] + U[36];
    U[10] = U[38] + U[37];
    U[11] = U[40] - c25 + U[39];
    U[12] = U[18] + U[11] * c15 - c16 * c25 + U[19] + U[20] + U[21] - U[46] * U[11] * c165;
    U[49] = U[63] * U[47] * c163;
    U[14] = 1.0F - U[49] - c26 - U[42] - U[43];
    U[13] = U[27] + U[47] * U[48] * c163 - U[28] + U[25];
    U[50] = U[29] * U[47] * c163 + U[31] - 1.0F;
    U[15] = U[50] * U[14] * c165 * c24 + U[50] * c24;
    U[22] = U[53] + (U[49] + c26 + U[42] + U[43]) * c15 + U[54] + U[55];
    U[16] = U[13] * c15 - U[22] * U[13] * c165 + U[35] + U[32] - U[33] + U[36];
    U[17] = U[40] - c25 + U[51] * U[47] * c163;

    t.e1 = U[1] * c165 * c23 + U[2] * U[3] * c165 * c170 * c23 +
           (U[4] * U[3] * c170 + (U[5] * c24 + U[5] * U[6] * c165 * c24 + U[4] * U[7] * c170) * U[3] * c170 * c175 +
            U[1] * U[6] * c165 * c24 + U[1] * c24) *
               c177 * c188 * c29 +
           (U[2] * U[7] * c165 * c170 * c23 + U[5] * c165 * c23) * U[3] * c170 * c175;
    t.e2 = U[8] * c165 * c23 + U[2] * U[9] * c165 * c170 * c23 +
           (U[10] * U[9] * c170 + U[9] * (U[6] * U[11] * c165 * c24 + U[11] * c24 + U[10] * U[12] * c170) * c170 * c175 +
            U[8] * U[6] * c165 * c24 + U[8] * c24) *
               c177 * c188 * c29 +
           (U[2] * U[12] * c165 * c170 * c23 + U[11] * c165 * c23) * U[9] * c170 * c175;
    t.e3 = U[13] * c24 + U[13] * U[14] * c165 * c24 + U[15] * U[16] * c170 +
           (U[15] * (U[17] * c15 + U[18] - c16 * c25 + U[19] + U[20] + U[21] - U[22] * U[17] * c165) * c170 +
            U[17] * c24 + U[14] * U[17] * c165 * c24) *
               U[16] * c170 * c175;
    return t;
}

}  // namespace

namespace {

// The exceptions that a run reports (overflow, division by zero, invalid
// operation); inexact results and underflows are never reported.
constexpr int kReported = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
static_assert(kReported <= 0xFF, "the exceptions of one entry fit in a byte");

// The place of (g, l) in a table over the cells and land types: the arrays'
// storage order.
std::size_t table_entry(const arrays& d, std::int32_t g, std::int32_t l) {
    return static_cast<std::size_t>(g - 1) + static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(d.cells());
}

// While a value of this lives, the reported exceptions start cleared; the
// ones raised before it are put back when it ends, and the ones raised
// while it lived are dropped: a table's build leaves the exceptions as it
// found them, and each reader raises again what its entries recorded.
class exceptions_set_aside {
public:
    exceptions_set_aside() {
        std::fegetexceptflag(&before_, kReported);
        std::feclearexcept(kReported);
    }
    ~exceptions_set_aside() { std::fesetexceptflag(&before_, kReported); }
    exceptions_set_aside(const exceptions_set_aside&) = delete;
    exceptions_set_aside& operator=(const exceptions_set_aside&) = delete;

private:
    std::fexcept_t before_{};
};

unsigned char raised_now() { return static_cast<unsigned char>(std::fetestexcept(kReported)); }

// Works out every entry of a table on the threads: over_entries(body) calls
// body(at, g, l) for every entry at, that of (g, l), and work(at, g, l, note)
// works entry at out, calling note(k) once it has worked out the entry's
// k-th kind. The entries are worked out once with the reported exceptions
// cleared, and only when that raised one are they worked out again, entry by
// entry, to record in records[k][at] the exceptions that working out entry
// at up to its kind k raised (a record is empty when none was raised).
template <class OverEntries, class Work>
void work_out_recording(std::size_t entries, const OverEntries& over_entries, const Work& work,
                        std::initializer_list<std::vector<unsigned char>*> records) {
    const exceptions_set_aside kept;
    over_entries([&](std::size_t at, std::int32_t g, std::int32_t l) { work(at, g, l, [](std::size_t) {}); });
    const std::vector<std::vector<unsigned char>*> kinds(records);
    for (std::vector<unsigned char>* record : kinds) record->clear();
    if (raised_now() == 0) return;
    for (std::vector<unsigned char>* record : kinds) record->resize(entries);
    over_entries([&](std::size_t at, std::int32_t g, std::int32_t l) {
        std::feclearexcept(kReported);
        work(at, g, l, [&](std::size_t k) { (*kinds[k])[at] = raised_now(); });
    });
}

// The entries of a table over every cell and land type, in the arrays'
// storage order, and of one over the cells at land type l.
auto over_cells_and_types(const arrays& d) {
    return [&d](const auto& body) {
        for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) { body(table_entry(d, g, l), g, l); });
    };
}
auto over_cells(const arrays& d, std::int32_t l) {
    return [&d, l](const auto& body) {
        for_each_cell(d, [&](std::int32_t g) { body(static_cast<std::size_t>(g - 1), g, l); });
    };
}

// Works out the land terms of every entry of t from d's coefficients, then
// the weight from them; the weight's record holds the exceptions of its
// land terms as well.
void build_land_table(const arrays& d, land_table& t) {
    t.terms.resize(static_cast<std::size_t>(d.cells()) * static_cast<std::size_t>(d.land_types()));
    t.weights.resize(t.terms.size());
    work_out_recording(
        t.terms.size(), over_cells_and_types(d),
        [&](std::size_t at, std::int32_t g, std::int32_t l, const auto& note) {
            t.terms[at] = land_terms_of(d, g, l);
            note(0);
            t.weights[at] = h_weight(t.terms[at], d, g);
            note(1);
        },
        {&t.raised, &t.weight_raised});
    t.built = true;
}

crop_price_coefficients crop_price_coefficients_of(const arrays& d, std::int32_t g, std::int32_t l);
crop_forms crop_forms_of(const arrays& d, std::int32_t g, std::int32_t l, const crop_price_coefficients& cp);
water_forms water_forms_of(const arrays& d, std::int32_t g, std::int32_t l, const crop_forms& x);

// Works out the prices and forms of t from d's coefficients and land table;
// the forms' record holds the exceptions of the prices they are made from
// as well. The water forms, made from these forms, are left to be made
// again.
void build_crop_table(const arrays& d, crop_table& t) {
    t.prices.resize(static_cast<std::size_t>(d.cells()) * static_cast<std::size_t>(d.land_types()));
    t.forms.resize(t.prices.size());
    t.water_land_type = 0;
    work_out_recording(
        t.prices.size(), over_cells_and_types(d),
        [&](std::size_t at, std::int32_t g, std::int32_t l, const auto& note) {
            t.prices[at] = crop_price_coefficients_of(d, g, l);
            note(0);
            t.forms[at] = crop_forms_of(d, g, l, t.prices[at]);
            note(1);
        },
        {&t.price_raised, &t.forms_raised});
    t.built = true;
}

// Works out the water forms of t at land type l for every cell, from the
// crop forms at (g, l) read through d, which raise again what the forms
// recorded.
void build_water_forms(const arrays& d, crop_table& t, std::int32_t l) {
    t.water.resize(static_cast<std::size_t>(d.cells()));
    work_out_recording(
        t.water.size(), over_cells(d, l),
        [&](std::size_t at, std::int32_t g, std::int32_t ll, const auto& note) {
            t.water[at] = water_forms_of(d, g, ll, d.crop_form(g, ll));
            note(0);
        },
        {&t.water_raised});
    t.water_land_type = l;
}

// Entry at of a table's values, with the exceptions that its record holds
// for it raised again, on the thread that reads the entry (a loop gathers
// them).
template <class Values>
const typename Values::value_type& recorded_entry(const Values& values, const std::vector<unsigned char>& record,
                                                  std::size_t at) {
    if (!record.empty() && record[at] != 0) std::feraiseexcept(record[at]);
    return values[at];
}

}  // namespace

term_tables_pass::term_tables_pass() {
    shared_tables.in_pass = true;
    shared_tables.land.built = false;
    shared_tables.crop.built = false;
    shared_tables.crop.water_land_type = 0;
}

term_tables_pass::~term_tables_pass() {
    shared_tables.in_pass = false;
    shared_tables.land.built = false;
    shared_tables.crop.built = false;
    shared_tables.crop.water_land_type = 0;
}

const land_table& arrays::built_land_table() const {
    if (land_table_ == nullptr) {
        own_land_ = std::make_unique<land_table>();
        land_table_ = own_land_.get();
    }
    if (!land_table_->built) build_land_table(*this, *land_table_);
    return *land_table_;
}

void arrays::ready_land_terms() const { built_land_table(); }

const crop_table& arrays::built_crop_table() const {
    if (crop_table_ == nullptr) {
        own_crop_ = std::make_unique<crop_table>();
        crop_table_ = own_crop_.get();
    }
    if (!crop_table_->built) {
        ready_land_terms();
        build_crop_table(*this, *crop_table_);
    }
    return *crop_table_;
}

const crop_table& arrays::built_water_forms(std::int32_t l) const {
    built_crop_table();
    if (crop_table_->water_land_type != l) build_water_forms(*this, *crop_table_, l);
    return *crop_table_;
}

void arrays::ready_crop_terms() const { built_crop_table(); }

void arrays::ready_water_terms(std::int32_t l) const {
    check_entry("Water forms", 1, l);
    built_water_forms(l);
}

void arrays::check_entry(const char* what, std::int32_t g, std::int32_t l) const {
    if (g < 1 || g > ng_ || l < 1 || l > nl_) {
        program_error("E-" + std::string(what) + " asked for at (" + std::to_string(g) + ", " + std::to_string(l) +
                      "), outside the cells and land types");
    }
}

const land_terms& arrays::land(std::int32_t g, std::int32_t l) const {
    check_entry("Land terms", g, l);
    const land_table& t = built_land_table();
    return recorded_entry(t.terms, t.raised, cell(g, l));
}

double arrays::weight(std::int32_t g, std::int32_t l2) const {
    check_entry("Land terms", g, l2);
    const land_table& t = built_land_table();
    return recorded_entry(t.weights, t.weight_raised, cell(g, l2));
}

const crop_price_coefficients& arrays::crop_price(std::int32_t g, std::int32_t l) const {
    check_entry("Crop terms", g, l);
    const crop_table& t = built_crop_table();
    return recorded_entry(t.prices, t.price_raised, cell(g, l));
}

const crop_forms& arrays::crop_form(std::int32_t g, std::int32_t l) const {
    check_entry("Crop terms", g, l);
    const crop_table& t = built_crop_table();
    return recorded_entry(t.forms, t.forms_raised, cell(g, l));
}

const water_forms& arrays::water_form(std::int32_t g, std::int32_t l) const {
    check_entry("Water forms", g, l);
    const crop_table& t = built_water_forms(l);
    return recorded_entry(t.water, t.water_raised, static_cast<std::size_t>(g - 1));
}

crop_terms crop_terms_at(const arrays& d, std::int32_t g, std::int32_t l) {
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return d.c(csno, g, l); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return d.c(csno, g); };
    const float I = d.isirri(l);
    const float c25 = a(25), c26 = b(26), c27 = b(27), c40 = b(40);
    const float c15 = a(15), c17 = a(17), c19 = a(19), c20 = a(20), c21 = a(21), c36 = a(36), c37 = a(37);
    const float c158 = a(158), c159 = a(159), c160 = a(160), c161 = a(161), c162 = a(162), c163 = a(163);

    crop_terms r{};
    float* T = r.t;
    T[1] = c26 * I;
    T[2] = I * c25 - T[1];
    T[3] = b(156) * a(22) * b(157) * I;
    T[4] = c26 * T[3] - T[3] * c25;
    T[5] = (T[2] * c20 - c27 + T[1]) * c158 * T[4] * c19 + T[2] * c19;
    T[6] = b(157) * a(18);
    T[7] = I * T[6];
    T[8] = c26 * T[7];
    T[9] = T[8] - T[7] * c25;
    T[10] = (T[6] * c27 + c20 * T[9] - T[8]) * c158;
    T[11] = T[10] * c21;
    T[12] = c159 * (T[11] * c36) * c161;
    T[13] = c36 * c40 * c159 * c161 - 1.0F;
    T[14] = c25 - c26;
    T[15] = T[14] * c20 * c158;
    T[16] = c21 * T[15];
    T[17] = c36 * T[16] * c159 * c161;
    T[18] = (T[5] * ((T[12] - c17 + T[13] * ((c37 * (T[12] * c40) * c160 - T[11] * c37 * c160) * c162)) * c163) +
             (c26 + (T[17] + c162 * (T[17] * c40 * c37 * c160 - T[16] * c37 * c160) * T[13]) * c163 * T[5] +
              T[14] * c19 + T[15] * T[4] * c19) *
                 c15 +
             T[9] * c19 + T[4] * T[10] * c19) *
            a(170) * a(165);
    T[19] = -(b(28) * T[18] * b(189));
    T[20] = b(177) * b(188) * b(29);
    T[21] = T[20] * b(183) + b(179);
    T[22] = T[18] * b(188);
    T[23] = b(180) * b(29) * b(189);
    T[24] = T[20] * b(182) + b(178);
    return r;
}

double h_weight(const land_terms& u, const arrays& d, std::int32_t g) {
    const double c28 = D(d.c(28, g)), c29 = D(d.c(29, g)), c180 = D(d.c(180, g)), c188 = D(d.c(188, g));
    const double c189 = D(d.c(189, g));
    return D(u.e1) * c189 * c28 + (c180 * c189 * D(u.e1) * c29 + D(u.e3) * c29) * c188;
}

lin land_price_common(const arrays& d, std::int32_t g) {
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return D(d.c(csno, g)); };
    const double c28 = b(28), c29 = b(29), c180 = b(180), c188 = b(188), c189 = b(189);
    // U23 = k23*Qm and U24 = k24*Pm.
    const double k23 = D(d.c(177, g) * d.c(183, g) * d.c(188, g) * d.c(29, g) + d.c(179, g));
    const double k24 = D(d.c(177, g) * d.c(182, g) * d.c(188, g) * d.c(29, g) + d.c(178, g));
    lin x;
    x.q = k23 * c189 * c28 + (c180 * c189 * k23 * c29 + b(183) * c29) * c188;
    x.p = k24 * c189 * c28 + (c180 * c189 * k24 * c29 + b(182) * c29) * c188;
    x.h = 1.0;
    return x;
}

// ---- the chosen parts -------------------------------------------------------------

float own_water_weight(const land_terms& u) { return u.u[25] + u.u[26] + u.u[27] - u.u[28]; }

crop_price_coefficients crop_price_coefficients_at(const arrays& d, std::int32_t g, std::int32_t l) {
    return d.crop_price(g, l);
}

namespace {

crop_price_coefficients crop_price_coefficients_of(const arrays& d, std::int32_t g, std::int32_t l) {
    const crop_terms k = crop_terms_at(d, g, l);
    const float* T = k.t;
    const float c29 = d.c(29, g), c175 = d.c(175, g, l);
    crop_price_coefficients r{};
    r.a = (T[19] * T[21] - T[22] * (T[23] * T[21] + d.c(183, g) * c29) - 1.0F) * c175;
    r.b = (T[19] * T[24] - T[22] * (T[23] * T[24] + d.c(182, g) * c29) - d.c50(g)) * c175;
    r.f = -c175 * T[18];
    r.c = r.f * own_water_weight(land_terms_at(d, g, l));
    return r;
}

}  // namespace

crop_quantity_coefficients crop_quantity_coefficients_at(const arrays& d, std::int32_t g, std::int32_t l) {
    const float m = d.isirri(l) * d.c(157, g) * d.c(18, g, l);
    const lin k = land_price_common(d, g);
    const float c25 = d.c(25, g, l);
    crop_quantity_coefficients r{};
    r.a = D(m) * k.q;
    r.b = D(m) * k.p;
    r.c = D(m * own_water_weight(land_terms_at(d, g, l)));
    r.f = D(m);
    r.e = c25 - d.c(164, g, l) * d.c(16, g, l) * c25;
    return r;
}

float kappa_surface(const arrays& d, std::int32_t g, std::int32_t l) {
    return -(d.c(160, g, l) * d.c(37, g, l) * d.c(40, g) * d.c(161, g, l));
}

float kappa_ground(const arrays& d, std::int32_t g, std::int32_t l) {
    return -(land_terms_at(d, g, l).u[56] * d.c(162, g, l));
}

double shaped_value(const arrays& d, std::int32_t g, std::int32_t l, double a, double b, double c, double f, double e,
                    float p) {
    double sum = 0.0;
    for (std::int32_t l2 = 1; l2 <= d.land_types(); ++l2) sum += f * d.weight(g, l2) * D(d.s(g, l2));
    return -(a * D(d.qm(g)) + b * D(d.pm(g)) + c * D(d.s(g, l)) + sum + e * D(p));
}

crop_forms crop_forms_at(const arrays& d, std::int32_t g, std::int32_t l) { return d.crop_form(g, l); }

water_forms water_forms_at(const arrays& d, std::int32_t g, std::int32_t l) { return d.water_form(g, l); }

namespace {

crop_forms crop_forms_of(const arrays& d, std::int32_t g, std::int32_t l, const crop_price_coefficients& cp) {
    const crop_quantity_coefficients cq = crop_quantity_coefficients_at(d, g, l);
    crop_forms x;
    x.p = lin{-D(cp.a), -D(cp.b), -D(cp.c), -D(cp.f)};
    x.q = lin{-cq.a, -cq.b, -cq.c, -cq.f} - cq.e * x.p;
    const lin s{0.0, 0.0, 1.0, 0.0};
    x.pland = pland_formula(land_terms_at(d, g, l), d.c(165, g, l), x.q, x.p, s, land_price_common(d, g));
    return x;
}

water_forms water_forms_of(const arrays& d, std::int32_t g, std::int32_t l, const crop_forms& x) {
    const lin s{0.0, 0.0, 1.0, 0.0};
    const lin qg = qwatgrd_formula(qwatgrd_terms_at(d, g, l), s, x.q, x.p, x.pland);
    const lin qs = qwatsrf_formula(qwatsrf_terms_at(d, g, l), qg, s, x.pland, x.q, x.p);
    return {qs + kappa_surface(d, g, l) * s, qg + kappa_ground(d, g, l) * s};
}

}  // namespace

// ---- coefficient terms of the land and water formulas ----------------------------

qland_terms qland_terms_at(const arrays& d, std::int32_t g, std::int32_t l) {
    const cell_terms t = cell_terms_at(d, g, l);
    const float I = t.I, A = t.A, c19 = t.c19, c20 = t.c20, c21 = t.c21, c25 = t.c25, c26 = t.c26;
    const float c36 = t.c36, c37 = t.c37, c40 = t.c40;
    const float c158 = t.c158, c159 = t.c159, c160 = t.c160, c161 = t.c161, c162 = t.c162, c163 = t.c163;

    const float U4 = t.irr, U1 = t.lw, U5 = t.g3, U7 = t.g1, U8 = t.g2;
    const float U3 = A * c26 - A * c25;
    const float U9 = c158 * c159 * c160 * c161 * c37 * c36 * c21 * c20 * (c25 - c26) * c40;
    const float U10 = c158 * c160 * c37 * c21 * c20 * (c25 - c26);
    const float U6 = U9 - U10;
    const float U2 = U6 * (c159 * c161 * c36 * c40 - 1.0F) * c162 + c158 * c159 * c161 * c36 * c21 * c20 * (c25 - c26);
    qland_terms k{};
    k.q = A * c158 * c20 * (c25 - c26) - 1.0F + (U1 * A * c158 - I) * U2 * c163;
    k.p = (U1 * A * c158 * c25 - I * c25) * U2 * c163 + A * c158 * c20 * c25 * (c25 - c26) - c25;
    k.pl = (U1 * U3 * c158 * c19 + U4 * c19) * U2 * c163 + c26 + c19 * (c25 - c26) + U3 * c158 * c19 * c20 * (c25 - c26);
    k.s = U5 * U6 * c162 + U2 * (U7 - U8 + (-U7 + U8) * U5 * c162) * c163 - U9 + U10;
    return k;
}

qwatgrd_terms qwatgrd_terms_at(const arrays& d, std::int32_t g, std::int32_t l) {
    const cell_terms t = cell_terms_at(d, g, l);
    const float U5 = t.irr, U4 = t.lw, U1 = t.g1, U2 = t.g2, U3 = t.g3;
    qwatgrd_terms k{};
    k.zs = U1 - U2 + (-U1 + U2) * U3 * t.c162;
    k.zq = U4 * t.A * t.c158 - t.I;
    k.zp = U4 * t.A * t.c158 * t.c25 - t.I * t.c25;
    k.zpl = U5 * t.c19 + U4 * (t.A * t.c26 - t.A * t.c25) * t.c158 * t.c19;
    k.y = t.c159 * t.c161 * t.c36 * t.c40 - 1.0F;
    k.u3 = U3;
    k.c163 = t.c163;
    k.c162 = t.c162;
    return k;
}

qwatsrf_terms qwatsrf_terms_at(const arrays& d, std::int32_t g, std::int32_t l) {
    const cell_terms t = cell_terms_at(d, g, l);
    const float U3 = t.irr, U4 = t.lw, U1 = t.g1, U2 = t.g2;
    qwatsrf_terms k{};
    k.zg = t.c160 * t.c37 * t.c40;
    k.zs = (-U1 + U2) * t.g3 * t.c162 + U1 - U2;
    k.zpl = U3 * t.c19 + U4 * (t.A * t.c26 - t.A * t.c25) * t.c158 * t.c19;
    k.zq = U4 * t.A * t.c158 - t.I;
    k.zp = U4 * t.A * t.c158 * t.c25 - t.I * t.c25;
    k.c163 = t.c163;
    k.c161 = t.c161;
    return k;
}

qweqpt_terms qweqpt_terms_at(const arrays& d, std::int32_t g, std::int32_t l) {
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return d.c(csno, g, l); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return d.c(csno, g); };
    const float I = d.isirri(l);
    const float c25 = a(25), c26 = b(26);
    const float A = b(156) * b(157) * I * a(22);
    qweqpt_terms k{};
    k.pl = (A * c26 - A * c25) * a(19);
    k.a = A;
    k.ac25 = A * c25;
    k.ss = a(159) * a(36);
    k.gg = a(160) * a(37);
    k.c21 = a(21);
    k.c158 = a(158);
    k.c19 = a(19);
    k.c20 = a(20);
    k.isirri = I;
    k.c25 = c25;
    k.c26 = c26;
    k.c27 = b(27);
    k.c157 = b(157);
    return k;
}

}  // namespace model::brantel::backsolve
