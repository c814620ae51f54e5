// The Brantel model's sets on its synthetic data: the program is set up as far
// as its files (start-up, Command file, auxiliary files, model tables, element
// store, data files), then the SET and SUBSET statements of the model run in
// model order as the preliminary pass runs them. The listed sets and those read
// from the SETS file get their sizes and names, and every subset relation
// between them its map. The conditional region sets wait for the model's set
// formulas, which come with the generated statements; they and their subset
// relations are left alone here.
//
// The expected sizes, names and maps come from the model description and the
// data file, found by name here, not from the set routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "data/set_elements.h"
#include "data/subsets.h"
#include "driver/driver.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/read_header_methods.h"
#include "input/component_syntax.h"
#include "input/input.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/brantel.h"
#include "model/model_procedures.h"
#include "model_tables/axs_reader.h"
#include "model_tables/axt_reader.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/mappings.h"
#include "model_tables/set_tables.h"
#include "model_tables/statements.h"
#include "run_files/run_file_names.h"
#include "run_files/run_state.h"
#include "startup/command_file_options.h"
#include "startup/start.h"
#include "tests/data/set_fixture.h"
#include "tools/model_description.h"
#include "tools/synthetic_data.h"

namespace data_test {
namespace {

namespace fs = std::filesystem;
using model_tables::ig;
using model_tables::ss;
using model_tables::st;

// The build's directory: BRANTEL_BINARY_DIR, else the one that holds this
// test program (build/tests/data/test_data).
fs::path binary_dir() {
    if (const char* dir = std::getenv("BRANTEL_BINARY_DIR")) return fs::path(dir);
    return fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
}

std::string upper_trimmed(std::string_view s) { return base::fold_upper(base::trim_right(s)); }

// The element names of a character header of a Header Array file, read on a
// unit of this test's own.
std::vector<std::string> names_on_file(const fs::path& file, const std::string& header) {
    constexpr int unit = 977;
    files::open_request r;
    r.name = file.string();
    r.status = files::open_status::old_file;
    r.access = files::access_kind::stream;
    r.form = files::form_kind::unformatted;
    EXPECT_EQ(files::open_unit(unit, r), files::io_ok);
    headers::create_har_file_index(unit);
    std::string errmes;
    std::int32_t n = 0;
    headers::hahmd1(unit, header, n, errmes);
    std::vector<char> chars(static_cast<std::size_t>(n) * 12, ' ');
    std::int32_t nread = 0, chl = 0;
    std::string lname(70, ' ');
    headers::getcvn(unit, header, headers::fixed_strings{std::span<char>(chars), 12}, n, 1, nread, chl, lname, errmes);
    files::close_unit(unit);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < nread; ++i) {
        names.emplace_back(base::trim_right(std::string_view(chars.data() + 12 * i, 12)));
    }
    return names;
}

// The program's own start-up state (Command-file store, start-up options,
// driver, termination and LOG state) goes back to that of a fresh process
// after the test, as the fixture does for the set tables.
class BrantelSets : public SetFixture {
protected:
    void TearDown() override {
        input::reset_input();
        input::reset_component_parsers();
        startup::reset_startup();
        startup::cmf_options.reset();
        driver::reset_driver();
        model_tables::reset_fm_group();
        model_tables::reset_ud_group();
        model_tables::reset_eq_group();
        model_tables::reset_mf_group();
        model_tables::reset_table_module();
        model_tables::reset_cs_lists_standin();
        model_tables::reset_fhcddec();
        model_tables::reset_axt_reader();
        model_tables::reset_axs_splitting();
        run_files::reset_run_outputs();
        base::reset_termination();
        base::reset_tlog();
        base::callinfo_reset();
        SetFixture::TearDown();
    }
};

TEST_F(BrantelSets, ListedAndFileSetsGetTheirSizesNamesAndSubsetMaps) {
    const tools::ModelDescription d =
        tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/model/brantel.desc");
    const tools::SyntheticReport report = tools::write_synthetic_data(d, fs::current_path());
    fs::copy_file(std::string(BRANTEL_SOURCE_DIR) + "/examples/johansen.cmf", "johansen.cmf");

    // Each set's expected names: its list, or the header of SETS (read before
    // the run opens the file).
    std::map<int, std::vector<std::string>> expected;
    for (const tools::DescSet& s : d.sets) {
        if (s.from == "list") expected[s.number] = s.elements;
        if (s.from == "file") expected[s.number] = names_on_file("sets.har", s.header);
    }
    ASSERT_EQ(expected.size(), 37U);  // 34 listed sets and 3 read from SETS

    // The run as far as its files, with the program's auxiliary files where
    // the build put them.
    const Outcome setup = run([] {
        driver::start_up({"-cmf", "johansen.cmf"});
        base::zvbas1_variables.programfullpathname = (binary_dir() / "driver" / "brantel_old").string();
        base::zvbas1_variables.programfullpathnameknown = true;
        model::register_model_procedures(model::make_brantel_procedures());
        driver::read_command_file();
        driver::open_auxiliary_files();
        driver::apply_run_options();
        driver::size_and_fill_model_tables();
        driver::set_up_run();
    });
    ASSERT_FALSE(setup.stopped()) << setup.message() << "\n" << setup.text();

    // The preliminary pass: subset maps start afresh in a store of one entry.
    memory::jwinc1.prelim = true;
    run_files::kyrun1.fstpas = false;
    std::string errmes;
    memory::jwinc6.nssmp = 0;
    for (int i = 1; i <= ss.numss; ++i) ss.ssmpst(i) = 0;
    memory::allssm(memory::jwinc6.ssmp.allocated() ? "d" : "p", 1, errmes);

    const auto conditional = [](int setno) { return st.stelstorig(setno) == 'F'; };
    const Outcome pass = run([&] {
        for (int igno = 1; igno <= ig.numig; ++igno) {
            const std::string kind(base::trim_right(ig.igtp(igno)));
            const int n = ig.igtbn(igno);
            if (kind == "st" && !conditional(n)) data::kyst("ky", igno, startup::cmf_options.sertab, errmes);
            if (kind == "ss" && !conditional(ss.ssltsn(n))) data::kyniss(igno, errmes);
        }
    });
    ASSERT_FALSE(pass.stopped()) << pass.message() << "\n" << pass.text();

    std::int32_t next = 1;            // where the next known set's names begin
    for (int s = 1; s <= st.numst; ++s) {
        if (conditional(s)) continue;
        const std::vector<std::string>& names = expected.at(s);
        SCOPED_TRACE(st.stnam(s));
        // A set of the post-simulation part is worked out only in the second
        // post-simulation pass; its listed names are in the store already.
        const bool postsim = st.stpostsim(s) == 'y';
        ASSERT_EQ(st.ssz(s), postsim ? -1 : static_cast<std::int32_t>(names.size()));
        if (!postsim && report.set_sizes.count(s) > 0) {
            EXPECT_EQ(st.ssz(s), report.set_sizes.at(s));
        }
        EXPECT_EQ(st.stszub(s), static_cast<std::int32_t>(names.size()));
        ASSERT_EQ(st.stadd(s), next);  // known sets one after another, in set order
        for (std::size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(upper_trimmed(memory::jwinc3.stel(next + static_cast<int>(k))), base::fold_upper(names[k]));
        }
        next += static_cast<std::int32_t>(names.size());
    }

    // Every subset relation between worked-out sets: element k of the small
    // set sits at map entry k as its position in the big set.
    EXPECT_EQ(memory::jwinc1.tpstel, next - 1);
    int maps = 0;
    for (int r = 1; r <= ss.numss; ++r) {
        const int small = ss.ssltsn(r), big = ss.ssbgsn(r);
        if (conditional(small)) continue;
        SCOPED_TRACE(std::string(st.stnam(small)) + " in " + std::string(st.stnam(big)));
        ASSERT_GT(ss.ssmpst(r), 0);
        const std::vector<std::string>& in_big = expected.at(big);
        const std::vector<std::string>& in_small = expected.at(small);
        for (std::size_t k = 0; k < in_small.size(); ++k) {
            const auto at = std::find(in_big.begin(), in_big.end(), in_small[k]);
            ASSERT_NE(at, in_big.end());
            EXPECT_EQ(memory::jwinc6.ssmp(ss.ssmpst(r) + static_cast<std::int64_t>(k)), (at - in_big.begin()) + 1);
        }
        ++maps;
    }
    EXPECT_EQ(maps, 32);  // all but the 17 relations of the conditional region sets
}

}  // namespace
}  // namespace data_test
