// kyextdat: the updated values at the end of a subinterval. See
// updated_data.h.
#include "multistep/updated_data.h"

#include <algorithm>
#include <array>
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
#include "base/termination.h"
#include "data/header_numbers.h"
#include "data/range_checks.h"
#include "data/value_copies.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/labelled_arrays.h"
#include "memory/argument_sets.h"
#include "memory/work_array.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/run_file_names.h"
#include "run_files/solution_method.h"

namespace multistep {

namespace {

constexpr std::string_view routine = "KYEXTDAT";
constexpr int mmres = 18;
constexpr int mmfig = 20;

void stop(std::string& errmes, std::string text, int kind) {
    errmes = std::move(text);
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
            stop(errmes, std::string(what) + name, base::prog_err_id);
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

}  // namespace

void kyextdat(std::int32_t nmstsl, std::int32_t ksint, double silen, float minsil, char minsfl, bool& contsi,
              bool& rtsiok, std::string& errmes) {
    static const base::CallName name{"KYEXTDAT"};
    base::CallInfoScope scope(name);
    const auto& cs = model_tables::cs;

    // 1. Nothing to do without updated coefficients.
    contsi = true;
    bool any = false;
    for (std::int32_t k = 1; k <= cs.numcs; ++k) any = any || cs.csiufm(k) == 'y';
    if (!any) return;

    // 2. Problems left from earlier work.
    base::zvaprw(base::pad_to("before calling subroutine KYEXTDAT", 63), " ", errmes);

    // Extrapolation of the updated data from two or three calculations is not
    // built; the run driver refuses such runs before they start.
    if (nmstsl != 1) {
        return stop(errmes, "E-Extrapolation of updated data is not built yet", base::prog_err_id);
    }

    // 4. The machine figures must fit the figures counts.
    int machf = 0;
    base::zvbnf1("machf", machf, errmes);
    base::tstlei(machf, mmfig, "E 1 861", errmes);
    if (!errmes.empty() && errmes[0] == 'E') return stop(errmes, errmes, base::user_err_id);

    // 5. The calculation's UC5 file, and UC8.
    uc_file uc5, uc8;
    std::string ucname;
    model_tables::getucxfilename(1, ksint, ucname, errmes);
    uc5.open("UC5UN ", ucname, "old", "E-Error opening UC5/6/7 file: ", errmes);
    std::string uc8name;
    model_tables::getucxfilename(4, ksint, uc8name, errmes);
    uc8.open("UC5UN ", uc8name, "new", "E-Error opening UC8 file: ", errmes);

    // 6. Work storage for the largest updated coefficient.
    std::int64_t maxn = 1;
    for (std::int32_t k = 1; k <= cs.numcs; ++k) {
        if (cs.csiufm(k) != 'y') continue;
        std::int64_t n = 0;
        model_tables::kycvsizi8("cs", k, n, errmes);
        maxn = std::max(maxn, n);
    }
    if (!memory::may_allocate(maxn * nmstsl, sizeof(double)) || !memory::may_allocate(maxn, sizeof(float))) {
        errmes = "E-Unable to allocate work arrays";
        return base::error_stop(routine, errmes, base::alloc_err_id, 5014);
    }
    std::vector<double> workarr(static_cast<std::size_t>(maxn * nmstsl));
    std::vector<float> workarrsingle(static_cast<std::size_t>(maxn));

    // 7. Every updated coefficient.
    const bool autacc = run_files::accuracy.autacc;
    const char udrtst = run_files::accuracy.udrtst;
    for (std::int32_t kcs = 1; kcs <= cs.numcs; ++kcs) {
        if (cs.csiufm(kcs) != 'y') continue;
        const std::string header = data::numbered_header_name(kcs, "Coefficient", routine, errmes);
        std::int64_t n = 0;
        model_tables::kycvsizi8("cs", kcs, n, errmes);
        std::array<std::int32_t, memory::mmfullargs> sizes{};
        memory::getsizesarray("cs", kcs, sizes, errmes);

        // The reader stops on a header whose sizes are not these.
        std::string lname;
        headers::grdvc(uc5.unit(), header, false, {}, 0, true, workarr, 1, sizes, true, lname, errmes);

        data::kyvtcuv("uc", kcs, true, 0, {}, 1, static_cast<std::int64_t>(workarr.size()), workarr, 1, errmes);

        const std::string longname = base::pad_to(
            "Updated " + std::string(base::trim_right(cs.csnam(kcs))) + " end subint " + std::to_string(ksint), 70);
        data::kywcuvv("uc", kcs, "har", uc8.unit(), header, longname, false, false, errmes);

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

    // 8. The UC files go (kept under debug option 6).
    uc5.close();
    uc8.close();

    // 10. Problems raised while updating.
    base::zvaprw(base::pad_to("while updating coefficients in subroutine KYEXTDAT", 63), " ", errmes);
}

}  // namespace multistep
