// Closing the run's files at the end of the run (kycmf).
#include "files/program_files.h"
#include "run_files/closing_run_files.h"
#include "tests/run_files/data_files_fixture.h"

namespace data_files_test {
namespace {

// Runs kycmf on files that are really open and checks which ones it keeps, which it deletes and
// what it reports. The open flags and unit numbers are shared state in files::kylg1 and
// files::kyun1, with those of the SLC file and the Display unit in r, so a test sets a flag
// together with its unit. SetUp describes a one-solution Euler simulation taken from a Command
// file. The message given to end() decides between a normal end and a fatal error, and returned
// holds what kycmf leaves in it.
class EndOfRun : public DataFiles {
protected:
    void SetUp() override {
        DataFiles::SetUp();
        base::zvbas1_variables.cmdfil = "sim.cmf";
        base::zvbas1_variables.currentdirectory = fs::current_path().string();
        base::zvbas1_variables.currentdirectoryknown = true;
        s.iscmdf = true;
        s.pgdsim = true;
        s.method = "euler";
        s.nmstsl = 1;
        // Only the first nmstsl entries count. With nmstsl at 1 the report has the single line
        // "Solution steps 1 = 4".
        s.mstsl = {4, 0, 0};
    }
    // A new text file open on a fresh unit.
    static int open_new(const std::string& name) {
        int unit = 0;
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, name, "new", "formatted", ok, errmes);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is
        // recorded and the unit is returned all the same.
        EXPECT_TRUE(ok) << name;
        return unit;
    }
    Outcome end(const std::string& message = "") {
        return run([&] {
            std::string errmes = message;
            run_files::kycmf(s, r, errmes);
            returned = errmes;
        });
    }
    run_files::end_of_run_settings s;
    run_files::end_of_run_files r;
    std::string returned;
};

TEST_F(EndOfRun, NormalRunKeepsResultsAndDeletesWorkFiles) {
    auto& lg = files::kylg1;
    auto& un = files::kyun1;
    un.slnun = open_new("sim.sl4");
    // slnop says that the file is open and kpsln that it is to be kept. A normal end needs both:
    // with slnop alone the run stops.
    lg.slnop = lg.kpsln = true;
    r.slcun = open_new("sim.slc");
    r.slcop = r.kpslc = true;
    r.dspun = open_new("sim.dis");
    lg.dspop = true;
    un.cwkun = open_new("sim.cwk");
    lg.cwkop = true;
    un.swkun = open_new("sim.swk");
    lg.swkop = true;
    int rptun = open_new("sim.rpt");
    // The report file is not one of those kycmf closes here. It stays open through end() and is
    // closed by the test before it is read.
    base::zvsrpt(true, rptun);
    const Outcome o = end();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(exists("sim.sl4"));
    EXPECT_TRUE(exists("sim.slc"));
    EXPECT_TRUE(exists("sim.dis"));
    EXPECT_FALSE(exists("sim.cwk"));
    EXPECT_FALSE(exists("sim.swk"));
    EXPECT_FALSE(lg.slnop || lg.cwkop || lg.swkop || lg.dspop || r.slcop);
    const std::size_t sln = o.out.find("Solution file is");
    const std::size_t slc = o.out.find("SLC file is");
    const std::size_t dsp = o.out.find("Display file is");
    const std::size_t cmf = o.out.find("(Inputs have been taken from the Command file");
    ASSERT_NE(cmf, std::string::npos) << o.out;
    EXPECT_LT(sln, slc);
    EXPECT_LT(slc, dsp);
    EXPECT_LT(dsp, cmf);
    // The search starts at cmf, so the full path, made from the current directory and cmdfil, must
    // come after the sentence about the Command file.
    EXPECT_NE(o.out.find((fs::current_path() / "sim.cmf").string(), cmf), std::string::npos) << o.out;
    std::string errmes;
    files::clseq(rptun, "keep", errmes);
    const std::string report = read_file("sim.rpt");
    EXPECT_NE(report.find("Solution file = "), std::string::npos) << report;
    EXPECT_NE(report.find("Cumulative solutions = yes\nIndividual solutions = no\nSubtotal solutions = no\n"
                          "Levels solutions = no\nLevels STLV = yes\nNumber multistep solutions = 1\n"
                          "Solution steps 1 = 4\nNumber subintervals = 1\nSolution method = euler\n"
                          "Automatic accuracy = no\nNumber complementarities = 0\n"),
              std::string::npos)
        << report;
}

TEST_F(EndOfRun, DebugOption124KeepsWorkFiles) {
    // The array counts from 0, so option 124 is element 123.
    base::kydebg.DEBG[123] = 1;
    files::kyun1.swkun = open_new("sim.swk");
    files::kylg1.swkop = true;
    files::kyun1.cwkun = open_new("sim.cwk");
    files::kylg1.cwkop = true;
    const Outcome o = end();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(exists("sim.swk"));
    // The option spares only the swk file; the cwk file is deleted as in a normal run.
    EXPECT_FALSE(exists("sim.cwk"));
}

TEST_F(EndOfRun, FatalErrorDeletesTheIncompleteEquationsFile) {
    files::kyun1.eqsun = open_new("sim.eq4");
    files::kylg1.eqsop = true;
    const Outcome o = end("E-Something failed");
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_FALSE(exists("sim.eq4"));
    EXPECT_TRUE(o.has("(Incomplete new Equations file has been deleted.)"));
    EXPECT_TRUE(o.has("\n Inputs have been taken from the Command file\n sim.cmf\n")) << o.out;
    // Closing after a fatal error hands the first message back unchanged.
    EXPECT_EQ(returned, "E-Something failed");
}

TEST_F(EndOfRun, AbandonedSimulationDeletesItsResults) {
    files::kyun1.slnun = open_new("sim.sl4");
    files::kylg1.slnop = true;
    files::kyun1.slxun = open_new("sim.xac");
    files::kylg1.slxop = true;
    // kpsln stays unset, yet there is no stop about keeping the Solution file, because an
    // abandoned simulation loses its results even with an empty message.
    s.abtsim = true;
    const Outcome o = end();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_FALSE(exists("sim.sl4"));
    EXPECT_FALSE(exists("sim.xac"));
}

TEST_F(EndOfRun, InconsistentFlagsStopOutsideAFatalError) {
    files::kyun1.slnun = open_new("sim.sl4");
    files::kylg1.slnop = true;
    EXPECT_EQ(end().message(), "E-SLN should be kept");
    // slnop must be cleared first, or the second call would stop at the Solution file again and
    // not reach the check on savelu.
    files::kylg1.slnop = false;
    files::kylg1.savelu = true;
    EXPECT_EQ(end().message(), "E-SAVELU should be false");
}

}  // namespace
}  // namespace data_files_test
