// Set mappings written out: to a text file as element names or numbers,
// whole (the mapping writer's array with its comments), over a subset of the
// domain or at one element (a plain list), to the terminal, and to a Header
// Array file; the text written reads back through the mapping reader. The
// model is the test's own: REG (usa, eu, china, japan) mapped to BLOC
// (NorthAm, Europe, Asia) by MAPR = 1 2 3 3, and the subset SUB (japan, eu)
// of REG. Every expected line is worked out by hand from the layouts.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/mapping_writes.h"
#include "data/set_mappings.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "tests/data/subset_fixture_extra.h"
#include "tests/run_files/header_readback.h"

namespace data_test {
namespace {

class MappingWrites : public SubsetTest {
protected:
    void SetUp() override {
        SubsetTest::SetUp();
        allocate(12, 10100, 40, 12, 30, 12, 4);
        set_pass(pass::later);
        reg = add_known_set("REG", {"usa", "eu", "china", "japan"});
        bloc = add_known_set("BLOC", {"NorthAm", "Europe", "Asia"});
        sub = add_known_set("SUB", {"japan", "eu"});
        place_map(add_subset(sub, reg, 'e'), 1, {4, 2});
        map = add_mapping("MAPR", reg, bloc, '?');
        set_values(map, {1, 2, 3, 3});
        har = add_logical_file("OUTH", "out.har");
        txt = add_logical_file("OUTT", "out.txt");
        model_tables::fl.flfm(txt) = 't';
    }

    // The selection of a write: the set written over, or one element of REG.
    struct selection {
        int writearg = 0;
        int argsetno = 0;
        int argeltno = 0;
    };
    selection whole() const { return {reg, reg, 0}; }
    selection over_sub() const { return {sub, sub, 0}; }
    static selection element(int setno, int k) { return {0, setno, k}; }

    Outcome kywmap(int flno, const std::string& header, const std::string& form, const selection& s, int unit,
                   bool fndlnm = true, const std::string& lname = "") {
        return run([&] {
            data::argument_selection full{}, set{}, elt{};
            full[0] = reg;
            set[0] = s.argsetno;
            elt[0] = s.argeltno;
            data::kywmap(flno, header, form, map, s.writearg, full, set, elt, fndlnm, lname, unit, false, "   ",
                         model_tables::ss.numss, true, errmes);
        });
    }

    // Writes to a new text file and gives back what it holds.
    std::string text_written(const std::string& form, const selection& s, const std::string& header = "MAPN") {
        int unit = 0;
        ok([&] {
            files::zvunit("new", unit, errmes);
            bool opened = false;
            int acrecl = 0;
            files::opseq(unit, "out.txt", "new", "formatted", 0, acrecl, opened, errmes);
            ASSERT_TRUE(opened) << errmes;
        });
        const Outcome o = kywmap(txt, header, form, s, unit);
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        ok([&] {
            files::clseq(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
        std::ifstream in("out.txt", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Writes to a new Header Array file, which is then closed.
    Outcome header_written(const std::string& header, const std::string& form, const selection& s,
                           bool fndlnm = true, const std::string& lname = "") {
        std::filesystem::remove("out.har");
        int unit = 0;
        open_new_header_file("out.har", unit);
        const Outcome o = kywmap(har, header, form, s, unit, fndlnm, lname);
        ok([&] {
            headers::clnwhf(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
        return o;
    }

    int reg = 0, bloc = 0, sub = 0, map = 0, har = 0, txt = 0;
    std::string errmes;
};

// The heading above a mapping: the name with its argument, the underline to
// the closing parenthesis, the size.
std::string heading(const std::string& argument, int size) {
    const std::string line = " ! Values of MAPR(" + argument + ")";
    return "\n !\n" + line + " - an array of size " + std::to_string(size) + "\n !" +
           std::string(line.size() - 2, '-') + "\n !\n";
}

TEST_F(MappingWrites, GoldenTextFiles) {
    struct Case {
        const char* name;
        std::string form;
        selection s;
        std::string expected;
    };
    const std::string lname = " \"Mapping MAPR from REG(4) to BLOC(3)\" ;\n";
    const std::string numbers_whole = heading("REG", 4) + " 4 integer longname\n" + lname +
                                      "1         ! usa maps to NorthAm\n"
                                      "2         ! eu maps to Europe\n"
                                      "3         ! china maps to Asia\n"
                                      "3         ! japan maps to Asia\n";
    const std::vector<Case> cases{
        {"whole, names", "c", whole(),
         heading("REG", 4) + " 4 strings length 12 longname\n" + lname +
             "NorthAm        ! usa maps to NorthAm\n"
             "Europe         ! eu maps to Europe\n"
             "Asia           ! china maps to Asia\n"
             "Asia           ! japan maps to Asia\n"},
        {"whole, numbers", "i", whole(), numbers_whole},
        // any letter other than c writes numbers
        {"whole, numbers by another letter", "n", whole(), numbers_whole},
        {"subset, names", "c", over_sub(), heading("SUB", 2) + "2 strings length 12 ;\nAsia\nEurope\n"},
        {"subset, numbers", "i", over_sub(), heading("SUB", 2) + "2 integer ;\n3\n2\n"},
        {"one element, names", "c", element(reg, 2), heading("\"eu\"", 1) + "1 strings length 12 ;\nEurope\n"},
        {"one element, numbers", "i", element(reg, 3), heading("\"china\"", 1) + "1 integer ;\n3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("out.txt");
        EXPECT_EQ(text_written(c.form, c.s), c.expected);
    }
    // A header name of five characters matters only on a Header Array file.
    std::filesystem::remove("out.txt");
    EXPECT_EQ(text_written("i", over_sub(), "TOOLONG"), heading("SUB", 2) + "2 integer ;\n3\n2\n");
}

TEST_F(MappingWrites, ToTheTerminal) {
    const Outcome o = kywmap(-1, "", "c", over_sub(), 0);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    // The lines as built: the terminal shows them as in a file.
    const std::vector<std::string> expected{"",
                                            " !",
                                            " ! Values of MAPR(SUB) - an array of size 2",
                                            " !" + std::string(20, '-'),
                                            " !",
                                            "2 strings length 12 ;",
                                            "Asia",
                                            "Europe"};
    EXPECT_NE(std::search(o.lines.begin(), o.lines.end(), expected.begin(), expected.end()), o.lines.end())
        << o.text();
}

TEST_F(MappingWrites, HeaderArrayFilesReadBack) {
    const std::string described = "Mapping MAPR from REG(4) to BLOC(3)";  // read back trimmed
    struct Case {
        const char* name;
        std::string form;
        selection s;
        std::vector<std::string> names;   // names form
        std::vector<std::int32_t> numbers;  // numbers form
    };
    const auto n12 = [](const std::string& s) { return base::pad_to(s, 12); };
    const std::vector<Case> cases{
        {"whole, names", "c", whole(), {n12("NorthAm"), n12("Europe"), n12("Asia"), n12("Asia")}, {}},
        {"subset, names", "c", over_sub(), {n12("Asia"), n12("Europe")}, {}},
        {"one element, names", "c", element(reg, 1), {n12("NorthAm")}, {}},
        {"whole, numbers", "i", whole(), {}, {1, 2, 3, 3}},
        {"subset, numbers", "i", over_sub(), {}, {3, 2}},
        {"one element, numbers", "i", element(reg, 4), {}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = header_written("MAPN", c.form, c.s);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        const results_test::har_reader r("out.har");
        if (c.form == "c") {
            EXPECT_EQ(r.strings("MAPN"), c.names);
        } else {
            EXPECT_EQ(r.ints("MAPN"), c.numbers);
        }
        EXPECT_EQ(r.lname("MAPN"), described);
    }
    // The long name given by the model instead.
    ASSERT_FALSE(header_written("MAPN", "c", whole(), false, "Regions to blocs").stopped());
    const results_test::har_reader r("out.har");
    EXPECT_EQ(r.lname("MAPN"), "Regions to blocs");
}

TEST_F(MappingWrites, RefusalsStopTheRun) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int flno;
        std::string header, form;
        selection s;
        std::string stop;
        int exit;
        std::string line;
    };
    const std::vector<Case> cases{
        {"header of five characters", [] {}, har, "MAPNX", "c", whole(), "E-Cannot write header longer than 4 here", 4,
         ""},
        {"two arguments", [this] { model_tables::cs.csnind(map) = 2; }, har, "MAPN", "c", whole(),
         "E-Expect NIND=1 when writing set mapping", 4, ""},
        {"not a subset", [] {}, txt, "", "c", {bloc, bloc, 0}, "E-Not a subset", 4, "ArgSetNo(1)=2, FullArgSetNo(1)=1"},
        {"value without a name", [this] { set_values(map, {1, 2, 0, 3}); }, txt, "", "c", whole(),
         "E-Set mapping value has no element name", 1, " %% The value 0 at position 3 of set mapping 'MAPR' names "
                                                       "no element of set 'BLOC'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_tables::cs.csnind(map) = 1;
        set_values(map, {1, 2, 3, 3});
        c.arrange();
        const Outcome o = kywmap(c.flno, c.header, c.form, c.s, 0);
        EXPECT_EQ(o.message(), c.stop) << o.text();
        EXPECT_EQ(o.exit_code(), c.exit);
        if (!c.line.empty()) { EXPECT_TRUE(o.has_line(c.line)) << o.text(); }
    }
}

// A mapping written to a file that meets a file-size limit part way (the
// limit set here, in this process, with the signal of the limit ignored):
// the run stops with the report of the write that names the file and the
// system's reason, and the run's tidy-up leaves no part of the file.
TEST_F(MappingWrites, AWriteThatMeetsAFileSizeLimitStopsTheRunAndLeavesNoFile) {
    // A mapping of 10000 elements: some 300 kilobytes as text, 40 as
    // numbers, more than the buffer of either file holds.
    std::vector<std::string> many;
    for (int k = 1; k <= 10000; ++k) many.push_back("r" + std::to_string(k));
    const int big = add_known_set("BIG", many);
    const int bigmap = add_mapping("BIGMAP", big, bloc, '?');
    set_values(bigmap, std::vector<std::int32_t>(10000, 2));
    struct Case {
        const char* name;
        int flno;
        std::string form, file;
        std::string report;  // the report of the refused write
    };
    const std::string reason = std::string(" (") + std::strerror(EFBIG) + ")";
    const std::vector<Case> cases{
        {"text, names", txt, "c", "big.txt", "The system refused a write to file 'big.txt'" + reason + "."},
        {"header, numbers", har, "i", "big.har", "(Operating system error: 'big.har'" + reason + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int unit = 0;
        if (c.flno == har) {
            open_new_header_file(c.file, unit);
        } else {
            ok([&] {
                files::zvunit("new", unit, errmes);
                bool opened = false;
                int acrecl = 0;
                files::opseq(unit, c.file, "new", "formatted", 0, acrecl, opened, errmes);
                ASSERT_TRUE(opened) << errmes;
            });
        }
        struct rlimit old_limit {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
        void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_limit;
        small.rlim_cur = 2000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Outcome o = run([&] {
            data::argument_selection full{}, set{}, elt{};
            full[0] = big;
            set[0] = big;
            data::kywmap(c.flno, "BIGM", c.form, bigmap, big, full, set, elt, true, "", unit, false, "   ",
                         model_tables::ss.numss, true, errmes);
        });
        setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_TRUE(o.stopped()) << o.text();
        EXPECT_NE(o.exit_code(), 0);
        EXPECT_NE(o.text().find(c.report), std::string::npos) << o.text();
        EXPECT_FALSE(std::filesystem::exists(c.file)) << o.text();
    }
}

// What is written as element names reads back through the mapping reader,
// whole and over a subset, from a text file and from a Header Array file.
TEST_F(MappingWrites, NamesReadBackThroughTheMappingReader) {
    struct Case {
        const char* name;
        bool text;
        selection s;
        std::vector<std::int32_t> read;  // the mapping after the read into zeros
    };
    const std::vector<Case> cases{
        {"text, whole", true, whole(), {1, 2, 3, 3}},
        {"text, subset", true, over_sub(), {0, 2, 0, 3}},
        {"header, whole", false, whole(), {1, 2, 3, 3}},
        {"header, subset", false, over_sub(), {0, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_values(map, {1, 2, 3, 3});
        int unit = 0;
        int file = 0;
        std::string header;
        if (c.text) {
            std::filesystem::remove("out.txt");
            text_written("c", c.s);
            file = txt;
            ok([&] {
                files::zvunit("new", unit, errmes);
                bool opened = false;
                files::opflpn(unit, "out.txt", "old", "formatted", opened, errmes);
                ASSERT_TRUE(opened);
            });
        } else {
            ASSERT_FALSE(header_written("MAPN", "c", c.s).stopped());
            file = har;
            header = "MAPN";
            ok([&] {
                files::zvunit("new", unit, errmes);
                bool opened = false;
                files::opflpn(unit, "out.har", "old", "header", opened, errmes);
                ASSERT_TRUE(opened);
            });
        }
        set_values(map, {0, 0, 0, 0});
        const int igno = add_read(map, file, header);
        std::string dftopt;
        const Outcome o = run([&] {
            data::kyrmpe(igno, unit, reg, c.s.argsetno, 0, model_tables::ss.numss, true, dftopt, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        EXPECT_EQ(values_of(map), c.read);
        ok([&] {
            files::clseq(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
    }
}

}  // namespace
}  // namespace data_test
