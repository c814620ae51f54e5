// Compiling one untrusted byte string as a statement's token cells.
#include "tests/fuzz/token_compiler_harness.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "extra_statements/compiler/compiler.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/batch_run.h"
#include "tests/support/token_statement.h"

namespace token_compiler_fuzz {

namespace {

// Most cells a case compiles: a header of the table file may be any length,
// and the compiler's own checks are under test, not the time it takes.
constexpr std::size_t max_cells = 4096;

// The model the cells are read against.
const test_support::toy_model& model() {
    // Built at the first call and shared by all later cases. It is const, and reset_state does not
    // touch it.
    static const test_support::toy_model m;
    return m;
}

// Chosen by the third header byte modulo 4: 1 gives "ud", and 6 gives "bs" just as 2 does.
constexpr std::array<std::string_view, 4> kinds = {"fm", "ud", "bs", "sm"};

// What the report does with a statement's cells before it compiles them:
// finds the right-hand side after ":=" and marks the coefficients, mappings
// and variables used there.
void walk_like_the_report(const std::vector<std::string>& cells, std::string& errmes) {
    // Positions passed to the token readers count from 1, so n is the last cell and pos > n means
    // that the cells are used up.
    const int n = static_cast<int>(cells.size());
    const std::span<const std::string> array(cells);
    int pos = 1, nxtpos = 1;
    bool rhs = false;
    while (pos <= n) {
        std::string tktp, tkop, chr(24, ' ');
        int tkint = 0, tkos = 0, lchar = 0;
        extra_statements::fhnxpt(0, n, array, pos, n, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
        // Moves on before the operator is tested, so that at the break pos already stands on the
        // first cell after ":=". The loop ends only because the reader moves nxtpos forward.
        pos = nxtpos;
        if (tktp == "op" && base::trim_right(tkop) == ":=") {
            rhs = true;
            break;
        }
    }
    // Without a ":=", or with nothing after it, there is no right-hand side to mark.
    if (!rhs || pos > n) return;
    const test_support::toy_model& m = model();
    // One flag for each name, "n" until marked "y". The "rv" and "mp" calls mark the same csflags,
    // while "vv" has its own list. The flags are dropped on return, since the walk is made only to
    // run the readers over the cells.
    std::vector<std::string> csflags(m.csnam.size(), "n"), vcflags(m.vcnam.size(), "n");
    extra_statements::fhtoix(0, n, array, pos, n, "rv", "y", static_cast<int>(csflags.size()), csflags, errmes);
    extra_statements::fhtoix(0, n, array, pos, n, "mp", "y", static_cast<int>(csflags.size()), csflags, errmes);
    extra_statements::fhtoix(0, n, array, pos, n, "vv", "y", static_cast<int>(vcflags.size()), vcflags, errmes);
}

}  // namespace

// Must run once before the first compile; after that compile_bytes calls it at the end of each
// case. The compiler's own stacks are reset here besides the state of the run.
void reset_state() {
    fuzz_support::reset_run_state();
    test_support::reset_input_and_startup();
    test_support::start_batch_run();
    extra_statements::fhstack.reset();
    extra_statements::fhjwim.reset();
    extra_statements::fhrw.reset();
}

// Only a RunEnd becomes part of the outcome. Any other exception, the logic_error below included,
// leaves the function before the reset and reaches the caller.
compile_outcome compile_bytes(std::span<const std::uint8_t> bytes) {
    compile_outcome out;
    case_header h;
    // An input under three bytes keeps the default header and has no cells, but it is still
    // compiled, with n = 0.
    if (bytes.size() >= 3) h = {bytes[0], bytes[1], bytes[2]};
    const std::span<const std::uint8_t> body = bytes.size() >= 3 ? bytes.subspan(3) : std::span<const std::uint8_t>();
    std::vector<std::string> cells;
    // A tail shorter than a cell is dropped: 13 bytes are a header, two cells and two bytes left
    // over. Bytes past 3 + 4 * 4,096 = 16,387 are not looked at.
    for (std::size_t k = 0; k + 4 <= body.size() && cells.size() < max_cells; k += 4) {
        cells.emplace_back(reinterpret_cast<const char*>(body.data() + k), 4);
    }
    // The modulo makes every byte value a valid index, so no input is turned away for its header.
    const std::string_view operation =
        extra_statements::searched_operation_codes[h.operation % extra_statements::searched_operations];
    const int occurrence = h.occurrence;
    // Only the operation searched for gets the occurrence number; the other operations get 0. For
    // "sqrt" and occurrence 2, wanted("sqrt") is 2 and wanted("divz") is 0.
    auto wanted = [&](std::string_view code) { return code == operation ? occurrence : 0; };
    const std::string_view kind = kinds[h.kind % kinds.size()];
    try {
        std::string errmes(70, ' ');
        // Inside the try because the walk can end the run as well; the cells are then not
        // compiled.
        walk_like_the_report(cells, errmes);
        const int n = static_cast<int>(cells.size());
        // Ten entries for each cell, so at most 40,960. Both calls for room come before the loop
        // that writes entries 1 to n.
        extra_statements::fhavek("p", 10 * n, 10 * n, errmes);
        extra_statements::vesk_room(n, errmes);
        // The compiler is handed the range 1 to n and not the cells themselves, so they must lie
        // on the stack first. Cell 0 of the vector goes to entry 1.
        for (int p = 1; p <= n; ++p) extra_statements::fhstack.vesk(p) = cells[static_cast<std::size_t>(p - 1)];
        const test_support::toy_model& m = model();
        const std::vector<char> vkeep(m.vcnam.size(), 'k');
        bool isdvbz = false, found = false;
        int anxst = 0, anxend = 0, nquant = 0, expend = 0, len1 = 0, len2 = 0;
        extra_statements::fhrwov2("kyjw", 1, kind, 0, false, "check", 1, n, 2, vkeep, false, isdvbz, 1, anxst,
                                  anxend, 1, nquant, m.names, m.cstp, false, true, operation, wanted("divz"),
                                  wanted("power"), wanted("log10"), wanted("loge"), wanted("sqrt"), wanted("logn"),
                                  wanted("clogn"), found, expend, len1, len2, errmes);
        out.compiled = true;
        out.found = found;
        if (found) {
            // The operands the report would show lie on the value stack.
            const int first = expend - len1 - len2 + 1;
            // The two operands end at expend, one after the other: with expend 9 and lengths 2 and
            // 3 they fill entries 5 to 9. The lengths are tested on their own because a negative
            // one could be hidden by the other in the sum, as -2 and 5 would be.
            if (first < 1 || expend > extra_statements::fhstack.tpvesk || len1 < 0 || len2 < 0) {
                throw std::logic_error("the operands of the occurrence found are not on the value stack");
            }
        }
    } catch (const base::RunEnd& end) {
        out.end = end;
    }
    // Reached after a normal compile and after a RunEnd alike. The outcome holds its own values by
    // now, so the reset cannot change it.
    reset_state();
    return out;
}

// The reverse of the split in compile_bytes: three header bytes, then four for each cell. A
// shorter cell is filled with blanks, as "R+" becomes "R+  ", and characters past the fourth are
// dropped.
std::vector<std::uint8_t> case_bytes(const case_header& header, const std::vector<std::string>& cells) {
    std::vector<std::uint8_t> bytes{header.operation, header.occurrence, header.kind};
    for (const std::string& c : cells) {
        for (std::size_t k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(k < c.size() ? c[k] : ' '));
    }
    return bytes;
}

using writer = test_support::statement_cells;

std::vector<seed_file> write_seed_corpus(const std::string& directory) {
    struct seed {
        std::string name;
        case_header header;
        writer w;
        bool found;
    };
    std::vector<seed> seeds;
    {
        // The worked formula: over all i in S, x(i) := a(i) / b(i).
        writer w;
        w.op("BFM").over_i("ALL").cs_i(test_support::cs_x).op(":=").cs_i(test_support::cs_a).op("/");
        w.cs_i(test_support::cs_b).op("EALL").op("EFM");
        seeds.push_back({"division.cells", {0, 1, 0}, w, true});
    }
    {
        // A sum with a condition, a conditional expression and a power:
        // P := SUM(i,S: a(i) GT 0, a(i) / b(i)) + IF(Q NE 0, R ^ 2 / Q).
        writer w;
        w.words("BFM P :=").over_i("RSUM").op("BCOND").cs_i(test_support::cs_a).words("GT #0 ECOND");
        w.cs_i(test_support::cs_a).op("/").cs_i(test_support::cs_b).words("ESUM R+");
        w.words("BCE BCOND Q NE #0 ECOND R ^ #2 / Q ECE EFM");
        seeds.push_back({"sum_condition_power.cells", {1, 1, 0}, w, true});
        // The same cells with another header: the formula divides twice, in the sum and in the IF,
        // so a second occurrence is found.
        seeds.push_back({"sum_condition_second_division.cells", {0, 2, 0}, w, true});
    }
    {
        // Functions: an update P := SQRT(LOGE(Q) + LOG10(R)) * LOGNORMAL(S) - CUMLOGNORMAL(T).
        auto open_call = [](writer& w, std::string_view name) { w.fn(name).op("(").op("BFARG"); };
        writer w;
        w.words("BUD P :=");
        // SQRT is opened by hand because its argument holds two more calls; the "EFARG )" on the
        // next line closes it and must stay paired with it.
        open_call(w, "SQRT");
        w.call("LOGE", "Q").words("R+").call("LOG10", "R").words("EFARG ) *").call("LOGNORMAL", "S");
        w.words("R-").call("CUMLOGNORMAL", "T").words("EUD");
        seeds.push_back({"functions_sqrt.cells", {2, 1, 1}, w, true});
        seeds.push_back({"functions_loge.cells", {3, 1, 1}, w, true});
        seeds.push_back({"functions_clogn.cells", {6, 1, 1}, w, true});
        // LOG10 occurs once in the formula, so the search for a second one finds nothing although
        // the cells compile. This is the only seed that expects false.
        seeds.push_back({"functions_no_second_log10.cells", {4, 2, 1}, w, false});
    }
    {
        // A backsolve of a variable: v := (P - Q) / -R, with a product over i.
        writer w;
        // "R-" is the minus between P and Q, and "RN" the sign in front of R. Kind 2 in the header
        // selects "bs".
        w.words("BEQ v := ( P R- Q ) / RN R *").over_i("RPROD").cs_i(test_support::cs_a).words("EPROD EEQ");
        seeds.push_back({"backsolve.cells", {0, 1, 2}, w, true});
    }
    std::vector<seed_file> files;
    for (const seed& s : seeds) {
        fuzz_support::write_bytes(std::filesystem::path(directory) / s.name, case_bytes(s.header, s.w.cells()));
        files.push_back({s.name, s.found});
    }
    return files;
}

}  // namespace token_compiler_fuzz
