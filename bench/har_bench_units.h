// The Header Array files of the input and output benchmarks: a stream unit
// opened on a fresh file (with an empty file index) or on one written before
// (its index read), and closed with its index released.
#pragma once

#include <string>

#include "files/unit_runtime.h"
#include "headers/har_files.h"
#include "headers/read_header_methods.h"

namespace bench_har {

inline void open_har_unit(int unit, const std::string& name, bool fresh) {
    files::open_request s;
    s.name = name;
    s.status = fresh ? files::open_status::replace : files::open_status::old_file;
    s.access = files::access_kind::stream;
    s.form = files::form_kind::unformatted;
    files::open_unit(unit, s);
    if (fresh) {
        headers::ensure_har_file_index(unit);
    } else {
        headers::create_har_file_index(unit);
    }
}

inline void close_har_unit(int unit) {
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
}

}  // namespace bench_har
