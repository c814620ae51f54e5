// The extrapolation accuracy file: where each subinterval's records begin,
// the cut back to such a start, the list of retained components and the step
// records. See xac_file.h.
#include "multistep/xac_file.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/format.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/component_list_files.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "files/unit_runtime.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/multistep_support.h"
#include "results/results_state.h"

namespace multistep {

namespace {

using detail::at;

// The position of the next record on the XAC file.
std::int64_t xac_position(int unit, std::string& errmes) {
    files::unit_inquiry info;
    const int st = files::inquire_unit(unit, info);
    if (st != files::io_ok || !info.opened || info.position < 0) {
        detail::stop("XACSECTION", errmes, "E-XAC file position unknown", base::prog_err_id);
    }
    return info.position;
}

// A unit from the unit table for the CND work file, closed (kept) and given
// back however the scope ends.
class cnd_unit {
public:
    explicit cnd_unit(std::string& errmes) {
        std::string desc = "CNDWKU";
        files::zvuni2("new", unit_, desc, errmes);
    }
    ~cnd_unit() {
        std::string local;
        if (open_) files::clseq(unit_, "keep", local);
        if (unit_ != 0) files::zvunit("end", unit_, local);
    }
    cnd_unit(const cnd_unit&) = delete;
    cnd_unit& operator=(const cnd_unit&) = delete;
    int unit() const { return unit_; }
    // The open flag: set by the opener, cleared once closed.
    bool& opened() { return open_; }

private:
    int unit_ = 0;
    bool open_ = false;
};

// One line of the XAC file; a failed write stops the run.
void put_line(int unit, std::string_view text, std::string& errmes) {
    const int st = files::write_line(unit, text);
    if (st != files::io_ok) {
        base::set_errmes(errmes, "E-Error writing the XAC file");
        base::error_stop("KYESL", errmes, base::write_err_id, st, unit);
    }
}

std::string value_field(float v) { return base::format_real(v, "1PG15.6E2"); }

// Value lines of five values each (" " + 15 characters per value); an empty
// list gives one empty line.
void put_value_lines(int unit, std::span<const float> values, std::string& errmes) {
    if (values.empty()) {
        put_line(unit, "", errmes);
        return;
    }
    for (std::size_t first = 0; first < values.size(); first += 5) {
        std::string line;
        BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
        for (std::size_t i = first; i < std::min(values.size(), first + 5); ++i) line += " " + value_field(values[i]);
        BRANTEL_GCC_IGNORE_END
        put_line(unit, line, errmes);
    }
}

void put_heading(int unit, std::int32_t kstep, std::int32_t nstep, std::int32_t subtotal, std::string& errmes) {
    put_line(unit, "", errmes);
    std::string line = "  ------> KSTEP = " + base::format_int(kstep, "I3") + " NSTEP = " + base::format_int(nstep, "I3");
    if (subtotal > 0) line += " SUBTOTAL = " + base::format_int(subtotal, "I3");
    put_line(unit, line, errmes);
}

void put_block_title(int unit, std::string_view title, std::string& errmes) {
    put_line(unit, "", errmes);
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    put_line(unit, " " + std::string(title), errmes);
    BRANTEL_GCC_IGNORE_END
}

void check_offset(int offset, int mbncol, std::string_view which, std::string& errmes) {
    if (offset == mbncol - 1) return;
    base::zv_to_out_1("t", 0, base::str("N1=" + std::to_string(offset) + ", MBNCOL=" + std::to_string(mbncol)));
    detail::stop("KYESL", errmes, "E-Expect N1=MBNCOL-1 " + std::string(which), base::prog_err_id);
}

}  // namespace

void xac_section_start(int unit, std::int32_t ksint, std::string& errmes) {
    if (ksint < 1) {
        detail::stop("XACSECTION", errmes, "E-Subinterval number below 1", base::prog_err_id);
        return;
    }
    auto& starts = xac_sections.starts;
    if (starts.size() < static_cast<std::size_t>(ksint)) starts.resize(static_cast<std::size_t>(ksint), -1);
    if (starts[at(ksint)] < 0) starts[at(ksint)] = xac_position(unit, errmes);
}

bool xac_cut_back(int unit, std::int32_t ksint, std::string& errmes) {
    auto& starts = xac_sections.starts;
    if (ksint < 1 || starts.size() < static_cast<std::size_t>(ksint) || starts[at(ksint)] < 0) return false;
    const int st = files::end_file_at(unit, starts[at(ksint)]);
    if (st != files::io_ok) {
        base::set_errmes(errmes, "E-Problem backing up on XAC file");
        base::error_stop("KYACOK", errmes, base::read_err_id, st, unit);
        return false;
    }
    starts.resize(at(ksint));
    return true;
}

xac_retained_list read_xac_retained(std::string_view routine, std::string_view count_problem, std::string& errmes,
                                    bool list_check_after_open) {
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    const auto& rs = results::results_state;
    xac_retained_list l;
    if (!rs.iscndwkfil) {
        detail::stop(routine, errmes, "E-Expect ISCNDWKFIL to be true", base::prog_err_id);
        return l;
    }
    auto need_list = [&] {
        if (!rs.slxoncndwk) detail::stop(routine, errmes, "E-Expect SLXONCNDWK to be true", base::prog_err_id);
        return rs.slxoncndwk;
    };
    if (!list_check_after_open && !need_list()) return l;
    const int nvar = j1.numbvc;
    const std::span<const std::int32_t> ncomp = j1.bvcncp.values();
    l.slxcmp.assign(static_cast<std::size_t>(std::max(nvar, 0)), 0);
    l.slxlst.assign(static_cast<std::size_t>(std::max(j5.tsxlst, 1)), 0);
    if (nvar < 1) {
        // No listed variable: no list (and no entries) to read.
        l.slxlst.clear();
        if (list_check_after_open && !need_list()) return l;
        if (j5.tsxlst != 0) detail::stop(routine, errmes, count_problem, base::prog_err_id);
        return l;
    }
    cnd_unit cnd(errmes);
    files::opflpn(cnd.unit(), memory::kymemwf.cndwkfil, "old", "unformatted", cnd.opened(), errmes);
    if (!cnd.opened()) {
        detail::stop(routine, errmes, "E-Unable to open CND Work file", base::user_err_id);
        return l;
    }
    if (list_check_after_open && !need_list()) return l;
    // The retained-components list of the Solution file comes first on the
    // file: step over it (its entries never outnumber the components).
    std::int64_t all = 0;
    for (std::int32_t n : ncomp.first(static_cast<std::size_t>(nvar))) all += std::max(n, 0);
    std::vector<int> skipped_counts(l.slxcmp.size(), 0);
    std::vector<int> skipped(static_cast<std::size_t>(std::max<std::int64_t>(all, 1)), 0);
    int skipped_total = 0;
    closure::rptrd(cnd.unit(), closure::retained_header, true, "ha", nvar, ncomp, skipped_counts, skipped_total,
                   "MMLIST", skipped, errmes);
    int total = 0;
    closure::rptrd(cnd.unit(), closure::extrapolated_header, true, "ha", nvar, ncomp, l.slxcmp, total, "DSLXLST",
                   l.slxlst, errmes);
    if (total != j5.tsxlst) {
        detail::stop(routine, errmes, count_problem, base::prog_err_id);
        return l;
    }
    l.slxlst.resize(static_cast<std::size_t>(total));
    files::clseq(cnd.unit(), "keep", errmes);
    cnd.opened() = false;
    return l;
}

void kyesl(int slnun, std::int32_t kstep, std::int32_t nstep, std::int32_t ksubto, std::int32_t kmstsl,
           std::int32_t ksint, std::string& errmes) {
    BRANTEL_CALLINFO("KYESL");
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    // The retained components.
    const xac_retained_list l = read_xac_retained("KYESL", "E-FoundTSXLSTValue problem [1]", errmes, true);
    const int nvar = j1.numbvc;
    const int tbcol = j5.tbcol;
    const int nkinds = j5.nsubto + 1;
    // Every column and kind read must lie in the arrays.
    if (ksubto < 1 || ksubto > nkinds || tbcol < 0 || static_cast<std::size_t>(tbcol) > j5.fulsol.values().size() ||
        (ksubto == 1 && (kmstsl < 1 || kmstsl > j5.mstsol.extent(3) || tbcol > j5.mstsol.extent(1) ||
                         nkinds > j5.mstsol.extent(2)))) {
        detail::stop("KYESL", errmes, "E-KSUBTO, KMSTSL or TBCOL outside the solution arrays", base::prog_err_id);
        return;
    }
    xac_section_start(slnun, ksint, errmes);
    const std::span<const float> fulsol = j5.fulsol.values();

    // Walks the listed variables: each(i, ncomp, retained, first list
    // entry); checks that the columns end at mbncol - 1.
    auto walk = [&](std::string_view which, auto&& each) {
        int offset = 0;
        std::size_t pos = 0;
        for (int i = 1; i <= nvar; ++i) {
            const int n = j1.bvcncp(i);
            const int c = l.slxcmp[at(i)];
            if (offset + n > tbcol || (c > 0 && c < n && pos + static_cast<std::size_t>(c) > l.slxlst.size())) {
                detail::stop("KYESL", errmes, "E-Expect N1=MBNCOL-1 " + std::string(which), base::prog_err_id);
                return;
            }
            each(i, offset, n, c, pos);
            offset += n;
            if (c > 0 && c < n) pos += static_cast<std::size_t>(c);
        }
        check_offset(offset, j5.mbncol, which, errmes);
    };
    auto variable_line = [&](int i) {
        put_line(slnun, "   --> variable '" + std::string(base::trim_right(j1.bvcnam(i))) + "'", errmes);
    };

    // 2.-4. The step's solution of this subtotal index.
    put_heading(slnun, kstep, nstep, ksubto - 1, errmes);
    put_block_title(slnun, " FULSOL", errmes);
    walk("[1]", [&](int i, int offset, int n, int c, std::size_t pos) {
        if (n == 0) {
            put_line(slnun, "", errmes);
            return;
        }
        if (c < 1) return;
        variable_line(i);
        if (c == n) {
            put_value_lines(slnun, fulsol.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(n)), errmes);
            return;
        }
        for (int e = 0; e < c; ++e) {
            const int j = l.slxlst[pos + static_cast<std::size_t>(e)];
            BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
            put_line(slnun, " " + base::format_int(j, "I10") + "  " + value_field(fulsol[at(offset + j)]), errmes);
            BRANTEL_GCC_IGNORE_END
        }
    });
    if (ksubto != 1) return;

    // The multi-step solutions of every index, after the cumulative step.
    put_block_title(slnun, " MSTSOL", errmes);
    put_heading(slnun, kstep, nstep, 0, errmes);
    walk("[2]", [&](int i, int offset, int n, int c, std::size_t pos) {
        if (n == 0) {
            for (int t = 1; t <= nkinds; ++t) put_line(slnun, "", errmes);
            return;
        }
        if (c < 1) return;
        variable_line(i);
        if (c == n) {
            std::vector<float> values(static_cast<std::size_t>(n));
            for (int t = 1; t <= nkinds; ++t) {
                for (int j = 1; j <= n; ++j) values[at(j)] = j5.mstsol(offset + j, t, kmstsl);
                put_value_lines(slnun, values, errmes);
            }
            return;
        }
        for (int e = 0; e < c; ++e) {
            const int j = l.slxlst[pos + static_cast<std::size_t>(e)];
            BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
            std::string line = " " + base::format_int(j, "I10");
            BRANTEL_GCC_IGNORE_END
            for (int t = 1; t <= nkinds; ++t) line += "  " + value_field(j5.mstsol(offset + j, t, kmstsl));
            put_line(slnun, line, errmes);
        }
    });
}

}  // namespace multistep
