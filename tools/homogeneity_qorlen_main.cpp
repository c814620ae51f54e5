// qorlen: one of the three programs that check an automated homogeneity
// simulation for the solver (see tools/homogeneity_siblings.h).
#include <string>
#include <vector>

#include "tools/homogeneity_siblings.h"

int main(int argc, char** argv) { return tools::qorlen_main(std::vector<std::string>(argv + 1, argv + argc)); }
