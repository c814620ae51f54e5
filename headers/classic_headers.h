// Finding headers and learning their sizes, listing and copying headers, and
// closing new files with the check for duplicate header names.
//
// Files of write type "ha" are known through their file index; files of type
// "4b" are searched record by record, each header-name record followed by one
// array in counted records with four filler blanks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace headers {

// Searches the unit's file, from the current position and then once from the
// start, for the record that begins with `name`; on success the file stands
// after that record, otherwise it is rewound. tempch must have name's length.
void psfils(int unit, std::string_view name, std::string& tempch, bool& succes, std::string& errmes);
// As psfils; a header not found ends the run.
void posfil(int unit, std::string_view name, std::string& tempch, std::string& errmes);

// ndata: the header's number of values, -1 when it is absent (an absent header
// ends the run when headermustexist). readstyle: "ha" or "4b".
void rhmdv2(int thisunit, std::string_view readstyle, std::string_view header, bool headermustexist, bool& found,
            std::int32_t& ndata, std::string& errmes);
void rhmd1h(int unit, std::string_view header, std::int32_t& ndata, std::string& errmes);
// The total of the counted array at the current position; noskip leaves the
// file at the array's start, otherwise after its last record.
void rhmd1v2(int unit, bool isblnk, bool noskip, std::int32_t& ndata, std::string& errmes);
void rhmd1(int unit, bool isblnk, std::int32_t& ndata, std::string& errmes);

// The type letter, dimensions (15 entries, 1 beyond numdim) and number of
// values of a header of an indexed file; with knowtp the letter must suit
// exdatatp1 ("r" and "d" suit each other).
void hahmdv3(int thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
             char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int64_t, 15>& dimsz,
             std::int64_t& totalhere, std::int32_t& lenstrings, std::string& errmes);
// The same, with the header's basic description.
struct tphabasicinfo;
void hahmdv3(int thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
             char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int64_t, 15>& dimsz,
             std::int64_t& totalhere, tphabasicinfo& thishabasicinfo, std::int32_t& lenstrings, std::string& errmes);
// 4-byte sizes; the letter "d" is reported as "r".
void hahmd7(int thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
            char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            std::int32_t& totalhere, std::string& errmes);
void hahmd0(int thisunit, std::string_view thisheader, std::int32_t& ndata, std::string& errmes);
void hahmd1(int unit, std::string_view header, std::int32_t& ndata, std::string& errmes);

// Header names of the file in order (40 characters each), or with counto only
// their number; the file is rewound afterwards.
void lsthd2(int unit, bool counto, bool ishafile, std::int32_t mmhead, std::string_view dname,
            std::vector<std::string>& head, std::int32_t& nhead, std::string& errmes);

// Copies the header unchanged from the indexed file on inun to outun.
void zvtrhd(std::string_view header, int inun, int outun, std::string& errmes);

// ---- closing new files ---------------------------------------------------------
// disthd: the first nhead names are distinct (case and trailing blanks
// ignored); otherwise the duplicates are reported, one warning is counted and
// errmes becomes "W-Duplicate headers".
void duphd(std::int32_t mmhead, std::int32_t nhead, const std::vector<std::string>& head, bool& disthd,
           std::string& errmes);
void clnw4bh4(int unit, std::string_view status, bool ishafile, std::string& errmes);
void clnwhf(int unit, std::string_view status, std::string& errmes);

}  // namespace headers
