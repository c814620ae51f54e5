// The names of a servant's work directory and files on both sides, and the
// small signal files that master and servant pass: Running, servant stop and
// master stop. Each signal file is written under a name of its own in the
// same directory and then renamed into place, so that its reader never sees
// a file that is not complete.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_services.h"
#include "files/openers.h"
#include "files/output_record.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "multistep/mslave.h"
#include "multistep/multistep_support.h"
#include "multistep/servant_signals.h"
#include "platform/platform.h"
#include "platform/work_directory_locks.h"

namespace multistep {

namespace {

// Characters a work directory's stem may keep; any other becomes "@", so the
// name can never be taken apart into two words or read as anything else.
bool names_keeps_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

std::string names_join(std::string_view dir, std::string_view shortname) {
    std::string full;
    std::string ignored;
    files::zvflfn(dir, shortname, full, ignored);
    return std::string(base::trim_right(full));
}

// The name under which a signal file is written before it is renamed.
std::string names_part_name(std::string_view name) { return std::string(base::trim_right(name)) + ".part"; }

struct names_side {
    std::string *cmf, *job, *set, *slc, *out, *sol, *log, *running, *finished, *slavestop, *masterstop, *xs, *xt,
        *swk, *pwk, *sbt, *iwk, *ens, *pns;
};

// Every name of one side in the work directory dir.
void names_fill(const names_side& s, std::string_view dir, std::string& errmes) {
    std::string solsuffix;
    int lsuf = 0;
    files::zvsuf("sln", solsuffix, lsuf, errmes);
    const mslave_module& m = mslave;
    *s.cmf = names_join(dir, slavecmfshortname);
    *s.job = names_join(dir, slavejobinfoshortname);
    *s.set = names_join(dir, slavesetinfoshortname);
    *s.slc = names_join(dir, slaveslcinfoshortname);
    *s.out = names_join(dir, slaveoutputshortname);
    *s.sol = names_join(dir, std::string(slavesolutionshortname) + std::string(base::trim_right(solsuffix)));
    *s.log = names_join(dir, slavelogshortname);
    *s.running = names_join(dir, slaverunningshortname);
    *s.finished = names_join(dir, slavefinishedshortname);
    *s.slavestop = names_join(dir, slavestopfileshortname);
    *s.masterstop = names_join(dir, masterstopfileshortname);
    *s.xs = names_join(dir, slavexsshortname);
    *s.xt = names_join(dir, slavextshortname);
    *s.swk = names_join(dir, m.slaveswkshortname);
    *s.pwk = names_join(dir, m.slavepwkshortname);
    *s.sbt = names_join(dir, m.slavesbtshortname);
    *s.iwk = names_join(dir, m.slaveiwkshortname);
    *s.ens = names_join(dir, m.slaveensshortname);
    *s.pns = names_join(dir, m.slavepnsshortname);
}

names_side names_master_side(std::size_t k) {
    mslave_module& m = mslave;
    return {&m.slavecmffile[k],     &m.slavejobinfofile[k], &m.slavesetinfofile[k], &m.slaveslcinfofile[k],
            &m.slaveoutputfile[k],  &m.slavesolutionfile[k], &m.slavelogfile[k],    &m.slaverunningfile[k],
            &m.slavefinishedfile[k], &m.slavestopfile[k],   &m.masterstopfile[k],   &m.slavexsfile[k],
            &m.slavextfile[k],      &m.slaveswkfile[k],     &m.slavepwkfile[k],     &m.slavesbtfile[k],
            &m.slaveiwkfile[k],     &m.slaveensfile[k],     &m.slavepnsfile[k]};
}

names_side names_servant_side() {
    mslave_module& m = mslave;
    return {&m.thisslavecmffile,      &m.thisslavejobinfofile,     &m.thisslavesetinfofile,  &m.thisslaveslcinfofile,
            &m.thisslaveoutputfile,   &m.thisslavesolutionfile,    &m.thisslavelogfile,      &m.thisslaverunningfile,
            &m.thisslavefinishedfile, &m.thisslave_slavestopfile,  &m.thisslave_masterstopfile, &m.thisslavexsfile,
            &m.thisslavextfile,       &m.thisslaveswkfile,         &m.thisslavepwkfile,      &m.thisslavesbtfile,
            &m.thisslaveiwkfile,      &m.thisslaveensfile,         &m.thisslavepnsfile};
}

// The directory for temporary files: TEMP, or /tmp when it is not set.
std::string names_temporary_directory(std::string& errmes) {
    std::string env;
    int lenv = 0;
    files::zvgetenv("TEMP", env, lenv, errmes);
    return lenv > 0 ? std::string(base::trim_right(env)) : std::string("/tmp");
}

// Whether a name is that of a work directory that masterslavefilenames
// makes: "<stem>-ms<k>-" and six characters of its choice, for k from
// 1 to 3 (or for the given k only).
bool names_is_work_directory(std::string_view leaf, std::int32_t k = 0) {
    constexpr std::size_t tail = 11;  // "-msK-" and six characters
    if (leaf.size() <= tail) return false;
    const std::string_view end = leaf.substr(leaf.size() - tail);
    if (end.substr(0, 3) != "-ms" || end[4] != '-') return false;
    if (k == 0 ? (end[3] < '1' || end[3] > '3') : end[3] != static_cast<char>('0' + k)) return false;
    for (const char c : end.substr(5))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Attempts at removing a servant's work directory once its servant has
// ended, 50 milliseconds apart (about 2 seconds in all), before it is given
// up.
constexpr int names_removal_attempts = 40;
constexpr std::int32_t names_removal_pause_ms = 50;

// The work directories that a master killed earlier left in the directory
// for temporary files, with nothing left that works in them (their lock
// files held by no process), go before this master makes its own; each is
// named as it goes.
void names_clear_dead_work_directories(const std::string& temp) {
    const std::vector<std::string> removed =
        platform::clear_unheld_directories(temp, [](std::string_view leaf) { return names_is_work_directory(leaf); });
    for (const std::string& dir : removed)
        base::say(base::str(" [Removed '" + dir + "':\\\\b the servant work directory of a run that has ended.]"));
}

}  // namespace

std::size_t servant_index(std::int32_t kmstsl, std::string_view routine, std::string& errmes) {
    if (kmstsl < 1 || kmstsl > 3) detail::stop(routine, errmes, "E-Unexpected KMSTSL", base::prog_err_id);
    return static_cast<std::size_t>(kmstsl);
}

std::string servant_work_directory_stem(std::string_view solutionfilename, std::string& errmes) {
    std::string shortname;
    files::zvshfn(solutionfilename, shortname, errmes);
    std::string_view sig = base::trim_right(shortname);
    const std::size_t keep = sig.size() > 4 ? sig.size() - 4 : 0;
    std::string stem(sig.substr(0, keep));
    for (char& c : stem)
        if (!names_keeps_char(c)) c = '@';
    return stem;
}

signal_write_outcome write_signal_file(std::string_view routine, std::string_view unitdesc, std::string_view name,
                                       std::string_view line, std::string& errmes, bool stop_on_write_error) {
    const std::string target(base::trim_right(name));
    if (target.empty()) return signal_write_outcome::not_opened;
    const std::string part = names_part_name(target);
    std::error_code ec;
    std::filesystem::remove(part, ec);
    int unit = 0;
    std::string desc(unitdesc);
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, part, "new", "formatted", openok, errmes);
    if (!openok) {
        files::zvunit("end", unit, errmes);
        return signal_write_outcome::not_opened;
    }
    const int status = files::write_line(unit, line);
    if (status != files::io_ok) {
        if (stop_on_write_error)
            detail::stop_io(routine, errmes, "E-Error writing signal file", base::write_err_id, status, unit);
        files::clfile(unit, "delete", errmes);
        files::zvunit("end", unit, errmes);
        return signal_write_outcome::not_opened;
    }
    files::clfile(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return signal_write_outcome::not_opened;
    }
    // A signal for another process, which removes it: no output of the run.
    files::forget_output_identity(part);
    return signal_write_outcome::written;
}

bool signal_file_exists(std::string_view name) {
    const std::string target(base::trim_right(name));
    if (target.empty()) return false;
    bool exists = false;
    std::string ignored;
    files::zvflexst(target, exists, ignored);
    return exists;
}

void slaveshortnames(std::string& errmes) {
    mslave_module& m = mslave;
    const std::string stem(slaveoutputshortname);
    auto with_suffix = [&errmes, &stem](std::string_view code) {
        std::string suffix;
        int lsuf = 0;
        files::zvsuf(code, suffix, lsuf, errmes);
        return stem + std::string(base::trim_right(suffix));
    };
    m.slaveswkshortname = with_suffix("swk");
    m.slavepwkshortname = with_suffix("pwk");
    m.slavesbtshortname = with_suffix("sbt");
    m.slaveiwkshortname = with_suffix("iwk");
    m.slaveensshortname = stem + ".en0";
    m.slavepnsshortname = stem + ".pn0";
}

// The longest TEMP that a run takes leaves room for a work directory named
// without any of the stem.
static_assert(files::longest_temporary_directory + std::string_view("/-ms1-XXXXXX").size() + 32 <=
              static_cast<std::size_t>(files::llfnam));

void masterslavefilenames([[maybe_unused]] std::string_view caller, std::string_view solutionfilename,
                          std::string& errmes) {
    BRANTEL_CALLINFO("MasterSlaveFileNames");
    mslave_module& m = mslave;
    // The job-done query works on this system; debug option 204 asks the
    // master to rely on the Finished file alone.
    if (base::kydebg.on(204)) m.masteruseszvisjobdone = false;
    slaveshortnames(errmes);

    const std::string stem = servant_work_directory_stem(solutionfilename, errmes);
    const std::string temp = names_temporary_directory(errmes);
    // A servant reads its work directory from one word of its command line:
    // a blank or a double quote in the directory would split that word.
    if (temp.find_first_of(" \"") != std::string::npos)
        detail::stop("MasterSlaveFileNames", errmes,
                     "E-Servants cannot work in a temporary directory (TEMP) whose name holds a blank or a double "
                     "quote",
                     base::user_err_id);

    bool cleared = false;
    for (std::size_t k = 1; k <= 3; ++k) {
        m.slaveworkdir[k].clear();
        names_side side = names_master_side(k);
        if (!m.dokmstslbyslave[k]) {
            for (std::string* name : {side.cmf, side.job, side.set, side.slc, side.out, side.sol, side.log,
                                      side.running, side.finished, side.slavestop, side.masterstop, side.xs,
                                      side.xt, side.swk, side.pwk, side.sbt, side.iwk, side.ens, side.pns})
                name->clear();
            continue;
        }
        // The stem only helps a person tell the directories apart: as much
        // of it is kept as leaves room for the names of the files inside.
        const std::string tail = "-ms" + std::to_string(k) + "-XXXXXX";
        std::string kept = stem;
        std::string prefix = names_join(temp, kept + tail);
        const std::size_t room = static_cast<std::size_t>(files::llfnam) - 32;
        if (prefix.size() > room) {
            kept.resize(kept.size() - std::min(kept.size(), prefix.size() - room));
            prefix = names_join(temp, kept + tail);
        }
        // (The six X stand for the characters the directory's maker
        // chooses.)
        prefix.resize(prefix.size() - 6);
        if (prefix.size() + 6 + 32 > static_cast<std::size_t>(files::llfnam))
            detail::stop("MasterSlaveFileNames", errmes, "E-Servant work directory name too long",
                         base::user_err_id);
        if (!cleared) {
            names_clear_dead_work_directories(temp);
            cleared = true;
        }
        // Its lock is held for as long as this master lives, so that the
        // next master can tell the directory of a killed run from one in use.
        int error = 0;
        const std::string pattern = platform::make_locked_directory(prefix, error);
        if (pattern.empty())
            detail::stop("MasterSlaveFileNames", errmes, "E-Could not make servant work directory in " + temp,
                         base::user_err_id);
        m.slaveworkdir[k] = pattern;
        names_fill(side, pattern, errmes);
    }
}

void slavefilenames(std::int32_t thiskmstsl, std::string& errmes) {
    const std::size_t k = servant_index(thiskmstsl, "SlaveFileNames", errmes);
    mslave_module& m = mslave;
    const names_side from = names_master_side(k);
    const names_side to = names_servant_side();
    m.thisslaveworkdir = m.slaveworkdir[k];
    *to.cmf = *from.cmf;
    *to.job = *from.job;
    *to.set = *from.set;
    *to.slc = *from.slc;
    *to.out = *from.out;
    *to.sol = *from.sol;
    *to.log = *from.log;
    *to.running = *from.running;
    *to.finished = *from.finished;
    *to.slavestop = *from.slavestop;
    *to.masterstop = *from.masterstop;
    *to.xs = *from.xs;
    *to.xt = *from.xt;
    *to.swk = *from.swk;
    *to.pwk = *from.pwk;
    *to.sbt = *from.sbt;
    *to.iwk = *from.iwk;
    *to.ens = *from.ens;
    *to.pns = *from.pns;
}

void servant_start_up_names(std::int32_t thiskmstsl, std::string_view workdir, std::string& errmes) {
    BRANTEL_CALLINFO("ServantStartUpNames");
    if (thiskmstsl < 1 || thiskmstsl > 3)
        detail::stop("ZAZUVI", errmes, "E-Unexpected -servantx on command line", base::user_err_id);
    const std::string dir(base::trim_right(workdir));
    if (dir.empty()) detail::stop("ZAZUVI", errmes, "E-Expect \"=\" after -servantx on command line", base::user_err_id);
    mslave_module& m = mslave;
    m.thisslavekmstsl = thiskmstsl;
    m.isslave = true;
    // The files a servant writes are its master's run's, claimed by the
    // master where they are claimed at all.
    files::take_output_claims(false);
    m.thisslaveworkdir = dir;
    slaveshortnames(errmes);
    names_fill(names_servant_side(), dir, errmes);
    m.thisslavetgmnzworkfile = names_join(dir, m.slavetgmnzworkshortname);
}

void writeslaverunningfile(std::string& errmes) {
    BRANTEL_CALLINFO("WriteSlaveRunningFile");
    if (write_signal_file("WriteSlaveRunningFile", "SLFIN ", mslave.thisslaverunningfile, "Running", errmes) !=
        signal_write_outcome::written)
        detail::stop("WriteSlaveRunningFile", errmes, "E-Could not open Servant Running file", base::user_err_id);
}

void isslavejobrunning(std::int32_t thiskmstsl, bool& jobisrunning, std::string& errmes) {
    const std::size_t k = servant_index(thiskmstsl, "IsSlaveJobRunning", errmes);
    jobisrunning = signal_file_exists(mslave.slaverunningfile[k]);
}

void zvisslavejobfinished(std::int32_t thiskmstsl, bool& jobisfinished, std::string& errmes) {
    const std::size_t k = servant_index(thiskmstsl, "ZVIsSlaveJobFinished", errmes);
    const mslave_module& m = mslave;
    if (base::kydebg.on(143)) {
        std::int32_t exitcode = 0;
        jobisfinished =
            platform::zvisjobdone(m.slavethreadhandle[k], m.slaveprocesshandle[k], 300, exitcode, errmes) == 1;
        return;
    }
    jobisfinished = signal_file_exists(m.slavefinishedfile[k]);
}

void getservantucxfilename(std::int32_t kmstsl, std::int32_t ksint, std::string& filename, std::string& errmes) {
    BRANTEL_CALLINFO("GetServantUCXFileName");
    const std::size_t k = servant_index(kmstsl, "GetServantUCXFileName", errmes);
    const std::string_view cmf = slavecmfshortname;
    const std::string root(cmf.substr(0, cmf.rfind('.')));
    static constexpr std::string_view suffixes[] = {"", ".uc5", ".uc6", ".uc7"};
    const std::string relative =
        root + "-" + std::to_string(ksint) + "-" + std::to_string(kmstsl) + std::string(suffixes[k]);
    std::string full;
    files::zvflpn(mslave.slaveworkdir[k], relative, full, errmes);
    filename = std::string(base::trim_right(full));
}

void masterdeleteslaveworkfiles(std::int32_t thiskmstsl, std::string& errmes) {
    BRANTEL_CALLINFO("MasterDeleteSlaveWorkFiles");
    const std::size_t k = servant_index(thiskmstsl, "MasterDeleteSlaveWorkFiles", errmes);
    mslave_module& m = mslave;
    const std::string dir(base::trim_right(m.slaveworkdir[k]));
    if (dir.empty()) return;
    // A servant works in its work directory up to its very end (it lets go
    // of the claims on its files there as it exits): the directory goes only
    // once its process has ended.
    end_servant_process(k);
    std::error_code ec;
    for (int attempt = 0; attempt < names_removal_attempts; ++attempt) {
        if (attempt > 0) platform::zvnap(names_removal_pause_ms);
        ec.clear();
        std::filesystem::remove_all(dir, ec);
        if (!ec) break;
    }
    // The servant's files there are work files, whatever the removal left.
    files::forget_outputs_in(dir);
    if (!ec) {
        platform::drop_directory_lock(dir);
        return;
    }
    // The run ends as it would have. The lock file stays: held by no one
    // once this master has ended, it lets a later master remove the
    // directory; this run does not try again.
    base::say(base::str("\\\\n %%WARNING. Could not remove servant work directory \"" + dir + "\": " + ec.message() +
                        "."));
    base::zvwrn("in", 1);
    m.slaveworkdir[k].clear();
}

void masterkeepsslaveworkfiles(std::int32_t thiskmstsl) {
    if (thiskmstsl < 1 || thiskmstsl > 3) return;
    const std::string dir(base::trim_right(mslave.slaveworkdir[static_cast<std::size_t>(thiskmstsl)]));
    if (!dir.empty()) platform::drop_directory_lock(dir);
}

void servantdeleteownworkfiles() {
    const mslave_module& m = mslave;
    if (!m.isslave) return;
    const std::string dir(base::trim_right(m.thisslaveworkdir));
    if (dir.empty()) return;
    if (!names_is_work_directory(std::filesystem::path(dir).filename().string(), m.thisslavekmstsl)) return;
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(dir, ec))) return;
    if (!signal_file_exists(m.thisslaverunningfile)) return;
    std::filesystem::remove_all(dir, ec);
    files::forget_outputs_in(dir);
    if (!ec) platform::drop_directory_lock(dir);
}

void kycssf(std::int32_t thiskmstsl, std::string& errmes) {
    BRANTEL_CALLINFO("KYCSSF");
    const std::size_t k = servant_index(thiskmstsl, "KYCSSF", errmes);
    if (write_signal_file("KYCSSF", "SLAVSF", mslave.slavestopfile[k], "slave-stop", errmes) !=
        signal_write_outcome::written)
        detail::stop("KYCSSF", errmes, "E-Could not open Servant Stop file", base::user_err_id);
}

void kyslst(bool& slavemuststop, std::string& errmes) {
    BRANTEL_CALLINFO("KYSLST");
    const mslave_module& m = mslave;
    if (!m.isslave) detail::stop("KYSLST", errmes, "E-Non-servant should not call this routine", base::prog_err_id);
    // A servant whose master has gone ends as one told to stop: no one is
    // left to read what it would work out, nor to remove its work directory,
    // which it then removes itself at its end.
    if (!platform::parent_is_alive()) {
        slavemuststop = true;
        base::say(base::str(" [Servant running KMSTSL=" + std::to_string(m.thisslavekmstsl) +
                            " has lost its master program, so stops.]"));
        return;
    }
    slavemuststop = false;
    if (!signal_file_exists(m.thisslave_slavestopfile)) return;
    slavemuststop = true;
    files::diz1fl(m.thisslave_slavestopfile, false, errmes);
    base::say(base::str(" [Servant running KMSTSL=" + std::to_string(m.thisslavekmstsl) +
                        " has been told to stop by the master program.]"));
}

bool master_stop_line(std::string_view stopreason, std::string_view message, std::string& line) {
    if (base::trim_right(stopreason) == "fatal") {
        line = std::string(base::trim_right(message));
        return true;
    }
    if (base::trim_right(stopreason) == "outrange") {
        line = "outrange";
        return true;
    }
    return false;
}

void kycmsf(std::string_view stopreason, std::string& errmes) {
    BRANTEL_CALLINFO("KYCMSF");
    std::string line;
    if (!master_stop_line(stopreason, errmes, line))
        detail::stop("KYCMSF", errmes, "E-Unexpected StopReason: " + std::string(base::trim_right(stopreason)),
                     base::prog_err_id);
    if (write_signal_file("KYCMSF", "MASTSF", mslave.thisslave_masterstopfile, line, errmes) !=
        signal_write_outcome::written)
        detail::stop("KYCMSF", errmes, "E-Could not open Master Stop file", base::user_err_id);
}

}  // namespace multistep
