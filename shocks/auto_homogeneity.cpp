// The generated shock statements of an automated homogeneity simulation, and
// the guard that keeps the user's Command-file statements aside meanwhile.
#include "shocks/auto_homogeneity.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace shocks {

namespace {

std::string trimmed_right(std::string_view s) {
    const auto end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

bool suits_test(char test, char vpqtype) {
    switch (test) {
    case 'r':
        return vpqtype == 'v' || vpqtype == 'q';
    case 'n':
        return vpqtype == 'v' || vpqtype == 'p';
    default:
        return false;
    }
}

}  // namespace

auto_homogeneity_shock auto_homogeneity_statement(char test, char vpqtype, int exocom, char cvctp,
                                                  std::string_view name, std::string& errmes) {
    auto_homogeneity_shock s;
    if (!suits_test(test, vpqtype) || exocom <= 0) return s;
    std::string thisvariable = trimmed_right(name);
    if (thisvariable.empty()) thisvariable = " ";
    switch (cvctp) {
    case 'p':
        // a percentage-change variable takes the one per cent directly
        s.text = "shock " + thisvariable + " = uniform 1.0 ;";
        s.thistp = 's';
        s.thistp2 = ' ';
        break;
    case 'c':
        // a change variable gets one per cent of its levels value
        s.text = "percent_change " + thisvariable + " = uniform 1.0 ;";
        s.thistp = 'p';
        s.thistp2 = 'p';
        break;
    default:
        base::set_errmes(errmes, "E-Only change and percent-change allowed here");
        base::error_stop("CMCHSH", errmes, base::prog_err_id);
        return s;
    }
    s.chosen = true;
    return s;
}

auto_homogeneity_generator::auto_homogeneity_generator(char test, input::zvcm_module& store,
                                                       const memory::jwinc1_module& vars)
    : test_(test), store_(store), vars_(vars) {
    // Start: the user's statements, their starts and ends and the character
    // store are kept whole until the generator ends.
    try {
        ncm_ = store_.ncm;
        cmst_ = store_.cmst;
        cmen_ = store_.cmen;
        cmch_ = store_.cmch;
    } catch (const std::bad_alloc&) {
        restored_ = true;  // nothing was changed
        base::memory_ran_out("CMCHSH", "a copy of the Command file",
                             base::bytes_sum({base::bytes_of<int>(static_cast<std::int64_t>(store_.cmst.size())),
                                              base::bytes_of<int>(static_cast<std::int64_t>(store_.cmen.size())),
                                              base::bytes_of<char>(static_cast<std::int64_t>(store_.cmch.size()))}));
    }
}

auto_homogeneity_generator::~auto_homogeneity_generator() { restore(); }

void auto_homogeneity_generator::restore() {
    if (restored_) return;
    restored_ = true;
    // the copies have the store's own sizes: moving them back is all it takes
    store_.ncm = ncm_;
    store_.cmst = std::move(cmst_);
    store_.cmen = std::move(cmen_);
    store_.cmch = std::move(cmch_);
}

bool auto_homogeneity_generator::next(int& cmdnum, char& thistp, char& thistp2, std::string& errmes) {
    BRANTEL_CALLINFO("CMCHSH");
    if (restored_) {
        cmdnum = 0;
        return false;
    }
    const int numcvc = vars_.numcvc;
    while (++thiscvcnum_ <= numcvc) {
        const int i = thiscvcnum_;
        const auto s = auto_homogeneity_statement(test_, vars_.cvcvpqtype(i), vars_.excmp(i), vars_.cvctp(i),
                                                  vars_.cvcnam(i), errmes);
        if (!errmes.empty() && errmes.front() == 'E') break;
        if (!s.chosen) continue;

        // The statement becomes the store's only one.
        const int len = static_cast<int>(s.text.size());
        base::zvcsca(s.text, store_.mmcmch, "MMCMCH", store_.cmch, 0, errmes);
        if (!errmes.empty() && errmes.front() == 'E') break;
        base::incpar(1, static_cast<long long>(std::min(store_.cmst.size(), store_.cmen.size())), "MMCM",
                              errmes);
        if (!errmes.empty() && errmes.front() == 'E') break;
        store_.ncm = 1;
        store_.cmst[0] = 1;
        store_.cmen[0] = len;
        cmdnum = 1;
        thistp = s.thistp;
        thistp2 = s.thistp2;
        base::zv_to_out_n("t", 0, "\\\\n Next auto homo sim shock statement is\\\\b  \"", s.text, "\"");
        return true;
    }
    // End (or a stop that returned): the user's statements are back.
    restore();
    cmdnum = 0;
    return false;
}

}  // namespace shocks
