// Checked table access and the subset test of the argument parsers.
#include "extra_statements/parsers/argument_tables.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "model_tables/set_tables.h"
#include "model_tables/subset_relation.h"

namespace extra_statements::argument_tables {

// The limit in the message is the smaller of the count in use and the column's size, as entry
// passes it: STNAM entry 9 with 8 sets in use reads "E-STNAM entry 9 outside 1 to 8", and an empty
// table gives "1 to 0".
void entry_outside(std::string_view routine, std::string_view name, int i, int count) {
    base::error_stop(routine,
                     "E-" + std::string(name) + " entry " + std::to_string(i) + " outside 1 to " +
                         std::to_string(count),
                     base::prog_err_id);
}

// Returns its own string, so the caller's name does not change when the table does.
std::string set_name(int setno, std::string_view routine) {
    using model_tables::st;
    return std::string(base::trim_right(entry(st.stnam, setno, st.numst, routine, "STNAM")));
}

char set_type(int setno, std::string_view routine) {
    using model_tables::st;
    return entry(st.sttp, setno, st.numst, routine, "STTP");
}

char set_elements_kind(int setno, std::string_view routine) {
    using model_tables::st;
    return entry(st.stelst, setno, st.numst, routine, "STELST");
}

char set_post_simulation(int setno, std::string_view routine) {
    using model_tables::st;
    // Must come before the lookup, because entry stops the run for any number below 1.
    if (setno <= 0) return 'n';
    const char letter = entry(st.stpostsim, setno, st.numst, routine, "STPOSTSIM");
    if (letter != 'y' && letter != 'n') {
        // Reported under the fixed name FHSSTP; routine appears only when the set number itself is
        // out of range.
        base::error_stop("FHSSTP", "E-Invalid value for STPOSTSIM", base::prog_err_id);
    }
    return letter;
}

// The work stack has at least 200 places: 30 relations give 200, 350 give 351.
bool set_is_subset(int setno1, int setno2, char currentpostsim, std::string_view dname, std::string& errmes) {
    using model_tables::ss;
    // A chain never uses a relation twice, so numss + 1 places always suffice.
    std::vector<int> work(static_cast<std::size_t>(std::max(200, ss.numss + 1)), 0);
    bool answer = false;
    int level = 0;
    const std::span<const int> small(ss.ssltsn.values());
    const std::span<const int> big(ss.ssbgsn.values());
    // Relation i pairs small set ssltsn(i) with big set ssbgsn(i), so both columns must stay in
    // step. Any letter but 'n' keeps the post-simulation relations.
    model_tables::fhsmis(setno1, setno2, currentpostsim == 'n', ss.numss, small, big, answer, level, dname, 0, work,
                         errmes);
    return answer;
}

}  // namespace extra_statements::argument_tables
