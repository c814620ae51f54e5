#include "data/check_on_read.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "headers/labelled_arrays.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

using model_tables::cs;
using model_tables::st;

constexpr char nl[] = "\\\\n";
constexpr std::string_view routine = "KYCSE";
constexpr int max_read_args = 7;  // the reader's arguments, and those compared

[[noreturn]] void program_stop(std::string& errmes, std::string_view message) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

// One message made of the texts joined in order.
template <class... Texts>
void say_joined(const Texts&... texts) {
    base::zv_to_out_n("t", 0, texts...);
}

std::string trimmed(std::string_view s) { return std::string(base::trim_right(s)); }

// Names compare without regard to case or trailing blanks. The check runs
// once for every element name a header lists, so it compares in place.
bool same_name(std::string_view a, std::string_view b) { return base::equal_ignore_case_and_trailing_blanks(a, b); }

// The severity of one check: "f" fatal ("y" before the setting's conversion
// means the same), "w" warning, "n" no check.
char severity(char letter, std::string& errmes) {
    switch (letter) {
        case 'f':
        case 'y': return 'f';
        case 'w': return 'w';
        case 'n': return 'n';
        default: program_stop(errmes, "E-Unexpected check-on-read setting");
    }
}
char stronger(char a, char b) {
    if (a == 'f' || b == 'f') return 'f';
    if (a == 'w' || b == 'w') return 'w';
    return 'n';
}

// One argument of the READ as the model sees it.
struct expected_arg {
    std::int32_t set = 0;
    std::int32_t element = 0;  // 0: the whole set
};

// One argument on the header: its position there (0-based), its set's name
// and status, the element it is fixed to (0: the whole set), the start of its
// names in the header's element-name list, and its extent on the header.
struct file_arg {
    int at = 0;
    std::string set;
    char status = ' ';
    std::int64_t element = 0;
    std::int64_t elad = 0;
    std::int64_t extent = 0;
};

// A mismatch found by a pass: its kind for the report.
struct found_mismatch {
    std::string kind;
};

class check_on_read {
public:
    check_on_read(std::string_view header, std::int32_t csno, const headers::old_setel_bits& file,
                  const headers::tphasetandeltinfo& names, const headers::tphabasicinfo& basic, std::string& errmes)
        : header_(trimmed(header)), csno_(csno), file_(file), names_(names), basic_(basic), errmes_(errmes) {}

    char chsets = 'n', chelts = 'n', chcoef = 'n', chnind = 'n';
    bool chexac = false;
    bool set_warning = false;  // a set on the header that the model lacks, at warning level
    std::vector<expected_arg> expected;
    std::vector<file_arg> on_file;

    // The header's argument at position i (0-based) of its own list.
    file_arg file_argument(int i) const {
        file_arg a;
        a.at = i;
        a.element = file_.elno[static_cast<std::size_t>(i)];
        // the argument's set in the header's list of sets; none beyond it
        const std::int64_t k = static_cast<std::int64_t>(file_.stno[static_cast<std::size_t>(i)]) - 1;
        if (k >= 0 && k < static_cast<std::int64_t>(file_.rdstnm.size()) &&
            k < static_cast<std::int64_t>(file_.rdelst.size()) && k < static_cast<std::int64_t>(file_.rdelad.size())) {
            const auto ku = static_cast<std::size_t>(k);
            a.set = trimmed(file_.rdstnm[ku]);
            a.status = file_.rdelst[ku].empty() ? ' ' : file_.rdelst[ku][0];
            a.elad = file_.rdelad[ku];
        }
        a.extent = i < headers::max_set_args ? basic_.sizearrayi8[static_cast<std::size_t>(i)] : 0;
        return a;
    }

    // Name k (1-based) of the header's element-name list, read in place from
    // the header's element store: its first 40 characters without trailing
    // blanks. The list holds at least one name, blank when the header lists
    // none; none beyond it.
    std::optional<std::string_view> file_name_at(std::int64_t k) const {
        const std::int64_t n = std::max<std::int64_t>(names_.numstringsinstel, 0);
        if (k < 1 || k > std::max<std::int64_t>(n, 1)) return std::nullopt;
        if (k > n) return std::string_view{};
        const std::int64_t len = std::max<std::int32_t>(names_.lenstringsinstel, 0);
        const std::string_view name(names_.stel.data() + (k - 1) * len,
                                    static_cast<std::size_t>(std::min<std::int64_t>(len, 40)));
        return base::trim_right(name);
    }
    // The name of the element that a header's argument is fixed to, when the
    // header gives it.
    std::optional<std::string_view> file_element(const file_arg& a) const {
        if (a.element == 0) return std::nullopt;
        if (a.status == 'e') return file_name_at(a.elad);
        if (a.status == 'k') return file_name_at(a.elad + a.element - 1);
        return std::nullopt;
    }
    // Whether the header lists the element names of a whole-set argument.
    static bool file_names_known(const file_arg& a) { return a.element == 0 && a.status == 'k'; }

    std::string model_set(std::int32_t setno) const { return trimmed(st.stnam(setno)); }
    bool model_names_known(std::int32_t setno) const { return st.stelst(setno) == 'k'; }
    std::string_view model_element(std::int32_t setno, std::int64_t element) const {
        const std::int64_t k = static_cast<std::int64_t>(st.stadd(setno)) + element - 1;
        if (element < 1 || element > st.ssz(setno) || k < 1 || k > memory::jwinc3.stel.size()) {
            program_stop(errmes_, "E-Element number out of range of its set");
        }
        return base::trim_right(memory::jwinc3.stel(static_cast<int>(k)));
    }

    // Pass 1 (fatal only: a mismatch of severity "f" writes its detail line
    // and stops the run) or pass 2 (the first mismatch of any severity but
    // "n", without a detail line).
    std::optional<found_mismatch> run_pass(bool pass2) const {
        std::optional<found_mismatch> got;
        // True when the pass ends here (a warning found in pass 2).
        const auto mismatch = [&](char sev, std::string_view kind, const std::function<void()>& detail) {
            if (sev == 'n') return false;
            if (!pass2) {
                if (sev != 'f') return false;
                detail();
                fatal(kind);
            }
            got = found_mismatch{std::string(kind)};
            return true;
        };
        const int nexp = static_cast<int>(expected.size());
        const int nfile = static_cast<int>(on_file.size());

        // ---- the number of arguments
        if (file_.stknow && nexp != file_.acdim &&
            mismatch(chnind, "Number of arguments", [&] {
                say_joined(nl, "%% Number of arguments on file is ", std::to_string(file_.acdim), ", expected ",
                           std::to_string(nexp), ".");
            })) {
            return got;
        }

        // ---- sets and elements, argument by argument
        if (file_.stknow && (chsets != 'n' || chelts != 'n')) {
            if (pass2 && set_warning) return found_mismatch{"Set"};
            const char either = stronger(chsets, chelts);
            for (int i = 0; i < nexp; ++i) {
                const expected_arg& m = expected[static_cast<std::size_t>(i)];
                const std::string pos = std::to_string(i + 1);
                const std::string mset = model_set(m.set);
                if (i >= nfile) {
                    // the header's list ends before the READ's
                    if (mismatch(chsets, "Set", [&] {
                            say_joined(nl, "%% Set at argument ", pos, " on file is '' but expected '", mset, "'.");
                        })) {
                        return got;
                    }
                    continue;
                }
                const file_arg& f = on_file[static_cast<std::size_t>(i)];
                const bool sets_agree = same_name(f.set, mset);
                if (!sets_agree && mismatch(chsets, "Set", [&] {
                        say_joined(nl, "%% Set at argument ", pos, " on file is '", f.set, "' but expected '", mset,
                                   "'.");
                    })) {
                    return got;
                }
                const std::optional<std::string_view> felt = file_element(f);
                if (m.element != 0 && f.element != 0 && sets_agree && felt && model_names_known(m.set)) {
                    const std::string_view melt = model_element(m.set, m.element);
                    if (!same_name(*felt, melt) && mismatch(chelts, "Element", [&] {
                            say_joined(nl, "%% Element at argument ", pos, " on file is '", *felt, "' but", nl,
                                       "  expected '", melt, "'.");
                        })) {
                        return got;
                    }
                }
                if (chexac && (either == 'f' || pass2)) {
                    if (m.element != 0 && f.element == 0 && model_names_known(m.set)) {
                        const std::string_view melt = model_element(m.set, m.element);
                        if (mismatch(either, "Set/Element", [&] {
                                say_joined(nl, "%% Found set '", f.set, "' at argument ", pos, " on file but", nl,
                                           "  expected element '", melt, "'.");
                            })) {
                            return got;
                        }
                    }
                    if (m.element == 0 && f.element != 0 && felt && mismatch(either, "Set/Element", [&] {
                            say_joined(nl, "%% Found element '", *felt, "' at argument ", pos, " on file but", nl,
                                       "  expected set '", mset, "'.");
                        })) {
                        return got;
                    }
                }
            }

            // ---- the element names of each set
            if (chelts != 'n') {
                for (int i = 0; i < std::min(nexp, nfile); ++i) {
                    const expected_arg& m = expected[static_cast<std::size_t>(i)];
                    const file_arg& f = on_file[static_cast<std::size_t>(i)];
                    const std::string mset = model_set(m.set);
                    if (!same_name(f.set, mset) || !model_names_known(m.set) || !file_names_known(f)) continue;
                    const std::int64_t on_header = std::max<std::int64_t>(f.extent, 0);
                    for (std::int64_t k = 1; k <= st.ssz(m.set); ++k) {
                        // never past the header's names of this set, nor past its list
                        const std::optional<std::string_view> fname =
                            k <= on_header ? file_name_at(f.elad + k - 1) : std::nullopt;
                        const std::string_view melt = model_element(m.set, k);
                        if (fname && same_name(*fname, melt)) continue;
                        if (mismatch(chelts, "Element", [&] {
                                say_joined(nl, "%% Element number ", std::to_string(k), " in set at argument ",
                                           std::to_string(i + 1), " on file", nl, "  is '", fname.value_or(""),
                                           "' but expected '", melt, "'.");
                                say_joined("(Set is '", mset, "'.)");
                            })) {
                            return got;
                        }
                        break;  // one line per set is enough
                    }
                }
            }
        }

        // ---- the coefficient's name
        const std::string fname = trimmed(file_.csname);
        const std::string mname = trimmed(cs.csnam(csno_));
        if (!same_name(fname, mname) && mismatch(chcoef, "Coefficient", [&] {
                say_joined(nl, "%% Coefficient name on file is '", fname, "' but expected '", mname, "'.");
            })) {
            return got;
        }
        return got;
    }

    [[noreturn]] void fatal(std::string_view kind) const {
        say_joined("(", kind, " information mismatch reading from header '", header_, "')");
        say_joined(" You can turn off check-on-read.");
        base::manreftt("diz3.4.4", "[See section 4.4 of ZUD-3.]", errmes_);
        base::set_errmes(errmes_, "E-Check-on-read fatal error");
        base::error_stop(routine, "E-Check-on-read fatal error", base::user_err_id);
        throw base::RunEnd{1, "E-Check-on-read fatal error"};
    }

    void warning(std::string_view kind) const {
        say_joined("(%%WARNING. ", kind, " info mismatch reading from header '", header_, "')");
        base::manreftt("diz3.4.4", "[See section 4.4 of ZUD-3.]", errmes_);
        base::set_errmes(errmes_, "W-Check-on-read warning");
        base::zvwrn("in", 1);
    }

private:
    std::string header_;
    std::int32_t csno_;
    const headers::old_setel_bits& file_;
    const headers::tphasetandeltinfo& names_;
    const headers::tphabasicinfo& basic_;
    std::string& errmes_;
};

}  // namespace

void kycse(std::string_view chstel, std::string_view header, std::int32_t csno,
           std::span<const std::int32_t> rdargsetno, std::span<const std::int32_t> rdargeltno,
           std::span<const std::int64_t> rssz, const headers::tphasetandeltinfo& readhasetandeltinfo,
           const headers::tphabasicinfo& thishabasicinfo, bool& ok, std::string& errmes) {
    BRANTEL_CALLINFO("KYCSE");
    ok = true;
    if (chstel.size() < 4) program_stop(errmes, "E-Unexpected check-on-read setting");
    if (csno < 1 || csno > cs.numcs) program_stop(errmes, "E-Coefficient number out of range");
    const std::int32_t nind = cs.csnind(csno);
    if (nind < 0 || nind > max_read_args || static_cast<std::int64_t>(rdargsetno.size()) < nind ||
        static_cast<std::int64_t>(rdargeltno.size()) < nind) {
        program_stop(errmes, "E-Expect NIND at most 7");
    }

    // ---- the header's arguments in plain arrays; its element names are
    // read in place from the header's element store
    headers::old_setel_bits file;
    file.csname.assign(40, ' ');
    file.rdstnm.assign(max_read_args, std::string(40, ' '));
    file.argeltnamearray.assign(max_read_args, std::string(40, ' '));
    headers::convhaseteltinfotooldbits(thishabasicinfo, readhasetandeltinfo, max_read_args, file, false, "MMRDEL",
                                       errmes);
    const std::int64_t nnames = std::max<std::int64_t>(readhasetandeltinfo.numstringsinstel, 0);
    if (nnames * std::max<std::int32_t>(readhasetandeltinfo.lenstringsinstel, 0) >
        static_cast<std::int64_t>(readhasetandeltinfo.stel.size())) {
        program_stop(errmes, "E-Element store shorter than its stated size");
    }

    check_on_read c(header, csno, file, readhasetandeltinfo, thishabasicinfo, errmes);
    c.chsets = severity(chstel[0], errmes);
    c.chelts = severity(chstel[1], errmes);
    c.chcoef = severity(chstel[2], errmes);
    c.chexac = chstel[3] == 'y';
    c.chnind = c.chexac ? c.chsets : 'n';
    if (c.chsets == 'n' && c.chelts == 'n' && c.chcoef == 'n') return;
    if (!file.acdmkn) return;  // the header does not describe its arguments

    // ---- the argument lists to compare
    const auto check_set = [&](std::int32_t setno) {
        if (setno < 1 || setno > st.numst) program_stop(errmes, "E-Set number out of range");
    };
    const int nfile = std::clamp(file.acdim, 0, max_read_args);
    const auto rssz_at = [&](int i) -> std::int64_t {
        return i < static_cast<int>(rssz.size()) ? rssz[static_cast<std::size_t>(i)] : 1;
    };
    for (int i = 0; i < nind; ++i) {
        const std::int32_t setno = rdargsetno[static_cast<std::size_t>(i)];
        const std::int32_t element = rdargeltno[static_cast<std::size_t>(i)];
        check_set(setno);
        if (c.chexac) {
            c.expected.push_back({setno, element});
        } else if (element == 0 && st.ssz(setno) > 1) {
            c.expected.push_back({setno, 0});
        }
    }
    for (int i = 0; i < nfile; ++i) {
        const file_arg a = c.file_argument(i);
        if (c.chexac) {
            c.on_file.push_back(a);
        } else if (a.element == 0 && rssz_at(i) > 1) {
            c.on_file.push_back(a);
            if (!file.stknow || c.chsets == 'n') continue;
            bool found = false;
            int pos = 0;
            base::gicfd(a.set, st.stnam.size(), st.stnam.values(), 1, st.numst, found, pos, errmes);
            if (found) continue;
            if (c.chsets == 'f') {
                say_joined(nl, " %% Unexpected set \"", a.set, "\" on the file.", nl,
                           "   Unexpected since this set is not in the MYX file.");
                ok = false;
                c.fatal("Set");
            }
            c.set_warning = true;
        }
    }

    // ---- pass 1 stops on a fatal mismatch; pass 2 reports the first warning
    c.run_pass(false);
    if (const std::optional<found_mismatch> w = c.run_pass(true)) {
        ok = false;
        c.warning(w->kind);
    }
}

}  // namespace data
