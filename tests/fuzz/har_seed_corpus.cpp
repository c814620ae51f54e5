// The seed corpus of the Header Array reader's fuzz target.
#include "tests/fuzz/har_seed_corpus.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "files/unit_runtime.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_files.h"
#include "headers/xxnb_xxwt.h"
#include "tests/fuzz/har_reader_harness.h"

namespace har_fuzz {

namespace {

constexpr int unit = 20;

// The values of one header, kept alive until the header is written.
struct header_values {
    std::vector<float> r;
    std::vector<double> d;
    std::vector<std::int32_t> i;
    std::string c;
};

std::int64_t count_of(const std::vector<std::int32_t>& dims) {
    std::int64_t n = 1;
    for (std::int32_t e : dims) n *= e;
    return n;
}

std::string fixed12(const std::string& s) {
    std::string out = s.substr(0, 12);
    out.resize(12, ' ');
    return out;
}

class file_writer {
public:
    explicit file_writer(const std::string& path) {
        files::open_request s;
        s.name = path;
        s.status = files::open_status::replace;
        s.access = files::access_kind::stream;
        s.form = files::form_kind::unformatted;
        if (files::open_unit(unit, s) != files::io_ok) throw std::runtime_error("cannot create " + path);
        headers::ensure_har_file_index(unit);
    }
    ~file_writer() {
        headers::remove_har_file_index(unit);
        files::close_unit(unit);
    }
    file_writer(const file_writer&) = delete;
    file_writer& operator=(const file_writer&) = delete;

    // One header of type letter type ("r", "d", "i" or "c") and shape dims;
    // mostly_zero makes most values zero (sparse storage where allowed).
    void header(const std::string& name, char type, const std::vector<std::int32_t>& dims, bool mostly_zero,
                const std::function<void()>& extras = {}) {
        const std::int64_t n = count_of(dims);
        const auto value = [&](std::int64_t k) { return mostly_zero ? (k % 7 == 2 ? k + 0.5 : 0.0) : k * 1.25 - 3.0; };
        header_values v;
        headers::set_data_args a;
        a.data_dim = dims;
        switch (type) {
            case 'r':
                for (std::int64_t k = 0; k < n; ++k) v.r.push_back(static_cast<float>(value(k)));
                a.array = std::span<float>(v.r);
                break;
            case 'd':
                for (std::int64_t k = 0; k < n; ++k) v.d.push_back(value(k) / 3.0);
                a.array = std::span<double>(v.d);
                break;
            case 'i':
                for (std::int64_t k = 0; k < n; ++k) v.i.push_back(static_cast<std::int32_t>(value(k) * 4));
                a.array = std::span<std::int32_t>(v.i);
                break;
            default:
                for (std::int64_t k = 0; k < n; ++k) {
                    const bool blank = mostly_zero && k % 7 != 2;
                    v.c += fixed12(blank ? std::string() : "el" + std::to_string(k)).substr(0, 8);
                }
                a.array = std::span<char>(v.c.data(), v.c.size());
                a.c_len = 8;
                break;
        }
        headers::set_header_data_obj(unit, name, std::string(1, type), std::nullopt, std::move(a));
        base::str key;
        headers::set_header_lname_via_hname(unit, name, "Seed header " + name, key);
        headers::add_header_friend(unit, name, base::str("DATA"), key);
        if (extras) extras();
        headers::write_header_to_file(unit, name);
    }

    // A symbolic name and a set and element structure for header name.
    void labels(const std::string& name, const std::string& symbol, const headers::setel_description& d) {
        base::str key;
        headers::set_header_sname_via_hname(unit, name, symbol, key);
        headers::add_header_friend(unit, name, base::str("DATA"), key);
        headers::set_header_setel_info_via_hname(unit, name, d, key);
        headers::add_header_friend(unit, name, base::str("DATA"), key);
    }
};

std::string names12(std::initializer_list<const char*> list) {
    std::string s;
    for (const char* n : list) s += fixed12(n);
    return s;
}

// Sets COM (3 elements) and REG (2), both with element names.
headers::setel_description com_reg() {
    headers::setel_description d;
    d.setnames = {"COM", "REG"};
    d.argstatus = {"k", "k"};
    d.elements = names12({"agr", "man", "ser", "north", "south"});
    d.elemaddr = {1, 4};
    d.arraydims = {3, 2};
    d.elementnums = {0, 0};
    return d;
}

// COM fixed at its second element, then YEAR without element names.
headers::setel_description element_and_integer_set() {
    headers::setel_description d;
    d.setnames = {"COM", "YEAR"};
    d.argstatus = {"e", "u"};
    d.elements = names12({"x", "man"});
    d.elemaddr = {2, 0};
    d.arraydims = {1, 4};
    d.elementnums = {2, 0};
    return d;
}

}  // namespace

std::vector<seed_file> write_seed_corpus(const std::string& directory) {
    reset_state();
    std::vector<seed_file> out;
    const auto path = [&](const std::string& name) { return directory + "/" + name; };
    {
        // Version 1, full storage: real vector and matrix, integers, strings,
        // a real array of three dimensions.
        file_writer w(path("v1_full.har"));
        w.header("R1", 'r', {6}, false);
        w.header("R2", 'r', {3, 4}, false);
        w.header("I2", 'i', {2, 3}, false);
        w.header("C1", 'c', {4}, false);
        w.header("R3", 'r', {2, 3, 2}, false);
        w.header("R0", 'r', {0}, false);
        out.push_back({"v1_full.har", 6});
    }
    {
        // Version 1, sparse storage, and labelled arrays (set and element
        // records).
        file_writer w(path("v1_sparse.har"));
        w.header("R3S", 'r', {4, 3, 5}, true);
        w.header("LAB", 'r', {3, 2}, false, [&] { w.labels("LAB", "COEFF", com_reg()); });
        w.header("LABS", 'r', {3, 2}, true, [&] { w.labels("LABS", "SPARSE", com_reg()); });
        w.header("ELEM", 'r', {1, 4}, false, [&] { w.labels("ELEM", "FIXED", element_and_integer_set()); });
        out.push_back({"v1_sparse.har", 4});
    }
    {
        // Version 3, full storage: double precision, many dimensions,
        // strings in two dimensions, a long header name.
        file_writer w(path("v3_full.har"));
        w.header("D2", 'd', {4, 3}, false);
        w.header("R8", 'r', {2, 1, 2, 1, 1, 1, 1, 3}, false);
        w.header("I8", 'i', {2, 1, 1, 1, 1, 1, 1, 2}, false);
        w.header("C2", 'c', {2, 3}, false);
        w.header("LONGHEADER", 'r', {2, 2}, false);
        out.push_back({"v3_full.har", 5});
    }
    {
        // Version 3, sparse storage.
        file_writer w(path("v3_sparse.har"));
        w.header("D2S", 'd', {5, 4}, true);
        w.header("R8S", 'r', {2, 1, 2, 1, 1, 1, 1, 5}, true);
        w.header("I8S", 'i', {5, 1, 1, 1, 1, 1, 1, 3}, true);
        w.header("C2S", 'c', {4, 5}, true);
        out.push_back({"v3_sparse.har", 4});
    }
    {
        // Every header in version 3, with the write-type header first and a
        // labelled array.
        base::zvbas1_variables.writehav3char = std::string(1, 'a');
        file_writer w(path("v3_always.har"));
        std::string errmes(base::llerrmes, ' ');
        std::string ha = "ha";
        headers::zvflwt("wr", unit, ha, errmes);
        w.header("RV3", 'r', {3, 2}, false, [&] { w.labels("RV3", "ALWAYS", com_reg()); });
        w.header("IV3", 'i', {4}, true);
        out.push_back({"v3_always.har", 3});
    }
    reset_state();
    return out;
}

}  // namespace har_fuzz
