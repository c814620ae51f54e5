// A reader of Solution files of the "4b" form written for the tests alone,
// from the record layout and nothing of the program's own code: the file is
// a run of records, each a 4-byte little-endian length, the payload and the
// length again. A header-name record holds just the four characters of the
// name; every other record starts with four blanks. An array follows its
// header-name record as counted records: four blanks, the number of records
// of the array still to come (this one included), the array's number of
// values, the number in this record, then the values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fourb_records {

class FourbFile {
public:
    explicit FourbFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + path.string());
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t at = 0;
        while (at < bytes.size()) {
            if (at + 4 > bytes.size()) throw std::runtime_error("cut record length");
            const std::int32_t n = i32(bytes.data() + at);
            if (n < 0 || at + 8 + static_cast<std::size_t>(n) > bytes.size()) throw std::runtime_error("bad record");
            const char* p = bytes.data() + at + 4;
            if (i32(p + n) != n) throw std::runtime_error("lengths of a record differ");
            records_.emplace_back(p, p + n);
            at += 8 + static_cast<std::size_t>(n);
        }
    }

    // The header names in file order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& r : records_) {
            if (is_name(r)) out.emplace_back(r.begin(), r.end());
        }
        return out;
    }

    // A cursor just after the header-name record `name` (the first one).
    class Cursor {
    public:
        Cursor(const FourbFile& f, std::size_t next) : f_(f), next_(next) {}
        // The next record, which must start with four blanks; its bytes after them.
        std::vector<char> filled() {
            const std::vector<char>& r = record();
            if (r.size() < 4 || std::string(r.begin(), r.begin() + 4) != "    ") {
                throw std::runtime_error("record without the four blanks");
            }
            return std::vector<char>(r.begin() + 4, r.end());
        }
        std::int32_t int_at(const std::vector<char>& r, std::size_t k) const {
            if (4 * (k + 1) > r.size()) throw std::runtime_error("record too short");
            return i32(r.data() + 4 * k);
        }
        // One counted array of 4-byte elements (or width-byte strings).
        std::vector<char> counted(std::size_t width, std::int32_t& total) {
            std::vector<char> values;
            std::int32_t left = 0;
            bool first = true;
            do {
                const std::vector<char> r = filled();
                const std::int32_t krec = int_at(r, 0), all = int_at(r, 1), here = int_at(r, 2);
                if (first) {
                    total = all;
                } else if (krec != left - 1 || all != total) {
                    throw std::runtime_error("counted records out of order");
                }
                if (here < 0 || 12 + static_cast<std::size_t>(here) * width != r.size()) {
                    throw std::runtime_error("counted record of the wrong size");
                }
                values.insert(values.end(), r.begin() + 12, r.end());
                left = krec;
                first = false;
            } while (left > 1);
            if (values.size() != static_cast<std::size_t>(total) * width) throw std::runtime_error("values missing");
            return values;
        }
        std::vector<float> reals() {
            std::int32_t n = 0;
            const std::vector<char> b = counted(4, n);
            std::vector<float> v(static_cast<std::size_t>(n));
            if (n > 0) std::memcpy(v.data(), b.data(), b.size());
            return v;
        }
        std::vector<std::int32_t> ints() {
            std::int32_t n = 0;
            const std::vector<char> b = counted(4, n);
            std::vector<std::int32_t> v(static_cast<std::size_t>(n));
            if (n > 0) std::memcpy(v.data(), b.data(), b.size());
            return v;
        }
        std::string chars() {
            std::int32_t n = 0;
            const std::vector<char> b = counted(1, n);
            return std::string(b.begin(), b.end());
        }
        // A record of four blanks and one 4-byte integer (or two).
        std::int32_t one_int() {
            const std::vector<char> r = filled();
            if (r.size() != 4) throw std::runtime_error("not a one-integer record");
            return int_at(r, 0);
        }
        std::pair<std::int32_t, std::int32_t> two_ints() {
            const std::vector<char> r = filled();
            if (r.size() != 8) throw std::runtime_error("not a two-integer record");
            return {int_at(r, 0), int_at(r, 1)};
        }
        std::string text() {
            const std::vector<char> r = filled();
            return std::string(r.begin(), r.end());
        }
        // Whether the next record is a header-name record.
        bool at_name() const { return next_ < f_.records_.size() && is_name(f_.records_[next_]); }

    private:
        const std::vector<char>& record() {
            if (next_ >= f_.records_.size()) throw std::runtime_error("end of file");
            return f_.records_[next_++];
        }
        const FourbFile& f_;
        std::size_t next_;
    };

    Cursor after(const std::string& name) const {
        for (std::size_t k = 0; k < records_.size(); ++k) {
            if (is_name(records_[k]) && std::string(records_[k].begin(), records_[k].end()) == name) {
                return Cursor(*this, k + 1);
            }
        }
        throw std::runtime_error("no header " + name);
    }

private:
    static std::int32_t i32(const char* p) {
        std::uint32_t u = 0;
        for (int k = 3; k >= 0; --k) u = (u << 8) | static_cast<unsigned char>(p[k]);
        std::int32_t v = 0;
        std::memcpy(&v, &u, 4);
        return v;
    }
    static bool is_name(const std::vector<char>& r) {
        return r.size() == 4 && std::string(r.begin(), r.end()) != "    ";
    }
    std::vector<std::vector<char>> records_;
};

// One solution as the record form lays out a subtotal or levels solution:
// its number, description, counts per variable, component list and values.
struct FourbSolution {
    std::int32_t number = 0;
    std::string description;
    std::vector<std::int32_t> counts, list;
    std::vector<float> values;
};

inline FourbSolution read_solution(FourbFile::Cursor& c) {
    FourbSolution s;
    const auto [zero, m] = c.two_ints();
    EXPECT_EQ(zero, 0);
    s.number = m;
    s.description = c.text();
    s.counts = c.ints();
    s.list = c.ints();
    s.values = c.reals();
    return s;
}

// The records that follow "STLS" (individual and subtotal solutions) or
// "STLV" (the three levels solutions): the number of solutions, the number
// of values of each, then the solutions.
inline std::vector<FourbSolution> read_solutions(const FourbFile& f, const std::string& name,
                                                 std::int32_t& values_each) {
    FourbFile::Cursor c = f.after(name);
    const std::int32_t n = c.one_int();
    values_each = c.one_int();
    std::vector<FourbSolution> out;
    for (std::int32_t k = 0; k < n; ++k) out.push_back(read_solution(c));
    return out;
}

// The cumulative solution: "CUMS", the number of values, a record of two
// zeros and the values.
inline std::vector<float> read_cumulative(const FourbFile& f) {
    FourbFile::Cursor c = f.after("CUMS");
    const std::int32_t r = c.one_int();
    EXPECT_EQ(c.two_ints(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    std::vector<float> v = c.reals();
    EXPECT_EQ(static_cast<std::int32_t>(v.size()), r);
    return v;
}

}  // namespace fourb_records
