// The prompting openers: known names with suffixes, typed names, the default
// name, asking again in recovery mode and stopping otherwise.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "files/prompting_openers.h"
#include "file_layer_fixture.h"

namespace files_test {
namespace {

// Plays the user at the terminal. The two hooks feed scripted replies to the openers, names from
// one queue and single-character choices from the other, so a test fills the queues before it
// calls an opener.
class PromptingOpeners : public FileLayer {
protected:
    void SetUp() override {
        FileLayer::SetUp();
        files::set_terminal_hooks({[this](std::string& answer, std::string&) {
                                       if (answers.empty()) {
                                           // An empty queue throws rather than giving a blank
                                           // reply, so a prompt the test did not plan for ends it
                                           // instead of looping on the same question.
                                           throw std::runtime_error("no more answers");
                                       }
                                       answer = answers.front();
                                       answers.pop_front();
                                   },
                                   [this](char& answer, std::string_view, std::string&) {
                                       if (choices.empty()) {
                                           throw std::runtime_error("no more choices");
                                       }
                                       answer = choices.front();
                                       choices.pop_front();
                                   }});
    }
    std::deque<std::string> answers;
    std::deque<char> choices;
};

TEST_F(PromptingOpeners, KnownNamesGetTheSuffixUnlessTheyHaveIt) {
    struct Case { const char* name; const char* opened; };
    // The suffix is compared without regard to case, so SIM.SL4 stays as typed, and trailing
    // blanks are dropped first. The last case reuses the name kept by the first, so "new" must
    // also accept a name already in use.
    const Case cases[] = {{"sim", "sim.sl4"}, {"SIM.SL4", "SIM.SL4"}, {"sim.sl4  ", "sim.sl4"}};
    for (const Case& c : cases) {
        int unit = take_unit();
        std::string fname, errmes;
        bool openok = false;
        output_of([&] { files::opflps(unit, "new", "header", c.name, ".sl4", fname, openok, errmes); });
        EXPECT_TRUE(openok) << c.name;
        EXPECT_EQ(fname, c.opened);
        EXPECT_TRUE(fs::exists(c.opened));
        files::clseq(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    }
}

TEST_F(PromptingOpeners, TypedNames) {
    struct Case { const char* typed; bool appsuf; const char* opened; };
    // With appsuf set, base becomes base.en4 while base.EN4 already has its suffix. Without it,
    // full.txt must be opened exactly as typed.
    const Case cases[] = {{"base", true, "base.en4"}, {"base.EN4", true, "base.EN4"}, {"full.txt", false, "full.txt"}};
    for (const Case& c : cases) {
        int unit = take_unit();
        answers = {c.typed};
        std::string fname, errmes;
        bool openok = false;
        const std::string out = output_of([&] {
            if (c.appsuf) {
                files::opapps(unit, "new", "formatted", ".en4", fname, openok, errmes);
            } else {
                files::opfile(unit, "new", "formatted", fname, openok, errmes);
            }
        });
        EXPECT_TRUE(openok);
        EXPECT_EQ(fname, c.opened);
        EXPECT_NE(out.find(c.appsuf ? "(The suffix '.en4' will be appended automatically to your input.)"
                                    : "Input the full name (INCLUDING suffix) of this file."),
                  std::string::npos);
        files::clseq(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    }
}

TEST_F(PromptingOpeners, DefaultIsOfferedUntilItFails) {
    // Recovery mode is needed here, since outside it the first failed open would stop the run
    // instead of asking again.
    base::zvsrec(true);
    // The empty answer accepts the default missing.har, which fails to open; 'y' asks for another
    // try, other.har fails too, and 'n' ends the asking.
    answers = {"", "other.har"};
    choices = {'y', 'n'};
    const int unit = take_unit();
    std::string usnam, errmes;
    int acrecl = 0, lusnam = 0;
    bool openok = false;
    const std::string out = output_of([&] {
        // Three flags each switch on the string behind them: the known name, the suffix and the
        // default name. Only the default is given here.
        files::opsfl(unit, false, "", "old", "header", false, "", true, "missing.har", 0, acrecl, usnam, lusnam, false,
                     openok, errmes);
    });
    EXPECT_FALSE(openok);  // other.har does not exist either, and no more tries are wanted
    EXPECT_EQ(usnam, "other.har");
    size_t first = out.find("Enter a CARRIAGE-RETURN to use the name 'missing.har'.");
    ASSERT_NE(first, std::string::npos);
    // The first match starts at "Enter a", with CARRIAGE-RETURN 8 characters in, so searching from
    // 20 on skips that one and finds only a second offer.
    EXPECT_EQ(out.find("CARRIAGE-RETURN", first + 20), std::string::npos);  // offered once only
    EXPECT_TRUE(answers.empty());
}

TEST_F(PromptingOpeners, BlankAnswerNeverReachesTheOpener) {
    base::zvsrec(true);
    answers = {" lead.txt", "good.txt"};
    choices = {'y'};
    const int unit = take_unit();
    std::string fname, errmes;
    bool openok = false;
    const std::string out = output_of([&] { files::opfile(unit, "new", "formatted", fname, openok, errmes); });
    EXPECT_TRUE(openok);
    EXPECT_EQ(fname, "good.txt");
    EXPECT_NE(out.find("Filenames should not begin with a blank character."), std::string::npos);
    // Opening as "new" would have created the file, so its absence shows the name was refused
    // before any open.
    EXPECT_FALSE(fs::exists(" lead.txt"));
}

TEST_F(PromptingOpeners, FailuresStopOutsideRecoveryModeOrForEssentialFiles) {
    const int unit = take_unit();
    std::string usnam, errmes;
    int acrecl = 0, lusnam = 0;
    bool openok = false;
    base::zvsrec(false);
    // Recovery mode is off here as well, yet the message about the essential file is the one
    // expected. The next call differs only in the last flag before openok, and gets the general
    // message.
    EXPECT_EQ(stop_message([&] {
                  files::opsfl(unit, true, "missing", "old", "header", true, ".har", false, "", 0, acrecl, usnam, lusnam,
                               true, openok, errmes);
              }),
              "E-Unable to open an essential file");
    base::zvsrec(false);
    EXPECT_EQ(stop_message([&] {
                  files::opsfl(unit, true, "missing", "old", "header", true, ".har", false, "", 0, acrecl, usnam, lusnam,
                               false, openok, errmes);
              }),
              "E-File not opened");
    // A name typed in (or replayed) that does not open is unexpected input.
    answers = {"missing.har"};
    base::zvsrec(false);
    EXPECT_EQ(stop_message([&] { files::opfile(unit, "old", "header", usnam, openok, errmes); }),
              "E-Unexpected input in non-recovery mode");
    base::zvsrec(true);
    // Both queues are empty by now, so any prompt would throw.
    output_of([&] {
        files::opsfl(unit, true, "missing", "old", "header", true, ".har", false, "", 0, acrecl, usnam, lusnam, false,
                     openok, errmes);
    });
    EXPECT_FALSE(openok);  // a known name is not asked again
    EXPECT_EQ(usnam, "missing.har");
    // The length counts the appended suffix: 7 for missing plus 4 for .har.
    EXPECT_EQ(lusnam, 11);
}

}  // namespace
}  // namespace files_test
