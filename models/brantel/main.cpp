// The Brantel solver program, brantel_old: the run driver with the Brantel
// model's code. Its auxiliary files brantel_old.axs and brantel_old.axt sit
// beside it.
#include "driver/driver.h"
#include "models/brantel/groups.h"

int main(int argc, char** argv) { return driver::program_main(argc, argv, model::brantel::make_brantel_model); }
