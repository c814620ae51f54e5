#include "base/fixed_text.h"

namespace base {

std::string pad_to(std::string_view text, std::size_t length) {
    std::string out(text.substr(0, length));
    out.resize(length, ' ');
    return out;
}

void assign_fixed(std::string& field, std::string_view text) {
    field = pad_to(text, field.size());
}

void put_fixed(std::string& target, std::string_view text) {
    if (target.empty()) {
        target = text;
        return;
    }
    assign_fixed(target, text);
}

std::string fold_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = to_lower_ascii(c);
    }
    return out;
}

std::string fold_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = to_upper_ascii(c);
    }
    return out;
}

}  // namespace base
