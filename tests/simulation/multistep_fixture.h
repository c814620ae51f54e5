// Helpers of the multi-step tests: module columns filled from vectors, and a
// shock work file on a unit in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "headers/har_hooks.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/table_group.h"
#include "results/cnd_work_file.h"
#include "results/results_state.h"
#include "tests/support/temp_dir.h"

namespace multistep_fixture {

// A message as the terminal shows it: every line after a leading blank.
inline std::string shown(const std::string& text) {
    std::string out = " ";
    for (char ch : text) {
        out += ch;
        if (ch == '\n') out += ' ';
    }
    return out;
}

// The column holds exactly these values.
template <class T>
void set_column(model_tables::column<T>& c, const std::vector<T>& values) {
    c.release();
    c.allocate(static_cast<int>(values.size()));
    c.values() = values;
}

// A new unformatted sequential file swk.bin in a fresh folder named after
// `name`, open on unit; removed with the object. Each object has a folder of
// its own, since the tests run in parallel processes.
class scratch_swk {
public:
    scratch_swk(std::string_view name, int unit)
        : dir_(std::string(name)), unit_(unit) {
        headers::register_header_array_layer();
        files::open_request r;
        r.name = dir_ / "swk.bin";
        r.status = files::open_status::replace;
        r.access = files::access_kind::sequential;
        r.form = files::form_kind::unformatted;
        opened_ = files::open_unit(unit_, r) == files::io_ok;
    }
    ~scratch_swk() {
        files::close_unit(unit_);
    }
    scratch_swk(const scratch_swk&) = delete;
    scratch_swk& operator=(const scratch_swk&) = delete;
    bool opened() const { return opened_; }

private:
    test_support::temp_dir dir_;
    int unit_;
    bool opened_ = false;
};

// The next record pair of an end-solution work file ENSUN on unit: header
// (four blanks, then the subtotal number into `number`) and at most capacity
// values. Call it where a stop is caught.
inline void read_end_solution_pair(int unit, int capacity, std::int32_t& number, std::vector<float>& values) {
    std::vector<std::byte> p;
    ASSERT_EQ(headers::get_counted_record(unit, p), files::io_ok);
    ASSERT_EQ(p.size(), 8U);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data()), 4), "    ");
    std::memcpy(&number, p.data() + 4, 4);
    values.assign(static_cast<std::size_t>(capacity), 0.0F);
    std::int32_t total = 0;
    std::string tfilpb(4, ' ');
    std::string errmes;
    headers::r1r1bd(unit, capacity, "MBNCOL", values, 1, total, "    ", tfilpb, errmes);
    values.resize(static_cast<std::size_t>(total));
}

// The backsolved-variable list of memory::jwinc1: variables named `names`
// (blank-padded to 15) with `ncp` components and types `tp`; the result
// columns endsol/pndsol and fulsol get capacity mbncol. Stops when short of
// memory.
inline void set_backsolved_list(const std::vector<std::int32_t>& ncp, const std::vector<char>& tp,
                                const std::vector<std::string>& names, int mbncol) {
    const int n = static_cast<int>(ncp.size());
    memory::allbvc(n, "E-bvc");
    memory::allbnc(mbncol, "E-bnc");
    memory::all_sol1(mbncol, "E-sol1");
    auto& j1 = memory::jwinc1;
    j1.numbvc = n;
    for (int i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        j1.bvcncp(i) = ncp[at];
        j1.bvctp(i) = tp[at];
        j1.bvcnam(i) = names[at] + std::string(15 - names[at].size(), ' ');
    }
}

// The CND work file run.cdk of a run whose cumulatively-retained counts are
// `retained` (nothing listed) and whose XAC-retained components are `counts`
// and `list`; the run's state says the file holds both lists. Stops when
// it cannot be written.
inline void write_cnd_file(const std::vector<int>& retained, const std::vector<int>& counts,
                           const std::vector<int>& list, std::string& errmes) {
    memory::kymemwf.cndwkfil = "run.cdk";
    results::component_list cmnd, xac;
    cmnd.counts = retained;
    xac.counts = counts;
    xac.list = list;
    xac.total = static_cast<int>(list.size());
    results::write_cnd_work_file("run.cdk", cmnd, &xac, errmes);
    results::results_state.iscndwkfil = true;
    results::results_state.slxoncndwk = true;
}

}  // namespace multistep_fixture
