// Positions over argument subsets. kytricss moves the values of a "small"
// array, a selection of a "big" array over subsets or single elements of its
// arguments, between the big array and a flat vector that holds the small
// array in column-major order (first argument fastest). The text reader and
// writer, the Display file writer and the set-mapping writer use it to gather
// a selection into a vector ("f") or to scatter a vector into the big array
// ("t"). fhdfor gives the column-major position of one element of an array of
// up to 10 dimensions. Nothing here keeps state.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace text_data {

using tricss_dims = std::array<std::int64_t, 15>;

// The big array, flat and column-major: exactly one of the four kinds is in
// use (its flag set); the size of its span is its length. Strings in chararr
// are lenstringsinmemory characters each; the part moved begins at character
// charstpos of each string and is lenstringstotransfer long.
struct tricss_big_array {
    bool usesinglearr = false;
    std::span<float> singlearr;
    bool usedoublearr = false;
    std::span<double> doublearr;
    bool useintarr = false;
    std::span<std::int32_t> intarr;
    bool usechararr = false;
    std::span<char> chararr;
    std::int32_t lenstringsinmemory = 1;
    std::int32_t charstpos = 1;
    std::int32_t lenstringstotransfer = 1;
};

// The vectors that hold the small array; the size of each span is its
// declared length. A real big array uses sdvect when usesdvect is set, else
// svect; an integer one sivect; strings scvect. Each name is that of the
// program parameter that sizes the vector, reported when it is too short;
// "?" stands for a vector that no parameter sizes.
struct tricss_vectors {
    std::span<float> svect;
    std::string_view dname = "?";
    bool usesdvect = false;
    std::span<double> sdvect;
    std::string_view ddname = "?";
    std::span<std::int32_t> sivect;
    std::string_view diname = "?";
    std::span<char> scvect;
    std::string_view dcname = "?";
};

// The subset steps of each dimension. nssmap(d): 0 no subset; n > 0 a chain
// of n non-intertemporal steps; n < 0 a chain of |n| intertemporal steps. The
// steps of all dimensions follow one another in ssmpsk (its size is dmpsk):
// dimension d's are entries mapsk(d)+1 .. mapsk(d)+|nssmap(d)|, mapsk(1) = 0,
// mapsk(d+1) = mapsk(d) + |nssmap(d)|. A non-intertemporal step holds the
// offset of its map in the subset-map store ssmp (ssmp(offset + k) is the
// position in the next larger set of element k of the smaller one); an
// intertemporal step holds the subset's number, and ssios(subset) is the
// subset's offset within the larger set. All 1-based.
struct tricss_subsets {
    std::span<const std::int64_t> ssmp;
    std::array<std::int32_t, 15> nssmap{};
    std::span<const std::int64_t> ssmpsk;
    std::span<const std::int64_t> ssios;
};

// act "f": vector := the selection of the big array; "t": the selection of
// the big array := vector. Dimension d of the small array has extent
// dimsmallarray(d) and starts at bigstposarray(d) of the big dimension when
// it has no subset steps (a single element: extent 1, start its position).
// At most 9 dimensions are walked (bignumdims); dimensions 10 to 15 must have
// extent 1. Every argument and every position reached through the subset
// maps is checked against the map store, the offsets and the big array
// before the first value moves: a failed call changes nothing. Failures stop
// the run ("KYTRICSS", program error); a vector too short for a named
// parameter is reported through incpar.
void kytricss(std::string_view act, std::int32_t bignumdims, const tricss_vectors& vectors,
              const tricss_dims& dimsmallarray, const tricss_big_array& big, const tricss_dims& dimbigarray,
              const tricss_dims& bigstposarray, const tricss_subsets& subsets, std::string& errmes);

// The column-major position of element (i(1), ..., i(n)) of an array whose
// dimensions have the sizes m(1), ..., m(n): 1 for n = 0, else
// i(1) + (i(2)-1)*m(1) + ... + (i(n)-1)*m(1)*...*m(n-1); m(n) never enters.
// Computed in 64 bits: a position outside the 4-byte range stops the run
// (program error), as does n outside 0 to 10.
std::int32_t fhdfor(std::int32_t n, const std::array<std::int32_t, 10>& i, const std::array<std::int32_t, 10>& m,
                    std::string& errmes);

}  // namespace text_data
