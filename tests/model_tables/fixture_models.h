// Small fixture models for the readers of the auxiliary files: model
// descriptions as text, the project's own auxiliary-file writer run on them
// (the brantel_auxwriter program of the build, started without a shell), and
// a copier that rewrites an AXT file header by header with some headers
// changed, added or left out, to make damaged or inconsistent files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "headers/header_interface.h"
#include "headers/read_header_methods.h"
#include "tests/support/run_program.h"

namespace fixture_models {

// Two list sets, a set read from a file and two one-element sets; three
// subsets; two logical files; three coefficients (a set mapping, an updated
// one, a plain one); two condensed variables and a backsolved one; an
// equation of the condensed system and a backsolved one, with occurrences at
// fixed elements; one index name given and one added by a loop; two nested
// loops; a read, a write, two displays, a transfer, an update and a mapping.
inline const char* const small_model = R"(identity TSFN "fix.myx" ""
file 1 DATA origin=old form=h updated=y
file 2 OUT origin=new form=t
set 1 REG from=list elements=N,S label="Regions"
set 2 COM from=list elements=A,B,C
set 3 CELL from=file file=1 header=CELL bound=50
set 4 RN from=list elements=N
set 5 RS from=list elements=S
subset 1 small=1 big=2
subset 2 small=4 big=1
subset 3 small=5 big=1
coef 1 MAP type=i args=3 computed=none domain=3 codomain=1
coef 2 V type=r args=1,2 computed=none updated=y vpq=v rangetest=y label="Values"
coef 3 S type=r args=1 computed=all
var 1 p_V args=1,2 stat=c levels=2
var 2 x args=1 stat=c vpq=p
var 3 y args=- stat=b bseq=2
equation 1 E_V args=1,2 stat=c label="Value"
equation 2 E_Y args=- stat=b
occurs 1 vars=1,2@4@5
occurs 2 vars=3,2
closure exogenous=2
index 1 r
stmt 1..2 kind=fl tbn=1
stmt 3..5 kind=st tbn=1
stmt 6 kind=ss tbn=1
stmt 7 kind=rd tbn=1 coefs=2 line=12
stmt 8 kind=lp
stmt 9 kind=lp
stmt 10 kind=fm tbn=1 coefs=3,2 line=20 column=3
stmt 11 kind=lp
stmt 12 kind=fm tbn=2 coefs=3 postsim=y
stmt 13 kind=lp
stmt 14..15 kind=eq tbn=1
stmt 16 kind=wr tbn=1 coefs=3
stmt 17 kind=ds tbn=1 coefs=3
stmt 18 kind=ud tbn=1
stmt 19 kind=tr tbn=1
stmt 20..21 kind=st tbn=4
stmt 22..23 kind=ss tbn=2
stmt 24 kind=ds tbn=2 coefs=1
formula 1 init=y
loop 1 OUTER index=r set=1 begin=8 end=13
loop 2 INNER index=c set=2 begin=9 end=11
read 1 coef=2 file=1 header=VVAL longname="Values"
write 1 coef=3 file=2 header=SOUT label="S out"
display 1 coef=3
display 2 coef=1 label="Map"
transfer 1 from=1 to=2 header=XTRA ifexists=y
mapfn 1 domain=3 codomain=1
update 1 coef=2 kind=l uses=+2,-1
submatrix m00011 1 eq=1 var=1 entry=cf coef=2 sign=- vipos=1,2 cipos=1,2
submatrix m00011 2 eq=1 var=2 entry=rc const="2.5" vipos=1
)";

// A model with no statements at all: every table empty.
inline const char* const empty_model = "# nothing but this comment\n";

// The build directory: BRANTEL_BINARY_DIR when the test runner sets it, else
// three levels above this test program (build/tests/<folder>/<program>).
inline std::filesystem::path build_dir() {
    if (const char* dir = std::getenv("BRANTEL_BINARY_DIR"); dir != nullptr && *dir != '\0') return dir;
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
}

// Writes <dir>/<stem>.desc from the text and the writer's <stem>.axs and
// <stem>.axt beside it; false (with the reason as a test failure) when the
// writer cannot be run or refuses the description.
inline bool write_model(const std::filesystem::path& dir, const std::string& stem, const std::string& text) {
    const std::filesystem::path writer = build_dir() / "models" / "brantel" / "brantel_auxwriter";
    if (!std::filesystem::exists(writer)) {
        ADD_FAILURE() << "the auxiliary-file writer " << writer << " is not built (target brantel_auxwriter)";
        return false;
    }
    const std::filesystem::path desc = dir / (stem + ".desc");
    {
        std::ofstream out(desc, std::ios::binary);
        out << text;
    }
    const test_support::program_result r =
        test_support::run_program({writer.string(), desc.string(), (dir / stem).string()}, dir.string());
    if (!r.started || !r.exited || r.exit_status != 0) {
        ADD_FAILURE() << "brantel_auxwriter failed: " << r.failure << r.err;
        return false;
    }
    return true;
}

// New contents of one header of a rewritten AXT file.
struct header_change {
    bool drop = false;                       // leave the header out
    std::optional<std::vector<std::string>> strings;  // character strings of `width` characters
    int width = 1;
    std::optional<std::vector<std::int32_t>> ints;    // a rows x cols integer matrix, column-major
    std::int32_t rows = 0;
    std::int32_t cols = 1;
};

inline header_change drop() {
    header_change c;
    c.drop = true;
    return c;
}
inline header_change texts(std::vector<std::string> v, int width) {
    header_change c;
    c.strings = std::move(v);
    c.width = width;
    return c;
}
inline header_change letters(const std::string& s) {
    std::vector<std::string> v;
    for (char c : s) v.emplace_back(1, c);
    return texts(std::move(v), 1);
}
inline header_change matrix(std::vector<std::int32_t> v, std::int32_t rows, std::int32_t cols) {
    header_change c;
    c.ints = std::move(v);
    c.rows = rows;
    c.cols = cols;
    return c;
}
inline header_change ints(std::vector<std::int32_t> v) {
    const auto n = static_cast<std::int32_t>(v.size());
    return matrix(std::move(v), n, 1);
}

namespace detail {

inline int open_har(const std::string& path, files::open_status status) {
    int unit = 0;
    std::string errmes;
    files::zvunit("new", unit, errmes);
    files::open_request rq;
    rq.name = path;
    rq.status = status;
    rq.access = files::access_kind::stream;
    rq.form = files::form_kind::unformatted;
    EXPECT_EQ(files::open_unit(unit, rq), files::io_ok) << path;
    if (status == files::open_status::old_file) {
        headers::create_har_file_index(unit);
    } else {
        headers::ensure_har_file_index(unit);
    }
    return unit;
}

inline void close_har(int unit) {
    std::string errmes;
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
    files::zvunit("end", unit, errmes);
}

inline void put_strings(int unit, const std::string& h, const std::vector<std::string>& v, int width,
                        const std::string& lname) {
    std::string chars;
    for (const std::string& s : v) {
        std::string x = s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(width)));
        x.resize(static_cast<std::size_t>(width), ' ');
        chars += x;
    }
    if (chars.empty()) chars.assign(static_cast<std::size_t>(width), ' ');
    const auto n = static_cast<std::int32_t>(v.size());
    std::string errmes;
    headers::putcv(unit, h, headers::fixed_strings{std::span<char>(chars.data(), chars.size()), width},
                   std::max<std::int32_t>(n, 1), 1, n, width, lname, errmes);
}

inline void put_matrix(int unit, const std::string& h, std::vector<std::int32_t> v, std::int32_t rows,
                       std::int32_t cols, const std::string& lname) {
    const std::int32_t rdim = std::max<std::int32_t>(rows, 1), cdim = std::max<std::int32_t>(cols, 1);
    v.resize(static_cast<std::size_t>(rdim) * static_cast<std::size_t>(cdim), 0);
    std::string errmes;
    headers::putim(unit, h, v, rdim, cdim, rows, cols, lname, errmes);
}

inline void put_change(int unit, const std::string& h, const header_change& c, const std::string& lname) {
    if (c.strings) put_strings(unit, h, *c.strings, c.width, lname);
    if (c.ints) put_matrix(unit, h, *c.ints, c.rows, c.cols, lname);
}

}  // namespace detail

// Copies the AXT file `from` to `to` header by header, in order, with the
// headers named in `changes` replaced or left out; changed headers that the
// file does not hold are added at the end.
inline void rewrite_axt(const std::string& from, const std::string& to,
                        const std::map<std::string, header_change>& changes) {
    // Quietly: the Header Array echo is off while copying.
    std::string echo(5, ' '), errmes;
    base::zveha(echo, errmes);
    base::zvseha("off", errmes);
    const int in = detail::open_har(from, files::open_status::old_file);
    const int out = detail::open_har(to, files::open_status::replace);
    std::vector<base::str> names;
    headers::get_headers_on_file(in, names);
    std::vector<std::string> seen;
    for (const base::str& name : names) {
        const std::string h = name.chars();
        seen.push_back(h);
        const headers::header_info_values info = headers::get_header_info(in, name);
        if (auto it = changes.find(h); it != changes.end()) {
            if (!it->second.drop) detail::put_change(out, h, it->second, info.lname);
            continue;
        }
        std::int64_t n = 1;
        for (std::int32_t d : info.dims) n *= d;
        std::string lname;
        errmes.clear();
        if (info.data_type == 'c') {
            const std::int32_t len = std::max<std::int32_t>(info.c_len, 1);
            const auto count = static_cast<std::int32_t>(n);
            std::vector<char> chars(static_cast<std::size_t>(std::max<std::int32_t>(count, 1)) *
                                        static_cast<std::size_t>(len),
                                    ' ');
            headers::getcvc(in, h, headers::fixed_strings{std::span<char>(chars), len}, std::max(count, 1), 1, count,
                            len, lname, errmes);
            std::vector<std::string> v;
            for (std::int32_t i = 0; i < count; ++i) {
                v.emplace_back(chars.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(len),
                               static_cast<std::size_t>(len));
            }
            detail::put_strings(out, h, v, len, info.lname);
        } else {
            const std::int32_t rows = info.dims.empty() ? 1 : info.dims[0];
            const std::int32_t cols = info.dims.size() > 1 ? info.dims[1] : 1;
            const std::int32_t rdim = std::max(rows, 1), cdim = std::max(cols, 1);
            std::vector<std::int32_t> v(static_cast<std::size_t>(rdim) * static_cast<std::size_t>(cdim), 0);
            headers::getimc(in, h, v, rdim, cdim, rows, cols, lname, errmes);
            v.resize(static_cast<std::size_t>(n));
            detail::put_matrix(out, h, v, rows, cols, info.lname);
        }
    }
    for (const auto& [h, c] : changes) {
        if (!c.drop && std::find(seen.begin(), seen.end(), h) == seen.end()) detail::put_change(out, h, c, "");
    }
    detail::close_har(in);
    detail::close_har(out);
    base::zvseha(base::trim_right(echo), errmes);
}

}  // namespace fixture_models
