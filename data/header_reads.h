// Reading one array of a data file into a coefficient. kyrdpcu takes one
// header of a Header Array file (or one array of a text data file) and puts it
// into the current or the updated values of a coefficient, over the
// coefficient's whole sets or over subsets of them, with single elements fixed
// on some arguments. It works out where on the coefficient the data go, hands
// the reading to the Header Array reader and then checks the header's
// labelling against the READ (check-on-read). kyutp4 gives the storage
// pointers of a coefficient's updated values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/kybas1.h"

namespace data {

// The set a READ runs over at each argument of the coefficient, and the
// element number (in the coefficient's own set) where the READ fixes the
// argument to one element, 0 otherwise.
using read_arguments = std::array<std::int32_t, 7>;

// readunit: the unit of the open data file. filetype "h" Header Array file,
// "t" text data file. header: the header read (Header Array case). actp "cs"
// the coefficient's values (allocated first when needed), "uc" its updated
// values. csno: the coefficient. doingpostsim: true while the post-simulation
// statements run (post-simulation subset declarations count only then).
// chstel: the check-on-read setting, handed on unchanged. report: the reader
// reports what it read. txoo: blanked on entry; the text reader's layout
// option (it stays blank after a Header Array read).
// The header must be on the file: a missing header stops the run as a user
// error ("E-HEADER NOT FOUND"), as do data on the file that do not fit the
// READ. Inconsistent calls stop the run as program errors. A "t" read takes
// the next array of the text data file on readunit (0: typed at the
// terminal) through the text reader; data that do not fit stop the run as a
// user error.
void kyrdpcu(std::int32_t readunit, std::string_view filetype, std::string_view header, std::string_view actp,
             std::int32_t csno, const read_arguments& rdargsetno, const read_arguments& rdargeltno,
             bool doingpostsim, std::string_view chstel, bool report, std::string& txoo, std::string& errmes);

// The real and double records point at the updated values of coefficient
// csno (model callback kyutp); the integer and character records at the
// one-element dummy arrays, since only real coefficients have updated values.
void kyutp4(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
            base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes);

}  // namespace data
