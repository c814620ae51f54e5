// Throughput of Header Array writes and reads of a large real array (100 MB),
// stored in full and sparse, beside a plain read and a plain write of the same
// file's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/har_bench_units.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/read_header_methods.h"

namespace {

constexpr std::int32_t d1 = 500, d2 = 500, d3 = 100;  // 25 million reals
// The braces make the first factor 64-bit, so this product and the byte totals built on it are
// computed in 64 bits. One pass counts 25,000,000 * 4 = 100,000,000 bytes, and 22 iterations
// already exceed a 32-bit integer.
constexpr std::int64_t count = std::int64_t{d1} * d2 * d3;

// The process id keeps two benchmark processes running at once off each other's file. Within one
// process the benchmarks share the name, so each writes the file before using it and removes it at
// its end.
std::string bench_file() { return (std::filesystem::temp_directory_path() / ("har_bench_" + std::to_string(getpid()) + ".har")).string(); }

using bench_har::close_har_unit;
using bench_har::open_har_unit;

// In the sparse form one element in ten is set: k = 3 gives 3.5, k = 13 gives 13.5 and the rest
// stay zero. The added 0.5 keeps the full form free of zeros, as at k = 1000, where the remainder
// is 0.
std::vector<float> values(bool sparse) {
    std::vector<float> v(static_cast<std::size_t>(count), 0.0f);
    for (std::int64_t k = 0; k < count; ++k) {
        if (!sparse || k % 10 == 3) v[static_cast<std::size_t>(k)] = static_cast<float>(k % 1000) + 0.5f;
    }
    return v;
}

// The span refers to the caller's vector without copying it, so v must outlive the header calls
// and keep its count elements, the product of the three dimensions.
headers::set_data_args args(std::vector<float>& v) {
    headers::set_data_args a;
    a.array = std::span<float>(v);
    a.data_dim = std::vector<std::int32_t>{d1, d2, d3};
    return a;
}

void write_file(const std::string& name, std::vector<float>& v) {
    open_har_unit(60, name, true);
    headers::set_header_data_obj(60, "BIG", "r", std::nullopt, args(v));
    headers::write_header_to_file(60, "BIG");
    close_har_unit(60);
}

void BM_Write(benchmark::State& state) {
    auto v = values(state.range(0) != 0);
    const std::string name = bench_file();
    for (auto _ : state) {
        // The resets, the opening and the closing lie inside the timed loop, so they are part of
        // the measured time.
        files::reset_units();
        headers::reset_headers_state();
        write_file(name, v);
    }
    // The bytes are those of the full array even when it is stored sparse, so both rates are per
    // element of data and not per byte of file.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count * 4);
    std::filesystem::remove(name);
}

void BM_Read(benchmark::State& state) {
    auto v = values(state.range(0) != 0);
    const std::string name = bench_file();
    write_file(name, v);
    std::vector<float> back(static_cast<std::size_t>(count));
    for (auto _ : state) {
        // The first pass clears what the untimed write_file left behind, later passes what the
        // previous read left.
        files::reset_units();
        headers::reset_headers_state();
        open_har_unit(61, name, false);
        // The destination is registered under the unit and header name first, because the read
        // call itself names no array.
        headers::register_header_data_obj(61, "BIG", std::nullopt, args(back));
        headers::read_header_data(61, "BIG");
        close_har_unit(61);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count * 4);
    std::filesystem::remove(name);
}

// The same file's bytes read plainly, for comparison.
void BM_PlainRead(benchmark::State& state) {
    auto v = values(state.range(0) != 0);
    const std::string name = bench_file();
    write_file(name, v);
    // The buffer takes the file's actual size, while the rate below still counts the full array,
    // which keeps it comparable with BM_Read.
    std::vector<char> buffer(std::filesystem::file_size(name));
    for (auto _ : state) {
        std::ifstream in(name, std::ios::binary);
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count * 4);
    std::filesystem::remove(name);
}

// The same file's bytes written plainly, for comparison.
void BM_PlainWrite(benchmark::State& state) {
    auto v = values(state.range(0) != 0);
    const std::string name = bench_file();
    write_file(name, v);
    std::vector<char> buffer(std::filesystem::file_size(name));
    {
        // The inner scope closes this stream before the loop truncates the same file.
        std::ifstream in(name, std::ios::binary);
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    }
    for (auto _ : state) {
        // The stream is destroyed at the end of each pass, so flushing and closing it are timed
        // too.
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count * 4);
    std::filesystem::remove(name);
}

}  // namespace

// Argument 0: full storage; 1: mostly zero, stored sparse.
BENCHMARK(BM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
