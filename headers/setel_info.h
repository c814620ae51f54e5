// Flat records of a header's description (tphabasicinfo) and of its set and
// element labelling (tphasetandeltinfo), with their routines: reset, copy,
// the coefficient with its arguments as text, and the tests whether sizes fit
// 4-byte integers. They are filled from the header objects of an indexed file
// (meta_to_basic, translate_header_info).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/str.h"
#include "headers/header_interface.h"

namespace headers {

inline constexpr int max_set_args = 15;

struct tphasetandeltinfo {
    bool coeffdimknown = false;
    std::int32_t coeffdim = -1;
    std::string csname = std::string(40, ' ');
    bool setinfoknown = false;
    std::array<std::string, max_set_args> setnames;
    std::string argstatus = std::string(max_set_args, ' ');
    std::array<std::int64_t, max_set_args> argelad{};
    std::int32_t numsetargwitheltshere = -1;
    std::array<std::int64_t, max_set_args> argelno{};
    std::int32_t numargwhichareelements = -1;
    std::array<std::string, max_set_args> argeltnames;
    std::string stel;  // the element names, lenstringsinstel characters each
    std::int64_t totalsizestel = 0;
    std::int64_t numstringsinstel = -1;
    std::int32_t lenstringsinstel = -1;
    std::string coeffplusargsasstring = std::string(128, ' ');

    tphasetandeltinfo() {
        setnames.fill(std::string(40, ' '));
        argeltnames.fill(std::string(40, ' '));
    }
};

struct tphabasicinfo {
    std::string header = std::string(40, ' ');
    std::string datatype = "  ";
    std::string stmeth = "    ";
    std::int32_t numdims = 0;
    std::array<std::int64_t, max_set_args> sizearrayi8{};
    std::int64_t totalarraysizei8 = 1;
    std::string longname = std::string(1024, ' ');
    std::int32_t stringlength = 0;
    std::int32_t haversioninteger = 1;
    bool knownumsetandelt = false;
    std::int32_t maxlenseteltname = 0;
    std::int64_t numseteltherei8 = 0;
};

void inithasetandeltinfo(tphasetandeltinfo& info, std::string& errmes);
void copyhasetandeltinfo(const tphasetandeltinfo& oldinfo, bool copystel, tphasetandeltinfo& newinfo,
                         std::string& errmes);
// Renders the coefficient with its arguments into text of the output's size.
void workoutcoeffplusargsasstring(const tphasetandeltinfo& info, std::string& coeffplusargsasstring,
                                  std::string& errmes);
bool hasizebiggerthani4(const tphabasicinfo& info, std::string& errmes);
bool haeltsizebiggerthani4(const tphasetandeltinfo& info, std::string& errmes);

void meta_to_basic(const har_meta_type& meta, tphabasicinfo& basicinfo);
void translate_header_info(int unitnr, const base::str& header, const std::optional<base::str>& subheader,
                           tphabasicinfo& basicinfo, tphasetandeltinfo* setelinfo = nullptr);

}  // namespace headers
