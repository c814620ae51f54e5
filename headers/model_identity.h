// The model identifier MODL and time stamps on files written by the solver.
// MODL in an "ha" file is a character header of 3 strings of 60 (the model
// name, the version number in decimal digits, the model identifier); in a
// "4b" file it is the record "MODL" followed by one record of 4 blanks, the
// name, the version (4-byte integer) and the identifier, each string as long
// as the caller's variable. A time stamp is 40 characters under a header
// chosen by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace headers {

// writetype "ha" or "4b"; any other writes nothing.
void wmodel(int thisunit, std::string_view writetype, std::string_view model, std::int32_t modelversion,
            std::string_view modelidentifier, std::string& errmes);
// model and modeli receive their texts blank-padded or cut to their sizes.
void rmodel(int unit, bool knowreadtype, std::string_view readtype, std::string& model, std::int32_t& versio,
            std::string& modeli, std::string& errmes);
void tmodel(int unit, std::string_view model, std::int32_t versio, std::string_view modeli, std::string& errmes);

// filtyp "unformatted" (a Header Array file) or "formatted"; tmdate exactly 40
// characters.
void wrtmdt(int outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, std::string& errmes);
void rdtmdt(int rdunit, std::string_view filtyp, std::string_view header, bool& found, std::string& tmdate,
            std::string& lname, std::string& errmes);

}  // namespace headers
