// wrrimt: a displayed array cut into the two-dimensional submatrices that the
// table writer prints. See display_pages.h.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "data/display_pages.h"
#include "data/work_vectors.h"

namespace data {

namespace display_submatrices_detail {

constexpr std::string_view wrrimt_name = "WRRIMT";
// Arguments beyond the twelfth that shows more than one position cannot be
// cut into submatrices.
constexpr int most_dimensions = 12;

// Most checks stop with the default program-error kind; running out of heading lines passes the
// user-error kind instead. Being void, the function can be used in a return statement, which
// leaves wrrimt even if error_stop comes back.
void stop(std::string message, std::string& errmes, int kind = base::prog_err_id) {
    base::set_errmes(errmes, message);
    base::error_stop(wrrimt_name, errmes, kind);
}

// The first n entries of a store, or all of it when it is shorter.
template <class T>
std::span<const T> first_of(std::span<T> store, std::int64_t n) {
    const auto size = static_cast<std::int64_t>(store.size());
    // Clamping keeps the span inside the store even when n is negative or larger than the store.
    return std::span<const T>(store.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, size)));
}

// The same from position `from` (1-based) on.
template <class T>
std::span<const T> from_position(std::span<T> store, std::int64_t from) {
    const auto size = static_cast<std::int64_t>(store.size());
    // A position past the end gives an empty span instead of a pointer beyond the store.
    const std::int64_t at = std::clamp<std::int64_t>(from - 1, 0, size);
    return std::span<const T>(store.data() + at, static_cast<std::size_t>(size - at));
}

// "(" + items joined by "," + ")" of the first actdim arguments (set names
// for element 0, else the element's name in quotes or its number).
std::string sets_text(int actdim, const std::array<std::int32_t, 15>& stn, const std::array<std::int32_t, 15>& eln,
                      const heading_set_tables& sets, std::string& errmes) {
    // zvses3 fills this fixed buffer and reports the used length in lsech, which is clamped before
    // the cut so that substr stays within the buffer.
    std::string sech(1024, ' ');
    int lsech = 0;
    base::zvses3(actdim, ",", stn, eln, 15, sets.stnm, sets.stelst, sets.elad, sets.stel, sech, lsech, errmes);
    return sech.substr(0, static_cast<std::size_t>(std::clamp<int>(lsech, 0, static_cast<int>(sech.size()))));
}

std::string heading_line(std::string text) {
    if (text.size() > static_cast<std::size_t>(display_line_length)) text.resize(display_line_length);
    return text;
}

// The new-page code of a submatrix from the caller's code pg: a new page
// before the first, the page finished after the last.
std::int32_t page_code(std::int32_t pg, bool first, bool last) {
    // With pg 3 and three submatrices the codes are 1, 0, 2, so the pages in between run on; a
    // single submatrix gets 3, which covers both ends.
    switch (pg) {
        case 1: return first ? 1 : 0;
        case 2: return last ? (first ? 3 : 2) : 0;
        case 3: return first ? (last ? 3 : 1) : (last ? 2 : 0);
        default: return 0;
    }
}

}  // namespace display_submatrices_detail

void wrrimt(const display_array& array, display_heading_tables& h, std::int32_t lout, std::string& result,
            bool& intflg, char& intres, bool fpfm, bool usesei, const heading_set_tables& sets, bool d1drow,
            std::string& errmes) {
    BRANTEL_CALLINFO("WRRIMT");
    using namespace display_submatrices_detail;
    const display_values& v = array.values;
    // The type is taken from the flags and not from the sizes of the stores, so exactly one flag
    // must be set.
    const int stores = int{v.usesinglearray} + int{v.usedoublearray} + int{v.useintarray};
    if (stores != 1) return stop("E-NHERE problem", errmes);
    const std::string_view dtype = v.usesinglearray ? "r" : v.usedoublearray ? "d" : "i";

    const display_dims& dims = array.dimarray;
    const display_dims& stpos = array.stposarray;
    const display_dims& count = array.hmtowritearray;
    // All 15 entries are checked, not just the first cdim, so unused entries must also be filled
    // in: a start position left at 0 past cdim stops the run.
    for (std::size_t k = 0; k < 15; ++k) {
        if (dims[k] < 0) return stop("E-Expect DimArray to be at least 0", errmes);
    }
    for (std::size_t k = 0; k < 15; ++k) {
        if (count[k] < 0) return stop("E-Expect HMToWRiteArray to be at least 0", errmes);
    }
    for (std::size_t k = 0; k < 15; ++k) {
        if (stpos[k] < 1) {
            base::say("StposArray(" + std::to_string(k + 1) + ")=" + std::to_string(stpos[k]));
            return stop("E-Expect StposArray to be at least 1", errmes);
        }
    }

    // ---- the arguments that count
    int actdim = 0;
    if (array.cdim >= 1) {
        actdim = std::min<int>(array.cdim, 15);
    } else {
        // Without a declared number of arguments, the last one that shows several positions or
        // starts beyond 1 sets actdim. If there is none, actdim stays 0 and the value is shown as
        // a scalar without introduction lines.
        for (int i = 15; i >= 1 && actdim == 0; --i) {
            const auto k = static_cast<std::size_t>(i - 1);
            if (count[k] > 1 || stpos[k] > 1) actdim = i;
        }
    }
    for (int i = 1; i <= actdim; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        // The last position shown must exist: starting at 3 and showing 4 positions needs a size
        // of at least 6.
        if (stpos[k] + count[k] - 1 > dims[k]) {
            base::say("HMToWriteArray(" + std::to_string(i) + ")=" + std::to_string(count[k]));
            base::say("StposArray=" + std::to_string(stpos[k]) + ", DimArray=" + std::to_string(dims[k]));
            return stop("E-Endpos/DimArray problem", errmes);
        }
    }
    // An empty part is reported here, before nmhead grows and before any work array is made, so h
    // is left as it came.
    for (int i = 1; i <= actdim; ++i) {
        if (count[static_cast<std::size_t>(i - 1)] == 0) {
            base::zv_to_out_1("u", lout, "\\\\n\\\\n This array has a zero dimension and hence contains no data.\\\\n");
            return;
        }
    }

    base::dims15 mult{};
    // mult holds the distance in the store between neighbouring positions of each argument; sizes
    // 4, 3, 2 give 1, 4, 12.
    base::zvcmultarr(actdim, dims, mult, errmes);
    // When the whole array is shown, every argument outside the rows and columns either has size 1
    // or is held at one position by the loop. Each submatrix then lies in consecutive store
    // positions and can be printed without copying.
    bool whole = true;
    for (int i = 1; i <= actdim; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        whole = whole && count[k] == dims[k] && stpos[k] == 1;
    }
    // The caller's page code is kept here because h.pgefmt[3] is overwritten for each submatrix.
    const std::int32_t pg = h.pgefmt[3];

    // Effective dimensions: the arguments that show more than one position.
    // rmap/mst/mdo are 1-based in the effective number (entry 0 unused);
    // beyond nhere a dimension has one position.
    std::array<int, 16> rmap{};
    std::array<std::int64_t, 16> mst{};
    std::array<std::int64_t, 16> mdo{};
    std::array<int, 16> map{};
    mst.fill(1);
    mdo.fill(1);
    int nhere = 0;
    // rmap leads from effective dimension to argument and map leads back, with 0 for an argument
    // showing one position. Counts 3, 1, 4, 2 give rmap 1, 3, 4 and map 1, 0, 2, 3: rows from
    // argument 1, columns from argument 3, and argument 4 is looped over.
    for (int i = 1; i <= 15; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (count[k] > 1) {
            ++nhere;
            if (nhere <= 15) {
                rmap[static_cast<std::size_t>(nhere)] = i;
                mst[static_cast<std::size_t>(nhere)] = stpos[k];
                mdo[static_cast<std::size_t>(nhere)] = count[k];
            }
            map[static_cast<std::size_t>(i)] = nhere;
        }
    }

    // ---- sets and elements; the description of the array's own sets
    std::array<std::int32_t, 15> stn{};
    std::array<std::int32_t, 15> eln{};
    std::string bsech;
    if (usesei) {
        for (int i = 1; i <= actdim; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            stn[k] = array.smallsetnoarray[k];
            eln[k] = static_cast<std::int32_t>(array.eltnoarray[k]);
        }
        // The all-zero elements make this text name a set for every argument, even one fixed at an
        // element. It does not change between submatrices, so it is built once.
        bsech = sets_text(actdim, stn, std::array<std::int32_t, 15>{}, sets, errmes);
    }

    // ---- room for the introduction lines
    const int first_intro = h.nmhead;
    if (actdim > 0) {
        const int lines = usesei ? 2 : 1;
        if (h.nmhead + lines > display_heading_tables::mmhead) {
            result = "E-Too many matrix headers already defined";
            return stop(result, errmes, base::user_err_id);
        }
        h.nmhead += lines;
    }
    // The loops over effective dimensions below end at 12, so a larger actdim could leave
    // positions unprinted.
    if (actdim > most_dimensions) return stop("E-Not implemented for ACTDIM>12", errmes);

    // Missing effective dimensions count as 1, so a vector is one column and a scalar a 1 by 1
    // matrix.
    const std::int64_t rows = mdo[1];
    const std::int64_t cols = mdo[2];
    std::vector<float> rwork;
    std::vector<double> dwork;
    std::vector<std::int32_t> iwork;
    // The work arrays hold one submatrix and are filled again for each. Just the one of the type
    // in use is allocated.
    if (!whole) {
        if (dtype == "r") rwork = detail::working_array<float>(rows * cols, wrrimt_name);
        if (dtype == "d") dwork = detail::working_array<double>(rows * cols, wrrimt_name);
        if (dtype == "i") iwork = detail::working_array<std::int32_t>(rows * cols, wrrimt_name);
    }
    const std::string name = base::trim_right(array.cname).empty() ? std::string(" ")
                                                                   : std::string(base::trim_right(array.cname));

    // ---- the submatrices, effective dimension 3 fastest
    std::int64_t total = 1;
    // Counts 5, 4, 3, 2 give 3 * 2 = 6 submatrices of 5 rows and 4 columns. With at most two
    // effective dimensions the product stays 1.
    for (int e = 3; e <= most_dimensions; ++e) total *= mdo[static_cast<std::size_t>(e)];
    std::array<std::int64_t, 16> at = mst;  // current positions of effective dimensions 3..12
    bool first_page = fpfm;
    for (std::int64_t sub = 0; sub < total; ++sub) {
        if (sub > 0) {
            // This counts like an odometer: a dimension that passes its last position returns to
            // its start and carries into the next. With counts 3 and 2 starting at 1, the
            // positions run (1,1), (2,1), (3,1), (1,2) and so on.
            for (int e = 3; e <= most_dimensions; ++e) {
                const auto ke = static_cast<std::size_t>(e);
                if (++at[ke] < mst[ke] + mdo[ke]) break;
                at[ke] = mst[ke];
            }
        }
        // Each argument's position in this submatrix: its first row or column
        // position, the loop's position, or its first position.
        base::dims15 pos{};
        pos.fill(1);
        for (int i = 1; i <= actdim; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            const int e = map[static_cast<std::size_t>(i)];
            pos[k] = e >= 3 ? at[static_cast<std::size_t>(e)] : stpos[k];
        }
        // This is the 1-based store position of the submatrix's first value. For sizes 4, 3, 2
        // with the third argument at 2 it is 1 + 12 = 13.
        std::int64_t base_position = 1;
        for (int i = 1; i <= actdim; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            base_position += (pos[k] - 1) * mult[k];
        }

        // Gather the values of a part.
        if (!whole) {
            // rmap is 0 for a missing dimension; the maximum keeps the index valid, and the step
            // of 0 matches the single row or column.
            const auto r1 = static_cast<std::size_t>(std::max(rmap[1], 1) - 1);
            const auto r2 = static_cast<std::size_t>(std::max(rmap[2], 1) - 1);
            const std::int64_t step1 = rmap[1] > 0 ? mult[r1] : 0;
            const std::int64_t step2 = rmap[2] > 0 ? mult[r2] : 0;
            for (std::int64_t j = 0; j < cols; ++j) {
                for (std::int64_t i = 0; i < rows; ++i) {
                    // For a 4 by 3 array shown from row 2 and column 2, base_position is 6; i = 1
                    // and j = 1 give 6 + 1 + 4 = 11, which is element (3,3).
                    const std::int64_t x = base_position + i * step1 + j * step2;
                    // With this run option on, each position is worked out a second time from the
                    // full argument list, and a difference stops the run before the value is
                    // copied.
                    if (base::zvbas1_variables.checkwithzvarrpos) {
                        base::dims15 arg = pos;
                        if (rmap[1] > 0) arg[r1] = mst[1] + i;
                        if (rmap[2] > 0) arg[r2] = mst[2] + j;
                        std::int64_t check = 0;
                        base::zvarrposi8(actdim, arg, dims, check, errmes);
                        if (check != x) {
                            base::say("ArrPos,X=" + std::to_string(check) + " " + std::to_string(x));
                            return stop("E-ArrPos/X error", errmes);
                        }
                    }
                    // The gathered values are packed with the shown number of rows as column
                    // length, so the table writer gets rows and not the array's own size as first
                    // dimension.
                    const auto into = static_cast<std::size_t>(i + j * rows);
                    const auto from = static_cast<std::size_t>(x - 1);
                    if (dtype == "r") rwork[into] = v.singlearray[from];
                    if (dtype == "d") dwork[into] = v.doublearray[from];
                    if (dtype == "i") iwork[into] = v.intarray[from];
                }
            }
        }

        // The lines that say which part this submatrix holds.
        if (actdim > 0) {
            std::string positions;
            // Starting from the fixed elements, the looped arguments get their current position,
            // so sets_text names that element, while row and column arguments without an element
            // keep their set name.
            std::array<std::int32_t, 15> here = eln;
            for (int i = 1; i <= actdim; ++i) {
                const auto k = static_cast<std::size_t>(i - 1);
                const int e = map[static_cast<std::size_t>(i)];
                const std::int64_t fixed = usesei && eln[k] != 0 ? eln[k] : stpos[k];
                std::string item;
                if (e == 1 || e == 2) {
                    const std::int64_t s = usesei && eln[k] != 0 ? eln[k] : stpos[k];
                    // The range is inclusive: a start of 3 with 4 positions shown reads 3-6.
                    item = std::to_string(s) + "-" + std::to_string(s + count[k] - 1);
                } else if (e >= 3) {
                    item = std::to_string(at[static_cast<std::size_t>(e)]);
                    here[k] = static_cast<std::int32_t>(at[static_cast<std::size_t>(e)]);
                } else {
                    item = std::to_string(fixed);
                }
                positions += (i > 1 ? ", " : "") + item;
            }
            // The text carries just its closing parenthesis; the heading lines below supply the
            // opening one.
            positions += ")";
            if (usesei) {
                h.mhead[static_cast<std::size_t>(first_intro)] = heading_line(
                    " Next submatrix contains numbers from " + name + sets_text(actdim, stn, here, sets, errmes) +
                    " part, which are");
                h.mhead[static_cast<std::size_t>(first_intro + 1)] =
                    heading_line("  positions (" + positions + " of " + name + bsech + ".");
            } else {
                h.mhead[static_cast<std::size_t>(first_intro)] =
                    heading_line("Next submatrix contains numbers from (" + positions);
            }
        }

        // Page code and the numbers of the first row and column.
        h.pgefmt[3] = page_code(pg, sub == 0, sub == total - 1);
        // The table is printed from its own row 1 and column 1, so these numbers carry the true
        // start: a display from position 5 labels its first row 5. They are set afresh each time
        // because the swap below may exchange them.
        h.cntfmt[1] = static_cast<std::int32_t>(mst[1]);
        h.cntfmt[2] = static_cast<std::int32_t>(mst[2]);

        // Shape: a one-dimensional array as one row across the page.
        std::int64_t n1 = rows;
        std::int64_t n2 = cols;
        display_labelling labelling;
        labelling.usesei = usesei;
        if (usesei) {
            const auto set_of = [&](int e) {
                return rmap[static_cast<std::size_t>(e)] > 0
                           ? stn[static_cast<std::size_t>(rmap[static_cast<std::size_t>(e)] - 1)]
                           : 0;
            };
            const auto elt_of = [&](int e) {
                return rmap[static_cast<std::size_t>(e)] > 0
                           ? eln[static_cast<std::size_t>(rmap[static_cast<std::size_t>(e)] - 1)]
                           : 0;
            };
            labelling.stn1 = set_of(1);
            labelling.stn2 = set_of(2);
            labelling.eln1 = elt_of(1);
            labelling.eln2 = elt_of(2);
        }
        if (d1drow && nhere == 1) {
            // A single effective dimension holds its values in one column. One column and one row
            // have the same order in the store, so exchanging the sizes is enough; sets, elements
            // and first numbers must be exchanged with them or the labels would describe the wrong
            // side.
            if (n2 != 1) return stop("E-MDO(1) error", errmes);
            std::swap(n1, n2);
            std::swap(labelling.stn1, labelling.stn2);
            std::swap(labelling.eln1, labelling.eln2);
            std::swap(h.cntfmt[1], h.cntfmt[2]);
        }

        // The table: the gathered part, or the array from the
        // submatrix's first element.
        display_matrix_values m;
        const auto d1 = static_cast<std::int32_t>(n1);
        const auto d2 = static_cast<std::int32_t>(n2);
        if (dtype == "r") {
            // For a whole array the span looks straight into the caller's store, cut to this
            // submatrix; for a part it covers the work array.
            m.rarray = whole ? first_of(from_position(v.singlearray, base_position), n1 * n2)
                             : std::span<const float>(rwork);
            m.d1 = d1;
            m.d2 = d2;
        } else if (dtype == "d") {
            m.doublearray = whole ? first_of(from_position(v.doublearray, base_position), n1 * n2)
                                  : std::span<const double>(dwork);
            m.doubledim1 = d1;
            m.doubledim2 = d2;
        } else {
            m.iarray = whole ? first_of(from_position(v.intarray, base_position), n1 * n2)
                             : std::span<const std::int32_t>(iwork);
            m.id1 = d1;
            m.id2 = d2;
        }
        // The earlier message is kept so that an old error text in errmes does not look like a
        // failure of this table; errmes counts only when the call has changed it.
        const std::string before = errmes;
        wr2dmt(dtype, m, d1, d2, 1, 1, h, lout, result, intflg, intres, first_page, labelling, sets, errmes);
        if ((errmes != before && errmes.substr(0, 1) == "E") || result.substr(0, 1) == "E") {
            base::peret(wrrimt_name);
            return;
        }
        first_page = false;
        // The answer 'f' means that the user asked to finish, so the remaining submatrices are
        // skipped.
        if (intflg && intres == 'f') break;
    }
}

}  // namespace data
