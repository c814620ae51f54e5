// The command line of a benchmark that runs the program: options that take
// the word after them (--program PROGRAM, --baseline PROGRAM, --repeats K,
// ...) and the other words.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// Puts the word after each option named in `values` into its string; the
// other words, in their order, are returned. An option without its word
// throws std::invalid_argument.
inline std::vector<std::string> take_options(int argc, char** argv, const std::map<std::string, std::string*>& values) {
    std::vector<std::string> words;
    for (int a = 1; a < argc; ++a) {
        const auto option = values.find(argv[a]);
        if (option == values.end()) {
            words.emplace_back(argv[a]);
            continue;
        }
        if (a + 1 >= argc) throw std::invalid_argument(std::string(argv[a]) + " needs a value");
        *option->second = argv[++a];
    }
    return words;
}

}  // namespace bench
