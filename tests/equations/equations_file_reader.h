// Test helper: an Equations file read back through rdneq and rdeq4 as a
// later run that uses it reads it, with room for exactly what its sizes say
// (the step solvers' layout: entst = ptrst = 1).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "equations/equations_file.h"
#include "files/unit_runtime.h"
#include "headers/har_files.h"
#include "headers/read_header_methods.h"
#include "tests/base/run_capture.h"

namespace equations_file_test {

struct read_back {
    equations::rdneq_sizes sizes;
    std::vector<std::string> names;  // condensed variables, trailing blanks trimmed
    std::vector<std::int32_t> ncomp;
    std::int32_t nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    std::vector<float> a;
    std::vector<std::int32_t> irn, colptr;
    std::vector<std::string> terminal;  // what rdeq4 wrote

    // The matrix as (row, column) -> entry, columns numbered from 1.
    std::map<std::pair<std::int32_t, std::int32_t>, float> entries() const {
        std::map<std::pair<std::int32_t, std::int32_t>, float> m;
        for (std::size_t j = 0; j + 1 < colptr.size() && j < static_cast<std::size_t>(totnum); ++j) {
            for (std::int32_t k = colptr[j]; k < colptr[j + 1]; ++k) {
                const auto at = static_cast<std::size_t>(k - 1);
                m[{irn.at(at), static_cast<std::int32_t>(j + 1)}] = a.at(at);
            }
        }
        return m;
    }
};

// Reads the Equations file at path; a failure to open or read is a test
// failure.
inline read_back read_equations_file(const std::string& path) {
    read_back r;
    constexpr int unit = 61;
    files::open_request rq;
    rq.name = path;
    rq.status = files::open_status::old_file;
    rq.access = files::access_kind::stream;
    rq.form = files::form_kind::unformatted;
    EXPECT_EQ(files::open_unit(unit, rq), files::io_ok) << path;
    headers::create_har_file_index(unit);
    std::string errmes(70, ' ');
    const auto sizes = run_capture::capture([&] { equations::rdneq(unit, false, "", r.sizes, errmes); });
    EXPECT_FALSE(sizes.end) << sizes.end->message;
    const equations::rdneq_sizes& s = r.sizes;
    std::string model(8, ' '), modeli(60, ' ');
    std::int32_t versio = 0;
    std::vector<std::string> var(static_cast<std::size_t>(s.nvar));
    r.ncomp.assign(static_cast<std::size_t>(s.nvar), 0);
    r.irn.assign(static_cast<std::size_t>(s.eqnz), -1);
    r.a.assign(static_cast<std::size_t>(s.eqnz), -1.0F);
    r.colptr.assign(static_cast<std::size_t>(s.numcol) + 1, -1);
    const auto read = run_capture::capture([&] {
        equations::rdeq4(unit, s.nvar, "NUMCVC", s.nequat, "MMNROW", s.eqnz, "MMNZ1", s.eqnz, "MMNZ", s.numcol,
                         "MMNCOL", 1, 1, model, versio, modeli, r.nvar, var, r.ncomp, r.nequat, r.totnz, r.a, r.irn,
                         r.totnum, r.colptr, errmes);
    });
    EXPECT_FALSE(read.end) << read.end->message;
    r.terminal = read.terminal;
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
    for (const std::string& v : var) r.names.emplace_back(base::trim_right(v));
    return r;
}

}  // namespace equations_file_test
