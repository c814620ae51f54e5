// The grow routines of module fhjwim: the instruction lists, the code
// generator's value stack and the function stacks.
#include "extra_statements/compiler/function_stacks.h"

#include <string_view>

#include "extra_statements/compiler/stack_growth.h"

namespace extra_statements {

namespace sgf = stack_growth;

// The grow routines here share one pattern. kept is worked out from the capacity before sgf::grow
// runs, since grow is handed that capacity to change; taken afterwards, it would no longer mark
// where the old entries end. blank_above then blanks the text entries above kept, here to a width
// of 2.
void fhagop(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& m = fhjwim;
    const int kept = sgf::kept_entries(action, m.mmjwop);
    sgf::grow("FHAGOP", action, m.mmjwop, desval, minval, errmes, m.jwop);
    sgf::blank_above(m.jwop, kept, 2);
}

// jwint is an integer column, whose new entries are to be zero rather than blank, so no kept count
// and no blanking step are needed.
void fhagin(std::string_view action, int desval, int minval, std::string_view errmes) {
    sgf::grow("FHAGIN", action, fhjwim.mmjwin, desval, minval, errmes, fhjwim.jwint);
}

void fhagic(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& m = fhjwim;
    const int kept = sgf::kept_entries(action, m.mmjwic);
    sgf::grow("FHAGIC", action, m.mmjwic, desval, minval, errmes, m.jwic);
    sgf::blank_above(m.jwic, kept, lljwc);
}

void fhagrc(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& m = fhjwim;
    const int kept = sgf::kept_entries(action, m.mmjwrc);
    sgf::grow("FHAGRC", action, m.mmjwrc, desval, minval, errmes, m.jwrc);
    sgf::blank_above(m.jwrc, kept, lljwc);
}

// Three parallel columns grow in one call under one capacity, so an index valid in one is valid in
// the others. Only the character column jwvtsk is blanked afterwards.
void fhagsk(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& m = fhjwim;
    const int kept = sgf::kept_entries(action, m.mmjwsk);
    sgf::grow("FHAGSK", action, m.mmjwsk, desval, minval, errmes, m.jwvtsk, m.jwlnsk, m.jwrssk);
    sgf::blank_above(m.jwvtsk, kept);
}

void fhafsk(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& m = fhjwim;
    const int kept = sgf::kept_entries(action, m.mmfsk);
    sgf::grow("FHAFSK", action, m.mmfsk, desval, minval, errmes, m.fnsk, m.fnnask);
    sgf::blank_above(m.fnsk, kept, llfnsk);
}

void fhafxk(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& m = fhjwim;
    const int kept = sgf::kept_entries(action, m.mmfxsk);
    sgf::grow("FHAFXK", action, m.mmfxsk, desval, minval, errmes, m.fnvtsk, m.fnlnsk, m.fnrssk);
    sgf::blank_above(m.fnvtsk, kept);
}

// Two columns need blanking here: the names to llfnsk characters and the value types as single
// characters. The argument counts in fnnaskfhrwof are integers and are left as grow made them.
void fhafskfhrwof(std::string_view action, int desval, int minval, std::string_view errmes) {
    auto& m = fhjwim;
    const int kept = sgf::kept_entries(action, m.mmfskfhrwof);
    sgf::grow("FHAFSKFHRWOF", action, m.mmfskfhrwof, desval, minval, errmes, m.fnskfhrwof, m.fnnaskfhrwof,
              m.fnvtskfhrwof);
    sgf::blank_above(m.fnskfhrwof, kept, llfnsk);
    sgf::blank_above(m.fnvtskfhrwof, kept);
}

}  // namespace extra_statements
