// Check-on-read: after a Header Array header has been read into a
// coefficient, kycse compares the labelling that the header carries (the
// coefficient's name, its number of arguments, the set or single element of
// each argument and the sets' element names) with what the READ expects, and
// reacts to a mismatch as the check-on-read setting says: stop the run, warn,
// or let it pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "headers/setel_info.h"

namespace data {

// chstel: the check-on-read setting, 4 letters: 1 sets, 2 elements,
// 3 coefficient name, each "f" fatal ("y" counts as "f"), "w" warning or "n"
// no check; 4 "y" for the exact comparison, which also checks the number of
// arguments and takes every argument part. header: the header read (named in
// the reports); csno: the coefficient read into. rdargsetno, rdargeltno: per
// argument of the coefficient the set the read runs over and the element the
// read fixes (0 for none), at least csnind(csno) entries; rssz: the number of
// positions read at each argument, entry i for the header's argument i
// (entries beyond the span count as 1). readhasetandeltinfo and
// thishabasicinfo: the header's labelling and description as the reader
// returned them.
// ok := false when a mismatch was found at warning level: the warning lines
// are written, errmes := "W-Check-on-read warning" and one warning is
// counted. A mismatch at fatal level writes its detail line and the fatal
// report and stops the run ("E-Check-on-read fatal error", user error). The
// comparison never reads past the header's lists: a list shorter on the
// header than the READ expects is a mismatch at the check's severity.
void kycse(std::string_view chstel, std::string_view header, std::int32_t csno,
           std::span<const std::int32_t> rdargsetno, std::span<const std::int32_t> rdargeltno,
           std::span<const std::int64_t> rssz, const headers::tphasetandeltinfo& readhasetandeltinfo,
           const headers::tphabasicinfo& thishabasicinfo, bool& ok, std::string& errmes);

}  // namespace data
