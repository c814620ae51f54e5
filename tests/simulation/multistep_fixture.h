// Helpers of the multi-step tests: module columns filled from vectors, and a
// shock work file on a unit in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/unit_runtime.h"
#include "headers/har_hooks.h"
#include "model_tables/table_group.h"
#include "tests/support/temp_dir.h"

namespace multistep_fixture {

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

}  // namespace multistep_fixture
