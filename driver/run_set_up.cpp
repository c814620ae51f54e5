// The run driver from filled model tables to the run's open files: the
// program-does flags and the report of what the run can do, the solution
// method with the output and work files, the post-simulation switches, the
// automatic-accuracy, levels and Newton checks, and the model's data files
// bound to actual files. Needs size_and_fill_model_tables() done; leaves
// every file of the run open and the temporary LOG file ended.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/range_summary.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "closure/closure.h"
#include "closure/information_files.h"
#include "closure/save_dialogue.h"
#include "complementarity/tolerances.h"
#include "data/display_pages.h"
#include "data/element_file.h"
#include "driver/driver.h"
#include "driver/complementarity_runs.h"
#include "driver/driver_messages.h"
#include "equations/description_headers.h"
#include "equations/submatrix_filing.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/checks.h"
#include "files/file_handles.h"
#include "files/file_services.h"
#include "files/program_files.h"
#include "input/command_file.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "multistep/mslave.h"
#include "run_files/closing_run_files.h"
#include "run_files/data_files.h"
#include "results/results_state.h"
#include "run_files/run_file_names.h"
#include "run_files/run_file_opening.h"
#include "shocks/subtotals.h"
#include "startup/command_file_options.h"
#include "startup/identity.h"
#include "startup/lhs_start_sizes.h"
#include "startup/program_does.h"

namespace driver {

namespace {

using namespace detail;

// The name of the model's Newton variable.
constexpr std::string_view newton_variable = "$del_Newton";

// Tolerances, set elements, extra statements and the program-does flags.
void flags_and_extra_statements() {
    auto& s = run_set_up_data;
    auto& errmes = zvmain1.errmes;
    const auto& h = model_state.axs;

    // The complementarities' tolerances.
    if (h.numcp > 0) complementarity::kycpbt(run_opts.iscmdf, errmes);
    // The element names of the fixed sets to the temporary EL2 file; then
    // Header Array reads are echoed again.
    auto& st = model_tables::st;
    int el2un = 0;  // unit of the EL2 file, from kyrfe to kytem
    data::kyrfe(files::kyun1.axtun, st.mmnst, st.numst, st.stelst, st.stadd, st.stszub, el2un, errmes);
    std::string echo_errmes = errmes;
    base::zvseha("on", echo_errmes);

    // The extra statements of the Command file, checked and recorded,
    // with the EXS file of their actions. The scratch directory, which holds
    // that file, is named (and, for a data job at minimum memory, made) once,
    // before the model tables are sized.
    files::kylg1.exsop = false;
    s.exsuse = false;
    if (run_opts.iscmdf) {
        if (base::trim_right(files::scratch_directory.progscratchdir).empty()) files::kyfindscrdir(errmes);
        base::set_information_unit_source([] { return extra_statements::fhunits.infun; });
        extra_statements::kypeac(files::kyun1.exsun, files::kylg1.exsop, s.exsuse, h.allexs, input::zvcm, true,
                                 el2un, errmes);
        // The subset maps of the subsets the statements added, and the files
        // they added, which no update writes.
        auto& ss = model_tables::ss;
        memory::jwinc6.nssmp = ss.ssmpst(ss.numss + 1) - 1;
        auto& fl = model_tables::fl;
        for (int f = h.numflo + 1; f <= fl.numfl; ++f) fl.fludst(f) = 'n';
    }

    // The table counts and capacities.
    if (base::kydebg.on(81)) {
        const auto pair = [](std::string_view name, int n, std::string_view cap, int m) {
            return std::string(name) + std::to_string(n) + ", " + std::string(cap) + std::to_string(m) + "]";
        };
        say("\\\\n [" + pair("NUMST=", model_tables::st.numst, "MMNST=", model_tables::st.mmnst));
        say(" [" + pair("NUMSS=", model_tables::ss.numss, "MMNSS=", model_tables::ss.mmnss));
        say(" [" + pair("NUMIG=", model_tables::ig.numig, "MMNIG=", model_tables::ig.mmnig));
        say(" [" + pair("NUMFL=", model_tables::fl.numfl, "MMNFL=", model_tables::fl.mmnfl));
        say(" [" + pair("NUMWR=", model_tables::wr.numwr, "MMNWR=", model_tables::wr.mmnwr));
        say(" [" + pair("NUMTR=", model_tables::tr.numtr, "MMNTR=", model_tables::tr.mmntr));
    }
    // The element store, from the EL2 file, which goes.
    data::kytem(st.mmnst, st.numst, st.stelst, st.stadd, st.stszub, el2un, errmes);

    // The program-does flags: what the model contains, with the options
    // that switch work off, and the counts of its displays, writes,
    // assertions and transfers.
    s.does = {.pgdoeq = h.pgdoeq, .pgdsim = h.pgdsim, .pgdoud = h.pgdoud, .pgdocp = h.numcp > 0 && startup::cmf_options.cpalsc,
              .svef = run_opts.svef};
    s.pgdms = h.pgdsim;
    const startup::program_does_options o{.tneq = run_opts.tneq, .tnds = run_opts.tnds, .tnwr = run_opts.tnwr,
                                          .tnsm = run_opts.tnsm, .tnud = run_opts.tnud, .tnas = run_opts.tnas,
                                          .ceaa = run_opts.ceaa};
    s.counts = {.numds = model_tables::ds.numds, .numdso = h.numdso, .ndspg = h.ndspg,
                .numwr = model_tables::wr.numwr, .numwro = h.numwro, .nwrpg = h.nwrpg,
                .numas = h.numas, .numaso = h.numaso, .naspg = h.naspg,
                .numtr = model_tables::tr.numtr};
    startup::kypop(s.does, o, s.counts, errmes);
    run_opts.svef = s.does.svef;

    // The sets' element-list types as the model gives them, then every
    // set whose elements are now known is marked so.
    for (int i = 1; i <= st.numst; ++i) st.stelstorig(i) = st.stelst(i);
    data::kymels(st.mmnst, st.numst, st.stelst, errmes);
}

// Closure and subtotal statements, and what the program can do.
void what_the_program_does() {
    auto& s = run_set_up_data;
    auto& errmes = zvmain1.errmes;
    const auto& h = model_state.axs;
    const auto& co = startup::cmf_options;

    // Closure and shock statements, when the model can simulate.
    s.doclos = false;
    s.doshck = false;
    s.isfnlv = false;
    if (run_opts.iscmdf && s.pgdms) closure::kyclos(s.doclos, s.doshck, s.isfnlv, input::zvcm, errmes);
    // Subtotal statements.
    shocks::kycsbt(run_opts.iscmdf, s.does.pgdsim, input::zvcm, s.nsubto, base::kydebg, errmes);

    // The approximate run of a complementarity simulation as a subtotal.
    s.cpch2 = ' ';
    if (s.does.pgdocp && co.cpsubtotonapprox) {
        if (co.cpapproxassubtotset == 'n') {
            // stored as no subtotal
        } else if (co.cpapproxassubtotset != ' ') {
            s.cpch2 = co.cpapproxassubtotset;
        } else if (s.nsubto > 0 && co.cpalsc) {
            s.cpch2 = 'f';
            say("\\\\n (Approximate solution will be first subtotal.)");
        }
        if (s.cpch2 != ' ') ++s.nsubto;
    }
    // A servant of a model with complementarities does no subtotals.
    if (multistep::mslave.isslave && h.numcp > 0) s.nsubto = 0;
    memory::jwinc5.nsubto = s.nsubto;
    memory::jwinc5.nsubtoac = s.nsubto;
    memory::jwinc5.mmsbt = s.nsubto;

    // The CPU time of each model action, kept in the model tables.
    if (co.rcpueachact) {
        model_tables::fm.fmcputime.release();
        model_tables::fhkycom1.vcbscputime.release();
        model_tables::fhkycom1.csudcputime.release();
        model_tables::fm.fmcputime.allocate(std::max(model_tables::fm.mmnfm, 1), 0.0f);
        model_tables::fhkycom1.vcbscputime.allocate(std::max(model_tables::vc.mmnvc, 1), 0.0f);
        model_tables::fhkycom1.csudcputime.allocate(std::max(model_tables::cs.mmncs, 1), 0.0f);
    }

    // Counts only of what exists.
    s.neqpg = s.does.pgdoeq ? h.neqpg : 0;
    if (!s.does.pgdods) s.counts.ndspg = 0;
    if (!s.does.pgdowr) s.counts.nwrpg = 0;
    if (!s.does.pgdoas) s.counts.naspg = 0;

    // The banner and what this run can do.
    say("\\\\n++++++++++++++++++++++++++++++++++++++++++++++++++\\\\n This program was written by the Zelvaro program "
        "Myrax \\\\n as described in the Information file\\\\n '" +
        std::string(base::trim_right(h.inffil)) + "'");
    say("\\\\n This run of the Myrax-generated program");
    s.nacfat = s.doclos ? false : !co.wrsvi;
    startup::fhcdpd(0, s.neqpg, h.tnumce, h.numeq, s.counts.ndspg, s.counts.nwrpg, s.counts.naspg,
                    model_tables::tr.numtr, h.skpsmd, s.does.pgdsim, s.nacfat, errmes);
    say("\\\\n++++++++++++++++++++++++++++++++++++++++++++++++++");
    // Display settings: the page options the run options hold, and the
    // page counters at page 1, line 15, from which every display runs on.
    data::kydspi = {.dsppw = run_opts.dsppw, .dsppl = run_opts.dsppl, .dspdec = run_opts.dspdec, .dspcpn = 1,
                    .dspcln = 15};
    data::kydspl = {.dspanp = run_opts.dspanp, .dspoim = run_opts.dspoim, .d1drow = run_opts.d1drow};
}

// The position of the model's Newton variable among the variables, or -1
// when the model has none or the run forms no equations.
int newton_variable_position(bool pgdoeq, std::string& errmes) {
    const auto& vc = model_tables::vc;
    if (!pgdoeq || vc.numvc <= 0) return -1;
    bool found = false;
    int pos = -1;
    base::gicfd(newton_variable, vc.numvc, vc.vcnam.values(), 1, vc.numvc, found, pos, errmes);
    return found ? pos : -1;
}

// What kyondf is handed: the program-does flags, the options it needs and
// the command line's words for the solution method. The rest of the record
// is what kyondf decides.
run_files::kyondf_arguments kyondf_arguments_of_run() {
    const auto& s = run_set_up_data;
    const auto& h = model_state.axs;
    const auto& co = startup::cmf_options;
    const auto& ms = multistep::mslave;
    return {
        // The program-does flags: kyondf may clear pgdoeq and sets svef.
        .pgdoeq = s.does.pgdoeq, .pgdods = s.does.pgdods, .pgdsim = s.does.pgdsim, .pgdms = s.pgdms,
        .pgdocp = s.does.pgdocp, .svef = s.does.svef,
        .prognv = model_state.informativeprognv,
        .dsppw = run_opts.dsppw, .nsubto = s.nsubto,
        // Files the run needs, and how it holds its coefficients.
        .wrsvi = co.wrsvi, .ndewk = h.ndewk, .usedoublec = base::kybas1.usedoublec,
        // The accurate complementarity run declined, and the Newton error reports.
        // The report at the end needs the Newton variable: without it the
        // switch is cleared where the Newton variable is looked for, so kyondf
        // opens no work file for it. The equations looked at here are kept by
        // kyondf in any run that asks for that report, which asks for the one
        // at the start as well.
        .cpskac = co.cpskac, .rnwterrinit = co.rnwterrinit,
        .rnwterrend = co.rnwterrend && newton_variable_position(s.does.pgdoeq, zvmain1.errmes) >= 0,
        // A servant's files are named by its master, in the servant's work
        // directory.
        .isslave = ms.isslave,
        .thisslavesolutionfile = ms.thisslavesolutionfile, .thisslaveswkfile = ms.thisslaveswkfile,
        .thisslaveslcinfofile = ms.thisslaveslcinfofile, .thisslavepwkfile = ms.thisslavepwkfile,
        .thisslaveiwkfile = ms.thisslaveiwkfile, .thisslavepnsfile = ms.thisslavepnsfile,
        .thisslaveensfile = ms.thisslaveensfile, .thisslavesbtfile = ms.thisslavesbtfile,
        .thisslavekmstsl = ms.thisslavekmstsl,
        .words = cmdline_settings,
        .ms = {.nsint = run_opts.nsint, .usenwt = run_opts.usenwt},
        .nwt = {.nwtask = co.nwtask, .nwtopt = run_opts.usenwt, .nwtyes = co.nwtyes},
        .names = {},  // kyondf names the files
        // Memory sharing as the options ask for it; kyondf may refuse it.
        .csshm = co.csshm, .nzshm = co.nzshm,
    };
}

// A master: the refusals, the share-out of the multi-step calculations
// among the servants, and the names of every servant's work directory and
// files.
void master_set_up() {
    auto& s = run_set_up_data;
    auto& co = startup::cmf_options;
    auto& ms = multistep::mslave;
    const auto& a = s.ondf;
    if (a.usoebc) stop("E-Cannot be a master since are using existing EQ/BCV files");
    if (model_state.axs.numcp > 0) {
        if (!co.cpalsc) stop("E-Not be master. Are complementarities but not doing approx run");
        if (co.cpskac) stop("E-Not a master. Complementarities but not doing accurate run");
        if (s.nsubto > 0 && !co.cpsubtotonapprox) {
            say("\\\\n %% Cannot be a master. There are complementarities and subtotals\\\\n   but you are not doing "
                "subtotals on the approximate run.\\\\n");
            stop("E-When a master, complement subtots must be done on approx run");
        }
    }
    // The servants' work directories go in TEMP, with names longer than any
    // that a run without servants makes there.
    files::check_temporary_directory_for_servants(zvmain1.errmes);
    ms.ismaster = true;
    ms.numberslaves = co.numberslaves;
    ms.maxnumberslaves = co.maxnumberslaves;
    const std::int32_t nmstsl = a.ms.nmstsl;
    if (nmstsl == 2 && ms.numberslaves == 2) {
        ms.numberslaves = 1;
        say(" [Will only use one servant since only doing 2 multi-step calculations.]");
    }
    const bool lower = base::kydebg.on(145);
    ms.dokmstslbyslave = {};
    if (ms.numberslaves == 1) {
        ms.dokmstslbyslave[static_cast<std::size_t>(lower ? nmstsl - 1 : nmstsl)] = true;
    } else {
        ms.dokmstslbyslave[lower ? 1 : 2] = true;
        ms.dokmstslbyslave[lower ? 2 : 3] = true;
    }
    for (std::size_t k = 1; k <= 3; ++k) ms.slavekmstsl[k] = ms.dokmstslbyslave[k] ? static_cast<std::int32_t>(k) : 0;
    multistep::masterslavefilenames("ky", a.names.slnfil, zvmain1.errmes);
}

// The master's Command-file name, which a servant's data files take their
// names from: the servant reads it from its job information file.
std::string master_command_file() {
    auto& ms = multistep::mslave;
    if (!ms.isslave) return {};
    multistep::servant_job_info info;
    multistep::kyrjsl("cmffile", 0, info, zvmain1.errmes);
    return ms.mastercmffile;
}

// The outputs that run options and "save" statements name, claimed with the
// run's own files before any of these is opened: a name that is one of the
// run's inputs, or that another output has, stops the run before anything is
// written. A servant's outputs are its master's to name.
void claim_named_outputs() {
    if (multistep::mslave.isslave || !run_opts.iscmdf) return;
    const startup::command_file_options& co = startup::cmf_options;
    std::string& errmes = zvmain1.errmes;
    if (co.wrsvi) closure::claim_information_file("svi", co.svifil, errmes);
    if (co.wrcli) closure::claim_information_file("cli", co.clifil, errmes);
    if (co.wrcdi) {
        run_files::claim_output_name(base::trim_right(co.cdifil), "Condensation Information file", errmes);
    }
    closure::claim_saved_files(input::zvcm, errmes);
    run_files::refuse_data_files_named_like_read_files(input::zvcm, errmes);
}

// The solution method and the run's output and work files.
void open_output_files() {
    auto& s = run_set_up_data;
    auto& a = s.ondf;
    a = kyondf_arguments_of_run();

    // The submatrix records that outgrow the LHS store always go to the E2K
    // work file.
    run_files::opened_run_files.use2un = true;
    claim_named_outputs();
    run_files::kyondf(a, input::zvcm, zvmain1.errmes);
    run_files::delete_run_files_at_fatal_stop();

    // The E2K work file and the memory-sharing switches, where the equation
    // filing and the memory reports read them.
    const auto& o = run_files::opened_run_files;
    equations::e2wk.use2un = o.use2un;
    equations::e2wk.e2kun = o.e2kun;
    equations::e2wk.e2kop = o.e2kop;
    // The run-wide switches of module jwinc1 that the solver's routines read.
    memory::jwinc1.pgdsim = s.does.pgdsim;
    memory::jwinc1.method = base::pad_to(a.ms.method, memory::llmethod);
    auto& mw = memory::kymemwf;
    mw.csshm = o.csshm;
    mw.nzshm = o.nzshm;
    mw.udcshm = o.udcshm;
    mw.vcshm = o.vcshm;
    mw.usesimwk = o.simwk.use;
    mw.usesol1wk = o.sol1wk.use;
    mw.usemstsolwk = o.mstsolwk.use;
    mw.usemvwk = o.mvwk.use;
    mw.usefgawk = o.fgawk.use;
    mw.simwkun = o.simwk.unit;
    mw.sol1wkun = o.sol1wk.unit;
    mw.mstsolwkun = o.mstsolwk.unit;
    mw.mvwkun = o.mvwk.unit;
    mw.fgawkun = o.fgawk.unit;
    mw.cndwkfil = a.names.cndwkfil;

    // What kyondf decided, back to the driver's variables.
    s.does.pgdoeq = a.pgdoeq;
    s.does.svef = a.svef;
    run_opts.svef = a.svef;
    run_opts.usenwt = a.ms.usenwt;
    run_opts.nsint = a.ms.nsint;
    auto& k = base::kybas1;
    k.eqsfil = a.names.eqsfil;
    k.bcvfil = a.names.bcvfil;
    k.slnfil = a.names.slnfil;
    k.dspfil = a.names.dspfil;
}

// The post-simulation switches.
void post_simulation_switches() {
    auto& s = run_set_up_data;
    auto& p = psimmod1;
    auto& errmes = zvmain1.errmes;
    auto& co = startup::cmf_options;
    const auto& ig = model_tables::ig;

    p.pgdopostsim = false;
    for (int i = 1; i <= ig.numig; ++i) {
        if (ig.igpostsim(i) == 'y') {
            p.pgdopostsim = true;
            break;
        }
    }
    const auto ignored = [&](std::string_view why, std::string_view warning) {
        say("\\\\n %%WARNING. \\\\n    " + std::string(why) + " so the postsim\\\\n     statements will be ignored.");
        base::zvwrn("in", 1);
        base::set_errmes(errmes, warning);
        p.pgdopostsim = false;
    };
    if (p.pgdopostsim && !s.pgdms) {
        ignored("There are no EQUATIONs or UPDATEs", "W-Postsim actions will be ignored (no Eq etc)");
    } else if (p.pgdopostsim && !s.does.pgdsim) {
        ignored("Are not doing a simulation", "W-Postsim actions will be ignored (not doing sim)");
    }

    // The suppression by -nps (or the Command file) is taken before the
    // updated-data check, so that a run whose post-simulation job is
    // suppressed needs no updated data.
    if (cmdline_settings.nopostsimprocessing) {
        // The start-up already printed "[Postsim processing suppressed (from command line)]".
        co.nopostsimprocessing = true;
    }
    p.dopostsim = p.pgdopostsim && !co.solnisclosurepluszeros && !co.analysepolclosure;
    if (co.nopostsimprocessing) p.dopostsim = false;
    if (s.does.pgdsim && p.dopostsim && !s.does.doud) {
        say("\\\\n %% Cannot do postsim statements since you are not writing updated data.  [Remove \"nud = yes ;\" "
            "from your Command file if it is there.]");
        stop("E-Must do updated data for postsim statements");
    }
    if (p.pgdopostsim && s.ondf.usoebc) {
        for (int i = 1; i <= model_tables::st.numst; ++i) {
            if (model_tables::st.stpostsim(i) == 'y') {
                say("\\\\n %% Sorry, you cannot start from Equations and BCV files\\\\n   since there are postsim sets "
                    "in the model.\\\\n");
                stop("E-Using Eq,SLC not allowed with postsim sets");
            }
        }
    }
    if (p.dopostsim) p.dopostsimpass1 = p.dopostsimpass2 = p.dopostsimpass3 = true;
}

// Master, multi-step settings, automatic accuracy, levels and the
// Newton variable.
void accuracy_levels_and_newton() {
    auto& s = run_set_up_data;
    auto& errmes = zvmain1.errmes;
    const auto& h = model_state.axs;
    auto& co = startup::cmf_options;
    const auto& a = s.ondf;

    // A master needs a simulation of more than one multi-step
    // calculation without shared memory; otherwise its servants statement is
    // ignored.
    if (co.ismaster) {
        const auto not_master = [&](std::string_view why) {
            say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since " + std::string(why));
            co.ismaster = false;
        };
        const auto& o = run_files::opened_run_files;
        if (!s.does.pgdsim) {
            not_master("are not doing a simulation.  [Will not be a master.]");
        } else if (a.ms.nmstsl == 1) {
            not_master("only doing 1 multi-step calculation.\\\\n   [Will not be a master.]");
        } else if (o.nzshm || o.csshm) {
            not_master("are sharing memory. [Will not be a master.]");
        } else {
            master_set_up();
        }
    }

    // The UDC file needs the first post-simulation pass.
    if (a.names.wrudc) psimmod1.dopostsimpass1 = true;

    // The multi-step calculations.
    auto& j5 = memory::jwinc5;
    j5.dmstsl = a.ms.nmstsl;
    j5.nmstsl = a.ms.nmstsl;
    j5.mstsl = a.ms.mstsl;
    s.cpin1 = {a.ms.nmstsl, 0, 0, 0};
    s.cpch1 = a.ms.method;
    if (s.does.pgdsim) {
        for (std::size_t i = 0; i < a.ms.mstsl.size(); ++i) s.cpin1[i + 1] = a.ms.mstsl[i];
    }
    run_files::accuracy.autac0 = run_files::accuracy.autacc;
    complementarity_start_up();
    // The accuracy summaries start empty in a simulation.
    if (s.does.pgdsim) equations::zvwiacs("i", 0, 0, errmes);

    // An existing BCV file cannot be used with extra statements.
    if (model_tables::ig.numig > h.numigo && a.usoebc) {
        say("\\\\n Using existing BCV file is not compatible with\\\\n  extra Myrax-like statements on Command file.");
        stop("E-BCV and extra statements not compatible");
    }

    // Options that exclude automatic accuracy.
    if (run_files::accuracy.autacc) {
        startup::kycaa(a.ms.usenwt, h.lowmem, false, h.ndewk, h.ucshm, s.does.doud, co.tsup, co.tssl, errmes);
    }

    // Levels results.
    bool anylev = false;
    if (s.does.pgdoeq) {
        for (int i = 1; i <= model_tables::vc.numvc; ++i) {
            if (model_tables::vc.vclev(i) != 0) {
                anylev = true;
                break;
            }
        }
    }
    s.dolevl = co.dolev && s.does.pgdsim && anylev && !a.usoebc;
    if (a.usoebc && co.dolev) {
        say("\\\\n Levels results will not be available since are\\\\n starting from existing Equations and BCV files.");
    }
    if (!s.does.pgdsim) s.does.pgdocp = false;
    s.pgdocpsim = s.does.pgdocp && s.does.pgdsim && !multistep::mslave.isslave;

    // The Newton variable.
    s.delnewti = newton_variable_position(s.does.pgdoeq, errmes);
    s.delnewtl = s.delnewti >= 0;
    if (!s.delnewtl) {
        if (a.ms.usenwt) {
            say("\\\\n %% The Newton variable \"$del_Newton\" is not in the model.\\\\n   Did you use option NWT when "
                "you ran Myrax?");
            base::manreftt("diz3.7.5", "[See section 7.5 of ZUD-3.]", errmes);
            stop("E-Newton variable not found");
        }
        co.rnwterrinit = co.rnwterrsubint = co.rnwterrend = co.rnwtrnwterrall = false;
    } else if (co.rnwterrend) {
        psimmod1.dopostsimpass1 = true;
    }
    // A servant makes post-simulation pass 1 when its master does.
    if (multistep::mslave.isslave) {
        multistep::servant_job_info info;
        multistep::kyrjsl("psp1", 0, info, errmes);
        psimmod1.dopostsimpass1 = info.masterdopostsimpass1;
    }
}

// The model's data files, and the end of the temporary LOG file.
void open_data_files() {
    auto& s = run_set_up_data;
    auto& errmes = zvmain1.errmes;
    const auto& h = model_state.axs;
    const auto& a = s.ondf;

    // Every logical file bound to actual files.
    run_files::kyoadf_settings& d = s.oadf;
    d = {
        // The program-does flags.
        .pgdoud = s.does.pgdoud, .doud = s.does.doud, .pgdowr = s.does.pgdowr, .pgdsim = s.does.pgdsim,
        .usoebc = a.usoebc,
        // The multi-step calculations and the method.
        .nmstsl = a.ms.nmstsl, .mstsl = a.ms.mstsl, .method = a.ms.method,
        .prognv = model_state.informativeprognv,
        .extuf = h.extuf, .extif = h.extif,
        .nsint = a.ms.nsint, .autacc = run_files::accuracy.autacc,
        .ucshm = h.ucshm || run_files::opened_run_files.udcshm,
        .usenwt = a.ms.usenwt, .cpapprox = s.pgdocpsim,
        .suvfi = run_opts.suvfi, .suvfiaskedbyuser = run_opts.suvfi,
        .suifil = {},  // kyoadf names it
        .anyinu = h.anyinu,
        .isslave = multistep::mslave.isslave, .mastercmffile = master_command_file(),
        .dopostsimpass1 = psimmod1.dopostsimpass1,
        .nioufl = run_files::opened_run_files.nioufl,
    };
    run_files::kyoadf(run_files::kyrun1.units, d, errmes);
    run_files::opened_run_files.nioufl = d.nioufl;
    run_opts.suvfi = d.suvfi;

    // No data file may have the Display file's name.
    const std::string dspfil(base::trim_right(a.names.dspfil));
    run_files::kyntds(files::kylg1.dspop, dspfil, std::max(1, static_cast<int>(dspfil.size())), errmes);

    // The starting capacities of the LHS arrays.
    auto& start = memory::kystmnz;
    startup::kysnz("ky", run_opts.use48, run_opts.iscmdf, startup::cmf_options.use48orig,
                   run_files::opened_run_files.nzshm, start.stmnz, start.stmnz1, start.stmnz2, input::zvcm, errmes);
    // The range-check and assertion warning counters.
    base::kyirwa(errmes);

    // Every variable may be substituted; no read has a text-file order yet.
    if (s.does.pgdoeq) {
        for (int i = 1; i <= model_tables::vc.numvc; ++i) model_tables::vc.smnd(i) = 'y';
    }
    for (int i = 1; i <= model_tables::rd.numrd; ++i) model_tables::rd.rdtxor(i) = ' ';

    // The end of the temporary LOG file.
    std::string echo_errmes = errmes;
    base::zvseha("off", echo_errmes);
    base::zvtlg(run_opts.tlogop, run_opts.kptlog, errmes);
    base::zvseha("on", echo_errmes);
}

// SSL and SUP with subintervals and multi-step calculations.
void last_checks() {
    auto& co = startup::cmf_options;
    const auto& ms = run_set_up_data.ondf.ms;
    if (ms.nsint > 1 && (co.tssl != 'n' || co.tsup != 'n')) {
        say("\\\\n %% Options SSL and SUP are not   allowed when you have more than one subinterval.");
        base::manreftt("diz3.7.7.1", "[See section 7.7.1 of ZUD-3.]", zvmain1.errmes);
        stop("E-SSL/SUP incompatible with more than one subinterval");
    }
    if (ms.nmstsl == 1) co.tssl = co.tsup = 'n';
}

}  // namespace

void set_up_run() {
    BRANTEL_CALLINFO("KYRUNSETUP");
    run_set_up_data.reset();
    psimmod1.reset();
    flags_and_extra_statements();
    what_the_program_does();
    open_output_files();
    post_simulation_switches();
    accuracy_levels_and_newton();
    open_data_files();
    last_checks();
}

void close_run_files_after_error(std::string& errmes) {
    // The model's data files first, then the run's own files.
    close_data_files_at_end(errmes);
    close_run_files_at_end(run_set_up_data.dolevl, errmes);
}

void close_data_files_at_end(std::string& errmes) {
    const auto& s = run_set_up_data;
    const auto& a = s.ondf;
    const auto& un = files::kyun1;
    const run_files::data_file_closing dc{
        .extif = s.oadf.extif,
        .ucshm = s.oadf.ucshm,
        .autacc = run_files::accuracy.autacc,
        .nsint = a.ms.nsint,
        .uxun = {un.uxun1, un.uxun2, un.uxun3, un.uxun4},
    };
    run_files::kycdfe(run_files::kyrun1.units, dc, errmes);
}

void close_run_files_at_end(bool dolev, std::string& errmes) {
    const auto& s = run_set_up_data;
    const auto& a = s.ondf;
    auto& o = run_files::opened_run_files;
    run_files::end_of_run_settings es{
        .usoebc = a.usoebc, .pgdsim = s.does.pgdsim, .pgdoud = s.does.pgdoud,
        .iscmdf = run_opts.iscmdf,
        .rdtun = o.rdtun, .rdtop = o.rdtop,
        // For the run's summary.
        .method = a.ms.method, .dolev = dolev, .nsubto = s.nsubto,
        .nsint = a.ms.nsint, .nmstsl = a.ms.nmstsl, .mstsl = a.ms.mstsl,
        .numcp = model_state.axs.numcp, .autacc = run_files::accuracy.autacc,
    };

    const auto work = [](const run_files::opened_run_files_record::work_file& w) {
        return run_files::memory_work_file{w.use, w.open, w.unit};
    };
    run_files::end_of_run_files ef{
        .slcop = o.slcop, .slcun = o.slcun, .kpslc = o.kpslc, .delnewslc = o.delnewslc,
        .dspun = o.dspun,
        .e2kop = o.e2kop, .e2kun = o.e2kun,
        .dumpcuvallsteps = o.dumpcuvallsteps, .dumpcuvallstepsunit = o.dumpcuvallstepsunit,
        .fgawk = work(o.fgawk), .mvwk = work(o.mvwk), .sol1wk = work(o.sol1wk), .mstsolwk = work(o.mstsolwk),
        .simwk = work(o.simwk),
        .iscndwkfil = results::results_state.iscndwkfil, .cndwkfil = memory::kymemwf.cndwkfil,
        // The servants' work directories go at the end of a master run.
        .ismaster = multistep::mslave.ismaster,
        .dokmstslbyslave = {multistep::mslave.dokmstslbyslave[1], multistep::mslave.dokmstslbyslave[2],
                            multistep::mslave.dokmstslbyslave[3]},
        .masterdeleteslaveworkfiles =
            [](std::int32_t k, std::string& delete_errmes) { multistep::masterdeleteslaveworkfiles(k, delete_errmes); },
    };
    run_files::kycmf(es, ef, errmes);

    // The flags kycmf cleared, back in the run's records.
    o.rdtop = es.rdtop;
    o.slcop = ef.slcop;
    o.e2kop = ef.e2kop;
    o.fgawk.open = ef.fgawk.open;
    o.mvwk.open = ef.mvwk.open;
    o.sol1wk.open = ef.sol1wk.open;
    o.mstsolwk.open = ef.mstsolwk.open;
    o.simwk.open = ef.simwk.open;
}

}  // namespace driver
