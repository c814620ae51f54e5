// Header Array files in tests: a file opened on a new unit, a file that a
// test has written read back (opened, read, closed again and the unit freed),
// a real header read back with its long name and labelling, and the
// labelling of a header over whole sets with known elements.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"

namespace data_test {

// Opens the Header Array file at path on a new unit, with status "new" or
// "old".
inline void open_header_file(const std::string& path, std::string_view status, int& unit) {
    std::string errmes;
    files::zvunit("new", unit, errmes);
    bool opened = false;
    files::opflpn(unit, path, status, "header", opened, errmes);
    ASSERT_TRUE(opened) << errmes;
}

// Opens the Header Array file at path, lets use read from the unit, then
// closes the file and frees the unit. For use inside run or ok.
inline void read_header_file(const std::string& path,
                             const std::function<void(int unit, std::string& errmes)>& use) {
    int unit = 0;
    ASSERT_NO_FATAL_FAILURE(open_header_file(path, "old", unit));
    std::string errmes;
    use(unit, errmes);
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// A real header as a later run reads it back.
struct real_header {
    std::vector<float> values;  // in column order; -1 where nothing was read
    std::string lname;          // 1024 characters, blank-padded
    headers::tphasetandeltinfo se;
    headers::tphabasicinfo basic;
};

// Reads real header `header` of extents dims, whole and with its labelling,
// from the Header Array file at path. For use inside run or ok.
inline real_header read_real_header(const std::string& path, std::string_view header, const headers::dim15& dims) {
    real_header back;
    read_header_file(path, [&](int unit, std::string& errmes) {
        std::int64_t n = 1;
        for (const std::int64_t e : dims) n *= e;
        back.values.assign(static_cast<std::size_t>(n), -1.0F);
        headers::v3_target t;
        t.readintosingle = true;
        t.singlearr = back.values;
        back.lname.assign(1024, ' ');
        std::int32_t ndim = 0;
        headers::getv3hacess(unit, header, dims, t, headers::ones15(), dims, headers::subset_maps{}, false,
                             back.lname, ndim, true, back.se, back.basic, errmes);
    });
    return back;
}

// One argument of a header's labelling: a set with its element names.
struct header_label {
    std::string set;
    std::vector<std::string> names;
};

// The labelling of a header of coefficient name over the given whole sets,
// element names of 12 characters.
inline headers::tphasetandeltinfo labelling(const std::string& name, const std::vector<header_label>& args) {
    headers::tphasetandeltinfo se;
    se.coeffdimknown = se.setinfoknown = true;
    se.coeffdim = static_cast<std::int32_t>(args.size());
    se.csname = base::pad_to(name, 40);
    std::int64_t count = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        se.setnames[i] = base::pad_to(args[i].set, 40);
        se.argstatus[i] = 'k';
        se.argelad[i] = count + 1;
        for (const std::string& n : args[i].names) {
            se.stel += base::pad_to(n, 12);
            ++count;
        }
    }
    se.lenstringsinstel = 12;
    se.numstringsinstel = count;
    se.totalsizestel = 12 * count;
    return se;
}

}  // namespace data_test
