// The closure taken from a file of an earlier run (a step of the closure
// sources, enini): an Environment file, a Solution file (which records the
// closure of its simulation) or an LU file (a closure and the LU decomposition
// under it). The file is chosen and opened, its variable list is checked
// against the condensed system, the closure is read into the closure data and
// compat compares the two variable lists. An LU file whose decomposition is to
// be reused stays open on the caller's unit (files::kylg1.luop set,
// files::kyun1.envun the unit); every other file is closed again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "closure/closure_types.h"

namespace closure {

// Which file and how it is used. In Command-file mode the caller fills onvan
// ('e' Environment, 's' Solution, 'l' LU), uselu (true only for "use lu file")
// and name (without its default suffix); at the terminal both are asked here
// (onvan and uselu are updated: an LU file answered "c" becomes 'e').
struct earlier_source {
    char onvan = 'e';
    bool uselu = false;
    std::string name;
    bool olupos = false;  // old LU files may be used in this run
};

struct earlier_result {
    bool loaded = false;  // the closure data now hold the file's closure
    bool luopen = false;  // an LU file is kept open on unit1 for its decomposition
    std::string ofile;    // the file's full name
};

// Loads the closure of the earlier file into cl (counts and lists over the
// condensed variables vars). model and versn are the current model's; mmcomp
// the largest number of components the work lists allow. Not loaded: the file
// did not open or compat found the variable lists different (errmes left as
// the opener or compat left it). Stops (errmes beginning "E"): a file with
// more variables than the condensed system that is not a Header Array
// Solution file with the right number of condensed variables, and the file
// readers' own stops.
earlier_result load_earlier_closure(earlier_source& src, const closure_variables& vars, closure_state& cl,
                                    std::string_view model, std::int32_t versn, int mmcomp, int unit1,
                                    std::string& errmes);

}  // namespace closure
