// quota_datagen <output directory>: writes the quota model's data set
// (quotadata.har) into the directory. Exit status 0 on success, 1 on a bad
// command line or a file that cannot be written.
#include <exception>
#include <iostream>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "models/quota/quota_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quota_datagen <output directory>\n";
        return 1;
    }
    try {
        model::quota::write_quota_data(argv[1]);
    } catch (const base::RunEnd& e) {
        std::cerr << "quota_datagen: writing failed: " << e.message << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "quota_datagen: " << e.what() << "\n";
        return 1;
    }
    files::reset_units();
    return 0;
}
