// Where the analysis of the step's matrix spends its time: wall-clock seconds
// of the last ma48a_clean call split into the matching, the block form (with
// the test whether the saved one still fits) and the pivot searches of all
// blocks. Read by the benchmark only; filled on every call.
#pragma once

#include <chrono>

namespace lu {

struct analysis_timing_record {
    double matching = 0.0;
    double block_form = 0.0;
    double block_search = 0.0;
    double total = 0.0;
    void reset() { *this = analysis_timing_record{}; }
};
inline analysis_timing_record analysis_timing;

// Adds the wall-clock time of its life to one field of analysis_timing.
class analysis_timer {
public:
    explicit analysis_timer(double& field) : field_(field), start_(std::chrono::steady_clock::now()) {}
    ~analysis_timer() {
        field_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    analysis_timer(const analysis_timer&) = delete;
    analysis_timer& operator=(const analysis_timer&) = delete;

private:
    double& field_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace lu
