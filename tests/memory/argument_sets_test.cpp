/*
 * Checks how the declared sets of a coefficient's or variable's arguments are looked up, and how
 * the arguments fixed in READ, WRITE and DISPLAY statements are turned into element numbers of
 * those declared sets. The fixture fills the shared model tables by hand, and the tests then call
 * the lookup routines against them. Calls that are expected to end the run go through capture, and
 * the run state is reset before the next one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "memory/argument_sets.h"
#include "tests/memory/memory_fixture.h"

namespace {

using Args7 = std::array<std::int32_t, memory::mmrwdargs>;
using Args15 = std::array<std::int32_t, memory::mmfullargs>;
using run_capture::capture;

// Sets COM (C1, C2, C3), its subset SUB (C3, C1) and OTH (ZZ); coefficient 1
// over COM x COM, coefficient 2 without arguments; variable 1 over COM.
class ArgumentSets : public memory_test::MemoryTest {
protected:
    std::string errmes = std::string(70, ' ');

    void SetUp() override {
        memory_test::MemoryTest::SetUp();
        namespace mt = model_tables;
        mt::allst("p", 3, errmes);
        mt::st.numst = 3;
        // Each set owns a stretch of the element list filled below: COM positions 1 to 3, SUB 4
        // and 5, OTH 6. The starts must agree with the sizes.
        const char* names[] = {"COM", "SUB", "OTH"};
        const int sizes[] = {3, 2, 1};
        const int starts[] = {1, 4, 6};
        for (int s = 1; s <= 3; ++s) {
            mt::st.stnam(s) = base::pad_to(names[s - 1], 12);
            mt::st.ssz(s) = sizes[s - 1];
            mt::st.stadd(s) = starts[s - 1];
        }
        memory::allel("p", 6, errmes);
        // The lower-case c3 is the first element of SUB and has to match C3 of COM, which makes
        // WRITE 1 below yield element 3.
        const char* elements[] = {"C1", "C2", "C3", "c3", "C1", "ZZ"};
        for (int e = 1; e <= 6; ++e) memory::jwinc3.stel(e) = base::pad_to(elements[e - 1], 12);

        mt::allcs(2, errmes);
        mt::cs.numcs = 2;
        memory::allcss(2, errmes);
        // Coefficient 1 owns entries 1 and 2 of csstn, both naming COM. Coefficient 2 has no
        // arguments, so its start of 3 points just past them and no entry is read for it.
        mt::cs.csnind(1) = 2;
        mt::cs.csstnp(1) = 1;
        mt::cs.csstn(1) = 1;
        mt::cs.csstn(2) = 1;
        mt::cs.csnind(2) = 0;
        mt::cs.csstnp(2) = 3;
        mt::allvc(1, errmes);
        mt::vc.numvc = 1;
        memory::allvcs(1, errmes);
        mt::vc.vcnind(1) = 1;
        mt::vc.vcstnp(1) = 1;
        mt::vc.vcstn(1) = 1;

        mt::kyalrd(2, errmes);
        mt::kyalwr(2, errmes);
        mt::kyalds(3, errmes);
        // The last two lists hold, per argument, a number and a set. A negative number fixes an
        // element: -3 with set 1 is element 3 of COM. A positive number with set 0 leaves the
        // argument free, while with a positive set it names a loop. Zero for a real argument is an
        // error, which READ 2 and WRITE 2 provoke.
        statement(mt::rd.rdcsn, mt::rd.rdarg, mt::rd.rdseteltisin, 1, 1, {1, -3}, {0, 1});
        statement(mt::rd.rdcsn, mt::rd.rdarg, mt::rd.rdseteltisin, 2, 1, {1, 0}, {0, 1});
        statement(mt::wr.wrcsn, mt::wr.wrarg, mt::wr.wrseteltisin, 1, 1, {-1, 1}, {2, 2});
        statement(mt::wr.wrcsn, mt::wr.wrarg, mt::wr.wrseteltisin, 2, 1, {0, 1}, {2, 0});
        // The negated number -1 stands for variable 1; positive numbers are coefficients.
        statement(mt::ds.dscsn, mt::ds.dsarg, mt::ds.dsseteltisin, 1, -1, {1, 0}, {0, 0});
        // Element 1 of OTH is ZZ, which COM lacks, so this statement serves the not-found case.
        statement(mt::ds.dscsn, mt::ds.dsarg, mt::ds.dsseteltisin, 2, 1, {-1, 1}, {3, 0});
        statement(mt::ds.dscsn, mt::ds.dsarg, mt::ds.dsseteltisin, 3, 2, {0, 0}, {0, 0});
        // Loop 1 stands at element 2 of SUB, which is C1, so argument 2 of WRITE 1 becomes element
        // 1 of COM.
        mt::fhkycom1.loopigarray(1).loopvalue = 2;
    }

    static void statement(model_tables::column<std::int32_t>& csn,
                          model_tables::column<model_tables::per_argument<std::int32_t>>& arg,
                          model_tables::column<model_tables::per_argument<std::int32_t>>& seteltisin, int no,
                          int csno, std::array<int, 2> args, std::array<int, 2> sets) {
        csn(no) = csno;
        for (int i = 1; i <= 2; ++i) {
            arg(no)(i) = args[i - 1];
            seteltisin(no)(i) = sets[i - 1];
        }
    }
};

TEST_F(ArgumentSets, SetNumbersAndSizesOfCoefficientsAndVariables) {
    int nind = -1;
    Args15 sets{};
    Args15 sizes{};
    memory::getfullargsetno("cs", 1, nind, sets, errmes);
    memory::getsizesarray("cs", 1, sizes, errmes);
    EXPECT_EQ(nind, 2);
    EXPECT_EQ(sets, (Args15{1, 1}));
    // Places beyond the real arguments hold size 1, so the product of all fifteen is still the
    // number of values, here 3 x 3 = 9.
    EXPECT_EQ(sizes, (Args15{3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    // No arguments: fifteen 0s and fifteen 1s.
    memory::getfullargsetno("cs", 2, nind, sets, errmes);
    memory::getsizesarray("cs", 2, sizes, errmes);
    EXPECT_EQ(nind, 0);
    EXPECT_EQ(sets, Args15{});
    Args15 ones;
    ones.fill(1);
    EXPECT_EQ(sizes, ones);

    memory::getfullargsetno("vc", 1, nind, sets, errmes);
    EXPECT_EQ(nind, 1);
    EXPECT_EQ(sets, (Args15{1}));
}

TEST_F(ArgumentSets, NumbersOutOfRangeAndUnknownKindsStop) {
    int nind = 0;
    Args15 sets{};
    struct Case {
        const char* routine;
        std::function<void()> call;
        const char* message;
    };
    // The numbers lie just outside the valid ranges, 1 to 2 for coefficients and 1 to 1 for
    // variables; the last case has an unknown kind instead.
    const Case cases[] = {
        {"GetFullArgSetNo", [&] { memory::getfullargsetno("cs", 0, nind, sets, errmes); }, "E-CSVCNO out of range (cs)"},
        {"GetSizesArray", [&] { memory::getsizesarray("cs", 3, sets, errmes); }, "E-CSVCNO out of range (cs)"},
        {"GetFullArgSetNo", [&] { memory::getfullargsetno("vc", 2, nind, sets, errmes); }, "E-CSVCNO out of range (vc)"},
        {"GetSizesArray", [&] { memory::getsizesarray("xx", 1, sets, errmes); }, "E-Unexpected CSVCTP: xx"},
    };
    for (const Case& c : cases) {
        // The previous case ended the run, so its state is cleared before the next call.
        run_capture::reset_run();
        memory_test::expect_program_stop(capture(c.call), c.routine, c.message);
    }
}

TEST_F(ArgumentSets, FixedElementsAreExpressedInTheDeclaredSet) {
    struct Case {
        const char* actp;
        const char* csvctp;
        int no;
        Args7 sets, elements;
    };
    const Case cases[] = {
        // READ fixing argument 2 to element 3 of its own declared set.
        {"rd", "cs", 1, {1, 1}, {0, 3}},
        // WRITE fixing argument 1 to an element named in the subset, and
        // argument 2 to the current element of loop 1, both re-expressed.
        {"wr", "cs", 1, {1, 1}, {3, 1}},
        // DISPLAY of a variable, looked up with the negated number.
        {"ds", "vc", 1, {1}, {0}},
        // A coefficient without arguments.
        {"ds", "cs", 3, {}, {}},
    };
    for (const Case& c : cases) {
        Args7 sets;
        Args7 elements;
        // Filling with -9 shows that every entry is written: the expected arrays have zeros after
        // the listed values, so a place left untouched would fail.
        sets.fill(-9);
        elements.fill(-9);
        const auto out = capture([&] { memory::getrwdseteltargno(c.actp, c.csvctp, c.no, sets, elements, errmes); });
        // After a stop the arrays need not hold a result, so the test ends here instead of
        // comparing them.
        ASSERT_FALSE(out.end) << c.actp << c.no;
        EXPECT_EQ(sets, c.sets) << c.actp << c.no;
        EXPECT_EQ(elements, c.elements) << c.actp << c.no;
    }
}

TEST_F(ArgumentSets, StatementLookupFailures) {
    Args7 sets{};
    Args7 elements{};
    auto out = capture([&] { memory::getrwdseteltargno("rd", "cs", 2, sets, elements, errmes); });
    memory_test::expect_program_stop(out, "GetRWDSetEltArgNo", "E-Expect ArgEltNo positive here rd");

    run_capture::reset_run();
    out = capture([&] { memory::getrwdseteltargno("wr", "cs", 2, sets, elements, errmes); });
    memory_test::expect_program_stop(out, "GetRWDSetEltArgNo", "E-Expect ArgEltNo positive here wr");
    // The printed detail identifies the argument at fault, here the first, whose number is 0 in
    // WRITE 2.
    EXPECT_TRUE(memory_test::printed(out, "ArgEltNo(1)=0"));

    run_capture::reset_run();
    // WRITE 1 is valid as set up, so only this negative set number can cause the stop.
    model_tables::wr.wrseteltisin(1)(2) = -1;
    out = capture([&] { memory::getrwdseteltargno("wr", "cs", 1, sets, elements, errmes); });
    memory_test::expect_program_stop(out, "GetRWDSetEltArgNo", "E-Expect wrSetEltIsIn to be non-negative");

    run_capture::reset_run();
    out = capture([&] { memory::getrwdseteltargno("tr", "cs", 1, sets, elements, errmes); });
    memory_test::expect_program_stop(out, "GetRWDSetEltArgNo", "E-Unexpected ACTP: tr");

    // An element that is not in the declared set names both.
    run_capture::reset_run();
    out = capture([&] { memory::getrwdseteltargno("ds", "cs", 2, sets, elements, errmes); });
    // Both names keep their full width of 12: 10 + 12 + 14 + 12 = 48 characters.
    const std::string message = "E-Element ZZ           not found in COM         ";
    ASSERT_EQ(message.size(), 48u);
    // errmes keeps the message padded to its 70 characters, while the reported stop is compared
    // without the trailing blanks.
    EXPECT_EQ(errmes, base::pad_to(message, 70));
    memory_test::expect_program_stop(out, "GetRWDSetEltArgNo", std::string(base::trim_right(message)));
}

}  // namespace
