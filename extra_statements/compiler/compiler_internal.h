// The state of one call of the expression compiler, shared by its parts:
// the entry and main loop (compiler.cpp), state 2 with the operators
// (compiler_operators.cpp) and state 1 with the operands, conditions and
// function calls (compiler_operands.cpp).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extra_statements/compiler/compiler.h"
#include "extra_statements/compiler/token_readers.h"

namespace extra_statements::compiler_detail {

inline constexpr std::string_view fhrwov2_name = "FHRWOV2";
inline constexpr int dstmap = 100;

// What the caller passed, as the compiler uses it.
struct call_arguments {
    bool ismyrax = false, iskyjw = false;
    std::string caller;
    bool iseq = false, isud = false, isfm = false, isbs = false, issm = false;
    int rdunit = 0;
    bool checkargsareasexpected = false;
    int rdst = 1, rdend = 0;
    std::span<const char> vkeep;
    bool dzfat = false;
    int veskip = 0, inskip = 0;
    const model_names* names = nullptr;
    std::span<const char> cstp;
    bool useintvt = false;
    bool findaritherrorexp = false;
    searched_operation searched = op_divz;
    std::array<int, searched_operations> wanted{};  // the occurrence numbers, by operation
};

// The outputs of the call.
struct call_results {
    bool isdvbz = false;
    int anxst = 0, anxend = 0, nquant = 0;
    bool errorfound = false;
    int errorexpend = 0, lenerrorexp1 = 0, lenerrorexp2 = 0;
};

// One token as fhnxt3 returns it.
struct current_token {
    std::string tktp;
    int tkint = 0;
    std::string tkop;
    int tkindn = 0, tksetn = 0;
    bool tkcond = false;
    int tknvie = 0;
    token_arguments args{dstmap, "DSTMAP local to FHRWOV"};
    std::string chr = std::string(24, ' ');
    int lchar = 0;
};

struct compile_call {
    call_arguments a;
    call_results r;
    std::string* errmes = nullptr;

    // The statement's cells as the caller stored them: input[p - 1] is the
    // cell at position p, for p = 1..rdend (positions below rdst are blank).
    std::vector<std::string> input;

    // The main loop.
    int state = -1;
    int pstate = -1;  // the state in which the previous token was handled
    int stpos = 0, nxtpos = 0;
    current_token tk;
    bool ended = false;  // the statement ended, or the search found its occurrence

    // State of the statement being compiled, kept across its tokens.
    bool lhsnxt = false, assnxt = false;
    int neall = 0, nvsum = 0;
    bool finexp = false;
    int leqexp = 0;
    int localtpinsk = 0;
    std::array<int, searched_operations> counted{};  // occurrences met so far, by operation
    int iins_indexno = 0;
    int iestart = 0;  // first vesk cell of the index expression of an IN test

    std::span<const std::string> cells() const { return std::span<const std::string>(input); }
    int input_dim() const { return static_cast<int>(input.size()); }
};

// The states, by the part that handles them.
void state_operator(compile_call& c);   // state 2
void state_operand(compile_call& c);    // state 1
void state_in(compile_call& c);         // state 26
void state_in_set(compile_call& c);     // state 27
void state_function(compile_call& c);   // states 6, 7 and 8

// Pushes the operator just read (name and cells) on the operator stacks.
void push_operator(compile_call& c, std::string_view name);

// Copies the current token's cells onto the value-token stack above tpvesk.
void copy_token_cells(compile_call& c);

// Counts one occurrence of a searched operation; true when it is the one
// searched for, which is then recorded as found: the operands are the top
// value (lenerrorexp2) and, for two operands, the one below (lenerrorexp1).
bool count_occurrence(compile_call& c, searched_operation op, bool two_operands);

// Compiles a statement; the result and the counts are in c.
void compile(compile_call& c);

}  // namespace extra_statements::compiler_detail
