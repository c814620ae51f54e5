// The central, sequential and direct-access openers: what each status and type
// opens, the retries, the explanations of failures, and the refusal to replace
// a file that the run reads.
#include <gtest/gtest.h>

#include "files/closers.h"
#include "files/openers.h"
#include "file_layer_fixture.h"

namespace files_test {
namespace {

using files::oseq;

class Openers : public FileLayer {};

TEST_F(Openers, NewFilesOfEveryType) {
    struct Case {
        const char* status;
        const char* type;
        const char* echo;
        files::access_kind access;
        files::form_kind form;
        bool header_array;
    };
    const Case cases[] = {
        {"new", "header", "(Opened new header file", files::access_kind::stream, files::form_kind::unformatted, true},
        {"NEW", "HEADER", "(Opened new header file", files::access_kind::stream, files::form_kind::unformatted, true},
        {"nwk", "unformatted", "(Opened new binary file", files::access_kind::sequential, files::form_kind::unformatted, false},
        {"new", "formatted", "(Opened new text file", files::access_kind::sequential, files::form_kind::formatted, false},
        {"new", "print", "(Opened new print file", files::access_kind::sequential, files::form_kind::formatted, false},
    };
    base::zvsefo(true);
    for (const Case& c : cases) {
        write_file("out.dat", "old contents");
        const int unit = take_unit();
        bool openok = false;
        int acrecl = -1;
        std::string errmes;
        const std::string out = output_of([&] { files::opsfpn(unit, "out.dat", c.status, c.type, 0, acrecl, openok, errmes); });
        ASSERT_TRUE(openok) << c.type;
        EXPECT_EQ(acrecl, 0);
        EXPECT_NE(out.find(c.echo), std::string::npos) << out;
        files::unit_inquiry info;
        files::inquire_unit(unit, info);
        EXPECT_EQ(info.access, c.access) << c.type;
        EXPECT_EQ(info.form, c.form) << c.type;
        EXPECT_EQ(info.size, 0) << c.type;  // the existing file was replaced
        bool isha = !c.header_array;
        files::getzvishafile(unit, isha, errmes);
        EXPECT_EQ(isha, c.header_array);
        EXPECT_EQ(indexed.count(unit), c.header_array ? 1u : 0u);
        ASSERT_EQ(files::registered_file_handles().size(), 1u);
        EXPECT_EQ(files::registered_file_handles()[0].description, "created");
        EXPECT_EQ(files::registered_file_handles()[0].action, "keep");
        files::clseq(unit, "keep", errmes);
        EXPECT_TRUE(files::registered_file_handles().empty());
        EXPECT_TRUE(indexed.empty());
        int u = unit;
        files::zvunit("end", u, errmes);
    }
    EXPECT_EQ(pauses, 0);
}

TEST_F(Openers, RecordLengthAndWidthOfFormattedFiles) {
    struct Case { int dsrecl, acrecl, width; };
    const Case cases[] = {{40, 80, 80}, {500, 500, 500}, {5000, 5000, 999}, {40000, 32000, 999}, {0, 0, 132}};
    for (const Case& c : cases) {
        const int unit = take_unit();
        bool openok = false;
        int acrecl = -1;
        std::string errmes;
        files::opsfpn(unit, "text.txt", "new", "formatted", c.dsrecl, acrecl, openok, errmes);
        EXPECT_TRUE(openok);
        EXPECT_EQ(acrecl, c.acrecl) << c.dsrecl;
        int width = unit;
        files::zvunit("width", width, errmes);
        EXPECT_EQ(width, c.width) << c.dsrecl;
        files::clseq(unit, "keep", errmes);
        int u = unit;
        files::zvunit("end", u, errmes);
    }
}

TEST_F(Openers, MissingOldFileIsTriedFourTimes) {
    const int unit = take_unit();
    bool openok = true;
    int acrecl = 0;
    std::string errmes;
    const std::string out = output_of([&] { files::opsfpn(unit, "missing.txt", "old", "formatted", 0, acrecl, openok, errmes); });
    EXPECT_FALSE(openok);
    EXPECT_EQ(oseq.omess, 4);
    EXPECT_FALSE(oseq.openiostatset);
    EXPECT_EQ(pauses, 3);
    EXPECT_NE(out.find("%% UNABLE TO OPEN FILE"), std::string::npos);
    EXPECT_NE(out.find("  It seems that the file does not exist."), std::string::npos);
    EXPECT_FALSE(connected(unit));
    EXPECT_TRUE(files::registered_file_handles().empty());
}

TEST_F(Openers, EmptyNameFailsQuietlyInTheSequentialOpener) {
    const int unit = take_unit();
    bool openok = true;
    int acrecl = 0;
    std::string errmes;
    const std::string out = output_of([&] { files::opseq(unit, "   ", "old", "formatted", 0, acrecl, openok, errmes); });
    EXPECT_FALSE(openok);
    EXPECT_EQ(out, "");
    EXPECT_EQ(oseq.omess, 0);
    EXPECT_EQ(pauses, 0);
}

TEST_F(Openers, OldUnformattedFilesAreRecognisedByContents) {
    write_file("data.bin", "HA and more");  // records itself as a Header Array file
    write_file("plain.har", "4b");          // the name plays no part
    base::zvsefo(true);
    const int u1 = take_unit();
    const int u2 = take_unit();
    bool openok = false;
    std::string errmes;
    const std::string out = output_of([&] { files::opflpn(u1, "data.bin", "old", "unformatted", openok, errmes); });
    EXPECT_TRUE(openok);
    EXPECT_NE(out.find("(Opened, as header, existing file"), std::string::npos) << out;
    bool isha = false;
    files::getzvishafile(u1, isha, errmes);
    EXPECT_TRUE(isha);
    EXPECT_EQ(indexed.count(u1), 1u);
    files::unit_inquiry info;
    files::inquire_unit(u1, info);
    EXPECT_EQ(info.access, files::access_kind::stream);

    output_of([&] { files::opflpn(u2, "plain.har", "old", "unformatted", openok, errmes); });
    EXPECT_TRUE(openok);
    files::getzvishafile(u2, isha, errmes);
    EXPECT_FALSE(isha);
    EXPECT_EQ(indexed.count(u2), 0u);
    files::inquire_unit(u2, info);
    EXPECT_EQ(info.access, files::access_kind::sequential);
    EXPECT_EQ(info.form, files::form_kind::unformatted);
    EXPECT_EQ(info.action, files::open_action::read);
}

TEST_F(Openers, UnreadableCreationInformationLeavesNothingOpen) {
    write_file("data.har", "HA");
    creation_information_unreadable = true;
    const int unit = take_unit();
    bool openok = true;
    std::string errmes;
    const std::string out = output_of([&] { files::opflpn(unit, "data.har", "old", "header", openok, errmes); });
    EXPECT_FALSE(openok);
    EXPECT_EQ(errmes, "W-Problem reading Creation Information");
    EXPECT_NE(out.find("%% WARNING. Problem in reading the Creation Information from this file."), std::string::npos);
    EXPECT_NE(out.find("(Is this file really a Header Array file?)"), std::string::npos);
    EXPECT_NE(out.find("Despite that, continue executing the program."), std::string::npos);
    EXPECT_FALSE(connected(unit));
    EXPECT_TRUE(files::registered_file_handles().empty());
    EXPECT_TRUE(indexed.empty());
    EXPECT_TRUE(fs::exists("data.har"));  // an input is never deleted
}

TEST_F(Openers, ConvertedCopyIsDeletedWhenClosed) {
    write_file("orig.har", "HA original");
    write_file("zvconv.har", "HA converted");
    converted_copy = "zvconv.har";
    const int unit = take_unit();
    bool openok = false;
    std::string errmes;
    output_of([&] { files::opflpn(unit, "orig.har", "old", "header", openok, errmes); });
    ASSERT_TRUE(openok);
    EXPECT_EQ(files::zvcvnm.convch, 'y');
    EXPECT_EQ(files::zvcvnm.convor, "orig.har");
    EXPECT_EQ(files::zvcvnm.convnm, "zvconv.har");
    files::clseq(unit, "keep", errmes);
    EXPECT_FALSE(fs::exists("zvconv.har"));
    EXPECT_TRUE(fs::exists("orig.har"));
    std::string mark(1, ' ');
    int u = unit;
    files::zvuni2("tempc?", u, mark, errmes);
    EXPECT_EQ(mark, "n");
}

TEST_F(Openers, WroOpensAnExistingFileForWritingAtItsStart) {
    write_file("log.txt", "one\ntwo\n");
    const int unit = take_unit();
    bool openok = false;
    std::string errmes;
    base::zvsefo(true);
    const std::string out = output_of([&] { files::opflpn(unit, "log.txt", "wro", "formatted", openok, errmes); });
    ASSERT_TRUE(openok);
    EXPECT_NE(out.find("(Opened, for writing, text file"), std::string::npos);
    std::string line;
    EXPECT_EQ(files::read_line(unit, line), files::io_ok);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(pauses, 0);
}

TEST_F(Openers, BadWordsStopTheRun) {
    const int unit = take_unit();
    bool openok = false;
    int acrecl = 0;
    std::string errmes;
    struct Case { const char* status; const char* type; std::string name; const char* message; };
    const Case cases[] = {
        {"old", "header ", "x", "E-UNEXPECTED STATUS: old OR TYPE: header"},
        {"append", "header", "x", "E-UNEXPECTED STATUS: append OR TYPE: header"},
        {"old", "print", "x", "E-PRINT FILES CANNOT BE OLD FILES"},
        {"wro", "print", "x", "E-PRINT FILES CANNOT BE OLD FILES"},
        {"new", "formatted", std::string(513, 'n'), "E-CONVNM not long enough"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stop_message([&] { files::opsfpn(unit, c.name, c.status, c.type, 0, acrecl, openok, errmes); }),
                  c.message);
    }
    EXPECT_EQ(stop_message([&] { files::opseq(unit, "x", "old", "binary", 0, acrecl, openok, errmes); }),
              "E-Unexpected STATUS or FORM");
}

TEST_F(Openers, HeaderArrayBranchNeedsTheHeaderArrayLayer) {
    files::reset_file_hooks();
    write_file("data.har", "HA");
    const int unit = take_unit();
    bool openok = false;
    std::string errmes;
    EXPECT_EQ(stop_message([&] { files::opflpn(unit, "data.har", "old", "header", openok, errmes); }),
              "E-Header Array layer not registered: zvcvbf");
    EXPECT_EQ(stop_message([&] { files::opflpn(unit, "new.har", "new", "header", openok, errmes); }),
              "E-Header Array layer not registered: create_har_file_index");
}

TEST_F(Openers, NewFileNeverReplacesAFileTheRunReads) {
    write_file("sim.cmf", "exogenous x;\n");
    write_file("base.har", "HA base");
    files::register_input_file("sim.cmf", "the Command file");
    const int reader = take_unit();
    bool openok = false;
    std::string errmes;
    output_of([&] { files::opflpn(reader, "base.har", "old", "header", openok, errmes); });
    ASSERT_TRUE(openok);

    struct Case { const char* name; const char* use; };
    const Case cases[] = {
        {"sim.cmf", "the Command file"},
        {"./sim.cmf", "the Command file"},
        {"base.har", "a file open for reading on unit"},
    };
    for (const Case& c : cases) {
        const int unit = take_unit();
        std::string message;
        const std::string out = output_of([&] { files::opflpn(unit, c.name, "new", "header", openok, message); });
        EXPECT_FALSE(openok) << c.name;
        EXPECT_EQ(oseq.omess, 5);
        EXPECT_EQ(message, "E-New file would replace an input file");
        EXPECT_NE(out.find("UNABLE TO CREATE NEW FILE"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("This program uses that file as ") + c.use), std::string::npos) << out;
        EXPECT_FALSE(connected(unit));
        bool dir_ok = false;
        output_of([&] { files::opdir(unit, c.name, "new", "unformatted", 4, 0, 0, dir_ok, message); });
        EXPECT_FALSE(dir_ok) << c.name;
    }
    EXPECT_EQ(read_file("sim.cmf"), "exogenous x;\n");
    EXPECT_EQ(read_file("base.har"), "HA base");
    EXPECT_TRUE(connected(reader));
    EXPECT_EQ(pauses, 0);
}

TEST_F(Openers, NewFileOverOwnOutputClosesItWithDelete) {
    const int writer = take_unit();
    bool openok = false;
    std::string errmes;
    output_of([&] { files::opflpn(writer, "out.txt", "new", "formatted", openok, errmes); });
    ASSERT_TRUE(openok);
    files::write_line(writer, "first run");
    const int unit = take_unit();
    const std::string out = output_of([&] { files::opflpn(unit, "out.txt", "new", "formatted", openok, errmes); });
    EXPECT_TRUE(openok);
    EXPECT_NE(out.find("(Existing file 'out.txt' has been deleted.)"), std::string::npos) << out;
    EXPECT_FALSE(connected(writer));
    EXPECT_TRUE(connected(unit));
    ASSERT_EQ(files::registered_file_handles().size(), 1u);
    EXPECT_EQ(files::registered_file_handles()[0].unit, unit);
}

TEST_F(Openers, DirectAccessRecordLengths) {
    struct Case { const char* form; int numc, numi, numr; std::int64_t recl; };
    const Case cases[] = {{"unformatted", 10, 2, 3, 30}, {"formatted", 12, 5, 5, 12}, {"UNFORMATTED", 0, 1, 0, 4}};
    for (const Case& c : cases) {
        write_file("direct.dat", "existing");
        const int unit = take_unit();
        bool result = false;
        std::string errmes;
        const std::string out = output_of([&] { files::opdir(unit, "direct.dat", "new", c.form, c.numc, c.numi, c.numr, result, errmes); });
        ASSERT_TRUE(result) << c.form;
        EXPECT_NE(out.find("(Existing file 'direct.dat' has been deleted.)"), std::string::npos);
        files::unit_inquiry info;
        files::inquire_unit(unit, info);
        EXPECT_EQ(info.access, files::access_kind::direct);
        EXPECT_EQ(info.recl, c.recl);
        EXPECT_EQ(info.size, 0);
        files::close_unit(unit);
    }
    const int unit = take_unit();
    bool result = false;
    std::string errmes;
    EXPECT_EQ(stop_message([&] { files::opdir(unit, "d", "wro", "formatted", 1, 0, 0, result, errmes); }),
              "E-Unexpected STATUS or FORM");
    EXPECT_EQ(stop_message([&] { files::opdpfn(unit, "d", "old", "print", 1, 0, 0, result, errmes); }),
              "E-UNEXPECTED STATUS OR TYPE");
    const std::string out = output_of([&] { files::opdpfn(unit, "missing.dat", "old", "formatted", 1, 0, 0, result, errmes); });
    EXPECT_FALSE(result);
    EXPECT_NE(out.find("**UNABLE TO OPEN FILE 'missing.dat'."), std::string::npos) << out;
    EXPECT_NE(out.find("(IOSTAT value is "), std::string::npos);
}

}  // namespace
}  // namespace files_test
