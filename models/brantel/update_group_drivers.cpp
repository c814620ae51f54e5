// The Brantel model's update groups. See update_groups.h.
#include "models/brantel/update_group_drivers.h"

#include <cstdint>
#include <string>

#include "base/cell_blocks.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "models/brantel/groups.h"

namespace model::brantel {

using formulas::change_rule;
using formulas::update_info;
using formulas::update_state;

namespace {

// Set numbers as update_state::size takes them. The error text in product_form spells out 6 and 7
// by hand, so it has to change along with these.
constexpr std::int32_t set_g = 6, set_l = 7;

// Variables and condensation coefficients the explicit updates read.
constexpr std::int32_t p_QLANDgl = 37, p_QWATSRFgl = 40, p_QWATGRDgl = 41, p_PLANDgl = 43, p_QNLANDgl = 45,
                       p_PNLANDgl = 46, p_QWEQPTgl = 47, s_QWATGRDgl = 59;
// Coefficient numbers, read through update_state::real; the p_ and s_ numbers above are a separate
// numbering, read through update_state::variable.
constexpr std::int32_t C00156 = 156, C00159 = 159, C00160 = 160;

// A coefficient of a change formula read at the positions of the updated
// coefficient (or of its first argument): it must hold that many values.
std::span<const float> over(update_state& u, std::int32_t csno, std::int64_t expected) {
    // The size is checked once, before the loop starts, because the term lambdas then index the
    // span for every component without a check of their own. Callers pass size(set_g) for an array
    // indexed by g and count() for one indexed by k.
    const auto c = u.real(csno);
    if (static_cast<std::int64_t>(c.size()) != expected) {
        // The message names both the coefficient read and the one being updated, since the same
        // coefficient number alone would not tell which update failed.
        u.errmes() = "E-Coefficient " + std::to_string(csno) + " of the update of " + std::string(u.info().name) +
                     " holds " + std::to_string(c.size()) + " values, not " + std::to_string(expected);
        base::error_stop("UPDATE", u.errmes(), base::prog_err_id);
    }
    return c;
}

// The two terms of a product-form update at one component, each formed in
// full; product_form divides each by 100 on its own.
struct terms {
    // Both terms are in percent and not yet divided by 100. With t1 = 2, t2 = 3 and X = 50 the
    // change is (0.02 + 0.03) * 50 = 2.5.
    float t1;
    float t2;
};

// change(k) = (t1(k)/100 + t2(k)/100) * X(k) over every component: the two
// terms given at component k (and, for a term that reads a one-argument
// array, at g).
template <class Terms>
void product_form(update_state& u, Terms terms) {
    // The values of the coefficient being updated, found through the csno of its own table row, so
    // the five updates can share this function without naming their target.
    const auto x = u.real(u.info().csno);
    // Receives the change, not the new value: the loop stores the increment and leaves x as it
    // was.
    const auto change = u.updated();
    const std::int64_t ng = u.size(set_g);
    const std::int64_t nl = u.size(set_l);
    // The loop bound and the step from k to g both rest on the coefficient being exactly g by l.
    // With another shape k % ng would pick the wrong element of a one-argument array, so the
    // update stops here.
    if (ng * nl != u.count()) {
        u.errmes() = "E-Update of " + std::string(u.info().name) + " is not over sets 6 and 7";
        base::error_stop("UPDATE", u.errmes(), base::prog_err_id);
        // Leaves before the loop, so no change is stored for a coefficient of the wrong shape.
        return;
    }
    // Component k is (g, l) in storage order; each is computed on its own,
    // so the components run on the threads in contiguous blocks.
    const std::int64_t n = ng * nl;
    // The number of blocks depends on n through loop_block_count. The terms callable is shared by
    // the blocks and may run on several threads at once, so it must only read; each component
    // writes its own element of change, so no locking is needed.
    base::for_cell_blocks(n, formulas::loop_block_count(n, formulas::light_loop_cells), [&](const base::cell_block& b) {
        // A block gives its first and last cell counted from 1, both included, while the spans
        // count from 0. A block with first 1 and last 4 therefore covers k = 0 to 3.
        for (std::int64_t k = b.first - 1; k < b.last; ++k) {
            // g varies fastest in storage, so the remainder gives its position from 0. With 102
            // elements in g, k = 205 is 2 * 102 + 1, which is position 1 in g and position 2 in l.
            const auto [t1, t2] = terms(static_cast<std::size_t>(k), static_cast<std::size_t>(k % ng));
            // Each term is divided on its own and in single precision. Adding first and dividing
            // once is equal on paper but can round differently, which would alter the last digits
            // of the results.
            change[static_cast<std::size_t>(k)] = (t1 / 100.0F + t2 / 100.0F) * x[static_cast<std::size_t>(k)];
        }
    });
}

}  // namespace

// Change of a product of two factors: the percent changes of both are added and applied to the
// current value. The cross term of the two changes is left out, so 2 and 3 percent give 5 percent,
// not 5.06.
void s00427(update_state& u) {
    const auto pl = u.variable(p_PLANDgl);
    const auto ql = u.variable(p_QLANDgl);
    product_form(u, [&](std::size_t k, std::size_t) { return terms{pl[k], ql[k]}; });
}

// One variable drives both terms: it enters once directly and once scaled by a coefficient, so the
// change is q * (1 + c) / 100 of the current value. With q = 4 and c = 0.5 the terms are 4 and 2,
// and a value of 50 changes by 3.
void s00429(update_state& u) {
    const auto q = u.variable(p_QWEQPTgl);
    // C00156 has the one argument g.
    const auto c = over(u, C00156, u.size(set_g));
    // The coefficient is indexed by g and the variable by k, so all components that share a g use
    // the same factor whatever their l.
    product_form(u, [&](std::size_t k, std::size_t g) { return terms{q[k], c[g] * q[k]}; });
}

// Same form as s00427 with another pair of variables; no coefficient is read, so there is no size
// to check through over.
void s00430(update_state& u) {
    const auto pn = u.variable(p_PNLANDgl);
    const auto qn = u.variable(p_QNLANDgl);
    product_form(u, [&](std::size_t k, std::size_t) { return terms{pn[k], qn[k]}; });
}

// Same form as s00429, except that the coefficient has a value for each component. It is checked
// against the full count and indexed by k, and the g position goes unused.
void s00431(update_state& u) {
    const auto q = u.variable(p_QWATSRFgl);
    const auto c = over(u, C00159, u.count());
    product_form(u, [&](std::size_t k, std::size_t) { return terms{q[k], c[k] * q[k]}; });
}

// The second term responds to the gap between two variables instead of to q alone. Where q and s
// are equal it vanishes and the value moves by q percent only. With q = 5, s = 3 and c = 0.5 the
// terms are 5 and 1, so a value of 200 changes by 12.
void s00432(update_state& u) {
    const auto q = u.variable(p_QWATGRDgl);
    const auto s = u.variable(s_QWATGRDgl);
    const auto c = over(u, C00160, u.count());
    // The subtraction is inside the product: s reduces only the scaled second term, while the
    // first keeps the full q.
    product_form(u, [&](std::size_t k, std::size_t) { return terms{q[k], (q[k] - s[k]) * c[k]}; });
}

namespace {

// m00019: 9 rows.
constexpr std::array<update_info, 9> m00019_rows{{
    {807, 6, "QLANDgl", 3, change_rule::levels, 37, 0, nullptr},  // s00426
    {193, 1, "VLANDgl", 4, change_rule::explicit_update, 0, 819, s00427},
    {195, 3, "VWEQPTgl", 6, change_rule::explicit_update, 0, 822, s00429},
    {194, 2, "VNLANDgl", 7, change_rule::explicit_update, 0, 821, s00430},
    {196, 4, "VWATSRFgl", 8, change_rule::explicit_update, 0, 824, s00431},
    {197, 5, "VWATGRDgl", 9, change_rule::explicit_update, 0, 826, s00432},
    {808, 7, "PCROPgl", 32, change_rule::levels, 38, 0, nullptr},  // s00455
    {809, 8, "QCROPgl", 33, change_rule::levels, 39, 0, nullptr},  // s00456
    {810, 9, "QWATSRFgl", 34, change_rule::levels, 40, 0, nullptr},  // s00457
}};

// m00020: 14 rows.
constexpr std::array<update_info, 14> m00020_rows{{
    {811, 10, "QWATGRDgl", 35, change_rule::levels, 41, 0, nullptr},  // s00458
    {812, 11, "QCROPr", 43, change_rule::levels, 60, 0, nullptr},  // s00466
    {813, 12, "PCROPr", 44, change_rule::levels, 61, 0, nullptr},  // s00467
    {814, 13, "VCROPr", 45, change_rule::levels, 62, 0, nullptr},  // s00468
    {815, 14, "PCROPm", 46, change_rule::levels, 63, 0, nullptr},  // s00469
    {816, 15, "QCROPm", 47, change_rule::levels, 64, 0, nullptr},  // s00470
    {817, 16, "VCROPm", 48, change_rule::levels, 65, 0, nullptr},  // s00471
    {818, 17, "QCRPBIOF", 51, change_rule::levels, 66, 0, nullptr},  // s00474
    {819, 18, "QCRPFEED", 52, change_rule::levels, 67, 0, nullptr},  // s00475
    {820, 19, "QCRPFOOD", 53, change_rule::levels, 68, 0, nullptr},  // s00476
    {821, 20, "QCONS", 54, change_rule::levels, 71, 0, nullptr},  // s00477
    {822, 21, "VCONS", 55, change_rule::levels, 72, 0, nullptr},  // s00478
    {823, 22, "P", 56, change_rule::levels, 73, 0, nullptr},  // s00479
    {824, 23, "PCROP", 57, change_rule::levels, 74, 0, nullptr},  // s00480
}};

// m00021: 13 rows.
constexpr std::array<update_info, 13> m00021_rows{{
    {825, 24, "INC_PC", 58, change_rule::levels, 75, 0, nullptr},  // s00481
    {826, 25, "POP", 59, change_rule::levels, 76, 0, nullptr},  // s00482
    {827, 26, "QPC", 60, change_rule::levels, 77, 0, nullptr},  // s00483
    {828, 27, "QDCROPr", 69, change_rule::levels, 78, 0, nullptr},  // s00492
    {829, 28, "QSCROPr", 70, change_rule::levels, 79, 0, nullptr},  // s00493
    {830, 29, "PCROPr_loc", 71, change_rule::levels, 80, 0, nullptr},  // s00494
    {831, 30, "PCROP_QS", 76, change_rule::levels, 81, 0, nullptr},  // s00499
    {832, 31, "PCROP_QD", 77, change_rule::levels, 82, 0, nullptr},  // s00500
    {833, 32, "QCRPTRADEr", 78, change_rule::levels, 83, 0, nullptr},  // s00501
    {834, 33, "QNCRPFEED", 79, change_rule::levels, 84, 0, nullptr},  // s00502
    {835, 34, "QNCRPFOOD", 80, change_rule::levels, 85, 0, nullptr},  // s00503
    {836, 35, "VNCRPFEED", 81, change_rule::levels, 86, 0, nullptr},  // s00504
    {837, 36, "VNCRPFOOD", 82, change_rule::levels, 87, 0, nullptr},  // s00505
}};

// m00022: 15 rows.
constexpr std::array<update_info, 15> m00022_rows{{
    {838, 37, "PNCRPFEED", 83, change_rule::levels, 88, 0, nullptr},  // s00506
    {839, 38, "PNCRPFOOD", 84, change_rule::levels, 89, 0, nullptr},  // s00507
    {840, 39, "AOCRPFEED", 91, change_rule::zero, 0, 0, nullptr},  // s00514
    {841, 40, "AFCRPFEED", 92, change_rule::zero_product, 0, 0, nullptr},  // s00515
    {842, 41, "AFCRPFEEDW", 93, change_rule::zero, 0, 0, nullptr},  // s00516
    {843, 42, "AFCRPFEEDr", 94, change_rule::zero, 0, 0, nullptr},  // s00517
    {844, 43, "AFNCRPFEED", 95, change_rule::zero_product, 0, 0, nullptr},  // s00518
    {845, 44, "AFNCRPFEEDW", 96, change_rule::zero, 0, 0, nullptr},  // s00519
    {846, 45, "AFNCRPFEEDr", 97, change_rule::zero, 0, 0, nullptr},  // s00520
    {847, 46, "AOCRPFOOD", 98, change_rule::zero, 0, 0, nullptr},  // s00521
    {848, 47, "AFCRPFOOD", 99, change_rule::zero_product, 0, 0, nullptr},  // s00522
    {849, 48, "AFCRPFOODW", 100, change_rule::zero, 0, 0, nullptr},  // s00523
    {850, 49, "AFCRPFOODr", 101, change_rule::zero, 0, 0, nullptr},  // s00524
    {851, 50, "AFNCRPFOOD", 102, change_rule::zero_product, 0, 0, nullptr},  // s00525
    {852, 51, "AFNCRPFOODW", 103, change_rule::zero, 0, 0, nullptr},  // s00526
}};

// m00023: 17 rows.
constexpr std::array<update_info, 17> m00023_rows{{
    {853, 52, "AFNCRPFOODr", 104, change_rule::zero, 0, 0, nullptr},  // s00527
    {854, 53, "TFP_LVSTOCK", 105, change_rule::levels, 104, 0, nullptr},  // s00528
    {855, 54, "TFP_LVSTOCKW", 106, change_rule::levels, 105, 0, nullptr},  // s00529
    {856, 55, "TFP_PROC_FD", 107, change_rule::levels, 106, 0, nullptr},  // s00530
    {857, 56, "TFP_PROC_FDW", 108, change_rule::levels, 107, 0, nullptr},  // s00531
    {858, 57, "QCROPrl", 109, change_rule::levels, 108, 0, nullptr},  // s00532
    {859, 58, "QCROPwi", 110, change_rule::levels, 109, 0, nullptr},  // s00533
    {860, 59, "QCROPwr", 111, change_rule::levels, 110, 0, nullptr},  // s00534
    {861, 60, "QCROPw", 112, change_rule::levels, 111, 0, nullptr},  // s00535
    {862, 61, "QLANDrl", 113, change_rule::levels, 112, 0, nullptr},  // s00536
    {863, 62, "QLANDr", 114, change_rule::levels, 113, 0, nullptr},  // s00537
    {864, 63, "QLANDwi", 115, change_rule::levels, 114, 0, nullptr},  // s00538
    {865, 64, "QLANDwr", 116, change_rule::levels, 115, 0, nullptr},  // s00539
    {866, 65, "QLANDw", 117, change_rule::levels, 116, 0, nullptr},  // s00540
    {867, 66, "QWATSRFr", 118, change_rule::levels, 117, 0, nullptr},  // s00541
    {868, 67, "QWATSRFw", 119, change_rule::levels, 118, 0, nullptr},  // s00542
    {869, 68, "QWATGRDr", 120, change_rule::levels, 119, 0, nullptr},  // s00543
}};

// m00024: 17 rows.
constexpr std::array<update_info, 17> m00024_rows{{
    {870, 69, "QWATGRDw", 121, change_rule::levels, 120, 0, nullptr},  // s00544
    {871, 70, "QYIELDrl", 122, change_rule::levels, 121, 0, nullptr},  // s00545
    {872, 71, "QWATSGr", 123, change_rule::levels, 122, 0, nullptr},  // s00546
    {873, 72, "QWAT2CROPr", 124, change_rule::levels, 123, 0, nullptr},  // s00547
    {874, 73, "zQGRDg", 126, change_rule::levels, 124, 0, nullptr},  // s00549
    {875, 74, "zQSRFg", 127, change_rule::levels, 125, 0, nullptr},  // s00550
    {876, 75, "zQSGWg", 128, change_rule::levels, 126, 0, nullptr},  // s00551
    {877, 76, "zQGRD_VIRg", 129, change_rule::levels, 127, 0, nullptr},  // s00552
    {878, 77, "zQSRF_VIRg", 130, change_rule::levels, 128, 0, nullptr},  // s00553
    {879, 78, "zQSGW_VIRg", 131, change_rule::levels, 129, 0, nullptr},  // s00554
    {880, 79, "zQGRDr", 132, change_rule::levels, 130, 0, nullptr},  // s00555
    {881, 80, "zQSRFr", 133, change_rule::levels, 131, 0, nullptr},  // s00556
    {882, 81, "zQSGWr", 134, change_rule::levels, 132, 0, nullptr},  // s00557
    {883, 82, "zQGRD_VIRr", 135, change_rule::levels, 133, 0, nullptr},  // s00558
    {884, 83, "zQSRF_VIRr", 136, change_rule::levels, 134, 0, nullptr},  // s00559
    {885, 84, "zQSGW_VIRr", 137, change_rule::levels, 135, 0, nullptr},  // s00560
    {886, 85, "zQGRDm", 138, change_rule::levels, 136, 0, nullptr},  // s00561
}};

// m00025: 12 rows.
constexpr std::array<update_info, 12> m00025_rows{{
    {887, 86, "zQSRFm", 139, change_rule::levels, 137, 0, nullptr},  // s00562
    {888, 87, "zQSGWm", 140, change_rule::levels, 138, 0, nullptr},  // s00563
    {889, 88, "zQGRD_VIRm", 141, change_rule::levels, 139, 0, nullptr},  // s00564
    {890, 89, "zQSRF_VIRm", 142, change_rule::levels, 140, 0, nullptr},  // s00565
    {891, 90, "zQSGW_VIRm", 143, change_rule::levels, 141, 0, nullptr},  // s00566
    {892, 91, "zQLANDgl", 145, change_rule::levels, 142, 0, nullptr},  // s00568
    {893, 92, "zQLABORgl", 146, change_rule::levels, 143, 0, nullptr},  // s00569
    {894, 93, "zQLABORrl", 147, change_rule::levels, 144, 0, nullptr},  // s00570
    {895, 94, "zQLABORr", 148, change_rule::levels, 145, 0, nullptr},  // s00571
    {896, 95, "zQLABORml", 149, change_rule::levels, 146, 0, nullptr},  // s00572
    {897, 96, "zQLABORm", 150, change_rule::levels, 147, 0, nullptr},  // s00573
    {898, 97, "zQLANDm", 151, change_rule::levels, 148, 0, nullptr},  // s00574
}};

}  // namespace

// Takes the number in the driver's name, 19 to 25, not the 1 to 8 that run_update_group takes; the
// first group there is 19 here. The span refers to constant tables that live as long as the
// program, so a caller may keep it.
std::span<const update_info> update_group_rows(std::int32_t group) {
    switch (group) {
        case 19: return m00019_rows;
        case 20: return m00020_rows;
        case 21: return m00021_rows;
        case 22: return m00022_rows;
        case 23: return m00023_rows;
        case 24: return m00024_rows;
        case 25: return m00025_rows;
        // Group 26 also ends here, and an empty span is the right answer for it because its driver
        // has no rows. An unknown number gives the same result, so an empty span does not tell the
        // two apart.
        default: return {};
    }
}

// Each driver only hands its table to update_rows, and the rows carry what differs between
// statements. This table is the one with explicit_update rows: those hold a pointer to one of the
// functions above, while the levels and zero rows in all the tables hold a null pointer.
void m00019(update_group_context& ctx, std::string& errmes) { formulas::update_rows(m00019_rows, ctx, errmes); }
void m00020(update_group_context& ctx, std::string& errmes) { formulas::update_rows(m00020_rows, ctx, errmes); }
void m00021(update_group_context& ctx, std::string& errmes) { formulas::update_rows(m00021_rows, ctx, errmes); }
void m00022(update_group_context& ctx, std::string& errmes) { formulas::update_rows(m00022_rows, ctx, errmes); }
void m00023(update_group_context& ctx, std::string& errmes) { formulas::update_rows(m00023_rows, ctx, errmes); }
void m00024(update_group_context& ctx, std::string& errmes) { formulas::update_rows(m00024_rows, ctx, errmes); }
void m00025(update_group_context& ctx, std::string& errmes) { formulas::update_rows(m00025_rows, ctx, errmes); }
// The model's last update group has no statements.
void m00026(update_group_context& /*ctx*/, std::string& /*errmes*/) {}

// Counts the empty last group too. This number is the upper bound of the range check in
// run_update_group, so it must equal the length of the driver array there; a larger value would
// let an index past the end through.
std::int32_t brantel_model::update_groups() const { return 8; }

// Maps the model's group number, counted from 1, to its driver: 1 runs m00019 and 8 runs m00026.
void brantel_model::run_update_group(std::int32_t group, update_group_context& ctx, std::string& errmes) {
    using group_driver = void (*)(update_group_context&, std::string&);
    // The position in this list is what ties a group number to a driver, so the entries must stay
    // in group order and the empty driver has to keep its place at the end.
    static constexpr std::array<group_driver, 8> drivers{m00019, m00020, m00021, m00022,
                                                         m00023, m00024, m00025, m00026};
    // Must come before the index is formed: group 0 would become -1, which as a std::size_t is a
    // huge position.
    if (group < 1 || group > update_groups()) {
        base::set_errmes(errmes, "E-No update group " + std::to_string(group));
        base::error_stop("UPDATE", errmes, base::prog_err_id);
        // Keeps a rejected number from reaching the driver array below.
        return;
    }
    drivers[static_cast<std::size_t>(group - 1)](ctx, errmes);
}

}  // namespace model::brantel
