// What the toy model's end-to-end tests share: where the build put the
// program `toy`, its auxiliary files and its example, the toy's description,
// and a small reader of the headers of a Header Array file (the Equations
// file, the submatrix nonzeros file, the auxiliary table file) through the
// program's own Header Array routines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_switches.h"
#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/labelled_arrays.h"
#include "headers/read_header_methods.h"
#include "tests/base/run_capture.h"
#include "models/toy/identity.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace toy_e2e {

// A test that runs the programs and reads their files in this process: the
// run state, the file layer and the Header Array state start and end clean.
class FileLayerTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_file_layer();
        headers::reset_headers_state();
    }
    void TearDown() override {
        files::reset_file_layer();
        headers::reset_headers_state();
        run_capture::RunTest::TearDown();
    }
};

// The program `toy`, or a file beside it, where the build put it.
inline std::string toy_built(const std::string& file = "toy") {
    return (e2e::binary_dir() / "models" / "toy" / file).string();
}

// A file of the build's examples directory (the toy's data and example).
inline std::filesystem::path example(const std::string& leaf) { return e2e::binary_dir() / "examples" / leaf; }

inline std::string toy_description_path() { return std::string(BRANTEL_SOURCE_DIR) + "/models/toy/toy.desc"; }

// A copy of the program `toy` (or of its variant `program_name`, described by the
// model description `description`) in directory `dir` whose auxiliary files
// (written beside it) give coefficient `coef` the required range `range` (such
// as "LE3.1"); returns the copy's path.
inline std::filesystem::path toy_with_range(const std::filesystem::path& dir, const std::string& coef,
                                            const std::string& range, const std::string& program_name = "toy",
                                            const std::string& description = toy_description_path()) {
    tools::ModelDescription d = tools::load_model_description(description);
    auto c = std::find_if(d.coefs.begin(), d.coefs.end(), [&](const tools::DescCoef& k) { return k.name == coef; });
    EXPECT_NE(c, d.coefs.end()) << coef;
    if (c == d.coefs.end()) return {};
    c->rangetest = 'y';
    c->range = range;
    const tools::AuxIdentity id(model::toy::toy_identity);
    tools::write_axs(d, (dir / (program_name + ".axs")).string(), id);
    tools::write_axt(d, (dir / (program_name + ".axt")).string(), id, nullptr, model::toy::toy_identity);
    files::reset_file_layer();
    const std::filesystem::path program = dir / program_name;
    std::filesystem::copy_file(toy_built(program_name), program);
    return program;
}

// Copies the toy's data beside the Command file text `cmf` (as sim.cmf) in
// `dir` and runs the built `toy` on it there; the run must end without error.
inline void run_toy_simulation(const std::filesystem::path& dir, const std::string& cmf,
                               test_support::program_result& run) {
    ASSERT_TRUE(std::filesystem::exists(example("toydata.har"))) << "build the target toy_examples";
    std::filesystem::copy_file(example("toydata.har"), dir / "toydata.har");
    std::ofstream(dir / "sim.cmf") << cmf;
    run = test_support::run_program({toy_built(), "-cmf", "sim.cmf"}, dir.string());
    ASSERT_TRUE(run.started) << run.failure;
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    ASSERT_EQ(run.exit_status, 0) << run.out;
}

// Writes a data file of the toy at path in place of its own data: these
// headers, in order, each of two reals (the long name "Levels of " and the
// header's name), on a unit of the test's own.
inline void write_toy_levels(const std::filesystem::path& path,
                             const std::vector<std::pair<std::string, std::array<float, 2>>>& levels,
                             int unit = 932) {
    std::string errmes;
    base::zvseha("off", errmes);
    files::open_request rq;
    rq.name = path.string();
    rq.status = files::open_status::replace;
    rq.access = files::access_kind::stream;
    rq.form = files::form_kind::unformatted;
    ASSERT_EQ(files::open_unit(unit, rq), files::io_ok) << path;
    headers::ensure_har_file_index(unit);
    for (const auto& level : levels) {
        const std::vector<float> v(level.second.begin(), level.second.end());
        headers::putrm(unit, level.first, v, 2, 1, 2, 1, "Levels of " + level.first, errmes);
    }
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
}

// The headers of one Header Array file, read on a unit of the test's own.
class HarReader {
public:
    explicit HarReader(const std::filesystem::path& path, int unit = 931) : unit_(unit) {
        files::open_request rq;
        rq.name = path.string();
        rq.status = files::open_status::old_file;
        rq.access = files::access_kind::stream;
        rq.form = files::form_kind::unformatted;
        // Read quietly: no echo of each header read.
        std::string errmes;
        base::zvseha("off", errmes);
        open_ = files::open_unit(unit_, rq) == files::io_ok;
        EXPECT_TRUE(open_) << path;
        if (open_) headers::create_har_file_index(unit_);
    }
    ~HarReader() {
        if (open_) {
            headers::remove_har_file_index(unit_);
            files::close_unit(unit_);
        }
    }
    HarReader(const HarReader&) = delete;
    HarReader& operator=(const HarReader&) = delete;

    // Type letter, dimensions and string length of a header.
    struct Shape {
        char type = ' ';
        std::vector<std::int64_t> dims;
        std::int32_t len = 0;
        std::int64_t count() const {
            std::int64_t n = 1;
            for (std::int64_t d : dims) n *= d;
            return n;
        }
    };
    Shape shape(const std::string& h, char expected) const {
        Shape s;
        std::int32_t numdim = 0;
        std::array<std::int64_t, 15> dims{};
        std::int64_t total = 0;
        std::string errmes;
        headers::hahmdv3(unit_, h, true, false, false, expected, s.type, numdim, dims, total, s.len, errmes);
        s.dims.assign(dims.begin(), dims.begin() + numdim);
        return s;
    }

    // The strings of a character header, trailing blanks removed.
    std::vector<std::string> strings(const std::string& h) const {
        const Shape s = shape(h, 'c');
        EXPECT_EQ(s.type, 'c') << h;
        const std::int64_t n = std::max<std::int64_t>(s.count(), 1);
        std::vector<char> room(static_cast<std::size_t>(n * std::max(s.len, 1)), ' ');
        headers::fixed_strings arr{std::span<char>(room.data(), room.size()), std::max(s.len, 1)};
        std::int32_t nread = 0, chl = 0;
        std::string lname, errmes;
        headers::getcvn(unit_, h, arr, static_cast<std::int32_t>(arr.count()), 1, nread, chl, lname, errmes);
        std::vector<std::string> out;
        for (std::int32_t k = 0; k < nread; ++k) {
            out.emplace_back(base::trim_right(std::string_view(room.data() + static_cast<std::size_t>(k) * chl,
                                                               static_cast<std::size_t>(chl))));
        }
        return out;
    }
    // The header names in the order they stand in the file.
    std::vector<std::string> header_names() const {
        std::vector<std::string> head;
        std::int32_t nhead = 0;
        std::string errmes;
        headers::lsthd2(unit_, false, true, 1 << 20, "MMHEAD", head, nhead, errmes);
        for (std::string& h : head) h = std::string(base::trim_right(h));
        return head;
    }

    // A real or integer header of any rank, whole, with its type, dimensions
    // and long name (trailing blanks removed).
    struct Whole {
        char type = ' ';
        std::vector<std::int64_t> dims;
        std::vector<float> reals;
        std::vector<std::int32_t> ints;
        std::string lname;
    };
    Whole whole(const std::string& h) const {
        Whole w;
        const Shape s = shape(h, 'r');
        w.type = s.type;
        w.dims = s.dims;
        headers::dim15 extents = headers::ones15();
        std::copy(s.dims.begin(), s.dims.begin() + std::min<std::ptrdiff_t>(s.dims.size(), 15), extents.begin());
        headers::v3_target t;
        if (s.type == 'i') {
            w.ints.assign(static_cast<std::size_t>(s.count()), 0);
            t.readintoint = true;
            t.intarr = w.ints;
        } else {
            w.reals.assign(static_cast<std::size_t>(s.count()), 0.0F);
            t.readintosingle = true;
            t.singlearr = w.reals;
        }
        std::int32_t ondisk = 0;
        headers::tphasetandeltinfo se;
        headers::tphabasicinfo basic;
        std::string errmes;
        headers::getv3hace(unit_, h, extents, t, headers::ones15(), extents, false, w.lname, ondisk, false, se,
                           basic, errmes);
        EXPECT_FALSE(errmes.rfind("E", 0) == 0) << h << ": " << errmes;
        w.lname = std::string(base::trim_right(w.lname));
        return w;
    }

    // The string length a character header was written with.
    std::int32_t string_length(const std::string& h) const { return shape(h, 'c').len; }

    // The values of an integer or real header, in storage order.
    std::vector<std::int32_t> ints(const std::string& h) const {
        const Shape s = shape(h, 'i');
        EXPECT_EQ(s.type, 'i') << h;
        const auto [rows, cols] = rows_cols(s);
        std::vector<std::int32_t> a(static_cast<std::size_t>(std::max(rows * cols, 1)));
        std::string lname, errmes;
        if (rows * cols > 0) headers::getimc(unit_, h, a, rows, cols, rows, cols, lname, errmes);
        a.resize(static_cast<std::size_t>(rows * cols));
        return a;
    }
    std::vector<float> reals(const std::string& h) const {
        const Shape s = shape(h, 'r');
        EXPECT_EQ(s.type, 'r') << h;
        const auto [rows, cols] = rows_cols(s);
        std::vector<float> a(static_cast<std::size_t>(std::max(rows * cols, 1)));
        std::string lname, errmes;
        if (rows * cols > 0) headers::getrmc(unit_, h, a, rows, cols, rows, cols, lname, errmes);
        a.resize(static_cast<std::size_t>(rows * cols));
        return a;
    }

private:
    // A header of any rank read as a matrix: its first dimension by the
    // product of the others.
    static std::pair<std::int32_t, std::int32_t> rows_cols(const Shape& s) {
        if (s.dims.empty()) return {1, 1};
        std::int64_t cols = 1;
        for (std::size_t k = 1; k < s.dims.size(); ++k) cols *= s.dims[k];
        return {static_cast<std::int32_t>(s.dims[0]), static_cast<std::int32_t>(cols)};
    }

    int unit_;
    bool open_ = false;
};

}  // namespace toy_e2e
