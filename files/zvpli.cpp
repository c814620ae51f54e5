// zvpli: whole numbers separated by commas. Each piece is read by zvctip,
// which takes digits only, so a sign, a blank inside a piece or an empty piece
// ends the list with doneok false.
#include "files/zvpli.h"

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace files {

void zvpli(std::string_view inputstring, std::span<std::int32_t> values, int& numvalues, bool& doneok,
           std::string& errmes) {
    BRANTEL_CALLINFO("ZVPLI");
    constexpr std::size_t work_length = 128;
    numvalues = 0;
    doneok = false;

    // ---- check the length and take the work copy
    std::string_view text = inputstring;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.size() > work_length) {
        base::set_errmes(errmes, "E-TempString is not long enough");
        base::error_stop("ZVPLI", errmes, base::prog_err_id);
        return;
    }
    std::string work(text);

    // ---- take one piece after another
    while (true) {
        const std::size_t comma = work.find(',');
        if (comma == 0) return;  // a leading comma, or two commas together
        std::string_view piece = work;
        if (comma != std::string::npos) piece = piece.substr(0, comma);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        if (piece.empty()) piece = " ";

        ++numvalues;
        if (numvalues > static_cast<int>(values.size())) {
            base::set_errmes(errmes, "E-MaxNumValues is not large enough");
            base::error_stop("ZVPLI", errmes, base::prog_err_id);
            return;
        }
        bool isint = false;
        std::int32_t value = -1;
        base::zvctip(piece, isint, value, errmes);
        values[static_cast<std::size_t>(numvalues - 1)] = value;
        if (!isint) return;
        if (comma == std::string::npos) {
            doneok = true;
            return;
        }
        work.erase(0, comma + 1);
    }
}

}  // namespace files
