// Named facts of the program and of the platform it runs on, asked by key, so
// that record sizes, character codes, page sizes, the directory separator and
// the integer range are fixed in one place.
//
// Text outputs and `errmes` follow the package's fixed-length convention: the
// std::string's size is the declared length, and a value is stored cut or
// blank-padded to it (an empty `errmes` simply receives the message).
#pragma once

#include <string>
#include <string_view>

namespace base {

// The integer fact named by `key` (compared exactly, trailing blanks of the
// key ignored). Any other key stops the run with "E-Unexpected key".
void zvbnf1(std::string_view key, int& value, std::string& errmes);

// The text fact named by `key`: `chst` receives the text, `length` its full
// length (also when `chst` is shorter). Any other key reports it and stops the
// run with "E-Unexpected key".
void zvbnfc(std::string_view key, std::string& chst, int& length, std::string& errmes);

// The name of the operating system the program was built for: "unix".
void zvwopsys(std::string& opsys);

}  // namespace base
