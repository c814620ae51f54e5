// What the Header Array layer gives the file layer below it, and the reset of
// this layer's state.
#pragma once

#include "files/file_hooks.h"

namespace headers {

// Fills the index hooks of the file layer's Header Array hooks: the opening
// routine builds a file's index, the closing routine removes it. The caller
// registers the whole record (files::set_header_array_hooks).
void fill_header_array_index_hooks(files::header_array_hooks& hooks);

// Registers the Header Array branch of the file layer's openers and closers:
// conversion of files in the other record form, the index on opening and
// closing, the Creation Information, the write type a file records and the
// closing of a newly written Header Array file.
void register_header_array_layer();

// Every module of this layer back to its starting state (for tests).
void reset_headers_state();

}  // namespace headers
