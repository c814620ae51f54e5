// Reading and writing one real array of 10^7 values (10000 x 1000, row
// order) as a text data file, beside the Header Array write and read of the
// same values in the same run. The text file is written and read back by the
// general array routine rwrictx, as the data actions move a coefficient (the
// how-much-data line, then each row in lines of five values in the form
// 1PG15.8E2); the floor beside them is the same bytes converted by
// std::from_chars alone.
// Every read checks that each value comes back as the float written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/output.h"
#include "bench/har_bench_units.h"
#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/read_header_methods.h"
#include "text_data/text_data.h"

namespace {

constexpr std::int32_t rows = 10000, cols = 1000;
constexpr std::int64_t count = std::int64_t{rows} * cols;

std::string bench_file(const char* suffix) {
    return (std::filesystem::temp_directory_path() / ("text_bench_" + std::to_string(getpid()) + suffix)).string();
}

// Values of every magnitude the fixed and the exponent forms of the output
// take, with eight significant digits.
const std::vector<float>& values() {
    static const std::vector<float> v = [] {
        std::vector<float> out(static_cast<std::size_t>(count));
        for (std::int64_t k = 0; k < count; ++k) {
            const double mantissa = 1.0 + static_cast<double>((k * 7919) % 100000) / 100000.0;
            const int power = static_cast<int>(k % 13) - 6;
            out[static_cast<std::size_t>(k)] = static_cast<float>((k % 3 == 0 ? -1.0 : 1.0) * mantissa *
                                                                  std::pow(10.0, power));
        }
        return out;
    }();
    return v;
}

int open_text(const std::string& name, bool fresh) {
    files::open_request r;
    r.name = name;
    r.status = fresh ? files::open_status::replace : files::open_status::old_file;
    files::open_unit(70, r);
    return 70;
}

// The array moved by the general array routine, as the data actions move a
// coefficient: the whole array, in place, without element labels.
text_data::array_transfer whole_array(std::string_view acttp, int unit, std::span<float> v) {
    text_data::array_transfer t;
    t.acttp = acttp;
    t.actun = unit;
    t.csdim = 2;
    t.readwritedirectly = true;
    t.dimarray.fill(1);
    t.dimarray[0] = rows;
    t.dimarray[1] = cols;
    t.stposarray.fill(1);
    t.hmtoreadorwritearray = t.dimarray;
    t.arrays.usesinglearray = true;
    t.arrays.singlearray = v;
    t.dftopt = "row";
    t.neltx = true;
    return t;
}

// The writer's layout: the how-much-data line, then each row in lines of
// five values.
void write_text(const std::string& name) {
    std::vector<float> v = values();
    const int unit = open_text(name, true);
    text_data::array_transfer t = whole_array("w", unit, v);
    bool doneok = false;
    std::string errmes;
    text_data::rwrictx(t, doneok, errmes);
    files::close_unit(unit);
}

void read_text(const std::string& name, std::vector<float>& back, benchmark::State& state) {
    const int unit = open_text(name, false);
    text_data::array_transfer t = whole_array("r", unit, back);
    bool doneok = false;
    std::string errmes;
    text_data::rwrictx(t, doneok, errmes);
    files::close_unit(unit);
    if (!doneok) state.SkipWithError("the text file was not read");
}


headers::set_data_args har_args(std::span<float> v) {
    headers::set_data_args a;
    a.array = v;
    a.data_dim = std::vector<std::int32_t>{rows, cols};
    return a;
}

void write_har(const std::string& name) {
    std::vector<float> v = values();
    bench_har::open_har_unit(60, name, true);
    headers::set_header_data_obj(60, "BIG", "r", std::nullopt, har_args(v));
    headers::write_header_to_file(60, "BIG");
    bench_har::close_har_unit(60);
}

void fresh_state() {
    files::reset_units();
    headers::reset_headers_state();
    files::register_file_layer_with_base();
}

// A write timed: the file written anew in each iteration.
void timed_write(benchmark::State& state, const char* suffix, void (*write)(const std::string&)) {
    values();
    const std::string name = bench_file(suffix);
    for (auto _ : state) {
        fresh_state();
        write(name);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    std::filesystem::remove(name);
}

// A read timed: the file written once, then read into one vector in each
// iteration, which must hold the values written (eight significant digits
// give every float back exactly).
template <class Read>
void timed_read(benchmark::State& state, const char* suffix, void (*write)(const std::string&), Read read) {
    const std::string name = bench_file(suffix);
    fresh_state();
    write(name);
    std::vector<float> back(static_cast<std::size_t>(count));
    for (auto _ : state) {
        fresh_state();
        read(name, back);
    }
    if (back != values()) state.SkipWithError("values read differ from those written");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    std::filesystem::remove(name);
}

void BM_TextWrite(benchmark::State& state) { timed_write(state, ".txt", write_text); }

void BM_TextRead(benchmark::State& state) {
    timed_read(state, ".txt", write_text,
               [&](const std::string& name, std::vector<float>& back) { read_text(name, back, state); });
}

// The floor of any text reader: the file's bytes read whole and each word
// after the how-much-data line converted by std::from_chars, comment lines
// passed over, nothing else.
void BM_FromCharsFloor(benchmark::State& state) {
    std::vector<char> bytes;
    timed_read(state, ".txt", write_text, [&](const std::string& name, std::vector<float>& back) {
        bytes.resize(std::filesystem::file_size(name));
        std::FILE* f = std::fopen(name.c_str(), "rb");
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        const char* p = bytes.data();
        const char* const end = p + got;
        p = std::find(p, end, ';');
        std::size_t k = 0;
        while (p < end && k < back.size()) {
            while (p < end && (*p == ' ' || *p == '\n' || *p == ';' || *p == '!')) {
                if (*p == '!') p = std::find(p, end, '\n');  // a comment line
                else ++p;
            }
            // The file gives the rows in turn; the vector is column-major.
            const std::size_t at = k / cols + (k % cols) * static_cast<std::size_t>(rows);
            const auto r = std::from_chars(p, end, back[at]);
            if (r.ec != std::errc()) break;
            p = r.ptr;
            ++k;
        }
        benchmark::DoNotOptimize(back.data());
    });
}

void BM_HarWrite(benchmark::State& state) { timed_write(state, ".har", write_har); }

void BM_HarRead(benchmark::State& state) {
    timed_read(state, ".har", write_har, [](const std::string& name, std::vector<float>& back) {
        bench_har::open_har_unit(61, name, false);
        headers::register_header_data_obj(61, "BIG", std::nullopt, har_args(back));
        headers::read_header_data(61, "BIG");
        bench_har::close_har_unit(61);
    });
}

}  // namespace

BENCHMARK(BM_TextWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FromCharsFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HarWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HarRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
