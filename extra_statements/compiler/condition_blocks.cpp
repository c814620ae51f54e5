// The comparison of the condition blocks at the start of the two top values
// (fhrwsc) and the search for the operator IN (fhrwis).
#include "extra_statements/compiler/condition_blocks.h"

#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"

namespace extra_statements {

namespace {

// The position of the ECOND cell that closes the first condition block of
// the cells first..last, or 0 when there is none. A BCOND opens a level, an
// ECOND closes one; the ECOND that brings the depth from 1 to 0 ends it.
int closing_econd(int mmvesk, std::span<const std::string> vesk, int first, int last, std::string& errmes) {
    const auto& forms = operator_cells;
    int depth = 0;
    for (int pos = first; pos <= last; ++pos) {
        const std::string cell = token_cell(0, mmvesk, vesk, pos, "FHRWSC", errmes);
        if (cell == forms.ecoop) {
            --depth;
            if (depth == 0) return pos;
        }
        if (cell == forms.bcoop) ++depth;
    }
    return 0;
}

}  // namespace

void fhrwsc(int mmvesk, std::span<const std::string> vesk, int tpvesk, int lv1, int lv2, bool& equal, int& lif,
            int& bceps1, int& ecopos1, int& bceps2, int& ecopos2, std::string& errmes) {
    BRANTEL_CALLINFO("FHRWSC");
    equal = false;
    lif = 0;

    // The left value's block, then the right value's.
    const int b1 = tpvesk - lv1 - lv2 + 1;
    const int e1 = tpvesk - lv2;
    bceps1 = b1;
    ecopos1 = closing_econd(mmvesk, vesk, b1, e1, errmes);
    if (ecopos1 == 0) {
        base::error_stop("FHRWSC", "E-ECOND not found", base::prog_err_id);
        return;
    }
    const int b2 = e1 + 1;
    bceps2 = b2;
    ecopos2 = closing_econd(mmvesk, vesk, b2, tpvesk, errmes);
    if (ecopos2 == 0) {
        base::error_stop("FHRWSC", "E-ECOND not found", base::prog_err_id);
        return;
    }

    // Blocks of the same length are compared cell by cell.
    if (ecopos1 - bceps1 != ecopos2 - bceps2) return;
    for (int pos = bceps1; pos <= ecopos1; ++pos) {
        if (token_cell(0, mmvesk, vesk, pos, "FHRWSC", errmes) !=
            token_cell(0, mmvesk, vesk, pos + lv1, "FHRWSC", errmes))
            return;
    }
    equal = true;
    lif = ecopos1 - bceps1 + 1;
}

void fhrwis(int mmvesk, std::span<const std::string> vesk, int bcepos, int ecopos, bool& answer,
            std::string& errmes) {
    BRANTEL_CALLINFO("FHRWIS");
    if (bcepos > ecopos) {
        base::error_stop("FHRWIS", "E-Unexpected BCE,ECO pos", base::prog_err_id);
        return;
    }
    answer = false;
    int nxtpos = bcepos;
    std::string tktp = "  ";
    std::string tkop(lltkop, ' ');
    std::string chr(lltext_room, ' ');
    while (nxtpos <= ecopos) {
        int tkint = 0, tkos = 0, lchar = 0;
        fhnxpt(0, mmvesk, vesk, nxtpos, ecopos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
        if (tktp == "op" && base::trim_right(tkop) == "IN") {
            answer = true;
            return;
        }
    }
}

}  // namespace extra_statements
