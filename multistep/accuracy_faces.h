// kyface: the accuracy face numbers of a simulation solved by three multi-step
// calculations, and the decision whether the accuracy is too low.
//
// A face number is a mark from 0 to 10 worked out from a figures distribution
// (element f counts the results that agree to exactly f figures; only the
// elements 0 .. machf count): the score is ten times the average figures,
// rounded to the nearest integer (halves away from zero), and the score table
// gives the mark. A distribution that counts nothing gives -1 (no face number).
//
// kyface prints the variables' and/or data face numbers, applies the minimums
// given on the command line (base::kybas1: minvface..., mindface...,
// minoallvface..., minoalldface...; a face number below one stops the run as a
// user error), and when the accuracy is too low either stops at once ("E-Accuracy
// too low") or, at the last subinterval and for the overall face numbers, sets
// kylowacc.programaccuracytoolow so that the run completes its files and the
// run driver's "veryend" call then ends it (exit 1). With fewer than three
// calculations nothing is done.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// The deferred low-accuracy flag: false at start-up (the run driver resets
// it), set true by kyface (never false again), read by the run driver at the
// end of the run, which then calls kyface("veryend", ...).
struct kylowacc_block {
    bool programaccuracytoolow = false;
};
inline kylowacc_block kylowacc;

// The face number (0 .. 10) of the distribution npfig(0 .. machf) (npfig must
// hold at least machf + 1 counts), or -1 when it counts nothing. A score above
// 60 stops the run as a program error ("E-ScoreDeterminingFaceNo too large").
std::int32_t accuracy_face_number(std::span<const std::int32_t> npfig, std::int32_t machf, std::string& errmes);

// whencalled: "endint" (end of a subinterval, case 'b'), "end" (overall
// summaries, case 'v' or 'd') or "veryend" (end of the run: prints the
// closing texts and stops with "E-Accuracy too low").
// kase: 'b' both face numbers, 'v' the variables' only, 'd' the data's only.
// dnpfig, vnpfig: the data's and variables' figures distributions, indices
// 0 .. mmfig (an excluded one may be empty). mmfig at most 20.
void kyface(std::string_view whencalled, char kase, std::int32_t nmstsl, bool autacc, std::int32_t ksint,
            std::int32_t nsint, std::int32_t mmfig, std::span<const std::int32_t> dnpfig,
            std::span<const std::int32_t> vnpfig, std::string& errmes);

}  // namespace multistep
