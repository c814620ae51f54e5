// The toy model's data set, written at build time: one Header Array file,
// toydata.har, the file of the logical file TOYDATA, holding the levels of X
// over COM at header XLEV. Its values, X = (2, 3), make every entry of the
// toy's linear system an exact small number (toy.desc).
#pragma once

#include <array>
#include <filesystem>

namespace model::toy {

// The levels of X over COM = (AGR, MAN).
inline constexpr std::array<float, 2> toy_x_levels{2.0F, 3.0F};

// The levels of Y of the Newton variant, X squared: its data start with
// every equation holding.
inline constexpr std::array<float, 2> toy_y_levels{4.0F, 9.0F};

// Writes toydata.har into outdir (made when missing). Throws
// std::runtime_error naming the file when it cannot be written.
void write_toy_data(const std::filesystem::path& outdir);

// Writes the Newton variant's data set, toynewtondata.har (X at XLEV, Y at
// YLEV), into outdir, as write_toy_data does.
void write_toy_newton_data(const std::filesystem::path& outdir);

}  // namespace model::toy
