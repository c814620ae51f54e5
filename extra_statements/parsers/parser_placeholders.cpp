// Placeholders of the model compiler's routines that the statement parsers
// reach only on branches this program never takes.
#include "extra_statements/parsers/parser_placeholders.h"

#include <span>
#include <string>
#include <string_view>

#include "base/compiler_warnings.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace extra_statements {
namespace {

// The "should not be called" line, the trace of ZVNCAL and the routine's own
// trace line. A name of five letters keeps its sixth, blank character in the
// trace line.
void placeholder_report(std::string_view name, std::string& errmes) {
    base::zvncal(name, errmes);
    base::peret(name);
}

}  // namespace

void fhsaor(int /*setno*/, int /*exsetn*/, int /*offset*/, int /*indno*/, int /*infun*/, int /*rdlno*/,
            int /*sttok*/, int /*eltun*/, int /*mmstel*/, std::span<const std::string> /*setelt*/, int /*mmnin*/,
            std::span<const std::string> /*innam*/, std::string& errmes) {
    placeholder_report("FHSAOR", errmes);
}

void fhscvi(int /*tstval*/, int /*mmntp*/, int /*tppos*/, std::span<const int> /*tpcsip*/,
            std::span<const int> /*tpncsi*/, int /*dcsi*/, std::string_view /*dname*/, std::span<int> /*tpcsi*/,
            std::string& errmes) {
    placeholder_report("FHSCVI", errmes);
}

void fhsesc(bool /*echo*/, bool& eof, std::string& errmes) {
    eof = false;
    placeholder_report("FHSESC", errmes);
}

void fhsgnl(int& /*lstlno*/, bool /*echo*/, bool& eof, std::string& line, int& length, std::string& errmes) {
    eof = true;
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    line = " ";
    BRANTEL_GCC_IGNORE_END
    length = 0;
    placeholder_report("FHSGNL", errmes);
}

void fhsgsc(std::string_view /*chstr*/, bool /*echo*/, int /*mlkahd*/, bool& eof, bool& chfnd, std::string& errmes) {
    eof = false;
    chfnd = false;
    placeholder_report("FHSGSC", errmes);
}

void fhsme(int /*selno*/, int /*secpos*/, std::string& errmes) { placeholder_report("FHSME ", errmes); }

void fhsse(int /*selno*/, int /*secpos*/, std::string& errmes) { placeholder_report("FHSSE ", errmes); }

void fhtmo(int /*unit*/, int /*dim*/, std::string_view /*dname*/, std::span<std::string> /*array*/, int /*stpos*/,
           int /*mapno*/, int /*mapos*/, int& nrec, std::string& errmes) {
    nrec = 0;
    placeholder_report("FHTMO ", errmes);
}

}  // namespace extra_statements
