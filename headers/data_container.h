// The memory side of one subheader (module data_container_types): the array
// that a subheader's data is read into or written from, its shape as the file
// sees it (data_dim), the indexer that walks it in file order and, for
// writing, the count of non-zero elements that decides sparse storage.
//
// Arrays are attached by reference (a span over the caller's storage) and are
// never copied; the container owns an array only when it is handed an owner
// (should_release), and then keeps it alive until it is destroyed. Character
// data ("c") is one run of characters, c_len per string; its indexer has one
// more dimension than data_dim: the characters of one string come first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "base/str.h"
#include "headers/indexer.h"

namespace headers {

// A 4-byte logical: 0 false, any other value true.
struct logical4 {
    std::int32_t v = 0;
    explicit operator bool() const { return v != 0; }
};

// The attached array; the alternatives follow the type letters
// r, d, i, q, l, c, s.
using memory_array = std::variant<std::monostate, std::span<float>, std::span<double>, std::span<std::int32_t>,
                                  std::span<std::int64_t>, std::span<logical4>, std::span<char>,
                                  std::span<base::str>>;

// Type letter of an attached array ('v' for none).
char memory_type_letter(const memory_array& a);
// Number of elements of the array (characters for "c").
std::int64_t memory_array_size(const memory_array& a);

// An owned array: the storage and a span over it.
struct owned_array {
    memory_array array;
    std::shared_ptr<void> owner;
};
template <class T>
owned_array make_owned(std::vector<T> values) {
    auto p = std::make_shared<std::vector<T>>(std::move(values));
    return owned_array{memory_array(std::span<T>(*p)), p};
}

struct data_container {
    char thisdata = ' ';
    bool should_release = false;
    memory_array data;              // the attached array (r_dat ... str_dat)
    std::shared_ptr<void> owner;    // keeps an owned array alive
    std::optional<std::vector<std::int32_t>> data_dim;
    std::int32_t c_len = 0;
    indexer_ref index;
    std::int64_t nnon_zero = 0;
    float sparsity = 0.0f;

    template <class T>
    std::span<T> view() const {
        const auto* s = std::get_if<std::span<T>>(&data);
        return s ? *s : std::span<T>{};
    }
};

// Arguments of set_data; every one optional.
struct set_data_args {
    memory_array array;                           // absent: no array ("v")
    std::shared_ptr<void> owner;                  // the container is to own the array
    std::optional<bool> should_release;
    std::optional<std::vector<std::int32_t>> data_dim;
    indexer_ref index;
    std::optional<std::int32_t> c_len;
};

// Attaches an array with its shape and walk. Errors (program errors, routine
// "set_header_data"): character data with data_dim but no c_len; index and
// data_dim both given; neither given; an array smaller than the walk.
void set_data(data_container& in_data, set_data_args args);

// Counts the non-zero elements and sets nnon_zero, sparsity and, for "c" and
// "s", c_len.
void compute_data_sparsity(data_container& in_data);

// dataout gets an owned copy of datain's array with the same shape.
void copy_data_if_possible(const data_container& datain, data_container& dataout);

void data_container_destroy(data_container& dat);

// Product of data_dim (1 when absent or empty), in 64 bits.
std::int64_t data_dim_product(const data_container& dat);

}  // namespace headers
