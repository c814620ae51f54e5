// Pieces that the array writers of the folder share: the stop of a writer,
// the names of sets and elements, the walk over the matrices of an array, and
// the spreadsheet writer, which lays the matrices of a numeric array out as
// rows of cells joined by a separator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text_data/text_data.h"

namespace text_data::detail {

// The how-much-data request of an array transfer (rwrictx's or rwr7tx's):
// the caller's unit, options and header texts, with what the routine worked
// out itself.
template <class Transfer>
hmd_request hmd_request_of(const Transfer& t, std::string_view acttp, char rqdtp, bool knowsz, bool wras,
                           const ints15& orsz) {
    hmd_request request;
    request.acttp = acttp;
    request.actun = t.actun;
    request.rqdtp = rqdtp;
    request.knowsz = knowsz;
    request.fixdim = t.fixdim;
    request.datsep = t.datsep;
    request.solnfl = t.solnfl;
    request.wras = wras;
    request.orsz = orsz;
    request.usesei = t.usesei;
    request.wrhdln = t.wrhdln;
    request.wrhead = t.wrhead;
    request.wrlnm = t.wrlnm;
    return request;
}

// Stops the run as an internal program error of routine, with message.
[[noreturn]] void writer_stop(std::string_view routine, std::string_view message, std::string& errmes);

// Exactly one of the caller's arrays must be in use: otherwise "NHERE=" and
// their count, and the run stops (routine's name, program error).
void check_one_array(std::string_view routine, const array_vectors& a, std::string& errmes);

// Text of a set's name, or of one element name (trailing blanks removed);
// empty when the set or element is not in the tables.
std::string_view set_name(const set_tables& sets, std::int32_t set);
// Element e (1-based) of set s when the set's names are known ("k"), else
// nothing (an empty view with known false).
std::string_view element_name(const set_tables& sets, std::int32_t set, std::int64_t element, bool& known);

// Calls body() once per matrix of an array of rqdim required dimensions:
// the required indexes rqdim (outermost) down to 3 (innermost), each from 1
// to its size. Before each call the fixed element of each such dimension is
// set, meln(rqmap(k)) = orst(rqmap(k)) + index - 1, and its position
// thisargposarray(rqmap(k)) = index.
template <class Body>
void for_each_matrix(std::int32_t rqdim, const ints15& rqsz, const ints15& rqmap, const dims16& orst, dims16& meln,
                     dims15& thisargposarray, const Body& body) {
    std::array<std::int64_t, 16> index{};
    for (std::int32_t k = 3; k <= rqdim; ++k) {
        if (rqsz[static_cast<std::size_t>(k - 1)] < 1) return;
        index[static_cast<std::size_t>(k)] = 1;
    }
    while (true) {
        for (std::int32_t k = 3; k <= rqdim; ++k) {
            const std::int32_t d = rqmap[static_cast<std::size_t>(k - 1)];
            if (d < 1 || d > 15) continue;
            meln[static_cast<std::size_t>(d)] = orst[static_cast<std::size_t>(d)] + index[static_cast<std::size_t>(k)] - 1;
            thisargposarray[static_cast<std::size_t>(d - 1)] = index[static_cast<std::size_t>(k)];
        }
        body();
        std::int32_t k = 3;
        for (; k <= rqdim; ++k) {
            auto& i = index[static_cast<std::size_t>(k)];
            if (i < rqsz[static_cast<std::size_t>(k - 1)]) {
                ++i;
                break;
            }
            i = 1;
        }
        if (k > rqdim) return;
    }
}

// The state the general array writer hands to the spreadsheet writer, as it
// stands when the values are to be written.
struct spreadsheet_request {
    int actun = 0;
    bool ssel = false;            // "sse" with element labels
    bool ssnel = false;           // a spreadsheet without element labels
    std::int32_t csdim = 0;
    std::int32_t rqdim = 0;
    ints15 rqsz{};
    ints15 rqmap{};
    dims16 orst{};                // entries 0..15
    ints16 stn{};
    dims16 meln{};
    std::string_view datsep;      // its first character separates the cells
    std::string_view setsep;      // separator of the component texts
    std::int32_t mcprow = 0;      // most characters per line (0 or less: no limit)
    bool usesei = false;
    std::string_view csname;
};

// Writes every matrix of the array from source (entry skpwk + 1 onwards) in
// "sso" or "sse" layout. thisargposarray follows the element positions.
void write_spreadsheet(spreadsheet_request& r, const numeric_source& source, std::int64_t skpwk,
                       dims15& thisargposarray, const set_tables& sets, std::string& errmes);

}  // namespace text_data::detail
