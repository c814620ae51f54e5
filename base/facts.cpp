#include "base/facts.h"

#include <array>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"

namespace base {

namespace {

struct IntegerFact {
    std::string_view key;
    int value;
};

constexpr std::array<IntegerFact, 14> integer_facts{{
    {"ff", 12},
    {"tab", 9},
    {"ctrlz", 26},
    {"page width", 132},
    {"page length", 58},
    {"mmrli", 8000},
    {"mmrlr", 8000},
    {"mmrlch", 30000},
    {"mmrdr", 200},
    {"chpi", 4},
    {"chprl", 4},
    {"machf", 6},
    {"mxrecl", 32000},
    {"max read length", 512},
}};

struct PlatformFact {
    std::string_view key;
    int windows_value;
    int unix_value;
};

constexpr std::array<PlatformFact, 2> platform_facts{{
    {"case-sensitive file names", 0, 1},
    {"dirsep", 92, 47},
}};

struct TextFact {
    std::string_view key;
    std::string_view text;
};

constexpr char never_printed[] = {'\x01', '\0'};

constexpr std::array<TextFact, 5> text_facts{{
    {"npch", never_printed},
    {"max real", "3.39E38"},
    {"min real", "-3.39E38"},
    {"max int", "2147483647"},
    {"min int", "-2147483647"},
}};

}  // namespace

void zvwopsys(std::string& opsys) {
    if (opsys.empty()) {
        opsys = "unix";
    } else {
        assign_fixed(opsys, "unix");
    }
}

void zvbnf1(std::string_view key, int& value, std::string& errmes) {
    BRANTEL_CALLINFO("ZVBNF1");
    const std::string_view wanted = trim_right(key);
    for (const IntegerFact& fact : integer_facts) {
        if (wanted == fact.key) {
            value = fact.value;
            return;
        }
    }
    for (const PlatformFact& fact : platform_facts) {
        if (wanted != fact.key) continue;
        std::string opsys(7, ' ');
        zvwopsys(opsys);
        if (opsys == "windows") {
            value = fact.windows_value;
        } else if (opsys == "unix   ") {
            value = fact.unix_value;
        } else {
            set_errmes(errmes, "E-Unexpected OpSystem:" + opsys);
            error_stop("ZVBNF1", "E-Unexpected OpSystem:" + opsys, prog_err_id);
        }
        return;
    }
    set_errmes(errmes, "E-Unexpected key");
    error_stop("ZVBNF1", "E-Unexpected key", prog_err_id);
}

void zvbnfc(std::string_view key, std::string& chst, int& length, std::string& errmes) {
    BRANTEL_CALLINFO("ZVBNFC");
    const std::string_view wanted = trim_right(key);
    for (const TextFact& fact : text_facts) {
        if (wanted == fact.key) {
            assign_fixed(chst, fact.text);
            length = static_cast<int>(fact.text.size());
            return;
        }
    }
    zv_to_out_1("t", 0, str("\\\\n Unexpected KEY '" + std::string(wanted) + "'."));
    set_errmes(errmes, "E-Unexpected key");
    error_stop("ZVBNFC", "E-Unexpected key", user_err_id);
}

}  // namespace base
