// The scope of one run of an equation group whose submatrix routines share
// tables of partial terms (groups 5 to 7: E_zQGRD, E_zQSRF, E_zQSGW, their
// _VIR forms, and E_zQLABOR).
#pragma once

#include <cstdint>

namespace model::brantel::water {

// While a value of this lives, the routines of E_zQGRD, E_zQSRF, E_zQSGW,
// their _VIR forms and E_zQLABOR read shared tables of terms, each built
// when the first of them asks for it: a group driver makes one for each of
// its runs, within which no coefficient changes. A table is built afresh in
// every run of the group, so a pass never reads the terms of an earlier one,
// and its memory stays allocated from one run to the next. Without one,
// every routine builds its own.
class zq_table_pass {
public:
    zq_table_pass();
    ~zq_table_pass();
    zq_table_pass(const zq_table_pass&) = delete;
    zq_table_pass& operator=(const zq_table_pass&) = delete;
};

// The number of the group run in progress (counted from 1), 0 outside one:
// a shared table built in run n is read in run n only.
std::uint64_t zq_group_run();

}  // namespace model::brantel::water
