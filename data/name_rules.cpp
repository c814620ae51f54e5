/*
 * Checks names against the rules for their kind, searches lists for duplicates and splits element
 * names into short and long parts. A bad name is reported through isok and message, while an
 * unknown kind stops the run. The duplicate search can be spread over several calls: it keeps its
 * stopping place in zvcda_memory and its hash table in base::zvdup1, so a continuing call must
 * follow an "allfirst" or "allcontinue" call on the same list.
 */
#include "data/name_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "base/debug_switches.h"
#include "base/dup_table.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace data {

namespace {

// The longest kind text the name checks accept.
constexpr std::size_t maxlentypestring = 20;

struct name_kind {
    std::string_view kind;  // lower case
    int maxlength;
};
// Set elements are not listed, because kind_of must tell their two spellings apart before it folds
// case.
constexpr std::array<name_kind, 8> name_kinds{{{"coefficient", 12},
                                                {"variable", 15},
                                                {"linear variable", 15},
                                                {"levels variable", 12},
                                                {"equation", 20},
                                                {"complementarity", 10},
                                                {"set", 12},
                                                {"logical file", 20}}};

void stop_program_error(std::string_view routine, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A space counts as printable, so blanks inside an element name pass.
bool is_printable(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126;
}

// The kind of name: set-element flags from the exact spelling, the length
// limit of the other kinds from the table. Unknown kinds stop the run.
struct kind_facts {
    bool setelement = false;
    // 0 means no limit: zvchname2 tests the length when the limit is above 0.
    int maxlength = 0;
};
kind_facts kind_of(std::string_view routine, std::string_view typestring, std::string& errmes) {
    kind_facts facts;
    const std::string_view kind = base::trim_right(typestring);
    if (kind.size() > maxlentypestring) stop_program_error(routine, "E-MaxLenTypeString is too small", errmes);
    // Case matters here: "set element" has no length limit and "Set element" has 12. "SET ELEMENT"
    // matches neither, finds no row in the table and stops the run.
    if (kind == "set element") {
        facts.setelement = true;
        return facts;
    }
    if (kind == "Set element") {
        facts.setelement = true;
        facts.maxlength = 12;
        return facts;
    }
    const std::string lower = base::fold_lower(kind);
    for (const name_kind& k : name_kinds) {
        if (lower == k.kind) {
            facts.maxlength = k.maxlength;
            return facts;
        }
    }
    stop_program_error(routine, "E-Unexpected TypeString: " + std::string(typestring), errmes);
    return facts;
}

void copy_message(std::string& message, std::string_view text) { base::set_errmes(message, text); }

}  // namespace

void zvchname(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected, bool& isok,
              std::string& message, std::string& errmes) {
    const kind_facts facts = kind_of("ZVCHNAME", typestring, errmes);
    zvchname2(typestring, nametocheck, checkallcharasexpected, facts.maxlength, isok, message, errmes);
}

// The tests run in order and the first failure alone is reported. For kind "set", a name of 13
// letters with limit 12 gives "Set names are restricted to 12 characters." When the name passes,
// message is left as it was.
void zvchname2(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
               int allowedmaxlength, bool& isok, std::string& message, std::string& errmes) {
    isok = false;
    const kind_facts facts = kind_of("ZVCHNAME2", typestring, errmes);
    // For this spelling the caller's limit is ignored; "Set element" obeys the limit passed in.
    const bool unlimited_element = facts.setelement && base::trim_right(typestring) == "set element";
    const int maxlength = unlimited_element ? 0 : allowedmaxlength;

    // The kind as messages show it: first character in upper case.
    std::string shown(base::trim_right(typestring));
    if (!shown.empty()) shown[0] = base::to_upper_ascii(shown[0]);

    const std::string_view name = nametocheck;
    // At least 1, so an empty or blank name is still examined: its first character reads as a
    // blank and fails the letter test.
    const std::size_t n = std::max<std::size_t>(base::len_trim(name), 1);
    const auto at = [&name](std::size_t i) { return i < name.size() ? name[i] : ' '; };

    std::string problem;
    if (!is_letter(at(0))) {
        problem = shown + " names must begin with a letter.";
    } else if (maxlength > 0 && n > static_cast<std::size_t>(maxlength)) {
        problem = shown + " names are restricted to " + std::to_string(maxlength) + " characters.";
    } else if (facts.setelement) {
        for (std::size_t i = 1; i < n; ++i) {
            const char c = at(i);
            if (!is_printable(c) || c == '"' || c == '!' || c == '[' || c == ']') {
                problem = shown +
                          " names must contain only printable characters and must not contain quote \" or "
                          "exclamation mark ! or square brackets [ or ].";
                break;
            }
        }
    } else if (checkallcharasexpected) {
        // The other kinds get this test when the caller asks for it; set elements get theirs
        // whatever the flag says. It starts at the second character because the first is known to
        // be a letter.
        for (std::size_t i = 1; i < n; ++i) {
            const char c = at(i);
            if (!is_letter(c) && !is_digit(c) && c != '_' && c != '@') {
                problem = shown + " names can contain only letters, digits, \"_\" or \"@\".";
                break;
            }
        }
    }
    if (problem.empty()) {
        isok = true;
        return;
    }
    copy_message(message, problem);
}

// Each call reports at most one pair, by 1-based positions, the earlier string first. For A B A C
// B, "allfirst" gives 1 and 3, "allcontinue" resumes at 4 and gives 2 and 5, and a further
// "allcontinue" finds nothing.
void zvcda(std::string_view action, int numstrings, std::span<const std::string> chararray, int lenstringstocheck,
           bool ignorecase, bool& isdup, int& duppos1, int& duppos2, std::string& errmes) {
    const std::string_view what = base::trim_right(action);
    const bool first = what == "first";
    const bool allfirst = what == "allfirst";
    const bool allcontinue = what == "allcontinue";
    if (!first && !allfirst && !allcontinue) {
        stop_program_error("ZVCDA", "E-Unexpected Action: " + std::string(action), errmes);
    }
    // A view of the stored text, so it must be used before previousaction is assigned again at the
    // end.
    const std::string_view previous = base::trim_right(zvcda_memory.previousaction);
    // A "first" call frees its table, so there would be nothing to continue from after one.
    if (allcontinue && previous != "allfirst" && previous != "allcontinue") {
        stop_program_error("ZVCDA", "E-PreviousAction problem", errmes);
    }
    isdup = false;
    duppos1 = 0;
    duppos2 = 0;

    int skips = 0;
    if (numstrings > 0) {
        // The names searched must lie within the caller's list.
        numstrings = std::min(numstrings, static_cast<int>(chararray.size()));
        int start = 1;
        if (allcontinue) {
            // After a call that found no pair every string is in the table
            // already: there is nothing left to search (starting again at 1
            // would find each string equal to itself).
            start = zvcda_memory.previousendpos > 0 ? zvcda_memory.previousendpos + 1 : numstrings + 1;
            // Carried over so that the debug count covers the whole series of calls.
            skips = zvcda_memory.previousskips;
        } else {
            // 3 slots a string, worked out in 8 bytes so that it cannot wrap.
            const auto slots = std::min<std::int64_t>(3 * std::int64_t{numstrings}, 2147483647);
            base::allhst("p", static_cast<int>(slots), errmes);
        }
        auto& table = base::zvdup1;
        // The strings' length: the longest of them, so that a string stored
        // without its trailing blanks compares as if blank-padded.
        std::size_t longest = 0;
        for (int p = 1; p <= numstrings; ++p) {
            longest = std::max(longest, chararray[static_cast<std::size_t>(p - 1)].size());
        }
        const int lenstring = static_cast<int>(std::min<std::size_t>(longest, 2147483647));
        for (int p = start; p <= numstrings; ++p) {
            // A list may hold millions of names: an interrupt ends the run
            // here as at any routine's entry.
            base::stop_if_interrupted();
            int pos = 0;
            int stat = 0;
            base::zvhashpr(chararray[static_cast<std::size_t>(p - 1)], chararray, numstrings, lenstring,
                           lenstringstocheck, ignorecase, table.hashtable, table.lenhashtable, pos, stat, skips,
                           errmes);
            // pos has two meanings: with stat 1 it is the list position of an equal string,
            // otherwise it is the table slot where string p belongs.
            if (stat == 1) {
                isdup = true;
                duppos1 = pos;
                duppos2 = p;
                break;
            }
            // A duplicate leaves the loop before this line and is not entered, so later copies are
            // matched with the earliest one. A A A gives 1 and 2, then 1 and 3.
            table.hashtable[static_cast<std::size_t>(pos - 1)] = p;
        }
        if (base::kydebg.on(185)) {
            base::zv_to_out_n("t", 0, " [ZVCDA. SKIPS=", std::to_string(skips), "]");
        }
        // The other actions leave the table in place for the next "allcontinue".
        if (first) base::dallhst(errmes);
    }
    zvcda_memory.previousaction = std::string(what);
    if (allfirst || allcontinue) {
        // 0 records that the search reached the end of the list, which a later "allcontinue" takes
        // as nothing left to do.
        zvcda_memory.previousendpos = isdup ? duppos2 : 0;
        zvcda_memory.previousskips = isdup ? skips : 0;
    }
}

void reset_zvcda() { zvcda_memory = zvcda_state{}; }

std::string_view short_element_part(std::string_view name) {
    // The longer separator is looked for first, which matters when both occur: "a::b:::c" gives
    // "a::b", not "a".
    if (const auto three = name.find(":::"); three != std::string_view::npos) return base::trim_right(name.substr(0, three));
    if (const auto two = name.find("::"); two != std::string_view::npos) return base::trim_right(name.substr(0, two));
    return base::trim_right(name);
}

void jwhlngelt(std::string_view stringtoparse, std::string& shorteltname, std::string& longeltname,
               std::string& errmes) {
    (void)errmes;
    std::string_view shortpart;
    std::string longpart;
    // With ":::" the two parts are independent: "wheat:::Wheat and flour" gives short "wheat" and
    // long "Wheat and flour".
    if (const auto three = stringtoparse.find(":::"); three != std::string_view::npos) {
        shortpart = stringtoparse.substr(0, three);
        longpart = std::string(stringtoparse.substr(three + 3));
    } else if (const auto two = stringtoparse.find("::"); two != std::string_view::npos) {
        shortpart = stringtoparse.substr(0, two);
        // With "::" the long name keeps the short part and one colon: "wheat::flour" gives short
        // "wheat" and long "wheat:flour".
        longpart = std::string(stringtoparse.substr(0, two)) + std::string(stringtoparse.substr(two + 1));
    } else {
        // Without a separator the short name is the first 12 characters and the long name is the
        // whole text.
        shortpart = stringtoparse.substr(0, std::min<std::size_t>(stringtoparse.size(), 12));
        longpart = std::string(stringtoparse);
    }
    // An empty field takes the trimmed text at its own length, while one that already has
    // characters goes through assign_fixed. What the caller passes in therefore decides the form
    // it gets back.
    const auto store = [](std::string& field, std::string_view text) {
        if (field.empty()) {
            field.assign(base::trim_right(text));
        } else {
            base::assign_fixed(field, text);
        }
    };
    store(shorteltname, shortpart);
    store(longeltname, longpart);
}

}  // namespace data
