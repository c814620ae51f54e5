// Condition-block comparison and the search for IN, on the cells of the values
// at the top of the value-token stack. A condition block is the run of cells
// from a BCOND operator cell to its matching ECOND cell; blocks may nest. They
// serve the model compiler's index mode of the operator rewrites, which no
// caller of this program selects.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace extra_statements {

// The one-cell forms of some operator tokens (module lengths), against which
// cells are compared and which the index modes insert into values. This
// program assigns none of them: each keeps four NUL characters, which no cell
// of the token writer equals.
struct operator_cells_module {
    std::string bcoop = std::string(4, '\0');
    std::string ecoop = std::string(4, '\0');
    std::string andop = std::string(4, '\0');
    std::string bceop = std::string(4, '\0');
    std::string eceop = std::string(4, '\0');
    std::string lbop = std::string(4, '\0');
    std::string rbop = std::string(4, '\0');
    std::string rnop = std::string(4, '\0');
    std::string rconepointzero = std::string(4, '\0');
    void reset() { *this = operator_cells_module{}; }
};
inline operator_cells_module operator_cells;

// lv1 and lv2 are the cell counts of the left and right value ending at
// tpvesk. Finds the condition block at the start of each (bceps1..ecopos1,
// bceps2..ecopos2) and sets equal (and lif, the block's cell count) when the
// two blocks are identical. Stops with "E-ECOND not found" (routine
// "FHRWSC"); the value ranges are checked against vesk(1..mmvesk).
void fhrwsc(int mmvesk, std::span<const std::string> vesk, int tpvesk, int lv1, int lv2, bool& equal, int& lif,
            int& bceps1, int& ecopos1, int& bceps2, int& ecopos2, std::string& errmes);

// answer: a token of type "op" named "IN" starts at a position from bcepos
// to ecopos. Stops with "E-Unexpected BCE,ECO pos" (routine "FHRWIS") when
// bcepos is greater than ecopos.
void fhrwis(int mmvesk, std::span<const std::string> vesk, int bcepos, int ecopos, bool& answer,
            std::string& errmes);

}  // namespace extra_statements
