// The run driver from the Command file to filled model tables: the auxiliary
// files beside the program are opened and checked against the program, the
// statement file's header sizes every table (with room for the Command file's
// extra statements), and the table file fills them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "driver/driver.h"
#include "files/file_names.h"
#include "files/file_services.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "input/command_file.h"
#include "input/statement_queries.h"
#include "memory/interpreter_arrays.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/model_procedures.h"
#include "model_tables/axs_reader.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/mappings.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "startup/auxiliary_files.h"
#include "startup/command_file_options.h"
#include "startup/identity.h"
#include "startup/identity_checks.h"

namespace driver {

namespace {

using base::say;

// Ends the run with a message of this file's own. The message goes into zvmain1.errmes first, so
// the shared error text already holds it when the termination routine runs. The base::RunEnd that
// ends a run is caught in main, which returns its exit_code, so callers here write nothing to
// handle a return.
[[noreturn]] void stop(std::string_view message, int kind) {
    base::set_errmes(zvmain1.errmes, message);
    base::error_stop(startup::program_name, message, kind);
    base::zvstop(std::string(message));
}

// The size of the table file in bytes (0 when it cannot be told).
std::int64_t axt_bytes(int axtun) {
    files::unit_inquiry info;
    files::inquire_unit(axtun, info);
    // A negative size is turned into 0, so the count check that receives this figure never sees
    // one below zero.
    return std::max<std::int64_t>(info.size, 0);
}

// Debug options are numbered from 1 and stored from 0: debug(184) reads element 183. The number
// must be at least 1, because 0 would wrap to a huge index in the unsigned cast.
bool debug(int n) { return base::kydebg.DEBG[static_cast<std::size_t>(n - 1)] != 0; }

// Reads a header that holds a single integer, as a 1 by 1 array. The value starts at zero. The
// array name that getimc also hands back is dropped.
std::int32_t read_integer(int axtun, std::string_view header) {
    std::array<std::int32_t, 1> value{};
    std::string lname;
    headers::getimc(axtun, header, std::span<std::int32_t>(value), 1, 1, 1, 1, lname, zvmain1.errmes);
    return value[0];
}

std::vector<std::int32_t> read_integers(int axtun, std::string_view header, int count) {
    // The vector has one element even for a count of 0, so that getimc has storage to point at.
    // Callers must therefore loop up to their own count and not to the vector's size.
    std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(count, 1)), 0);
    std::string lname;
    headers::getimc(axtun, header, std::span<std::int32_t>(values), count, 1, count, 1, lname, zvmain1.errmes);
    return values;
}

// Reads one letter per entry, each a fixed string of width 1, and joins them: entry i of a table
// is character i - 1 of the result. The result is exactly count characters long, and empty for 0
// although the buffer then holds one blank. The count must not be negative, so counts taken from
// the file are checked before they come here.
std::string read_letters(int axtun, std::string_view header, int count) {
    std::vector<char> chars(static_cast<std::size_t>(std::max(count, 1)), ' ');
    std::string lname;
    headers::getcvc(axtun, header, headers::fixed_strings{std::span<char>(chars), 1}, count, 1, count, 1, lname,
                    zvmain1.errmes);
    return std::string(chars.data(), static_cast<std::size_t>(count));
}

}  // namespace

// Must run before size_and_fill_model_tables, which takes the units axsun and axtun from
// files::kyun1 and reads both files through them.
void open_auxiliary_files() {
    auto& errmes = zvmain1.errmes;
    // The pass switches.
    auto& j1 = memory::jwinc1;
    // These switches steer the passes later. With dopre, calculation 1 of the first attempt starts
    // at pass 0, the preliminary pass, and the memory reports are made after it. With runtcs, the
    // solver's arrays are allocated at that same point. prelim itself is set anew at every pass
    // head.
    j1.dopre = true;
    j1.runtel = true;
    j1.prelim = false;
    j1.runtss = true;
    j1.didpre = false;
    j1.runtsz = true;
    j1.runtcs = true;

    // The two files, and the program's informative name.
    auto& k = base::kybas1;
    startup::kyoaxf(startup::program_code, k.axsfil, k.axtfil, files::kyun1.axsun, files::kyun1.axtun,
                    files::kylg1.axsop, files::kylg1.axtop, run_opts.iscmdf, input::zvcm, errmes);
    // Both files are read by this run: no output may replace them.
    for (const auto& [stem, code, use] : {std::tuple{&k.axsfil, "axs", "the Auxiliary Statement file"},
                                          std::tuple{&k.axtfil, "axt", "the Auxiliary Table file"}}) {
        std::string suffix(20, ' ');
        int lsuf = 0;
        files::zvsuf(code, suffix, lsuf, errmes);
        // Stem and suffix both sit in blank-padded buffers, so each is trimmed before they are
        // joined; otherwise the registered name would carry blanks in its middle and match no real
        // file name.
        files::register_input_file(std::string(base::trim_right(*stem)) + std::string(base::trim_right(suffix)), use);
    }
    model_state.informativeprognv.assign(70, ' ');
    startup::kyipnv(startup::program_code, model::registered_model_procedures().identity().identity_text,
                    files::kyun1.axtun, model_state.informativeprognv, errmes);
}

// Works in a fixed order: statement file header, check of its counts, switches, allocation, counts
// entered, then the table file's arrays. Each stage relies on the one before, since the header's
// counts size the tables and the reads store straight into them. A new table needs its allocation
// ahead of its first read, and a count read from a file needs its check ahead of the allocation it
// sizes.
void size_and_fill_model_tables() {
    auto& errmes = zvmain1.errmes;
    auto& k = base::kybas1;
    const int axsun = files::kyun1.axsun;
    const int axtun = files::kyun1.axtun;

    // Precision, accuracy and the write type of the run's files.
    k.usedoubleu = k.usedoublec;
    int machf = 0;
    base::zvbnf1("machf", machf, errmes);
    // The request is held between 0 and the machine's figure: with machf 6, a request of 9 becomes
    // 6 and one of -1 becomes 0. The clamp needs machf itself to be no less than 0.
    run_opts.reqf = std::clamp(run_opts.reqf, 0, machf);
    memory::jwinc1.reqf = run_opts.reqf;
    const char* write_type = debug(184) ? "4b" : "ha";
    base::zvbas1_variables.programslfilewritetype = write_type;
    base::zvbas1_variables.programenvfilewritetype = write_type;
    base::zvbas1_variables.programeqfilewritetype = write_type;

    // Random numbers and the starting CPU time.
    base::zvsrnd(axtun, startup::cmf_options.randst, errmes);
    base::zvcpu(model_state.cpustart, errmes);

    // The header of the statement file.
    auto& h = model_state.axs;
    model_tables::kyraxs(axsun, model_tables::axs_layout_version, h, errmes);
    // No count may size a table beyond what the table file can fill.
    model_tables::check_axs_counts(axsun, h, axt_bytes(axtun), startup::program_name, errmes);

    // The string-constant work arrays.
    memory::allocate_string_constant_arrays(h.mxjwstr, errmes);

    // Flags and the switches that follow from the model's size.
    if (h.ucshm) {
        model_tables::axs_damaged(
            axsun, startup::program_name,
            "its flag ucshm is true, and this program needs it false\\\\n   (E-Expect UCSHM false).", errmes);
    }
    auto& opts = startup::cmf_options;
    // Without equations there is no closure to report on. wrsvi matters most here, because that
    // switch alone is enough to make the passes enter the closure block.
    if (h.numeq == 0) {
        opts.wrcli = opts.wrsvi = opts.wrcdi = opts.wrsmz = false;
        if (h.numvc == 0) {
            // Low memory is the starting choice for a job with neither equations nor variables,
            // and cmpyn may change it from the Command file. While either low-memory flag is true,
            // the step after the preliminary pass does not allocate all the coefficients together.
            k.datamaniplowmem = true;
            input::cmpyn("data job low memory", k.datamaniplowmem, "Using low memory for data jobs",
                         "Not using low memory for data jobs", input::zvcm, errmes);
            if (debug(236)) {
                // Minimum memory: coefficient values go to scratch files in
                // the program's scratch directory.
                k.datamanipminmem = true;
                // A scratch directory already chosen is kept; one is looked for only when the name
                // is blank. It is then created before any scratch file can be wanted in it.
                if (base::trim_right(files::scratch_directory.progscratchdir).empty()) files::kyfindscrdir(errmes);
                files::zvmkdir(base::trim_right(files::scratch_directory.progscratchdir), errmes);
            }
        }
    }
    // A model with equations or variables clears both flags, whatever they held before. One with
    // variables but no equations thus loses the information files above and still runs with normal
    // memory.
    if (!(h.numeq == 0 && h.numvc == 0)) {
        k.datamaniplowmem = false;
        k.datamanipminmem = false;
    }

    // Every table at its capacity: the statement file's count plus room
    // for the Command file's extra statements.
    const auto& x = model_state.extras;
    // Spare entries for what the extra displays and writes bring along. With 2 extra displays and
    // 3 extra writes, room is 7 * 5 + 50 = 85; debug option 165 takes the 50 away and leaves 35.
    const int room = 7 * (x.nexds + x.nexwr) + (debug(165) ? 0 : 50);
    // A count of 0 still gives a table of one entry, so every array exists. Sums are formed in
    // long long before they reach this function, so adding the extras cannot wrap in int on the
    // way.
    auto at_least_1 = [](long long n) { return static_cast<int>(std::max<long long>(1, n)); };
    memory::allcmv(at_least_1(h.tcsmvc), errmes);
    model_tables::allig(at_least_1(static_cast<long long>(h.numig) + x.nexig + 2LL * room), errmes);
    model_tables::allfm(at_least_1(h.numfm), errmes);
    memory::allin(at_least_1(h.numin), errmes);
    model_tables::allrig(at_least_1(h.tcsrig + 2LL * (x.nexst + room) + x.nexwr + x.nexds), errmes);
    // With 40 sets in the model, 4 extra set statements and a room of 85, the capacity is 129. The
    // two calls that follow take the table's capacity mmnst and not its count, so they must come
    // after this one.
    model_tables::allst("p", at_least_1(static_cast<long long>(h.numst) + x.nexst + room), errmes);
    model_tables::kyantermssetexp(model_tables::st.mmnst, errmes);
    model_tables::kyanumsetsingleton(model_tables::st.mmnst, errmes);
    model_tables::allss("p", at_least_1(static_cast<long long>(h.numss) + x.nexss + room), errmes);
    model_tables::allcs(at_least_1(h.numcs), errmes);
    memory::allcss(at_least_1(h.ncsstn), errmes);
    model_tables::kyalwr(at_least_1(static_cast<long long>(h.numwr) + x.nexwr), errmes);
    model_tables::alltr(at_least_1(static_cast<long long>(h.numtr) + x.nextr), errmes);
    model_tables::kyalrd(at_least_1(h.numrd), errmes);
    model_tables::kyalds(at_least_1(static_cast<long long>(h.numds) + x.nexds), errmes);
    model_tables::allfl(at_least_1(static_cast<long long>(h.numfl) + x.nexfl + 3), errmes);
    // The tables for variables and equations follow the header's counts only when the program has
    // equations. Otherwise each gets a single entry, so that code passing these arrays along still
    // has something to pass.
    if (h.pgdoeq) {
        model_tables::allvc(at_least_1(h.numvc), errmes);
        memory::allvcs(at_least_1(h.nvcstn), errmes);
        model_tables::alleq(at_least_1(h.numeq), errmes);
        model_tables::alleqs(at_least_1(h.neqstn), errmes);
        memory::alloccinfo(h.topeqoccinfo, h.topvcoccinfo, errmes);
        memory::allcvc(at_least_1(h.numcvc), errmes);
        memory::allbvc(at_least_1(h.numbvc), errmes);
    } else {
        model_tables::allvc(1, errmes);
        memory::allvcs(1, errmes);
        model_tables::alleq(1, errmes);
        model_tables::alleqs(1, errmes);
        memory::alloccinfo(1, 1, errmes);
        memory::allcvc(1, errmes);
        memory::allbvc(1, errmes);
    }
    // These two depend on pgdsim and not on pgdoeq: a program that forms equations without
    // simulating keeps them at one entry.
    memory::allcvs(h.pgdsim ? at_least_1(h.xcvcsn) : 1, errmes);
    memory::allbvs(h.pgdsim ? at_least_1(h.xbvcsn) : 1, errmes);
    memory::kyalcp("p", at_least_1(h.numcp), errmes);

    // The counts of the statement file, entered in their tables.
    model_tables::ig.numig = h.numig;
    model_tables::ig.tcsrig = h.tcsrig;
    model_tables::fm.numfm = h.numfm;
    model_tables::st.numst = h.numst;
    model_tables::ss.numss = h.numss;
    model_tables::cs.numcs = h.numcs;
    model_tables::cs.ncsstn = h.ncsstn;
    model_tables::wr.numwr = h.numwr;
    model_tables::tr.numtr = h.numtr;
    model_tables::rd.numrd = h.numrd;
    model_tables::ds.numds = h.numds;
    model_tables::fl.numfl = h.numfl;
    model_tables::vc.numvc = h.numvc;
    model_tables::vc.nvcstn = h.nvcstn;
    model_tables::eq.numeq = h.numeq;
    model_tables::eq.neqstn = h.neqstn;
    model_tables::jwinc5_index.numin = h.numin;

    // Header Array reads are not echoed while the tables are read.
    std::string echo_errmes = errmes;
    base::zvseha("off", echo_errmes);
    if (debug(260)) stop("E-Error because DEBG(260) is set", base::user_err_id);

    // The program, its auxiliary files and the library belong together.
    model_state.datext.assign(40, ' ');
    if (!debug(26)) {
        startup::kycaxd(startup::program_code, h.datexs, model_state.datext, axtun,
                        model::registered_model_procedures().identity().creation_stamp, errmes);
    }
    say("When Myrax was run, ZVDIR=\\\\b\"C:\\ZV\"");
    const std::int32_t copr = read_integer(axtun, "COPR");
    // One comparison sets both flags. A COPR of 8 makes them true and the run stops just below, so
    // all code after that stop can count on both being false.
    k.usedoublec = k.usedoubleu = copr == 8;
    if (copr == 8) {
        // This program keeps every coefficient and update in single precision.
        say("\\\\n %% The Auxiliary files hold coefficients in double precision,\\\\n   which this program does "
            "not provide.");
        stop("E-Double-precision auxiliary files are not supported", base::user_err_id);
    }
    startup::kycgrn(axtun, errmes);

    // Program flags.
    if (h.lowmem) stop("E-LOWMEM and RUNTSS incompatible", base::user_err_id);
    if (h.pgdoeq && (h.ndewk || h.pgdost || !h.pcshm || !h.skpsmd)) {
        std::string wrong;
        for (const auto& [flag, value, needed] :
             {std::tuple{"ndewk", h.ndewk, false}, std::tuple{"pgdost", h.pgdost, false},
              std::tuple{"pcshm", h.pcshm, true}, std::tuple{"skpsmd", h.skpsmd, true}}) {
            // Lists only the flags that differ from what is needed, with the value found. If ndewk
            // is true and skpsmd is false while the other two are right, the text is "ndewk true,
            // skpsmd false".
            if (value != needed) wrong += std::string(wrong.empty() ? "" : ", ") + flag + (value ? " true" : " false");
        }
        model_tables::axs_damaged(
            axsun, startup::program_name,
            "a model with equations needs ndewk and pgdost false and pcshm and skpsmd true,\\\\n   but it has " +
                wrong + "\\\\n   (E-Program flag inconsistency).",
            errmes);
    }

    // Value-range texts, updates, the tables of the AXT file, mappings.
    const std::int32_t tpcr = read_integer(axtun, "TPCR");
    model_tables::check_axt_count(axtun, "TPCR", tpcr, startup::program_name, errmes);
    model_tables::cs_range_length.tpcsvr = tpcr;
    memory::alcsvr(at_least_1(tpcr), errmes);
    const std::vector<std::int32_t> pgcn = read_integers(axtun, "PGCN", 13);  // 13 program counts
    // The number of updates is the eleventh of the 13 counts, at index 10 because the vector
    // starts at 0.
    const int numud = pgcn[10];
    model_tables::check_axt_count(axtun, "PGCN", numud, startup::program_name, errmes);
    model_tables::allud(at_least_1(numud), errmes);
    model_tables::ud.numud = numud;
    if (numud >= 1) {
        const std::string udtp = read_letters(axtun, "UDTP", numud);
        const auto udlc = read_integers(axtun, "UDLC", numud);
        const auto udnc = read_integers(axtun, "UDNC", numud);
        const auto udcp = read_integers(axtun, "UDCP", numud);
        long long total = 0;
        for (int i = 1; i <= numud; ++i) {
            model_tables::ud.udtp(i) = udtp[static_cast<std::size_t>(i - 1)];
            model_tables::ud.udlscn(i) = udlc[static_cast<std::size_t>(i - 1)];
            model_tables::ud.udncvi(i) = udnc[static_cast<std::size_t>(i - 1)];
            model_tables::ud.udcvip(i) = udcp[static_cast<std::size_t>(i - 1)];
            // Each length is checked before it is added, and the sum is kept in long long. The
            // total is checked again below, before it is narrowed to int to size udcvi and to read
            // UDCV. Lengths 3, 0 and 2 give a total of 5, so five values are read.
            model_tables::check_axt_count(axtun, "UDNC", udnc[static_cast<std::size_t>(i - 1)], startup::program_name,
                                          errmes);
            total += udnc[static_cast<std::size_t>(i - 1)];
        }
        model_tables::check_axt_count(axtun, "UDNC", total, startup::program_name, errmes);
        model_tables::alludcvi(at_least_1(total), errmes);
        const auto udcv = read_integers(axtun, "UDCV", static_cast<int>(total));
        // With a total of 0 the vector still has its one filler element, but the loop does not run
        // and nothing is copied.
        for (int i = 1; i <= static_cast<int>(total); ++i) model_tables::ud.udcvi(i) = udcv[static_cast<std::size_t>(i - 1)];
    } else {
        model_tables::alludcvi(1, errmes);
    }
    // Also yields numucs, which the passes later hand to the statement flags and to the shocks.
    model_tables::kyrxt1(axtun, startup::program_code, model_state.datext, h.pgdoeq, model_state.numucs, errmes);

    const std::int32_t nomf = read_integer(axtun, "NOMF");
    model_tables::check_axt_count(axtun, "NOMF", nomf, startup::program_name, errmes);
    model_tables::kyallmf("p", at_least_1(nomf), errmes);
    model_tables::mf.nummf = nomf;
    if (nomf >= 1) {
        const auto dom = read_integers(axtun, "MFDM", nomf);
        const auto cod = read_integers(axtun, "MFCD", nomf);
        const std::string tg = read_letters(axtun, "MFGT", nomf);
        for (int i = 1; i <= nomf; ++i) {
            model_tables::mf.mfdomain(i) = dom[static_cast<std::size_t>(i - 1)];
            model_tables::mf.mfcodomain(i) = cod[static_cast<std::size_t>(i - 1)];
            model_tables::mf.mfneededforkyorjw(i) = tg[static_cast<std::size_t>(i - 1)];
        }
    }

    // A mapping takes the post-simulation flag of its statement.
    for (int i = 1; i <= model_tables::ig.numig; ++i) {
        if (model_tables::ig.igtp(i) == "mf") {
            model_tables::mf.mfpostsim(model_tables::ig.igtbn(i)) = model_tables::ig.igpostsim(i);
        }
    }
    model_tables::kyallmfval("p", 1, errmes);

    // Integer sets converted to sums, the interpreter's arrays, pointer rank.
    model_tables::fhkycom1.haveconvertediinstosums = read_letters(axtun, "CITS", 1) == "y";
    // The same letter is read again after the preliminary pass, where it decides whether
    // data::kychmmtog is called. The two tests have to agree, since these are the evaluator's work
    // arrays.
    if (read_letters(axtun, "SVFM", 1) == "y") {
        memory::allril(at_least_1(h.mxjwrs), at_least_1(h.mxjwis), at_least_1(h.mxjwlg), errmes);
        memory::alloir(at_least_1(h.mxjwop), at_least_1(h.mxjwin), at_least_1(h.mxjwrc), at_least_1(h.mxjwic),
                       errmes);
    }
    model_state.maxdimptrtgprog = read_integer(axtun, "MXDP");

    // Variables, equations, occurrences and complementarities.
    if (h.pgdoeq || h.pgdost) read_variable_and_equation_tables();

    // The stack of integer index values, grown later.
    memory::kyaiinsvsk("p", 1, 1, errmes);
}

}  // namespace driver

namespace driver {

void read_variable_and_equation_tables() {
    const auto& h = model_state.axs;
    auto& eq = model_tables::eq;
    auto& j1 = memory::jwinc1;
    auto& cp = memory::jwcomp;
    // The argument block carries pointers to the arrays in jwinc1 and jwcomp, so kyrxt2 writes
    // directly into the run's shared tables and nothing is copied back afterwards.
    model_tables::kyrxt2_arguments a = model_tables::kyrxt2_arguments_for_tables(
        h, {&j1.cvctp, &j1.bvctp, &j1.cvcvpqtype, j1.dvcstn, cp.mmncp, memory::d1cpin, &cp.cpint, &cp.cpchar});
    model_tables::kyrxt2(files::kyun1.axtun, startup::program_code, a, zvmain1.errmes);
    // The counts are entered once the lists are filled. Later code trusts them as the filled
    // length: gathering the subtotals takes the first numcvc names of cvcnam and cvclvn.
    j1.numcvc = h.numcvc;
    j1.numbvc = h.numbvc;
    cp.numcp = h.numcp;
    eq.topeqoccinfo = h.topeqoccinfo;
    eq.topvcoccinfo = h.topvcoccinfo;
    model_tables::cs_lists.tcsmvc = h.tcsmvc;
}

}  // namespace driver
