// kylevc, kyfnlv and kyetsp: which listed variables have levels partners, the
// post-simulation levels values, and the cumulative results put into the
// model's variable arrays.
#include "multistep/simulation_levels.h"

#include <algorithm>
#include <cstddef>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/termination.h"
#include "data/value_copies.h"
#include "files/file_text.h"
#include "model_tables/coefficient_sizes.h"

namespace multistep {

namespace {

// Variables with these two statuses own columns in the cumulative solution and positions in the
// packed lists built and read below.
bool is_listed(char status) { return status == 'b' || status == 'c'; }

// Element i (1-based) of a vector.
template <class T>
T& at(std::span<T> v, int i) {
    // There is no bounds check here; callers limit the index first.
    return v[static_cast<std::size_t>(i - 1)];
}

// Variables walked: numvc, within the capacity and the columns given.
int variables_walked(int mmnvc, int numvc, std::size_t shortest_column) {
    // The smallest limit wins: capacity 100, numvc 40 and a shortest column of 30 give 30
    // variables.
    int n = numvc < mmnvc ? numvc : mmnvc;
    if (static_cast<std::size_t>(n) > shortest_column) n = static_cast<int>(shortest_column);
    return n < 0 ? 0 : n;
}

}  // namespace

// Fills vclvc1 with one letter for each listed variable, packed in model order, and sums in tlval
// the components of those with a levels partner. For statuses b, x, c with vclev 5, 0, 0 and ncp
// 3, 2, 4, the letters are y and n and tlval is 3.
void kylevc(int mmnvc, int numvc, std::span<const char> vcstat, std::span<const std::int32_t> ncp,
            std::span<const std::int32_t> vclev, int mmnbvc, int numbvc, std::span<char> vclvc1, int& tlval,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYLVEC");
    tlval = 0;
    const int nvar = variables_walked(mmnvc, numvc, std::min({vcstat.size(), ncp.size(), vclev.size()}));
    const int capacity = std::min(mmnbvc, static_cast<int>(vclvc1.size()));
    int pos = 0;
    for (int v = 1; v <= nvar; ++v) {
        if (!is_listed(at(vcstat, v))) continue;
        ++pos;
        // A list longer than its room is caught before anything is written past it.
        if (pos > capacity) files::stop_run("KYLVEC", errmes, "E-Unexpected KBVC", base::prog_err_id);
        const bool has_levels = at(vclev, v) != 0;
        at(vclvc1, pos) = has_levels ? 'y' : 'n';
        if (has_levels) tlval += at(ncp, v);
    }
    // numbvc is the caller's own count of listed variables; a different count means the letters
    // would not line up with its list.
    if (pos != numbvc) files::stop_run("KYLVEC", errmes, "E-Unexpected KBVC", base::prog_err_id);
}

void kyfnlv(bool jstpst, std::string_view which, int mmnvc, int numvc, std::span<const std::int32_t> ncp,
            std::span<const char> vcstat, std::span<const std::int32_t> vclev, int mmnbvc,
            std::span<const char> bvctp, int mbncol, std::span<const float> endsol, int /*dlevres*/,
            std::span<const float> /*levres*/, int mmlval, std::span<const float> prelev, std::span<float> pstlev,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYFNLV");
    base::zvaprw("before working out final levels values in routine KYFNLV", "", errmes);
    // Only "post" together with a true jstpst gets past these two tests.
    if (which == "change" || (which == "post" && !jstpst)) {
        files::stop_run("KYFNLV", errmes, "E-Unexpected call to KYFNLV", base::prog_err_id);
    }
    if (which != "post") files::stop_run("KYFNLV", errmes, "E-Unexpected WHICH", base::prog_err_id);

    const int nvar = variables_walked(mmnvc, numvc, std::min({vcstat.size(), ncp.size(), vclev.size()}));
    const int last_col = std::min(mbncol, static_cast<int>(endsol.size()));
    // The levels vectors are indexed together, so the shortest of them and mmlval set the limit.
    const int last_lev = std::min({mmlval, static_cast<int>(prelev.size()), static_cast<int>(pstlev.size())});
    const int last_bvc = std::min(mmnbvc, static_cast<int>(bvctp.size()));
    int col = 0;     // result column before the variable's first component
    int levcol = 0;  // levels column before it
    int kbvc = 0;    // position in the backsolved-variable list
    for (int v = 1; v <= nvar; ++v) {
        if (!is_listed(at(vcstat, v))) continue;
        ++kbvc;
        const int g = at(ncp, v);
        if (at(vclev, v) != 0) {
            // A position past the end of bvctp yields a blank, which the next test rejects like an
            // unknown type. Variables without a levels partner are not tested.
            const char type = kbvc <= last_bvc ? at(bvctp, kbvc) : ' ';
            if (type != 'p' && type != 'c') {
                files::stop_run("KYFNLV", errmes, "E-Unexpected TYPE,VCLEV", base::prog_err_id);
            }
            // The walk never reads or writes past the vectors it was given.
            if (col + g > last_col || levcol + g > last_lev) {
                files::stop_run("KYFNLV", errmes, "E-Levels or result column beyond its array", base::prog_err_id);
            }
            for (int i = 1; i <= g; ++i) {
                // For type p the result is a percentage change: 10 on a starting level of 200
                // gives 220. For type c it is a plain change, and the same numbers give 210. The
                // percentage form is worked in double and rounded to float once, at the end.
                const float r = at(endsol, col + i);
                const float p = at(prelev, levcol + i);
                at(pstlev, levcol + i) = type == 'p'
                                             ? static_cast<float>((static_cast<double>(r) / 100.0 + 1.0) *
                                                                  static_cast<double>(p))
                                             : r + p;
            }
            // levcol moves only for variables with a levels partner, col for all listed ones. With
            // sizes 3, 2, 4 and partners for the first and third, the third variable starts after
            // result column 5 but after levels column 3. prelev must therefore be packed in this
            // same order.
            levcol += g;
        }
        col += g;
    }
    base::zvaprw("while working out final levels values in routine KYFNLV", "", errmes);
}

void kyetsp(int mmnvc, int numvc, std::span<const char> vcstat, std::span<const std::int32_t> vcwkst, int mbncol,
            std::span<const float> endsol, std::string& errmes) {
    BRANTEL_CALLINFO("KYETSP");
    const int nvar = variables_walked(mmnvc, numvc, std::min(vcstat.size(), vcwkst.size()));
    // Two 1-based starts are kept because status B variables take room in the layout held by
    // vcwkst but have no columns in endsol. Sizes 3, 2, 4 with statuses b, B, c give simstart 1,
    // 4, 6, while the c variable reads endsol from 4.
    int simstart = 1;
    int endstart = 1;
    for (int v = 1; v <= nvar; ++v) {
        const char status = at(vcstat, v);
        if (status != 'c' && status != 'b' && status != 'B') continue;
        std::int32_t n = 0;
        model_tables::kycvsiz("vc", v, n, errmes);
        // The stored start must agree with the running one before anything is copied; a difference
        // means the sizes or order of the variables do not match the table.
        if (at(vcwkst, v) != simstart) {
            files::stop_run("KYETSP", errmes, "E-VCWKST/SimResStart problem", base::prog_err_id);
        }
        if (status != 'B') {
            data::ky1datcv("ky", "vc", v, mbncol, endsol, endstart, 0, {}, 1, errmes);
            endstart += n;
        }
        simstart += n;
    }
}

}  // namespace multistep
