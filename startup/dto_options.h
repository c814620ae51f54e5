// The display, terminal and text-file options screen (DTO) of the run-options
// screen: nine options on how the Display file is laid out, whether displays
// and terminal writes happen at every step, the order of terminal writes and
// element labels on ROW_ORDER and COL_ORDER text files.
#pragma once

#include <string>
#include <string_view>

namespace startup {

struct dto_flags {
    bool tdws = false;  // displays and terminal writes at all steps
    bool ttwc = false;  // terminal writes in column order
    bool tdpl = false;  // page length chosen here
    bool tdpw = false;  // page width chosen here
    bool tddc = false;  // decimals chosen here
    bool tdpn = true;   // new page in display files only when needed
    bool td1c = false;  // one-dimensional arrays as a column
    bool tdoi = false;  // "identical" row messages omitted
    bool tnel = false;  // no element labels on ROW_ORDER and COL_ORDER files
};

// The screen; runs until an empty line. tbat and tsti as on the run-options
// screen; xdsppw, xdsppl, ddec the defaults that a deselection restores.
void kycxo1(bool tbat, char tsti, dto_flags& f, int& dsppl, int xdsppl, int& dsppw, int xdsppw, int& dspdec, int ddec,
            std::string& errmes);
void kydxo1(const dto_flags& f, std::string& errmes);
void kyhxo1(std::string_view lineop, int lop, std::string& option, std::string& errmes);

}  // namespace startup
