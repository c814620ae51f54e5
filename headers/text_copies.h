// Copies of text files kept in headers (such as the Command file under CMDF),
// in "ha" form (a character header) or "4b" form (a header-name record, a
// count record of 4 blanks, the number of lines and their length, and one
// record per line), and back into text or direct-access files; and whether an
// Equations file holds the element names of the model's sets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace headers {

// action: "tto4b", "ttoha", "dto4b", "dtoha", "4btot", "4btod", "hatot",
// "hatod" or "4bto4b". drtun: the text ("t") or direct-access ("d") file, or
// the source of "4bto4b"; unfun: the header file. totlin: returned for text
// and header sources, given for direct-access sources. headfd: whether the
// header was found, for the actions that read one.
void zvdt4b(std::string_view action, int drtun, int unfun, std::int32_t lldaf, std::string_view header, bool& headfd,
            std::int32_t& totlin, std::string& errmes);

// stelav: the element names of the sets are on the file; sizestel: their
// number. ssz: the sizes of the numst sets; stelst receives the ELST status
// characters (capacity mmnst).
void zvhmel(int rduni, std::string_view thisreadtype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> ssz, bool& stelav, std::string& stelst, std::int32_t& sizestel,
            std::string& errmes);

}  // namespace headers
