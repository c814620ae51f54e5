// Writer of the toy model's data set through the project's Header Array
// writer.
#include "models/toy/toy_data.h"

#include <array>

#include "headers/real_vectors_file.h"

namespace model::toy {

void write_toy_data(const std::filesystem::path& outdir) {
    const std::array<headers::real_vector_header, 1> headers_{{{"XLEV", toy_x_levels, "Levels of X"}}};
    headers::write_real_vectors_file(outdir / "toydata.har", headers_);
}

void write_toy_newton_data(const std::filesystem::path& outdir) {
    const std::array<headers::real_vector_header, 2> headers_{
        {{"XLEV", toy_x_levels, "Levels of X"}, {"YLEV", toy_y_levels, "Levels of Y"}}};
    headers::write_real_vectors_file(outdir / "toynewtondata.har", headers_);
}

}  // namespace model::toy
