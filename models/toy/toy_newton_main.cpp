// The solver program of the toy model's Newton variant, `toy_newton`: the run
// driver with the variant's code. Its auxiliary files toy_newton.axs and
// toy_newton.axt sit beside it.
#include "driver/driver.h"
#include "models/toy/toy_newton_model.h"

int main(int argc, char** argv) { return driver::program_main(argc, argv, model::toy_newton::make_toy_newton_model); }
