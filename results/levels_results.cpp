// kyorlv and wrlsl4: the pre-simulation levels values and the levels headers
// of the Solution file.
#include "results/levels_results.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/value_copies.h"
#include "equations/header_forms.h"
#include "files/file_text.h"
#include "headers/classic_access.h"
#include "headers/counted_records.h"
#include "input/component_lists.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "results/cnd_work_file.h"
#include "results/results_support.h"

namespace results {

namespace {

// Decides which variables kyorlv walks over. A status added here would shift the position of every
// later component in both pre and levres.
bool is_bvc(char status) { return status == 'b' || status == 'c'; }

// Fills entries first .. first + g - 1 (1-based) of v with value, when they lie
// within its first `capacity` entries.
bool fill(std::span<float> v, int capacity, int first, int g, float value) {
    // The stated capacity and the span's real size both bound the write, and the smaller one wins.
    // With room 10 and first 8, g = 3 ends at entry 10 and fits, while g = 4 would end at 11, so
    // nothing is written and false comes back.
    const int room = std::min(capacity, static_cast<int>(v.size()));
    if (first + g - 1 > room) return false;
    std::fill_n(v.begin() + (first - 1), g, value);
    return true;
}

// Copies coefficient csno's current values into v from entry first on.
void copy_coefficient(std::int32_t csno, int capacity, std::span<float> v, int first, std::string& errmes) {
    // The capacity goes along with the 1-based start because this copy, unlike fill, returns no
    // result for the caller to test.
    data::kycuvtvsd("ky", "cs", csno, false, capacity, v, first, false, 0, {}, 1, 0, {}, 1, errmes);
}

constexpr std::string_view lv_routine = "WRLSL4";
constexpr std::size_t lv_lldesc = 77;

// What the record form of the levels results is written from.
struct levels_4b_input {
    // The spans only view the caller's arrays, which must outlive this struct. wrlsl4 cuts vclvc1
    // and ncomp to exactly numbvc entries, so sums over ncomp cover the bvc variables and no spare
    // capacity.
    int numbvc;
    std::span<const char> vclvc1;         // numbvc flags
    std::span<const std::int32_t> ncomp;  // numbvc component counts
    int tbcol;
    std::span<const float> endsol;        // tbcol values
    int tlval;
    std::span<const float> prelev, pstlev;  // tlval values each
    int tcnlst;
};

// A header-name record followed by one counted real vector.
void lv_named_reals(int unit, std::string_view name, std::span<const float> values, std::string& errmes) {
    equations::header_forms::write_name_record(lv_routine, unit, name, errmes);
    put_counted_reals(unit, values, errmes);
}

// The three levels solutions (pre-simulation, post-simulation, change) over
// the cumulatively-retained endogenous components, laid out as the record
// form lays out a subtotal solution.
void write_levels_solutions_4b(int unit, const levels_4b_input& in, std::string& errmes) {
    // The list comes from the work file as a count for each variable plus component numbers. Its
    // total has to agree with the caller's tcnlst before anything is written to the Solution file.
    const component_list cnd =
        read_cnd_list(memory::kymemwf.cndwkfil, "CMND", in.ncomp, memory::jwinc5.mmlist, errmes, lv_routine);
    if (base::failed(errmes)) return;
    if (cnd.total != in.tcnlst) files::stop_run(lv_routine, errmes, "TCNLST problem", base::prog_err_id);
    // The number of retained components, which is a separate figure from cnd.total, the length of
    // the list. It becomes the length of each of the three value vectors.
    const int c_count = std::accumulate(cnd.counts.begin(), cnd.counts.end(), 0);

    // The mark of every component of the bvc variables.
    const int walked = std::accumulate(in.ncomp.begin(), in.ncomp.end(), 0);
    // At least one element is allocated, so the vector is not empty even when there are no
    // components.
    std::vector<char> marks(static_cast<std::size_t>(std::max(walked, 1)), '0');
    std::vector<int> cndlst = cnd.list;
    // The filler entry goes into a copy because cnd.list itself is written to the file further
    // down and must keep its real contents.
    if (cndlst.empty()) cndlst.push_back(0);
    input::ssltc('1', '0', cnd.counts, cndlst, in.ncomp, walked, in.numbvc, 1, marks, errmes);
    if (base::failed(errmes)) return;
    // Counts over walked entries rather than the whole vector, which holds one extra element when
    // walked is 0.
    const auto marked = std::count(marks.begin(), marks.begin() + walked, '1');
    // Two independent counts have to agree here: the components walked with tbcol, and the marks
    // set with c_count. The loops below index by these marks, so a mismatch would attach values to
    // the wrong components.
    if (walked != in.tbcol || marked != c_count) {
        files::stop_run(lv_routine, errmes, "E-Check after SBSET failed", base::prog_err_id);
    }

    equations::header_forms::write_name_record(lv_routine, unit, "STLV", errmes);
    // The number of solutions that follow; it must stay in step with the descriptions array and
    // the bound of the k loop.
    put_filled_value(lv_routine, unit, std::int32_t{3}, errmes);
    put_filled_value(lv_routine, unit, static_cast<std::int32_t>(c_count), errmes);
    constexpr std::array<std::string_view, 3> descriptions{"Original (that is, pre-simulation) levels values",
                                                           "Final (that is, post-simulation) levels values",
                                                           "Changes in levels values"};
    // Each pass rebuilds one solution from the start, with both counters reset. Take variables of
    // 2, 3 and 1 components flagged y, n, y: component runs 0 to 5 but level only 0 to 2, so the
    // last variable's value is at component 5 and level 2.
    for (int k = 1; k <= 3; ++k) {
        std::vector<float> values;
        values.reserve(static_cast<std::size_t>(c_count));
        int component = 0;  // over all components of the bvc variables
        int level = 0;      // over the levels values
        for (int i = 0; i < in.numbvc; ++i) {
            const bool has_levels = in.vclvc1[static_cast<std::size_t>(i)] == 'y';
            for (int j = 0; j < in.ncomp[static_cast<std::size_t>(i)]; ++j, ++component) {
                const bool retained = component < walked && marks[static_cast<std::size_t>(component)] == '1';
                // Tested before the read below, and for components that are not retained too,
                // since those also use up a level position.
                if (has_levels && level >= in.tlval) {
                    files::stop_run(lv_routine, errmes, "E-LvalSkip problem", base::prog_err_id);
                }
                if (retained) {
                    if (!has_levels) {
                        // A retained component without levels gets the mark in all three
                        // solutions, so its change is also 1.0E10 and not 0.
                        values.push_back(missing_levels_value);
                    } else {
                        const float pre = in.prelev[static_cast<std::size_t>(level)];
                        const float post = in.pstlev[static_cast<std::size_t>(level)];
                        // With pre 100 and post 103 the three passes give 100, 103 and 3.
                        values.push_back(k == 1 ? pre : k == 2 ? post : post - pre);
                    }
                }
                // Advances whether or not the component was retained, because prelev and pstlev
                // hold every component of a "y" variable. Moving this into the retained branch
                // would misalign all later values.
                if (has_levels) ++level;
            }
        }
        // c_count has already been written ahead of the solutions, so a vector of another length
        // would contradict the file.
        if (static_cast<int>(values.size()) != c_count) {
            files::stop_run(lv_routine, errmes, "E-LevResXSkip problem", base::prog_err_id);
        }
        if (component != in.tbcol) files::stop_run(lv_routine, errmes, "E-Cmpwk3Skip problem", base::prog_err_id);
        // The test inside the loop catches too few levels values; this one catches values left
        // over at the end.
        if (level != in.tlval) files::stop_run(lv_routine, errmes, "E-LvalSkip problem", base::prog_err_id);

        const std::array<std::int32_t, 2> number{0, k};
        put_filled_record(lv_routine, unit, std::as_bytes(std::span<const std::int32_t>(number)), errmes);
        // The padding to lv_lldesc characters gives the description records one common length,
        // although the texts differ in length.
        const std::string desc = results::padded(descriptions[static_cast<std::size_t>(k - 1)], lv_lldesc);
        put_filled_record(lv_routine, unit, std::as_bytes(std::span<const char>(desc.data(), desc.size())), errmes);
        put_counted_ints(unit, cnd.counts, errmes);
        put_counted_ints(unit, std::span<const int>(cnd.list).first(static_cast<std::size_t>(cnd.total)), errmes);
        put_counted_reals(unit, values, errmes);
        // An error ends the work here, before the next solution is started.
        if (base::failed(errmes)) return;
    }
}

// The levels results as header-name records each followed by counted records.
void write_levels_4b(int unit, std::string_view which, const levels_4b_input& in, std::string& errmes) {
    const bool all = which == "A";
    // A negative count is raised to 0 first, since converting it directly to an unsigned size
    // would give a huge length for first().
    const auto tl = static_cast<std::size_t>(std::max(in.tlval, 0));
    if (all) equations::header_forms::write_name_record(lv_routine, unit, "LV61", errmes);
    if (all || which == "v") {
        equations::header_forms::write_name_record(lv_routine, unit, "LVOK", errmes);
        put_counted_chars(unit, std::string_view(in.vclvc1.data(), in.vclvc1.size()), errmes);
    }
    if (all || which == "L") {
        lv_named_reals(unit, "LINS", in.endsol.first(static_cast<std::size_t>(std::max(in.tbcol, 0))), errmes);
    }
    if (all || which == "b") lv_named_reals(unit, "LEVB", in.prelev.first(tl), errmes);
    if (all || which == "a") lv_named_reals(unit, "LEVA", in.pstlev.first(tl), errmes);
    // The solutions are the last and longest part, so an error in the simple records above stops
    // the writing before the work file is read.
    if (base::failed(errmes)) return;
    if (all) write_levels_solutions_4b(unit, in, errmes);
}

}  // namespace

void kyorlv(bool prevonly, int mbncol, int dlevres, std::span<float> levres, int mmlval, std::span<float> pre,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYORLV");
    // Only levres can be checked up front, as its length is known to be mbncol. How much of pre is
    // needed emerges during the walk, so that is checked variable by variable.
    if (!prevonly && dlevres < mbncol) files::stop_run("KYORLV", errmes, "E-DLEVRES problem", base::prog_err_id);
    const auto& vc = model_tables::vc;
    // The vectors hold exactly what they are said to: a walk that would leave
    // one is a program error, never a write past its end.
    auto room_stop = [&] { files::stop_run("KYORLV", errmes, "E-Levels values beyond MMLVAL or DLEVRES",
                                           base::prog_err_id); };
    // d counts the entries filled in pre and e those passed in levres. For variables of 2, 3 and 1
    // components where the middle one has no levels, pre takes entries 1-2 and 3, while levres
    // takes 1-2, 3-5 (marked) and 6.
    int d = 0;
    int e = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        if (!is_bvc(vc.vcstat(v))) continue;
        const int g = vc.ncp(v);
        const std::int32_t lev = vc.vclev(v);
        // The sign of vclev selects the source: negative means a constant held as text in vclevc,
        // positive is a coefficient number, and zero means no levels value.
        if (lev < 0) {
            bool isok = false;
            float value = 0.0F;
            base::zvchtr(vc.vclevc(v), isok, value, errmes);
            if (!isok) files::stop_run("KYORLV", errmes, "E-VCLEVC conversion error", base::prog_err_id);
            // One converted constant serves all g components of the variable.
            if (!fill(pre, mmlval, d + 1, g, value)) room_stop();
            if (!prevonly && !fill(levres, dlevres, e + 1, g, value)) room_stop();
            d += g;
        } else if (lev > 0) {
            // The coefficient is copied twice rather than from pre to levres, each time with the
            // start and capacity of its own target.
            copy_coefficient(lev, mmlval, pre, d + 1, errmes);
            if (!prevonly) copy_coefficient(lev, dlevres, levres, e + 1, errmes);
            // d stays put in the zero case, which keeps pre free of gaps. With prevonly set, that
            // case does nothing at all.
            d += g;
        } else if (!prevonly && !fill(levres, dlevres, e + 1, g, missing_levels_value)) {
            room_stop();
        }
        // Advances for every bvc variable, with or without levels, so levres stays aligned with
        // the full component order.
        if (!prevonly) e += g;
    }
}

void wrlsl4(int slnun, std::string_view writetype, std::string_view whichtowrite, int numbvc,
            std::span<const char> vclvc1, int /*mbncol*/, int tbcol, std::span<const float> endsol, int mmlval,
            int tlval, std::span<const float> prelev, std::span<const float> pstlev,
            std::span<const std::int32_t> bvcncp, int tcnlst, int /*mmcomp*/, std::string& errmes) {
    BRANTEL_CALLINFO("WRLSL4");
    // Only the first letter counts, so a longer word starting with "A" acts as "A". An empty
    // argument gives an empty string and stops the run just below.
    const std::string which(whichtowrite.substr(0, 1));
    if (which != "A" && which != "L" && which != "b" && which != "a" && which != "v") {
        files::stop_run("WRLSL4", errmes, "E-Unexpected WhichToWrite:" + which, base::prog_err_id);
    }
    if (writetype != "ha" && writetype != "4b") {
        files::stop_run("WRLSL4", errmes, "E-Unexpected WriteType:" + std::string(writetype), base::prog_err_id);
    }
    // These lengths are checked before the first write because both forms index the arrays by
    // numbvc and tlval without further tests.
    if (static_cast<int>(vclvc1.size()) < numbvc || static_cast<int>(bvcncp.size()) < numbvc ||
        static_cast<int>(std::min(prelev.size(), pstlev.size())) < std::max(tlval, 0)) {
        files::stop_run("WRLSL4", errmes, "E-Levels arrays shorter than NUMBVC or TLVAL", base::prog_err_id);
    }
    if (writetype == "4b") {
        // Checked only for the record form, as the Header Array form does not use endsol.
        if (static_cast<int>(endsol.size()) < std::max(tbcol, 0)) {
            files::stop_run("WRLSL4", errmes, "E-ENDSOL shorter than TBCOL", base::prog_err_id);
        }
        const levels_4b_input in{numbvc, vclvc1.first(static_cast<std::size_t>(numbvc)),
                                 bvcncp.first(static_cast<std::size_t>(numbvc)), tbcol, endsol, tlval, prelev,
                                 pstlev, tcnlst};
        write_levels_4b(slnun, which, in, errmes);
        return;
    }
    const bool all = which == "A";
    if (all) {
        const std::array<std::int32_t, 1> none{0};
        headers::putim(slnun, "LV61", none, 1, 1, 0, 0, "No data here. Just a marker on the file.", errmes);
    }
    if (all || which == "v") {
        std::string flags(vclvc1.begin(), vclvc1.begin() + numbvc);
        headers::putcv(slnun, "LVOK", headers::fixed_strings{flags, 1}, numbvc, 1, numbvc, 1,
                       "VCLVC1(NUMBVC) - which var [header VARS] have levels results available", errmes);
        // Each "y" variable's first position in LEVB and LEVA; 0 for the others.
        std::vector<std::int32_t> plev(static_cast<std::size_t>(std::max(numbvc, 1)), 0);
        // skip is the number of levels values belonging to the variables already passed. Flags y,
        // n, y with 2, 3 and 1 components give plev 1, 0, 3 and a final skip of 3, which must
        // equal tlval.
        int skip = 0;
        for (int i = 1; i <= numbvc; ++i) {
            if (vclvc1[static_cast<std::size_t>(i - 1)] != 'y') continue;
            plev[static_cast<std::size_t>(i - 1)] = skip + 1;
            skip += bvcncp[static_cast<std::size_t>(i - 1)];
        }
        if (skip != tlval) {
            // Both figures are printed before the stop, since the stop message itself does not
            // contain them.
            base::zv_to_out_1("t", 0, "SKIP=" + std::to_string(skip) + ", TLVAL=" + std::to_string(tlval));
            files::stop_run("WRLSL4", errmes, "SKIP/TLVAL problem", base::prog_err_id);
        }
        // The declared dimension matches the size plev was given, at least 1, while numbvc is the
        // number of entries in use.
        headers::putiv(slnun, "PLEV", plev, std::max(numbvc, 1), 1, numbvc, 1,
                       "PLEV - pointer into LEVB/LEVA results for vars at header VARS", errmes);
    }
    // The declared dimension is kept at 1 or more even when there is no room for levels values;
    // tlval says how many entries are real.
    const int dim = std::max(mmlval, 1);
    if (all || which == "b") {
        headers::putrv(slnun, "LEVB", prelev, dim, 1, tlval, 1,
                       "Pre-sim levels results for all levels variables (cond+backs, inc exog)", errmes);
    }
    if (all || which == "a") {
        headers::putrv(slnun, "LEVA", pstlev, dim, 1, tlval, 1,
                       "Post-sim levels results for all levels variables (cond+backs, inc exog", errmes);
    }
}

}  // namespace results
