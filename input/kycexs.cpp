// kycexs: counts the extra statements of the Command file by kind before the
// model tables are allocated, so that the run driver can make room for them.

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "input/command_file.h"
#include "input/messages.h"

namespace input {
namespace {

// The blank-separated words of a stored statement.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        // Trailing blanks bring i to the end with nothing after start, and this test keeps that
        // empty piece out of the list.
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

}  // namespace

void kycexs(bool iscmdf, const zvcm_module& cm, extra_statement_counts& counts, std::string& errmes) {
    BRANTEL_CALLINFO("KYCEXS");
    (void)errmes;
    // Starts from zero on each call, so a second call does not add to the first and a run without
    // a Command file gets zero for every count.
    counts = extra_statement_counts{};
    if (iscmdf) {
        // Statements are numbered from 1; the second bound ends the loop with the table if ncm is
        // larger than it.
        for (int k = 1; k <= cm.ncm && k <= static_cast<int>(cm.cmst.size()); ++k) {
            if (cm.cmst[static_cast<std::size_t>(k - 1)] < 0) {
                continue;  // taken by another reader
            }
            const std::vector<std::string> words = words_of(cm.statement(k));
            if (words.empty()) {
                continue;
            }
            const std::string& first = words.front();
            if (first == "xfile") {
                ++counts.nexfl;
            } else if (first == "xsubset") {
                ++counts.nexss;
            } else if (first == "xwrite") {
                ++counts.nexwr;
            } else if (first == "xdisplay") {
                ++counts.nexds;
            } else if (first == "xtransfer") {
                ++counts.nextr;
            } else if (first == "xset") {
                ++counts.nexst;
                // The subsets the set statement implies.
                for (std::size_t w = 1; w < words.size(); ++w) {
                    // The first word that matches one of these tests settles the number of
                    // subsets, since each branch leaves the loop. For "xset 5 = a-b ;" the word
                    // "5" matches nothing and "=" adds 2, so the "-" in "a-b" is not looked at:
                    // nexst is 1, nexss 2 and nexig 3.
                    const std::string& word = words[w];
                    if (word == ";") {
                        break;
                    }
                    if (word.find('=') != std::string::npos) {
                        counts.nexss += 2;
                        break;
                    }
                    if (word.find('-') != std::string::npos) {
                        counts.nexss += 1;
                        break;
                    }
                    if (base::equal_ignore_case(word, "union") || base::equal_ignore_case(word, "intersect")) {
                        counts.nexss += 2;
                        break;
                    }
                }
            }
        }
    }
    // The total takes in the implied subsets as well as the xsubset statements, since both are
    // counted in nexss.
    counts.nexig = counts.nexfl + counts.nexst + counts.nexss + counts.nexwr + counts.nexds + counts.nextr;
    if (base::kydebg.on(81)) {
        detail::say(" NEXFL=" + detail::num(counts.nexfl) + ", NEXIG=" + detail::num(counts.nexig));
        detail::say(" NEXST=" + detail::num(counts.nexst) + ", NEXSS=" + detail::num(counts.nexss));
        detail::say(" NEXWR=" + detail::num(counts.nexwr) + ", NEXDS=" + detail::num(counts.nexds));
        detail::say(" NEXTR=" + detail::num(counts.nextr));
    }
}

// kyrwcmf sets the flags in cmf_params_found to true and does not clear them, so without this
// reset a later case in the same process would report parameters found in an earlier one.
void reset_command_file() {
    zvcm.reset();
    kybas1_cmf.reset();
    cmf_params_found = cmf_param_flags{};
}

}  // namespace input
