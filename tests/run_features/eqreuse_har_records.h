// The records of a Header Array file (or of an Equations file in the older
// record form) read byte for byte, without the program's readers, so that
// two files of two runs can be compared header by header.
//
// On disk every record is a 4-byte little-endian length, the payload and the
// same length again. A header starts with a record of exactly 4 bytes, its
// name (never beginning with a blank); the records that follow, up to the
// next name, are the header's (their payloads begin with 4 blanks).
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eqreuse_files {

struct raw_record {
    std::int64_t offset = 0;  // of its leading length
    std::string payload;
};

struct har_contents {
    bool ok = false;                                   // every record well formed
    std::vector<raw_record> records;                   // in file order
    std::vector<std::string> order;                    // header names in file order
    std::map<std::string, std::vector<std::string>> headers;  // each header's records after its name
};

inline std::uint32_t little_endian_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return v;
}

inline har_contents read_har(const std::filesystem::path& path) {
    har_contents c;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    std::string current;
    while (at < bytes.size()) {
        if (at + 4 > bytes.size()) return c;
        const std::size_t n = little_endian_u32(bytes, at);
        if (at + 8 + n > bytes.size() || little_endian_u32(bytes, at + 4 + n) != n) return c;
        raw_record r{static_cast<std::int64_t>(at), bytes.substr(at + 4, n)};
        if (n == 4 && r.payload[0] != ' ') {
            current = r.payload;
            c.order.push_back(current);
            c.headers[current];
        } else {
            if (current.empty()) return c;
            c.headers[current].push_back(r.payload);
        }
        c.records.push_back(std::move(r));
        at += 8 + n;
    }
    c.ok = !c.order.empty();
    return c;
}

// The headers that tell when, by what command, from which Command file and
// by which run a file was written: they differ between any two runs.
inline const std::set<std::string> run_identity_headers = {"XXCD", "XXTD", "XXHS", "CREI", "PGNM", "WDIR",
                                                           "CMDL", "CMDF", "CMFN", "VDSC", "XXRI"};

// The headers that are not the same in the two files (missing from one, or
// with other records), in the order of the first, then those only in the
// second; the run identity headers and those in `skip` are left out.
inline std::vector<std::string> differing_headers(const har_contents& a, const har_contents& b,
                                                  const std::set<std::string>& skip = {}) {
    std::vector<std::string> out;
    const auto left_out = [&](const std::string& h) { return run_identity_headers.count(h) || skip.count(h); };
    for (const std::string& h : a.order) {
        if (left_out(h)) continue;
        const auto other = b.headers.find(h);
        if (other == b.headers.end() || other->second != a.headers.at(h)) out.push_back(h);
    }
    for (const std::string& h : b.order) {
        if (!left_out(h) && !a.headers.count(h)) out.push_back(h);
    }
    return out;
}

// The offset of the name record of header h, -1 when it is not there.
inline std::int64_t header_offset(const har_contents& c, const std::string& h) {
    for (const raw_record& r : c.records) {
        if (r.payload.size() == 4 && r.payload == h) return r.offset;
    }
    return -1;
}

// The offset of the last 4 bytes of the last record of header h (its last
// value), -1 when there is none.
inline std::int64_t last_value_offset(const har_contents& c, const std::string& h) {
    std::int64_t found = -1;
    bool inside = false;
    for (const raw_record& r : c.records) {
        const bool name = r.payload.size() == 4 && r.payload[0] != ' ';
        if (name) inside = r.payload == h;
        if (inside && !name) found = r.offset + 4 + static_cast<std::int64_t>(r.payload.size()) - 4;
    }
    return found;
}

}  // namespace eqreuse_files
