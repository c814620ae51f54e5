// The solver program of the toy model's homogeneous variant, `toy_homo`: the
// run driver with the variant's code. Its auxiliary files toy_homo.axs and
// toy_homo.axt sit beside it.
#include "driver/driver.h"
#include "models/toy/toy_homo_model.h"

int main(int argc, char** argv) { return driver::program_main(argc, argv, model::toy_homo::make_toy_homo_model); }
