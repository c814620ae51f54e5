// Master and servant runs. A master gives one or two of its multi-step
// calculations to servant copies of this program, each with a work directory
// of its own; master and servants share nothing but files. This header holds
// the shared state (module mslave), the names of every exchange file, the
// signal files (Running, Finished, servant stop, master stop), launching,
// watching and stopping the servants, and the data files passed both ways.
//
// Every routine takes the message buffer last; a failure ends the run through
// base::error_stop (or, where error_stop returns, leaves errmes starting with
// "E" and the caller returns at once).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace multistep {

// Fixed short names of the files in a servant's work directory.
inline constexpr std::string_view slavecmfshortname = "servant-cmf.cmf";
inline constexpr std::string_view slavejobinfoshortname = "servant-job.ms0";
inline constexpr std::string_view slavesetinfoshortname = "servant-set.ms0";
inline constexpr std::string_view slaveslcinfoshortname = "servant-slc.ms0";
inline constexpr std::string_view slaveoutputshortname = "servant-output";
// The servant's Solution file: a name of its own, apart from its output file.
inline constexpr std::string_view slavesolutionshortname = "servant-solution";
inline constexpr std::string_view slavelogshortname = "servant-log.ms0";
inline constexpr std::string_view slaverunningshortname = "servant-running.ms0";
inline constexpr std::string_view slavefinishedshortname = "servant-finished.ms0";
inline constexpr std::string_view slavestopfileshortname = "servant-stop";
inline constexpr std::string_view masterstopfileshortname = "master-stop";
inline constexpr std::string_view slavexsshortname = "servant-xs";
inline constexpr std::string_view slavextshortname = "servant-xt";

// Longest wait, in seconds, for a servant that writes nothing to its LOG
// file before the master gives it up (command-line word -servwait=).
inline constexpr std::int32_t default_servant_wait_seconds = 3600;

// Module mslave: one copy per process. Arrays of three are indexed by the
// multi-step calculation k = 1, 2, 3 (entry 0 unused).
struct mslave_module {
    bool ismaster = false;
    bool isslave = false;
    std::int32_t numberslaves = 0;
    std::int32_t maxnumberslaves = 2;
    std::array<bool, 4> dokmstslbyslave{};
    std::array<bool, 4> doingkmstslbyslave{};
    std::array<std::int32_t, 4> slavekmstsl{};

    // The master's names of servant k's directory and files.
    std::array<std::string, 4> slaveworkdir, slavecmffile, slavejobinfofile, slavesetinfofile, slaveslcinfofile,
        slaveoutputfile, slavesolutionfile, slavelogfile, slaverunningfile, slavefinishedfile, slavestopfile,
        masterstopfile, slavexsfile, slavextfile, slaveswkfile, slavepwkfile, slavesbtfile, slaveiwkfile,
        slaveensfile, slavepnsfile;
    // Short names of the copied work files ("servant-output" and the kind's
    // suffix).
    std::string slaveswkshortname, slavepwkshortname, slavesbtshortname, slaveiwkshortname, slaveensshortname,
        slavepnsshortname;
    std::string slavetgmnzworkshortname = "zvxxx.w5k";

    // In a servant: its calculation, subinterval and attempt counter, and the
    // same files seen from inside its work directory.
    std::int32_t thisslavekmstsl = 0;
    std::int32_t thisslaveksint = 0;
    std::int32_t thisslaveksinta = 0;
    std::string thisslaveworkdir, thisslavecmffile, thisslavejobinfofile, thisslavesetinfofile,
        thisslaveslcinfofile, thisslaveoutputfile, thisslavesolutionfile, thisslavelogfile, thisslaverunningfile,
        thisslavefinishedfile, thisslave_slavestopfile, thisslave_masterstopfile, thisslavexsfile, thisslavextfile,
        thisslaveswkfile, thisslavepwkfile, thisslavesbtfile, thisslaveiwkfile, thisslaveensfile, thisslavepnsfile,
        thisslavetgmnzworkfile;
    // In a servant: the master's Command-file name (header "MCMF").
    std::string mastercmffile;

    bool masteruseszvisjobdone = true;
    // The launcher's handles of servant k: the thread handle is unused on
    // this system, the process handle is the servant's process id.
    std::array<std::int32_t, 4> slavethreadhandle{}, slaveprocesshandle{};

    // The master's own command-line words (the program name left out), which
    // every servant is given too, after its servant word; and the wait limit.
    std::vector<std::string> mastercommandwords;
    std::int32_t servantwaitseconds = default_servant_wait_seconds;

    void reset() { *this = mslave_module{}; }
};
inline mslave_module mslave;

// ---- names and signal files

// Master: names every servant's work directory and files from the Solution
// file's name, and makes a fresh work directory of its own (in the temporary
// directory) for each calculation given to a servant.
void masterslavefilenames(std::string_view caller, std::string_view solutionfilename, std::string& errmes);
// The short names of the copied work files.
void slaveshortnames(std::string& errmes);
// Copies the master-side names of calculation k into the servant-side names.
void slavefilenames(std::int32_t thiskmstsl, std::string& errmes);
// Servant start-up: calculation k, work directory from "-servantk=dir"; sets
// isslave, thisslavekmstsl, thisslaveworkdir and every servant-side name.
void servant_start_up_names(std::int32_t thiskmstsl, std::string_view workdir, std::string& errmes);

void writeslaverunningfile(std::string& errmes);
void isslavejobrunning(std::int32_t thiskmstsl, bool& jobisrunning, std::string& errmes);
void zvisslavejobfinished(std::int32_t thiskmstsl, bool& jobisfinished, std::string& errmes);
void getservantucxfilename(std::int32_t kmstsl, std::int32_t ksint, std::string& filename, std::string& errmes);
// Removes servant k's work directory and everything in it, and the lock file
// that showed it in use, once the servant's process has ended (a finished
// servant is let go first). A directory that still cannot be removed is
// left, with a warning that names it; its lock file stays, for a later
// master to remove both once this one has ended.
void masterdeleteslaveworkfiles(std::int32_t thiskmstsl, std::string& errmes);
// Master at its end, keeping servant k's work directory (debug option 124):
// its lock file goes, so that no later run takes the directory for one that
// a killed run left and removes it.
void masterkeepsslaveworkfiles(std::int32_t thiskmstsl);
// Servant at its end, when its master has gone: removes its own work
// directory and everything in it, as its master would have. Only a directory
// that its master made for it (its name that of a work directory of its
// calculation, its Running file in it) is removed; nothing is reported.
void servantdeleteownworkfiles();

// Master: writes servant k's stop file.
void kycssf(std::int32_t thiskmstsl, std::string& errmes);
// Servant: slavemuststop is true when its stop file exists (the file is then
// deleted), or when its master has ended.
void kyslst(bool& slavemuststop, std::string& errmes);
// Servant: writes its master stop file; stopreason "fatal" (the line is the
// fatal message in errmes) or "outrange".
void kycmsf(std::string_view stopreason, std::string& errmes);

// ---- launching, watching and stopping

// Master: starts the servant for calculation k and returns when it runs.
void kystsl(std::int32_t thiskmstsl, std::int32_t visibility, bool automaticaccuracysetcommandline,
            bool ludectransposesetcommandline, std::string& errmes);
// Master: waits for every servant still running, reading the master stop
// files on the way.
void kymwsf(std::int32_t nmstsl, bool autac0, bool& repmastservelapsed, bool& mastermuststop,
            std::string& stopreason, std::string& masterjumpsto, bool& contsi, bool& rtsiok, std::string& errmes);
// Master: reads the master stop files of the servants still running.
void kymsse(std::int32_t nmstsl, bool autac0, bool& mastermuststop, std::string& stopreason,
            std::string& masterjumpsto, bool& contsi, bool& rtsiok, std::string& errmes);
// Master: appends servant k's LOG file to its own.
void kyaslf(std::int32_t thiskmstsl, std::string& errmes);
// Master at a fatal error or the end of the run: tells every servant still
// running to stop, lets every finished one go (which waits until its master
// has read it), and waits (bounded) for each process to end. The work
// directories are removed (masterdeleteslaveworkfiles) or kept after.
void stop_and_wait_for_servants(std::string& errmes);

// Registers with the termination routine what it needs of this module: whether
// the run is a servant, the master stop file written at a servant's fatal
// error, the servant's Finished file, and the stop of a master's servants at
// its fatal error or end. Called once at start-up, before the command line is
// read.
void register_servant_hooks();

// ---- data files

// What the master writes into each servant's job information and copies.
struct kywfsl_args {
    std::string caller = "ky";
    std::string cmffil;
    int swkun = 0, sbtun = 0, slcun = 0, iwkun = 0, ensun = 0, pnsun = 0, pwkun = 0, axsun = 0, axtun = 0;
    bool sbtop = false, slcop = false, iwkop = false, ensop = false, pnsop = false;
    std::string slcfil;
    // The names of the master's files that are copied: the auxiliary files'
    // stems (without their suffixes) and the work files in use.
    std::string axsfil, axtfil, sbtfil, pwkfil, iwkfil, ensfil, pnsfil;
    std::int32_t ksint = 0, ksinta = 0;
    double sidone = 0.0, silen = 0.0, sitot = 0.0;
    float uma28 = 0.0F;
    bool use48 = false, rupiv = false;
    std::int32_t lhsnz1 = 0, mmnz = 0, mmnz1 = 0, mmnz2 = 0;
    bool cpdoac = false, dopostsimpass1 = false;
};
void kywfsl(const kywfsl_args& args, std::string& errmes);

// Servant: the master's set tables into the model's set tables.
void kyrssl(std::string& errmes);

// Servant: what kyrjsl reads of the Slave Job Info file.
struct servant_job_info {
    std::int32_t ksinttodo = 0, ksintatouse = 0;
    double sidone = 0.0, silen = 0.0, sitot = 0.0;
    std::int32_t lhsnz1 = 0;
    bool use48 = false;
    std::int32_t mmnzmaster = 0, mmnz1master = 0, mmnz2master = 0;
    bool mastercpdoac = false, masterdopostsimpass1 = false;
};
// action "cmffile", "psp1", "ksint" or "rest"; totrow rows of "MSTS" go into
// memory::jwinc5 cumcol with "rest".
void kyrjsl(std::string_view action, std::int32_t totrow, servant_job_info& info, std::string& errmes);

// Servant: its Slave Output file at the end of its calculation.
void kywslo(std::int32_t numcp, std::string& errmes);
// Master: servant k's Slave Output file into calculation k of mstsol, and its
// updated-coefficients file copied to the master's name.
void kyrslo(std::int32_t thiskmstsl, std::int32_t ksint, std::int32_t numcp, std::string& errmes);

// Puts every module of this header back to its start.
inline void reset_servants() { mslave.reset(); }

}  // namespace multistep
