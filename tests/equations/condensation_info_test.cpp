// The Condensation Information file of the small condensed model: its status
// tables and counts, the matching of equations to variables ending in the
// automatic closure, the warning form after a size difference and an
// unmatched equation, and the failures (no file, bad status, a write that
// fails), none of which leaves a file or ends the run as a success.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "equations/condensation_info.h"
#include "tests/equations/condensed_model.h"
#include "tests/files/file_layer_fixture.h"

namespace condensation_info_test {

using Lines = std::vector<std::string>;

std::string sp(std::size_t n) { return std::string(n, ' '); }

Lines lines_of(const std::string& text) {
    Lines out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

class CondensationInfo : public files_test::FileLayer {
protected:
    condensed_model::model m;
    std::string errmes = std::string(70, ' ');

    void SetUp() override {
        files_test::FileLayer::SetUp();
        condensed_model::reset_tables();
    }
    void TearDown() override {
        condensed_model::reset_tables();
        files_test::FileLayer::TearDown();
    }

    void write(const std::string& name) {
        m.install();
        const auto& vc = model_tables::vc;
        const auto& eq = model_tables::eq;
        equations::kycnsi(name, vc.mmnvc, vc.numvc, vc.vcnam.values(), vc.ncp.values(), vc.vcstat.values(), eq.mmneq,
                          eq.numeq, eq.eqnam.values(), eq.neq.values(), eq.eqstat.values(), errmes);
    }
    // How a call ends the run: its exit status and message (-1 and "" when
    // it returns).
    template <class F>
    static base::RunEnd ending(F&& call) {
        base::RunEnd end{-1, ""};
        ::testing::internal::CaptureStdout();
        try {
            call();
        } catch (const base::RunEnd& e) {
            end = e;
        }
        ::testing::internal::GetCapturedStdout();
        return end;
    }
    void fresh_run() {
        reset_all();
        condensed_model::reset_tables();
        files::register_file_layer_with_base();
    }
    // The lines from the first that equals `from` to the end.
    static Lines tail(const Lines& all, const std::string& from) {
        const auto it = std::find(all.begin(), all.end(), from);
        return Lines(it, all.end());
    }
};

const std::string equals52(52, '='), equals46(46, '='), equals54(54, '=');
const std::string pair_head = " Linear Variable Size  Equation" + sp(8) + "Size";
const std::string rule = " --------------- ----  --------" + sp(8) + "----";

TEST_F(CondensationInfo, StatusTablesCountsAndAutomaticClosure) {
    const std::string out = output_of([&] { write("model.cdi"); });
    const Lines expected{
        equals52,
        "Final status of Equations (in decreasing size order)",
        equals52,
        "      Equation name   |   Size     | Status of equation",
        "----------------------|------------|--------------------",
        " E_x" + sp(17) + " | " + sp(9) + "6 |In condensed system",
        " E_p_X" + sp(15) + " | " + sp(9) + "2 |In condensed system",
        " E_z" + sp(17) + " |[" + sp(9) + "3]|ELIMINATED from system",
        " E_y" + sp(17) + " |[" + sp(9) + "1]|Used for BACKSOLVING",
        "",
        " Number of equations in condensed system is 8",
        equals46,
        "Status of Variables (in decreasing size order)",
        equals46,
        "    Variable     |  Size      | Status of variable",
        "-----------------|------------|--------------------",
        " x" + sp(14) + " | " + sp(9) + "6 | In condensed system",
        " q" + sp(14) + " | " + sp(9) + "3 | In condensed system",
        " p_X" + sp(12) + " | " + sp(9) + "2 | In condensed system",
        " z" + sp(14) + " |[" + sp(9) + "3]| SUBSTITUTED out",
        " w" + sp(14) + " |[" + sp(9) + "2]| OMITTED",
        " y" + sp(14) + " |[" + sp(9) + "1]| BACKSOLVED for",
        "",
        "",
        " Number of variables in condensed system is 11",
        " Number of extra variables from backsolving is 1",
        " ",
        " ",
        equals54,
        "Matching Variables to Equations (for closure analysis)",
        equals54,
        " ",
        "Only variables and equations in the condensed system are",
        "compared -- not those substituted, backsolved or omitted.",
        " ",
        "======== Direct or 1-to-1 Equation to Variable Matching",
        " ",
        pair_head,
        rule,
        " p_X" + sp(16) + "2  E_p_X" + sp(14) + "2",
        " x" + sp(18) + "6  E_x" + sp(16) + "6",
        " ",
        " So far, found 0 size differences.",
        " ",
        " ======== Loosely Matching one or more Equations to one Variable",
        " ",
        pair_head,
        rule,
        " ",
        " Found 0 size differences.",
        " ",
        " ======== Unmatched Equations",
        " ",
        " ",
        " Found 0 unmatched equations.",
        " ",
        "======== Unmatched Variables: maybe exogenous",
        " ",
        "ALL equations were matched by name and size to variables.",
        "Hence, the list below of unmatched variables may serve as",
        "a valid closure of the model. It is formatted so that you",
        "can paste it straight into your CMF file.",
        " ",
        "  Exogenous    ! Automatic closure generated at runtime",
        "! Variable" + sp(7) + "Size      Description",
        " q" + sp(13) + "!     3 quantity by region",
        " ;",
        "Rest endogenous; ! end of automatic closure",
    };
    EXPECT_EQ(lines_of(read_file("model.cdi")), expected);

    // The counts reach the terminal too, and the report names its file.
    const Lines terminal = lines_of(out);
    for (const char* line : {"  Number of equations in condensed system is 8",
                                    "  Number of variables in condensed system is 11",
                                    "  Number of extra variables from backsolving is 1"}) {
        EXPECT_NE(std::find(terminal.begin(), terminal.end(), line), terminal.end()) << line << "\n" << out;
    }
    EXPECT_NE(out.find("Condensation Information file is"), std::string::npos) << out;
    EXPECT_FALSE(connected(51));
}

TEST_F(CondensationInfo, LooseGroupsLevelsNamesAndTheWarningForm) {
    // p_X meets E_X through its levels coefficient X; xx collects E_xxa and
    // E_xxb, whose sizes add up to 5, not 6; E_other finds no variable.
    m.vars = {
        {"p_X", 'c', {1}, 1, "", "price of X"},
        {"xx", 'c', {1, 2}, 0, "", "xx"},
        {"q", 'c', {2}, 0, "", "quantity by region"},
    };
    m.coefs = {{"X", 1}};
    m.eqs = {{"E_X", 'c', {1}}, {"E_xxa", 'c', {1}}, {"E_xxb", 'c', {2}}, {"E_other", 'c', {2}}};
    output_of([&] { write("model.cdi"); });
    const Lines expected{
        "======== Direct or 1-to-1 Equation to Variable Matching",
        " ",
        pair_head,
        rule,
        " p_X" + sp(16) + "2  E_X" + sp(16) + "2",
        " ",
        " So far, found 0 size differences.",
        " ",
        " ======== Loosely Matching one or more Equations to one Variable",
        " ",
        pair_head,
        rule,
        " xx" + sp(17) + "6  E_xxa" + sp(14) + "2",
        " " + sp(22) + "E_xxb" + sp(14) + "3",
        " Var size:" + sp(10) + "6  Equ total size:" + sp(4) + "5 DIFFERENT!",
        " ",
        " ",
        " Found 1 size differences.",
        " ",
        " ======== Unmatched Equations",
        " ",
        " Equation" + sp(8) + "Size",
        // The rule of the pair heads, cut to the width of the equation head.
        rule.substr(0, 21),
        " E_other" + sp(12) + "3",
        " ",
        " Found 1 unmatched equations.",
        " ",
        "======== Unmatched Variables: maybe exogenous",
        " ",
        " 1 equations were NOT matched to variables.",
        " 1 equations did NOT have matching size.",
        "Hence, the list below of unmatched variables will NOT be",
        "a valid closure of the model.",
        " q" + sp(13) + "!     3 quantity by region",
    };
    EXPECT_EQ(tail(lines_of(read_file("model.cdi")), expected.front()), expected);
}

TEST_F(CondensationInfo, TrunceqRemovesThePrefix) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"E_XYZ     ", "XYZ       "},
        {"E_$ABC    ", "ABC       "},
        {"E_$       ", "$         "},  // three characters: only "E_" goes
        {"E_A       ", "A         "},
        {"E_        ", "E_        "},  // too short: unchanged
        {"XE_A      ", "XE_A      "},
    };
    for (const auto& [name, result] : cases) EXPECT_EQ(equations::trunceq(name), result) << name;
}

// Caps the size of any file this process writes, while it lives; a write past
// the cap fails instead of raising SIGXFSZ.
class file_size_cap {
public:
    explicit file_size_cap(rlim_t bytes) {
        ok_ = getrlimit(RLIMIT_FSIZE, &old_limit_) == 0;
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_limit_;
        small.rlim_cur = bytes;
        ok_ = ok_ && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~file_size_cap() {
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        signal(SIGXFSZ, old_handler_);
    }
    file_size_cap(const file_size_cap&) = delete;
    file_size_cap& operator=(const file_size_cap&) = delete;
    bool ok() const { return ok_; }

private:
    struct rlimit old_limit_ {};
    void (*old_handler_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(CondensationInfo, FailuresEndTheRunAndLeaveNoFile) {
    struct failure_case {
        const char* what;
        std::string file;
        char e_z_status;            // E_z's status letter ('e' in the model)
        bool capped;                // no file may grow past 1000 bytes
        std::string message;
        bool message_begins;        // the message only begins with the text above
        int exit_code;              // 0: any status that ends the run
    };
    const std::vector<failure_case> cases{
        {"a name that cannot be opened: a user error", "no/such/dir/model.cdi", 'e', false,
         "E-Unable to open Condensation Info file", false, 1},
        {"a status letter that the report does not know: a program error", "bad.cdi", 'x', false,
         "E-Invalid equation status value: x", false, 4},
        // The report (about 2700 bytes) fails part way, while the captured
        // terminal output stays below the limit.
        {"a write that fails", "full.cdi", 'e', true, "E-Error writing Condensation Information file", true, 0},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front()) fresh_run();
        m.eqs[3].stat = c.e_z_status;
        base::RunEnd end{-1, ""};
        if (c.capped) {
            const file_size_cap cap(1000);
            ASSERT_TRUE(cap.ok());
            end = ending([&] { write(c.file); });
        } else {
            end = ending([&] { write(c.file); });
        }
        EXPECT_EQ(c.message_begins ? end.message.substr(0, c.message.size()) : end.message, c.message);
        if (c.exit_code == 0) {
            EXPECT_NE(end.exit_code, 0);
            EXPECT_NE(end.exit_code, -1);
        } else {
            EXPECT_EQ(end.exit_code, c.exit_code);
        }
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

}  // namespace condensation_info_test
