// The end of the run: the Solution file's last headers, the post-simulation
// job (one more subinterval whose passes carry out the model's
// post-simulation statements on the updated data), the summaries of the run,
// the closing of its files and the stop. Also the rules by which a pass
// writes coefficient values to the SLC, CVL, UDC and AVC files.
#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/range_summary.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/tlog.h"
#include "base/termination.h"
#include "data/value_dump.h"
#include "driver/driver.h"
#include "driver/end_phases.h"
#include "complementarity/examining.h"
#include "complementarity/run_pair_state.h"
#include "driver/complementarity_runs.h"
#include "driver/end_rules.h"
#include "driver/run_phases.h"
#include "multistep/mslave.h"
#include "equations/description_headers.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "input/command_file.h"
#include "lu/step_records.h"
#include "lu/wqrsid.h"
#include "memory/character_stores.h"
#include "memory/coefficient_sizing.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/sizing_reports.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "multistep/accuracy_faces.h"
#include "multistep/accuracy_overall.h"
#include "multistep/convergence.h"
#include "multistep/equation_warnings.h"
#include "multistep/extrapolate_value.h"
#include "multistep/simulation_levels.h"
#include "multistep/shock_check.h"
#include "results/avc_file.h"
#include "results/coefficient_files.h"
#include "results/cumulative_solutions.h"
#include "results/homogeneity_simulation.h"
#include "results/levels_results.h"
#include "run_files/run_file_opening.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
#include "startup/command_file_options.h"

namespace driver {

namespace {

std::string real_text(float value) { return base::s2c(base::str_from_re(value)); }

template <class T>
std::span<const T> all_of(const model_tables::column<T>& c) {
    return std::span<const T>(c.values());
}

// A write to the Solution file with the Header Array echo off.
template <class Write>
void without_header_echo(Write write, std::string& errmes) {
    std::string eha(5, ' ');
    base::zveha(eha, errmes);
    base::zvseha("off", errmes);
    write();
    base::zvseha(base::trim_right(eha), errmes);
}

// The temporary file of updated FORMULA(INITIAL) values, unless the user
// named it.
void delete_temporary_suifil(std::string& errmes) {
    const auto& d = run_set_up_data.oadf;
    if (!d.suvfi || d.suvfiaskedbyuser || base::kydebg.on(167)) return;
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool opened = false;
    files::opflpn(unit, d.suifil, "old", "header", opened, errmes);
    if (opened) {
        files::clseq(unit, "delete", errmes);
        say(" [Deleted temporary SUIFIL \"" + std::string(base::trim_right(d.suifil)) + "\".]");
    }
    files::zvunit("end", unit, errmes);
}

// The post-simulation levels values and the levels headers of the
// Solution file.
void levels_results(std::string& errmes) {
    const auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    final_levels_values();
    if (!files::kylg1.slnop) return;
    without_header_echo(
        [&] {
            results::wrlsl4(files::kyun1.slnun, base::zvbas1_variables.programslfilewritetype, "A", jw.numbvc,
                            all_of(jw.vclvc1), j5.mbncol, j5.tbcol, all_of(j5.endsol), j5.mmlval, j5.tlval,
                            all_of(j5.prelev), all_of(j5.pstlev), all_of(jw.bvcncp), j5.tcnlst, j5.mmcomp, errmes);
        },
        errmes);
}

// The sizes of the LHS store that were enough, and the
// run-report lines.
void lhs_store_reports(std::string& errmes) {
    const auto& s = run_set_up_data;
    auto& nz = lu::wqnz2;
    const auto& mnz = memory::kymnz;
    const auto& big = memory::kynzbg;
    const auto& times = base::zvbas1_variables;
    if (s.does.pgdsim) {
        if (!run_opts.use48) nz.minnz2 = nz.minnz1;
        say("\\\\n (Minimum values for successful completion seem to be:\\\\n   MMNZ=" + int_text(nz.minnz) +
            ", MMNZ1=" + int_text(nz.minnz1) + ", MMNZ2=" + int_text(nz.minnz2) + ".)");
        if (base::trim_right(times.compressma48a) != "no") {
            say("  (But if you reset these parameters,\\\\n    ideally set them a few percent higher.)");
        }
        if (mnz.numnwalnz > 0) {
            say("\\\\n %% ADVICE. During this run MMNZ,MMNZ1 were\\\\n      reallocated " + int_text(mnz.numnwalnz) +
                " times. This may have\\\\n    slowed down this run considerably.");
            if (times.pgknowscputimes && (times.totalcpuforreallocatesma48 > 200.0F ||
                                          (base::kydebg.on(178) && times.totalcpuforreallocatesma48 > 0.0F))) {
                say("  These reallocations added about " + cpu_text(times.totalcpuforreallocatesma48) +
                    " seconds to\\\\n   the total CPU time for this run.");
            }
            say("  We strongly suggest that you include an appropriate\\\\n    statement of the form "
                "\"start with mmnz = <value> ;\"\\\\n      in your Command file.");
            base::manreftt("diz3.13.3", "", errmes);
            say("  [Be guided by the minimum values shown just above.]");
        }
    }
    if (!s.does.pgdsim && !s.does.svef) return;
    bool isrpt = false;
    int rptun = 0;
    base::zvrpt(isrpt, rptun, errmes);
    if (isrpt) {
        const auto line = [rptun](std::string_view name, std::int32_t value) {
            base::zv_to_out_1("f", rptun, base::str(std::string(name) + int_text(value)));
        };
        line("MINNZ = ", nz.minnz);
        line("MINNZ1 = ", nz.minnz1);
        line("MINNZ2 = ", nz.minnz2);
        line("NUMNWALNZ = ", mnz.numnwalnz);
        line("MMNZUSE = ", big.mmnzbig);
        line("MMNZ1USE = ", big.mmnz1big);
        line("MMNZ2USE = ", big.mmnz2big);
        if (times.pgknowscputimes) {
            line("TotalCPUForReallocatesMA48 = ", static_cast<std::int32_t>(times.totalcpuforreallocatesma48));
        }
    }
    memory::kytmem(run_files::accuracy.autacc, run_opts.nsint, s.does.pgdsim, s.does.svef, mnz.mmnz, mnz.mmnz1,
                   mnz.mmnz2, big.mmnzbig, big.mmnz1big, big.mmnz2big, run_opts.use48, big.lhsnzbig, errmes);
    say(" [The likely maximum memory used in this run has \\\\n   been reported earlier - search for \"most "
        "memory\".]\\\\n");
}

// The accuracy summaries over all subintervals, with the accuracy
// records read back from their work file around them; nsint is the number of
// subintervals the run made.
void overall_accuracy_summaries(std::int32_t nsint, std::string& errmes) {
    const auto& jw = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    const bool usefgawk = memory::kymemwf.usefgawk;
    if (usefgawk) memory::kyarfga(true, errmes);
    multistep::kywoas(files::kyun1.slxun, files::kylg1.slxop, j5.nmstsl, run_files::accuracy.autacc, nsint,
                      jw.mmnbvc, jw.numbvc, all_of(jw.bvcncp), j5.tsxlst, j5.dvnfga, all_of(j5.vnfga),
                      multistep::mmres, multistep::mmfig, errmes);
    if (usefgawk) memory::dalfga(errmes);
}

// The run's files closed as at the end of a run: the Current Step
// Subtotals work file has no place among the results and goes first.
void close_files_of_run(std::string& errmes) {
    auto& o = run_files::opened_run_files;
    if (o.cstsop) {
        files::clseq(o.cstsun, "delete", errmes);
        o.cstsop = false;
    }
    close_run_files_at_end(run_set_up_data.dolevl, errmes);
}

}  // namespace

void final_levels_values() {
    const auto& vc = model_tables::vc;
    const auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    multistep::kyfnlv(true, "post", vc.mmnvc, vc.numvc, all_of(vc.ncp), all_of(vc.vcstat), all_of(vc.vclev),
                      jw.mmnbvc, all_of(jw.bvctp), j5.mbncol, all_of(j5.endsol), j5.dlevres, all_of(j5.levres),
                      j5.mmlval, all_of(j5.prelev), std::span<float>(j5.pstlev.values()), zvmain1.errmes);
}

void with_movement_records(const std::function<void()>& use, std::string& errmes) {
    const bool usemvwk = memory::kymemwf.usemvwk;
    if (usemvwk) memory::kyarmv(true, errmes);
    use();
    if (usemvwk) memory::kywdmv(errmes);
}

void write_cumulative_solutions(pass_loops& p, std::string_view routine) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    auto& big = memory::kynzbg;
    const auto& store = memory::kymnz;
    if (!memory::kymemwf.nzshm) {
        big.mmnzbig = store.mmnz;
        big.mmnz1big = store.mmnz1;
        big.mmnz2big = store.mmnz2;
    }
    memory::kytmem(run_files::accuracy.autacc, s.ondf.ms.nsint, s.does.pgdsim, s.does.svef, store.mmnz, store.mmnz1,
                   store.mmnz2, big.mmnzbig, big.mmnz1big, big.mmnz2big, run_opts.use48, big.lhsnzbig, errmes);
    say(" [This is probably the most memory that will be used in this run.]\\\\n");
    memory::allmnz2("d", 1, 1, 1, errmes);
    say("[Deallocated MMNZ memory before KYCMST call (" + std::string(routine) + ").]");
    auto& jw = memory::jwinc1;
    const auto& lg = files::kylg1;
    const auto& un = files::kyun1;
    results::kycmst(un.slnun, startup::cmf_options.tssl, jw.numbvc, all_of(jw.bvcncp), p.totals.xmcndr, jw.numcvc,
                    jw.tcndr, lg.sbtop, un.sbtun, lg.ensop, un.ensun, all_of(jw.shcomp), errmes);
    files::kylg1.kpsln = true;
}

void shock_solution_report() {
    const auto& c1 = multistep::shsolcheck1;
    if (!c1.shsolcheckfatalerror) return;
    say("");
    for (const std::string& line : multistep::shsolcheck2.shsolcheckmess) {
        if (!base::trim_right(line).empty()) say(base::trim_right(line));
    }
    say(" [Size of error is " + real_text(c1.shsolcheckerrorreal) + ".]");
    if (c1.numshsolfatalerrors > 1) {
        say("There were a total of " + int_text(c1.numshsolfatalerrors) +
            " such errors during the run.The information above relates to the first of these.");
    }
    say("Sorry, the above probably indicates a bug in this program.");
    if (base::kydebg.on(30)) {
        say(" [Suppress the associated fatal error.]");
        return;
    }
    base::error_stop("ZAZUVI", "E-Shock/Solution check problem", base::prog_err_id);
}

phase end_of_run(pass_loops& p) {
    auto& s = run_set_up_data;
    auto& ps = run_files::psimmod1;
    std::string& errmes = zvmain1.errmes;

    // With automatic accuracy or the path method the cumulative solution is
    // written once the last subinterval is accepted; otherwise it was written
    // with the last backsolve.
    if (run_files::accuracy.autacc || path_method_run()) {
        write_cumulative_solutions(p, "KYJWEND1");
    }

    // The change types of the condensed and backsolved variables on the
    // Solution file.
    if (s.does.pgdsim && files::kylg1.slnop) {
        const auto& jw = memory::jwinc1;
        equations::wrvctp(files::kyun1.slnun, base::zvbas1_variables.programslfilewritetype, "b", jw.numbvc,
                          all_of(jw.bvctp), errmes);
    }
    // An automated homogeneity simulation is checked once its results are
    // on the Solution file (after the post-simulation job when there is one).
    if (s.does.pgdsim && input::kybas1_cmf.autohomosimtodo != ' ' && !ps.dopostsim && files::kylg1.slnop) {
        results::kythsim(files::kyun1.slnun, files::kylg1.slnop, errmes);
    }

    // The first arrival starts the post-simulation job as one more
    // subinterval.
    if (!ps.dopostsimpass1) return phase::run_summaries;
    if (ps.postsimjob) driver_program_error("E-Unexpected second start of the Post-sim Job");
    ps.postsimjob = true;
    say("\\\\n ---> Starting the Post-sim Job");
    memory::allmnz2("d", 1, 1, 1, errmes);
    say("[Deallocated MMNZ memory.]");
    // The settled switch: the set-up clears it for a model without the
    // Newton variable, after kyondf was handed it.
    if (startup::cmf_options.rnwterrend) p.rnwtpasend = true;
    p.saved_autacc = run_files::accuracy.autacc;
    run_files::accuracy.autacc = false;
    // No complementarity run goes on into the post-simulation job.
    auto& runs = complementarity::cp;
    runs.cpdoap = runs.cpdoac = runs.cpvrsl = false;
    run_set_up_data.does.pgdocp = false;
    p.saved_nmstsl = memory::jwinc5.nmstsl;
    return phase::subinterval_head;
}

phase postsim_pass_end(pass_loops& p) {
    const auto& ps = run_files::psimmod1;
    std::string& errmes = zvmain1.errmes;
    if (ps.postsimpass1) {
        if (p.rnwtpasend) return phase::equations;
        return ps.dopostsimpass2 ? phase::end_of_pass : phase::postsim_end;
    }
    if (ps.postsimpass2) {
        bool didpre = false;
        memory::kyapr1(false, didpre, errmes);
        memory::allchcsmemps("d", std::max<std::int64_t>(memory::psimmod2.tpchcsmemps, 1), errmes);
        return phase::end_of_pass;
    }
    if (ps.postsimpass3) return phase::postsim_end;
    driver_program_error("E-Unexpected pass of the Post-sim Job");
}

phase postsim_end(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    say("\\\\n [Finished the Post-sim Job.]\\\\n");
    --p.ksint;
    run_files::accuracy.autacc = p.saved_autacc;
    memory::jwinc5.nmstsl = p.saved_nmstsl;
    p.postsim_second_arrival = true;
    delete_temporary_suifil(errmes);
    return phase::run_summaries;
}

phase run_summaries(pass_loops& p) {
    const auto& s = run_set_up_data;
    auto& j5 = memory::jwinc5;
    std::string& errmes = zvmain1.errmes;

    // The accuracy summaries over all subintervals, and on the Solution file.
    if (s.does.pgdsim) {
        if (p.nsint > 1) overall_accuracy_summaries(p.nsint, errmes);
        if (files::kylg1.slnop && j5.nmstsl == 3) {
            equations::zvwiacs("w", files::kyun1.slnun, files::kyun1.slxun, errmes);
        }
    }
    // The timing table.
    base::print_time_summary();
    // The accumulated linear solution under debug option 116, and the last
    // check of the shocks against the solution.
    if (s.does.pgdsim && j5.nmstsl == 3) {
        if (files::kylg1.slnop && s.dolevl && base::kydebg.on(116)) {
            without_header_echo(
                [&] {
                    headers::putrv(files::kyun1.slnun, "LINA", all_of(j5.endsol), j5.mbncol, 1, j5.tbcol, 1,
                                   "Linear solution accumulated (including shocked components)", errmes);
                },
                errmes);
        }
        multistep::kycshs("end", files::kyun1.swkun, p.kmstsl, p.ksint, false, p.sidone, p.silen, errmes);
    }
    // The levels results, then the complementarities' states over the
    // whole simulation with their CPINFO headers.
    if (s.dolevl) {
        levels_results(errmes);
        complementarity_end_of_simulation(p);
    } else if (model_state.axs.numcp > 0 && run_files::opened_run_files.slcop) {
        // Without levels results the states are not examined; the SLC file
        // that their end would close is closed here.
        complementarity::close_slc_file(errmes);
    }
    // With complementarities the SLC file is complete and closed only now
    // (the UDC file was completed by the post-simulation job): the averages
    // of the two complete the AVC file.
    if (model_state.axs.numcp > 0) write_average_values(errmes);
    // The Solution file has its last header: complete from now on, though
    // it stays open until the run's files are closed.
    if (s.does.pgdsim && files::kylg1.slnop && files::kylg1.kpsln) files::note_last_write(files::kyun1.slnun);
    return phase::run_total_cpu;
}

namespace {
void final_reports(pass_loops& p);
}  // namespace

phase run_total_cpu(pass_loops& p) {
    const auto& s = run_set_up_data;
    std::string& errmes = zvmain1.errmes;

    // (A servant that was told to stop, or met a value out of range,
    // comes here straight and has no total CPU line.)
    const bool servant = multistep::mslave.isslave;
    float now = 0.0F;
    if (!p.servant_stopped) {
        base::zvcpu(now, errmes);
        if (run_opts.rcpu) say(" [Total CPU is " + cpu_text(now - model_state.cpustart) + " seconds.]");
    }
    // The reports of a run that is not a servant.
    if (!servant) final_reports(p);

    // The results are all written; the run still ends with an error.
    if (p.orsing) {
        say("\\\\n %% LHS Matrix was structurally singular and have\\\\n   modified one or more equations in order to "
            "solve the model.");
        base::manreftt("diz3.15.2", "", errmes);
        say("  Check the LOG file to see the details.\\\\n  Keep this in mind when looking at the simulation\\\\n   "
            "results and updated data.\\\\n");
        stop_run("E-LHS Structurally Singular", base::user_err_id);
    }
    // The largest residual ratio of the calculations (a ratio that is
    // not a number gives way).
    if (s.does.pgdsim) {
        auto& k = base::kybas1;
        float largest = k.maxresidrat1wholesim;
        for (float ratio : {k.maxresidrat2wholesim, k.maxresidrat3wholesim}) {
            if (std::isnan(largest) || (!std::isnan(ratio) && ratio > largest)) largest = ratio;
        }
        k.maxresidratwholesim = largest;
        say(std::string(servant ? "\\\\n Maximum residual ratio from this servant is "
                                : "\\\\n Maximum residual ratio across whole simulation is ") +
            real_text(largest) + "\\\\n");
    }
    // A servant's Solution and SLX files stay for its master.
    if (servant) {
        files::kylg1.kpsln = true;
        files::kylg1.kpslx = true;
    }
    // The memory in use, under debug option 95.
    if (base::kydebg.on(95)) {
        float rmbyte = 0.0F;
        memory::zvhmem("at the end", rmbyte, errmes);
    }
    // The run's files closed.
    close_files_of_run(errmes);
    // The summary of the warnings that equations were not satisfied very
    // accurately.
    if (s.does.pgdsim && run_opts.wrnens) {
        multistep::wqrens(lu::wqwens.nwens, run_files::accuracy.autacc, p.nwensalloksubint, errmes);
    }
    // The failed shock checks, once every file is written.
    shock_solution_report();
    // A servant's elapsed time, when its master asks for it.
    if (servant && p.repmastservelapsed) {
        const auto& rw = base::zvbas1_variables;
        base::zvrelaps("Elapsed time for servant to do this", " " + int_text(p.npass) + "-pass calculation is:", "",
                       "", rw.runstartyear, rw.runstartdayno, rw.runstartsecondsno, errmes);
    }
    // The end of the run.
    base::zvstop(errmes);
}

namespace {

// The reports at the end of a run that is not a servant.
void final_reports(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& times = base::zvbas1_variables;

    // The data files closed; a note when the compressions took long.
    close_data_files_at_end(errmes);
    if (times.pgknowscputimes && times.totalcpuforcompressionsma48a > 150.0F) {
        say("\\\\n Total CPU time for compressions in MA48A was about " +
            cpu_text(times.totalcpuforcompressionsma48a) +
            " seconds.\\\\n  You might like to consider not allowing compressions\\\\n   (though larger values of "
            "MMNZ may then be needed).");
        base::manreftt("diz5.5.2.1", "", errmes);
    }
    // The sizes of the LHS store.
    lhs_store_reports(errmes);
    // The closing list of convergence problems.
    if (run_files::accuracy.autacc || p.nsint > 1) {
        with_movement_records([&] { multistep::kywmve(errmes); }, errmes);
    }
    // Accuracy too low at the end: the run ends with its fatal error
    // only once its files are complete and closed (the results kept), so
    // that the user can look at what was too inaccurate.
    base::kyerwa(errmes);
    if (multistep::kylowacc.programaccuracytoolow) {
        close_files_of_run(errmes);
        multistep::kyface("veryend", 'b', memory::jwinc5.nmstsl, run_files::accuracy.autacc, p.ksint, p.nsint,
                          multistep::mmfig, p.dnpfig, p.vnpfig, errmes);
        driver_program_error("E-Unexpected return after too low accuracy");
    }
}

}  // namespace

void write_average_values(std::string& errmes) {
    const auto& names = run_set_up_data.ondf.names;
    const auto& o = run_files::opened_run_files;
    if (!names.wravc || !o.avcop) return;
    results::kywavc(names.udcfil, o.avcun, names.slcfil, model_state.numucs, errmes);
}

void write_coefficient_values(pass_loops& p) {
    const auto& names = run_set_up_data.ondf.names;
    const auto& ps = run_files::psimmod1;
    const auto& o = run_files::opened_run_files;
    std::string& errmes = zvmain1.errmes;
    coefficient_write_state st;
    st.fstpas = run_files::kyrun1.fstpas;
    st.ksinta = p.ksinta;
    st.postsimjob = ps.postsimjob;
    st.postsimpass1 = ps.postsimpass1;
    st.postsimpass3 = ps.postsimpass3;
    st.dopostsimpass1 = ps.dopostsimpass1;
    st.dopostsimpass2 = ps.dopostsimpass2;
    st.dopostsimpass3 = ps.dopostsimpass3;
    st.wrslc = names.doslc;
    st.wrcvl = names.wrcvl;
    st.wrudc = names.wrudc;
    st.wravc = names.wravc;
    st.udcpas = p.udcpas;

    const bool slcasc = statement_switches().slcasc;
    for (const coefficient_write& w : coefficient_value_writes(st)) {
        results::kywacv(w.part, w.kind, o.udcun, names.udcfil, o.avcun, p.kmstsl, model_state.numucs,
                        memory::jwinc1.echo1, st.fstpas, model_state.axs.numcp, st.wrcvl, slcasc,
                        complementarity::cp.cpdoac, errmes);
    }
    // The averages complete the AVC file in the last post-simulation
    // pass, once the SLC and UDC files are complete. The SLC file of a model
    // with complementarities is complete only at the end of the simulation,
    // with its CPINFO headers: its averages follow there.
    if (st.wravc && ps.postsimjob && (ps.postsimpass3 || (ps.postsimpass1 && !ps.dopostsimpass3)) &&
        model_state.axs.numcp == 0) {
        write_average_values(errmes);
    }
    // The dump of the pass's coefficients (and, in post-simulation pass
    // 3, of its variables), in every pass.
    if (o.dumpcuvallsteps) {
        dump_values("cs", p);
        if (ps.postsimjob && ps.postsimpass3) dump_values("vc", p);
    }
}

void dump_values(std::string_view csvctp, const pass_loops& p) {
    const data::dump_position at{.ksinta = p.ksinta,
                                 .kmstsl = p.kmstsl,
                                 .kstepa = p.kstepa,
                                 .postsimjob = run_files::psimmod1.postsimjob,
                                 .cpdoap = false};
    data::kydcuvalls(csvctp, at, run_files::opened_run_files.dumpcuvallstepsunit, zvmain1.errmes);
}

}  // namespace driver
