#include "results/results_state.h"
