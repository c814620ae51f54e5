// Adding one step's solution into the multi-step solution: kycbsl on 10^5 to
// 10^7 columns of one percentage-change variable and one change variable (half
// the columns each), Euler's and Gragg's later steps, for the cumulative index
// and a subtotal. Nothing goes wrong in the columns, so the time is that of
// the combining and of its checks of the floating-point flags; the time per
// column shows what a check costs beside the arithmetic.
#include <benchmark/benchmark.h>

#include <cfenv>
#include <cstdint>
#include <string>
#include <vector>

#include "base/arith.h"
#include "memory/solution_arrays.h"
#include "memory/work_array.h"
#include "multistep/combine.h"

namespace {

struct step_arrays {
    std::vector<std::int32_t> ncp;
    std::vector<char> tp{'p', 'c'};
    std::vector<std::string> nam{"xp", "xc"};
    std::vector<std::int32_t> nind{0, 0};
    std::vector<std::int32_t> stn{0};
    memory::work_array<float, 3> mstsol;
    memory::work_array<float, 2> lstsol;
    std::vector<float> fulsol;
    int columns;

    explicit step_arrays(int n) : ncp{n / 2, n - n / 2}, fulsol(static_cast<std::size_t>(n), 0.0025F), columns(n) {
        mstsol.allocate({n, 2, 1}, 1.0F);
        lstsol.allocate({n, 2}, 0.5F);
    }
    multistep::backsolved_list list() const { return {2, ncp, tp, nam, nind, stn, {}, {}, {}, {}}; }
};

// range(0): columns; range(1): 0 Euler, 1 Gragg; range(2): subtotal index.
void BM_kycbsl(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool gragg = state.range(1) == 1;
    const int ksubto = static_cast<int>(state.range(2));
    step_arrays a(n);
    const multistep::backsolved_list list = a.list();
    base::reset_ieee();
    for (auto _ : state) {
        int tbcol = n;
        bool scpvoc = false;
        std::string errmes;
        multistep::kycbsl(n, tbcol, 1, a.mstsol, 1, a.fulsol, n, a.lstsol, false, {}, list,
                          gragg ? "gragg " : "euler ", 2, 2, 4, scpvoc, 1, ksubto, errmes);
        benchmark::DoNotOptimize(a.mstsol(1, 1, 1));
    }
    // The values grow slowly over the iterations; a flag raised would time
    // the reporting instead of the combining.
    if (std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) != 0) state.SkipWithError("a flag was raised");
    // Seconds per column (printed with its prefix: 280n is 280 ns).
    state.counters["per_column"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_kycbsl)
    ->ArgsProduct({{100'000, 1'000'000, 10'000'000}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
