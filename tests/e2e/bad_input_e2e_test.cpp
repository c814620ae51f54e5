// The real program on Command files that name their outputs badly: no output
// (the LOG file, the Solution file, a data file) ever replaces a file the run
// reads, and a run that stops leaves no data file behind that it created and
// never wrote. And on data files holding an infinity where the model uses it
// without a formula: in an LHS entry and in an update. And on a data file
// whose set information is damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "headers/classic_headers.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/header_objects.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/header_reading.h"
#include "tests/support/message_text.h"

namespace {

namespace fs = std::filesystem;
using e2e::has;
using test_support::program_result;

// The data statements of a Johansen run that writes a new data file and an
// updated one.
const std::string named_data = e2e::data_files + "updated file BASEDATA = upd.har ;\n";

// The program, its auxiliary files and the model's synthetic data in a
// directory of their own; every run reads the Command file sim.cmf.
class OutputNames : public e2e::ProgramCopyTest {
protected:
    OutputNames() : ProgramCopyTest("output-names-e2e") {}
    program_result run(const std::string& cmf) const { return run_cmf("sim.cmf", cmf); }
};

// Every stop after the data files are bound: the refusal, in the first
// pass, of the user's shock in an automated homogeneity simulation, and an
// option check after the binding. The new data
// file (only its Creation Information) and the empty updated file go; the
// inputs stay as they were.
TEST_F(OutputNames, AStoppedRunLeavesNoDataFileItNeverWrote) {
    struct Case {
        std::string what;
        std::string statements;
        std::string stop;
    };
    const std::vector<Case> cases = {
        {"stop in the first pass, before a step is solved",
         "method = euler ;\nsteps = 2 ;\nhomogeneity simulation = real ;\n",
         "(E-Normal shocks not allowed with auto homo sim)"},
        {"stop on an option check after the binding",
         "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\nSSL = all ;\n",
         "(E-SSL/SUP incompatible with more than one subinterval)"},
    };
    const std::string basedata = dir.read("basedata.har");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const program_result r = run(named_data + c.statements);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_TRUE(has(r.out, c.stop)) << r.out;
        // Both files were made while the run set itself up...
        EXPECT_TRUE(has(r.out, "results.har'.)")) << r.out;
        EXPECT_TRUE(has(r.out, "UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'BASEDATA'")) << r.out;
        // ... and nothing was written to them, so neither is left as a
        // result, and the stop says that each is gone.
        EXPECT_FALSE(exists("results.har"));
        EXPECT_FALSE(exists("upd.har"));
        for (const char* leaf : {"results.har", "upd.har"}) {
            const std::string full = (std::filesystem::canonical(dir.path()) / leaf).string();
            EXPECT_TRUE(has(r.out, " [Deleted '" + full + "': the run stopped before it was complete.]")) << r.out;
        }
        // The Display file, which holds only its heading, goes as the other
        // outputs still to be written go: named when it is opened, and once
        // more at the stop, as deleted.
        EXPECT_FALSE(has(r.out, "Retained (possibly incomplete) file")) << r.out;
        const std::string display = "(Display file is '" + (dir / "sim.dis") + "'.)";
        const std::string out = test_support::as_one_line(r.out);
        const std::size_t opened = test_support::find_message(out, display);
        ASSERT_NE(opened, std::string::npos) << r.out;
        EXPECT_EQ(test_support::find_message(out, display, opened + 1), std::string::npos) << r.out;
        const std::string full = (std::filesystem::canonical(dir.path()) / "sim.dis").string();
        EXPECT_TRUE(has(r.out, " [Deleted '" + full + "': the run stopped before it was complete.]")) << r.out;
        EXPECT_FALSE(exists("sim.dis"));
        EXPECT_EQ(dir.read("basedata.har"), basedata);
    }
}

// "log file = <an input>": the LOG is opened before the data files are bound,
// yet it never replaces a file the run reads, whatever kind of input it is.
TEST_F(OutputNames, ALogFileNamedLikeAnInputIsRefusedAndTheInputIsUnchanged) {
    struct Case {
        std::string input;
        std::string use;
    };
    const std::vector<Case> cases = {
        {"basedata.har", "the data file with logical name 'BASEDATA'"},
        {"./sets.har", "the data file with logical name 'SETS'"},
        {"sim.cmf", "the Command file"},
        {"brantel_old.axs", "the Auxiliary Statement file"},
        {"brantel_old.axt", "the Auxiliary Table file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string cmf = "log file = " + c.input + " ;\n" + named_data + "method = johansen ;\n";
        const std::string before = c.input == "sim.cmf" ? cmf : dir.read(c.input);
        const program_result r = run(cmf);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1);
        const std::string name = c.input.substr(c.input.rfind('/') + 1);
        EXPECT_TRUE(has(r.out, "  %% UNABLE TO CREATE NEW FILE '" + c.input + "'.")) << r.out;
        EXPECT_TRUE(has(r.out, "  This program uses that file as " + c.use + ",")) << r.out;
        EXPECT_TRUE(has(r.out, " (E-Unable to open log file)")) << r.out;
        EXPECT_EQ(dir.read(name), before);
        // The stop came before any output was made.
        EXPECT_FALSE(exists("results.har"));
        EXPECT_FALSE(exists("upd.har"));
        EXPECT_FALSE(exists("sim.sl4"));
    }
}

// The outputs named from the Command file after the LOG is open: one named
// like the LOG is refused with the output-name guard's error, and the LOG
// keeps what the run wrote to it.
TEST_F(OutputNames, AnOutputNamedLikeTheLogFileIsRefused) {
    struct Case {
        std::string log;
        std::string guard;
    };
    const std::vector<Case> cases = {
        {"upd.har", "(E-Data file name already in use)"},
        {"sim.sl4", "(E-File name clash: sim.sl4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        const program_result r = run("log file = " + c.log + " ;\n" + named_data + "method = johansen ;\n");
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_TRUE(has(r.out, c.guard)) << r.out;
        EXPECT_TRUE(has(r.out, "the LOG file")) << r.out;
        const std::string log = dir.read(c.log);
        EXPECT_TRUE(has(log, "This Zelvaro log file was created")) << log;
        EXPECT_TRUE(has(log, c.guard)) << log;
        fs::remove(dir.path() / c.log);
    }
}

// The Solution file is named before the data files are bound: named like an
// input data file, it is refused and the data file is unchanged.
TEST_F(OutputNames, ASolutionFileNamedLikeAnInputDataFileIsRefused) {
    fs::copy_file(dir.path() / "params.har", dir.path() / "sim.sl4");
    const std::string before = dir.read("sim.sl4");
    const program_result r = run(
        "file SETS = sets.har ;\nfile BASEDATA = basedata.har ;\nfile PARAMS = sim.sl4 ;\n"
        "file RESULTS = results.har ;\n" + e2e::write_files + "updated file BASEDATA = upd.har ;\nmethod = johansen ;\n");
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "  %% The Solution file would be \"sim.sl4\",\n"
                           "     which is also the data file with logical name 'PARAMS' of this run.\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "(E-File name clash: sim.sl4)")) << r.out;
    EXPECT_EQ(dir.read("sim.sl4"), before);
    EXPECT_FALSE(exists("results.har"));
}

// The program and the model's synthetic data, one value of which the test
// turns into an infinity.
class NonFiniteData : public e2e::ProgramCopyTest {
protected:
    NonFiniteData() : ProgramCopyTest("non-finite-e2e") {}

    // The data files that the cases of a test change, as they are before
    // the first case: put back before each case.
    void keep_clean_data() {
        for (const char* file : {"params.har", "basedata.har"}) clean_data[file] = dir.read(file);
    }
    void put_clean_data_back() const {
        for (const auto& [file, bytes] : clean_data) dir.write(file, bytes);
    }
    std::map<std::string, std::string> clean_data;

    // Replaces the first value of real header `header` of data file `file`
    // by +infinity.
    void make_first_value_infinite(const std::string& file, const std::string& header) {
        set_value(file, header, 0, std::numeric_limits<float>::infinity());
    }

    // Replaces value `at` (from 0, the first argument varying fastest) of
    // real header `header` of data file `file` by `value` in the file's
    // bytes: the values, read through the Header Array routines, are found
    // after the header's name by their bytes (with the value before, where
    // there is one), so that only the 4 bytes of that value change.
    void set_value(const std::string& file, const std::string& header, std::size_t at, float value) {
        constexpr int unit = 62;
        files::reset_file_layer();
        headers::reset_headers_state();
        ASSERT_TRUE(test_support::open_header_file(unit, dir.path() / file)) << file;
        const std::vector<float> values = test_support::reals_of(unit, header);
        test_support::close_header_file(unit);
        files::reset_file_layer();
        headers::reset_headers_state();
        ASSERT_LT(at, values.size()) << header;
        std::string bytes = dir.read(file);
        const std::size_t name_at = bytes.find(header);
        ASSERT_NE(name_at, std::string::npos) << header;
        const std::size_t before = at > 0 ? 1 : 0;
        std::string pattern(sizeof(float) * (before + 1), '\0');
        std::memcpy(pattern.data(), &values[at - before], pattern.size());
        const std::size_t found = bytes.find(pattern, name_at);
        ASSERT_NE(found, std::string::npos) << header << " value " << at;
        std::memcpy(bytes.data() + found + sizeof(float) * before, &value, sizeof value);
        dir.write(file, bytes);
    }
};

// An infinity that reaches the LHS straight from the data (PRM085, in the
// entries of a submatrix routine) or an update (QCRPBIOF, updated and used by no
// formula): the run stops with the arithmetic problem, naming the entry or
// the updated value, and the file and header the infinity was read from; no
// results and no updated data are left behind.
TEST_F(NonFiniteData, AnInfinityReadStopsTheRunWhereItIsUsed) {
    struct Case {
        std::string what;
        std::string file;
        std::string header;
        std::vector<std::string> lines;  // in this order
    };
    const std::vector<Case> cases = {
        {"an LHS entry", "params.har", "C085",
         {" %% Have encountered the following arithmetic problem(s)\n    arithmetic overflow",
          "   The LHS entry in row 1 of equation \"E_QCRPFEED\", in the column of p_P(\"CROPS\",\"EEU\"), is "
          "+infinity.\n    PRM085 was read as +infinity from header \"C085\" of file \"params.har\".",
          "   This occurred doing submatrix for variable \"p_P\",\n      in equation \"E_QCRPFEED\".",
          "(E-Arithmetic error)"}},
        {"an update", "basedata.har", "C051",
         {" %% Have encountered the following arithmetic problem(s)\n   ", "   The change of QCRPBIOF(",
          "   QCRPBIOF(", "was read as +infinity from header \"C051\" of file \"basedata.har\".",
          "update of coefficient \"QCRPBIOF\"", "(E-Arithmetic error)"}},
    };
    keep_clean_data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_clean_data_back();
        ASSERT_NO_FATAL_FAILURE(make_first_value_infinite(c.file, c.header));
        const program_result r = run_cmf("sim.cmf", e2e::data_files_with_update + "method = johansen ;\n");
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = r.out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.out;
            at = found + line.size();
        }
        EXPECT_FALSE(exists("sim.sl4"));
        EXPECT_FALSE(exists("basedata_upd.har"));
        EXPECT_FALSE(exists("results.har"));
    }
}

// NaNs read into the shipped data, and the shipped Gragg run: the run stops
// at the first result that a NaN read reaches, and its explanation names
// the values read as NaN that that result may use, and no other. A formula
// that divides by a sum over the index of its cell's second argument uses
// the values of every element of that set: SHRQSCROPr(r,m) =
// QSCROPr(r,m)/SUM(n,SCOPE,QSCROPr(r,n)) at ("EEU","LOCAL") uses
// QSCROPr("EEU","GLOBAL"), as SHRQDCROPr(r,m), over SUM(a,CRPUSE,
// SUM(n,SCOPE,QDCROPr(r,a,n))), uses QDCROPr("EEU","CROPS","GLOBAL"). An
// LHS entry uses only the coefficients of its submatrix: the entry of
// E_PCROPm_r in the column of p_PCROPr("EEU") is -PRM049 at the region of
// its market, and PRM068, which the equation does not use, is not named.
TEST_F(NonFiniteData, TheExplanationNamesTheValuesReadThatTheResultUses) {
    struct nan_at {
        std::string file, header;
        std::size_t at;  // from 0: REG (17 regions, EEU first, NAF second) varies fastest
    };
    struct Case {
        std::string what;
        std::vector<nan_at> nans;
        std::string explanation;  // from the line of the result to the line of the action
        std::string not_named;
    };
    const std::string read_as_nan = " was read as NaN from header ";
    const std::vector<Case> cases = {
        {"a formula over a sum of the cell's second argument",
         {{"basedata.har", "C070", 17}},
         "    The value of SHRQSCROPr(\"EEU\",\"LOCAL\") is NaN.\n    QSCROPr(\"EEU\",\"GLOBAL\")" + read_as_nan +
             "\"C070\" of file \"basedata.har\".\n \n    This occurred doing formula for coefficient \"SHRQSCROPr\"",
         ""},
        {"a formula over sums of the cell's second argument within a sum",
         {{"basedata.har", "C069", 51}},
         "    The value of SHRQDCROPr(\"EEU\",\"LOCAL\") is NaN.\n    QDCROPr(\"EEU\",\"CROPS\",\"GLOBAL\")" +
             read_as_nan + "\"C069\" of file \"basedata.har\".\n \n    This occurred doing formula for coefficient "
             "\"SHRQDCROPr\"",
         ""},
        {"an LHS entry",
         {{"params.har", "C049", 0}, {"params.har", "C068", 1}},
         "    The LHS entry in row 1 of equation \"E_PCROPm_r\", in the column of p_PCROPr(\"EEU\"), is NaN.\n"
         "    PRM049(\"EEU\")" + read_as_nan + "\"C049\" of file \"params.har\".\n \n"
         "    This occurred doing submatrix for variable \"p_PCROPr\",",
         "PRM068(\"NAF\")"},
    };
    ASSERT_EQ(e2e::copy_example_files(dir.path(), {".har", ".cmf"}), "");
    keep_clean_data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_clean_data_back();
        for (const nan_at& n : c.nans) {
            ASSERT_NO_FATAL_FAILURE(set_value(n.file, n.header, n.at, std::numeric_limits<float>::quiet_NaN()));
        }
        const program_result r = run_words({"-cmf", "gragg.cmf"});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, " %% Have encountered the following arithmetic problem(s)\n    invalid operation\n \n" +
                                   c.explanation))
            << r.out;
        if (!c.not_named.empty()) {
            EXPECT_FALSE(has(r.out, c.not_named)) << r.out;
        }
        EXPECT_TRUE(has(r.out, "(E-Arithmetic error)")) << r.out;
    }
}

// The program and the model's synthetic data, whose header C003 (QLANDgl,
// 102 grid cells by 2 land types) the test writes again as a version-3
// header labelled with its sets GCELL and LTYPE, damaged on the way.
class DamagedSetInformation : public e2e::ProgramCopyTest {
protected:
    DamagedSetInformation() : ProgramCopyTest("damaged-setel-e2e") {}

    // What the damage is handed: the header in memory, the keys of the
    // subheaders of its two arguments and the key of its long name.
    struct labelled_header {
        headers::header_index& index;
        base::str gcell_key, ltype_key, long_name_key;
    };

    // basedata.har again, header for header, with C003 labelled and then
    // damaged; ltype_names are the names its LTYPE argument is labelled with.
    void write_damaged_basedata(const std::vector<std::string>& ltype_names,
                                const std::function<void(labelled_header&)>& damage) {
        files::reset_file_layer();
        headers::reset_headers_state();
        std::vector<std::string> gcell;
        std::vector<std::string> order;
        std::vector<float> values;
        {
            gcell = toy_e2e::HarReader(dir.path() / "sets.har").strings("GCEL");
            const toy_e2e::HarReader base(dir.path() / "basedata.har");
            order = base.header_names();
            values = base.reals("C003");
        }
        ASSERT_EQ(gcell.size(), 102U);
        ASSERT_EQ(values.size(), 204U);
        fs::rename(dir.path() / "basedata.har", dir.path() / "clean.har");
        const auto open = [&](int unit, const char* name, files::open_status status) {
            files::open_request rq;
            rq.name = (dir.path() / name).string();
            rq.status = status;
            rq.access = files::access_kind::stream;
            rq.form = files::form_kind::unformatted;
            ASSERT_EQ(files::open_unit(unit, rq), files::io_ok) << name;
        };
        constexpr int in = 41, out = 42;
        ASSERT_NO_FATAL_FAILURE(open(in, "clean.har", files::open_status::old_file));
        headers::create_har_file_index(in);
        ASSERT_NO_FATAL_FAILURE(open(out, "basedata.har", files::open_status::new_file));
        headers::ensure_har_file_index(out);
        std::string errmes;
        for (const std::string& h : order) {
            if (h != "C003") {
                headers::zvtrhd(h, in, out, errmes);
                continue;
            }
            headers::set_data_args a;
            a.array = std::span<float>(values);
            a.data_dim = std::vector<std::int32_t>{102, 2};
            headers::set_header_data_obj(out, "C003", "r", std::nullopt, a);
            headers::setel_description d;
            d.setnames = {"GCELL", "LTYPE"};
            d.argstatus = {"k", "k"};
            for (const std::string& e : gcell) d.elements += headers::fixed_width(e, 12);
            for (const std::string& e : ltype_names) d.elements += headers::fixed_width(e, 12);
            d.elemaddr = {1, 103};
            d.arraydims = {102, static_cast<std::int32_t>(ltype_names.size())};
            d.elementnums = {0, 0};
            base::str structure, long_name;
            headers::set_header_setel_info_via_hname(out, "C003", d, structure);
            headers::add_header_friend(out, "C003", base::str("DATA"), structure);
            headers::set_header_lname_via_hname(out, "C003", "QLANDgl", long_name);
            headers::add_header_friend(out, "C003", base::str("DATA"), long_name);
            headers::header_index_ref index;
            headers::get_header_index(out, "C003", index, false);
            const auto keys = index->hinfo_dict->get(structure)->in_data.view<base::str>();
            ASSERT_EQ(keys.size(), 4U);
            labelled_header l{*index, keys[1], keys[3], long_name};
            damage(l);
            headers::write_header_to_file(out, "C003", 3);
        }
        headers::remove_har_file_index(out);
        ASSERT_EQ(files::close_unit(out), files::io_ok);
        headers::remove_har_file_index(in);
        ASSERT_EQ(files::close_unit(in), files::io_ok);
        files::reset_file_layer();
        headers::reset_headers_state();
    }
};

// Set information that names a subheader the header lacks, or one that
// describes no set, stops the run as the other damaged set information
// does: a user error naming the file and the header, with what is wrong
// (the set and the key of its subheader).
TEST_F(DamagedSetInformation, StopsTheRunNamingTheFileTheHeaderAndTheFault) {
    struct Case {
        std::string what;
        std::vector<std::string> ltype_names;
        std::function<void(labelled_header&)> damage;
    };
    const auto key = [](const base::str& k) { return std::string(headers::trim_right(k.chars())); };
    std::string expected;  // the stop message of the case, known once the header is built
    const std::vector<Case> cases = {
        {"the subheader of the first argument removed", {"IRRIG", "RAINF"},
         [&](labelled_header& l) {
             l.index.hinfo_dict->del(l.gcell_key);
             expected = "(E-Subheader '" + key(l.gcell_key) + "' of set GCELL is not in the file)";
         }},
        {"the subheader of the second argument removed", {"IRRIG", "RAINF"},
         [&](labelled_header& l) {
             l.index.hinfo_dict->del(l.ltype_key);
             expected = "(E-Subheader '" + key(l.ltype_key) + "' of set LTYPE is not in the file)";
         }},
        {"the first argument's key naming the long name", {"IRRIG", "RAINF"},
         [&](labelled_header& l) {
             l.index.hinfo_dict->get(l.gcell_key)->role = base::str("LongName");
             expected = "(E-Subheader '" + key(l.gcell_key) + "' of set GCELL describes no set or element)";
         }},
        {"three names for two land types", {"IRRIG", "RAINF", "OTHER"},
         [&](labelled_header&) { expected = "(E-Dim does not match set size)"; }},
    };
    const std::string clean = dir.read("basedata.har");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("basedata.har", clean);
        ASSERT_NO_FATAL_FAILURE(write_damaged_basedata(c.ltype_names, c.damage));
        const std::string damaged = dir.read("basedata.har");
        const program_result r = run_cmf("sim.cmf", named_data + "method = johansen ;\n");
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        const std::string flowed = e2e::flowed(r.out);
        EXPECT_TRUE(has(flowed, "Reading QLANDgl(GCELL,LTYPE)")) << r.out;
        EXPECT_TRUE(has(flowed, "%%Error-Encountered error while reading file " + (dir.path() / "basedata.har").string() +
                                    " at header C003"))
            << r.out;
        EXPECT_TRUE(has(r.out, expected)) << expected << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "Please notify the suppliers")) << r.out;
        EXPECT_EQ(dir.read("basedata.har"), damaged);
        EXPECT_FALSE(exists("sim.sl4"));
    }
}

// A friend of the header's data that the header does not hold (its long
// name, removed) leaves the data readable: the run reads it and ends with
// its results, after a warning that names the file, the header and the key
// of the missing subheader, once, counted with the run's warnings.
TEST_F(DamagedSetInformation, AFriendOfTheDataThatTheHeaderLacksIsWarnedOf) {
    std::string key;
    ASSERT_NO_FATAL_FAILURE(write_damaged_basedata({"IRRIG", "RAINF"}, [&](labelled_header& l) {
        l.index.hinfo_dict->del(l.long_name_key);
        key = headers::trim_right(l.long_name_key.chars());
    }));
    ASSERT_EQ(key.size(), 4U);
    const program_result r = run_cmf("sim.cmf", named_data + "method = johansen ;\n");
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    const std::string flowed = e2e::flowed(r.out);
    const std::string warning = "%%WARNING. Header 'C003' of file " + (dir.path() / "basedata.har").string() +
                                " names subheader '" + key +
                                "' as a friend of its data, but the header has no such subheader.";
    // Once, however often the run opens the file.
    EXPECT_EQ(e2e::count_of(flowed, warning), 1U) << warning << "\n" << r.out;
    EXPECT_TRUE(has(flowed, "Program will continue but you might want to investigate Header 'C003'.")) << r.out;
    EXPECT_FALSE(has(r.out, "(The program has completed without warnings.)")) << r.out;
    EXPECT_TRUE(has(r.out, "(There was 1 general warning.)")) << r.out;
    EXPECT_TRUE(exists("sim.sl4"));
}

}  // namespace
