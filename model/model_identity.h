// What identifies a model's program: the program's identity text, the model
// name (the stem of its auxiliary files) and the creation stamp that its
// auxiliary files must carry. Each program carries its model's own, and the
// writer of the auxiliary files writes the same.
#pragma once

#include <string_view>

namespace model {

struct model_identity {
    // The program's informative text, echoed at the start of every run and
    // written into the temporary LOG header (a 70-character field).
    std::string_view identity_text;
    // Default name of the auxiliary files beside the program.
    std::string_view model_name;
    // Creation stamp of the auxiliary files (a 40-character field).
    std::string_view creation_stamp;
};

}  // namespace model
