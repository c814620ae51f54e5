// The how-much-data step of every array the text routines move: txphmd2
// works out the required sizes from the caller's, then either reads the
// array's how-much-data line and checks it against the caller's view, or
// writes the comment lines and the how-much-data line that introduce the
// array on an output file. txphmd is the same for callers without strings.

#include <algorithm>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "headers/classic_checks.h"
#include "text_data/text_data.h"
#include "text_data/text_lines.h"

namespace text_data {
namespace phmd_detail {

void stop(std::string& errmes, std::string_view message) {
    base::set_errmes(errmes, message);
    base::error_stop("TXPHMD2", message, base::prog_err_id);
}

// The size text of the first n sizes ("4x3").
std::string size_text(int n, const ints15& sizes, std::string& errmes) {
    std::string chars(200, ' ');
    int lchar = 0;
    int acdim = n;
    base::zvcxsz3(acdim, n, std::span<const std::int32_t>(sizes.data(), static_cast<std::size_t>(n)), chars, lchar,
                  errmes);
    return chars.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
}

// The text trimmed of trailing blanks, one blank when it is blank.
std::string trimmed_or_blank(std::string_view text) {
    const std::string_view t = base::trim_right(text);
    return t.empty() ? std::string(" ") : std::string(t);
}

}  // namespace phmd_detail

void txphmd2(const hmd_request& request, std::string& dftopt, hmd_result& result, std::string& errmes) {
    BRANTEL_CALLINFO("TXPHMD2");
    using detail::nl;
    hmd_result& r = result;

    // The direction, the type and the sizes the caller knows.
    r.doneok = true;
    r.isrd = request.acttp == "r";
    r.iswr = request.acttp == "w";
    if (!r.isrd && !r.iswr) {
        phmd_detail::stop(errmes, "E-Unexpected ACTTP");
        return;
    }
    r.isterm = request.actun == 0;
    if (r.isrd) r.lengthstringsonfile = 0;
    const char tp = request.rqdtp;
    if (tp != 'r' && tp != 'i' && tp != 'c') {
        phmd_detail::stop(errmes, "E-Unexpected RQDTP");
        return;
    }
    if (!request.knowsz && (r.iswr || r.isterm)) {
        phmd_detail::stop(errmes, "E-Unexpected KNOWSZ");
        return;
    }

    // The required sizes: all of the caller's with fixdim, else those other
    // than 1.
    r.rqsz.fill(1);
    r.rqmap.fill(0);
    r.rqdim = 0;
    r.perfm = false;
    if (request.knowsz) {
        if (request.fixdim) {
            r.rqsz = request.orsz;
            for (int i = 0; i < 15; ++i) r.rqmap[static_cast<std::size_t>(i)] = i + 1;
            r.rqdim = 1;
            for (int i = 15; i >= 1; --i) {
                if (request.orsz[static_cast<std::size_t>(i - 1)] != 1) {
                    r.rqdim = i;
                    break;
                }
            }
        } else {
            for (int i = 0; i < 15; ++i) {
                if (request.orsz[static_cast<std::size_t>(i)] != 1) {
                    r.rqsz[static_cast<std::size_t>(r.rqdim)] = request.orsz[static_cast<std::size_t>(i)];
                    r.rqmap[static_cast<std::size_t>(r.rqdim)] = i + 1;
                    ++r.rqdim;
                }
            }
            if (r.rqdim == 0) r.rqdim = 1;
        }
    }

    if (r.isrd) {
        if (r.isterm) {
            // Values typed at the terminal come without a how-much-data line.
            base::say(std::string(nl) + " Expecting input of an array of size " +
                      phmd_detail::size_text(r.rqdim, r.rqsz, errmes));
            return;
        }
        hmd_line line;
        line.headerlen = 4;
        line.lnamelen = 70;
        char dattp = tp;
        txhmdf(request.actun, true, dattp, false, line, errmes);
        if (line.isok && line.imeof) {
            base::say(std::string(nl) + " There is no \"how much data\" information on the file.");
            r.doneok = false;
            return;
        }
        if (!line.isok) {
            r.doneok = false;
            return;
        }
        r.rqsz = line.dimsz;
        r.rqdim = line.numdim;
        dftopt = line.dftopt;
        r.lengthstringsonfile = line.lengthstrings;
        r.perfm = false;
        if (request.knowsz) {
            bool szok = false;
            headers::zvchmd(request.orsz, r.rqdim, r.rqsz, szok, r.perfm, errmes);
            if (!szok) {
                r.doneok = false;
                return;
            }
        }
        return;
    }

    // Writing: the comment lines first.
    const std::string_view order = base::trim_right(dftopt);
    if (request.wras) {
        base::zv_to_out_1("u", request.actun,
                          std::string(nl) + " ! Showing this as an array of size " +
                              phmd_detail::size_text(r.rqdim, r.rqsz, errmes));
    }
    if (tp != 'c' && r.rqdim > 1) {
        const std::string n = (request.usesei && tp == 'r') ? "4" : "5";
        std::string comment;
        if (request.solnfl) {
            if (order == "col") {
                comment = " ! Solutions in rows, each column is a different component (max of " + n + "/line),";
            } else if (order == "row") {
                comment = " ! Solutions in columns (max of " + n + "/line) - each row is a different component";
            } else if (order == "sso") {
                comment = " ! Solutions in columns - each row is a different component";
            }
        } else if (order == "col") {
            comment = " ! (Entries are written one \"column\" at a time - maximum of " + n + " per line.)";
        } else if (order == "row") {
            comment = " ! (Entries are written one \"row\" at a time - maximum of " + n + " per line.)";
        }
        if (!comment.empty()) base::zv_to_out_1("u", request.actun, std::string(nl) + comment);
    }
    if (order == "sse" && request.usesei) return;
    if ((order == "sso" || order == "sse") && r.rqdim > 2 && !request.solnfl) {
        std::int64_t m = 1;
        for (int i = 3; i <= r.rqdim; ++i) m *= r.rqsz[static_cast<std::size_t>(i - 1)];
        base::zv_to_out_1("u", request.actun,
                          std::string(nl) + "! (The next array is shown as " + std::to_string(m) +
                              " matrices - each of size " + phmd_detail::size_text(2, r.rqsz, errmes) + ".)");
    }
    if (order == "sse") return;

    // The how-much-data line. A comma after each size reads back as the
    // reader skips commas; any other separator would join the sizes into one
    // word, so the sizes are then separated by blanks.
    const bool comma = order == "sso" && !request.datsep.empty() && request.datsep.front() == ',';
    std::string text(1, ' ');
    for (int i = 1; i <= r.rqdim; ++i) {
        text += std::to_string(r.rqsz[static_cast<std::size_t>(i - 1)]);
        text.push_back(comma ? ',' : ' ');
    }
    text.push_back(' ');
    text += tp == 'r' ? "real " : tp == 'i' ? "integer " : "strings length " + std::to_string(r.lengthstringsonfile) + " ";
    if (order == "row" || order == "col") {
        if (r.rqdim > 1) text += order == "row" ? "row_order" : "col_order";
    } else if (order == "sso") {
        text += "spreadsheet";
    } else {
        phmd_detail::stop(errmes, "E-Unexpected DFTOPT");
        return;
    }
    std::string last;
    if (request.wrhdln) {
        text += " header \"" + phmd_detail::trimmed_or_blank(request.wrhead) + "\" longname";
        base::zv_to_out_1("u", request.actun, std::string(nl) + text);
        last = " \"" + phmd_detail::trimmed_or_blank(request.wrlnm) + "\" ;";
    } else {
        base::zv_to_out_1("u", request.actun, std::string(nl));
        last = text + ";";
    }
    if (tp != 'c') last += std::string(nl);
    base::zv_to_out_1("u", request.actun, last);
}

void txphmd(const hmd_request& request, std::string& dftopt, hmd_result& result, std::string& errmes) {
    BRANTEL_CALLINFO("TXPHMD");
    // The string length is this routine's own: the caller's field is left as
    // it was.
    const std::int32_t kept = result.lengthstringsonfile;
    txphmd2(request, dftopt, result, errmes);
    result.lengthstringsonfile = kept;
}

}  // namespace text_data
