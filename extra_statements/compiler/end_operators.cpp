// fhrwoe: the end-operator emitter.
#include "extra_statements/compiler/end_operators.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"

namespace extra_statements {

namespace {

constexpr std::string_view fhrwoe_name = "FHRWOE";

struct end_pair {
    std::string_view open;
    std::string_view close;
};
// A closing name does not settle the opening one: ESUM closes RSUM, VSUM and also BCE, and BCE may
// end with ECE or ESUM. That is why both names are looked up together.
constexpr end_pair end_pairs[] = {
    {"BEQ", "EEQ"},     {"BUD", "EUD"},   {"BFM", "EFM"},     {"BBS", "EBS"},     {"RSUM", "ESUM"},
    {"VSUM", "ESUM"},   {"RPROD", "EPROD"}, {"MAXS", "EMAXS"}, {"MINS", "EMINS"}, {"ALL", "EALL"},
    {"BCOND", "ECOND"}, {"(", ")"},       {"BFARG", "EFARG"}, {"BCE", "ECE"},     {"BCE", "ESUM"},
};

bool is_pair(std::string_view open, std::string_view close) {
    for (const end_pair& p : end_pairs) {
        if (p.open == open && p.close == close) return true;
    }
    return false;
}

// Whether the construct opened by topop accepts a value of type vt.
bool accepts(std::string_view topop, char vt, bool useintvt) {
    auto in = [vt](std::string_view types) { return types.find(vt) != std::string_view::npos; };
    // Without useintvt a value of type 'i' is refused by every construct below except BBS, which
    // takes any type.
    const bool integer = useintvt && vt == 'i';
    if (topop == "BEQ") return in("rvz");
    if (topop == "BUD") return in("r0");
    if (topop == "BFM") return in("r0") || integer;
    if (topop == "BBS") return true;
    if (topop == "RSUM") return in("01r") || (fhrw.arefixing && vt == 'v') || integer;
    if (topop == "BFARG") return in("01r") || integer;
    if (topop == "VSUM") return in("vz");
    if (topop == "BCE") return in("01rvz") || integer;
    if (topop == "BCOND") return vt == 'l';
    if (topop == "(") return in("01lrvz") || integer;
    if (topop == "ALL") return in("01rvz") || integer;
    // Relies on is_pair having been checked before, because any other opening name would also end
    // up at this test.
    return vt == 'r' || integer;  // "RPROD", "MAXS", "MINS"
}

// The cell at position pos of the end operator: from the input cells, or
// from the token file.
std::string end_cell(int oeunit, std::span<const std::string> input, int pos, std::string& errmes) {
    return token_cell(oeunit, static_cast<int>(input.size()), input, pos, fhrwoe_name, errmes);
}

// Renames a sum-like opening operator to its integer form when its contents
// are integer: the operator's first cell on oesk is rewritten.
void rename_to_integer_form(int lenop, std::string& errmes) {
    // The operator's cells are the last lenop on oesk: with tpoesk 12 and lenop 3 they start at
    // 10. Only that first cell is replaced, so index cells and an attached condition stay in place
    // and lenop remains right.
    const int first = fhstack.tpoesk - lenop + 1;
    std::string tktp, tkop, chr(24, ' ');
    int nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
    fhnxpt(0, fhstack.mmoesk, std::span<const std::string>(fhstack.oesk.values()), first, fhstack.tpoesk, nxtpos,
           tktp, tkint, tkop, tkos, chr, lchar, errmes);
    const std::string name(base::trim_right(tkop));
    std::string_view integer_name;
    if (tktp == "op" && name == "RSUM") integer_name = "ISUM";
    if (tktp == "op" && name == "RPROD") integer_name = "IPROD";
    if (tktp == "op" && name == "MINS") integer_name = "IMINS";
    if (tktp == "op" && name == "MAXS") integer_name = "IMAXS";
    if (tktp == "op" && name == "BCE") integer_name = "BICE";
    // Reached when the cells on oesk do not hold the operator that the caller took from opsk,
    // which means the two stacks disagree.
    if (integer_name.empty()) compiler_stop(fhrwoe_name, "E-Expect RSUM/RPROD etc");
    oesk_at(fhrwoe_name, first) = one_cell_token("op", integer_name, errmes);
}

}  // namespace

// Closes the construct on top of opsk, whose name the caller passes as topop. ECOND moves the
// condition from vesk to oesk and removes its value entry; the other closings keep one value entry
// and either wrap its cells or leave them as they are. Each completed call pops one entry of opsk.
void fhrwoe(std::string_view topop_in, std::string_view tkop_in, int oeunit, std::span<const std::string> input,
            int stpos, int nxtpos, int& anxst, bool useisk, bool useintvt, std::string& errmes) {
    const std::string topop(base::trim_right(topop_in));
    const std::string tkop(base::trim_right(tkop_in));

    // Check the pair, the stacks, the value's type and complexity.
    if (!is_pair(topop, tkop) || (useisk && topop == "VSUM")) compiler_stop(fhrwoe_name, "E-UNEXPECTED OPERATIONS");
    if (useisk) compiler_stop(fhrwoe_name, "E-The index mode of the model compiler is not part of this program");
    if (fhstack.tpvtsk < 1 || fhstack.tpopsk < 1) compiler_stop(fhrwoe_name, "E-TOO FEW VALUES");
    const int lenop = oelsk_at(fhrwoe_name, fhstack.tpopsk);
    const int lenval = velsk_at(fhrwoe_name, fhstack.tpvtsk);
    char vt = vtsk_at(fhrwoe_name, fhstack.tpvtsk);
    const bool ce_by_esum = topop == "BCE" && tkop == "ESUM";
    // The end token occupies the input cells stpos to nxtpos - 1. When ESUM closes a BCE, the
    // single ECE cell is made here instead of being copied from the input.
    const int lenend = ce_by_esum ? 1 : nxtpos - stpos;
    if (!accepts(topop, vt, useintvt)) {
        base::say("FHRWOE. VT=\"" + shown_char(vt) + "\"");
        base::say("FHRWOE. TOPOP=\"" + topop + "\", TKOP=\"" + tkop);
        compiler_stop(fhrwoe_name, "E-UNEXPECTED VALUE TYPE: " + shown_char(vt));
    }
    const char ec = ecsk_at(fhrwoe_name, fhstack.tpvtsk);
    if (ec != 's' && ec != 't' && ec != 'w') compiler_stop(fhrwoe_name, "E-Unexpected expression complexity");
    // The types 'z' and '0' stand for a zero without cells, and the steps below depend on that
    // length being 0.
    if ((vt == 'z' || vt == '0') && lenval != 0) compiler_stop(fhrwoe_name, "E-length mismatch");
    // The copies below count back from the stack tops by these lengths, so a length greater than
    // its stack would lead to positions before the first entry.
    if (lenop < 0 || lenop > fhstack.tpoesk || lenval < 0 || lenval > fhstack.tpvesk || lenend < 0) {
        compiler_stop(fhrwoe_name, "E-length mismatch");
    }

    // In the fix mode a sum of variable terms written as a real sum becomes
    // a sum of variable terms.
    bool fixed_sum = false;
    if (fhrw.arefixing && topop == "RSUM" && vt == 'v') {
        vt = 'r';
        fixed_sum = true;
        if (lenop < 1) compiler_stop(fhrwoe_name, "E-ConvertRSUMToVSUM problem");
        oesk_at(fhrwoe_name, fhstack.tpoesk - lenop + 1) = one_cell_token("op", "VSUM", errmes);
    }
    // A BCE closed by ESUM keeps its name. The entry on vtsk stays 'i', so the enclosing construct
    // sees an integer value in turn.
    if (useintvt && vt == 'i' &&
        (topop == "RSUM" || topop == "RPROD" || topop == "MINS" || topop == "MAXS" || (topop == "BCE" && tkop == "ECE"))) {
        rename_to_integer_form(lenop, errmes);
    }

    if (tkop == "ECOND") {
        // Attach the condition to the operator below: its cells grow by the
        // "BCOND" cells, the condition and the "ECOND" cells.
        static constexpr std::string_view owners[] = {"ALL", "VSUM", "RSUM", "RPROD", "MAXS", "MINS", "BCE"};
        bool owner_ok = false;
        // The top entry is BCOND itself, so the operator that owns the condition is the one
        // beneath it.
        if (fhstack.tpopsk >= 2) {
            const std::string below(base::trim_right(opsk_at(fhrwoe_name, fhstack.tpopsk - 1)));
            for (std::string_view o : owners) owner_ok = owner_ok || below == o;
        }
        if (!owner_ok) compiler_stop(fhrwoe_name, "E-Unexp OPSK at ECOND");
        oesk_room(fhstack.tpoesk + lenval + lenend, errmes);
        for (int k = 1; k <= lenval; ++k) {
            oesk_at(fhrwoe_name, fhstack.tpoesk + k) = vesk_at(fhrwoe_name, fhstack.tpvesk - lenval + k);
        }
        for (int k = 1; k <= lenend; ++k) {
            oesk_at(fhrwoe_name, fhstack.tpoesk + lenval + k) = end_cell(oeunit, input, stpos + k - 1, errmes);
        }
        // Lowered only after the copy, which finds the condition's cells by counting back from
        // tpvesk.
        fhstack.tpvesk -= lenval;
        fhstack.tpoesk += lenval + lenend;
        fhstack.tpopsk -= 1;
        // The BCOND cells already lie on oesk right behind the owner's, so lenop is added to the
        // owner's length but not to tpoesk. For an owner of 4 cells, BCOND 1, condition 5 and
        // ECOND 1, the owner grows to 11 while tpoesk rises by 6.
        oelsk_at(fhrwoe_name, fhstack.tpopsk) += lenop + lenval + lenend;
        fhstack.tpvtsk -= 1;
        return;
    }

    if ((vt == 'z' || vt == '0') && (tkop == ")" || tkop == "ESUM" || tkop == "ECE")) {
        // A construct around an empty value leaves nothing.
        ecsk_at(fhrwoe_name, fhstack.tpvtsk) = 't';
    } else if (tkop == ")" && vt != 'l') {
        // Parentheses around a value that is not logical leave nothing: the
        // value's complexity already keeps it apart.
    } else {
        // Wrap the value: opening cells, contents, (a constant for an empty
        // zero or one,) end cells.
        const int lenmoved = lenop;
        // An empty '0' or '1' needs a written constant, or the construct would have no contents.
        // An empty 'z' gets none.
        const int lenconst = (lenval == 0 && (vt == '0' || vt == '1')) ? 1 : 0;
        const std::string constant = lenconst ? one_cell_token("rc", vt == '0' ? "0" : "1", errmes) : std::string();
        std::vector<std::string> end_cells;
        if (ce_by_esum) {
            end_cells.push_back(one_cell_token("op", "ECE", errmes));
            if (static_cast<int>(end_cells.size()) != lenend) compiler_stop(fhrwoe_name, "LO2 /= N1", base::user_err_id);
        } else {
            for (int k = 0; k < lenend; ++k) end_cells.push_back(end_cell(oeunit, input, stpos + k, errmes));
        }
        vesk_room(fhstack.tpvesk + lenmoved + lenconst + lenend, errmes);
        const int first = fhstack.tpvesk - lenval + 1;
        // Source and target ranges can overlap, so the last cell moves first. With tpvesk 7,
        // lenval 3 and lenmoved 2, cells 7, 6, 5 go to 9, 8, 7; going upwards, cell 5 would
        // overwrite cell 7 before it was moved.
        for (int k = lenval - 1; k >= 0; --k) vesk_at(fhrwoe_name, first + lenmoved + k) = vesk_at(fhrwoe_name, first + k);
        for (int k = 0; k < lenmoved; ++k) {
            vesk_at(fhrwoe_name, first + k) = oesk_at(fhrwoe_name, fhstack.tpoesk - lenop + 1 + k);
        }
        // Position of the last content cell after the shift. In the same example it is 9, so one
        // end cell goes to 10, tpvesk becomes 10 and the value's length 6.
        const int after = fhstack.tpvesk + lenmoved;
        if (lenconst) vesk_at(fhrwoe_name, after + 1) = constant;
        for (int k = 0; k < lenend; ++k) {
            vesk_at(fhrwoe_name, after + lenconst + 1 + k) = end_cells[static_cast<std::size_t>(k)];
        }
        fhstack.tpvesk += lenmoved + lenend + lenconst;
        velsk_at(fhrwoe_name, fhstack.tpvtsk) = lenmoved + lenval + lenend + lenconst;
        // The value now has cells, while '0' promises a length of 0 and would be refused at the
        // next closing.
        if (vt == '0' || vt == '1') vtsk_at(fhrwoe_name, fhstack.tpvtsk) = 'r';
        ecsk_at(fhrwoe_name, fhstack.tpvtsk) = 't';
        if ((tkop == "EEQ" || tkop == "EALL") && vt == 'z') vtsk_at(fhrwoe_name, fhstack.tpvtsk) = 'v';
        // The opening cells went in front of the expression and pushed it right, so its start
        // moves along: 1 becomes 3 for two cells. The caller derives anxend from anxst and the
        // expression length it measured before the first such closing. EFM and EBS leave anxst as
        // it is.
        if (tkop == "EEQ" || tkop == "EUD" || tkop == "EALL") anxst += lenop;
    }
    // Drop the opening operator.
    fhstack.tpoesk -= lenop;
    fhstack.tpopsk -= 1;
    if (fixed_sum) vtsk_at(fhrwoe_name, fhstack.tpvtsk) = 'v';
}

}  // namespace extra_statements
