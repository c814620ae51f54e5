// rdricvtx: the values of one array, read after its how-much-data line into a
// contiguous vector from position 1, first index fastest. Lists in row or
// column order go through the list readers of the Command-file input (their
// rules: each list on new lines, comments, commas, repeat counts, no more
// numbers than asked for); spreadsheet rows are read free-form; strings one
// a line. From the terminal each row or column is asked for by its place.

#include <algorithm>
#include <array>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "input/plain_numbers.h"
#include "input/terminal_lines.h"
#include "input/typed_values.h"
#include "text_data/text_data.h"
#include "text_data/text_lines.h"

namespace text_data {
namespace rdr_detail {

constexpr int maxstringlength = 4096;

void stop(std::string& errmes, std::string_view message) {
    base::set_errmes(errmes, message);
    base::error_stop("RDRICVTX", message, base::prog_err_id);
}

enum class kind { single, dbl, integer, chars };

kind kind_of(const read_target& t) {
    return t.readintosinglearray ? kind::single
           : t.readintodoublearray ? kind::dbl
           : t.readintointarray    ? kind::integer
                                   : kind::chars;
}

// One list of number values (strings: one a line) into positions st,
// st + jump, ... of the target.
void read_list(int actun, const read_target& t, std::int64_t st, std::int64_t number, std::int64_t jump,
               bool& doneok, std::string& errmes) {
    switch (kind_of(t)) {
        case kind::single:
        case kind::dbl:
            input::zvinrda(actun, "zv", t.readintosinglearray, t.singlearray, t.readintodoublearray, t.doublearray,
                           st, number, jump, doneok, errmes);
            return;
        case kind::integer:
            input::zvini3(actun, "zv", t.intarray, st, number, jump, doneok, errmes);
            return;
        case kind::chars: {
            // The strings are read whole into a list, then each into its slot.
            const std::int64_t slots = static_cast<std::int64_t>(t.chararray.size()) / t.lenstringsinmemory;
            if (st < 1 || jump < 1 || (number > 0 && st + jump * (number - 1) > slots)) {
                stop(errmes, "E-Not room to read strings");
                return;
            }
            std::vector<std::string> read(static_cast<std::size_t>(number));
            input::zvinca(actun, "zv", number, 1, number, 1, t.lenstringsinmemory, t.charstpos, t.lenstringstoread,
                          doneok, errmes, read);
            if (!doneok) return;
            for (std::int64_t k = 0; k < number; ++k) {
                const std::size_t slot =
                    static_cast<std::size_t>((st + k * jump - 1) * t.lenstringsinmemory + t.charstpos - 1);
                std::copy_n(read[static_cast<std::size_t>(k)].begin() + (t.charstpos - 1), t.lenstringstoread,
                            t.chararray.begin() + static_cast<std::ptrdiff_t>(slot));
            }
            return;
        }
    }
}

// One value word of a spreadsheet row: a plain number, or any form the
// number reader takes (such as a repeat count).
bool spreadsheet_word(std::string_view word, kind k, std::int64_t& count, float& sv, double& dv, std::int32_t& iv) {
    count = 1;
    if (k == kind::single ? input::plain_real(word, sv)
        : k == kind::dbl  ? input::plain_real(word, dv)
                          : input::plain_integer(word, iv)) {
        return true;
    }
    bool isok = false;
    std::string mes(80, ' ');
    int errpos = 0;
    input::zvctmrdi(word, k == kind::single, k == kind::integer, isok, count, sv, dv, iv, mes, errpos);
    return isok;
}

// The free-form read of a spreadsheet row: number values separated by
// blanks or commas, over as many lines as they take; whatever follows the
// last value on its line is not read. A word that is no value, and two
// commas with no value between them, are read errors.
void read_spreadsheet_row(int actun, const read_target& t, std::int64_t st, std::int64_t number,
                          std::int64_t jump, bool& doneok) {
    using detail::nl;
    doneok = false;
    const kind k = kind_of(t);
    auto failed = [&](const char* text) {
        base::say(std::string(nl) + text);
        base::say(" [" + input::unit_line_place(actun) + ".]");
    };
    std::int64_t filled = 0;
    std::string line;
    while (filled < number) {
        const int rc = files::read_line(actun, line);
        if (rc == files::io_end) {
            failed("  End of file reached unexpectedly while reading data from a text file.");
            return;
        }
        if (rc != files::io_ok) {
            failed("  There was an error reading data from a text file.");
            return;
        }
        std::size_t i = 0;
        const std::size_t n = line.size();
        bool comma_pending = false;  // a comma since the last value
        while (filled < number) {
            while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) {
                if (line[i] == ',') {
                    if (comma_pending) {
                        failed("  There was an error reading data from a text file.");
                        return;
                    }
                    comma_pending = true;
                }
                ++i;
            }
            if (i >= n) break;
            const std::size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != ',') ++i;
            std::int64_t count = 1;
            float sv = 0;
            double dv = 0;
            std::int32_t iv = 0;
            if (!spreadsheet_word(std::string_view(line).substr(start, i - start), k, count, sv, dv, iv)) {
                failed("  There was an error reading data from a text file.");
                return;
            }
            comma_pending = false;
            for (std::int64_t c = 0; c < count && filled < number; ++c, ++filled) {
                const std::size_t at = static_cast<std::size_t>(st + filled * jump - 1);
                if (k == kind::single) {
                    t.singlearray[at] = sv;
                } else if (k == kind::dbl) {
                    t.doublearray[at] = dv;
                } else {
                    t.intarray[at] = iv;
                }
            }
        }
    }
    doneok = true;
}

// The length of the target vector in values (strings: slots).
std::int64_t target_size(const read_target& t) {
    switch (kind_of(t)) {
        case kind::single: return static_cast<std::int64_t>(t.singlearray.size());
        case kind::dbl: return static_cast<std::int64_t>(t.doublearray.size());
        case kind::integer: return static_cast<std::int64_t>(t.intarray.size());
        case kind::chars:
            return t.lenstringsinmemory > 0 ? static_cast<std::int64_t>(t.chararray.size()) / t.lenstringsinmemory
                                            : 0;
    }
    return 0;
}

}  // namespace rdr_detail

void rdricvtx(int actun, std::string_view dftopt, const ints15& rdsz, std::int32_t rddim, const read_target& target,
              bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("RDRICVTX");
    using detail::nl;
    using rdr_detail::kind;
    doneok = false;
    const read_target& t = target;
    if (static_cast<int>(t.readintosinglearray) + static_cast<int>(t.readintodoublearray) +
            static_cast<int>(t.readintointarray) + static_cast<int>(t.readintochararray) !=
        1) {
        rdr_detail::stop(errmes, "E-Problem with logicals");
        return;
    }
    const kind k = rdr_detail::kind_of(t);
    const std::string_view order = base::trim_right(dftopt);

    // Nothing to read when a size is 0; the values must fit the vector.
    std::int64_t total = 1;
    for (int i = 0; i < std::max(rddim, 0); ++i) {
        const std::int64_t n = rdsz[static_cast<std::size_t>(std::min(i, 14))];
        if (n == 0) {
            doneok = true;
            return;
        }
        if (n < 0 || total > INT64_MAX / n) {
            rdr_detail::stop(errmes, "E-Unexpected RDSZ");
            return;
        }
        total *= n;
    }
    if (k == kind::chars) {
        if (t.lenstringstoread > rdr_detail::maxstringlength) {
            rdr_detail::stop(errmes, "E-MaxStringLength is too small");
            return;
        }
        if (order == "sso") {
            rdr_detail::stop(errmes, "E-When reading strings, DFTOPT cannot be \"sso\"");
            return;
        }
        if (t.lenstringsinmemory < 1) {
            rdr_detail::stop(errmes, "E-Bad string length integers");
            return;
        }
    }
    if (total > rdr_detail::target_size(t)) {
        base::say("Values to read=" + std::to_string(total) + ", room=" + std::to_string(rdr_detail::target_size(t)));
        rdr_detail::stop(errmes, "E-Target vector too small");
        return;
    }

    // A vector from a file: one list.
    if (rddim == 1 && actun != 0) {
        for (int i = 1; i < 15; ++i) {
            if (rdsz[static_cast<std::size_t>(i)] != 1) {
                base::say("RDSZ(2)=" + std::to_string(rdsz[1]));
                rdr_detail::stop(errmes, "E-Unexpected RDSZ(2..)");
                return;
            }
        }
        if (order == "sso") {
            rdr_detail::read_spreadsheet_row(actun, t, 1, rdsz[0], 1, doneok);
        } else {
            rdr_detail::read_list(actun, t, 1, rdsz[0], 1, doneok, errmes);
        }
        return;
    }

    // Matrices one after the other, each row by row or column by column.
    const bool bycol = order == "col";
    if (!bycol && order != "row" && order != "sso") {
        rdr_detail::stop(errmes, "E-Bad value of data format option DFTOPT on file: " + std::string(dftopt));
        return;
    }
    // Sizes past the tenth are read as far as they are 1: a file may give up
    // to 12 sizes, and trailing sizes of 1 change nothing.
    bool beyond_ten = false;
    for (int i = 10; i < std::min(std::max(rddim, 0), 15); ++i) beyond_ten |= rdsz[static_cast<std::size_t>(i)] != 1;
    if (beyond_ten) {
        rdr_detail::stop(errmes, bycol ? "E-Not implemented for RDDIM>10 [1]" : "E-Not implemented for RDDIM>10 [2]");
        return;
    }
    // The sizes read: those past rddim count as 1, whatever the caller left
    // there.
    ints15 sz;
    sz.fill(1);
    for (int i = 0; i < std::min(std::max(rddim, 0), 10); ++i) sz[static_cast<std::size_t>(i)] = rdsz[static_cast<std::size_t>(i)];
    const std::int64_t n1 = sz[0], n2 = sz[1];
    std::int64_t nmat = 1;
    for (int i = 2; i < 10; ++i) nmat *= sz[static_cast<std::size_t>(i)];
    const int shown = std::clamp(rddim, 1, 10);
    for (std::int64_t m = 0; m < nmat; ++m) {
        const std::int64_t b = m * n1 * n2;
        // The indexes 3 to 10 of this matrix, for the prompts.
        std::array<std::int32_t, 15> place{};
        place.fill(1);
        std::int64_t rest = m;
        for (int i = 2; i < 10; ++i) {
            const std::int64_t n = sz[static_cast<std::size_t>(i)];
            place[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rest % n + 1);
            rest /= n;
        }
        const std::int64_t lists = bycol ? n2 : n1;
        for (std::int64_t l = 1; l <= lists; ++l) {
            const std::int64_t st = bycol ? b + (l - 1) * n1 + 1 : b + l;
            const std::int64_t number = bycol ? n1 : n2;
            const std::int64_t jump = bycol ? 1 : n1;
            if (actun == 0) {
                std::array<std::int32_t, 15> starts = place;
                std::array<std::int32_t, 15> counts{};
                counts.fill(1);
                if (bycol) {
                    starts[0] = 1;
                    counts[0] = static_cast<std::int32_t>(n1);
                    starts[1] = static_cast<std::int32_t>(l);
                } else {
                    starts[0] = static_cast<std::int32_t>(l);
                    starts[1] = 1;
                    counts[1] = static_cast<std::int32_t>(n2);
                }
                std::string text(400, ' ');
                int ltext = 0;
                base::zvcpsz2(shown, starts, counts, 15, text, ltext, errmes);
                base::say(std::string(nl) + " Please input the " + text.substr(0, static_cast<std::size_t>(ltext)) +
                          " entries.");
            }
            if (order == "sso" && actun != 0) {
                rdr_detail::read_spreadsheet_row(actun, t, st, number, jump, doneok);
            } else {
                rdr_detail::read_list(actun, t, st, number, jump, doneok, errmes);
            }
            if (!doneok) return;
        }
    }
    doneok = true;
}

}  // namespace text_data
