// A master's servants: launching each one as a copy of this program with an
// argument vector, waiting until it runs, watching it until it finishes (its
// master stop file read before its Finished file, its process asked whether it
// has ended, and its LOG file watched for signs of life), reading the master
// stop files, appending a servant's log to the master's, and stopping every
// servant still running when the master ends.
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "files/closers.h"
#include "files/file_services.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "multistep/mslave.h"
#include "multistep/multistep_support.h"
#include "multistep/servant_signals.h"
#include "platform/platform.h"

namespace multistep {

namespace {

// Every wait for a servant polls every 50 milliseconds: a servant's start,
// its end and its stop are seen at once, so a master gains the time of the
// calculations it gives away also on a run of a few seconds. The bounds of
// the waits are kept in seconds and counted in polls.
constexpr std::int32_t watch_poll_ms = 50;
constexpr int watch_polls_per_second = 1000 / watch_poll_ms;
void watch_nap() { platform::zvnap(watch_poll_ms); }
// Polls the master gives a servant told to stop (10 seconds) before it is
// asked to end by a signal, and again before it is ended by force.
constexpr int watch_stop_grace_polls = 10 * watch_polls_per_second;
constexpr int watch_term_grace_polls = 10 * watch_polls_per_second;
// Longest wait, in milliseconds, for a servant ended by force to be reaped.
constexpr std::int32_t watch_kill_reap_ms = 10000;
// Tests of the Running file after a launch (about 101 seconds).
constexpr int watch_running_tests = 101 * watch_polls_per_second;
// Polls without a Running file (about 10 seconds) after which a watched
// servant did not run.
constexpr int watch_not_running_polls = 10 * watch_polls_per_second;

void watch_say(const std::string& line) { base::say(base::str(line)); }

bool watch_begins_e(std::string_view text) { return !text.empty() && text.front() == 'E'; }

std::string watch_num(std::int64_t n) { return std::to_string(n); }

std::string watch_time_and_date() {
    std::string tmdate(base::lltmdate, ' ');
    std::string ignored;
    base::zvtdc(tmdate, ignored);
    return std::string(base::trim_right(tmdate));
}

// The longest line of a servant's LOG file that the master passes on.
constexpr std::size_t watch_log_line_length = 256;

const std::string watch_hint = " [Possibly there was an error in the servant program.]";

// How the servant's process ended: its exit status, or the signal that
// ended it, which the system's out-of-memory killer sends as SIGKILL.
std::string watch_exit_line(std::int32_t exitcode, std::int32_t processhandle) {
    const std::int32_t signal = platform::zvjobsignal(processhandle);
    if (signal == 0) return " [The servant's process has ended with exit status " + watch_num(exitcode) + ".]";
    std::string line = " [The servant's process was killed by signal " + watch_num(signal) + " (" +
                       platform::signal_abbreviation(signal) + ").]";
    if (signal == SIGKILL) {
        line += "\\\\n [The system sends SIGKILL when it runs out of memory, as a user may do.]";
    }
    return line;
}

// Size of servant k's LOG file, -1 when there is none.
std::int64_t watch_log_size(std::size_t k) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::string(base::trim_right(mslave.slavelogfile[k])), ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

// The first line of servant k's master stop file, cut to 70 characters.
std::string watch_read_master_stop_line(std::size_t k, std::string& errmes) {
    int unit = 0;
    std::string desc = "MSTPUN";
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, mslave.masterstopfile[k], "old", "formatted", openok, errmes);
    if (!openok) {
        files::zvunit("end", unit, errmes);
        detail::stop("KYMSSE", errmes, "E-Unable to open Master Stop file", base::user_err_id);
        return {};
    }
    std::string line;
    const int status = files::read_line(unit, line);
    if (status == files::io_end) {
        detail::stop_io("KYMSSE", errmes, "E-End of file reading Master Stop file", base::end_in_read_err_id,
                        status, unit);
    } else if (status != files::io_ok) {
        detail::stop_io("KYMSSE", errmes, "E-Error reading Master Stop file", base::read_err_id, status, unit);
    }
    files::clfile(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
    if (line.size() > base::llerrmes) line.resize(base::llerrmes);
    return line;
}

// Servant k's LOG file on the terminal, each line as it stands, cut as the
// copy into the LOG file cuts it. A servant that has written no LOG file
// shows nothing. The opening is not echoed: the copy into the LOG file, when
// there is one, has echoed it already.
void watch_show_servant_log(std::size_t k, std::string& errmes) {
    if (!signal_file_exists(mslave.slavelogfile[k])) return;
    bool echo = false;
    base::zvefo(echo, errmes);
    base::zvsefo(false);
    int unit = 0;
    std::string desc = "TXTFIL";
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, mslave.slavelogfile[k], "old", "formatted", openok, errmes);
    base::zvsefo(echo);
    if (openok) {
        std::string line;
        while (files::read_line(unit, line) == files::io_ok) {
            if (line.size() > watch_log_line_length) line.resize(watch_log_line_length);
            const std::string_view text = base::trim_right(line);
            base::write_terminal_text(text.empty() ? std::string_view(" ") : text);
        }
        files::clfile(unit, "keep", errmes);
    }
    files::zvunit("end", unit, errmes);
}

void watch_fatal_lines(std::size_t k) {
    watch_say("\\\\n %% Servant running KMSTSL=" + watch_num(static_cast<std::int64_t>(k)) +
              " has had fatal error\\\\n    so must stop.\\\\n");
}

bool watch_is_dropped_flag(const std::string& folded) {
    return folded == "-serv1" || folded == "-serv2" || folded.rfind("-servwait=", 0) == 0 ||
           folded.rfind("-servant", 0) == 0;
}

bool watch_takes_file(const std::string& folded) {
    return folded == "-cmf" || folded == "-sti" || folded == "-log" || folded == "-lon" || folded == "-los";
}

// A servant that has written its master stop file goes on to write its last
// lines, the report of its error among them, closes its files and only then
// writes its finished file: its LOG is whole once that file is there or its
// process has ended. Waits for either, at most as long as a servant is given
// to stop.
void watch_wait_until_finished(std::size_t k, std::string& errmes) {
    const mslave_module& m = mslave;
    const std::int32_t handle = m.slaveprocesshandle[k];
    std::int32_t exitcode = 0;
    for (int poll = 0; poll < watch_stop_grace_polls; ++poll) {
        if (signal_file_exists(m.slavefinishedfile[k])) return;
        if (handle != 0 && platform::zvisjobdone(m.slavethreadhandle[k], handle, 0, exitcode, errmes) == 1) return;
        watch_nap();
    }
}

// servant k ended before it was seen finished: its master stop file, when it
// wrote one with a fatal message, says why; otherwise its exit status does.
void watch_ended_early(std::size_t k, std::string& errmes) {
    mslave_module& m = mslave;
    if (signal_file_exists(m.masterstopfile[k])) {
        const std::string line = watch_read_master_stop_line(k, errmes);
        if (watch_begins_e(line)) {
            watch_fatal_lines(k);
            kyaslf(static_cast<std::int32_t>(k), errmes);
            m.slaveprocesshandle[k] = 0;
            detail::stop("KYMSSE", errmes, "E-Stopping because a servant has stopped with fatal error",
                         base::user_err_id);
        }
    }
}

// Whether servant k's work directory is there.
bool watch_work_directory_exists(std::size_t k) {
    const std::string dir(base::trim_right(mslave.slaveworkdir[k]));
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_directory(std::filesystem::symlink_status(dir, ec));
}

// Servant k's stop file, written where its work directory still is; a
// failure to write it is no error here (the servant is then ended by a
// signal).
void watch_tell_to_stop(std::size_t k) {
    if (!watch_work_directory_exists(k)) return;
    try {
        std::string ignored;
        write_signal_file("KYCSSF", "SLAVSF", mslave.slavestopfile[k], "slave-stop", ignored, false);
    } catch (const base::RunEnd&) {
        // Already stopping: the servant is ended by a signal below.
    }
}

// How the master lets servant k go when it ends it.
enum class watch_end_mode {
    reap,     // the work directory has been emptied for the next servant:
              // the finished servant has seen its Finished file go
    release,  // the master ends: a finished servant may go, its work
              // directory kept (debug option 124)
    remove,   // the master ends: a finished servant's Finished file goes,
              // which tells it to go; its work directory goes once it has
              // ended
};

// Servant k's process, when there is one: a servant that has not finished is
// told to stop; one that has finished (and waits until its master has read
// it) is let go. Each is asked to end by a signal, then ended by force, after
// a grace period; it is reaped, and its handles and flag are cleared. A
// servant closes its files in its work directory up to its very end, so the
// directory is never removed here: only once this has returned.
void watch_end_servant(std::size_t k, watch_end_mode mode, std::string& errmes) {
    mslave_module& m = mslave;
    const std::int32_t handle = m.slaveprocesshandle[k];
    if (handle == 0) return;
    std::int32_t exitcode = 0;
    auto ended = [k, handle, &exitcode, &errmes] {
        return platform::zvisjobdone(m.slavethreadhandle[k], handle, 0, exitcode, errmes) == 1;
    };
    bool done = ended();
    bool told = mode == watch_end_mode::reap;
    bool let_go = mode == watch_end_mode::reap;
    for (int poll = 0; !done && poll < watch_stop_grace_polls; ++poll) {
        if (!let_go && signal_file_exists(m.slavefinishedfile[k])) {
            let_go = told = true;
            if (mode == watch_end_mode::remove) {
                std::error_code ec;
                std::filesystem::remove(std::string(base::trim_right(m.slavefinishedfile[k])), ec);
            } else {
                watch_tell_to_stop(k);
            }
        } else if (!told) {
            told = true;
            watch_tell_to_stop(k);
        }
        watch_nap();
        done = ended();
    }
    if (!done) {
        platform::zvendjob(handle, false);
        for (int poll = 0; !done && poll < watch_term_grace_polls; ++poll) {
            watch_nap();
            done = ended();
        }
    }
    if (!done) {
        platform::zvendjob(handle, true);
        platform::zvisjobdone(m.slavethreadhandle[k], handle, watch_kill_reap_ms, exitcode, errmes);
    }
    m.slaveprocesshandle[k] = 0;
    m.slavethreadhandle[k] = 0;
    m.doingkmstslbyslave[k] = false;
}

// A servant that has finished stays until its master has read what it
// worked out: its master then removes its Finished file (with the work
// directory, or as it empties the directory for the next subinterval) or
// writes its stop file. A master that has gone meanwhile cannot remove the
// work directory: the servant removes it, as one at work does. (With debug
// option 143 the master learns that a servant has finished from its
// process's end alone: the servant then ends at once; so does a run made a
// servant without a master that started it.)
void servant_wait_for_master() {
    const mslave_module& m = mslave;
    if (base::kydebg.on(143) || !platform::follows_parent()) return;
    for (;;) {
        if (!platform::parent_is_alive()) {
            servantdeleteownworkfiles();
            return;
        }
        if (!signal_file_exists(m.thisslavefinishedfile)) return;
        if (signal_file_exists(m.thisslave_slavestopfile)) {
            std::error_code ec;
            std::filesystem::remove(std::string(base::trim_right(m.thisslave_slavestopfile)), ec);
            return;
        }
        watch_nap();
    }
}

}  // namespace

std::vector<std::string> servant_argument_words(std::int32_t thiskmstsl, bool automaticaccuracysetcommandline,
                                                bool ludectransposesetcommandline) {
    const mslave_module& m = mslave;
    const std::size_t k = static_cast<std::size_t>(thiskmstsl);
    std::vector<std::string> words;
    words.push_back("-servant" + watch_num(thiskmstsl) + "=" + std::string(base::trim_right(m.slaveworkdir[k])));
    bool has_aa = false;
    bool has_tr = false;
    const std::vector<std::string>& given = m.mastercommandwords;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string folded = base::fold_lower(base::trim_right(given[i]));
        if (watch_takes_file(folded)) {
            ++i;  // the file name that follows
            continue;
        }
        if (watch_is_dropped_flag(folded)) continue;
        has_aa = has_aa || folded == "-aa";
        has_tr = has_tr || folded == "-tr";
        words.push_back(given[i]);
    }
    if (automaticaccuracysetcommandline && !has_aa) words.emplace_back("-aa");
    if (ludectransposesetcommandline && !has_tr) words.emplace_back("-tr");
    return words;
}

void kystsl(std::int32_t thiskmstsl, std::int32_t visibility, bool automaticaccuracysetcommandline,
            bool ludectransposesetcommandline, std::string& errmes) {
    BRANTEL_CALLINFO("KYSTSL");
    const std::size_t k = servant_index(thiskmstsl, "KYSTSL", errmes);
    mslave_module& m = mslave;
    const std::string kt = watch_num(thiskmstsl);
    // The servant of an earlier subinterval has finished, and has seen its
    // work directory emptied: its process is reaped before a new one takes
    // its place. A stop file it did not read (it had finished, but not yet
    // ended, when it was told to stop) was meant for it alone: left in the
    // work directory, it would stop the new servant at once.
    watch_end_servant(k, watch_end_mode::reap, errmes);
    std::error_code stale;
    std::filesystem::remove(std::string(base::trim_right(m.slavestopfile[k])), stale);

    std::string opsys;
    base::zvwopsys(opsys);
    std::string program;
    if (base::trim_right(opsys) == "unix") {
        bool fullok = false;
        bool relok = false;
        platform::zvgetprogrampathname(program, fullok, relok);
        if (!fullok) detail::stop("KYSTSL", errmes, "E-Expect relative name under Unix", base::prog_err_id);
    } else {
        detail::stop("KYSTSL", errmes, "E-Unexpected operating system: " + std::string(base::trim_right(opsys)),
                     base::prog_err_id);
    }
    const std::vector<std::string> words =
        servant_argument_words(thiskmstsl, automaticaccuracysetcommandline, ludectransposesetcommandline);

    if (base::kydebg.on(205))
        watch_say(" [Before starting servant to do multi-step calculation " + kt + " ,\\\\n   master started waiting " +
                  watch_time_and_date() + ".]");
    if (base::kydebg.on(240)) watch_say(" " + watch_time_and_date() + " -- starting servant [KYSTSL]");
    if (base::kydebg.on(202)) {
        std::string shown = program;
        for (const std::string& w : words) shown += " " + w;
        watch_say(" Command for starting servant doing multi-step calculation " + kt + " is:\\\\n  " + shown);
    }

    std::int32_t threadhandle = 0;
    std::int32_t processhandle = 0;
    // A servant is a copy of this program: one started from a file that is
    // no longer this program's would be another program, or none.
    std::string started_from;
    if (platform::program_file_replaced(started_from)) {
        watch_say("\\\\n %% The program file '" + started_from + "' of this run has been deleted or replaced" +
                  "\\\\n   since the run began, so no servant can be started from it.");
        watch_say(" %% Did not launch servant to do multi-step calculation " + kt + ".");
        detail::stop("KYSTSL", errmes, "E-Program file deleted or replaced during the run", base::user_err_id);
    }
    if (platform::zvlaunchjob(program, words, "", visibility, threadhandle, processhandle) != 0) {
        watch_say(" %% Did not launch servant to do multi-step calculation " + kt + ".");
        detail::stop("KYSTSL", errmes, "E-Unable to launch servant job", base::user_err_id);
    }
    m.slavethreadhandle[k] = threadhandle;
    m.slaveprocesshandle[k] = processhandle;
    watch_say(" [Servant to do multi-step calculation " + kt + " started " + watch_time_and_date() + ".]");

    int failed = 0;
    for (;;) {
        watch_nap();
        if (signal_file_exists(m.slaverunningfile[k])) break;
        std::int32_t exitcode = 0;
        const bool ended = platform::zvisjobdone(threadhandle, processhandle, 0, exitcode, errmes) == 1;
        if (ended && !signal_file_exists(m.slaverunningfile[k])) {
            m.slaveprocesshandle[k] = 0;
            watch_ended_early(k, errmes);
            watch_say("\\\\n %% Sorry. It seems that the servant to do multi-step calculation " + kt +
                      "\\\\n    did not start running.\\\\n");
            watch_say(watch_exit_line(exitcode, processhandle));
            watch_say(watch_hint);
            detail::stop("KYSTSL", errmes, "E-Servant did not start running", base::user_err_id);
        }
        ++failed;
        if (failed >= watch_running_tests) {
            watch_say("\\\\n %% Sorry. It seems that the servant to do multi-step calculation " + kt +
                      "\\\\n    did not start running.\\\\n");
            watch_say(watch_hint);
            detail::stop("KYSTSL", errmes, "E-Servant did not start running", base::user_err_id);
        }
    }
    if (base::kydebg.on(205))
        watch_say(" [After starting servant to do multi-step calculation " + kt + " ,\\\\n   master stopped waiting " +
                  watch_time_and_date() + ". (NumReTries=" + watch_num(failed) + ".)]");
}

void kymwsf(std::int32_t nmstsl, bool autac0, bool& repmastservelapsed, bool& mastermuststop,
            std::string& stopreason, std::string& masterjumpsto, bool& contsi, bool& rtsiok, std::string& errmes) {
    BRANTEL_CALLINFO("KYMWSF");
    mslave_module& m = mslave;
    const std::int32_t last = nmstsl < 3 ? nmstsl : 3;
    for (std::int32_t kk = 1; kk <= last; ++kk) {
        const std::size_t k = static_cast<std::size_t>(kk);
        if (!m.doingkmstslbyslave[k]) continue;
        const std::string kt = watch_num(kk);
        bool firstpoll = true;
        int notrunning = 0;
        int startyear = -1, startday = -1, startseconds = -1;
        std::int64_t logsize = watch_log_size(k);
        std::int64_t quietpolls = 0;
        // The master stop files, read with local stop variables.
        auto read_stop_files = [&] {
            bool localmuststop = false;
            std::string localreason(70, ' ');
            std::string localjump(10, ' ');
            kymsse(nmstsl, autac0, localmuststop, localreason, localjump, contsi, rtsiok, errmes);
            if (localmuststop) {
                mastermuststop = true;
                stopreason = localreason;
                masterjumpsto = localjump;
            }
        };
        for (;;) {
            // The master stop files first: a servant writes its stop file
            // before its Finished file, so no stop is missed.
            read_stop_files();
            bool finished = false;
            zvisslavejobfinished(kk, finished, errmes);
            if (finished) break;
            if (firstpoll) {
                watch_say(" [Waiting for multi-step calculation " + kt + " to finish.]");
                watch_say(" [Started waiting " + watch_time_and_date() + " ]");
                if (repmastservelapsed) base::zvielaps(startyear, startday, startseconds, errmes);
            }
            if (m.masteruseszvisjobdone && m.slaveprocesshandle[k] != 0) {
                std::int32_t exitcode = 0;
                const std::int32_t handle = m.slaveprocesshandle[k];
                if (platform::zvisjobdone(m.slavethreadhandle[k], handle, 0, exitcode, errmes) == 1) {
                    // It may have written its stop and Finished files just
                    // before it ended.
                    read_stop_files();
                    zvisslavejobfinished(kk, finished, errmes);
                    if (finished) break;
                    m.slaveprocesshandle[k] = 0;
                    watch_say("\\\\n %% Sorry, it seems that the servant running multi-step calculation " + kt +
                              "\\\\n   has terminated abnormally.");
                    watch_say(watch_exit_line(exitcode, handle));
                    watch_say(watch_hint);
                    detail::stop("KYMWSF", errmes, "E-Servant job has terminated abnormally", base::user_err_id);
                }
            }
            if (!signal_file_exists(m.slaverunningfile[k])) {
                ++notrunning;
                if (notrunning > watch_not_running_polls) {
                    watch_say("\\\\n %% Sorry, it seems that the servant to run KMSTSL=" + kt +
                              " did not\\\\n    actually run.");
                    watch_say(watch_hint);
                    detail::stop("KYMWSF", errmes, "E-Servant job did not actually run", base::prog_err_id);
                }
            }
            // A servant at work writes to its LOG file; one that writes
            // nothing for the whole wait limit has stopped answering.
            const std::int64_t size = watch_log_size(k);
            if (size != logsize) {
                logsize = size;
                quietpolls = 0;
            } else if (++quietpolls >= static_cast<std::int64_t>(m.servantwaitseconds) * watch_polls_per_second) {
                watch_say("\\\\n %% Sorry, the servant running multi-step calculation " + kt +
                          "\\\\n   has written nothing to its LOG file for " + watch_num(m.servantwaitseconds) +
                          " seconds, so is stopped.");
                detail::stop("KYMWSF", errmes, "E-Servant stopped answering", base::user_err_id);
            }
            watch_nap();
            firstpoll = false;
        }
        if (m.doingkmstslbyslave[k]) {
            m.doingkmstslbyslave[k] = false;
            if (firstpoll) {
                watch_say(" [Servant doing multi-step calculation " + kt + " has already finished.]");
            } else {
                watch_say(" [Waiting finished " + watch_time_and_date() + " ]");
                if (repmastservelapsed)
                    base::zvrelaps(" Elapsed time for this wait is:", "", "", "", startyear, startday, startseconds,
                                   errmes);
            }
            kyaslf(kk, errmes);
        }
    }
}

void kymsse([[maybe_unused]] std::int32_t nmstsl, bool autac0, bool& mastermuststop, std::string& stopreason,
            std::string& masterjumpsto, bool& contsi, bool& rtsiok, std::string& errmes) {
    BRANTEL_CALLINFO("KYMSSE");
    mslave_module& m = mslave;
    if (!m.ismaster) detail::stop("KYMSSE", errmes, "E-Non-master should not call this routine", base::prog_err_id);
    bool fatalfound = false;
    for (std::size_t k = 1; k <= 3; ++k) {
        if (!m.doingkmstslbyslave[k] || !signal_file_exists(m.masterstopfile[k])) continue;
        mastermuststop = true;
        const std::string line = watch_read_master_stop_line(k, errmes);
        const std::string kt = watch_num(static_cast<std::int64_t>(k));
        if (base::trim_right(line) == "outrange") {
            watch_say("\\\\n %% Servant running KMSTSL=" + kt +
                      " has encountered \\\\n     Coefficient out of range, so must stop.");
            if (!fatalfound) stopreason = "outrange";
        } else if (watch_begins_e(line)) {
            watch_fatal_lines(k);
            stopreason = "fatal";
            fatalfound = true;
        } else {
            detail::stop("KYMSSE", errmes, "E-Unexpected word in stop file: " + std::string(base::trim_right(line)),
                         base::prog_err_id);
        }
        watch_wait_until_finished(k, errmes);
        kyaslf(static_cast<std::int32_t>(k), errmes);
        m.doingkmstslbyslave[k] = false;
        for (std::size_t k2 = 1; k2 <= 3; ++k2) {
            if (!m.doingkmstslbyslave[k2]) continue;
            watch_say(" Master telling servant " + watch_num(static_cast<std::int64_t>(k2)) + " to stop ASAP");
            kycssf(static_cast<std::int32_t>(k2), errmes);
        }
    }
    if (fatalfound)
        detail::stop("KYMSSE", errmes, "E-Stopping because a servant has stopped with fatal error",
                     base::user_err_id);
    if (mastermuststop) {
        if (base::trim_right(stopreason) != "outrange")
            detail::stop("KYMSSE", errmes, "E-Unexpected StopReason: " + std::string(base::trim_right(stopreason)),
                         base::prog_err_id);
        if (!autac0) detail::stop("KYMSSE", errmes, "E-Expect AUTAC0 true here", base::prog_err_id);
        contsi = false;
        rtsiok = false;
        masterjumpsto = "8260";
    }
}

void kyaslf(std::int32_t thiskmstsl, std::string& errmes) {
    BRANTEL_CALLINFO("KYASLF");
    const mslave_module& m = mslave;
    if (!m.ismaster) detail::stop("KYASLF", errmes, "E-Non-master should not call this routine", base::prog_err_id);
    const std::size_t k = servant_index(thiskmstsl, "KYASLF", errmes);
    char logch = 'n';
    int logun = 0;
    base::zvlog(logch, logun, errmes);
    const std::string kt = watch_num(thiskmstsl);
    // The servant writes to its LOG file only: its lines reach the master's
    // terminal and LOG file here, each where the master's own lines go.
    if (logch != 'n') watch_say("Appending servant log from KMSTSL=" + kt + " to master log file");
    watch_say("\\\\n &&& SERVANT LOG && Begin servant log file for multi-step calculation number " + kt + ".\\\\n");
    if (logch != 'n') files::zvaptf(logun, m.slavelogfile[k], errmes);
    if (logch != 'l') watch_show_servant_log(k, errmes);
    watch_say("\\\\n &&& SERVANT LOG && End of servant log file for multi-step calculation number " + kt + ".\\\\n");
}

void end_servant_process(std::size_t k) {
    std::string ignored;
    watch_end_servant(k, watch_end_mode::remove, ignored);
}

void stop_and_wait_for_servants(std::string& errmes) {
    static bool running = false;
    if (running) return;
    running = true;
    const watch_end_mode mode = base::kydebg.on(124) ? watch_end_mode::release : watch_end_mode::remove;
    for (std::size_t k = 1; k <= 3; ++k) watch_end_servant(k, mode, errmes);
    running = false;
}

void register_servant_hooks() {
    base::servant_hooks hooks;
    hooks.isslave = [] { return mslave.isslave; };
    // At a servant's fatal error: its master learns of it from the master
    // stop file. Nothing here may stop the run again.
    hooks.kycmsf = [](std::string_view reason, std::string_view message, std::string&) {
        std::string line;
        if (!master_stop_line(reason, message, line)) return;
        std::string ignored;
        write_signal_file("KYCMSF", "MASTSF", mslave.thisslave_masterstopfile, line, ignored, false);
    };
    hooks.thisslavefinishedfile = [] { return mslave.thisslavefinishedfile; };
    hooks.writefinishedfile = [](std::string& message) {
        std::string ignored;
        const bool written = write_signal_file("WriteSlaveFinishFile", "SLFIN ", mslave.thisslavefinishedfile,
                                               "Finished", ignored, false) == signal_write_outcome::written;
        // Every file of the servant is closed by now. A master that has gone
        // cannot remove the work directory: the servant leaves nothing of
        // it behind.
        if (!platform::parent_is_alive()) {
            servantdeleteownworkfiles();
            return;
        }
        if (written) {
            servant_wait_for_master();
            return;
        }
        if (watch_begins_e(message)) return;
        base::set_errmes(message, "E-Could not open Servant Finished file");
        base::error_stop("WriteSlaveFinishFile", message, base::user_err_id);
    };
    base::set_servant_hooks(hooks);
    base::set_master_stop_hook([] {
        if (!mslave.ismaster || mslave.isslave) return;
        std::string errmes;
        stop_and_wait_for_servants(errmes);
        for (std::int32_t k = 1; k <= 3; ++k) {
            if (!mslave.dokmstslbyslave[static_cast<std::size_t>(k)]) continue;
            if (base::kydebg.on(124)) {
                masterkeepsslaveworkfiles(k);
            } else {
                masterdeleteslaveworkfiles(k, errmes);
            }
        }
    });
}

}  // namespace multistep
