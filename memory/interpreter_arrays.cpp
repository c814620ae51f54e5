// Allocation of the interpreter's lists and evaluation arrays (module jwinc1b)
// and of the string-constant work arrays.
#include "memory/interpreter_arrays.h"

#include <algorithm>

#include "model_tables/positions.h"
#include "model_tables/statement_table.h"

namespace memory {

using model_tables::table_allocation_failed;
using model_tables::table_release_failed;

// The sizes are recorded before anything is allocated, so after a failure they still show what was
// asked for. The chain ends at the first array that fails: later ones are not tried and earlier
// ones stay allocated.
void alloir(int n1, int n2, int n3, int n4, std::string_view errmes) {
    auto& m = jwinc1b;
    m.mmjwop = n1;
    m.mmjwin = n2;
    m.mmjwrc = n3;
    m.mmjwic = n4;
    const bool ok = try_allocate(m.jwop, n1, std::string(lljwop, ' ')) && try_allocate(m.jwint, n2) &&
                    try_allocate(m.jwrc, n3) && try_allocate(m.jwic, n4);
    if (!ok) table_allocation_failed("ALLOIR", errmes);
}

void allril(int n1, int n2, int n3, std::string_view errmes) {
    auto& m = jwinc1b;
    m.mmjwrs = n1;
    m.mmjwis = n2;
    m.mmjwlg = n3;
    // The row count is dmmtog as it stands at the call, 50 unless it was changed; n1 = 100 then
    // gives rs 5000 elements.
    const bool ok = m.rs.allocate({m.dmmtog, n1}) && m.is.allocate({m.dmmtog, n2}) && m.lg.allocate({m.dmmtog, n3});
    if (!ok) table_allocation_failed("ALLRIL", errmes);
}

void deallril(std::string_view errmes) {
    auto& m = jwinc1b;
    // The first release that fails ends the chain and leaves the arrays after it as they are. The
    // recorded sizes are not changed here.
    if (!(m.rs.release() && m.is.release() && m.lg.release())) table_release_failed("DEALLRIL", errmes);
}

void allocate_string_constant_arrays(int mxjwstr, std::string_view errmes) {
    auto& f = model_tables::fhkycom1;
    auto& w = model_tables::fhkycom1_work;
    f.dimjwchconst = string_constant_characters;
    f.dimlenjwchconst = string_constant_lengths;
    f.mmjwstr = std::max(1, mxjwstr);
    w.dimjwstrwork = string_work_characters;
    const bool ok = try_allocate(f.jwchconst, f.dimjwchconst, ' ') && try_allocate(f.lenjwchconst, f.dimlenjwchconst) &&
                    try_allocate(f.jwstrlen, f.mmjwstr) && try_allocate(f.jwstrstartpos, f.mmjwstr) &&
                    try_allocate(w.jwstrwork, w.dimjwstrwork, ' ');
    if (!ok) table_allocation_failed("ZAZUVI", errmes);
}

void reset_jwinc1b() {
    // Assigning a fresh module drops its arrays and puts dmmtog back to 50. The arrays of fhkycom1
    // are released one by one instead, because that module also holds fields that must survive,
    // such as haveconvertediinstosums.
    jwinc1b = jwinc1b_module{};
    auto& f = model_tables::fhkycom1;
    f.jwchconst.release();
    f.lenjwchconst.release();
    f.jwstrlen.release();
    f.jwstrstartpos.release();
    f.dimjwchconst = f.dimlenjwchconst = f.mmjwstr = 0;
    model_tables::fhkycom1_work.jwstrwork.release();
    model_tables::fhkycom1_work.dimjwstrwork = 0;
    model_tables::fhkycom1_work.topjwstrwork = 0;
}

}  // namespace memory
