// The rules of the end of a step, of a subinterval and of the run that depend
// only on the loop counters and the run's switches, kept apart from the
// phases that carry them out so that each can be checked on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace driver {

// The pass goes from its backsolve straight to the end of the pass, without
// an update: a pass of the closing (extrapolation) calculation, or, when final
// updates are off, the last pass of a single calculation or of a calculation
// of the last subinterval (whose updated data nothing extrapolates: its
// work file would only be left behind).
bool update_skipped(bool isextp, std::int32_t kstepa, std::int32_t npassa, bool doud, std::int32_t nmstsl,
                    std::int32_t ksint, std::int32_t nsint);

// The copy of the data files to which the update of pass kstepa of npassa
// writes: 3 and 4 alternately before the last pass; in the last pass 2, or
// kmstsl + 4 when the results of several calculations are extrapolated.
std::int32_t update_work_file(std::int32_t kstepa, std::int32_t npassa, bool extrap, std::int32_t kmstsl);

// The updated data of a subinterval are worked out from its calculations
// (and the updated data files written after the last subinterval).
bool extrapolates_updated_data(bool extrap, bool doud, std::int32_t ksint, std::int32_t nsint, std::int32_t nmstsl,
                               bool cpdoap, bool cpskac);

// An extrapolated updated value failed its range test (rtsiok false) and the
// subinterval goes on (contsi true): without automatic accuracy the run ends
// before the updated data are written; with it the subinterval had the
// minimum length and its settings say to continue, so the accuracy decision
// accepts it.
bool extrapolated_value_out_of_range_ends_run(bool autacc, bool contsi, bool rtsiok);

// A redo of the subinterval reuses the first step's kept LHS entries unless
// debug option 74 forbids it, more entries were kept (strhnz) than the store
// now holds (mmnz), or the model's complementarities are being handled
// (pgdocp).
bool redo_reuses_first_step(bool debug74, std::int32_t strhnz, std::int32_t mmnz, bool pgdocp);

// Where a subinterval goes after its accuracy decision: redone (automatic
// accuracy did not accept it), followed by the next one (part of the shock
// still to do), or the end of the run.
enum class subinterval_exit { redo, next_subinterval, end_of_run };
subinterval_exit after_accuracy_decision(bool autacc, bool accok, double sidone);

// What a pass has written of its coefficient values: the state of the pass
// and the files asked for.
struct coefficient_write_state {
    bool fstpas = false;       // first pass of the run
    std::int32_t ksinta = 1;   // attempt number
    bool postsimjob = false;   // a pass of the post-simulation job
    bool postsimpass1 = false, postsimpass3 = false;
    bool dopostsimpass1 = false, dopostsimpass2 = false, dopostsimpass3 = false;
    bool wrslc = false, wrcvl = false, wrudc = false, wravc = false;
    bool udcpas = false;       // the extra pass that gathers the values of the UDC file
};

// One write of coefficient values: its kind ("slc", "udc", "avc",
// "udctmp") and which part of the coefficients ("all", "notstss",
// "juststss", "none").
struct coefficient_write {
    std::string kind;
    std::string part;
    bool operator==(const coefficient_write&) const = default;
};

// The writes of a pass, in order.
std::vector<coefficient_write> coefficient_value_writes(const coefficient_write_state& s);

}  // namespace driver
