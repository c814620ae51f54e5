// What the seed-corpus suites of the fuzz targets share: their directories
// (a private work directory, and the corpus directory: the subdirectory of
// BRANTEL_FUZZ_CORPUS named after the target when that is set, for the
// fuzzer, else one inside the work directory), TEMP saved before a harness
// changes it and restored at the end, and cases run with the terminal
// captured and thrown away.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace fuzz_support {

// The base of a seed-corpus suite (Suite is the suite itself, so that each
// suite has directories of its own).
template <class Suite>
class corpus_suite : public testing::Test {
protected:
    // Makes the directories and saves TEMP; the work directory is named from
    // prefix, the corpus directory after target. Call from SetUpTestSuite
    // under ASSERT_NO_FATAL_FAILURE, before the harness is prepared.
    static void make_directories(const std::string& prefix, const std::string& target) {
        namespace fs = std::filesystem;
        std::string name = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        work = name;
        const char* wanted = std::getenv("BRANTEL_FUZZ_CORPUS");
        corpus = (wanted && *wanted) ? fs::path(wanted) / target : work / "corpus";
        fs::create_directories(corpus);
        const char* temp = std::getenv("TEMP");
        old_temp = temp ? std::optional<std::string>(temp) : std::nullopt;
    }

    // Restores TEMP and removes the work directory with everything in it.
    // Call from TearDownTestSuite, after the harness has reset its state.
    static void remove_directories() {
        if (old_temp) {
            ::setenv("TEMP", old_temp->c_str(), 1);
        } else {
            ::unsetenv("TEMP");
        }
        std::filesystem::remove_all(work);
    }

    static inline std::filesystem::path work;    // the suite's private directory
    static inline std::filesystem::path corpus;  // where the seeds are written
    static inline std::optional<std::string> old_temp;
};

// The outcome of run(), with what it wrote to the terminal captured and
// thrown away.
template <class Run>
auto quietly(Run&& run) {
    testing::internal::CaptureStdout();
    auto out = std::forward<Run>(run)();
    testing::internal::GetCapturedStdout();
    return out;
}

}  // namespace fuzz_support
