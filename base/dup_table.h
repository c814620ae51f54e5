// The duplicate-name hash table (module zvdup1): an open-addressing table with
// linear probing, indexed by the ELF hash of a name, whose slots hold 1-based
// positions in the caller's array of names (-1: empty). The caller enters the
// names of one array one by one, asking zvhashpr before each entry whether an
// equal name is already there; it can then ask the same for the names of
// another array. The table never holds names and has no deletion; the
// caller's array must not change while the table is in use.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct zvdup1_module {
    std::vector<int> hashtable;  // slots 1..lenhashtable at indices 0..lenhashtable-1
    int lenhashtable = 0;        // 0 while there is no table
    void reset() {
        hashtable.clear();
        lenhashtable = 0;
    }
};
inline zvdup1_module zvdup1;

// action "p": a new table of max(n, 1) empty slots (there must be none yet);
// "d": the table replaced by a new, empty one of max(n, 1) slots.
void allhst(std::string_view action, int n, std::string& errmes);
// Frees the table, if there is one.
void dallhst(std::string& errmes);

// The table index (1..tablesize) of value without its trailing blanks; 0 when
// tablesize is below 1, which no table has.
void zvelfhsh(std::string_view value, int tablesize, int& hash, std::string& errmes);

// Tests whether s equals a name already entered: stat 1 and pos = that name's
// position in theset; or stat 0 and pos = the empty slot where the caller
// enters the name (hashtable[pos - 1] = its position). The first
// lenstringstocheck characters are compared (blank-padded), in upper case
// when ignorecase. skips grows by one for every slot passed that holds
// another name. zvhashpr never writes the table.
void zvhashpr(std::string_view s,                   // the name to test
              std::span<const std::string> theset,  // the names entered, each lenstring characters
              int sizset, int lenstring, int lenstringstocheck, bool ignorecase,
              std::span<const int> hashtable, int sizhash,  // normally zvdup1's table and length
              int& pos, int& stat, int& skips, std::string& errmes);

}  // namespace base
