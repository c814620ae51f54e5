// Whether one set is a subset of another through the SUBSET declarations:
// directly (one declaration "A is a subset of B") or through a chain of them
// (A in C, C in D, D in B). The chain found is handed back too, so that callers
// can compose the element maps or offsets along it.
//
// The declarations are the caller's table: declaration i says that set
// ssltsn(i) is a subset of set ssbgsn(i) (element i-1 of each span); a big set
// 0 marks a declaration that is not usable. The spans' sizes are the table's
// capacity (mmnss).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace model_tables {

// answer: setno1 is setno2 (level 0) or a subset of it through declarations
// 1..numss; with ignorepostsimss, post-simulation declarations are not used.
// The chain (level declaration numbers, first one's small set setno1, last
// one's big set setno2) goes to ssdecn(ssdcsk+1 .. ssdcsk+level); the array's
// size is its capacity, reported as dname when too small. The chain returned
// is the first in depth-first order, declarations tried in ascending number.
void fhsmis(int setno1, int setno2, bool ignorepostsimss, int numss, std::span<const int> ssltsn,
            std::span<const int> ssbgsn, bool& answer, int& level, std::string_view dname, int ssdcsk,
            std::span<int> ssdecn, std::string& errmes);

// One step of the depth-first enumeration of chains of declarations starting
// at set setno: the chain of length curlev in ssdecn is extended, or else
// backtracked to the next alternative; found is false when there is none.
// A caller starts with curlev 0.
void fhsmns(int setno, int& curlev, bool ignorepostsimss, int numss, std::span<const int> ssltsn,
            std::span<const int> ssbgsn, std::string_view dname, int ssdcsk, std::span<int> ssdecn, bool& found,
            std::string& errmes);

// The post-simulation letter of a subset declaration ("y" or "n"), as the
// model layer answers it. Until a hook is registered (and after it is cleared
// with nullptr), the letter is read from the subset table's sspostsim column;
// a declaration the column does not hold counts as "n".
using subset_post_simulation_letter = std::function<char(int ssno, std::string& errmes)>;
void set_fhsssp_hook(subset_post_simulation_letter hook);

}  // namespace model_tables
