// Two working stores that the READ, WRITE and DISPLAY parser shares with the
// argument and quantifier parsers while one statement is read: the token cells
// of the statement (written at tprec + 1, tprec then advanced) and the index
// stack of the quantifiers written before the object's name.
//
// Both grow as a statement needs: a legal statement is never refused because
// a fixed number of cells or quantifier places ran out. Positions are 1-based.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace extra_statements {

// Cells a statement's token store holds at first.
inline constexpr int initial_token_cells = 50;

// The statement's token cells (rec, capacity mmrec() = rec.size()) and the
// number in use (tprec). With the token unit fhunits.recun other than 0 the
// cells go to that direct-access unit instead and rec is not used.
struct token_store {
    std::vector<std::string> rec = std::vector<std::string>(initial_token_cells, std::string(4, ' '));
    int tprec = 0;
    int mmrec() const { return static_cast<int>(rec.size()); }
};

// Appends one token (type code tktp, integer tkint, text tkchar) through
// fhttk1 at tprec + 1 under the capacity name "MMREC", making room first, and
// advances tprec by the cells written.
void append_token(token_store& cells, std::string_view tktp, int tkint, std::string_view tkchar,
                  std::string& errmes);

// Appends the token of one index argument (index number tkint, offset tkos;
// never a pointer) through fhtio, making room first, and advances tprec.
void append_index_token(token_store& cells, int tkint, int tkos, std::string& errmes);

// The index stack of one statement's quantifiers: entry k (1..tpinsk) holds
// the index name inisk, its number in the index table innisk and the set it
// ranges over stnisk (-1 when the set name was not found). mminsk is the room
// held; push makes more when it is used up.
struct index_stack {
    int mminsk = 7;
    int tpinsk = 0;
    std::vector<std::string> inisk = std::vector<std::string>(7, std::string(12, ' '));
    std::vector<int> innisk = std::vector<int>(7, 0);
    std::vector<int> stnisk = std::vector<int>(7, 0);

    // Entry k of each column; k outside 1..mminsk stops the run as an
    // internal error of routine "INDEX STACK".
    std::string& inisk_at(int k);
    int& innisk_at(int k);
    int& stnisk_at(int k);
    const std::string& inisk_at(int k) const;
    int innisk_at(int k) const;
    int stnisk_at(int k) const;

    // tpinsk + 1, with room made when the stack is full; the new entry holds
    // name (blank-padded to 12 characters), index number 0 and set 0.
    void push(std::string_view name);
};

}  // namespace extra_statements
