// The report line of an array read or written while the echo is on, such as
// "(Read real array, size 3x4, header "ABCD".)".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace headers {

// act "r" or "w"; type "r", "s", "d", "i" or "c"; size: the first nsize of
// 15 dimensions (the rest count as 1); stringlength for type "c"; rphead asks
// for the header piece; linwid: the widest line allowed.
void rprwhsv3(std::string_view act, std::string_view type, int nsize, std::span<const std::int64_t> size,
              std::int32_t stringlength, bool rphead, std::string_view header, int linwid, std::string& errmes);
// Real ("r") or integer ("i") arrays with 4-byte sizes.
void rprwhs(std::string_view act, std::string_view type, int nsize, std::span<const std::int32_t> size, bool rphead,
            std::string_view header, int linwid, std::string& errmes);

}  // namespace headers
