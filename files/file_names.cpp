// The file-name rules: default suffixes, suffix surgery, short and full names,
// temporary names and the Command file's root. Nothing here opens a file
// except the exclusive creation that reserves a temporary name.
#include "files/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "files/output_record.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "platform/open_files.h"

namespace files {

namespace {

void out_t(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

struct SuffixPair {
    std::string_view code;
    std::string_view suffix;
};

// Read down the first column of pairs, then the second, then the third.
constexpr std::array<SuffixPair, 46> default_suffix_table{{
    {"sln", ".sl4"}, {"eq", ".eq4"}, {"env", ".en4"}, {"lu", ".lu4"}, {"rhs", ".rh4"},
    {"lhs", ".lh4"}, {"sbt", ".sbt"}, {"stp", ".st4"}, {"smd", ".d4t"}, {"hoxbel_print", ".pi5"},
    {"for", ".for"}, {"cdc", ".fhc"}, {"cds", ".fh7"}, {"csw", ".fh8"}, {"cmw", ".fhm"},
    {"axs", ".axs"}, {"axt", ".axt"}, {"jws", ".jws"}, {"jwt", ".jwt"},
    {"exs", ".exs"}, {"log", ".log"}, {"myx", ".myx"}, {"inf", ".inf"}, {"rec", ".fhr"},
    {"inr", ".fh0"}, {"fhl", ".fht"}, {"elt", ".fhe"}, {"cve", ".fh5"}, {"cnw", ".fh3"},
    {"bcv", ".bcv"}, {"cwk", ".cwk"}, {"swk", ".swk"}, {"pwk", ".pwk"}, {"ewk", ".ewk"},
    {"uwk", ".uwk"}, {"dwk", ".dwk"},
    {"iwk", ".iwk"}, {"xac", ".xac"}, {"ud3", ".ud3"}, {"ud4", ".ud4"}, {"ud5", ".ud5"},
    {"ud6", ".ud6"}, {"ud7", ".ud7"}, {"ud8", ".ud8"}, {"ud9", ".ud9"}, {"inx", ".inx"},
}};

int significant_length(std::string_view text) {
    const size_t n = trim_right(text).size();
    return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace

void zvsuf(std::string_view code, std::string& suffix, int& lsuf, std::string& errmes) {
    lsuf = 4;
    const std::string_view wanted = trim_right(code);
    for (const SuffixPair& pair : default_suffix_table) {
        if (pair.code == wanted) {
            suffix = std::string(pair.suffix);
            return;
        }
    }
    stop_run("ZVSUF", errmes, "E-Unknown codeword: " + std::string(code), base::user_err_id);
}

void zvflsf(std::string_view thisfilename, std::string& thisfilesuffix, int& lenthisfilesuffix,
            std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVFLSF");
    const size_t point = thisfilename.rfind('.');
    thisfilesuffix = point == std::string_view::npos ? std::string() : std::string(trim_right(thisfilename.substr(point)));
    lenthisfilesuffix = significant_length(thisfilesuffix);
}

void remove_enclosing_quotes(std::string& text, std::string_view caller, std::string& errmes) {
    if (trim_right(text).size() > 1024) {
        stop_run(caller, errmes, "E-NEWSTR not long enough", base::prog_err_id);
    }
    if (text.size() > 2 && text.front() == '"') {
        const size_t close = text.find('"', 1);
        if (close != std::string::npos && close != 1 &&
            trim_right(std::string_view(text).substr(close + 1)).empty()) {
            text = text.substr(1, close - 1);
        }
    }
}

void zvomsf(std::string& str1, std::string_view suffix, std::string& errmes) {
    BRANTEL_CALLINFO("ZVOMSF");
    remove_enclosing_quotes(str1, "ZVOMSF", errmes);
    str1 = std::string(trim_right(str1));
    const int l = significant_length(str1);
    const int s = significant_length(suffix);
    if (l <= 1) {
        return;
    }
    if (l > 1024) {
        stop_run("ZVOMSF", errmes, "E-STR2 too short", base::prog_err_id);
    }
    if (s < l && static_cast<int>(suffix.size()) >= s &&
        equal_ignoring_case(std::string_view(str1).substr(static_cast<size_t>(l - s)), suffix.substr(0, static_cast<size_t>(s)))) {
        str1.resize(static_cast<size_t>(l - s));
    }
}

void zvchsf(std::string_view origfilename, std::string_view origfilesuffix,
            std::string_view newfilesuffix, std::string& newfilename, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCHSF");
    const int l = significant_length(origfilename);
    const int s = significant_length(origfilesuffix);
    const int n = l - s;
    const std::string_view name = trim_right(origfilename);
    const std::string_view old_suffix = trim_right(origfilesuffix);
    if (n < 0 || name.substr(static_cast<size_t>(n)) != old_suffix) {
        stop_run("ZVCHSF", errmes, "E-OrigFileName does not end with OrigFileSuffix", base::user_err_id);
    }
    newfilename = std::string(name.substr(0, static_cast<size_t>(n))) + std::string(trim_right(newfilesuffix));
}

void zvshfn(std::string_view thisfilename, std::string& shortfilename, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVSHFN");
    const std::string_view name = trim_right(thisfilename);
    const size_t sep = name.rfind(dirsep);
    shortfilename = std::string(sep == std::string_view::npos ? name : name.substr(sep + 1));
}

namespace {

[[noreturn]] void name_too_long(size_t length, std::string& fullname, std::string& errmes) {
    fullname.clear();
    out_t("Length " + std::to_string(length) + " of output name is larger than the allowed maximum of " +
          std::to_string(llfnam) + ".");
    stop_run("ZVFLPN", errmes, "E-Output name too long", base::user_err_id);
}

// One step of the joining; d and r are significant texts (no trailing blanks).
// The root directory "/" stays a directory of its own: joining under it, or
// climbing to it with "../", keeps the leading separator.
std::string join_path(std::string d, std::string r, std::string& fullname, std::string& errmes) {
    for (;;) {
        // A trailing separator of the directory is dropped, except for the root.
        while (d.size() > 1 && d.back() == dirsep) {
            d.pop_back();
        }
        const char c1 = r.empty() ? ' ' : r[0];
        const char c2 = r.size() > 1 ? r[1] : ' ';
        const char c3 = r.size() > 2 ? r[2] : ' ';
        if (c1 == dirsep) {
            return r;  // already absolute
        }
        if (c1 == '.') {
            std::string message;
            if (c2 == dirsep) {
                r = r.substr(2);
                continue;
            }
            if (c2 == '.' && c3 == dirsep) {
                const size_t last = d.rfind(dirsep);
                if (last != std::string::npos && d != "/") {
                    d = last == 0 ? std::string("/") : d.substr(0, last);
                    r = r.substr(3);
                    continue;
                }
                message = std::string("E-Expect ") + dirsep + " in DirectoryName here";
            } else {
                message = "E-Unexpected RelativeName starting with .";
            }
            out_t("\\\\n Making full path name. Illegal combination:\\\\n DirectoryName=\"" + d +
                  "\", \\\\n RelativeName=\"" + r + "\"\\\\n");
            stop_run("ZVFLPN", errmes, message, base::prog_err_id);
        }
        const size_t first = r.find(dirsep);
        const std::string_view joiner = (d == "/") ? "" : "/";
        if (first == std::string::npos) {
            if (d.empty()) {
                return r;
            }
            return d + std::string(joiner) + r;
        }
        // first > 0 here: a leading separator was taken as absolute above.
        const size_t length = d.size() + first + 1;
        if (length > static_cast<size_t>(llfnam)) {
            name_too_long(length, fullname, errmes);
        }
        d = d.empty() ? r.substr(0, first) : d + std::string(joiner) + r.substr(0, first);
        r = std::string(trim_right(r.substr(first + 1)));
    }
}

}  // namespace

void zvflpn(std::string_view directoryname, std::string_view relativename, std::string& fullname,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVFLPN");
    const std::string result = join_path(std::string(trim_right(directoryname)),
                                         std::string(trim_right(relativename)), fullname, errmes);
    if (result.size() > static_cast<size_t>(llfnam)) {
        name_too_long(result.size(), fullname, errmes);
    }
    fullname = result;
}

void zvflfn(std::string_view directoryname, std::string_view shortfilename, std::string& fullfilename,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVFLFN");
    zvflpn(directoryname, shortfilename, fullfilename, errmes);
}

int nlfnam(std::string_view name, int /*maxlen*/, std::string& /*errmes*/) { return significant_length(name); }

namespace {

// Creates the file exclusively; true when it did not exist and now does.
// A failure other than "it exists" leaves the system's errno in
// other_failure, for the report. The file is the run's own: a new file
// opened under its name replaces it without setting it aside.
bool create_exclusively(const std::string& name, int& other_failure) {
    std::FILE* f = std::fopen(name.c_str(), "wx");
    if (f == nullptr) {
        other_failure = errno != EEXIST ? (errno != 0 ? errno : EIO) : 0;
        return false;
    }
    std::fclose(f);
    note_made_file(name);
    return true;
}

}  // namespace

namespace {

std::string& temporary_name_folder() {
    static std::string folder;
    return folder;
}

}  // namespace

void set_temporary_name_folder(std::string_view folder) { temporary_name_folder() = std::string(trim_right(folder)); }

namespace {

// Whether something stands at the name (a file, a folder, a link, even one
// that leads nowhere).
bool something_stands_at(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0;
}

// Whether the file at the name is a temporary LOG file of this user's own
// that no other name reaches: a regular file of the user's, with one link,
// that begins as zvtlog begins every temporary LOG. Its modification time
// goes to `changed`.
bool users_temporary_log(const std::string& name, struct timespec& changed) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        return false;
    }
    changed = st.st_mtim;
    std::ifstream in(name, std::ios::binary);
    std::string start(base::tlog_beginning.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    return in && start == base::tlog_beginning;
}

// Where every temporary name for a LOG file is taken, the one of them whose
// file is the temporary LOG that an earlier run of this user kept and that
// no live run holds, the oldest first, removed and created again for this
// run. A LOG that a live process has open (a run of an older program, which
// claims no names, writing it) is no earlier run's: it is taken only when
// the system tells that no process has it open. A LOG that a run keeps as its record stays until every name is taken;
// then the oldest makes room, so that kept files never stop a run from
// starting. Another user's file, a file of the user's own that is not a
// temporary LOG, and the name of a live run (its claim) are never touched.
bool take_over_dead_log(const std::vector<std::string>& taken, std::string& fname) {
    std::vector<std::pair<struct timespec, std::string>> dead;
    for (const std::string& name : taken) {
        struct timespec changed {};
        if (users_temporary_log(name, changed)) dead.emplace_back(changed, name);
    }
    std::sort(dead.begin(), dead.end(), [](const auto& a, const auto& b) {
        return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec < b.first.tv_sec : a.first.tv_nsec < b.first.tv_nsec;
    });
    for (const auto& [changed, name] : dead) {
        if (!claim_name_no_run_holds(name)) continue;
        // Proved again now that the name is this run's: no run can take it
        // from here on.
        struct timespec now {};
        int other_failure = 0;
        std::error_code removed;
        if (users_temporary_log(name, now) &&
            platform::file_open_by_a_process(name) == platform::open_answer::no &&
            std::filesystem::remove(name, removed) &&
            create_exclusively(name, other_failure)) {
            out_t("\\\\n %% Every name for a temporary LOG file is taken: this run takes the name\\\\n    '" + name +
                  "',\\\\n    and replaces the temporary LOG that an earlier run kept there.");
            fname = name;
            return true;
        }
        drop_claim(name);
    }
    return false;
}

}  // namespace

void zvtmn2(std::string_view suffix, std::string_view nothis, std::string& fname, std::string& errmes) {
    BRANTEL_CALLINFO("ZVTMN2");
    const std::string& folder = temporary_name_folder();
    const std::string tail(suffix);
    const auto in_folder = [&folder](std::string leaf) { return folder.empty() ? leaf : folder + "/" + leaf; };
    const std::string_view avoid = trim_right(nothis);
    int other_failure = 0;
    // The names at which something stands, for a LOG file's last resort.
    std::vector<std::string> taken;
    for (int k = 1; k <= 99; ++k) {
        const std::string digits = std::to_string(k);
        std::string candidate = in_folder(std::string("zvxxx").substr(0, 5 - digits.size()) + digits + tail);
        if (equal_ignoring_case(trim_right(candidate), avoid)) {
            continue;
        }
        if (something_stands_at(candidate)) {
            taken.push_back(candidate);
            continue;
        }
        // A name that another run has claimed is that run's, even in the
        // moment in which it has no file.
        if (!try_claim_output(candidate)) {
            continue;
        }
        if (create_exclusively(candidate, other_failure)) {
            fname = candidate;
            return;
        }
        drop_claim(candidate);
        if (other_failure != 0) {
            break;
        }
    }
    // The last resort, handed out only when this call creates it.
    const std::string fallback = in_folder("zvxxx" + tail);
    // The system's reason when it refused a creation (such as a folder that
    // may not be written); without one, every name was taken.
    const int refused = other_failure;
    if (!equal_ignoring_case(trim_right(fallback), avoid)) {
        if (try_claim_output(fallback)) {
            if (create_exclusively(fallback, other_failure)) {
                fname = fallback;
                return;
            }
            drop_claim(fallback);
        }
        if (something_stands_at(fallback)) taken.push_back(fallback);
    }
    if (other_failure == 0) other_failure = refused;
    if (other_failure == 0 && tail == ".log" && take_over_dead_log(taken, fname)) return;
    out_t("\\\\n %% Unable to find a free name for a temporary file 'zvxxx" + std::string(trim_right(suffix)) +
          "' in " + (folder.empty() ? std::string("the current directory") : "directory '" + folder + "'") + "." +
          (other_failure != 0 ? " (" + system_reason(other_failure) + ")" : std::string()));
    stop_run("ZVTMN2", errmes, "E-No free temporary file name", base::user_err_id);
}

void zvtmpn(std::string_view suffix, std::string& fname, std::string& errmes) {
    BRANTEL_CALLINFO("ZVTMPN");
    zvtmn2(suffix, " ", fname, errmes);
}

void kycmrt2(std::string_view cmffilenametouse, bool& cmrtok, std::string& cmroot, int& lcmroot,
             std::string& errmes) {
    BRANTEL_CALLINFO("KYCMRT2");
    cmrtok = false;
    cmroot.clear();
    lcmroot = 0;
    const int n = nlfnam(cmffilenametouse, llfnam, errmes);
    const std::string_view name = trim_right(cmffilenametouse);
    if (n > 4 && equal_ignoring_case(name.substr(static_cast<size_t>(n - 4)), ".cmf")) {
        cmrtok = true;
        cmroot = std::string(name.substr(0, static_cast<size_t>(n - 4)));
        lcmroot = n - 4;
    }
}

void kycmrt(bool& cmrtok, std::string& cmroot, int& lcmroot, std::string& errmes) {
    BRANTEL_CALLINFO("KYCMRT");
    kycmrt2(base::zvbas1_variables.cmdfil, cmrtok, cmroot, lcmroot, errmes);
}

void kyecmf(std::string& thisfilename, std::string& errmes) {
    BRANTEL_CALLINFO("KYECMF");
    bool cmrtok = false;
    std::string cmroot;
    int lcmroot = 0;
    kycmrt(cmrtok, cmroot, lcmroot, errmes);

    remove_enclosing_quotes(thisfilename, "KYECMF", errmes);
    std::string result;
    const std::string_view key = "<cmf>";
    const std::string& name = thisfilename;
    size_t i = 0;
    while (i < name.size()) {
        if (i + key.size() <= name.size() && equal_ignoring_case(std::string_view(name).substr(i, key.size()), key)) {
            if (!cmrtok) {
                out_t("\\\\n %% You are not allowed to use \"<cmf>\" as a replacement string in your\\\\n"
                      "  Command file since its name does not end with \".cmf\"\\\\n");
                stop_run("KYECMF", errmes, "E-<cmf> replacement not allowed here", base::user_err_id);
            }
            result += cmroot;
            i += key.size();
        } else {
            result += name[i];
            ++i;
        }
    }
    if (trim_right(result).size() > 1024) {
        stop_run("KYECMF", errmes, "E-NEWSTR not long enough", base::prog_err_id);
    }
    thisfilename = result;
}

}  // namespace files
