// A reader of text data files for tests, written apart from the program's
// own: it takes the arrays of a file in order, each a "how much data" line
// (sizes, then words up to ";", quoted texts skipped) and its numbers, with
// comments ("!" to the end of the line) and blank lines anywhere, numbers
// separated by blanks or commas and "r*v" for r copies of v. Values come back
// first index fastest, whatever the order on the file (row order by default,
// "col_order" columns, "spreadsheet" rows). Strings: one a line, lines
// that hold only a comment between them skipped.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

struct text_array {
    std::vector<std::int64_t> sizes;
    std::string type = "real";   // "real", "integer" or "strings"
    std::string order = "row";   // "row", "col" or "sso"
    std::vector<double> values;  // first index fastest
    std::vector<std::string> strings;
};

namespace text_arrays_detail {

// The line without its comment; "!!" stands for one "!".
inline std::string without_comment(const std::string& line) {
    std::string out;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] == '!') {
            if (k + 1 < line.size() && line[k + 1] == '!') {
                out += '!';
                ++k;
                continue;
            }
            break;
        }
        out += line[k];
    }
    return out;
}

inline std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == ';') {
            if (!word.empty()) out.push_back(word);
            word.clear();
            if (c == ';') out.emplace_back(";");
            continue;
        }
        word += c;
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

inline bool all_digits(const std::string& w) {
    if (w.empty()) return false;
    for (const char c : w) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace text_arrays_detail

// Every array of the file at path, in order. Throws std::runtime_error on a
// file that this reader cannot follow.
inline std::vector<text_array> read_text_arrays(const std::string& path) {
    namespace d = text_arrays_detail;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<text_array> arrays;
    std::size_t k = 0;
    while (k < lines.size()) {
        // The how-much-data line, over as many lines as it takes.
        std::vector<std::string> head;
        bool ended = false;
        while (k < lines.size() && !ended) {
            for (const std::string& w : d::words(d::without_comment(lines[k]))) {
                if (w == ";") {
                    ended = true;
                    break;
                }
                head.push_back(w);
            }
            ++k;
        }
        if (head.empty() && !ended) break;
        if (!ended) throw std::runtime_error("a how-much-data line without its \";\" in " + path);
        text_array a;
        std::size_t w = 0;
        for (; w < head.size() && d::all_digits(head[w]); ++w) a.sizes.push_back(std::stoll(head[w]));
        for (; w < head.size(); ++w) {
            const std::string& word = head[w];
            if (word == "integer") a.type = "integer";
            if (word == "strings" || word == "string") a.type = "strings";
            if (word == "col_order") a.order = "col";
            if (word == "spreadsheet") a.order = "sso";
        }
        std::int64_t total = 1;
        for (const std::int64_t s : a.sizes) total *= s;
        if (a.type == "strings") {
            // Lines that are only a comment stand between the strings.
            for (std::int64_t n = 0; n < (a.sizes.empty() ? 0 : a.sizes[0]); ++k) {
                if (k >= lines.size()) throw std::runtime_error("the strings end early in " + path);
                const std::size_t first = lines[k].find_first_not_of(" \t");
                if (first != std::string::npos && lines[k][first] == '!' && lines[k].compare(first, 2, "!!") != 0) continue;
                a.strings.push_back(d::without_comment(lines[k]));
                ++n;
            }
            arrays.push_back(a);
            continue;
        }
        // The numbers as they stand on the file.
        std::vector<double> listed;
        while (static_cast<std::int64_t>(listed.size()) < total) {
            if (k >= lines.size()) throw std::runtime_error("the values end early in " + path);
            for (const std::string& word : d::words(d::without_comment(lines[k]))) {
                const std::size_t star = word.find('*');
                std::int64_t count = 1;
                std::string number = word;
                if (star != std::string::npos) {
                    count = std::stoll(word.substr(0, star));
                    number = word.substr(star + 1);
                }
                char* end = nullptr;
                const double v = std::strtod(number.c_str(), &end);
                if (end == number.c_str() || *end != '\0') throw std::runtime_error("not a number: " + word);
                for (std::int64_t c = 0; c < count; ++c) listed.push_back(v);
            }
            ++k;
        }
        if (static_cast<std::int64_t>(listed.size()) != total) throw std::runtime_error("too many values in " + path);
        // Back to first index fastest.
        a.values.assign(listed.size(), 0.0);
        if (a.sizes.size() <= 1) {
            a.values = listed;
        } else {
            const std::int64_t n1 = a.sizes[0], n2 = a.sizes[1];
            const std::int64_t matrix = n1 * n2;
            for (std::int64_t at = 0; at < total; ++at) {
                const std::int64_t m = at / matrix, r = at % matrix;
                // row order: r = i * n2 + j; column order: r = j * n1 + i
                const std::int64_t i = a.order == "col" ? r % n1 : r / n2;
                const std::int64_t j = a.order == "col" ? r / n1 : r % n2;
                a.values[static_cast<std::size_t>(m * matrix + j * n1 + i)] = listed[static_cast<std::size_t>(at)];
            }
        }
        arrays.push_back(a);
    }
    return arrays;
}

}  // namespace test_support
