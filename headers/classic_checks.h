// Vocabulary and checks of the classic Header Array routines: the two-character
// data-type codes of headers and the questions over them, the description of a
// code in words, and the judgement whether the sizes and the type letter of data
// found on a file suit what a caller wants (with the explanation printed for the
// user; the caller decides whether to stop).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace headers {

// ---- data-type codes ----------------------------------------------------------
// A code matches when its first two characters are the code and the rest of the
// field is blank; case matters.
bool datatpischar(std::string_view dtype);
bool datatpisint(std::string_view dtype);
bool datatpisrealsingle(std::string_view dtype);
bool datatpisdouble(std::string_view dtype);
bool datatpisreal(std::string_view dtype);
bool datatphasseteltinfo(std::string_view dtype);
bool datatpis7dim(std::string_view dtype);
bool datatpis2dim(std::string_view dtype);
bool datatpisv3(std::string_view dtype);

// descstring receives the description blank-padded or cut to its length (its
// size; an empty string receives the whole text) and lendescstring the length
// of the whole text. A code of no class leaves both as they were.
void descdatatype(std::string_view dtype, std::string& descstring, int& lendescstring);

// ---- sizes ----------------------------------------------------------------------
inline constexpr int size_entries = 15;

// rqsz: 15 required sizes; flsz: found sizes, meaningful in the first fldim.
void zvchmd2(std::span<const std::int32_t> rqsz, int fldim, std::span<const std::int32_t> flsz,
             std::string_view dataslicestring, bool& szok, bool& perfm, std::string& errmes);
void zvchmd(std::span<const std::int32_t> rqsz, int fldim, std::span<const std::int32_t> flsz, bool& szok,
            bool& perfm, std::string& errmes);
// 8-byte sizes; zvchmd2i8 first sets entries fldim+1 to 15 of flsz to 1.
void zvchmd2i8(std::span<const std::int64_t> rqsz, int fldim, std::span<std::int64_t> flsz,
               std::string_view dataslicestring, bool& szok, bool& perfm, std::string& errmes);
void zvchmdi8(std::span<const std::int64_t> rqsz, int fldim, std::span<std::int64_t> flsz, bool& szok,
              bool& perfm, std::string& errmes);

// ---- type letters ---------------------------------------------------------------
// dtok: data of type newtp found on a file may be used where extp is expected.
void zvcdt2(bool needexact, std::string_view extp, std::string_view newtp, bool& dtok, std::string& errmes);
void zvcdt(std::string_view extp, std::string_view newtp, bool& dtok, std::string& errmes);

}  // namespace headers
