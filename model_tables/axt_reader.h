// The Auxiliary Table file (AXT) reader: fills the model tables from the
// Header Array file that the model compiler writes beside the program, one
// header per table column, entries in the order of the model's statements.
//
// The run driver opens the AXT file, reads the AXS header (axs_reader.h),
// allocates every table to the AXS counts and sets the groups' counts from
// them, reads COPR, TPCR, PGCN and the update headers itself, and then calls
// `kyrxt1` (statements, formulas, loops, index names, coefficients, sets, set
// expressions, subsets, logical files, reads, transfers, writes, displays);
// later in start-up `kyrxt2` fills the variable and equation tables, the
// occurrence information and the complementarity tables that the driver
// passes in.
//
// The AXT file is input from outside and is checked before anything is
// filled: every header must have the type and exactly the number of entries
// that the tables count (strings no longer than their column), and every
// count taken from the file itself (loop records, the write-table list,
// argument counts and their sums) must fit its table. A damaged file, or one
// that does not belong with the AXS file, stops the run as a user error
// naming the file and the header ("E-Damaged Auxiliary Table file"); a table
// that the driver allocated too small for its own AXS count is a program
// error ("E-Model table too small for the Auxiliary Table file").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model_tables/axs_reader.h"
#include "model_tables/table_group.h"

namespace model_tables {

// The index-name table filled from header "INNM" (12-character names,
// capacity mmnin, numin in use). It is the one index-name table of the run:
// the loop-index lookups and the extra-statement compiler read it. It belongs
// to the solver-array module jwinc5, whose allocator `allin` (max(1, numin)
// entries) sizes it; it is kept here, below that module's library, because
// the reader that fills it and the lookups that read it live in this one.
struct jwinc5_index_module {
    int mmnin = 0;
    int numin = 0;
    column<std::string> innam;
};
inline jwinc5_index_module jwinc5_index;

// Used length of the coefficients' range texts cs_lists.csvrst (header
// "TPCR"). Kept here until the coefficient tables carry it beside csvrst.
struct cs_range_length_module {
    std::int32_t tpcsvr = 0;
};
inline cs_range_length_module cs_range_length;

// Reads the tables of the AXT file open (with its header index) on axtun.
// Needs the statement, formula, coefficient, set, subset, file, read, write,
// display and transfer tables allocated and their counts set from the AXS
// header, csrig, csstn, csvrst and innam allocated, the set-expression counts
// ntermssetexp and numsetsingleton allocated with room for numst entries, and
// the AXS file split into its per-loop copies. caller (the program code) and
// pgdoeq are not used. datext receives the creation stamp (DTXT), cut or
// blank-padded to its length (the whole 40 characters when it is empty);
// numucs receives NUCS and keeps its value when there are no coefficients.
// Allocates fmlhsmapinfo, setexparray, setsingletonarray and the
// set-expression stacks.
void kyrxt1(int axtun, std::string_view caller, std::string& datext, bool pgdoeq, std::int32_t& numucs,
            std::string& errmes);

// Checks a count that the run driver reads from header `header` of the AXT
// file open on axtun before a table is sized with it: it must lie in 0 to the
// size of that file in bytes, since every entry it counts takes at least one
// byte of the file. Otherwise the file is damaged: the run stops as a user
// error naming the file and the header ("E-Damaged Auxiliary Table file"
// from `routine`). Returns only when the stop returns.
void check_axt_count(int axtun, std::string_view header, std::int64_t count, std::string_view routine,
                     std::string& errmes);

// Checked reads of one header of the AXT file open on axtun for the routines
// that read the file after kyrxt1 (the element names of the fixed sets): the
// header must have the type and exactly `count` entries (strings of at most
// `width` characters, returned blank-padded to width), else the file is
// damaged and the run stops as a user error naming the file and the header,
// as for kyrxt1. `count` must have passed check_axt_count. After a stop that
// returned, the result is empty.
std::vector<std::string> read_axt_strings(int axtun, std::string_view header, std::int64_t count, int width,
                                          std::string_view routine, std::string& errmes);
std::vector<std::int32_t> read_axt_ints(int axtun, std::string_view header, std::int64_t count,
                                        std::string_view routine, std::string& errmes);
// Stops the run as a user error: header `header` of the AXT file open on axtun
// is damaged, `what` saying how ("gives ..." as a sentence); the file is named.
void report_damaged_axt(int axtun, std::string_view header, std::string_view what, std::string_view routine,
                        std::string& errmes);

// What the run driver passes to kyrxt2: the flags of the AXS header, the
// counts and capacities, and the columns to fill (each nullptr where the block
// that fills it is not read). The character columns hold texts of the
// driver's widths: 15 for vcnam, 80 for the labels, 16 for vclevc, 20 for
// eqnam, 63 for cpchar, one letter for the rest. cpint is the d1cpin x mmncp
// matrix, column-major (d1cpin = 11).
struct kyrxt2_arguments {
    bool pgdoeq = false;  // the program builds the equation system
    bool pgdsim = false;  // the program does a simulation (not used here)

    // Variables.
    int mmnvc = 0;
    int numvc = 0;
    column<std::string>* vcnam = nullptr;
    column<char>* vcstat = nullptr;
    column<std::int32_t>* vcnind = nullptr;
    column<std::int32_t>* vcstn = nullptr;
    column<char>* vcpgch = nullptr;
    column<std::string>* vclb = nullptr;
    column<std::int32_t>* vcstnp = nullptr;
    column<std::int32_t>* ncsmvc = nullptr;
    column<std::int32_t>* vclev = nullptr;
    column<std::string>* vclevc = nullptr;
    column<char>* vcvpqtype = nullptr;
    column<char>* vctp = nullptr;
    int numcvc = 0;
    column<char>* cvctp = nullptr;
    int numbvc = 0;
    column<char>* bvctp = nullptr;
    int dvcstn = 0;
    int nvcstn = 0;
    column<char>* cvcvpqtype = nullptr;

    // Equations and occurrence information.
    int mmneq = 0;
    int numeq = 0;
    int deqstn = 0;
    int neqstn = 0;
    column<std::string>* eqnam = nullptr;
    column<std::string>* eqlb = nullptr;
    column<char>* eqstat = nullptr;
    column<std::int32_t>* eqnind = nullptr;
    column<std::int32_t>* eqstnp = nullptr;
    column<std::int32_t>* eqstn = nullptr;
    column<char>* eqpgch = nullptr;
    int topeqoccinfo = 0;
    int topvcoccinfo = 0;
    column<std::int32_t>* eqnsubmat = nullptr;
    int dimeqoccinfo = 0;
    column<std::int32_t>* eqoccinfo = nullptr;
    int dimvcoccinfo = 0;
    column<std::int32_t>* vcoccinfo = nullptr;
    column<std::int32_t>* vcoccsinfo = nullptr;

    // Coefficients listed per variable.
    int dcsmvc = 0;
    int tcsmvc = 0;
    column<std::int32_t>* csmvc = nullptr;

    // Complementarities (always read).
    int mmncp = 0;
    int numcp = 0;
    int d1cpin = 0;
    column<std::int32_t>* cpint = nullptr;
    column<std::string>* cpchar = nullptr;
};

// Reads the variable block (when pgdoeq and numvc > 0), the equation block
// (when pgdoeq and numeq > 0) and the complementarity headers into the
// columns of a, working out vcstnp, cvcvpqtype and eqstnp. Also sets vcbseq
// and vchasios of the variable table, and numceq, ceqnam and ceqrinfo (every
// element -1.0) of the equation table, directly. caller is not used.
void kyrxt2(int axtun, std::string_view caller, kyrxt2_arguments& a, std::string& errmes);

// The columns of the condensed and backsolved variable lists and of the
// complementarities, which live in the solver's work-array modules.
struct kyrxt2_list_columns {
    column<char>* cvctp = nullptr;
    column<char>* bvctp = nullptr;
    column<char>* cvcvpqtype = nullptr;
    int dvcstn = 0;
    int mmncp = 0;
    int d1cpin = 0;
    column<std::int32_t>* cpint = nullptr;
    column<std::string>* cpchar = nullptr;
};

// kyrxt2's arguments as the run driver passes them: the variable, equation,
// occurrence and variable-coefficient tables of the model tables, the counts
// of the statement file's header h, and the list columns given.
kyrxt2_arguments kyrxt2_arguments_for_tables(const axs_header& h, const kyrxt2_list_columns& lists);

// Empties the index-name table and the range-text length (for tests).
void reset_axt_reader();

}  // namespace model_tables
