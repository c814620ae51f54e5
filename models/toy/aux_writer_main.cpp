// toy_auxwriter <description> <output stem>: writes the auxiliary files
// <stem>.axs and <stem>.axt from the model description, with the identity of
// the toy program.
#include "models/toy/identity.h"
#include "tools/aux_writer_program.h"

int main(int argc, char** argv) { return tools::aux_writer_main("toy_auxwriter", argc, argv, model::toy::toy_identity); }
