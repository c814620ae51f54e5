// The two-dimensional matrix tables of the Display file.
#include "data/display_tables.h"

#include "base/termination.h"

namespace data {

void display_heading_tables::reset() { *this = display_heading_tables{}; }

void wr2dmt(std::string_view, const display_matrix_values&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
            display_heading_tables&, int, std::string&, bool&, char&, bool, const display_labelling&,
            const heading_set_tables&, std::string& errmes) {
    errmes = "E-WR2DMT is not yet in place";
    base::error_stop("WR2DMT", errmes, base::prog_err_id);
}

void chknpg(int, int, int, int, table_page_state&, display_heading_tables&, const table_block_state&, bool&, char&,
            bool&, std::string& errmes) {
    errmes = "E-CHKNPG is not yet in place";
    base::error_stop("CHKNPG", errmes, base::prog_err_id);
}

void wrparl(int, std::span<const std::string>, int, int, std::span<const std::string>, std::span<const int>, int,
            std::string& errmes) {
    errmes = "E-WRPARL is not yet in place";
    base::error_stop("WRPARL", errmes, base::prog_err_id);
}

void wr2drs(std::string&, std::int32_t, const display_labelling&, const heading_set_tables&, std::string& errmes) {
    errmes = "E-WR2DRS is not yet in place";
    base::error_stop("WR2DRS", errmes, base::prog_err_id);
}

void wr2d1r(std::string_view, int, int, int, std::string_view, std::span<const float>, std::span<const std::int32_t>,
            std::span<const double>, int, std::string& errmes) {
    errmes = "E-WR2D1R is not yet in place";
    base::error_stop("WR2D1R", errmes, base::prog_err_id);
}

}  // namespace data
