// quota_auxwriter <description> <output stem>: writes the auxiliary files
// <stem>.axs and <stem>.axt from the model description, with the identity of
// the quota program.
#include "models/quota/identity.h"
#include "tools/aux_writer_program.h"

int main(int argc, char** argv) {
    return tools::aux_writer_main("quota_auxwriter", argc, argv, model::quota::quota_identity);
}
