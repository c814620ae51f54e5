// The folder's module state back to its start. The how-much-data routines and
// the value reader keep nothing between calls, so there is nothing of theirs
// to reset.

#include "text_data/text_data.h"

namespace text_data {

void reset_text_data() {}

}  // namespace text_data
