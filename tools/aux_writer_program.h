// The writer of auxiliary files as a program, for a model's folder to make
// its own writer with its program's identity.
#pragma once

#include <string_view>

#include "model/model_identity.h"

namespace tools {

// Runs the writer on the command line `argv` (<description> <output stem>)
// with `identity`, the identity of the model's program; `program` names the
// writer in its messages. Returns the exit status.
int aux_writer_main(std::string_view program, int argc, char** argv, const model::model_identity& identity);

}  // namespace tools
