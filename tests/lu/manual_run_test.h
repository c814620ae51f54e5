// A fixture for the tests whose messages cite the manual: the run state reset
// as run_capture::RunTest does, and the manual-reference table installed for
// each test and taken away after it.
#pragma once

#include "base/manref_lookup.h"
#include "tests/base/run_capture.h"
#include "tests/support/manual_table.h"

namespace lu_manual_run_test {

class ManualRunTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        test_support::install_manual_table();
    }
    void TearDown() override {
        base::reset_manref();
        base::set_manual_table_loader({});
        run_capture::RunTest::TearDown();
    }
};

}  // namespace lu_manual_run_test
