// The levels results in the "4b" record form (wrlsl4): which records each
// selector writes, the three levels solutions over the cumulatively-retained
// components read from the CND work file, and the stops on an inconsistent
// list. The file is read back by the record reader of the run-feature tests,
// written from the record layout alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "results/cnd_work_file.h"
#include "results/levels_results.h"
#include "tests/data/set_fixture.h"
#include "tests/run_features/fourb_records.h"

namespace fourb_levels_records_test {

using fourb_records::FourbFile;

// Three bvc variables of 2, 1 and 3 components; the first and third have
// levels values (5 in all). Retained: component 2 of the first variable and
// the second and third variables whole.
class FourbLevels : public data_test::SetFixture {
protected:
    void SetUp() override {
        data_test::SetFixture::SetUp();
        write_cnd({1, 1, 3}, {2});
    }
    void write_cnd(std::vector<int> counts, std::vector<int> list) {
        ok([&] {
            std::string errmes;
            results::component_list cmnd;
            cmnd.counts = std::move(counts);
            cmnd.list = std::move(list);
            cmnd.total = static_cast<int>(cmnd.list.size());
            results::write_cnd_work_file("levels.cdk", cmnd, nullptr, errmes);
        });
        memory::kymemwf.cndwkfil = "levels.cdk";
        memory::jwinc5.mmlist = 10;
    }
    // wrlsl4 with form "4b" on the new file levels.sl4.
    data_test::Outcome write(std::string_view which, int tcnlst = 1) {
        int unit = 0;
        ok([&] {
            std::string errmes;
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, "levels.sl4", "new", "unformatted", opened, errmes);
            ASSERT_TRUE(opened) << errmes;
        });
        const data_test::Outcome o = run([&] {
            std::string errmes;
            results::wrlsl4(unit, "4b", which, 3, flags, 6, 6, endsol, 5, 5, prelev, pstlev, bvcncp, tcnlst, 3,
                            errmes);
        });
        ok([&] {
            std::string errmes;
            files::unit_inquiry info;
            files::inquire_unit(unit, info);
            if (info.opened) files::clfile(unit, "keep", errmes);
        });
        return o;
    }
    const std::string flags = "yny";
    const std::vector<std::int32_t> bvcncp{2, 1, 3};
    const std::vector<float> endsol{10.0F, 20.0F, 30.0F, 40.0F, 50.0F, 60.0F};
    const std::vector<float> prelev{1.0F, 2.0F, 3.0F, 4.0F, 5.0F};
    const std::vector<float> pstlev{1.5F, 2.5F, 3.25F, 4.75F, 6.0F};
};

TEST_F(FourbLevels, EachSelectorWritesItsRecords) {
    struct row {
        const char* which;
        std::vector<std::string> names;
    };
    const std::vector<row> rows = {
        {"v", {"LVOK"}},
        {"L", {"LINS"}},
        {"b", {"LEVB"}},
        {"a", {"LEVA"}},
        {"A", {"LV61", "LVOK", "LINS", "LEVB", "LEVA", "STLV"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.which);
        const auto o = write(r.which);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        const FourbFile f("levels.sl4");
        EXPECT_EQ(f.names(), r.names);
        std::filesystem::remove("levels.sl4");
    }
    const FourbFile f = [&] {
        write("A");
        return FourbFile("levels.sl4");
    }();
    FourbFile::Cursor lvok = f.after("LVOK");
    EXPECT_EQ(lvok.chars(), "yny");
    FourbFile::Cursor lins = f.after("LINS");
    EXPECT_EQ(lins.reals(), endsol);
    FourbFile::Cursor levb = f.after("LEVB");
    EXPECT_EQ(levb.reals(), prelev);
    FourbFile::Cursor leva = f.after("LEVA");
    EXPECT_EQ(leva.reals(), pstlev);
}

TEST_F(FourbLevels, TheLevelsSolutionsCoverTheRetainedComponents) {
    ASSERT_FALSE(write("A").stopped());
    const FourbFile f("levels.sl4");
    std::int32_t c = 0;
    const std::vector<fourb_records::FourbSolution> lv = fourb_records::read_solutions(f, "STLV", c);
    EXPECT_EQ(c, 5);
    ASSERT_EQ(lv.size(), 3U);
    // Retained: levels value 2 of the first variable, the missing mark of the
    // second, levels values 3 to 5 of the third.
    constexpr float missing = 1.0E10F;
    EXPECT_EQ(lv[0].values, (std::vector<float>{2.0F, missing, 3.0F, 4.0F, 5.0F}));
    EXPECT_EQ(lv[1].values, (std::vector<float>{2.5F, missing, 3.25F, 4.75F, 6.0F}));
    EXPECT_EQ(lv[2].values, (std::vector<float>{0.5F, missing, 0.25F, 0.75F, 1.0F}));
    for (const auto& s : lv) {
        EXPECT_EQ(s.counts, (std::vector<std::int32_t>{1, 1, 3}));
        EXPECT_EQ(s.list, (std::vector<std::int32_t>{2}));
        EXPECT_EQ(s.description.size(), 77U);
    }
}

TEST_F(FourbLevels, AnInconsistentRetainedListStops) {
    struct row {
        const char* what;
        std::vector<int> counts, list;
        int tcnlst;
        std::string message;
        int exit_code;
    };
    const std::vector<row> rows = {
        {"list length", {1, 1, 3}, {2}, 2, "E-TCNLST problem", 4},
        {"no work file", {}, {}, 1, "E-Unable to open CND Work file", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.counts.empty()) {
            std::filesystem::remove("levels.cdk");
            memory::kymemwf.cndwkfil = "levels.cdk";
        } else {
            write_cnd(r.counts, r.list);
        }
        const auto o = write("A", r.tcnlst);
        EXPECT_EQ(o.message(), r.message);
        EXPECT_EQ(o.exit_code(), r.exit_code);
        restart();
        std::filesystem::remove("levels.sl4");
    }
}

}  // namespace fourb_levels_records_test
