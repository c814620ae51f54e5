// Reading one untrusted byte string as a Header Array file.
#include "tests/fuzz/har_reader_harness.h"

#include <memory>
#include <vector>

#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/create_header_methods.h"
#include "headers/data_container.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/header_interface.h"
#include "headers/read_header_methods.h"
#include "headers/record_format.h"
#include "headers/xxnb_xxwt.h"
#include "tests/fuzz/fuzz_support.h"

namespace har_fuzz {

namespace {

std::string input_path;

// Largest array the harness itself allocates for one header, in bytes: a
// file may promise any shape, and only the reader's own checks are under
// test, not the memory of the machine.
constexpr std::int64_t max_target_bytes = std::int64_t{16} << 20;

// Elements of the shape, or -1 when a extent is negative or the product
// passes limit.
std::int64_t bounded_product(const std::vector<std::int32_t>& dims, std::int64_t limit) {
    std::int64_t n = 1;
    for (std::int32_t d : dims) {
        if (d < 0) return -1;
        if (d != 0 && n > limit / d) return -1;
        n *= d;
    }
    return n;
}

// The Header Array layer's services to the file layer. Reading Creation
// Information is not part of this layer yet: every file passes that step.
void register_header_array_hooks() {
    files::header_array_hooks h;
    headers::fill_header_array_index_hooks(h);
    h.zvcvbf = [](std::string_view name, bool& isconv, std::string& convnm, std::string& errmes) {
        headers::zvcvbf(name, isconv, convnm, errmes);
    };
    h.zvlahtbf = [](std::string_view name, int& omess, std::string& errmes) { headers::zvlahtbf(name, omess, errmes); };
    h.zvflwt = [](std::string_view action, int unit, std::string& writetype, std::string& errmes) {
        headers::zvflwt(action, unit, writetype, errmes);
    };
    h.clnwhf = [](int unit, std::string_view status, std::string& errmes) { headers::clnwhf(unit, status, errmes); };
    h.rcrepw = [](int, std::string_view, bool, int, std::string&) {};
    files::set_header_array_hooks(std::move(h));
}

// Reads the DATA of the header into an array of the type and shape the index
// gives, as a reader of the file would.
void read_into_own_array(int unit, const base::str& name) {
    const headers::header_info_values v = headers::get_header_info(unit, name);
    const std::int64_t width = v.data_type == 'd' ? 8 : v.data_type == 'c' ? std::max(v.c_len, 0) : 4;
    const std::int64_t n = bounded_product(v.dims, max_target_bytes);
    if (n < 0 || n * std::max<std::int64_t>(width, 1) > max_target_bytes) return;
    const auto un = static_cast<std::size_t>(n);
    headers::owned_array o;
    switch (v.data_type) {
        case 'r': o = headers::make_owned(std::vector<float>(un)); break;
        case 'd': o = headers::make_owned(std::vector<double>(un)); break;
        case 'i': o = headers::make_owned(std::vector<std::int32_t>(un)); break;
        case 'c':
            if (v.c_len <= 0) return;
            o = headers::make_owned(std::vector<char>(un * static_cast<std::size_t>(v.c_len), ' '));
            break;
        default: return;
    }
    headers::set_data_args a;
    a.array = o.array;
    a.owner = o.owner;
    a.data_dim = v.dims;
    if (v.data_type == 'c') a.c_len = v.c_len;
    headers::register_header_data_obj(unit, name.chars(), std::nullopt, std::move(a));
    headers::read_header_data(unit, name.chars());
}

void read_every_header(int unit, read_outcome& out) {
    std::vector<base::str> names;
    headers::get_headers_on_file(unit, names);
    for (const base::str& name : names) {
        // Every subheader into arrays of the reader's own, then the DATA into
        // a caller's array, then the description with its set and element
        // structure.
        headers::read_unread_data(unit, name);
        read_into_own_array(unit, name);
        headers::har_meta_type meta;
        headers::compile_har_meta_data(unit, name, std::nullopt, meta);
        ++out.headers_read;
    }
}

}  // namespace

void prepare(const std::string& directory) {
    input_path = directory + "/input.har";
    fuzz_support::use_work_directory(directory);
    reset_state();
}

void reset_state() {
    fuzz_support::reset_run_state();
    // The file layer registers its services with the message layer (unit
    // lines, file names, the end-of-run tidy-up).
    files::register_file_layer_with_base();
    register_header_array_hooks();
}

read_outcome read_har_bytes(std::span<const std::uint8_t> bytes) {
    read_outcome out;
    fuzz_support::write_bytes(input_path, bytes);
    try {
        std::string errmes(base::llerrmes, ' ');
        int unit = 0;
        files::zvunit("new", unit, errmes);
        int acrecl = 0;
        files::opsfpn(unit, input_path, "old", "header", 0, acrecl, out.opened, errmes);
        if (out.opened) {
            read_every_header(unit, out);
            files::clseq(unit, "keep", errmes);
        }
        files::zvunit("end", unit, errmes);
    } catch (const base::RunEnd& end) {
        out.end = end;
    }
    reset_state();
    return out;
}

}  // namespace har_fuzz
