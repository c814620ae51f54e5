// WRITE statements of a set mapping carried out by the data actions' entry:
// the mapping read by element names from the data file, then written to a
// Header Array file as names over its whole domain and as numbers over a
// subset, and to the terminal at one element. The model is the test's own;
// the expected values and lines are worked out by hand from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/dispatch.h"
#include "run_files/data_files.h"
#include "tests/data/writer_fixture.h"
#include "tests/run_files/header_readback.h"

namespace data_test {
namespace {

// MAPR maps REG (usa, eu, china, japan) to BLOC (NorthAm, Europe, Asia);
// SUB (japan, eu) is a subset of REG. WRITE 1 goes to OUT whole, WRITE 2
// over SUB, WRITE 3 to the terminal at one element.
const char* const kMappingModel = R"(file 1 DATA origin=old form=h label="Data"
file 2 OUT origin=new form=h
set 1 REG from=list elements=usa,eu,china,japan
set 2 BLOC from=list elements=NorthAm,Europe,Asia
set 3 SUB from=list elements=japan,eu
subset 1 small=3 big=1 kind=e
coef 1 MAPR type=i args=1 computed=none domain=1 codomain=2 label="Regions to blocs"
read 1 coef=1 file=1 header=MAPN byelements=y
write 1 coef=1 file=2 header=MAPO
write 2 coef=1 file=2 header=MAPS longname="Blocs of the subset"
write 3 coef=1 file=2 header=MAPT
stmt 1..2 kind=fl tbn=1
stmt 3..5 kind=st tbn=1
stmt 6 kind=ss tbn=1
stmt 7 kind=rd tbn=1 coefs=1
stmt 8..10 kind=wr tbn=1
)";

constexpr int kReadMap = 7, kWriteWhole = 8, kWriteSub = 9, kWriteOne = 10;

class MappingDispatch : public WriterFixture {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        write_character_file("data.har", {{"MAPN", {"NorthAm", "europe", "asia", "Asia"}}});
        ASSERT_NO_FATAL_FAILURE(start_run(kMappingModel, "file DATA = data.har ;\nfile OUT = out.har ;\n"));
        // The mapping writes as such statements have them: names, numbers
        // over SUB, names at element 2 of REG on the terminal.
        auto& wr = model_tables::wr;
        wr.wrmaptp(1) = 'c';
        wr.wrmaptp(2) = 'i';
        wr.wrarg(2)(1) = 3;
        wr.wrmaptp(3) = 'c';
        wr.wrarg(3)(1) = -2;
        wr.wrseteltisin(3)(1) = 1;
        wr.wrfln(3) = -1;
        for (int i = 1; i <= model_tables::ig.numig; ++i) model_tables::ig.doig(i) = 'y';

        begin_preliminary_pass();
        const Outcome sets = run_statements(3, 6);
        ASSERT_FALSE(sets.stopped()) << sets.message() << "\n" << sets.text();

        begin_first_pass();
    }
    void TearDown() override {
        data::dispatch_pass = data::data_action_pass{};
        WriterFixture::TearDown();
    }
    static Outcome dorwd(std::int32_t igno) {
        return run([&] {
            std::string errmes;
            data::kydorwd(igno, errmes);
        });
    }
};

TEST_F(MappingDispatch, WritesOfTheMappingReadByNames) {
    const Outcome read = dorwd(kReadMap);
    ASSERT_FALSE(read.stopped()) << read.message() << "\n" << read.text();

    for (const int igno : {kWriteWhole, kWriteSub}) {
        const Outcome o = dorwd(igno);
        ASSERT_FALSE(o.stopped()) << igno << ": " << o.message() << "\n" << o.text();
    }
    const Outcome one = dorwd(kWriteOne);
    ASSERT_FALSE(one.stopped()) << one.message() << "\n" << one.text();
    // The underline runs to the closing parenthesis: 23 characters.
    const std::vector<std::string> lines{" ! Values of MAPR(\"eu\") - an array of size 1", " !" + std::string(21, '-'),
                                         " !", "1 strings length 12 ;", "Europe"};
    EXPECT_NE(std::search(one.lines.begin(), one.lines.end(), lines.begin(), lines.end()), one.lines.end())
        << one.text();

    ok([] {
        std::string errmes;
        run_files::data_file_closing closing;
        run_files::kycdf('c', run_files::kyrun1.units, closing, errmes);
    });
    const results_test::har_reader r("out.har");
    EXPECT_EQ(r.strings("MAPO"), (std::vector<std::string>{"NorthAm     ", "Europe      ", "Asia        ",
                                                           "Asia        "}));
    // A WRITE without a long name gets the one that describes the mapping.
    EXPECT_EQ(r.lname("MAPO"), "Mapping MAPR from REG(4) to BLOC(3)");
    // SUB is japan, eu: the blocs' numbers 3 and 2.
    EXPECT_EQ(r.ints("MAPS"), (std::vector<std::int32_t>{3, 2}));
    EXPECT_EQ(r.lname("MAPS"), "Blocs of the subset");
    EXPECT_FALSE(r.has("MAPT"));
}

}  // namespace
}  // namespace data_test
