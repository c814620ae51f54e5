// A run that starts from an existing Equations file and the SLC file of the
// run that wrote it ("use equations file <name> ;"). Such a run computes
// neither its sets nor its pre-simulation coefficient values: the set and
// subset tables and the coefficient values come from the SLC file (opened on
// the BCV unit), and the LHS of the first step of every calculation comes
// from the Equations file (read by the step solver). Here: the set tables
// taken in the preliminary pass, the LHS store sized from the Equations
// file once the sizes are known, and the coefficient values read in pass 1.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "complementarity/run_pair_state.h"
#include "data/set_elements.h"
#include "data/work_files.h"
#include "driver/driver.h"
#include "driver/pass_parts.h"
#include "driver/run_phases.h"
#include "equations/description_headers.h"
#include "equations/equations_file.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "lu/step_records.h"
#include "memory/lhs_nonzeros.h"
#include "memory/sizing_reports.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/all_coefficients.h"
#include "model_tables/set_tables.h"
#include "run_files/solution_method.h"

namespace driver {

void set_tables_from_slc_file(std::string& errmes) {
    const auto& s = run_set_up_data;
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;
    auto& j6 = memory::jwinc6;
    const int bcvun = files::kyun1.bcvun;
    const bool echo1 = memory::jwinc1.echo1;

    // The file must hold at least the model's sets and subsets; the tables
    // grow to its numbers.
    std::int32_t numstf = 0, numssf = 0, nssmpf = 0;
    equations::kyntb1(bcvun, st.numst, ss.numss, numstf, numssf, nssmpf, errmes);
    // Sets may be added to a model's own (they come after them), subsets
    // not: a file with other subsets was written for another model.
    if (numssf != ss.numss) {
        files::unit_inquiry file;
        files::inquire_unit(bcvun, file);
        say("\\\\n The SLC file '" + file.full_name + "' has " +
            std::to_string(numssf) + " subsets but the model has " + std::to_string(ss.numss) + ".");
        say("\\\\n Rerun this, creating the Equations and BCV files from scratch.\\\\n");
        stop_run("E-Incompatible BCV file", base::user_err_id);
    }
    if (numstf > st.mmnst) model_tables::allst("d", numstf, errmes);
    base::incpar(numstf, st.mmnst, "MMNST", errmes);
    if (numssf > ss.mmnss) model_tables::allss("d", numssf, errmes);
    base::incpar(numssf, ss.mmnss, "MMNSS", errmes);
    if (nssmpf > j6.dssmp) memory::allssm(j6.ssmp.allocated() ? "d" : "p", nssmpf, errmes);
    if (j6.dssmp < nssmpf) driver_program_error("E-NSSMP/DSSMP error");
    j6.nssmp = nssmpf;

    // The set tables, the file's size bounds checked, then the elements.
    std::vector<std::int32_t> szubf(static_cast<std::size_t>(std::max(numstf, 1)), 0);
    std::int32_t neltf = 0;
    equations::kyrtb1(bcvun, numstf, szubf, echo1, neltf, errmes);
    data::kyszub("e", st.mmnst, st.numst, numstf, st.ssz.values(), st.stszub.values(), szubf, s.ondf.names.bcvfil,
                 errmes);
    auto& j3 = memory::jwinc3;
    if (neltf + 1 > j3.mmel) memory::allel(j3.stel.allocated() ? "d" : "p", neltf + 1, errmes);
    equations::kyrtb2(bcvun, st.mmnst, st.numst, st.ssz.values(), st.stszub.values(), st.stadd.values(),
                      st.stelst.values(), j3.mmel, j3.stel.values(), echo1, errmes);
    // The long names too: the run's own SLC file and its reports carry them.
    equations::read_long_element_names(bcvun, j3.mmel, j3.longstel.values(), echo1, errmes);
    memory::jwinc1.tpstel = neltf;
}

void lhs_store_from_equations_file(std::int32_t xmnrow, std::int32_t xmncol, std::string& errmes) {
    const auto& s = run_set_up_data;
    const bool pgdsim = s.does.pgdsim;
    auto& store = memory::kymnz;
    const auto& stmnz = memory::kystmnz;

    // 1, 2 Every coefficient exists; the stored system must be the one the
    // Auxiliary files describe.
    model::kyalanpc(errmes);
    equations::rdneq_sizes sizes;
    equations::rdneq(files::kyun1.eqsun, false, "", sizes, errmes);
    if (sizes.nvar != memory::jwinc1.numcvc || sizes.nequat != xmnrow || sizes.numcol != xmncol) {
        say("\\\\n Is count mismatch between some features of the\\\\n  Equations file being used and the Auxiliary "
            "files.");
        std::string ignored;
        files::zviefn(0, files::kyun1.eqsun, "The Equations file is", ignored);
        stop_run("E-Equations file does not fit the Auxiliary files", base::user_err_id);
    }
    store.eqnz = sizes.eqnz;

    // 3 to 5 The accurate run of a complementarity simulation keeps the store
    // of its approximate run.
    if (!(pgdsim && complementarity::cp.cpdoac)) {
        const std::int32_t eqnz = store.eqnz;
        const std::int32_t wanted = pgdsim ? 2 * eqnz : eqnz;
        if (pgdsim) {
            memory::allmnz2("p", std::max(stmnz.stmnz, wanted), std::max(stmnz.stmnz1, wanted),
                            std::max(stmnz.stmnz2, wanted), errmes);
        } else {
            memory::allmnz("p", eqnz, eqnz, errmes);
        }
        const auto& big = memory::kynzbg;
        const auto table = [&](std::int32_t z, std::int32_t z1, std::int32_t z2, std::int32_t zb, std::int32_t z1b,
                               std::int32_t z2b) {
            memory::kytmem(run_files::accuracy.autacc, s.ondf.ms.nsint, pgdsim, s.does.svef, z, z1, z2, zb, z1b, z2b,
                           run_opts.use48, big.lhsnzbig, errmes);
        };
        if (!errmes.empty() && errmes.front() == 'E') {
            const std::int32_t asked = std::max(2 * eqnz, stmnz.stmnz);
            table(asked, asked, asked, asked, asked, asked);
        }
        auto& nz = lu::wqnz2;
        nz.minnz = std::max(nz.minnz, wanted);
        nz.minnz1 = std::max(nz.minnz1, wanted);
        table(store.mmnz, store.mmnz1, store.mmnz2, big.mmnzbig, big.mmnz1big, big.mmnz2big);
    }
    // 6
    if (base::kydebg.on(95)) {
        float rmbyte = 0.0F;
        memory::zvhmem("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)", rmbyte, errmes);
    }
    memory::nwnz.nmnzal = 1;
}

void coefficients_from_slc_file(const pass_loops& p, std::string& errmes) {
    const auto& s = run_set_up_data;
    auto& lg = files::kylg1;
    bool not_a_work_file = false;
    data::kyrwcv("r", "b", files::kyun1.bcvun, s.ondf.names.bcvfil, p.ksint, p.kmstsl, not_a_work_file, false,
                 errmes);
    files::clseq(files::kyun1.bcvun, "keep", errmes);
    lg.bcvop = false;
}

}  // namespace driver
