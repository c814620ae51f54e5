// Record-format conversion of unformatted files.
#include "headers/record_format.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "base/clock.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/file_services.h"
#include "files/output_record.h"

namespace headers {

namespace {

// Recognises and converts unformatted sequential files between the Lahey and Fujitsu record
// layouts, streaming one record at a time and checking each record's two lengths against each
// other. The conversion path first asks whether a file is in the other format, then reserves a
// temporary name, then copies the records into it. A single function-local state object holds the
// temporary directory and the names of the copies, so naming, conversion and the final deletion
// share it. Anything that cannot be carried on ends the run through one stop helper, while a file
// that is merely in the wrong format is reported through a result flag.
struct record_format_state {
    // Empty until the first temporary name is needed; after that the directory is reused, so a
    // later change of TEMP has no effect until the state is reset.
    std::optional<std::string> temp_dir;
    // Each name is added as soon as its file exists, before any data goes in, so a conversion that
    // ends the run half way still leaves its copy listed for deletion.
    std::vector<std::string> copies;
};
record_format_state& state() {
    static record_format_state s;
    return s;
}

// The throw keeps the noreturn promise if error_stop comes back; the run then ends with status 4
// for a program error and 1 for every other kind.
[[noreturn]] void stop(std::string_view caller, const std::string& message, int kind) {
    base::error_stop(caller, message, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, message};
}

// Number of marker bytes beyond the first. A marker stores the value times 4 with this count in
// the two low bits, so one byte holds up to 63 (63 * 4 = 252), two up to 16383 and three up to
// 4194303.
int extra_bytes(std::int64_t v) {
    if (v <= 63) return 0;
    if (v <= 16383) return 1;
    if (v <= 4194303) return 2;
    return 3;
}

// Reads bytes; false at the end of the file.
bool get(std::istream& in, unsigned char* p, std::size_t n) {
    in.read(reinterpret_cast<char*>(p), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

// A Lahey leading marker: the length and the extra bytes; false at the end.
bool get_rl(std::istream& in, std::int64_t& rlen, int& rl_size) {
    unsigned char b[4] = {};
    if (!get(in, b, 1)) {
        rlen = rl_size = -1;
        return false;
    }
    rl_size = b[0] & 3;
    if (rl_size > 0 && !get(in, b + 1, static_cast<std::size_t>(rl_size))) stop("GET_RL", "E-Short record marker", base::end_in_read_err_id);
    std::int64_t v = b[0] & 0xFC;
    // Widened before the shift, because a fourth byte moved up by 24 bits can exceed a 32-bit
    // signed integer.
    for (int k = 1; k <= rl_size; ++k) v += static_cast<std::int64_t>(b[k]) << (8 * k);
    rlen = v / 4;
    return true;
}

}  // namespace

// Packs value * 4 + k into k + 1 bytes. For 100, k is 1 and the sum 401 (0x191), giving 0x91 0x01
// as a leading marker and 0x01 0x91 as a trailing one. The reversal puts the byte with the width
// bits last, next to the end of the record, so the marker can be decoded backwards.
std::vector<unsigned char> lahey_marker(std::int64_t value, bool trailing) {
    const int k = extra_bytes(value);
    const std::int64_t x = value * 4 + k;
    std::vector<unsigned char> b;
    for (int i = 0; i <= k; ++i) b.push_back(static_cast<unsigned char>((x >> (8 * i)) & 0xFF));
    if (trailing) std::reverse(b.begin(), b.end());
    return b;
}

// One loop serves three uses: a question looks at the first length only, a read without output
// checks every record, and a read with output also copies them. doneok is true on every return, so
// the verdict is in result, which becomes true at a clean end of file or, for a question, when the
// first length is 4.
void zvtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp, std::string_view wrflnm,
            bool silent, bool& doneok, bool& result, std::string& /*errmes*/) {
    doneok = true;
    result = false;
    if (rdfltp != "laq" && rdfltp != "fuq" && rdfltp != "lah" && rdfltp != "fuj") {
        stop("ZVTCLF", "E-Unexpected RDFLTP", base::prog_err_id);
    }
    // Trailing blanks are cut so that an all-blank type counts as no output: find_last_not_of then
    // gives npos, and adding 1 wraps it to 0.
    const std::string wt(wrfltp.substr(0, std::min<std::size_t>(wrfltp.size(), wrfltp.find_last_not_of(' ') + 1)));
    if (!wt.empty() && wt != "lah" && wt != "fuj") stop("ZVTCLF", "E-Unexpected WRFLTP", base::prog_err_id);
    const bool question = rdfltp == "laq" || rdfltp == "fuq";
    // A question never writes, even when an output type is passed with it.
    const bool writing = !wt.empty() && !question;
    const bool lahey_in = rdfltp == "laq" || rdfltp == "lah";
    const bool lahey_out = wt == "lah";

    std::ifstream in{std::string(rdflnm), std::ios::binary};
    if (!in) {
        if (!silent) base::zv_to_out_n("t", 0, "Unable to open old file \\\\b", std::string(rdflnm));
        return;
    }
    std::ofstream out;
    if (writing) {
        out.open(std::string(wrflnm), std::ios::binary | std::ios::trunc);
        if (!out) {
            if (!silent) base::zv_to_out_n("t", 0, "Unable to open new file \\\\b", std::string(wrflnm));
            return;
        }
        if (lahey_out) out.put(static_cast<char>(0xFD));
    }
    std::string diagnosis;
    unsigned char first = 0;
    if (!get(in, &first, 1)) {
        diagnosis = "This is an emtpy file";
    } else if (lahey_in && first != 0xFD) {
        diagnosis = "This is not a Lahey file";
    } else {
        // The test byte taken above is the file header in a Lahey file and stays consumed. In a
        // Fujitsu file it is already part of the first length, so reading must start again from 0.
        if (!lahey_in) in.seekg(0);
        std::vector<char> buffer;
        while (true) {
            std::int64_t n = 0;
            int k = 0;
            if (lahey_in) {
                if (!get_rl(in, n, k)) {
                    result = true;
                    break;
                }
            } else {
                std::int32_t n4 = 0;
                if (!get(in, reinterpret_cast<unsigned char*>(&n4), 4)) {
                    result = true;
                    break;
                }
                n = n4;
            }
            if (question) {
                result = n == 4;
                break;
            }
            if (n < 0) {
                diagnosis = lahey_in ? "This is not a Lahey file" : "This is not a Fujitsu file";
                break;
            }
            int kout = 0;
            if (writing) {
                if (lahey_out) {
                    const auto m = lahey_marker(n, false);
                    // The width of the marker just written is kept because the trailing marker
                    // counts it. It comes from the output marker, not from the input's k.
                    kout = static_cast<int>(m.size()) - 1;
                    out.write(reinterpret_cast<const char*>(m.data()), static_cast<std::streamsize>(m.size()));
                } else {
                    // A length from a Lahey marker fits: four bytes less the two width bits hold
                    // at most 1073741823.
                    const std::int32_t n4 = static_cast<std::int32_t>(n);
                    out.write(reinterpret_cast<const char*>(&n4), 4);
                }
            }
            // The data, in pieces, so that a damaged length cannot ask for
            // more memory than a piece.
            std::int64_t left = n;
            while (left > 0) {
                const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(left, 1 << 20));
                buffer.resize(piece);
                if (!get(in, reinterpret_cast<unsigned char*>(buffer.data()), piece)) {
                    stop("ZVTCLF", "E-Record shorter than its length in " + std::string(rdflnm), base::end_in_read_err_id);
                }
                if (writing) out.write(buffer.data(), static_cast<std::streamsize>(piece));
                left -= static_cast<std::int64_t>(piece);
            }
            std::int64_t trail = -1;
            if (lahey_in) {
                // The trailing marker holds the data length plus the size of the leading marker,
                // and may be wider than it. With n = 63 the leading marker takes one byte (k = 0),
                // but w = 64 needs two, so its width is worked out afresh from w.
                const std::int64_t w = n + k + 1;
                const int j = extra_bytes(w);
                unsigned char b[4] = {};
                if (!get(in, b, static_cast<std::size_t>(j + 1))) {
                    stop("ZVTCLF", "E-End of file in a record marker of " + std::string(rdflnm), base::end_in_read_err_id);
                }
                // The width bits sit in the last byte. When they disagree with the expected width,
                // trail stays -1, which no accepted length equals, so the record fails the
                // comparison below. Otherwise, for n = 100, bytes 0x01 0x99 give 0x98 + 256 = 408,
                // then 408 / 4 = 102, less the 2 leading bytes = 100.
                if ((b[j] & 3) == j) {
                    std::int64_t v = b[j] & 0xFC;
                    for (int i = 1; i <= j; ++i) v += static_cast<std::int64_t>(b[j - i]) << (8 * i);
                    trail = v / 4 - (k + 1);
                }
            } else {
                std::int32_t t4 = 0;
                if (!get(in, reinterpret_cast<unsigned char*>(&t4), 4)) {
                    stop("ZVTCLF", "E-End of file in a record marker of " + std::string(rdflnm), base::end_in_read_err_id);
                }
                trail = t4;
            }
            // By now the record's leading marker and data are already in the output, so a false
            // result can leave a partial file behind; removing it is up to the caller.
            if (trail != n) {
                diagnosis = lahey_in ? "This is not a Lahey file" : "This is not a Fujitsu file";
                break;
            }
            if (writing) {
                if (lahey_out) {
                    const auto m = lahey_marker(n + kout + 1, true);
                    out.write(reinterpret_cast<const char*>(m.data()), static_cast<std::streamsize>(m.size()));
                } else {
                    const std::int32_t n4 = static_cast<std::int32_t>(n);
                    out.write(reinterpret_cast<const char*>(&n4), 4);
                }
            }
        }
    }
    if (writing) {
        out.close();
        // Stream errors persist, so this one test after close covers every earlier write as well
        // as the last flush.
        if (!out) stop("ZVTCLF", "E-Error writing " + std::string(wrflnm), base::write_err_id);
    }
    // A question answered no on its length leaves diagnosis empty and so prints nothing, even when
    // silent is false.
    if (!result && !silent && !diagnosis.empty()) {
        std::string d = diagnosis;
        d.resize(80, ' ');
        base::zv_to_out_n("t", 0, "\\\\n ", d, ".\\\\n");
    }
}

// Reserves a name by creating the file, then closes it, leaving an empty file for the converter to
// reopen and fill. Only a name already taken leads to another try; any other failure, or a name
// over 512 characters, would recur with the same directory, so the loop stops and the run ends as
// a user error.
void zvlahtmn(std::string_view suffix, std::string& tmpnam, std::string& errmes) {
    auto& s = state();
    if (!s.temp_dir) {
        std::string env;
        int len = 0;
        files::zvgetenv("TEMP", env, len, errmes);
        const std::string value = env.substr(0, std::min<std::size_t>(env.size(), env.find_last_not_of(' ') + 1));
        s.temp_dir = value.empty() ? std::string("/tmp") : value;
    }
    // The names come from the 64-bit generator, which the start of a run seeds;
    // a generator never seeded would give the same name on every try.
    if (base::nd_random_number.s == std::array<std::int64_t, 2>{0, 0}) base::seed_random();
    for (int attempt = 0; attempt < 999999; ++attempt) {
        std::string name = *s.temp_dir + "/zv" + base::random_str_ch19() + std::string(suffix);
        if (name.size() > 512) break;
        // Created exclusively: a name that exists is never reused.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        ::close(fd);
        s.copies.push_back(name);
        tmpnam = name;
        return;
    }
    base::zv_to_out_n("t", 0, " \\\\n %% Unable to find a suitable name to use when\\\\n    converting binary file.",
                      " Please set Environment variable TEMP to point to a\\\\n   simple place such as /tmp and try again.",
                      " [At present, it seems that TEMP points to\\\\n   ", *s.temp_dir, "]\\\\n");
    stop("ZVLAHTMN", "E-Cannot find new temporary file name", base::user_err_id);
}

// The compiler code decides which format counts as native: LF90 reads Lahey files, so the search
// is for Fujitsu ones, and the other accepted codes work the other way round. isconv and convnm
// start as "not converted", so the early return hands back filnam itself.
void zvlahcvb(std::string_view filnam, bool echcon, bool& isconv, std::string& convnm, std::string& errmes) {
    isconv = false;
    convnm = filnam;
    std::string cmpile(6, ' ');
    base::zvccmp(cmpile, errmes);
    const std::string code = cmpile.substr(0, cmpile.find_last_not_of(' ') + 1);
    bool reads_lahey = false;
    if (code == "LF90") {
        reads_lahey = true;
    } else if (code != "LF95" && code != "IF32" && code != "IF64" && code != "GF32" && code != "GF64" &&
               code != "GFUnix" && code != "IF64IT") {
        stop("ZVLAHCVB", "E-Unexpected CMPILE", base::prog_err_id);
    }
    bool doneok = false;
    bool other = false;
    zvtclf(reads_lahey ? "fuq" : "laq", filnam, "", "", true, doneok, other, errmes);
    // Also the way out for a file that could not be opened: the silent question answers false, and
    // the caller goes on with the original name.
    if (!other) return;
    // One conversion: a file whose records do not read in the other format
    // will not read on a second try either. Such a file is the user's, so
    // its failure is a user error that names it; the copy begun is removed.
    std::string tmp;
    bool ok = false;
    zvlahtmn(".tmg", tmp, errmes);
    zvtclf(reads_lahey ? "fuj" : "lah", filnam, reads_lahey ? "lah" : "fuj", tmp, true, doneok, ok, errmes);
    if (!ok) {
        auto& copies = state().copies;
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        // The name leaves the list together with its file, so the list keeps only copies that were
        // completed or are still being written.
        copies.erase(std::remove(copies.begin(), copies.end(), tmp), copies.end());
        const char* from = reads_lahey ? "Fujitsu" : "Lahey";
        base::zv_to_out_n("t", 0, "\\\\n %% File \\\\b\"", std::string(filnam), "\" looks like a ", from,
                          " file but cannot be converted:\\\\n    its record lengths do not agree.",
                          " It may be damaged or not a Header Array file.\\\\n");
        stop("ZVLAHCVB", "E-Could not do file conversion", base::user_err_id);
    }
    isconv = true;
    convnm = tmp;
    if (echcon) {
        const char* from = reads_lahey ? "Fujitsu" : "Lahey";
        const char* to = reads_lahey ? "Lahey" : "Fujitsu";
        base::zv_to_out_n("t", 0, "[Converted ", from, " file \\\\b\"", std::string(filnam), "\" to ", to,
                          " file \\\\b\"", tmp, "\".]");
    }
}

void zvcvbf(std::string_view filnam, bool& isconv, std::string& convnm, std::string& errmes) {
    convnm = filnam;
    isconv = false;
    bool convlf = false;
    bool echcon = false;
    base::zvclf(convlf, echcon, errmes);
    if (convlf) zvlahcvb(filnam, echcon, isconv, convnm, errmes);
}

// omess is changed only on a positive answer; with the switch off, or for another kind of file,
// the caller's value stands.
void zvlahtbf(std::string_view filnam, int& omess, std::string& errmes) {
    bool testlf = false;
    base::zvtlf(testlf, errmes);
    if (!testlf) return;
    bool doneok = false;
    bool lahey = false;
    zvtclf("laq", filnam, "", "", true, doneok, lahey, errmes);
    if (lahey) omess = 22;
}

const std::vector<std::string>& converted_copies() { return state().copies; }

// Removal errors go into ec and are ignored, so a copy that is already gone does not keep the rest
// from being deleted. Clearing the list makes a second call harmless.
void delete_converted_copies() {
    for (const std::string& name : state().copies) {
        std::error_code ec;
        std::filesystem::remove(name, ec);
        files::forget_output_identity(name);
    }
    state().copies.clear();
}

void reset_record_format() {
    // The copies must be deleted before their names are forgotten, since the list is the only
    // record of them here.
    delete_converted_copies();
    state().temp_dir.reset();
}

}  // namespace headers
