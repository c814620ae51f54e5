// brantel_auxwriter <description> <output stem>: writes the auxiliary files
// <stem>.axs and <stem>.axt from the model description, with the identity of
// the brantel program.
#include "models/brantel/identity.h"
#include "tools/aux_writer_program.h"

int main(int argc, char** argv) { return tools::aux_writer_main("brantel_auxwriter", argc, argv, model::brantel::brantel_identity); }
