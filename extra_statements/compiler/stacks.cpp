// The allocation routines of the compiler's stack groups (module fhstack).
#include "extra_statements/compiler/stacks.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "extra_statements/compiler/stack_growth.h"
#include "model_tables/table_group.h"

namespace extra_statements {

namespace sg = stack_growth;

// Allocates and grows the stack groups of fhstack and reports positions outside them. Each
// allocation routine hands its group's arrays and capacity to stack_growth::grow, which resizes
// them together and value-initialises what lies above the kept entries. Text arrays are blanked
// afterwards, because a value-initialised string is empty and a value-initialised char is NUL. The
// number of kept entries is read before grow runs, since grow replaces the capacity it comes from.
// The tops are not moved here.
void stack_position_error(std::string_view routine, std::string_view what, int position, int size) {
    base::error_stop(routine,
                     "E-Position " + std::to_string(position) + " outside the " + std::string(what) + " (1 to " +
                         std::to_string(size) + ")",
                     base::prog_err_id);
    throw std::out_of_range("compiler stack position");
}

// Works in two steps, since rpopsk has a capacity of its own. The action is checked before both,
// so a wrong letter is reported once and nothing is resized.
void fhaopk(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& s = fhstack;
    const std::string_view letter = sg::action_letter("FHAOPK", action);
    if (letter.empty()) return;
    const int kept = sg::kept_entries(letter, s.mmopsk);
    sg::grow("FHAOPK", letter, s.mmopsk, desval, minval, errmes, s.opsk, s.opbrsk, s.opxxsk, s.oelsk);
    // rpopsk has two entries per operator, whatever size the group got.
    int rpcapacity = 2 * kept;
    // The size follows the capacity the first step really reached, and desval equals minval
    // because a shorter rpopsk would break the rule of two entries per operator. If 10 operators
    // grow with desval 40 but fall back to 25, rpcapacity goes from 20 to 50.
    sg::grow("FHAOPK", letter, rpcapacity, 2 * s.mmopsk, 2 * s.mmopsk, errmes, s.rpopsk);
    sg::blank_above(s.opsk, kept, llopsk);
    sg::blank_above(s.opbrsk, kept);
}

void fhaoek(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& s = fhstack;
    const int kept = sg::kept_entries(action, s.mmoesk);
    sg::grow("FHAOEK", action, s.mmoesk, desval, minval, errmes, s.oesk);
    sg::blank_above(s.oesk, kept, 4);
}

void fhavek(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& s = fhstack;
    const int kept = sg::kept_entries(action, s.mmvesk);
    sg::grow("FHAVEK", action, s.mmvesk, desval, minval, errmes, s.vesk);
    sg::blank_above(s.vesk, kept, 4);
}

void fhavtk(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& s = fhstack;
    const int kept = sg::kept_entries(action, s.mmvtsk);
    sg::grow("FHAVTK", action, s.mmvtsk, desval, minval, errmes, s.vtsk, s.velsk, s.nsvesk, s.ecsk, s.eisk);
    // velsk and nsvesk need no such step: their fresh value is the zero grow has already set.
    sg::blank_above(s.vtsk, kept);
    sg::blank_above(s.ecsk, kept);
    sg::blank_above(s.eisk, kept, lleisk);
}

void fhamok(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& s = fhstack;
    const int kept = sg::kept_entries(action, s.mmmosk);
    sg::grow("FHAMOK", action, s.mmmosk, desval, minval, errmes, s.mosk);
    sg::blank_above(s.mosk, kept);
}

void fhaink(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& s = fhstack;
    const int kept = sg::kept_entries(action, s.mminsk);
    sg::grow("FHAINK", action, s.mminsk, desval, minval, errmes, s.inisk, s.innisk, s.stisk, s.stnisk, s.xxused);
    sg::blank_above(s.inisk, kept, llinisk);
    sg::blank_above(s.stisk, kept, llinisk);
}

// The group holds numbers only, so grow leaves the new entries finished and the kept count is not
// needed here.
void fhanck(std::string_view action, int desval, int minval, std::string_view errmes) {
    sg::grow("FHANCK", action, fhstack.mmncsk, desval, minval, errmes, fhstack.ncsk);
}

void fhaxvk(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& s = fhstack;
    const int kept = sg::kept_entries(action, s.mxvesk);
    sg::grow("FHAXVK", action, s.mxvesk, desval, minval, errmes, s.xvesk);
    sg::blank_above(s.xvesk, kept, 4);
}

void fhavnk(std::string_view action, int desval, int minval, std::string_view errmes) {
    sg::grow("FHAVNK", action, fhstack.mmvnsk, desval, minval, errmes, fhstack.vnsk);
}

void fhalbk(std::string_view action, int desval, int minval, std::string_view errmes) {
    sg::grow("FHALBK", action, fhstack.mmlbsk, desval, minval, errmes, fhstack.xlbsk, fhstack.xlbsklgno);
}

}  // namespace extra_statements
