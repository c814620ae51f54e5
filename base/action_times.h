// CPU (or wall-clock) time of each model action: each formula ("fm"),
// submatrix ("sm"), backsolve ("bs") and update ("ud"), when the Command file
// says "CPU = each-action ;". A statement routine takes a start value with
// kyicpu1act before its work and records and prints its time with kycpu1act
// after it; the run driver asks kycpu1act (igno < 0) for the longest actions
// of a kind after the phase of a pass.
//
// The statement, coefficient, variable and equation tables belong to the model
// tables, which register them here (set_action_time_tables); a recording that
// needs them before they are registered ends the run with a message that says
// so.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Read-only views of the model tables (1-based numbers index element n-1).
struct action_time_tables {
    std::span<const std::string> igtp;   // statement type, 2 characters
    std::span<const int> igtbn;          // number within its own table
    std::span<const int> iglno;          // line number in the MYX file
    std::span<const int> fmlscn;         // left-hand coefficient of a formula, 0 when none
    std::span<const char> fmtp;          // formula kind: 'u' model, 'e' condensation
    std::span<const int> udlscn;         // coefficient an update updates
    std::span<const int> vcbseq;         // equation that backsolves a variable
    std::span<const std::string> csnam;  // coefficient names
    std::span<const std::string> vcnam;  // variable names
    std::span<const std::string> eqnam;  // equation names
    int numfm = 0, numvc = 0, numcs = 0;
    // Threads used for each kind; above 1, the kind is timed by the wall clock.
    int numthreadsforfm = 1, numthreadsforsm = 1, numthreadsforbs = 1, numthreadsforud = 1;
};
void set_action_time_tables(std::function<const action_time_tables&()> tables);

struct tpsmcpuinfo {
    int vcno = 0;
    int eqno = 0;
    float cputime = 0.0f;
};

// The times kept.
struct action_times_module {
    std::vector<float> fmcputime;    // by formula number
    std::vector<float> vcbscputime;  // by variable number
    std::vector<float> csudcputime;  // by coefficient number
    std::vector<tpsmcpuinfo> smtopcpuinfo = std::vector<tpsmcpuinfo>(10);
    float minsmtopcputime = 0.0f;
    int minsmtopcpupos = 0;

    void reset() { *this = action_times_module{}; }
};
inline action_times_module action_times;

void kyicpu1act(std::string_view acttp, double& startcpuvalue, std::string& errmes);
void kycpu1act(std::string_view acttp, double startcpuvalue, int igno, int vcno, std::string& errmes);
void kycpu1actcpustring(float cpuseconds, std::string& cpustring, std::string& errmes);
void kycpu1actstring(std::string_view acttp, int igno, std::string_view varname, std::string& actstring,
                     std::string& errmes);

}  // namespace base
