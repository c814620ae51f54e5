// An LU file saved in either write form, with the factors the LU writer
// appends after its Environment part: the earlier-closure step opens it, takes
// its closure and keeps it open, and the LU readers then get the same factors
// back from the open unit.
#include <array>
#include <vector>

#include "closure/earlier_closure.h"
#include "lu/lu_file.h"
#include "sparse/ma48.h"
#include "tests/closure/closure_files_fixture.h"

namespace earlier_lu_file_test {

using closure_files_test::ClosureFiles;
using closure_files_test::Outcome;
using closure_files_test::small_closure;

// Length of the value and index arrays. The factorisation needs more room than the 4 entries of
// the matrix, and the same length is passed to the ma48 routines, the LU writer and the LU reader.
constexpr int la = 40;

// The factors of [[2, 1], [3, 4]] as the step solver holds them.
struct factors {
    std::vector<float> a = std::vector<float>(la, 0.0F);
    std::vector<int> irn = std::vector<int>(la, 0);
    // The length follows from the order 2 of the matrix: 10 * 2 + 7 = 27. The read below passes
    // the same 27 as its room.
    std::vector<int> keep = std::vector<int>(10 * 2 + 7, 0);
    std::vector<float> scal = {0.5F, 2.0F};
    int lunz = 0;
    factors() {
        // The entries go column by column with one-based indices: (1,1) = 2, (2,1) = 3, (1,2) = 1,
        // (2,2) = 4.
        const std::vector<float> entries = {2, 3, 1, 4};
        std::copy(entries.begin(), entries.end(), a.begin());
        std::vector<int> jcn(la, 0);
        const std::vector<int> rows = {1, 2, 1, 2}, cols = {1, 1, 2, 2};
        std::copy(rows.begin(), rows.end(), irn.begin());
        std::copy(cols.begin(), cols.end(), jcn.begin());
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        // Fills the control arrays with their defaults; both calls below read them, so it has to
        // come first.
        sparse::ma48i(cntl, icntl);
        sparse::ma48_info info;
        float rinfo = 0;
        std::vector<int> iw(9 * 2, 0);
        sparse::ma48a(2, 2, 4, 1, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // is recorded here and construction goes on.
        EXPECT_EQ(info(1), 0);
        std::vector<float> w(2, 0.0F);
        std::vector<int> iwb(4 * 2, 0);
        // Factorises with the pivot order that ma48a chose. It needs the values, indices and keep
        // exactly as that call left them, so nothing may touch these arrays in between.
        sparse::ma48b(2, 2, 4, 1, la, a, irn, jcn, keep, cntl, icntl, w, iwb, info, rinfo);
        EXPECT_EQ(info(1), 0);
        // Taken after ma48b, as both calls fill info. The test treats it as the number of leading
        // entries of a that belong to the factors.
        lunz = info(4);
    }
};

class EarlierLuFile : public ClosureFiles {};

TEST_F(EarlierLuFile, SavedLuFileOfEitherFormGivesClosureAndFactors) {
    const factors f;
    // With no entries the comparison of the factors at the end would pass without checking
    // anything.
    ASSERT_GT(f.lunz, 0);
    for (const std::string wt : {"ha", "4b"}) {
        SCOPED_TRACE(wt);
        set_write_type(wt);
        // Saved as the save dialogue starts it and the step solver ends it.
        const small_closure c;
        std::string errmes;
        // The write type is set before the file is opened, so that the open kind and everything
        // written go by the same form.
        const int out = open_new("f.lu4", closure::open_kind_for_env());
        closure::write_environment_file_start(out, true, "test program", errmes);
        closure::wren4(out, "MODEL", 3, "model id", c.nvar, c.vnam, c.ncomp, c.excmp, c.endcmp, c.mmlist, c.texlst,
                       c.exlst, c.tndlst, c.endlst, errmes);
        // The second number tells the writer how many entries of a to save; the reader must give
        // it back.
        const std::array<int, 2> idisp = {0, f.lunz};
        // The index array and the scale factors are each passed twice, one array serving for two
        // arguments.
        lu::wqwlu(out, true, 0.1F, 2, idisp, la, f.a, la, f.irn, la, f.irn, 2, f.keep, true, 2, f.scal, f.scal,
                  errmes);
        // Checked before closing because the same errmes goes into the load below, which has to
        // begin without an error.
        ASSERT_FALSE(closure::failed(errmes)) << errmes;
        close(out);

        // The current model: the closure's three variables.
        const std::vector<std::string> vname = {base::pad_to("p_A", 15), base::pad_to("p_B", 15),
                                                base::pad_to("p_C", 15)};
        const std::vector<int> ncomp = {3, 1, 4}, colbf = {0, 3, 4};
        closure::closure_variables vars;
        vars.nvar = 3;
        vars.vname = vname;
        vars.ncomp = ncomp;
        vars.colbf = colbf;
        vars.ncol = 8;
        std::vector<char> env(8, 'u');
        std::vector<int> exog(3, -7), endog(3, -7), exlst(20, -7), endlst(20, -7);
        int texlst = -7, tndlst = -7;
        command_file("use lu file f ;\n");
        // uselu and olupos are both true, the one combination that leaves the LU file open.
        closure::earlier_source src{'l', true, "f", true};
        closure::earlier_result r;
        int unit = 0;
        const Outcome loaded = run([&] {
            files::zvunit("new", unit, errmes);
            closure::closure_state st{env, exog, endog, exlst, texlst, endlst, tndlst, 20};
            r = closure::load_earlier_closure(src, vars, st, "MODEL", 3, 10, unit, errmes);
        });
        ASSERT_FALSE(loaded.stopped()) << loaded.out << loaded.message();
        EXPECT_TRUE(r.loaded) << loaded.out;
        ASSERT_TRUE(r.luopen) << loaded.out;
        EXPECT_EQ(exog, (std::vector<int>{1, 1, 0}));

        // The factors from the unit left open.
        bool use48 = false;
        // The start values -1 and false differ from what is expected, so the checks below can pass
        // only when the readers have set them.
        int lunz = -1;
        std::vector<float> a(la, 0.0F);
        std::vector<int> irn(la, 0), keep(f.keep.size(), 0);
        std::vector<float> rscal(2, 0.0F), cscal(2, 0.0F);
        std::vector<int> icn(la, 0);
        std::array<int, 2> idisp_back{};
        bool scaleq = false;
        const Outcome read = run([&] {
            // This call comes first because it supplies use48, which the next one takes. Both read
            // from the unit where the load left it, so nothing may rewind or reopen it.
            lu::wqrnlu(unit, use48, lunz, errmes);
            lu::wqrlu(unit, "all", 2, idisp_back, la, "MMNZ1", a, icn, 27, "DKEEP1", keep, use48, la, "MMNZ48",
                      irn, scaleq, 2, "DSCAL", rscal, cscal, la, 4, errmes);
        });
        ASSERT_FALSE(read.stopped()) << read.out << read.message();
        EXPECT_TRUE(use48);
        EXPECT_EQ(lunz, f.lunz);
        EXPECT_EQ(idisp_back[1], f.lunz);
        EXPECT_TRUE(scaleq);
        EXPECT_EQ(rscal, f.scal);
        // Just the leading lunz entries are factors; the rest of the array is spare room and is
        // not compared.
        EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + f.lunz),
                  std::vector<float>(f.a.begin(), f.a.begin() + f.lunz));
        // The part of keep that is compared has 14 entries plus three times the number stored at
        // index 16; a stored 1 would give 17. The sum must not exceed the 27 entries of the array.
        const int nk = 6 * 2 + 2 + 3 * f.keep[6 * 2 + 4];
        EXPECT_EQ(std::vector<int>(keep.begin(), keep.begin() + nk), std::vector<int>(f.keep.begin(), f.keep.begin() + nk));
        // The load left the unit open, so closing it falls to the test, before the next pass
        // writes f.lu4 again.
        close(unit);
        fresh();
    }
}

}  // namespace earlier_lu_file_test
