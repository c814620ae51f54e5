/*
 * Each function here decides from its arguments alone and keeps no state, so the caller may ask in
 * any order. The answers are a flag, a work file number, an exit or a list of writes, and carrying
 * them out is left to the caller.
 */
#include "driver/end_rules.h"

namespace driver {

bool update_skipped(bool isextp, std::int32_t kstepa, std::int32_t npassa, bool doud, std::int32_t nmstsl,
                    std::int32_t ksint, std::int32_t nsint) {
    // With doud false, nmstsl 3 and nsint 2, the last pass of subinterval 1 still updates, because
    // extrapolates_updated_data wants its data; that of subinterval 2 does not.
    return isextp || (kstepa == npassa && !doud && (nmstsl == 1 || ksint == nsint));
}

std::int32_t update_work_file(std::int32_t kstepa, std::int32_t npassa, bool extrap, std::int32_t kmstsl) {
    // With npassa 4, passes 1, 2 and 3 give 3, 4, 3, so no pass overwrites its predecessor's copy.
    if (kstepa < npassa) return kstepa % 2 == 1 ? 3 : 4;
    return extrap ? kmstsl + 4 : 2;
}

bool extrapolates_updated_data(bool extrap, bool doud, std::int32_t ksint, std::int32_t nsint, std::int32_t nmstsl,
                               bool cpdoap, bool cpskac) {
    if (extrap) return doud || ksint < nsint;
    return doud && nmstsl == 1 && (!cpdoap || cpskac);
}

bool extrapolated_value_out_of_range_ends_run(bool autacc, bool contsi, bool rtsiok) {
    return contsi && !rtsiok && !autacc;
}

bool redo_reuses_first_step(bool debug74, std::int32_t strhnz, std::int32_t mmnz, bool pgdocp) {
    return !(debug74 || strhnz > mmnz || pgdocp);
}

subinterval_exit after_accuracy_decision(bool autacc, bool accok, double sidone) {
    // Tested before sidone, so a rejected subinterval is redone even when sidone has reached 1.
    if (autacc && !accok) return subinterval_exit::redo;
    return sidone < 1.0 ? subinterval_exit::next_subinterval : subinterval_exit::end_of_run;
}

std::vector<coefficient_write> coefficient_value_writes(const coefficient_write_state& s) {
    std::vector<coefficient_write> writes;
    if (!s.wrslc && !s.wrcvl && !s.wrudc) return writes;

    // The values before the simulation, in the first pass of the run.
    if (s.fstpas && s.ksinta == 1 && !s.postsimjob) {
        writes.push_back({"slc", s.dopostsimpass1 ? "notstss" : "all"});
    }

    // The values after the simulation, in post-simulation passes 1 and 3.
    if (s.postsimjob && (s.postsimpass1 || s.postsimpass3)) {
        std::string slc_part;
        std::string udc_part;
        if (s.postsimpass3) {
            slc_part = udc_part = "juststss";
        } else {
            // A part of "none" is still listed as a write, not dropped.
            slc_part = s.dopostsimpass3 ? "none" : "juststss";
            udc_part = s.dopostsimpass2 ? "notstss" : "all";
        }
        if (s.wrslc) {
            writes.push_back({"slc", slc_part});
            if (s.wrudc) {
                writes.push_back({"udc", udc_part});
                if (s.wravc) writes.push_back({"avc", udc_part});
            }
        } else if (s.wrudc) {
            writes.push_back({"udc", udc_part});
        } else {
            // Only wrcvl can be set here, given the early return above.
            writes.push_back({"slc", slc_part});
        }
    }

    // The extra pass that gathers the updated values of a UDC file.
    if (s.wrudc && s.udcpas) writes.push_back({"udctmp", "all"});
    return writes;
}

}  // namespace driver
