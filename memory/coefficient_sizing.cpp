// The coefficient sizes around the preliminary pass.
#include "memory/coefficient_sizing.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/compiler_warnings.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "memory/character_stores.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/mappings.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace memory {

namespace {

// The text goes into errmes first and is reported from there without trailing blanks. error_stop
// can come back when a stop is passed over, so the callers return straight after this call.
void stop(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, base::trim_right(errmes), kind);
}

}  // namespace

void kybpre(std::string& errmes) {
    (void)errmes;
    auto& cs = model_tables::cs;
    for (int csno = 1; csno <= cs.numcs; ++csno) {
        model_tables::per_argument<std::int32_t>& dim = cs.csdim(csno);
        // All entries are set to 1 before the coefficient's own are marked, so nothing from an
        // earlier pass stays behind. A coefficient with csnind 2 ends up with -1, -1, 1, 1 and so
        // on.
        dim.values.fill(1);
        for (int k = 1; k <= cs.csnind(csno); ++k) dim(k) = -1;
    }
    jwinc6.nssmp = 0;
    for (int i = 1; i <= model_tables::ss.numss; ++i) model_tables::ss.ssmpst(i) = 0;
}

void kyapr1(bool prelim, bool& didpre, std::string& errmes) {
    (void)prelim;
    auto& cs = model_tables::cs;
    const auto& st = model_tables::st;
    didpre = true;
    jwinc4.tprcmdouble = 0.0;
    jwinc4.tpicmdouble = 0.0;
    jwinc4.tpchcsmem = 0;

    for (int csno = 1; csno <= cs.numcs; ++csno) {
        if (cs.cspostsim(csno) != 'n') continue;
        model_tables::per_argument<std::int32_t>& dim = cs.csdim(csno);
        dim.values.fill(1);
        // csstnp(csno) is the position in csstn of the first argument's set, so argument k is
        // found k - 1 further on: with csstnp 12, argument 3 reads csstn(14), and that set's size
        // becomes dim(3).
        for (int k = 1; k <= cs.csnind(csno); ++k) dim(k) = st.ssz(cs.csstn(cs.csstnp(csno) + k - 1));
        std::int64_t count = 0;
        model_tables::kycvsizi8("cs", csno, count, errmes);
        switch (cs.cstp(csno)) {
            case 'r': jwinc4.tprcmdouble += static_cast<double>(count); break;
            case 'i': jwinc4.tpicmdouble += static_cast<double>(count); break;
            case 's':
                // Positions in the store are 4-byte; a store that outgrows
                // them is refused when it is allocated.
                cs.cschwkst(csno) = static_cast<std::int32_t>(
                    std::min<std::int64_t>(jwinc4.tpchcsmem + 1, std::numeric_limits<std::int32_t>::max()));
                // The total grows only after the start position was taken from it. Runs of 120 and
                // 40 characters therefore start at 1 and 121 and leave a total of 160.
                jwinc4.tpchcsmem += count;
                break;
            default:
                BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
                stop("KYAPR1", std::string("E-Unexpected CSTP: ") + cs.cstp(csno), base::prog_err_id, errmes);
                BRANTEL_GCC_IGNORE_END
                return;
        }
    }
    // The entry after the last subset points one past the last stored map position: 251 when nssmp
    // is 250, and 1 when no map is stored. ssmpst must have room for numss + 1 entries.
    model_tables::ss.ssmpst(model_tables::ss.numss + 1) = jwinc6.nssmp + 1;

    auto& mf = model_tables::mf;
    if (!mf.mfvaluesarray.release()) {
        stop("KYAPR1", "E-Deallocating MFVALUESARRAY", base::dealloc_err_id, errmes);
        return;
    }
    mf.dimmfvaluesarray = 0;
    std::int64_t size = 0;
    const auto& ig = model_tables::ig;
    // Sums the domain sizes of the mappings to keep; a negative set size counts as 0. Domains of
    // 10 and 25 elements give a store of 35.
    for (int igno = 1; igno <= ig.numig; ++igno) {
        if (base::trim_right(ig.igtp(igno)) != "mf" || ig.igpostsim(igno) != 'n') continue;
        const std::int32_t mfno = ig.igtbn(igno);
        if (mf.mfneededforkyorjw(mfno) != 't') continue;
        size += std::max(st.ssz(mf.mfdomain(mfno)), 0);
    }
    // This flag overrides the sum: one entry is allocated whatever the domains add up to.
    if (model_tables::fhkycom1.haveconvertediinstosums) size = 1;
    model_tables::kyallmfval("p", static_cast<int>(std::min<std::int64_t>(size, std::numeric_limits<int>::max())),
                             errmes);
    // Filling has to follow the allocation, which makes the array whose entries are set here.
    std::fill(mf.mfvaluesarray.values().begin(), mf.mfvaluesarray.values().end(), -1);
    std::fill(mf.mfskippos.values().begin(), mf.mfskippos.values().end(), -1);
    mf.topmfvaluesarray = 0;
    // Without any mapping there is nothing left to work out, so the first pass counts as done at
    // once.
    mf.mfalldonefstpas = mf.nummf == 0;
}

}  // namespace memory
