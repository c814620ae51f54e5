// The check, at the end of a multi-step calculation, of a subinterval and of
// the run, that every shocked component of the solution equals its shock and
// every exogenous component not shocked is zero. A failure is recorded here
// and reported by the run driver at the end of the run, after every file is
// written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

inline constexpr int llshsolcheckmess = 80;

struct shsolcheck1_record {
    bool shsolcheckfatalerror = false;
    float shsolcheckerrorreal = 0.0F;
    std::int32_t numshsolfatalerrors = 0;
    void reset() { *this = shsolcheck1_record{}; }
};
inline shsolcheck1_record shsolcheck1;

struct shsolcheck2_record {
    // The lines that describe the first failure (blank where unused).
    std::array<std::string, 5> shsolcheckmess = blank_lines();
    void reset() { *this = shsolcheck2_record{}; }
    static std::array<std::string, 5> blank_lines() {
        std::array<std::string, 5> lines;
        lines.fill(std::string(llshsolcheckmess, ' '));
        return lines;
    }
};
inline shsolcheck2_record shsolcheck2;

// whencalled "endmstsl" (the solution of calculation kmstsl, 1..dmstsl, for the
// current subinterval), "endint" (the cumulative solution at the end of
// subinterval ksint) or "end" (the final cumulative solution, whose shocked
// components then get their exact shocks). Reads the closure and shocks of the
// SWK file on swkun and the module state (memory::jwinc1, jwinc5, the model's
// variable table). Failures are recorded in shsolcheck1/shsolcheck2, never
// stopped on; inconsistencies stop the run (program error).
void kycshs(std::string_view whencalled, int swkun, int kmstsl, int ksint, bool pgdocpsim, double sidone,
            double silen, std::string& errmes);

// A component list of the condensed variables: per variable the number of
// chosen components, and the chosen components' numbers (increasing within a
// variable) for the variables with some but not all components chosen.
struct component_list_view {
    std::span<const std::int32_t> count;
    std::span<const std::int32_t> list;
    int total = 0;  // entries of list in use
};

// What the check walks, without files or module state (kycshs fills it).
struct shock_check_input {
    // The model's variables in order: status and component count.
    std::span<const char> vcstat;
    std::span<const std::int32_t> ncp;
    // The condensed variables (status "c", numbered in that order): names,
    // components and current exogenous counts.
    int numcvc = 0;
    std::span<const std::string> cvcnam;
    std::span<const std::int32_t> cvcncp;
    std::span<const std::int32_t> excmp;
    // Exogenous and shocked components as the SWK file holds them, and the
    // shocked components of the lists in use.
    component_list_view orig_exogenous;
    component_list_view orig_shocked;
    component_list_view use_shocked;
    // The shocks to compare with, in the order of the lists in use.
    std::span<const float> useshock;
    int usetshock = 0;
    // The solution checked (written for "end"), tbcol columns.
    std::span<float> solution;
    int tbcol = 0;
    // The label of component k of variable v of the model table (v counts
    // every model variable, not only the condensed ones).
    std::function<std::string(int v, int k)> label;
};

// The walk and the recording of kycshs on prepared input.
void check_shocked_components(std::string_view whencalled, int kmstsl, int ksint, const shock_check_input& in,
                              std::string& errmes);

}  // namespace multistep
