// wqiflg: what the user is told after each kernel flag, and how the run goes
// on or ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/termination.h"
#include "lu/wqiflg.h"
#include "tests/base/run_capture.h"

namespace wqiflg_test {

using Lines = std::vector<std::string>;

// Storage names as the two kinds of step solver pass them.
const std::string namec48 = "MMNZ1 declared in the main program";
const std::string namer48 = "MMNZ";
const std::string namec28 = "MMNZ1 declared in main program";
const std::string namer28 = "MMNZ declared in the main program";

const std::string not_enough = "\\\\n  %% Not enough memory has been allocated to carry out";
const std::string lu_line = "    the LU decomposition of the left-hand-side matrix.";
const Lines ky_note = {
    "\\\\n  You should edit this Myrax-generated program to make this change or\\\\n   rerun Myrax and choose Code "
    "option CDM to set the desired values.",
    "  In either case you must then recompile and relink\\\\n   the program before running it again."};

struct call {
    std::string caller = "ky";
    std::string whichr;
    int iflag = 0;
    int info1 = 0;
    std::string calctp = "1";
    int licn = 0, lirn = 0, minicn = 0, minirn = 0;
    std::string namec = {};
    std::string namer = {};
    // INFO(3), INFO(4), INFO(5), INFO(10)
    int info3 = 0, info4 = 0, info5 = 0, info10 = 0;
};

struct stop_of_run {
    int kind;
    std::string message;
};

struct expected {
    Lines messages = {};  // texts handed to the output routine, in order
    std::optional<stop_of_run> stop = std::nullopt;
    bool lhsing = false;
};

struct outcome {
    run_capture::Captured out;
    std::string errmes;
    bool lhsing = false;
};

Lines without_times(Lines lines) {
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("  Total elapsed time"); });
    return lines;
}

outcome run(const call& c) {
    run_capture::reset_run();
    lu::kysin1.reset();
    outcome o;
    o.errmes = std::string(70, ' ');
    sparse::ma48_info info;
    info(1) = c.info1;
    info(3) = c.info3;
    info(4) = c.info4;
    info(5) = c.info5;
    info(10) = c.info10;
    o.out = run_capture::capture([&] {
        lu::wqiflg(c.caller, c.whichr, c.iflag, info, c.calctp, c.licn, c.namec, c.lirn, c.namer, c.minicn,
                   c.minirn, o.errmes);
    });
    o.out.terminal = without_times(o.out.terminal);
    o.lhsing = lu::kysin1.lhsing;
    return o;
}

// The terminal as it must look: the messages written in order, then the stop
// of WQIFLG (when there is one) with its text and kind.
Lines reference(const expected& e) {
    run_capture::reset_run();
    const run_capture::Captured out = run_capture::capture([&] {
        BRANTEL_CALLINFO("WQIFLG");
        for (const std::string& m : e.messages) base::zv_to_out_1("t", 0, base::str(m));
        if (e.stop) base::error_stop("WQIFLG", e.stop->message, e.stop->kind);
    });
    run_capture::reset_run();
    return without_times(out.terminal);
}

int exit_of(int kind) { return kind == base::prog_err_id ? 4 : 1; }

void check(const call& c, const expected& e, const std::string& what) {
    const outcome o = run(c);
    const Lines want = reference(e);
    EXPECT_EQ(o.out.terminal, want) << what;
    EXPECT_EQ(o.lhsing, e.lhsing) << what;
    if (e.stop) {
        ASSERT_TRUE(o.out.end.has_value()) << what;
        EXPECT_EQ(o.out.end->exit_code, exit_of(e.stop->kind)) << what;
        EXPECT_EQ(o.out.end->message, e.stop->message) << what;
        EXPECT_EQ(o.errmes, base::pad_to(e.stop->message, 70)) << what;
    } else {
        EXPECT_FALSE(o.out.end.has_value()) << what;
    }
}

Lines join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Wqiflg : public run_capture::RunTest {
protected:
    void TearDown() override {
        lu::kysin1.reset();
        base::reset_error_contexts();
        run_capture::RunTest::TearDown();
    }
};

const std::string structurally = "\\\\n  %% Left-hand-side matrix is STRUCTURALLY singular.";
const Lines structural_lines = {structurally,
                                "   This indicates that either the exogenous/endogenous split is not",
                                "    appropriate or else there is an error in the model implementation."};
const std::string numerically = "\\\\n  %% Left-hand-side matrix is NUMERICALLY singular.";
const stop_of_run structural_stop{base::user_err_id, "E-LHS structurally singular"};
const stop_of_run numerical_stop{base::user_err_id, "E-LHS numerically singular"};

TEST_F(Wqiflg, SingularLhs) {
    struct Case {
        const char* what;
        call c;
        expected e;
    };
    const Case cases[] = {
        {"MA28A -1", {.whichr = "ma28a", .iflag = -1}, {structural_lines, structural_stop, true}},
        {"MA48A -4 gives the structural rank",
         {.whichr = "ma48a", .info1 = -4, .info10 = 7},
         {join(structural_lines, {"   (Structural rank is 7.)"}), structural_stop, true}},
        {"MA28A -2", {.whichr = "ma28a", .iflag = -2}, {{numerically}, numerical_stop, true}},
        {"MA48B 2 gives the numerical rank",
         {.whichr = "ma48b", .info1 = 2, .info5 = 5},
         {{numerically, "  (Numerical rank seems to be 5.)"}, numerical_stop, true}},
        {"MA48A 2 is numerically singular too",
         {.whichr = "ma48a", .info1 = 2, .info5 = 4},
         {{numerically, "  (Numerical rank seems to be 4.)"}, numerical_stop, true}},
        {"MA48B -4 is a kernel error, not a singular matrix",
         {.whichr = "ma48b", .info1 = -4},
         {{"\\\\n  After call to ma48b, INFO(1) = -4."},
          stop_of_run{base::user_err_id, "E--Problem detected in MA48A/MA48B"},
          false}},
    };
    for (const Case& k : cases) check(k.c, k.e, k.what);
}

// The analysis flag is a set of bits: 1 duplicates summed, 2 rank deficient,
// 4 entries dropped or a dense switch.
TEST_F(Wqiflg, AnalysisFlagBits) {
    const auto with = [](int info1) { return call{.whichr = "ma48a", .info1 = info1, .info5 = 3}; };
    const Lines rank = {numerically, "  (Numerical rank seems to be 3.)"};
    check(with(1), {{}, std::nullopt, false}, "duplicates alone go on quietly");
    check(with(3), {rank, numerical_stop, true}, "duplicates and rank deficiency");
    check(with(6), {rank, numerical_stop, true}, "dropped entries and rank deficiency");
    check(with(7), {rank, numerical_stop, true}, "all three");
    check(with(4), {{"  [After call to ma48a, INFO(1) = 4.]"}, std::nullopt, false}, "dropped entries");
    check(with(5), {{"  [After call to ma48a, INFO(1) = 5.]"}, std::nullopt, false}, "dropped and duplicates");
    check(with(9),
          {{"\\\\n  After call to ma48a, INFO(1) = 9."}, stop_of_run{base::user_err_id, "E--Problem detected in MA48A/MA48B"},
           false},
          "a value beyond the bits");
    check(call{.whichr = "ma48b", .info1 = 1},
          {{"\\\\n  After call to ma48b, INFO(1) = 1."}, stop_of_run{base::user_err_id, "E--Problem detected in MA48A/MA48B"},
           false},
          "MA48B knows no bits");
}

TEST_F(Wqiflg, StorageKnownSize) {
    check(call{.whichr = "ma28a", .iflag = -5, .calctp = "m", .licn = 100, .minicn = 250, .namec = namec28,
               .namer = namer28},
          {join({not_enough, lu_line, "    (IFLAG returned from MA28A has the value -5.)",
                 "\\\\n  The parameter MMNZ1 declared in main program must be increased\\\\n   from its present value of "
                 "100 to 250.",
                 "  (Increasing to this value will ensure completion of the LU decomposition",
                 "   for the current step of your multi-step calculation, but it may need to \\\\n   be more for "
                 "subsequent steps.)"},
                ky_note),
           stop_of_run{base::user_err_id, "E-Must increase MMNZ1 declared in main program"}},
          "MA28A -5, multi-step, this program");
    check(call{.caller = "wq", .whichr = "ma48b", .info1 = -3, .calctp = "1", .licn = 50, .namec = namec48,
               .namer = namer48, .info4 = 900},
          {{not_enough, lu_line, "    (INFO(1) returned from MA48B has the value -3.)",
            "\\\\n  The parameters MMNZ and MMNZ1 declared in the main program\\\\n   must be increased from their "
            "present value to 900."},
           stop_of_run{base::user_err_id, "E-Must increase MMNZ1 declared in the main program"}},
          "MA48B -3, one step, a sibling program");
}

TEST_F(Wqiflg, StorageLowerBound) {
    const std::string however_1234 = "  However the value 1234 may not be large enough to ensure completion of";
    const std::string suggest = "   the LU decomposition, so we suggest using a larger value if possible.";
    const std::string header = not_enough + "\\\\n" + lu_line;
    // 87 characters before the cut to 70.
    const std::string ma28_both = "E-Must increase MMNZ1 declared in main program and/or MMNZ declared in";
    check(call{.whichr = "ma48a", .info1 = -3, .calctp = "m", .namec = namec48, .namer = namer48, .info3 = 1234},
          {join({header, "   (INFO(1) returned from MA48A has the value -3.)",
                 "\\\\n  The parameters MMNZ and MMNZ1 declared in the main program\\\\n   must be increased from "
                 "their present value to 1234.",
                 however_1234, suggest},
                ky_note),
           stop_of_run{base::user_err_id, "E-Must increase MMNZ1 declared in the main program and/or MMNZ"}},
          "MA48A -3: no multi-step note");
    check(call{.caller = "jw", .whichr = "ma28a", .iflag = -6, .licn = 10, .lirn = 5, .minicn = 20, .minirn = 8,
               .namec = namec28, .namer = namer28},
          {{header, "   (IFLAG returned from MA28A has the value -6.)",
            "\\\\n  The parameter MMNZ1 declared in main program must be increased\\\\n   from its present value of 10 "
            "to 20.",
            "  However the value 20 may not be large enough to ensure completion of", suggest,
            header + "\\\\n   (IFLAG returned from MA28A has the value -6.)",
            "\\\\n  The parameter MMNZ declared in the main program must be increased\\\\n   from its present value of "
            "5 to 8.",
            "  However the value 8 may not be large enough to ensure completion of", suggest},
           stop_of_run{base::user_err_id, ma28_both}},
          "MA28A -6, both sizes short");
    check(call{.whichr = "ma28a", .iflag = -4, .licn = 30, .lirn = 30, .minicn = 20, .minirn = 8,
               .namec = namec28, .namer = namer28},
          {ky_note, stop_of_run{base::user_err_id, ma28_both}}, "MA28A -4, neither size short");
}

TEST_F(Wqiflg, KernelErrorsAndQuietFlags) {
    const stop_of_run ma28_problem{base::user_err_id, "E--Problem detected in MA28A"};
    check(call{.whichr = "ma28a", .iflag = 3}, {{"\\\\n  After call to MA28A, IFLAG = 3."}, ma28_problem},
          "MA28A positive");
    check(call{.whichr = "ma28a", .iflag = -7}, {{"\\\\n  After call to MA28A, IFLAG = -7."}, ma28_problem},
          "MA28A other negative");
    check(call{.caller = "??", .whichr = "ma48c", .info1 = -1, .calctp = "?"},
          {{"\\\\n  After call to MA48C, INFO(1) = -1."}, stop_of_run{base::user_err_id, "E--Problem detected in MA48C"}},
          "MA48C other");
    for (const char* kernel : {"ma28a", "ma48a", "ma48b", "ma48c"}) {
        check(call{.whichr = kernel}, {}, std::string("zero flag of ") + kernel);
    }
}

TEST_F(Wqiflg, RefinementNotConvergedIsACountedWarning) {
    const outcome o = run(call{.caller = "", .whichr = "ma48c ", .info1 = -8, .calctp = ""});
    EXPECT_EQ(o.out.terminal,
              reference({{"\\\\n %%WARNING. Iterative refinement in MA48C has not converged.\\\\n   The LHS matrix may "
                          "be very ill-conditioned."}}));
    EXPECT_FALSE(o.out.end.has_value());
    EXPECT_EQ(o.errmes, base::pad_to("W-Iterative refinement in MA48C did not converge", 70));
    EXPECT_FALSE(o.lhsing);
    // run() left the count in place: the end-of-run summary shows it.
    run_capture::reset_run();
    lu::kysin1.reset();
    sparse::ma48_info info;
    info(1) = -8;
    std::string errmes;
    const run_capture::Captured end = run_capture::capture([&] {
        lu::wqiflg("ky", "ma48c", 0, info, "1", 0, "", 0, "", 0, 0, errmes);
        base::zvstop("");
    });
    EXPECT_NE(std::find(end.terminal.begin(), end.terminal.end(), "  (There was 1 accuracy warning.)"),
              end.terminal.end());
}

TEST_F(Wqiflg, FixedFieldsAndBadArguments) {
    // Longer texts are cut to their fields: the caller of the classic path
    // passes "ma48aMMNZ".
    check(call{.whichr = "ma48aMMNZ", .info1 = 4}, {{"  [After call to ma48a, INFO(1) = 4.]"}},
          "ma48aMMNZ is ma48a");
    check(call{.caller = "kyx", .whichr = "ma28a", .calctp = "1 "}, {}, "caller and calctp cut");
    const auto program_error = [](const char* text) { return stop_of_run{base::prog_err_id, text}; };
    check(call{.whichr = "ma29a"}, {{}, program_error("E-Unexpected WHICHR")}, "unknown kernel");
    check(call{.whichr = "ma48"}, {{}, program_error("E-Unexpected WHICHR")}, "short kernel name");
    check(call{.whichr = "ma48b", .calctp = "x"}, {{}, program_error("E-Unexpected CALCTP")}, "bad calctp");
    check(call{.caller = "zz", .whichr = "ma48b", .calctp = "x"}, {{}, program_error("E-Unexpected CALCTP")},
          "calctp is checked first");
    check(call{.caller = "zz", .whichr = "ma48b", .calctp = "m"}, {{}, program_error("E-Unexpected CALLER")},
          "bad caller");
}

// While the driver lets a singular LHS redo the subinterval, the singular
// rows return with the flag and the text; the storage rows still end the run.
TEST_F(Wqiflg, SingularLhsReturnsUnderTheRedoContext) {
    struct Case {
        const char* what;
        call c;
        std::string message;
    };
    const Case cases[] = {
        {"structural", {.whichr = "ma48a", .info1 = -4, .info10 = 2}, "E-LHS structurally singular"},
        {"numerical", {.whichr = "ma48b", .info1 = 2, .info5 = 2}, "E-LHS numerically singular"},
        {"analysis code 3", {.whichr = "ma48a", .info1 = 3, .info5 = 2}, "E-LHS numerically singular"},
    };
    for (const Case& k : cases) {
        const base::ErrorContext redo("kyjweqb1_sing");
        const outcome o = run(k.c);
        EXPECT_FALSE(o.out.end.has_value()) << k.what;
        EXPECT_TRUE(o.lhsing) << k.what;
        EXPECT_EQ(base::trim_right(o.errmes), k.message) << k.what;
        EXPECT_TRUE(base::callinfo_depth() == 0) << k.what;
    }
    const base::ErrorContext redo("kyjweqb1_sing");
    const outcome o = run(call{.whichr = "ma48b", .info1 = -3, .namec = namec48, .namer = namer48, .info4 = 9});
    ASSERT_TRUE(o.out.end.has_value());
    EXPECT_EQ(o.out.end->exit_code, 1);
    EXPECT_FALSE(o.lhsing);
}

}  // namespace wqiflg_test

namespace wqiflg_test {

// The terminal lines themselves, for one row: each message starts a line
// with one blank, and its leading line end gives an empty line.
TEST_F(Wqiflg, TerminalLinesOfAStructurallySingularAnalysis) {
    const outcome o = run(call{.whichr = "ma48a", .info1 = -4, .info10 = 7});
    const Lines want = {" ", "   %% Left-hand-side matrix is STRUCTURALLY singular.",
                        "    This indicates that either the exogenous/endogenous split is not",
                        "     appropriate or else there is an error in the model implementation.",
                        "    (Structural rank is 7.)"};
    ASSERT_GE(o.out.terminal.size(), want.size());
    EXPECT_EQ(Lines(o.out.terminal.begin(), o.out.terminal.begin() + static_cast<std::ptrdiff_t>(want.size())), want);
}

}  // namespace wqiflg_test
