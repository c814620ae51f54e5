// The seed corpus of the Header Array reader's fuzz target: small, valid
// files of both header versions, full and sparse storage, and the data types
// the writer offers, written by the project's own writer.
#pragma once

#include <string>
#include <vector>

namespace har_fuzz {

struct seed_file {
    std::string name;   // file name inside the corpus directory
    int headers = 0;    // headers on the file
};

// Writes every seed file into directory (which must exist) and returns them.
// Resets the module state before and after.
std::vector<seed_file> write_seed_corpus(const std::string& directory);

}  // namespace har_fuzz
