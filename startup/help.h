// Help on the options: "?" followed by a code, or "??" for every page, at the
// "Your selection >" prompt of the basic options and of the run-options screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace startup {

// The basic-options help request (the text after the "?").
void zvhop(std::string_view lineop, int lop, std::string& option, std::string& errmes);
// Parses a help request: the code asked for, whether it is a basic option,
// whether all pages are asked for ("??").
void zvibop(std::string_view lineop, int lop, std::string& option, bool& isbop, bool& all, std::string& errmes);
// Shows the page of one basic option, or all of them.
void zvbhop(std::string_view option, bool all, std::string& errmes);
// Lines 1 and 2 of a page: a blank line and a rule of "=" with the code and
// title set into it.
void zvbhm(std::string_view option, std::string_view messge, int lmes, std::vector<std::string>& m,
           std::string& errmes);
// The paging prompt; done is true when the user asks to stop.
void zvbbm(bool& done, std::string& errmes);
// The run-options help request.
void kyhop(std::string_view lineop, int lop, std::string& option, std::string& errmes);

}  // namespace startup
