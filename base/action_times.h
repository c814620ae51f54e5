// CPU (or wall-clock) time of each model action: each formula ("fm"),
// submatrix ("sm"), backsolve ("bs") and update ("ud"), when the Command file
// says "CPU = each-action ;". A statement routine takes a start value with
// kyicpu1act before its work and records and prints its time with kycpu1act
// after it; the run driver asks kycpu1act (igno < 0) for the longest actions
// of a kind after the phase of a pass.
//
// The statement, coefficient, variable and equation tables and the times
// themselves belong to the model tables (the formula table and module
// fhkycom1), which start-up registers here (set_action_time_tables); there is
// no second copy of the times. A recording that needs them before they are
// registered ends the run as a program error.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace base {

// One of the submatrices with the largest CPU times so far.
struct tpsmcpuinfo {
    std::int32_t vcno = 0;
    std::int32_t eqno = 0;
    float cputime = 0.0F;
};

// Views of the model tables (1-based numbers index element n-1), taken afresh
// at every call, since the run driver allocates the time columns only when
// each action is timed.
struct action_time_tables {
    std::span<const std::string> igtp;   // statement type, 2 characters
    std::span<const std::int32_t> igtbn; // number within its own table
    std::span<const std::int32_t> iglno; // line number in the MYX file
    std::span<const std::int32_t> fmlscn; // left-hand coefficient of a formula, 0 when none
    std::span<const char> fmtp;          // formula kind: 'u' model, 'e' condensation
    std::span<const std::int32_t> udlscn; // coefficient an update updates
    std::span<const std::int32_t> vcbseq; // equation that backsolves a variable
    std::span<const std::string> csnam;  // coefficient names
    std::span<const std::string> vcnam;  // variable names
    std::span<const std::string> eqnam;  // equation names
    int numfm = 0, numvc = 0, numcs = 0;
    // Threads used for each kind; above 1, the kind is timed by the wall clock.
    int numthreadsforfm = 1, numthreadsforsm = 1, numthreadsforbs = 1, numthreadsforud = 1;

    // The times kept: seconds of the latest run of each formula (by formula
    // number), backsolve (by variable number) and update (by coefficient
    // number), and the slowest submatrices with the smallest time among them
    // and its slot (0 while the list is empty).
    std::span<float> fmcputime;
    std::span<float> vcbscputime;
    std::span<float> csudcputime;
    std::span<tpsmcpuinfo> smtopcpuinfo;  // 10 entries
    float* minsmtopcputime = nullptr;
    std::int32_t* minsmtopcpupos = nullptr;
};
void set_action_time_tables(std::function<action_time_tables()> tables);

void kyicpu1act(std::string_view acttp, double& startcpuvalue, std::string& errmes);
void kycpu1act(std::string_view acttp, double startcpuvalue, int igno, int vcno, std::string& errmes);
void kycpu1actcpustring(float cpuseconds, std::string& cpustring, std::string& errmes);
void kycpu1actstring(std::string_view acttp, int igno, std::string_view varname, std::string& actstring,
                     std::string& errmes);

}  // namespace base
