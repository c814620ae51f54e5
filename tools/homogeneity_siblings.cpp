// wimtag2b, brevix and qorlen: the programs that turn the expected results
// of an automated homogeneity simulation into a Solution file and compare
// it with the actual one. See homogeneity_siblings.h.
#include "tools/homogeneity_siblings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "base/fixed_text.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/file_names.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "headers/read_header_methods.h"

namespace tools {

namespace {

// The three entry points share one frame: sib_run calls a body, and a refusal thrown anywhere
// below it ends as a message and status 1. Data moves through Header Array files held by sib_file
// objects, which tie a fixed unit number to a scope, so two of them must not hold the same unit at
// once. wimtag2b_main rewrites a Solution file with other cumulative results, brevix_main flattens
// such a file through sib_convert, and qorlen_main reads two flattened files and compares them
// position by position. The flattened form works only while names, counts and results agree, which
// sib_read_converted checks before the comparison indexes them.
constexpr int sib_in_unit = 901;
constexpr int sib_in2_unit = 902;
constexpr int sib_out_unit = 903;
// A float holds 999999 exactly, since it is below 2^24 = 16777216, so qorlen_main can find the
// marker with a plain ==.
constexpr float sib_unknown = 999999.0F;

// A refusal of a sibling program: the reason, for standard error.
struct sib_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens the file on the unit and then sets up the header index that the later header calls on that
// unit work with. A file to write replaces one of the same name, while a file to read must exist.
// A refused open throws before there is an index to remove.
void sib_open(int unit, const std::string& path, bool write) {
    files::open_request rq;
    rq.name = path;
    rq.status = write ? files::open_status::replace : files::open_status::old_file;
    rq.access = files::access_kind::stream;
    rq.form = files::form_kind::unformatted;
    if (files::open_unit(unit, rq) != files::io_ok) {
        throw sib_failure((write ? "cannot write " : "cannot read ") + path);
    }
    if (write) {
        headers::ensure_har_file_index(unit);
    } else {
        headers::create_har_file_index(unit);
    }
}

// Undoes sib_open in reverse: the index goes first, while its unit is still open.
void sib_close(int unit) {
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
}

// A Header Array file open for the life of the object.
class sib_file {
public:
    // When sib_open throws, the object was never constructed and its destructor does not run, so
    // sib_close is not called for a file that failed to open.
    sib_file(int unit, const std::string& path, bool write) : unit_(unit), path_(path) { sib_open(unit, path, write); }
    ~sib_file() { sib_close(unit_); }
    // A copy would close the same unit a second time, so copying is ruled out.
    sib_file(const sib_file&) = delete;
    sib_file& operator=(const sib_file&) = delete;
    int unit() const { return unit_; }
    const std::string& path() const { return path_; }

    bool has(std::string_view header) const { return headers::file_has_header(unit_, header); }
    // Gives the number of values under a header, and refuses a missing header or one of another
    // type. The three readers below call it first, so they size their buffers from a header known
    // to be there.
    std::int64_t count(std::string_view header, char type) const {
        if (!has(header)) throw sib_failure(path_ + " has no header " + std::string(header));
        char found = ' ';
        std::int32_t numdim = 0, len = 0;
        std::array<std::int64_t, 15> dims{};
        std::int64_t total = 0;
        std::string errmes;
        headers::hahmdv3(unit_, header, true, false, false, type, found, numdim, dims, total, len, errmes);
        // A header of type 'd' also passes where 'r' is asked for; other types must match exactly.
        const bool suits = found == type || (type == 'r' && found == 'd');
        if (!suits) throw sib_failure(path_ + ": header " + std::string(header) + " is not of the expected type");
        return total;
    }
    std::vector<float> reals(std::string_view header) const {
        const std::int64_t n = count(header, 'r');
        // The buffer has at least one cell even for an empty header, and the read is skipped when
        // n is 0. The resize afterwards brings the result back to n values, so an empty header
        // gives an empty vector.
        std::vector<float> v(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
        std::int32_t nr = 0, nc = 0;
        std::string lname, errmes;
        if (n > 0) headers::getrvn(unit_, header, v, static_cast<std::int32_t>(v.size()), 1, nr, nc, lname, errmes);
        v.resize(static_cast<std::size_t>(n));
        return v;
    }
    std::vector<int> ints(std::string_view header) const {
        const std::int64_t n = count(header, 'i');
        std::vector<std::int32_t> v(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
        std::int32_t nr = 0, nc = 0;
        std::string lname, errmes;
        if (n > 0) headers::getivn(unit_, header, v, static_cast<std::int32_t>(v.size()), 1, nr, nc, lname, errmes);
        v.resize(static_cast<std::size_t>(n));
        return {v.begin(), v.end()};
    }
    std::vector<std::string> strings(std::string_view header) const {
        const std::int64_t n = count(header, 'c');
        char found = ' ';
        std::int32_t numdim = 0, len = 0;
        std::array<std::int64_t, 15> dims{};
        std::int64_t total = 0;
        std::string errmes;
        // The header is asked for a second time because count returns only the total, and the
        // length of one string is needed to lay out the buffer.
        headers::hahmdv3(unit_, header, true, false, false, 'c', found, numdim, dims, total, len, errmes);
        len = std::max(len, 1);
        std::vector<char> room(static_cast<std::size_t>(std::max<std::int64_t>(n, 1) * len), ' ');
        headers::fixed_strings arr{std::span<char>(room.data(), room.size()), len};
        std::int32_t nread = 0, chl = 0;
        std::string lname;
        headers::getcvn(unit_, header, arr, static_cast<std::int32_t>(arr.count()), 1, nread, chl, lname, errmes);
        std::vector<std::string> out;
        for (std::int32_t k = 0; k < nread; ++k) {
            // The strings lie one after another, chl characters each, so string k starts at k *
            // chl. With chl = 12 the third one starts at 24. Trailing blanks are padding and are
            // cut off.
            out.emplace_back(base::trim_right(
                std::string_view(room.data() + static_cast<std::size_t>(k) * chl, static_cast<std::size_t>(chl))));
        }
        return out;
    }
    std::vector<std::string> header_names() const {
        std::vector<std::string> head;
        std::int32_t nhead = 0;
        std::string errmes;
        headers::lsthd2(unit_, false, true, 1 << 20, "MMHEAD", head, nhead, errmes);
        // Names are trimmed so that a caller can compare them with literals such as "CUMS".
        for (std::string& h : head) h = std::string(base::trim_right(h));
        return head;
    }

private:
    int unit_;
    std::string path_;
};

std::string sib_solution_suffix() {
    std::string suffix, errmes;
    int lsuf = 0;
    files::zvsuf("sln", suffix, lsuf, errmes);
    return std::string(base::trim_right(suffix));
}

// The name without its suffix (from the last "."), when it has one.
std::string sib_without_suffix(const std::string& name) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "run.2/base" stays whole, while
    // "run.2/base.sl4" becomes "run.2/base".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

void sib_put_strings(int unit, std::string_view header, const std::vector<std::string>& texts, std::int32_t len,
                     std::string_view lname) {
    std::string chars;
    // The texts are padded to a common length and joined, because the header layer takes one block
    // of characters cut into equal pieces. With no texts a single blank piece stands in, so that
    // the block is never empty, while n still says 0.
    for (const std::string& t : texts) chars += base::pad_to(t, static_cast<std::size_t>(len));
    if (chars.empty()) chars.assign(static_cast<std::size_t>(len), ' ');
    std::string errmes;
    const auto n = static_cast<std::int32_t>(texts.size());
    headers::putcv(unit, header, headers::fixed_strings{std::span<char>(chars.data(), chars.size()), len},
                   std::max(n, 1), 1, n, len, base::pad_to(lname, 70), errmes);
}

// The converted form of the Solution file on `in`.
converted_solution sib_convert(const sib_file& in) {
    converted_solution c;
    const std::vector<std::string> names = in.strings("VARS");
    const std::vector<int> starts = in.ints("PCUM");
    c.results = in.reals("CUMS");
    if (starts.size() != names.size()) throw sib_failure(in.path() + ": PCUM and VARS differ in size");
    const auto total = static_cast<int>(c.results.size());
    // PCUM gives each variable's 1-based start in CUMS, with 0 or less for a variable without
    // results. A variable ends where the next positive start begins, or after the last result.
    // With starts 1, 0, 4 and six results, the first variable has 4 - 1 = 3 results, the second is
    // dropped and the third has 7 - 4 = 3.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (starts[i] <= 0) continue;
        int end = total + 1;
        for (std::size_t j = i + 1; j < starts.size(); ++j) {
            if (starts[j] > 0) {
                end = starts[j];
                break;
            }
        }
        // Starts must rise and lie inside CUMS, otherwise a count would be zero or negative or
        // would reach past the results.
        if (starts[i] > total || end <= starts[i]) throw sib_failure(in.path() + ": bad start positions in PCUM");
        c.names.push_back(names[i]);
        c.counts.push_back(end - starts[i]);
    }
    return c;
}

converted_solution sib_read_converted(const std::string& path) {
    const sib_file in(sib_in_unit, path, false);
    converted_solution c;
    c.names = in.strings("VARS");
    c.counts = in.ints("NRES");
    c.results = in.reals("CUMS");
    std::int64_t sum = 0;
    // A negative count adds nothing here, just as it gives no turns in the comparison loop. The
    // sum is thus the number of results qorlen_main will step through, and it must equal the size
    // of CUMS.
    for (const int n : c.counts) sum += std::max(n, 0);
    if (c.counts.size() != c.names.size() || sum != static_cast<std::int64_t>(c.results.size())) {
        throw sib_failure(path + ": its headers VARS, NRES and CUMS do not agree");
    }
    return c;
}

std::string sib_number(double value) {
    // Six significant digits: 0.000123456789 prints as 0.000123457. The longest such text fits
    // well within 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The program's frame: the header layer quiet, the reason of a refusal on
// standard error, the units released.
template <class F>
int sib_run(std::string_view program, F&& body) {
    std::string errmes;
    base::zvseha("off", errmes);
    // The status starts as failure and only a body that returns changes it. The body's sib_file
    // objects are gone by the time the units are reset, because unwinding destroys them before the
    // handler runs.
    int status = 1;
    try {
        status = body();
    } catch (const sib_failure& e) {
        std::cerr << program << ": " << e.what() << "\n";
    } catch (const base::RunEnd& e) {
        std::cerr << program << ": " << e.message << "\n";
    }
    files::reset_units();
    return status;
}

}  // namespace

int wimtag2b_main(const std::vector<std::string>& words) {
    return sib_run("wimtag2b", [&] {
        if (words.size() != 2 || words[0] != "-sti") throw sib_failure("usage: wimtag2b -sti <Stored-input file>");
        std::ifstream sti(words[1]);
        if (!sti) throw sib_failure("cannot read " + words[1]);
        std::vector<std::string> lines;
        for (std::string line; std::getline(sti, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.emplace_back(base::trim_right(line));
        }
        // The fixed positions read below go up to index 12, so the size test has to come first.
        // The end mark at index 13 shows that the file was written to its end.
        if (lines.size() < 14 || lines[13] != "**end") throw sib_failure(words[1] + " is not a complete Stored-input file");
        std::ofstream log(lines[3]);
        if (!log) throw sib_failure("cannot write the log file " + lines[3]);
        const std::string& actual = lines[7];
        const std::string expected = lines[8] + sib_solution_suffix();
        const std::string& values_file = lines[10];
        log << "Stored-input file " << words[1] << "\n";
        log << "Actual Solution file " << actual << "\n";
        log << "Values file " << values_file << "\n";
        std::vector<float> values;
        {
            // This file is closed at the end of the block; its values stay in memory for the
            // rewrite.
            const sib_file values_in(sib_in2_unit, values_file, false);
            values = values_in.reals("CUMS");
        }
        const sib_file in(sib_in_unit, actual, false);
        const std::int64_t results = in.count("CUMS", 'r');
        // The counts are compared before the output is opened, so a mismatch leaves an expected
        // Solution file from an earlier run untouched.
        if (results != static_cast<std::int64_t>(values.size())) {
            log << "The Values file holds " << values.size() << " values, the Solution file " << results
                << " results: not written.\n";
            throw sib_failure("the Values file does not match the Solution file's cumulative solution");
        }
        {
            const sib_file out(sib_out_unit, expected, true);
            std::string errmes;
            // Headers are written in the order in which the actual file lists them. Only CUMS is
            // taken from the values in memory, and the rest are copied from unit to unit.
            for (const std::string& h : in.header_names()) {
                if (h == "CUMS") {
                    const auto n = static_cast<std::int32_t>(values.size());
                    headers::putrm(out.unit(), "CUMS", values, std::max(n, 1), 1, n, 1,
                                   base::pad_to("Cumulative solution (expected homogeneity results)", 70), errmes);
                } else {
                    headers::zvtrhd(h, in.unit(), out.unit(), errmes);
                }
            }
        }
        log << "Expected Solution file " << expected << " written (" << lines[12] << ").\n";
        return 0;
    });
}

int brevix_main(const std::vector<std::string>& words) {
    return sib_run("brevix", [&] {
        if (words.size() != 2 || words[1] != "-homo") throw sib_failure("usage: brevix <stem> -homo");
        const std::string& stem = words[0];
        converted_solution c;
        {
            const sib_file in(sib_in_unit, stem + sib_solution_suffix(), false);
            c = sib_convert(in);
        }
        const sib_file out(sib_out_unit, stem + ".sol", true);
        std::string errmes;
        sib_put_strings(out.unit(), "VARS", c.names, 15, "Variables with cumulative results");
        const auto nv = static_cast<std::int32_t>(c.counts.size());
        std::vector<std::int32_t> counts(c.counts.begin(), c.counts.end());
        // An empty vector gets one dummy value so that there is storage to pass, while nv, the
        // count written, stays 0. The results below are treated the same way.
        if (counts.empty()) counts.push_back(0);
        headers::putiv(out.unit(), "NRES", counts, std::max(nv, 1), 1, nv, 1,
                       base::pad_to("Number of cumulative results of each variable at VARS", 70), errmes);
        const auto nr = static_cast<std::int32_t>(c.results.size());
        if (c.results.empty()) c.results.push_back(0.0F);
        headers::putrm(out.unit(), "CUMS", c.results, std::max(nr, 1), 1, nr, 1,
                       base::pad_to("Cumulative results, variable after variable", 70), errmes);
        return 0;
    });
}

int qorlen_main(const std::vector<std::string>& words) {
    return sib_run("qorlen", [&] {
        if (words.size() != 3 || words[2] != "-sol") {
            throw sib_failure("usage: qorlen <actual Solution file> <expected Solution file> -sol");
        }
        const std::string actual_stem = sib_without_suffix(words[0]);
        const std::string actual_sol = actual_stem + ".sol";
        const std::string expected_sol = sib_without_suffix(words[1]) + ".sol";
        const converted_solution a = sib_read_converted(actual_sol);
        const converted_solution e = sib_read_converted(expected_sol);
        // With equal names and counts, one running index reaches the same variable and component
        // in both files, so the loops below need no search.
        if (a.names != e.names || a.counts != e.counts) {
            throw sib_failure(actual_sol + " and " + expected_sol + " do not hold the same variables");
        }
        std::vector<std::string> report = {" Comparison of actual and expected results",
                                           "  Actual results:   " + actual_sol,
                                           "  Expected results: " + expected_sol, "",
                                           " Variable         Results  Compared  Max abs difference"};
        double largest = 0.0;
        std::string largest_name;
        std::int64_t unknown = 0;
        std::size_t at = 0;
        for (std::size_t v = 0; v < a.names.size(); ++v) {
            int compared = 0;
            double maxdiff = 0.0;
            // The index moves on for skipped results too; otherwise everything after an unknown
            // value would be compared with the wrong partner.
            for (int k = 0; k < a.counts[v]; ++k, ++at) {
                if (e.results[at] == sib_unknown) {
                    ++unknown;
                    continue;
                }
                ++compared;
                // The subtraction is done in double, so the difference of two floats is not
                // rounded back to float.
                maxdiff = std::max(maxdiff, std::fabs(static_cast<double>(a.results[at]) - e.results[at]));
            }
            // The empty-name test lets the first compared variable in even when its difference is
            // 0, so the summary names a variable whenever something was compared.
            if (compared > 0 && (largest_name.empty() || maxdiff > largest)) {
                largest = maxdiff;
                largest_name = a.names[v];
            }
            char line[128];
            std::snprintf(line, sizeof line, " %-15s %8d  %8d  %s", a.names[v].c_str(), a.counts[v], compared,
                          compared > 0 ? sib_number(maxdiff).c_str() : "-");
            report.emplace_back(line);
        }
        report.emplace_back("");
        report.push_back(" Largest difference " + sib_number(largest) +
                         (largest_name.empty() ? std::string() : " (variable " + largest_name + ")") + ".");
        report.push_back(" Results not compared (expected value not known): " + std::to_string(unknown) + ".");
        const std::string name = actual_stem + "-sl4-sol.cmh";
        std::ofstream out(name);
        if (!out) throw sib_failure("cannot write " + name);
        for (const std::string& line : report) out << line << "\n";
        // Closing flushes what is still buffered, so a write that fails late is seen by the second
        // test and not reported as success.
        out.close();
        if (!out) throw sib_failure("cannot write " + name);
        return 0;
    });
}

}  // namespace tools
