// Manual references (module zvmanref): a message names a section of the
// package's manual by a tag ("diz3.7.5" or a topic word); the tag is looked up
// in the built-in manual-reference table and, when a local copy of the manual
// is installed (zvmanual.htm in the ZVDIR directory or in the default
// directory), in that copy's index, and printed as
//   [See Section 7.5 of the Zelvaro Manual, "<title>".][TopicID:diz3.7.5]
// in at most 79 characters a line, with notes when the local copy is missing
// or of another date. A tag that is not in the table ends the run as a
// program error ("E-ManRef identifier not found:").
//
// The table lives in the manual library, which links this one: start-up
// registers its five routines with set_manual_table_loader.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace base {

inline constexpr int mmnmanref = 2000;
inline constexpr int manref_id_len = 20;
inline constexpr int manref_sectionno_len = 12;
inline constexpr int manref_text_len = 70;

struct manual_table_loader {
    std::function<void(std::int32_t& n)> getnhelpid;
    std::function<void(std::int32_t& date)> gethelpdate;
    // Each fills its column (fields of 20, 12 or 70 characters) for rows 1..n.
    std::function<void(std::span<char> column, std::int32_t n)> setmanref_id;
    std::function<void(std::span<char> column, std::int32_t n)> setmanref_sectionno;
    std::function<void(std::span<char> column, std::int32_t n)> setmanref_text;
};
void set_manual_table_loader(manual_table_loader loader);

// Prints the reference for the tag, and the notes under it, in mode "t".
// oldmess (the old-style reference text) is accepted and not printed.
void manreftt(std::string_view manrefid, std::string_view oldmess, std::string& errmes);

// Lays out the reference in at most reqmaxll characters a line (0: 79; else 48
// to 79): line 1 indented by lhmargin1, a continued title by lhmargin2. The
// lines go into manrefmess1/2 (each at least maxll long, blank-padded); the
// lengths are without trailing blanks, at least 1.
void manrefr2l(std::string_view manrefid, std::string_view oldmess, int reqmaxll, int lhmargin1,
               std::string& manrefmess1, int& lenmanrefmess1, int lhmargin2, std::string& manrefmess2,
               int& lenmanrefmess2, std::string& errmes);

// The row (from 1) of the tag in the built-in table: the first row whose tag
// equals it exactly, case counting, the shorter of the two padded with
// blanks. A tag in no row ends the run as a program error ("E-ManRef
// identifier not found:" and the tag).
void zvfindmanrefid(std::string_view id, int& idaddress, std::string& errmes);

// The same search in the index of the local manual copy read when the
// tables were set up (none when no copy was read completely): foundid tells
// whether the tag is there, idaddress its first row (from 1; 0 when it is
// not). Never stops the run.
void zvfindhtmmanrefid(std::string_view id, bool& foundid, int& idaddress, std::string& errmes);

// A date yyyymmdd as "27 September 2018" (pstring, 17 characters) and its length.
void zvmrcdps(std::int32_t dateint, std::string& pstring, int& lenpstring);

// Directory searched after ZVDIR for the local manual index.
inline constexpr std::string_view default_manual_directory = "/usr/local/share/zelvaro";

// Forgets the tables so that the next reference sets them up again (tests).
void reset_manref();

}  // namespace base
