// The manual references of the messages, against the built-in table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "manual/manref.h"

namespace {

namespace fs = std::filesystem;

void register_builtin_table() {
    base::reset_manref();
    base::set_manual_table_loader(base::manual_table_loader{
        manual::getnhelpid, manual::gethelpdate, manual::setmanref_id, manual::setmanref_sectionno,
        manual::setmanref_text});
}

// Three steps up from this source file: tests/manual, then tests, then the root. Moving the test
// to another depth changes the number of steps needed.
fs::path source_root() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// Every tag written in the program's sources: the first argument of each
// manual-reference call, and every document-section code in a literal.
std::set<std::string> tags_in_sources() {
    const std::regex call(R"(manref(?:tt|r2l)\(\s*\"([^\"]+)\")");
    // At least one dot followed by a digit is required, so "diz9.7.4" is picked up and a bare
    // "diz9" is not.
    const std::regex code(R"(\"(diz[0-9]+\.[0-9][0-9.]*[a-z]?)\")");
    std::set<std::string> tags;
    for (const auto& entry : fs::recursive_directory_iterator(source_root())) {
        const fs::path rel = fs::relative(entry.path(), source_root());
        const std::string top = rel.begin()->string();
        // The first part of the relative path is the top-level entry. Leaving out tests keeps the
        // tags written in this file from counting as used by the program.
        if (top == "tests" || top.rfind("build", 0) == 0 || top.front() == '.') {
            continue;
        }
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        if (rel.begin()->string() == "manual") {
            continue;  // the table itself
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (const std::regex* re : {&call, &code}) {
            // Group 1 is the text between the quotes; the set absorbs a tag found by both patterns
            // or in several files.
            for (std::sregex_iterator it(s.begin(), s.end(), *re), end; it != end; ++it) {
                tags.insert((*it)[1].str());
            }
        }
    }
    return tags;
}

TEST(ManualReferenceTags, EveryTagInTheSourcesIsInTheTable) {
    std::int32_t n = 0;
    manual::getnhelpid(n);
    // One flat block holds the ids: row r begins at r * manref_id_length and is padded to that
    // width, so the padding is trimmed before tags are compared.
    std::vector<char> ids(static_cast<std::size_t>(n) * manual::manref_id_length);
    manual::setmanref_id(ids, n);
    std::set<std::string> table;
    for (int r = 0; r < n; ++r) {
        table.insert(std::string(base::trim_right(
            std::string_view(ids.data() + static_cast<std::size_t>(r) * manual::manref_id_length, manual::manref_id_length))));
    }
    const std::set<std::string> used = tags_in_sources();
    // If the scan found nothing, the loop below would pass without checking a single tag.
    EXPECT_FALSE(used.empty());
    EXPECT_TRUE(used.count("diz9.7.4") == 1);
    for (const std::string& tag : used) {
        EXPECT_EQ(table.count(tag), 1u) << "tag " << tag << " is not in the manual-reference table";
    }
    // The intertemporal-set messages refer to this row.
    EXPECT_EQ(table.count("diz2.3.1"), 1u);
}

TEST(ManualReferenceTags, ReferenceFromTheBuiltInTable) {
    register_builtin_table();
    base::zvbas1_variables.reset();
    testing::internal::CaptureStdout();
    std::string errmes(70, ' ');
    // The text passed here differs from the line expected below, so a match shows that the
    // reference came from the registered table.
    base::manreftt("diz9.7.4", "[See section 7.4 of ZAV-9.]", errmes);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, out.find('\n')),
              "   [See Section 34.3 of the Zelvaro Manual, \"Reporting arithmetic errors\".]");
    // The loader outlives this test, so it is cleared to keep later tests from seeing the built-in
    // table.
    base::reset_manref();
    base::set_manual_table_loader({});
}

}  // namespace
