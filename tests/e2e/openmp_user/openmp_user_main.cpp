// openmp_user: writes the number of threads the OpenMP runtime gives it.
#include <omp.h>

#include <cstdio>

int main() {
    std::printf("threads %d\n", omp_get_max_threads());
    return 0;
}
