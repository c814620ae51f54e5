// What the tests of the equation group drivers share: the records of a
// stored submatrix written as the model compiler writes them, and the echo
// lines that show the order of a driver's calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/unit_runtime.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"

namespace eqgroup_driver_test {

// The records of one stored submatrix of equation eqno on unit `unit`: the
// marker, the header, and the description over the equation's own sets
// whose entries are the constant 0 in the first component of variable vnum.
inline void write_stored(int unit, std::int32_t eqno, std::int32_t vnum) {
    std::string bytes;
    const auto text = [&](const std::string& t, std::size_t n) {
        std::string f = t.substr(0, n);
        f.resize(n, ' ');
        bytes += f;
    };
    const auto i4 = [&](std::int32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        bytes.append(b, 4);
    };
    const auto put = [&] {
        ASSERT_EQ(files::write_record(unit, files::as_bytes("    " + bytes)), files::io_ok);
        bytes.clear();
    };
    const auto& eq = model_tables::eq;
    const auto& vc = model_tables::vc;
    text("sf", 2);
    ASSERT_NO_FATAL_FAILURE(put());
    i4(eqno);
    i4(vnum);
    text("rc", 2);
    i4(0);
    ASSERT_NO_FATAL_FAILURE(put());
    text("+", 1);
    text("rc", 2);
    i4(1);
    text("0", 20);
    i4(eqno);
    const std::int32_t neqall = eq.eqnind(eqno);
    i4(neqall);
    i4(0);
    i4(neqall);
    for (std::int32_t k = 0; k < neqall; ++k) i4(eq.eqstn(eq.eqstnp(eqno) + k));
    i4(vnum);
    for (std::int32_t k = 0; k < vc.vcnind(vnum); ++k) i4(-1);
    i4(0);  // coefficient
    i4(1);  // condensed equation
    i4(1);  // condensed variable
    ASSERT_NO_FATAL_FAILURE(put());
}

// The equation headings and submatrix headings among a run's lines, in
// order, without their leading blanks.
inline std::vector<std::string> call_echoes(const std::vector<std::string>& lines) {
    std::vector<std::string> got;
    for (const std::string& line : lines) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        const std::string_view l = std::string_view(line).substr(first);
        if (l.starts_with("Equation '") || l.starts_with("Submatrix for variable '")) got.emplace_back(l);
    }
    return got;
}

}  // namespace eqgroup_driver_test
