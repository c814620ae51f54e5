// Test support for the Header Array layer: a temporary directory, files on
// stream units, the records of a file, and expected records built field by
// field.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "files/unit_runtime.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/read_header_methods.h"
#include "tests/base/run_capture.h"
#include "tests/support/temp_dir.h"

namespace har_test {

// Bytes of a record's payload, built field by field.
struct payload {
    std::string bytes;
    payload& i4(std::int32_t v) { return raw(&v, 4); }
    payload& i8(std::int64_t v) { return raw(&v, 8); }
    payload& f4(float v) { return raw(&v, 4); }
    payload& f8(double v) { return raw(&v, 8); }
    payload& text(const std::string& t) { bytes += t; return *this; }
    payload& text(const std::string& t, std::size_t w) {
        std::string s = t.substr(0, std::min(w, t.size()));
        s.resize(w, ' ');
        bytes += s;
        return *this;
    }
    payload& raw(const void* p, std::size_t n) {
        bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
};

// The payloads of the framed records of a byte string.
inline std::vector<std::string> records_of(const std::string& file) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at + 4 <= file.size()) {
        std::int32_t len = 0;
        std::memcpy(&len, file.data() + at, 4);
        out.push_back(file.substr(at + 4, static_cast<std::size_t>(len)));
        at += 8 + static_cast<std::size_t>(len);
    }
    return out;
}

inline std::string frame(const std::string& p) {
    payload f;
    f.i4(static_cast<std::int32_t>(p.size())).text(p).i4(static_cast<std::int32_t>(p.size()));
    return f.bytes;
}

class HarTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_units();
        headers::reset_headers_state();
    }
    void TearDown() override {
        files::reset_units();
        headers::reset_headers_state();
        run_capture::RunTest::TearDown();
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // A new, empty Header Array file on the unit, with its empty index.
    void open_new(int unit, const std::string& name) {
        files::open_request s;
        s.name = path(name);
        s.status = files::open_status::replace;
        s.access = files::access_kind::stream;
        s.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
        headers::ensure_har_file_index(unit);
    }

    // Opens an existing file on the unit and indexes it.
    void open_old(int unit, const std::string& name) {
        files::open_request s;
        s.name = path(name);
        s.status = files::open_status::old_file;
        s.access = files::access_kind::stream;
        s.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
        headers::create_har_file_index(unit);
    }

    void close(int unit) {
        headers::remove_har_file_index(unit);
        ASSERT_EQ(files::close_unit(unit), files::io_ok);
    }

    std::string contents(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
    }

    // Writes bytes as bad.har and runs `read` on it from a fresh run: the run
    // must stop as a user error with exactly `message`, the file named on the
    // terminal.
    void expect_damage_stops(const std::string& bytes, const std::function<void()>& read, const std::string& message) {
        run_capture::reset_run();
        headers::reset_headers_state();
        files::reset_units();
        write_file("bad.har", bytes);
        const auto out = run_capture::capture(read);
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, message);
        std::string all;
        for (const auto& l : out.terminal) all += l + "\n";
        EXPECT_NE(all.find("bad.har"), std::string::npos) << all;
    }

    test_support::temp_dir work{"hafile"};
    std::string dir = work.path().string();
};

}  // namespace har_test
