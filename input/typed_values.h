// Typed answers: lists of numbers read into arrays (from the terminal, the
// Stored-input file or an open text file), single integers with a lower bound
// or a range, single reals, lists of strings, one-letter choices, and the
// printing of an array of strings one element a line. Every line comes
// through zvinc2, so the Stored-input file, the echo, the stored inputs and
// the comment rule apply to every answer.
//
// Number lines ("zv" style): blanks, tabulation characters and commas separate
// values; a value is V or n*V (n copies of V, n digits only, 0 allowed). Reals
// follow the package's free-format reading; integers are an optional "-" and
// digits. A refused line is shown with "?" under the offending character; in
// recovery mode a terminal answer is asked for again, otherwise the run ends.
//
// Arrays are 1-based in the request: value k goes to element st + (k-1)*jump,
// which is index st + (k-1)*jump - 1 of the span; the span's size is the
// array's declared size.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/real_array_print.h"

namespace input {

void zvinrdia(int readun, std::string_view style, bool usesinglearray, std::span<float> singlearray,
              bool usedoublearray, std::span<double> doublearray, bool useintarray, std::span<std::int32_t> intarray,
              std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok, std::string& errmes);
void zvinrda(int readun, std::string_view style, bool usesinglearray, std::span<float> singlearray,
             bool usedoublearray, std::span<double> doublearray, std::int64_t st, std::int64_t number,
             std::int64_t jump, bool& doneok, std::string& errmes);
void zvinra(int readun, std::string_view style, std::span<float> arr, int st, int number, int jump, bool& doneok,
            std::string& errmes);
void zvinrl(float& real0, std::string& errmes);
void zvini3(int readun, std::string_view style, std::span<std::int32_t> arr, std::int64_t st, std::int64_t number,
            std::int64_t jump, bool& doneok, std::string& errmes);
void zvini2(int readun, std::string_view style, std::span<std::int32_t> arr, int st, int number, int jump,
            bool& doneok, std::string& errmes);
// Integers typed at the terminal or taken from the Stored-input file into
// elements st, st+jump, ... of arr (1-based); a read not done stops the run.
void zvinia(std::span<std::int32_t> arr, int st, int number, int jump, std::string& errmes);
void zvinnt(int& value, std::string& errmes);
void zvinim(int& value, int minval, std::string& errmes);
void zvbet(int low, int high, int& value, std::string& errmes);

// Strings, one a line, into characters charstpos .. charstpos+lenstringstoread-1
// of elements st, st+jump, ... of stringarray (elements of lenstringsinmemory
// characters, at most maxnumstrings of them).
void zvinca(int readun, std::string_view style, std::int64_t maxnumstrings, std::int64_t st, std::int64_t number,
           std::int64_t jump, int lenstringsinmemory, int charstpos, int lenstringstoread, bool& doneok,
           std::string& errmes, std::span<std::string> stringarray);

// One word: V or n*V of the requested kind (double when neither flag is set).
// On refusal, mes says why and errpos is the position within the word.
void zvctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok, std::int64_t& number,
              float& singlevalue, double& doublevalue, std::int32_t& intvalue, std::string& mes, int& errpos);
void zvctmr(std::string_view charst, bool& isok, std::int64_t& number, float& value, std::string& mes, int& errpos);

// A one-character answer that must be one of the characters of chlist (the
// other case of a letter is accepted and returned as chlist has it).
void ansck(std::string& choice, std::string_view chlist, std::string& errmes);

// The case of every letter changed.
void chcs(std::string_view orig, std::string& final_text, std::string& errmes);
void chcs1(char orig, char& final_char, std::string& errmes);

// Elements start .. start+number-1 (1-based) one a line, in output mode act.
void zvtoac(std::string_view act, int unit, std::span<const std::string> array, int start, int number,
            std::string& errmes);

// The real-array printer (base/real_array_print.h), here with the other printers of
// typed values.
using base::zvtoar;

}  // namespace input
