// The Brantel model on its synthetic data: the model description, the data
// set that the generator writes from it into the test's directory, and the
// shipped Johansen Command file beside them. The run is set up on the
// auxiliary files that the build wrote beside the program. The conditional
// region sets wait for the model's set formulas, which come with the
// generated statements; the statements that need them are told apart here.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/read_header_methods.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/data/writer_fixture.h"
#include "tests/support/brantel_description.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace data_test {

class BrantelFixture : public WriterFixture {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        // Each test changes a copy of its own of the description read once.
        description = test_support::brantel_description();
        data = model::brantel::write_synthetic_data(description, std::filesystem::current_path());
        std::filesystem::copy_file(std::string(BRANTEL_SOURCE_DIR) + "/examples/johansen.cmf", "johansen.cmf");
    }

    // The build's directory: BRANTEL_BINARY_DIR, else the one that holds this
    // test program (build/tests/data/test_data).
    static std::filesystem::path binary_dir() {
        if (const char* dir = std::getenv("BRANTEL_BINARY_DIR")) return std::filesystem::path(dir);
        return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
    }

    // The run as far as its files on the Command file cmf, with the program's
    // auxiliary files where the build put them.
    static void start_brantel(const std::string& cmf = "johansen.cmf") {
        set_up_run(cmf, (binary_dir() / "models" / "brantel" / "brantel_old").string());
    }

    // A set worked out from its condition by a set formula.
    static bool conditional(int setno) { return model_tables::st.stelstorig(setno) == 'F'; }

    // A SET or SUBSET statement that needs no set formula: its set, or the
    // small set of its relation, is not a conditional one.
    static bool set_statement_without_formula(int igno) {
        const std::string_view kind = base::trim_right(model_tables::ig.igtp(igno));
        const int n = model_tables::ig.igtbn(igno);
        if (kind == "st") return !conditional(n);
        if (kind == "ss") return !conditional(model_tables::ss.ssltsn(n));
        return false;
    }

    // The element names of a character header of a Header Array file, read on
    // a unit of the test's own.
    static std::vector<std::string> names_on_file(const std::filesystem::path& file, const std::string& header) {
        constexpr int unit = 977;
        files::open_request r;
        r.name = file.string();
        r.status = files::open_status::old_file;
        r.access = files::access_kind::stream;
        r.form = files::form_kind::unformatted;
        EXPECT_EQ(files::open_unit(unit, r), files::io_ok);
        headers::create_har_file_index(unit);
        std::string errmes;
        std::int32_t n = 0;
        headers::hahmd1(unit, header, n, errmes);
        std::vector<char> chars(static_cast<std::size_t>(n) * 12, ' ');
        std::int32_t nread = 0, chl = 0;
        std::string lname(70, ' ');
        headers::getcvn(unit, header, headers::fixed_strings{std::span<char>(chars), 12}, n, 1, nread, chl, lname,
                        errmes);
        files::close_unit(unit);
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < nread; ++i) {
            names.emplace_back(base::trim_right(std::string_view(chars.data() + 12 * i, 12)));
        }
        return names;
    }

    tools::ModelDescription description;
    model::brantel::SyntheticReport data;
};

}  // namespace data_test
