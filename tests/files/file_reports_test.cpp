// Reports about the file behind a unit and the question whether to try
// another name.
#include <gtest/gtest.h>

#include "files/file_reports.h"
#include "files/openers.h"
#include "file_layer_fixture.h"

namespace files_test {
namespace {

class FileReports : public FileLayer {
protected:
    // A unit with a file whose full name has exactly `length` characters:
    // a file of the test's directory named through /proc/self/cwd, so that
    // the length does not depend on where the test runs.
    int unit_with_name_of_length(size_t length, std::string& full) {
        const std::string dir = "/proc/self/cwd/";
        EXPECT_GT(length, dir.size() + 4);
        full = dir + std::string(length - dir.size() - 4, 'n') + ".txt";
        const int unit = take_unit();
        bool openok = false;
        std::string errmes;
        base::zvsefo(false);
        files::opflpn(unit, full, "new", "formatted", openok, errmes);
        EXPECT_TRUE(openok);
        return unit;
    }
};

TEST_F(FileReports, MessageWithTheFileNameOnTerminal) {
    const std::string mes = "Opened new file";  // 15 characters
    for (size_t length : {56u, 57u}) {
        std::string full;
        const int unit = unit_with_name_of_length(length, full);
        std::string errmes;
        const std::string out = output_of([&] { files::zviefn(0, unit, mes, errmes); });
        if (length == 56) {
            EXPECT_EQ(out, " (Opened new file '" + full + "'.)\n");
        } else {
            EXPECT_EQ(out, " (Opened new file\n   '" + full + "'.)\n");
        }
        files::close_unit(unit);
    }
}

TEST_F(FileReports, MessageWithTheFileNameOnAUnit) {
    const int report = take_unit();
    bool openok = false;
    std::string errmes;
    base::zvsefo(false);
    files::opflpn(report, "report.txt", "new", "formatted", openok, errmes);
    const std::string mes(20, 'm');
    std::string full49, full50;
    const int u49 = unit_with_name_of_length(49, full49);
    const int u50 = unit_with_name_of_length(50, full50);
    files::zviefn(report, u49, mes, errmes);
    files::zviefn(report, u50, mes, errmes);
    files::close_unit(report);
    EXPECT_EQ(read_file("report.txt"),
              "! (" + mes + " '" + full49 + "'.)\n! (" + mes + "\n ! '" + full50 + "'.)\n");
}

TEST_F(FileReports, InquiryErrorIsReturned) {
    const int unit = take_unit();
    std::string errmes;
    const std::string out = output_of([&] { files::zviefn(0, unit, "Opened new file", errmes); });
    EXPECT_EQ(errmes, "E-INQUIRE ERROR");
    EXPECT_NE(out.find("** INQUIRE ERROR on unit number     51."), std::string::npos) << out;
    std::string fatal = "E-earlier";
    EXPECT_EQ(output_of([&] { files::zviefn(0, unit, "Opened new file", fatal); }), "");
}

TEST_F(FileReports, ReportFileLine) {
    const int report = take_unit();
    const int sln = take_unit();
    bool openok = false;
    std::string errmes;
    base::zvsefo(false);
    files::opflpn(report, "run.rpt", "new", "formatted", openok, errmes);
    files::opflpn(sln, "sim.sl4", "new", "header", openok, errmes);
    files::zvfnrp("Solution file", sln, errmes);  // no report file kept yet
    base::zvsrpt(true, report);
    files::zvfnrp("Solution file", sln, errmes);
    files::close_unit(report);
    EXPECT_EQ(read_file("run.rpt"), "Solution file = " + (fs::current_path() / "sim.sl4").string() + "\n");
    EXPECT_EQ(errmes, "");
}

TEST_F(FileReports, AskingForAnotherName) {
    std::string errmes = "E-Cannot open file";
    bool tryag = false;
    base::zvsrec(false);
    EXPECT_EQ(stop_message([&] { files::zvdfnm(tryag, errmes); }), "E-Unexpected input in non-recovery mode");
    base::zvsrec(true);
    char answer = ' ';
    files::set_terminal_hooks({nullptr, [&](char& a, std::string_view allowed, std::string&) {
                                   EXPECT_EQ(allowed, " yn");
                                   a = answer;
                               }});
    struct Case { char answer; bool tryag; bool says_not_attempting; };
    for (const Case& c : {Case{' ', true, false}, Case{'y', true, false}, Case{'n', false, true}}) {
        answer = c.answer;
        const std::string out = output_of([&] { files::zvdfnm(tryag, errmes); });
        EXPECT_EQ(tryag, c.tryag);
        EXPECT_NE(out.find("Do you wish to enter a different file name?    [Y/n]"), std::string::npos);
        EXPECT_EQ(out.find("(Not attempting again to open the file.)") != std::string::npos, c.says_not_attempting);
    }
}

}  // namespace
}  // namespace files_test
