// Operating-system file services on real temporary directories: deleting with
// retries, emptying and making directories, copying, appending text files,
// environment variables, the package directory and the start-up paths.
#include <gtest/gtest.h>

#include <cstdlib>

#include "files/closers.h"
#include "files/file_services.h"
#include "files/openers.h"
#include "file_layer_fixture.h"

namespace files_test {
namespace {

class FileServices : public FileLayer {};

TEST_F(FileServices, DeletingAFileThatGoesAtOnce) {
    write_file("a.txt", "x");
    std::string errmes;
    files::diz1fl("a.txt", true, errmes);
    EXPECT_FALSE(fs::exists("a.txt"));
    EXPECT_EQ(pauses, 1);  // one pause before the check
    files::zvdflifex("missing.txt", true, errmes);
    EXPECT_EQ(pauses, 1);  // nothing to do
}

TEST_F(FileServices, DeletingAFileThatKeepsComingBack) {
    write_file("stubborn.txt", "x");
    on_pause = [] { std::ofstream("stubborn.txt") << "back"; };
    std::string errmes;
    const std::string out = output_of([&] { files::diz1fl("stubborn.txt", false, errmes); });
    EXPECT_EQ(pauses, 11);  // six tries, each checked after a pause, a pause between tries
    EXPECT_NE(out.find("%%WARNING. Unable to delete file \"stubborn.txt\""), std::string::npos) << out;
    EXPECT_EQ(errmes, "");
    pauses = 0;
    EXPECT_EQ(stop_message([&] { files::diz1fl("stubborn.txt", true, errmes); }), "E-Unable to delete file");
    EXPECT_EQ(pauses, 11);
    EXPECT_EQ(stop_message([&] { files::zvtd1fl("stubborn.txt", "shell", errmes); }),
              "E-Unexpected MethodToUse shell");
}

TEST_F(FileServices, FileLevelDeletionGoesThroughAUnit) {
    write_file("b.txt", "x");
    std::string errmes;
    files::zvtd1fl("b.txt", "unitdl", errmes);
    EXPECT_FALSE(fs::exists("b.txt"));
    EXPECT_EQ(take_unit(), 51);  // its unit was handed back
}

TEST_F(FileServices, EmptyingADirectoryKeepsItsSubdirectories) {
    fs::create_directories("job/sub");
    write_file("job/one.har", "1");
    write_file("job/two.txt", "2");
    write_file("job/sub/three.txt", "3");
    std::string errmes;
    files::zvdfld("\"job\"", errmes);
    EXPECT_FALSE(fs::exists("job/one.har"));
    EXPECT_FALSE(fs::exists("job/two.txt"));
    EXPECT_TRUE(fs::exists("job/sub/three.txt"));
    EXPECT_FALSE(fs::exists("zvcrxxx.sti"));
}

TEST_F(FileServices, MakingDirectories) {
    std::string errmes;
    files::zvmkdir("sim-xxzvxxx", errmes);
    files::zvmkdir("\"sim-xxzvxxx\"", errmes);  // an existing directory is fine
    EXPECT_TRUE(fs::is_directory("sim-xxzvxxx"));
    EXPECT_EQ(stop_message([&] { files::zvmkdir("no/such/parent", errmes); }), "E-Unable to make directory");
}

TEST_F(FileServices, CopyingFiles) {
    write_file("a.har", "contents");
    write_file("b.har", "old");
    std::string errmes;
    files::zvcpfl("a.har", "\"b.har\"", errmes);
    EXPECT_EQ(read_file("b.har"), "contents");
    EXPECT_EQ(stop_message([&] { files::zvcpfl("missing.har", "c.har", errmes); }), "E-Unable to copy file");
    EXPECT_EQ(files::file_failures().size(), 1u);
    files::register_input_file("b.har", "a data file");
    EXPECT_EQ(stop_message([&] { files::zvcpfl("a.har", "b.har", errmes); }), "E-Copy would replace an input file");
}

TEST_F(FileServices, AppendingATextFile) {
    write_file("servant.log", "first\n\n   \n" + std::string(300, 'x') + "\nlast  \n");
    const int target = take_unit();
    bool openok = false;
    std::string errmes;
    output_of([&] { files::opflpn(target, "master.log", "new", "formatted", openok, errmes); });
    files::write_line(target, "master");
    files::zvaptf(target, "servant.log", errmes);
    files::clseq(target, "keep", errmes);
    EXPECT_EQ(read_file("master.log"), "master\nfirst\n \n \n" + std::string(256, 'x') + "\nlast\n");
    EXPECT_EQ(take_unit(), 52);  // the text file's unit was handed back
    EXPECT_EQ(stop_message([&] { files::zvaptf(target, "missing.log", errmes); }), "E-Unable to open old text file");
}

TEST_F(FileServices, EnvironmentVariables) {
    std::string errmes, env = "junk";
    int lenv = 0;
    ::unsetenv("UNITS_TEST_VAR");
    files::zvgetenv("UNITS_TEST_VAR", env, lenv, errmes);
    EXPECT_EQ(env, "");
    EXPECT_EQ(lenv, -1);
    ::setenv("UNITS_TEST_VAR", "/some/dir  ", 1);
    files::zvgetenv("UNITS_TEST_VAR", env, lenv, errmes);
    EXPECT_EQ(env, "/some/dir");
    EXPECT_EQ(lenv, 9);
    ::setenv("UNITS_TEST_VAR", std::string(510, 'v').c_str(), 1);
    files::zvgetenv("UNITS_TEST_VAR", env, lenv, errmes, 512);
    EXPECT_EQ(lenv, 510);
    ::setenv("UNITS_TEST_VAR", std::string(600, 'v').c_str(), 1);
    EXPECT_EQ(stop_message([&] { files::zvgetenv("UNITS_TEST_VAR", env, lenv, errmes, 512); }),
              "E-Environment value too long");
    ::unsetenv("UNITS_TEST_VAR");
}

TEST_F(FileServices, PackageDirectoryIsLookedUpOnce) {
    const char* saved = std::getenv("ZVDIR");
    const std::string saved_value = saved ? saved : "";
    std::string errmes, env;
    int lenv = 0;
    ::setenv("ZVDIR", "/opt/zv  ", 1);
    files::getzvdir(env, lenv, errmes);
    EXPECT_EQ(env, "/opt/zv");
    EXPECT_EQ(lenv, 7);
    ::setenv("ZVDIR", "/elsewhere", 1);
    files::getzvdir(env, lenv, errmes);
    EXPECT_EQ(env, "/opt/zv");

    base::zvbas1_variables.reset();
    ::unsetenv("ZVDIR");
    base::zvbas1_variables.programfullpathname = "/usr/local/bin/brantel_old";
    base::zvbas1_variables.programfullpathnameknown = true;
    files::getzvdir(env, lenv, errmes);
    EXPECT_EQ(env, "/usr/local/bin");
    if (saved) {
        ::setenv("ZVDIR", saved_value.c_str(), 1);
    }
}

TEST_F(FileServices, CurrentDirectoryAndProgramPath) {
    std::string errmes;
    const std::string out = output_of([&] { files::zvpncd(errmes); });
    EXPECT_TRUE(base::zvbas1_variables.currentdirectoryknown);
    EXPECT_EQ(base::zvbas1_variables.currentdirectory, fs::current_path().string());
    EXPECT_TRUE(base::zvbas1_variables.programfullpathnameknown);
    EXPECT_EQ(fs::path(base::zvbas1_variables.programfullpathname).filename(), "test_files");
    EXPECT_NE(out.find("\n  Current directory is: " + fs::current_path().string() + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Full path name of running EXE is: " + base::zvbas1_variables.programfullpathname),
              std::string::npos);
}

}  // namespace
}  // namespace files_test
