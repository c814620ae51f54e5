// The Brantel solver program.
#include <string>
#include <vector>

#include "base/termination.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    try {
        driver::run(args);
    } catch (const base::RunEnd& end) {
        return end.exit_code;
    }
    return 4;  // the run always ends through the termination routine
}
