// Reading one untrusted byte string as a text data file.
#include "tests/fuzz/text_reader_harness.h"

#include <algorithm>
#include <filesystem>

#include "base/reporters.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "input/input.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/batch_run.h"
#include "text_data/text_data.h"

namespace text_fuzz {

namespace {

// Empty until prepare sets it, so prepare must run before the first read_text_bytes. Each case
// overwrites this one file, which means two cases cannot run at the same time in one directory.
std::string input_path;

// Most characters allocated for a section of strings. max_values alone would not bound the memory:
// 65,536 strings of 4,096 characters are 268,435,456 characters. With this limit, strings of that
// length stop at 256.
constexpr std::int64_t max_chars = std::int64_t{1} << 20;

// The values of the section whose how-much-data line has been read, into a
// vector of the pass's kind sized as the file says (as a reader that does not
// know the sizes sizes its vector); false when the section is not read whole
// or is larger than the harness reads.
bool read_values(int unit, pass kind, const std::string& dftopt, const text_data::hmd_result& res,
                 std::string& errmes) {
    // A caller's array has at most 10 dimensions: the general routine's
    // block check refuses a file whose sizes past the tenth are not 1.
    for (int i = 10; i < 15; ++i) {
        // Indices 10 to 14 are the eleventh to fifteenth sizes. The seed many_sizes.txt gives
        // twelve sizes, a 2 and eleven 1s, and so gets past this check.
        if (res.rqsz[static_cast<std::size_t>(i)] != 1) return false;
    }
    std::int64_t total = 1;
    for (int i = 0; i < res.rqdim; ++i) {
        const std::int64_t n = res.rqsz[static_cast<std::size_t>(i)];
        // The limit is tested by division before the multiplication, so the product cannot
        // overflow. For sizes 300 and 300, total is 300 at the second, 65,536 / 300 is 218, and
        // the section is refused. A zero size skips the division and makes total 0, so "0 3 real;"
        // goes on to the reader with an empty vector.
        if (n < 0 || (n > 0 && total > max_values / n)) return false;
        total *= n;
    }
    if (total > max_values) return false;
    const std::size_t count = static_cast<std::size_t>(total);
    std::vector<float> s;
    std::vector<double> d;
    std::vector<std::int32_t> iv;
    std::vector<char> c;
    text_data::read_target t;
    switch (kind) {
        case single_pass:
            s.assign(count, 0.0f);
            t.readintosinglearray = true;
            t.singlearray = s;
            break;
        case double_pass:
            d.assign(count, 0.0);
            t.readintodoublearray = true;
            t.doublearray = d;
            break;
        case integer_pass:
            iv.assign(count, 0);
            t.readintointarray = true;
            t.intarray = iv;
            break;
        default: {
            // Strings as long as the file says, within what the reader takes.
            const std::int32_t len = std::clamp(res.lengthstringsonfile, 1, 4096);
            // With at most 65,536 strings of at most 4,096 characters, this 64-bit product cannot
            // overflow. 300 strings of length 5,000 are clamped to 4,096 each, come to 1,228,800
            // characters and are refused.
            if (total * len > max_chars) return false;
            // One flat block of blanks holds the strings end to end: three strings of length 12
            // take 36 characters.
            c.assign(count * static_cast<std::size_t>(len), ' ');
            t.readintochararray = true;
            t.chararray = c;
            t.lenstringsinmemory = len;
            t.lenstringstoread = len;
            break;
        }
    }
    bool doneok = false;
    text_data::rdricvtx(unit, dftopt, res.rqsz, res.rqdim, t, doneok, errmes);
    return doneok;
}

// Counts into the caller's outcome by reference, so the sections read before a RunEnd is thrown
// stay counted.
void read_pass(pass kind, int& arrays) {
    std::string errmes(base::llerrmes, ' ');
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool ok = false;
    files::opflpn(unit, input_path, "old", "formatted", ok, errmes);
    if (!ok) return;
    while (true) {
        text_data::hmd_request rq;
        rq.acttp = "r";
        rq.actun = unit;
        // Both passes of reals ask for 'r'; they differ only in the array that read_values fills.
        rq.rqdtp = kind == integer_pass ? 'i' : kind == string_pass ? 'c' : 'r';
        rq.knowsz = false;
        text_data::hmd_result res;
        // Made afresh for each section, so that no change to it in one section can reach the next.
        std::string dftopt = "row";
        text_data::txphmd2(rq, dftopt, res, errmes);
        // The end of the file and a line that cannot be used leave the loop the same way; neither
        // sets an end in the outcome.
        if (!res.doneok) break;
        if (!read_values(unit, kind, dftopt, res, errmes)) break;
        ++arrays;
    }
    // The file must be kept, because it is written once per case and the later passes open it
    // again. A RunEnd from the loop skips both of these calls, and the reset after the pass takes
    // their place.
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

}  // namespace

void prepare(const std::string& directory) {
    input_path = directory + "/input.txt";
    fuzz_support::use_work_directory(directory);
    reset_state();
}

void reset_state() {
    fuzz_support::reset_run_state();
    test_support::reset_input_and_startup();
    text_data::reset_text_data();
    test_support::start_batch_run();
}

read_outcome read_text_bytes(std::span<const std::uint8_t> bytes) {
    read_outcome out;
    fuzz_support::write_bytes(input_path, bytes);
    for (int k = 0; k < passes; ++k) {
        try {
            read_pass(static_cast<pass>(k), out.arrays_read[static_cast<std::size_t>(k)]);
        } catch (const base::RunEnd& end) {
            out.end[static_cast<std::size_t>(k)] = end;
        }
        // Runs after a pass that ended in RunEnd too, so the next kind starts from the same state.
        // An exception of another type is not caught here and goes past it to the caller.
        reset_state();
    }
    return out;
}

std::vector<seed_file> write_seed_corpus(const std::string& directory) {
    struct seed {
        seed_file file;
        std::string text;
    };
    // The four numbers follow the order of the passes: singles, doubles, integers, strings.
    // reals.txt has six sections, counting "4 ;", which names no type, and the empty "0 3 real;",
    // so both passes of reals expect 6 and the others 0.
    const std::vector<seed> seeds = {
        {{"reals.txt", {6, 6, 0, 0}},
         "! A comment line first\n"
         "2 3 real row_order header \"ABCD\" longname \"A matrix\" ;\n1 2 3\n4 5 6\n"
         "4 ;\n1 2*0.5 -3e2\n"
         "2 2 real\n col_order;\n1.5 2.5 ! a comment\n3.5, 4.5\n"
         "2 3 real spreadsheet;\n1,2,3, ! the rest is not read\n4 5 6 7\n"
         "2 2 2 real;\n1 2\n3 4\n\n5 6\n7 8\n"
         "0 3 real;\n"},
        {{"integers.txt", {0, 0, 2, 0}}, "3 integer;\n1 -2 3\n2, 2 INTEGER SPREADSHEET;\n1,2\n3,4\n"},
        {{"strings.txt", {0, 0, 0, 2}},
         "3 strings length 12 header \"SSSS\" longname \"Three strings\";\nfirst\nsecond !! bang ! comment\n"
         "third is longer than twelve\n2 2 strings length 4 col_order;\na\nb\nc\nd\n"},
        {{"many_sizes.txt", {1, 1, 0, 0}}, "2 1 1 1 1 1 1 1 1 1 1 1 real;\n1\n2\n"},
        {{"coefficient.txt", {1, 1, 0, 0}}, "2 3 real coefficient XX (REG,COM) ;\n1 2 3\n4 5 6\n"},
    };
    std::vector<seed_file> files;
    for (const seed& s : seeds) {
        fuzz_support::write_bytes(std::filesystem::path(directory) / s.file.name, s.text);
        files.push_back(s.file);
    }
    return files;
}

}  // namespace text_fuzz
