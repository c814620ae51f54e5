#include "shocks/shock_statement.h"
