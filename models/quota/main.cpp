// The solver program of the complementarity model, `quota`: the run driver
// with the quota model's code. Its auxiliary files quota.axs and quota.axt
// sit beside it.
#include "driver/driver.h"
#include "models/quota/quota_model.h"

int main(int argc, char** argv) { return driver::program_main(argc, argv, model::quota::make_quota_model); }
