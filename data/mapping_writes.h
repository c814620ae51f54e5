// Writing one set mapping (kywmap): an integer coefficient of one argument
// whose value at each element of its domain is the number of an element of
// its codomain. The mapping goes, whole, over a subset of its domain or at one
// element, to a header of a Header Array file or in text form (a text data
// file, or the terminal), as the names of the codomain elements (strings of
// 12 characters) or as the element numbers themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/header_labels.h"

namespace data {

// Writes set mapping csno. flno above 0 with a file of form "h" writes header
// thisheader (at most 4 characters) on unit actun; anything else writes text
// on unit actun (0: the terminal and LOG file). wrmapc "c" writes element
// names, anything else element numbers. writearg is the set over which the
// mapping is written (0 or less for the one element argeltno(1)); the
// mapping's own argument set is fullargsetno(1), the selected set
// argsetno(1), a subset of it through the first numsstouse subset
// declarations (without the post-simulation ones when ignorepostsimss). With
// fndlnm the header's long name describes the mapping, else it is
// longnamefromtabfile. neltx and wtmo are accepted and not used.
void kywmap(std::int32_t flno, std::string_view thisheader, std::string_view wrmapc, std::int32_t csno,
            std::int32_t writearg, const argument_selection& fullargsetno, const argument_selection& argsetno,
            const argument_selection& argeltno, bool fndlnm, std::string_view longnamefromtabfile, std::int32_t actun,
            bool neltx, std::string_view wtmo, std::int32_t numsstouse, bool ignorepostsimss, std::string& errmes);

}  // namespace data
