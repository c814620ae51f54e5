// kydcuvalls and the header names of the dump. See value_dump.h.
#include "data/value_dump.h"

#include <string>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/value_writes.h"
#include "model_tables/coefficient_tables.h"
#include "run_files/pass_state.h"

namespace data {

namespace value_dump_detail {

constexpr std::size_t header_length = 40;
constexpr std::size_t long_name_length = 1024;

std::string digits(std::int32_t value, std::string& errmes) {
    std::string text(12, ' ');
    int count = 0;
    base::zvpitc(value, text, count, errmes);
    return text.substr(0, static_cast<std::size_t>(count));
}

// The run-position and pass parts of the header.
std::string position_part(const dump_position& at, std::string& errmes) {
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    std::string s = at.postsimjob ? std::string("PSJ") : "I" + digits(at.ksinta, errmes) + "M" + digits(at.kmstsl, errmes);
    BRANTEL_GCC_IGNORE_END
    s += at.cpdoap ? "AP" : "S";
    s += digits(at.kstepa, errmes);
    return s;
}

std::string cut(std::string s) {
    if (s.size() > header_length) s.resize(header_length);
    return s;
}

}  // namespace value_dump_detail

std::string dump_header_name(const dump_position& at, char letter, std::int32_t number) {
    using namespace value_dump_detail;
    std::string errmes;
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    return cut(position_part(at, errmes) + letter + digits(number, errmes));
    BRANTEL_GCC_IGNORE_END
}

void kydcuvalls(std::string_view csvctp, const dump_position& at, int dumpun, std::string& errmes) {
    using namespace value_dump_detail;
    BRANTEL_CALLINFO("KYDCUVAllS");
    const std::string start = position_part(at, errmes);
    const auto write = [&](std::string_view kind, char letter, std::int32_t number, std::string_view name) {
        BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
        const std::string header = cut(start + letter + digits(number, errmes));
        BRANTEL_GCC_IGNORE_END
        kywcuvv(kind, number, "har", dumpun, header, base::pad_to(name, long_name_length), false, false, errmes);
    };
    if (csvctp == "cs" || csvctp == "uc") {
        const auto& cs = model_tables::cs;
        const bool pass3 = run_files::psimmod1.postsimpass3;
        const bool current = csvctp == "cs";
        for (std::int32_t j = 1; j <= cs.numcs; ++j) {
            if (cs.cssmch(j) == 'n') continue;
            if (current) {
                if (!cs.csisallocated(j)) continue;
                if (pass3 ? cs.cspostsim(j) == 'n' : cs.cspostsim(j) == 'y') continue;
            } else if (cs.csiufm(j) != 'y' || !cs.csucisallocated(j)) {
                // An updated coefficient whose updated values are not held
                // has none to dump.
                continue;
            }
            write(csvctp, current ? 'C' : 'U', j, cs.csnam(j));
        }
    } else if (csvctp == "vc") {
        const auto& vc = model_tables::vc;
        for (std::int32_t j = 1; j <= vc.numvc; ++j) {
            const char status = vc.vcstat(j);
            if (status != 'b' && status != 'c') continue;
            write("vc", 'V', j, vc.vcnam(j));
        }
    } else {
        base::set_errmes(errmes, "E-Unexpected CSVCTP: " + std::string(csvctp));
        base::error_stop("KYDCUVAllS", errmes, base::prog_err_id);
    }
}

}  // namespace data
