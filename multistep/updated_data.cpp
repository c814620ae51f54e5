// kyextdat: the updated data at the end of a subinterval. See
// updated_data.h.
#include "multistep/updated_data.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <system_error>
#include <span>
#include <vector>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/component_tables_fill.h"
#include "data/header_labels.h"
#include "data/header_numbers.h"
#include "data/range_checks.h"
#include "data/value_copies.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/output_record.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/labelled_arrays.h"
#include "memory/argument_sets.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_array.h"
#include "multistep/accuracy_summary.h"
#include "multistep/extrapolate_value.h"
#include "multistep/multistep_support.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/pointers_and_uc_names.h"
#include "run_files/run_file_opening.h"

namespace multistep {

namespace {

constexpr std::string_view routine = "KYEXTDAT";

void stop(std::string& errmes, std::string text, int kind) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
}

// An open UC file of this call: closed when the call ends, on every path
// (a stop included), deleted unless debug option 6 keeps it.
class uc_file {
public:
    uc_file(const uc_file&) = delete;
    uc_file& operator=(const uc_file&) = delete;
    uc_file() = default;
    ~uc_file() {
        if (unit_ == 0) return;
        try {
            close();
        } catch (...) {
            // Already stopping, and the stop may have closed the unit.
        }
        // A work file of this run only: it must not outlive a stop looking
        // like a result.
        if (!base::kydebg.on(6)) {
            std::error_code ec;
            std::filesystem::remove(name_, ec);
        }
        run_files::forget_closed_work_file(name_);
        files::forget_output_identity(name_);
    }

    // Takes a unit described desc and opens name as a Header Array file with
    // status ("old" to read, "new" to write).
    void open(std::string desc, const std::string& name, std::string_view status, std::string_view what,
              std::string& errmes) {
        int unit = 0;
        files::zvuni2("new", unit, desc, errmes);
        unit_ = unit;
        name_ = name;
        writing_ = status == "new";
        bool opened = false;
        files::opflpn(unit_, name, status, "header", opened, errmes);
        if (!opened) {
            int u = unit_;
            unit_ = 0;
            files::zvunit("end", u, errmes);
            stop(errmes, std::string(what) + name, base::user_err_id);
        }
    }

    int unit() const { return unit_; }

    void close() {
        int u = unit_;
        unit_ = 0;
        std::string errmes;
        const std::string_view status = base::kydebg.on(6) ? "keep" : "delete";
        if (writing_) {
            headers::clnwhf(u, status, errmes);
        } else {
            files::clseq(u, status, errmes);
        }
        files::zvunit("end", u, errmes);
    }

private:
    int unit_ = 0;
    bool writing_ = false;
    std::string name_;
};

// On a stop inside kyextdat the calculations' UC5, UC6 and UC7 files of the
// subinterval go as well, also those not opened yet (an open one goes with
// its uc_file): they are this run's work files and must not outlive the stop,
// unless debug option 6 keeps them. UC8 is only ever removed by its uc_file,
// that is once this call has created it.
class uc_inputs_on_stop {
public:
    uc_inputs_on_stop(const uc_inputs_on_stop&) = delete;
    uc_inputs_on_stop& operator=(const uc_inputs_on_stop&) = delete;
    uc_inputs_on_stop(std::int32_t ksint, std::int32_t nmstsl, std::string& errmes) {
        for (std::int32_t i = 1; i <= std::clamp<std::int32_t>(nmstsl, 0, 3); ++i) {
            model_tables::getucxfilename(i, ksint, names_.emplace_back(), errmes);
        }
    }
    ~uc_inputs_on_stop() {
        if (std::uncaught_exceptions() <= stops_before_ || base::kydebg.on(6)) return;
        for (const std::string& name : names_) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(name, ec)) std::filesystem::remove(name, ec);
        }
    }

private:
    int stops_before_ = std::uncaught_exceptions();
    std::vector<std::string> names_;
};

// The values of one data value's figures-agree code (characters 2 and 4)
// from an earlier subinterval: a code never set, or out of range, is a
// program error, never an index.
void check_kept_code(const std::string& kept, std::int32_t machf, std::string& errmes) {
    const int f = kept.size() == 4 ? accuracy_number(kept[1]) : -1;
    const int r = kept.size() == 4 ? accuracy_number(kept[3]) : -1;
    if (f < 0 || f > machf || r < 3 || r > mmres) {
        stop(errmes, "E-Figures-agree code of updated data not set: '" + kept + "'", base::prog_err_id);
    }
}

void say_line(const base::str& text) { base::zv_to_out_1("t", 0, text); }

std::string trimmed_code(std::int32_t r) {
    return std::string(base::trim_right(convergence_abbreviations[static_cast<std::size_t>(r - 1)]));
}

}  // namespace

void kyextdat(std::int32_t ksint, std::int32_t nsint, std::int32_t mmres_arg, std::span<std::int32_t> dsum,
              std::int32_t mmfig_arg, std::span<std::int32_t> dnpfig, bool autacc, char udrtst, double silen,
              float minsil, char minsfl, bool& rtsiok, bool& contsi, std::string& errmes) {
    static const base::CallName name{"KYEXTDAT"};
    base::CallInfoScope scope(name);
    const auto& cs = model_tables::cs;
    auto& j5 = memory::jwinc5;

    // The counts of this subinterval start from zero even when there is
    // nothing to extrapolate, so that no caller reads a former subinterval's.
    contsi = true;
    std::fill(dsum.begin(), dsum.end(), 0);
    std::fill(dnpfig.begin(), dnpfig.end(), 0);
    bool any = false;
    for (std::int32_t k = 1; k <= cs.numcs; ++k) any = any || cs.csiufm(k) == 'y';
    if (!any) return;
    const uc_inputs_on_stop uc_inputs(ksint, j5.nmstsl, errmes);

    // Problems left from earlier work.
    base::zvaprw(base::pad_to("before calling subroutine KYEXTDAT", 63), " ", errmes);

    // The caller's sizes must be the module's.
    if (mmres_arg != mmres || mmfig_arg != mmfig || dsum.size() < static_cast<std::size_t>(mmres) ||
        dnpfig.size() < static_cast<std::size_t>(mmfig) + 1) {
        return stop(errmes, "E-LMMRES,LMMFIG problem", base::prog_err_id);
    }
    const std::int32_t nmstsl = j5.nmstsl;
    if (nmstsl < 1 || nmstsl > std::min<std::int32_t>(j5.dmstsl, 3)) {
        return stop(errmes, "E-Unexpected NMSTSL " + std::to_string(nmstsl), base::prog_err_id);
    }
    const std::span<const std::int32_t> mstsl(j5.mstsl);

    // Machine and required figures; the counts by code.
    int machf = 0;
    base::zvbnf1("machf", machf, errmes);
    auto& reqf = memory::jwinc1.reqf;
    reqf = std::clamp(reqf, 0, machf);
    std::array<std::int32_t, mmres> sum{};
    std::array<std::int32_t, mmres> minf{};
    minf.fill(machf);
    base::tstlei(machf, mmfig, "E 1 861", errmes);
    if (!errmes.empty() && errmes[0] == 'E') return stop(errmes, errmes, base::user_err_id);

    // The calculations' UC5, UC6, UC7 files, and UC8. UC8 is this run's
    // own work file: one left by a killed run is replaced.
    static constexpr std::array<std::string_view, 3> uc_descriptions{"UC5UN ", "UC6UN ", "UC7UN "};
    std::array<uc_file, 3> ucs;
    for (std::int32_t i = 1; i <= nmstsl; ++i) {
        std::string ucname;
        model_tables::getucxfilename(i, ksint, ucname, errmes);
        ucs[detail::at(i)].open(std::string(uc_descriptions[detail::at(i)]), ucname, "old",
                                "E-Error opening UC5/6/7 file: ", errmes);
    }
    uc_file uc8;
    std::string uc8name;
    model_tables::getucxfilename(4, ksint, uc8name, errmes);
    uc8.open(std::string(uc_descriptions[detail::at(nmstsl)]), uc8name, "new", "E-Error opening UC8 file: ", errmes);

    // Work storage for the largest updated coefficient.
    std::int64_t maxn = 1;
    for (std::int32_t k = 1; k <= cs.numcs; ++k) {
        if (cs.csiufm(k) != 'y') continue;
        std::int64_t n = 0;
        model_tables::kycvsizi8("cs", k, n, errmes);
        maxn = std::max(maxn, n);
    }
    // The components worked ahead of the loop that takes them, a chunk at a
    // time.
    const values_ahead_setup ahead =
        nmstsl >= 2 ? values_ahead(nmstsl, j5.dmstsl, mstsl, memory::jwinc1.method, machf, reqf) : values_ahead_setup{};
    const std::size_t chunk_size = values_ahead_slots(ahead.usable, maxn);

    if (!memory::may_allocate(maxn * nmstsl, sizeof(double)) || !memory::may_allocate(maxn, sizeof(float)) ||
        !memory::may_allocate(static_cast<std::int64_t>(chunk_size), sizeof(double) + 2)) {
        const std::int64_t values = maxn > INT64_MAX / std::max(nmstsl, 1) ? INT64_MAX : maxn * nmstsl;
        const auto chunk = static_cast<std::int64_t>(std::min<std::size_t>(chunk_size, INT64_MAX));
        base::memory_ran_out(routine, "the work arrays of the extrapolated data",
                             base::bytes_sum({base::bytes_of<double>(values), base::bytes_of<float>(maxn),
                                              base::bytes_of<double>(chunk), base::bytes_of<std::int8_t>(chunk)}));
    }
    std::vector<double> workarr(static_cast<std::size_t>(maxn * nmstsl));
    std::vector<float> workarrsingle(static_cast<std::size_t>(maxn));
    std::vector<double> ahead_values(chunk_size);
    std::vector<std::int8_t> ahead_code(chunk_size);
    std::vector<std::int8_t> ahead_figures(chunk_size);

    // The figures-agree codes are kept with three calculations over several
    // subintervals or under automatic accuracy.
    const bool keep_codes = nmstsl == 3 && (autacc || nsint > 1);
    const bool redone = ksint == accuracy_records.data;
    if (keep_codes) accuracy_records.data = ksint;
    const input::component_tables& sets = closure::model_component_tables();
    const std::string_view stelst(sets.stelst.data(), sets.stelst.size());
    std::int64_t first_position = 1;  // the coefficient's first entry of datnfga
    std::int64_t previous_n = 0;

    // Every updated coefficient.
    // The sets do not change while the updated values are written.
    const data::set_labels_kept labels_kept;
    for (std::int32_t kcs = 1; kcs <= cs.numcs; ++kcs) {
        if (cs.csiufm(kcs) != 'y') continue;
        const std::string header = data::numbered_header_name(kcs, "Coefficient", routine, errmes);
        std::int64_t n = 0;
        model_tables::kycvsizi8("cs", kcs, n, errmes);
        if (nmstsl == 3) {
            first_position += previous_n;
            previous_n = n;
        }
        if (keep_codes && first_position + n - 1 > std::min<std::int64_t>(j5.dimdatnfga, j5.datnfga.size())) {
            return stop(errmes, "E-DATNFGA too small for the updated data", base::prog_err_id);
        }
        std::array<std::int32_t, memory::mmfullargs> sizes{};
        memory::getsizesarray("cs", kcs, sizes, errmes);

        // The versions side by side; the reader stops on a header whose sizes
        // are not these.
        for (std::int32_t i = 1; i <= nmstsl; ++i) {
            std::string lname;
            headers::grdvc(ucs[detail::at(i)].unit(), header, false, {}, 0, true, workarr, (i - 1) * n + 1, sizes,
                           true, lname, errmes);
        }

        // Extrapolated, and judged with three versions: worked ahead on the
        // threads, then taken in order.
        if (nmstsl >= 2) {
            // The component's results counted and carried in its code.
            auto take = [&](std::int64_t j, std::int32_t r, std::int32_t f) {
                if (base::kydebg.on(84)) {
                    say_line(" Component number " + base::str_from_int(static_cast<std::int32_t>(j)) + ": " +
                             base::str_from_int(f) + " figures agree, code " + trimmed_code(r) + ".");
                }
                auto& count = sum[detail::at(r)];
                ++count;
                auto& fewest = minf[detail::at(r)];
                fewest = std::min(fewest, f);
                if (f >= 0) ++dnpfig[static_cast<std::size_t>(f)];
                if (keep_codes) {
                    std::string& code = j5.datnfga(static_cast<int>(first_position + j - 1));
                    if (ksint == 1) {
                        code = {accuracy_char(machf), accuracy_char(f < 0 ? machf : f), accuracy_char(r),
                                accuracy_char(r)};
                    } else {
                        check_kept_code(code, machf, errmes);
                        // A redone subinterval starts from what the code held before it.
                        const char before_f = redone ? code[0] : code[1];
                        const char before_r = redone ? code[2] : code[3];
                        const int kept_f = accuracy_number(before_f);
                        const int kept_r = accuracy_number(before_r);
                        code = {before_f, accuracy_char(f >= 0 ? std::min(kept_f, f) : kept_f), before_r,
                                accuracy_char(combined_convergence_code(r, kept_r))};
                    }
                }
            };
            // The component through the routines themselves, with its check
            // of the flags.
            auto serial = [&](std::int64_t j) {
                const double sol1 = workarr[detail::at(j)];
                const double sol2 = workarr[detail::at(n + j)];
                const double sol3 = nmstsl == 3 ? workarr[detail::at(2 * n + j)] : 0.0;
                double e = sol1;
                kyrex1(nmstsl, mstsl, sol1, sol2, sol3, e, errmes);
                workarr[detail::at(j)] = e;
                std::int32_t r = 0;
                std::int32_t f = 0;
                if (nmstsl == 3) {
                    std::int32_t lnfig = 0;
                    kytds(j5.dmstsl, nmstsl, mstsl, static_cast<float>(sol1), static_cast<float>(sol2),
                          static_cast<float>(sol3), memory::jwinc1.method, machf, reqf, r, f, ' ', lnfig, errmes);
                    take(j, r, f);
                }
                // An arithmetic problem in this component.
                bool fatal = false;
                base::zvapsc(false, kcs, static_cast<int>(j), "while extrapolating to find updated values", "  of",
                             cs.numcs, cs.csnam.values(), cs.csnind.values(), cs.csstn.values(), stelst, sets.ssz,
                             sets.elad, sets.stel, ",", true, fatal, errmes);
                if (fatal && base::kydebg.on(44)) {
                    say_line("\\\\n ** Arith prob with comp " + base::str_from_int(static_cast<std::int32_t>(j)) +
                             " of Coefficient \"" + std::string(base::trim_right(cs.csnam(kcs))) + "\"");
                    say_line("NMSTSL=3. First 2 results are " + base::str_from_re(static_cast<float>(sol1)) +
                             " and " + base::str_from_re(static_cast<float>(sol2)) + ".");
                    say_line("Third result is " + base::str_from_re(static_cast<float>(sol3)) +
                             ", extrapolated result is " + base::str_from_re(static_cast<float>(e)) + ".");
                    // With two calculations there is no code: the line shows the
                    // figures and code as not worked out.
                    const std::string code_text = nmstsl == 3 ? trimmed_code(r) : "-";
                    say_line(" " + base::str_from_int(nmstsl == 3 ? f : -1) + " figures agree, code " + code_text +
                             ".");
                }
            };

            // Worked ahead and taken in order (see values_in_order), each
            // component followed by its check.
            values_in_order in_order(ahead.usable, n, true, std::span(ahead_code), [&](const values_group& g) {
                const auto size = g.code.size();
                extrapolate_ahead(ahead, workarr, n, g.first, g.last, std::span(ahead_values).subspan(g.slot, size),
                                  g.code, std::span(ahead_figures).subspan(g.slot, size));
            });
            for (std::int64_t j = 1; j <= n; ++j) {
                in_order.take(j, [&] { serial(j); },
                              [&](std::size_t slot, std::int8_t c) {
                                  workarr[detail::at(j)] = ahead_values[slot];
                                  if (nmstsl == 3) take(j, c, ahead_figures[slot]);
                                  return false;
                              });
            }
        }

        // The coefficient's updated values, then written to the updated values file.
        data::kyvtcuv("uc", kcs, true, 0, {}, 1, static_cast<std::int64_t>(workarr.size()), workarr, 1, errmes);
        const std::string longname = base::pad_to(
            "Updated " + std::string(base::trim_right(cs.csnam(kcs))) + " end subint " + std::to_string(ksint), 70);
        data::kywcuvv("uc", kcs, "har", uc8.unit(), header, longname, false, false, errmes);

        // The range test of the extrapolated values.
        if (cs.csvrp(kcs) != 0 && (udrtst == 'e' || udrtst == 'b' || udrtst == 'w')) {
            for (std::int64_t j = 0; j < n; ++j) {
                workarrsingle[static_cast<std::size_t>(j)] = static_cast<float>(workarr[static_cast<std::size_t>(j)]);
            }
            std::array<std::int32_t, 7> dims{};
            std::array<std::int32_t, 7> tested{};
            for (std::size_t d = 0; d < dims.size(); ++d) {
                dims[d] = std::max(sizes[d], 1);
                tested[d] = sizes[d];
            }
            bool cont = true;
            data::kycuv(kcs, 'e', dims, std::span<const float>(workarrsingle).first(static_cast<std::size_t>(n)),
                        tested, silen, minsil, minsfl, rtsiok, cont, errmes);
            if (autacc && !cont) contsi = false;
        }
    }

    // The UC files go (kept under debug option 6).
    for (std::int32_t i = 1; i <= nmstsl; ++i) ucs[detail::at(i)].close();
    uc8.close();

    // The summary of all updated data.
    if (nmstsl == 3) {
        say_line(base::str("\\\\n NEXT SUMMARY IS FOR ALL UPDATED DATA\\\\n"));
        code_texts code;
        kywexs("t", 0, machf, false, true, mmres, sum, minf, code, mmfig, dnpfig, false, dnpfig, ksint == 1, "od",
               errmes);
    }

    // Problems raised while updating.
    base::zvaprw(base::pad_to("while updating coefficients in subroutine KYEXTDAT", 63), " ", errmes);
}

std::int64_t updated_data_values(std::string& errmes) {
    const auto& cs = model_tables::cs;
    std::int64_t total = 0;
    for (std::int32_t k = 1; k <= cs.numcs; ++k) {
        if (cs.csiufm(k) != 'y') continue;
        std::int64_t n = 0;
        model_tables::kycvsizi8("cs", k, n, errmes);
        total += n;
    }
    return total;
}

}  // namespace multistep
