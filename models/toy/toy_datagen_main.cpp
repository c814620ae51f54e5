// toy_datagen <output directory>: writes the toy model's data set
// (toydata.har) and its Newton variant's (toynewtondata.har) into the
// directory. Exit status 0 on success, 1 on a bad
// command line or a file that cannot be written.
#include <exception>
#include <iostream>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "models/toy/toy_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: toy_datagen <output directory>\n";
        return 1;
    }
    try {
        model::toy::write_toy_data(argv[1]);
        model::toy::write_toy_newton_data(argv[1]);
    } catch (const base::RunEnd& e) {
        std::cerr << "toy_datagen: writing failed: " << e.message << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "toy_datagen: " << e.what() << "\n";
        return 1;
    }
    files::reset_units();
    return 0;
}
