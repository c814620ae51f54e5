// The filing of single entries that kyanz2 (rows of computed submatrices) and
// kycsm2 (submatrices from statement records) share: count the entry, store
// it or write it past the store's capacity to the E2K work file, and in
// right-hand-side mode add a shocked component's entry into the right-hand
// sides. Internal to the equations library.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "equations/submatrix_filing.h"
#include "memory/solution_arrays.h"

namespace equations::detail {

// Stops the run as an internal program error of `routine` with `text`.
[[noreturn]] void internal_stop(std::string_view routine, std::string_view text, std::string& errmes);

class entry_filer {
public:
    // mmnz: triples the spans may hold; totnz: the running count (eqnz),
    // updated by finish(). routine names the stops ("KYANZ2", "KYCSM2").
    entry_filer(std::string_view routine, std::int32_t mmnz, std::span<float> eqcoef, std::span<std::int32_t> eqrow,
                std::span<std::int32_t> eqcol, std::int32_t& totnz, bool rhs_mode, std::int32_t kstep,
                std::int32_t ewkun, bool strhs, std::int32_t& strhnz, std::string& errmes);

    // Checks that LHS row r may receive right-hand sides (right-hand-side
    // mode) before the entries of a row are filed.
    void check_row(std::int32_t r) const;

    // Plain mode: count and file (x, r, p); with strhs, a nonzero entry of a
    // shocked component goes to the EWK work file too.
    void plain(float x, std::int32_t r, std::int32_t p) {
        check_component(p);
        if (v_ == max_count) kynztl("eq", errmes_);
        ++v_;
        file(x, r, p);
        if (strhs_ && x != 0.0F && code(p, 1) == 's') to_ewk(x, r, p);
    }

    // Right-hand-side mode: an endogenous component's entry is filed under
    // its LHS column; a shocked component's entry is added into the
    // right-hand sides. from_records: kycsm2's rules (a zero entry kept by
    // kzc counts in rhsnz, the EWK record only when the shock is nonzero).
    void rhs(float x, std::int32_t r, std::int32_t p, bool from_records) {
        check_component(p);
        const char c1 = code(p, 1);
        if (c1 == 'n') {
            if (v_ == max_count) kynztl("lhs", errmes_);
            ++v_;
            file(x, r, j5_.lhsmap(p));
        } else if (c1 == 's' && (x != 0.0F || from_records)) {
            ++c_;
            add_shock(x, r, p);
            if (strhs_ && (!from_records || (x != 0.0F && j5_.xshock(p) != 0.0F))) to_ewk(x, r, p);
        }
    }

    // Entries filed (counted) and right-hand-side entries since the start.
    std::int32_t filed() const { return v_ - totnz_in_; }
    std::int32_t rhs_count() const { return c_; }
    // totnz := the count.
    void finish() { totnz_ = v_; }

private:
    static constexpr std::int32_t max_count = std::numeric_limits<std::int32_t>::max();

    char code(std::int32_t p, int col) const {
        return shenv_[static_cast<std::size_t>((p - 1) + ncomp_ * (col - 1))];
    }
    void check_component(std::int32_t p) const {
        if (need_codes_ && (p < 1 || p > ncomp_)) {
            internal_stop(routine_, "E-Component number outside the closure table", errmes_);
        }
    }
    void file(float x, std::int32_t r, std::int32_t col) {
        if (v_ <= mmnz_) {
            const auto at = static_cast<std::size_t>(v_ - 1);
            eqcoef_[at] = x;
            eqrow_[at] = r;
            eqcol_[at] = col;
            return;
        }
        to_e2k(x, r, col);
    }
    void to_e2k(float x, std::int32_t r, std::int32_t col);
    void to_ewk(float x, std::int32_t r, std::int32_t p);
    void add_shock(float x, std::int32_t r, std::int32_t p);

    std::string_view routine_;
    std::int32_t mmnz_;
    std::span<float> eqcoef_;
    std::span<std::int32_t> eqrow_, eqcol_;
    std::int32_t& totnz_;
    std::int32_t totnz_in_;
    std::int32_t v_;
    std::int32_t c_ = 0;
    bool rhs_mode_;
    bool strhs_;
    bool need_codes_;
    bool two_ = false, three_ = false;
    std::int32_t ewkun_;
    std::int32_t& strhnz_;
    std::string& errmes_;
    memory::jwinc5_module& j5_;
    std::span<const char> shenv_;
    std::int64_t ncomp_ = 0;
};

}  // namespace equations::detail
