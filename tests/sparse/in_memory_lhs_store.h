// An LHS nonzero store kept in memory for the tests of the growing MA48
// routines. Every growth allocates new arrays and copies the old elements to
// the same positions, so the arrays always move; the new tail is filled with
// junk so that a routine that reads what it never wrote is caught. It can be
// told to refuse growth, which ends the run as a failed reallocation does.
#pragma once

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "base/output.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "sparse/lhs_store.h"

namespace sparse_test {

class InMemoryLhsStore : public sparse::lhs_store {
public:
    std::vector<int> row, col;
    std::vector<float> coef;
    bool refuse = false;  // no growth is possible: the run ends
    // For the caller "ma48ag" while compression is not yet on: no growth;
    // compression is turned on instead and the request reported as not done.
    bool decline_for_ma48ag = false;
    float rate = 1.5f;    // growth factor when trymore is true
    std::vector<int> requests;  // newminvalue of every call

    InMemoryLhsStore(const std::vector<float>& a, const std::vector<int>& irn, const std::vector<int>& jcn,
                     std::size_t len)
        : row(irn.begin(), irn.begin() + static_cast<std::ptrdiff_t>(std::min(len, irn.size()))),
          col(jcn.begin(), jcn.begin() + static_cast<std::ptrdiff_t>(std::min(len, jcn.size()))),
          coef(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(len, a.size()))) {
        row.resize(len, -555);
        col.resize(len, -555);
        coef.resize(len, -5.5e5f);
    }

    std::span<int> eqrow() override { return row; }
    std::span<float> eqcoef() override { return coef; }
    std::span<int> eqcol() override { return col; }

    void kysvramnz(std::string_view caller, std::string_view dowhich, bool trymore, int newminvalue,
                   bool& reallocnotdone, std::string& errmes) override {
        reallocnotdone = false;
        requests.push_back(newminvalue);
        const bool all = dowhich == "3";
        if (!all && dowhich != "fr") return stop("E-Unexpected DOWHICH: " + std::string(dowhich), errmes);
        if (newminvalue <= 0) return stop("E-Negative NewMinValue", errmes);
        std::size_t testval = std::min(row.size(), coef.size());
        if (all) testval = std::min(testval, col.size());
        if (static_cast<std::size_t>(newminvalue) <= testval) {
            base::zv_to_out_n("t", 0, " NewMinValue=", base::str_from_int(newminvalue), ", TestVal=",
                              base::str_from_int(static_cast<int>(testval)));
            return stop("E-NewMinValue not bigger than TESTVAL", errmes);
        }
        if (decline_for_ma48ag && caller == "ma48ag" && base::zvbas1_variables.compressma48a != "yes") {
            base::zvbas1_variables.compressma48a = "yes";
            reallocnotdone = true;
            return;
        }
        if (refuse) {
            base::zv_to_out_1("t", 0, base::str("\\\\n ** Reallocation failed."));
            errmes = "E-Allocation failed";
            base::error_stop("KYSVRAMNZ", errmes, base::alloc_err_id);
            return;
        }
        const double aim = trymore ? std::min(double(newminvalue) * rate, double(INT_MAX)) : newminvalue;
        const std::size_t len = static_cast<std::size_t>(aim);
        grow(row, len, -555);
        grow(coef, len, -5.5e5f);
        if (all) grow(col, len, -555);
    }

private:
    template <class T>
    static void grow(std::vector<T>& v, std::size_t len, T junk) {
        if (v.size() >= len) return;
        std::vector<T> moved(len, junk);
        std::copy(v.begin(), v.end(), moved.begin());
        v.swap(moved);
    }
    static void stop(const std::string& text, std::string& errmes) {
        errmes = text;
        base::error_stop("KYSVRAMNZ", errmes, base::prog_err_id);
    }
};

}  // namespace sparse_test
