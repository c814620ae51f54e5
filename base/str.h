// The system's dynamic string: a run of single-byte characters that is either
// never initialised (no storage yet) or holds a value, possibly empty.
// Equality ignores the case of A to Z only; ordering respects case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

class str {
public:
    str() = default;  // never initialised
    str(std::string_view text) : ch_vec_(std::string(text)) {}
    str(const char* text) : ch_vec_(std::string(text)) {}
    str(const std::string& text) : ch_vec_(text) {}

    bool initialised() const { return ch_vec_.has_value(); }
    // The characters, exactly `length` of them (empty when never initialised).
    const std::string& chars() const {
        static const std::string empty;
        return ch_vec_ ? *ch_vec_ : empty;
    }
    int length() const { return ch_vec_ ? static_cast<int>(ch_vec_->size()) : 0; }

private:
    std::optional<std::string> ch_vec_;
};

}  // namespace base
