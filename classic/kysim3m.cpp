// kysim3m: extends the stored MA48 pivot information in place by the step's
// new LHS entries, so that MA48B with JOB=1 refactorises the extended matrix
// with the old pivot sequence instead of a new analysis.
#include "classic/kysim3m.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "classic/kysim5.h"

namespace classic {

void kysim3m(std::int32_t numdiagblocks, std::int32_t& nkeep1, std::string_view pivath, bool rcpu,
             int pwkun, std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock,
             std::int32_t blockskipiww, std::int32_t numbernewentries, std::int32_t& lhsnzpivot,
             std::int32_t numnewindiag, bool modifypivotinfoallabove, std::int32_t totrow,
             std::span<std::int32_t> eqcoladdindiag, std::span<std::int32_t> eqcoladdoffdiag,
             std::span<const std::int32_t> numnewincol, std::span<std::int32_t> wherenewincol,
             std::span<std::int32_t> wherenewinoffdiagcol, std::span<std::int32_t> wherenewindiagcol,
             std::span<const std::int32_t> numnewindiagpermcol,
             std::span<const std::int32_t> numnewoffdiagpermcol, std::int32_t newskipeqcoef,
             std::int32_t newskipeqrow, std::int32_t newskipeqcol, std::int32_t& eqcolskipforeqrow,
             std::string& errmes) {
    const base::CallInfoScope scope(base::CallName{"KYSIM3M"});
    errmes.clear();  // a stop below leaves its text here; nothing older may pass for one
    float cpu0 = 0.0F;
    base::zvcpu(cpu0, errmes);
    // The order matters: the new entries leave the store before EQCOL may be
    // allocated afresh, the row copy goes in after that, and only then does
    // the stored pivot information overwrite EQROW and the map in EQCOL.
    const kysim3m_new_entries entries =
        kysim3m_take_new_entries(numbernewentries, lhsnzpivot, totrow, newskipeqcoef, newskipeqrow, newskipeqcol,
                                 eqcolskipforeqrow, errmes);
    if (base::failed(errmes)) return;
    std::int32_t blocksread = 0, sizeeqrowread = -1;
    kysim5a(pwkun, totrow, lhsnzpivot, rcpu, pivath, false, nkeep1, blocksread, sizeeqrowread, errmes);
    if (base::failed(errmes)) return;
    if (blocksread != numdiagblocks) {
        base::set_errmes(errmes, "E-NumDiagBlocks2 problem");
        return base::error_stop("KYSIM3M", errmes, base::prog_err_id);
    }
    kysim3m_extend(sizeeqrowread, iptrd, iptro, mblock, blockskipiww, lhsnzpivot, numnewindiag,
                   modifypivotinfoallabove, totrow, eqcoladdindiag, eqcoladdoffdiag, numnewincol, wherenewincol,
                   wherenewinoffdiagcol, wherenewindiagcol, numnewindiagpermcol, numnewoffdiagpermcol,
                   eqcolskipforeqrow, entries, errmes);
    if (base::failed(errmes)) return;
    float cpu1 = 0.0F;
    base::zvcpu(cpu1, errmes);
    if (base::kydebg.on(104)) {
        base::say(base::str("CPU for ModifyPivotInfo reordering for MA48B is " +
                            base::format_real(cpu1 - cpu0, "F12.2") + " seconds."));
    }
}

}  // namespace classic
