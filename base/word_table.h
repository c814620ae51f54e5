// Constant tables of words and the values they stand for, and the one lookup
// that the readers use on them in place of a ladder of comparisons.
//
// A table is a constant array of {word, value} pairs; the lookup gives the
// value of the first entry whose word equals the given one, or nullptr when
// none does. Words compare exactly, or without regard to the case of A to Z.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/fixed_text.h"

namespace base {

template <class Value>
struct word_value {
    std::string_view word;
    Value value;
};

enum class word_case { exact, ignored };

template <class Value>
const Value* find_word(std::span<const word_value<Value>> table, std::string_view word,
                       word_case compare = word_case::exact) {
    for (const word_value<Value>& entry : table) {
        const bool same = compare == word_case::exact ? entry.word == word : equal_ignore_case(entry.word, word);
        if (same) return &entry.value;
    }
    return nullptr;
}

// The same lookup on a built-in array, so that callers need not name the span.
template <class Value, std::size_t N>
const Value* find_word(const word_value<Value> (&table)[N], std::string_view word,
                       word_case compare = word_case::exact) {
    return find_word(std::span<const word_value<Value>>(table), word, compare);
}

}  // namespace base
