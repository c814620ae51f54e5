// Openers for files whose name is known to the program or asked of the user:
// opsfl can append a default suffix, offer a default name that an empty answer
// accepts and, in recovery mode, ask again after a failed opening. opfile asks
// for the full name, opapps for the name without its suffix, and opflps uses a
// known name with the suffix appended unless it is already there.
#pragma once

#include <string>
#include <string_view>

namespace files {

void opsfl(int unit, bool knownm, std::string_view name, std::string_view status, std::string_view ftype,
           bool appsuf, std::string_view suffix, bool offdef, std::string_view defnm, int dsrecl, int& acrecl,
           std::string& usnam, int& lusnam, bool ftfail, bool& openok, std::string& errmes);

void opfile(int unit, std::string_view status, std::string_view ftype, std::string& fname, bool& openok,
            std::string& errmes);
void opapps(int unit, std::string_view status, std::string_view ftype, std::string_view suffix, std::string& fname,
            bool& openok, std::string& errmes);
void opflps(int unit, std::string_view status, std::string_view ftype, std::string_view namexs,
            std::string_view suffix, std::string& fname, bool& openok, std::string& errmes);

}  // namespace files
