// zvstrt: the start routine, and the wiring of the layers at start-up.
#include "startup/start.h"

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/manref_lookup.h"
#include "manual/manref.h"
#include "base/convert.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "files/file_hooks.h"
#include "files/file_services.h"
#include "files/units.h"
#include "sparse/kernel_print.h"
#include "startup/basic_options.h"
#include "startup/command_line.h"
#include "startup/identity.h"
#include "input/terminal_lines.h"
#include "startup/terminal_input.h"

namespace startup {

void register_startup_services() {
    files::register_file_layer_with_base();
    register_text_file_services();
    base::set_release_text_source([] {
        std::string release(70, ' ');
        std::string errmes(base::llerrmes, ' ');
        relinf(release, errmes);
        return std::string(base::trim_right(release));
    });
    input::register_terminal_reader_with_files();
    sparse::set_debug_pause([](std::string& answer, std::string& errmes) { input::zvincs(answer, errmes); });
    base::manual_table_loader loader;
    loader.getnhelpid = [](std::int32_t& n) { manual::getnhelpid(n); };
    loader.gethelpdate = [](std::int32_t& date) { manual::gethelpdate(date); };
    loader.setmanref_id = [](std::span<char> column, std::int32_t n) { manual::setmanref_id(column, n); };
    loader.setmanref_sectionno = [](std::span<char> column, std::int32_t n) { manual::setmanref_sectionno(column, n); };
    loader.setmanref_text = [](std::span<char> column, std::int32_t n) { manual::setmanref_text(column, n); };
    base::set_manual_table_loader(std::move(loader));
    register_action_time_tables();
}

void reset_startup() {
    zvpbop_units.reset();
    set_command_line_arguments({});
    input::reset_terminal_lines();
}

void zvstrt(std::string_view prognv, bool forcebop, std::string_view prname, int prveri, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSTRT");
    base::zvbas1_variables_module& rw = base::zvbas1_variables;

    // 1-2. A blank message; every switch unset.
    base::assign_fixed(errmes, "");
    base::clear_run_switches();

    // 3-6. Random numbers, program version, abbreviated name, Stored-input
    // error bookkeeping.
    base::seed_random();
    base::zvspvi(prveri);
    base::zvsapn(" ");
    {
        // No Stored-input line, column or character in error yet.
        std::string errch(1, ' ');
        int errlno = 0;
        int errcno = 0;
        int curlno = 0;
        input::zvstil("b", 'n', errch, errlno, errcno, curlno, errmes);
    }

    // Today's day number and year in slots 49 and 50, when the date reads.
    std::string today(11, ' ');
    base::zvdate(today, errmes);
    {
        std::string local(base::llerrmes, ' ');
        bool dayok = false;
        bool yearok = false;
        bool monthok = false;
        std::int32_t day = 0;
        std::int32_t year = 0;
        int month = 0;
        base::zvctip(today.substr(0, 2), dayok, day, local);
        base::zvctip(today.substr(7, 4), yearok, year, local);
        base::zvcmn(today.substr(3, 3), month, monthok, local);
        if (dayok && yearok && monthok) {
            base::zvruni.zvrcni[48] = base::zvdno(month, day, year);
            base::zvruni.zvrcni[49] = year;
        }
    }

    // The start of the run, for the elapsed-time reports.
    base::zvielaps(rw.runstartyear, rw.runstartdayno, rw.runstartsecondsno, errmes);

    // 9-12. Program name, not stopping, no warnings, an empty unit table.
    base::zvsprn(prname, errmes);
    base::zvsstp(false);
    base::zvwrn("st", 0);
    int unit = 0;
    files::zvunit("begin", unit, errmes);

    // Every other switch at its default.
    base::zvslog(false, 0, " ", errmes);
    base::zvsrec(true);
    base::zvsscc(false);
    base::zvsfpr(true);
    base::zvscmf(false);
    base::zvssti("n", 0, errmes);
    base::zvssif(false, 0);
    base::zvseha("on", errmes);
    base::zvsefo(true);
    base::zvseci(true);
    base::zvsrpt(false, 0);
    base::zvswer(false);
    base::zvstlf(true);
    base::zvsclf(true, true);

    // No file to delete at the end of the run.
    {
        bool dfro = false;
        int dfroun = 0;
        std::string drofil(base::llfnam, ' ');
        base::zvdfro("so", dfro, dfroun, drofil, errmes);
        dfro = false;
        base::zvdfro("se", dfro, dfroun, drofil, errmes);
    }

    // 15-16. Compiler code; duplicate headers deleted.
    base::zvscmp(errmes);
    {
        char dupfat = 'd';
        char dupocc = 'n';
        int dupun = 0;
        base::zvdphs('s', dupfat, dupocc, dupun, errmes);
    }

    // The temporary LOG file: from here on output goes to it as well.
    base::zvtlog(prognv, errmes);

    // The command line.
    zvpcml(prname, errmes);

    // The basic options, when asked for.
    if (forcebop || rw.sticml || rw.logcml || rw.loncml) {
        const bool jstcml = !forcebop || rw.pgnuminfiles > 0 || rw.pgnumoutfiles > 0 ||
                            rw.pgnumotherwordscommandline > 0;
        zvcbop(prognv, true, jstcml, errmes);
    }

    // 20-25. What identifies the run.
    echprv(prognv, errmes);
    files::zvpncd(errmes);
    base::zv_to_out_1("t", 0, base::str(std::string(1, ' ').append(compiler_echo_line(errmes))));
    zv_echo_omp_info(errmes);
    zv_echo_svn_rev();
    zveopsys(errmes);

    // Arithmetic problems are fatal unless the run says otherwise.
    rw.arithmeticproblemfatal = true;
    rw.numberarithmeticproblemsfound = 0;
}

}  // namespace startup
