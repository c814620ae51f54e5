// Updated values for the next pass. A coefficient with updated values has
// its current values, which the statements of a pass use, and its updated
// values, which the update routines fill after a step. In a later pass a READ
// of such a coefficient takes the updated values instead of its file
// (`kyutca`, called by the READ handling), and a post-simulation job starts
// from the updated values of every coefficient at once (`kyutcall`, called by
// the run driver at the start of post-simulation pass 1).
//
// The copy is made by the general value writer kywcvva in its "arr-gaps"
// mode, with the coefficient's own current storage as the destination, so
// that components outside a selection keep their current values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace data {

// Copies the updated values of coefficient csno over its current values:
// with usearginfo only the components that argsetno/argeltno select (a set
// number and an element number per argument, element 0 every element of that
// set), else all of them. ignorepostsimss and numsstouse go to the search of
// subset chains. A coefficient that is not an updated real coefficient
// outside the post-simulation part is reported in one line and stops the run
// ("E-Invalid CSNO", internal error of "KYUTCA").
void kyutca(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            std::string& errmes);

// The same for every coefficient with updated values, in coefficient order,
// after the line " [Copying all updated values for use in this pass.]".
void kyutcall(std::string& errmes);

}  // namespace data
