// The updated data files: a Header Array file read by the model gets the
// updated values of the coefficients read from it (each header once, only
// coefficients that change) and the element headers of the sets read from it,
// and is marked complete once closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "files/closers.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "results/updated_data_files.h"
#include "tests/data/header_files.h"
#include "data/set_mappings.h"
#include "files/openers.h"
#include "tests/data/subset_fixture_extra.h"
#include "tests/run_files/header_readback.h"
#include "tests/simulation/scalar_coefficients.h"

namespace updated_data_files_test {

// The headers on a file other than its history and creation ones ("XX..."),
// in order.
std::vector<std::string> data_headers_of(const results_test::har_reader& r) {
    std::vector<base::str> names;
    headers::get_headers_on_file(r.unit(), names);
    std::vector<std::string> out;
    for (const auto& n : names) {
        if (n.chars().rfind("XX", 0) != 0) out.push_back(n.chars());
    }
    return out;
}

class UpdatedFilesBase : public data_test::SubsetTest {
protected:
    // The formula table is not among the modules the set fixture resets.
    void SetUp() override {
        SubsetTest::SetUp();
        model_tables::reset_fm_group();
    }
    void TearDown() override {
        model_tables::reset_fm_group();
        SubsetTest::TearDown();
    }

    // The Auxiliary Table columns of updated FORMULA(INITIAL) data, one letter
    // of `to_file` ("y": to a logical file), one file number and one 4-character
    // header per formula, the long names blank; and the solution method the
    // history line names. By default one formula whose values go to no
    // logical file.
    static void write_auxiliary_columns(std::string to_file = "n", std::vector<std::int32_t> file = {0},
                                        std::string header = "    ") {
        write_header_file("aux.axt", [&](int unit, std::string& errmes) {
            const auto n = static_cast<std::int32_t>(to_file.size());
            std::string l(static_cast<std::size_t>(70 * n), ' ');
            headers::putcv(unit, "FMIU", headers::fixed_strings{to_file, 1}, n, 1, n, 1, "FMIU", errmes);
            headers::putiv(unit, "FMIF", file, n, 1, n, 1, "FMIF", errmes);
            headers::putcv(unit, "FMIH", headers::fixed_strings{header, 4}, n, 1, n, 4, "FMIH", errmes);
            headers::putcv(unit, "FMIL", headers::fixed_strings{l, 70}, n, 1, n, 70, "FMIL", errmes);
        });
        memory::jwinc5.nmstsl = 1;
        memory::jwinc5.mstsl = {1, 0, 0};
        memory::jwinc1.method = "euler ";
    }

    // The updated versions of the logical files, without the two extra files,
    // with the columns on aux.axt.
    static data_test::Outcome write_logical_files() {
        int axtun = 0;
        data_test::open_header_file("aux.axt", "old", axtun);
        return run([&] {
            std::string errmes;
            results::kywfudf("Test program", false, false, false, "", axtun, errmes);
        });
    }
};

class UpdatedDataFiles : public UpdatedFilesBase {
protected:
    void SetUp() override {
        UpdatedFilesBase::SetUp();
        allocate();
        ok([] {
            model_tables::kyalrd(5, "E-rd");
            model_tables::allfm(1, "E-fm");
        });
        // Set COM, its elements read from logical file 1 at header COMH.
        data_test::set_entry s;
        s.name = "COM";
        s.origin = 'r';
        s.file = 1;
        s.header = "COMH";
        const int com = add_set(s);
        place_elements(com, {"food", "cars"});
        model_tables::st.stelstorig(com) = 'r';

        // REALC (changes in the simulation, 3.5) and INTC (does not change).
        auto& cs = model_tables::cs;
        const std::vector<std::string> names{"REALC", "INTC"};
        for (int i = 1; i <= 2; ++i) {
            scalar_coefficients::add_scalar_coefficient(i, names[static_cast<std::size_t>(i - 1)], "label",
                                                        i == 1 ? 'r' : 'i');
            cs.cssmch(i) = i == 1 ? 'y' : 'n';
        }
        set_real_values(1, {3.5F});
        set_integer_coefficient(2, 4);

        // Three reads of file 1: REALC at "abcd", REALC again at "ABCD", INTC;
        // then REALC read from the terminal, and from file 1 in a
        // post-simulation statement: neither belongs on the updated file.
        auto& rd = model_tables::rd;
        rd.numrd = 5;
        const std::vector<std::string> hd{"abcd", "ABCD", "INTC", "TERM", "PSTS"};
        const std::vector<int> csn{1, 1, 2, 1, 1};
        const std::vector<int> fln{1, 1, 1, -1, 1};
        for (int r = 1; r <= 5; ++r) {
            const auto k = static_cast<std::size_t>(r - 1);
            rd.rdcsn(r) = csn[k];
            rd.rdfln(r) = fln[k];
            rd.rdinit(r) = r == 4 ? 'y' : 'n';
            rd.rdtp(r) = ' ';
            rd.rdhd(r) = hd[k];
            rd.rdlnm(r) = base::pad_to("Read " + std::to_string(r), 70);
            rd.rdtxor(r) = ' ';
            add_statement("rd", r, r == 5 ? 'y' : 'n');
            model_tables::ig.ncsrig(r) = 0;
        }
        model_tables::fm.numfm = 1;
        model_tables::fm.fminit(1) = 'n';

        // The file read, and its updated version as the opener left it (empty).
        write_character_file("orig.har", {{"COMH", {"food", "cars"}, 12}});
        const int f = add_logical_file("BASE", "orig.har");
        auto& fl = model_tables::fl;
        fl.flsm(f) = true;
        fl.fludst(f) = 'y';
        fl.flspsp(f) = ' ';
        fl.afn(f)(2) = base::pad_to("upd.har", model_tables::afn_length);
        fl.afs(f)(2) = 'n';
        write_header_file("upd.har", [](int, std::string&) {});

        write_auxiliary_columns();
    }
};


TEST_F(UpdatedDataFiles, ChangedCoefficientsOnceAndTheSetHeader) {
    const auto o = write_logical_files();
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(model_tables::fl.afs(1)(2), 'k');

    const results_test::har_reader r("upd.har");
    const std::vector<std::string> data_headers = data_headers_of(r);
    // "ABCD" is the same header as "abcd"; INTC does not change; TERM and
    // PSTS are not this file's.
    EXPECT_EQ(data_headers, (std::vector<std::string>{"abcd", "COMH"}));
    EXPECT_TRUE(r.has("XXHS"));
    std::vector<float> v(1, 0.0F);
    std::int32_t nr = 0;
    std::int32_t nc = 0;
    std::string lname;
    std::string errmes;
    headers::getrvn(r.unit(), "abcd", v, 1, 1, nr, nc, lname, errmes);
    EXPECT_EQ(v[0], 3.5F);
    EXPECT_EQ(r.strings("COMH"), (std::vector<std::string>{"food        ", "cars        "}));
}

// The file of FORMULA(INITIAL) data: the coefficient's number, right-justified
// in four characters, names its header; a number above 9999 has no such name
// and stops the run before the file is made.
class FormulaInitialFile : public UpdatedFilesBase {
protected:
    // One FORMULA(INITIAL) that sets scalar coefficient csno (value 1.25).
    data_test::Outcome write_file(int csno) {
        allocate(10, 40, 40, 5, 20, 10000);
        ok([] {
            model_tables::allfm(1, "E-fm");
            model_tables::allrig(1, "E-rig");
        });
        scalar_coefficients::add_scalar_coefficient(csno, "FIC", "Set by a formula(initial)", 'r');
        model_tables::cs.cssmch(csno) = 'y';
        if (csno <= 9999) set_real_values(csno, {1.25F});
        add_statement("fm", 1);
        auto& ig = model_tables::ig;
        ig.ncsrig(1) = 1;
        ig.csrig(1) = csno;
        ig.tcsrig = 1;
        model_tables::fm.numfm = 1;
        model_tables::fm.fminit(1) = 'y';
        write_auxiliary_columns();
        int axtun = 0;
        data_test::open_header_file("aux.axt", "old", axtun);
        return run([&] {
            std::string errmes;
            results::kywfudf("Test program", false, true, true, "fi.har", axtun, errmes);
        });
    }
};

TEST_F(FormulaInitialFile, HeaderIsTheRightJustifiedNumber) {
    const auto o = write_file(2);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    const results_test::har_reader r("fi.har");
    ASSERT_TRUE(r.has("   2"));
    EXPECT_EQ(base::trim_right(r.lname("   2")), "Set by a formula(initial)");  // blank long name: the label
}

// A file that only receives updated values ("wuv") and two FORMULA(INITIAL)s
// of the same coefficient sent to it: the coefficient is written once, under
// the first formula's header.
TEST_F(FormulaInitialFile, WuvFileGetsACoefficientOnce) {
    allocate();
    ok([] {
        model_tables::allfm(2, "E-fm");
        model_tables::allrig(2, "E-rig");
    });
    scalar_coefficients::add_scalar_coefficient(1, "FIC", "Set by a formula(initial)", 'r');
    model_tables::cs.cssmch(1) = 'y';
    set_real_values(1, {1.25F});
    auto& ig = model_tables::ig;
    for (int f = 1; f <= 2; ++f) {
        add_statement("fm", f);
        ig.ncsrig(f) = 1;
        ig.csrig(f) = 1;
        model_tables::fm.fminit(f) = 'y';
    }
    ig.tcsrig = 2;
    model_tables::fm.numfm = 2;
    const int k = add_logical_file("OUT", "out.har");
    auto& fl = model_tables::fl;
    fl.fltyp(k) = "wuv";
    fl.flsm(k) = true;
    fl.fludst(k) = 'y';
    fl.flspsp(k) = ' ';
    fl.afn(k)(2) = base::pad_to("upd.har", model_tables::afn_length);
    write_header_file("upd.har", [](int, std::string&) {});
    write_auxiliary_columns("yy", {k, k}, "FIC1FIC2");
    const auto o = write_logical_files();
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    const results_test::har_reader r("upd.har");
    const std::vector<std::string> data_headers = data_headers_of(r);
    EXPECT_EQ(data_headers, std::vector<std::string>{"FIC1"});
}

TEST_F(FormulaInitialFile, NumberAboveFourDigitsStopsBeforeTheFileIsMade) {
    const auto o = write_file(10000);
    EXPECT_EQ(o.message(), "E-Coefficient number above 9999 has no four-digit header");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_FALSE(std::filesystem::exists("fi.har"));
}

// A set mapping read by element names goes to the updated file as element
// names, whole, and the file the user gets reads back through the mapping
// reader: a Header Array file at the read's header, a text file as the
// mapping's array with its comments.
TEST_F(UpdatedFilesBase, SetMappingReadByNamesIsWrittenAsNames) {
    struct Case {
        const char* name;
        char form;
        std::string original, updated;
    };
    const std::vector<Case> cases{{"header", 'h', "maps.har", "maps-upd.har"},
                                  {"text", 't', "maps.txt", "maps-upd.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        model_tables::reset_fm_group();
        allocate();
        ok([] {
            model_tables::kyalrd(5, "E-rd");
            model_tables::allfm(1, "E-fm");
        });
        const int reg = add_known_set("REG", {"usa", "eu", "china"});
        const int bloc = add_known_set("BLOC", {"NorthAm", "Europe", "Asia"});
        const int map = add_mapping("MAPR", reg, bloc, '?');
        model_tables::cs.cssmch(map) = 'y';
        model_tables::cs.cslb(map) = std::string(80, ' ');
        set_values(map, {3, 2, 3});
        const int k = add_logical_file("MAPS", c.original);
        auto& fl = model_tables::fl;
        fl.flfm(k) = c.form;
        fl.flsm(k) = true;
        fl.fludst(k) = 'y';
        fl.flspsp(k) = ' ';
        fl.flrls(k) = 0;
        fl.afn(k)(2) = base::pad_to(c.updated, model_tables::afn_length);
        const std::string header = c.form == 'h' ? "MAPN" : "";
        const int igno = add_read(map, k, header);
        auto& rd = model_tables::rd;
        rd.rdarg(1)(1) = reg;
        rd.rdinit(1) = 'n';
        rd.rdlnm(1) = std::string(70, ' ');
        rd.rdtxor(1) = 'r';
        model_tables::ig.ncsrig(igno) = 0;
        model_tables::fm.numfm = 1;
        model_tables::fm.fminit(1) = 'n';
        if (c.form == 'h') {
            write_character_file(c.original, {{"MAPN", {"Asia", "Europe", "Asia"}, 12}});
            write_header_file(c.updated, [](int, std::string&) {});
        }
        write_auxiliary_columns();
        const auto o = write_logical_files();
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_EQ(fl.afs(k)(2), 'k');
        if (c.form == 'h') {
            const results_test::har_reader r(c.updated);
            EXPECT_EQ(r.strings("MAPN"), (std::vector<std::string>{"Asia        ", "Europe      ", "Asia        "}));
            EXPECT_EQ(r.lname("MAPN"), "Mapping MAPR from REG(3) to BLOC(3)");
        } else {
            std::ifstream in(c.updated, std::ios::binary);
            std::stringstream all;
            all << in.rdbuf();
            EXPECT_NE(all.str().find("\n !\n ! Values of MAPR(REG) - an array of size 3\n !" + std::string(20, '-') +
                                     "\n !\n 3 strings length 12 longname\n"
                                     " \"Mapping MAPR from REG(3) to BLOC(3)\" ;\n"
                                     "Asia           ! usa maps to Asia\n"
                                     "Europe         ! eu maps to Europe\n"
                                     "Asia           ! china maps to Asia\n"),
                      std::string::npos)
                << all.str();
        }

        // Read back into zeros.
        set_values(map, {0, 0, 0});
        int unit = 0;
        std::string errmes, dftopt;
        ok([&] {
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, c.updated, "old", c.form == 'h' ? "header" : "formatted", opened, errmes);
            ASSERT_TRUE(opened);
        });
        const auto back = run([&] { data::kyrmpe(igno, unit, reg, reg, 0, 0, true, dftopt, errmes); });
        ASSERT_FALSE(back.stopped()) << back.message() << "\n" << back.text();
        EXPECT_EQ(values_of(map), (std::vector<std::int32_t>{3, 2, 3}));
        ok([&] {
            files::clseq(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
    }
}

}  // namespace updated_data_files_test
