// Data-type codes and the size and type checks of the classic routines.
#include "headers/classic_checks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/size_texts.h"
#include "base/termination.h"

namespace headers {

using base::put_fixed;

namespace {

// The code held in a field: its first two characters when the rest is blank,
// else nothing that matches a code.
std::string_view code_of(std::string_view field) {
    if (field.size() < 2) return {};
    if (field.find_first_not_of(' ', 2) != std::string_view::npos) return {};
    return field.substr(0, 2);
}

// Matching is exact and case-sensitive, so "RL" and "rl" are different codes and must both be
// listed where a class takes both.
template <std::size_t N>
bool one_of(std::string_view field, const std::array<std::string_view, N>& codes) {
    const std::string_view c = code_of(field);
    return !c.empty() && std::find(codes.begin(), codes.end(), c) != codes.end();
}

// All the sizes joined by "x" ("1" when there are none). The field has room
// for sizes of any value: a file's sizes that include a 0 may be as large as
// they like, and a message about them must not end the run on its own.
template <class T>
std::string size_text(const std::vector<T>& sizes) {
    // Twenty characters per size hold the 19 digits of the largest 8-byte integer and one "x", so
    // two sizes get a field of 41. The extra character keeps the field from being empty when there
    // are no sizes.
    std::string field(20 * sizes.size() + 1, ' ');
    int acdim = static_cast<int>(sizes.size());
    int used = 0;
    std::string errmes;
    base::zvcxsz3(acdim, acdim, std::span<const T>(sizes), field, used, errmes);
    // A negative used would turn into a huge length and return the whole blank-padded field, hence
    // the lower bound of 0.
    return field.substr(0, static_cast<std::size_t>(std::max(used, 0)));
}

std::string trimmed(std::string_view t) {
    const auto e = t.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

// Gives two verdicts. perfm means the required sizes equal the found ones place by place; szok
// also accepts sizes that agree once those not above 1 are left out. Required 3,1,4 against 3,4 on
// the file fails at the second place (1 against 4), but both reduce to 3,4, so szok is true and
// perfm false. When both are false the two size lists are printed, and stopping is left to the
// caller.
template <class T>
void check_sizes(std::span<const T> rqsz, int fldim, std::span<const T> flsz, std::string_view name, bool& szok,
                 bool& perfm) {
    // The clamp keeps a negative or too large fldim from indexing outside flsz. Places past nfound
    // count as size 1, so trailing ones in rqsz match.
    const std::size_t nfound = static_cast<std::size_t>(std::clamp(fldim, 0, static_cast<int>(flsz.size())));
    bool perfect = true;
    for (std::size_t k = 0; k < rqsz.size(); ++k) {
        const T want = k < nfound ? flsz[k] : T{1};
        if (rqsz[k] != want) perfect = false;
    }
    szok = perfm = perfect;
    if (perfect) return;
    std::vector<T> req, fnd, all;
    for (T v : rqsz) {
        if (v > 1) req.push_back(v);
    }
    for (std::size_t k = 0; k < nfound; ++k) {
        all.push_back(flsz[k]);
        if (flsz[k] > 1) fnd.push_back(flsz[k]);
    }
    if (req == fnd) {
        szok = true;
        return;
    }
    const std::string n = trimmed(name);
    base::zv_to_out_n("t", 0, "\\\\n Expecting ", n, " of size ", size_text(req), " but found");
    base::zv_to_out_n("t", 0, "     ", n, " of size ", size_text(all), " on the file.");
}

// The null result also serves zvcdt2 as its test for a valid type letter.
const char* type_word(std::string_view t) {
    if (t == "r") return "real";
    if (t == "d") return "double precision";
    if (t == "i") return "integer";
    if (t == "c") return "character";
    return nullptr;
}

}  // namespace

bool datatpischar(std::string_view d) { return one_of(d, std::array<std::string_view, 3>{"1C", "cl", "ce"}); }
bool datatpisint(std::string_view d) { return one_of(d, std::array<std::string_view, 3>{"2I", "il", "ie"}); }
bool datatpisrealsingle(std::string_view d) {
    return one_of(d, std::array<std::string_view, 5>{"RL", "RE", "rl", "re", "2R"});
}
bool datatpisdouble(std::string_view d) { return one_of(d, std::array<std::string_view, 4>{"DL", "DE", "dl", "de"}); }
bool datatpisreal(std::string_view d) { return datatpisrealsingle(d) || datatpisdouble(d); }
bool datatphasseteltinfo(std::string_view d) {
    return one_of(d, std::array<std::string_view, 6>{"RE", "DE", "re", "de", "ie", "ce"});
}
// Letter case separates these four codes from the lower-case ones that datatpisv3 takes, so a
// field must not be case-folded before it is asked about.
bool datatpis7dim(std::string_view d) { return one_of(d, std::array<std::string_view, 4>{"RL", "RE", "DL", "DE"}); }
bool datatpis2dim(std::string_view d) { return one_of(d, std::array<std::string_view, 2>{"2I", "2R"}); }
bool datatpisv3(std::string_view d) {
    return one_of(d, std::array<std::string_view, 8>{"rl", "re", "dl", "de", "cl", "ce", "il", "ie"});
}

void descdatatype(std::string_view dtype, std::string& descstring, int& lendescstring) {
    std::string_view text;
    if (datatpisrealsingle(dtype)) {
        text = "real (single)";
    } else if (datatpisdouble(dtype)) {
        text = "real (double)";
    } else if (datatpisint(dtype)) {
        text = "integer";
    } else if (datatpischar(dtype)) {
        text = "string-valued";
    } else {
        return;
    }
    put_fixed(descstring, text);
    // This is the length of the uncut text: "real (double)" put into 8 characters still reports
    // 13, so it can exceed the size of descstring.
    lendescstring = static_cast<int>(text.size());
}

void zvchmd2(std::span<const std::int32_t> rqsz, int fldim, std::span<const std::int32_t> flsz,
             std::string_view dataslicestring, bool& szok, bool& perfm, std::string& /*errmes*/) {
    check_sizes<std::int32_t>(rqsz, fldim, flsz, dataslicestring, szok, perfm);
}

void zvchmd(std::span<const std::int32_t> rqsz, int fldim, std::span<const std::int32_t> flsz, bool& szok,
            bool& perfm, std::string& errmes) {
    zvchmd2(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}

void zvchmd2i8(std::span<const std::int64_t> rqsz, int fldim, std::span<std::int64_t> flsz,
               std::string_view dataslicestring, bool& szok, bool& perfm, std::string& /*errmes*/) {
    // The ones are written into the caller's array: with fldim 2 and 15 entries, places 3 to 15
    // become 1. The bound on flsz.size() keeps the loop inside a shorter span.
    for (std::size_t k = static_cast<std::size_t>(std::max(fldim, 0)); k < flsz.size() && k < size_entries; ++k) {
        flsz[k] = 1;
    }
    check_sizes<std::int64_t>(rqsz, fldim, std::span<const std::int64_t>(flsz), dataslicestring, szok, perfm);
}

void zvchmdi8(std::span<const std::int64_t> rqsz, int fldim, std::span<std::int64_t> flsz, bool& szok, bool& perfm,
              std::string& errmes) {
    // zvchmd2i8 writes ones into the sizes it is given, so it gets a copy and the caller's flsz
    // stays as it was.
    std::vector<std::int64_t> copy(flsz.begin(), flsz.end());
    zvchmd2i8(rqsz, fldim, copy, "data", szok, perfm, errmes);
}

// Equal letters pass at once. With needexact false, "r" and "d" also stand in for one another;
// integer and character data have no such exchange. A mismatch prints a line and leaves dtok
// false, while a letter unknown to type_word is a program error.
void zvcdt2(bool needexact, std::string_view extp, std::string_view newtp, bool& dtok, std::string& /*errmes*/) {
    if (type_word(extp) == nullptr) {
        base::error_stop("ZVCDT2", std::string("E-Unexpected EXTP: ") + std::string(extp), base::prog_err_id);
        return;
    }
    dtok = false;
    if (newtp == extp) {
        dtok = true;
        return;
    }
    const bool real_ex = extp == "r" || extp == "d";
    const bool real_new = newtp == "r" || newtp == "d";
    if (!needexact && real_ex && real_new) {
        dtok = true;
        return;
    }
    const char* found = type_word(newtp);
    if (found == nullptr) {
        base::error_stop("ZVCDT2", std::string("E-Unexpected NEWTP: ") + std::string(newtp), base::prog_err_id);
        return;
    }
    base::zv_to_out_n("t", 0, " \\\\nExpected ", type_word(extp), " data but found ", found, " data on the file.");
}

void zvcdt(std::string_view extp, std::string_view newtp, bool& dtok, std::string& errmes) {
    // "d" is refused as an expected type here, and the exact comparison below means that double
    // precision data found for "r" fails as well.
    if (extp != "r" && extp != "i" && extp != "c") {
        base::error_stop("ZVCDT", std::string("E-Unexpected EXTP: ") + std::string(extp), base::prog_err_id);
        return;
    }
    zvcdt2(true, extp, newtp, dtok, errmes);
}

}  // namespace headers
