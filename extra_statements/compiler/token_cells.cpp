// The token writers fhttk0, fhttk1 and fhttk, and the cell access the
// readers share.
#include "extra_statements/compiler/token_cells.h"

#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "extra_statements/compiler/placeholders.h"
#include "extra_statements/compiler/stacks.h"
#include "files/record_access.h"

namespace extra_statements {

namespace {

// The letter of a type code, or 0 when the code is unknown. Codes are looked
// up at their own places in the lookup strings (every second character), so
// that a code never matches the end of one code and the start of the next.
char type_letter(std::string_view tktp, std::string_view codes, std::string_view letters) {
    if (tktp.size() != 2) return 0;
    for (std::size_t i = 0; i + 1 < codes.size(); i += 2)
        if (codes.substr(i, 2) == tktp) return letters[i / 2];
    return 0;
}

// Stores one cell at position pos: into the memory element (its first
// characters when it is shorter than a cell, the cell and blanks when longer,
// nothing when it is empty), or as a record of 4 characters of the file.
void store_cell(int unit, std::span<std::string> array, int pos, const std::string& cell, std::string& errmes) {
    if (unit != 0) {
        files::fhptrc(unit, pos, cell, errmes);
        return;
    }
    std::string& element = array[static_cast<std::size_t>(pos - 1)];
    const std::size_t length = element.size();
    if (length <= cell.size()) {
        element.replace(0, length, cell.substr(0, length));
    } else {
        element = cell + std::string(length - cell.size(), ' ');
    }
}

// The cells of an integer payload: letter and text blank-filled in one cell,
// or letter, two characters and "*" followed by the rest in a second cell.
std::vector<std::string> integer_cells(char letter, const std::string& text) {
    std::string first(1, letter);
    if (text.size() <= 3) {
        first += text;
        first.resize(llcell, ' ');
        return {first};
    }
    first += text.substr(0, 2);
    first += '*';
    std::string second = text.substr(2, llcell);
    second.resize(llcell, ' ');
    return {first, second};
}

// The cells of a text payload: the letter and characters 1 to 3 of the text
// followed by three NULs, then "*" and the next three characters of the text
// as far as it reaches, blank-filled.
std::vector<std::string> text_cells(char letter, std::string_view text, int nrec) {
    std::string work(text);
    work.append(3, '\0');
    work.resize(mmtkch2, ' ');
    std::vector<std::string> cells;
    cells.push_back(std::string(1, letter) + work.substr(0, 3));
    for (int k = 1; k < nrec; ++k) {
        std::string cell = "*";
        for (int j = 1; j <= 3; ++j) {
            const std::size_t at = static_cast<std::size_t>(3 * k + j);  // 1-based position in the text
            cell += at <= text.size() ? text[at - 1] : ' ';
        }
        cells.push_back(cell);
    }
    return cells;
}

// The cell of an operator: letter O and the name blank-filled, or letter X and
// the first three characters of a name of four or more.
std::string operator_cell(std::string_view tkchar) {
    const std::size_t blank = tkchar.find(' ');
    const std::string_view name = tkchar.substr(0, blank);
    if (name.size() >= 4) return "X" + std::string(name.substr(0, 3));
    std::string cell = "O" + std::string(name);
    cell.resize(llcell, ' ');
    return cell;
}

}  // namespace

std::string token_cell(int unit, int dim, std::span<const std::string> array, int pos, std::string_view routine,
                       std::string& errmes) {
    std::string cell(llcell, ' ');
    if (unit != 0) {
        files::fhgtrc(unit, pos, cell, errmes);
        return cell;
    }
    const int size = static_cast<int>(array.size()) < dim ? static_cast<int>(array.size()) : dim;
    if (pos < 1 || pos > size) {
        base::error_stop(routine,
                         "E-Token position " + std::to_string(pos) + " outside 1 to " + std::to_string(size),
                         base::prog_err_id);
        return cell;
    }
    const std::string& element = array[static_cast<std::size_t>(pos - 1)];
    cell.replace(0, element.size() < cell.size() ? element.size() : cell.size(), element.substr(0, llcell));
    return cell;
}

void fhttk0(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos,
            std::string_view tktp, int tkint, std::string_view tkchar, int& nrec, bool prelim, std::string& errmes) {
    // Check the starting position.
    if (unit == 0 && (stpos < 1 || stpos > dim + 1)) {
        base::error_stop("FHTTK0", "E-Impossible starting position", base::prog_err_id);
        return;
    }

    // Look the type up: integer types first, then text types.
    std::string inttext;
    int count = 0;
    char letter = type_letter(tktp, ntones, nttr);
    const bool integer = letter != 0;
    if (integer) {
        inttext = std::to_string(tkint);
        count = (static_cast<int>(inttext.size()) - 1) / 3 + 1;
    } else {
        letter = type_letter(tktp, chones, chtr);
        if (letter == 0) {
            base::error_stop("FHTTK0", "E-Unexpected TKTP", base::prog_err_id);
            return;
        }
        if (tktp != "$p" && static_cast<int>(tkchar.size()) > mxtkch) {
            base::error_stop("FHTTK0", "E-TKCHA2 too short", base::prog_err_id);
            return;
        }
        if (tktp == "$p" || tktp == "op") {
            count = 1;
        } else {
            count = tkchar.empty() ? 1 : (static_cast<int>(tkchar.size()) - 1) / 3 + 1;
        }
    }

    // Count the cells; check the room of a memory target.
    nrec = count;
    if (unit == 0) {
        if (prelim) return;
        base::incpar(static_cast<long long>(stpos) + nrec - 1, dim, dname, errmes);
        if (dim > static_cast<int>(array.size())) {
            base::error_stop("FHTTK0", "E-Cell array smaller than " + std::string(dname), base::prog_err_id);
            return;
        }
    }

    // Build and store the cells.
    std::vector<std::string> cells;
    if (integer) {
        cells = integer_cells(letter, inttext);
        if (inttext.size() > 6) {
            store_cell(unit, array, stpos, cells.front(), errmes);
            base::error_stop("FHTTK0", "E-TKINT too large", base::prog_err_id);
            return;
        }
    } else if (tktp == "op") {
        cells = {operator_cell(tkchar)};
    } else if (tktp == "$p") {
        cells = {std::string("p \0\0", llcell)};
    } else {
        cells = text_cells(letter, tkchar, count);
    }
    for (std::size_t k = 0; k < cells.size(); ++k) store_cell(unit, array, stpos + static_cast<int>(k), cells[k], errmes);
    nrec = static_cast<int>(cells.size());
}

void fhttk1(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos,
            std::string_view tktp, int tkint, std::string_view tkchar, int& nrec, std::string& errmes) {
    BRANTEL_CALLINFO("FHTTK1");
    fhttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
}

void fhttk(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos,
           std::string_view tktp, int tkint, std::string_view tkchar, int& nrec, std::string& errmes) {
    if (unit != 0) {
        fhttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
        return;
    }
    if (dname == "MMREC") {
        int nrec0 = 0;
        fhttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec0, true, errmes);
        if (dim < stpos + nrec0 - 1) {
            base::say(" FHTTK. STPOS=" + std::to_string(stpos) + ", NREC0=" + std::to_string(nrec0) +
                      ", DNAME=MMREC");
            base::say(" But DIM=" + std::to_string(dim));
            base::error_stop("FHTTK", "E-Not enough room in REC [declared in KYPE3T?]", base::prog_err_id);
            return;
        }
        fhttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
        return;
    }
    const bool values = dname == "MMVESK";
    if (!values && dname != "MMOESK") {
        fhttk9(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, errmes);
        return;
    }
    // A stack: grow it when the token does not fit, then write into the stack
    // itself with its own capacity.
    int& capacity = values ? fhstack.mmvesk : fhstack.mmoesk;
    int nrec0 = 0;
    fhttk0(unit, capacity, dname, array, stpos, tktp, tkint, tkchar, nrec0, true, errmes);
    const int needed = stpos + nrec0 - 1;
    if (capacity < needed) {
        if (values) {
            fhavek("d", 2 * needed, needed, errmes);
        } else {
            fhaoek("d", 2 * needed, needed, errmes);
        }
    }
    auto& stack = values ? fhstack.vesk : fhstack.oesk;
    fhttk0(unit, capacity, dname, stack.values(), stpos, tktp, tkint, tkchar, nrec, false, errmes);
    if (nrec != nrec0) base::error_stop("FHTTK", "E-NREC problem", base::prog_err_id);
}

}  // namespace extra_statements
