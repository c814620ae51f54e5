// The solver program of the toy model, `toy`: the run driver with the toy
// model's code. Its auxiliary files toy.axs and toy.axt sit beside it.
#include "driver/driver.h"
#include "models/toy/toy_model.h"

int main(int argc, char** argv) { return driver::program_main(argc, argv, model::toy::make_toy_model); }
