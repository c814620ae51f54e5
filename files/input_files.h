// The files that the run reads: data files, the Command file, the auxiliary
// files, the Stored-input file. A new file never replaces one of them; the
// openers and the record of outputs both ask here what a name is to the run.
#pragma once

#include <string>
#include <string_view>

namespace files {

// Names the run reads; `use` says what the run reads it as, for the refusal.
void register_input_file(std::string_view name, std::string_view use);
// Takes back a registration made with exactly this name and use, once the run
// knows that it does not read that file after all.
void unregister_input_file(std::string_view name, std::string_view use);
void clear_input_files();
// What the run reads this file as, or "" when it does not read it.
std::string input_use_of(std::string_view name);

}  // namespace files
