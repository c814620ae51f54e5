// The AVC file's averaged values (kywavc): for every coefficient that the
// model declares itself, other than the post-simulation ones (whose values
// the coefficient-values writer put on the file already) and those flagged
// csow, the average of its pre-simulation value (from the SLC file) and its
// post-simulation value (from the UDC file), each under the coefficient's
// four-digit header, with its set and element labelling. The AVC file is
// then complete and is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace results {

// The value written for one element of a real coefficient: (pre + post) x
// 0.5 in double precision, rounded to a 4-byte real.
float average_value(float pre, float post);

// Reopens the complete SLC file slcfil and UDC file udcfil on units of its
// own, writes the averaged values of coefficients 1..numucs to the AVC file
// open on avcun and closes all three (the AVC file with the check for
// duplicate headers, and recorded in the run report). The progress line is
// printed always. A file that does not reopen stops the run with
// "E-Unable to reopen SLC file" or "E-Unable to reopen UDC file"; an
// arithmetic problem while averaging, when such problems are fatal, with
// "E-Arithmetic problem encountered during routine KYWAVC" once the files are
// closed (user errors).
void kywavc(std::string_view udcfil, int avcun, std::string_view slcfil, std::int32_t numucs,
            std::string& errmes);

}  // namespace results
