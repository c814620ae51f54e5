// Hooks of the Header Array layer.
#include "headers/har_hooks.h"

#include "headers/har_files.h"
#include "headers/read_header_methods.h"
#include "headers/read_write_error_handler.h"

namespace headers {

void fill_header_array_index_hooks(files::header_array_hooks& hooks) {
    hooks.create_har_file_index = [](int unit) { create_har_file_index(unit); };
    hooks.remove_har_file_index = [](int unit) { remove_har_file_index(unit); };
}

void reset_headers_state() {
    reset_har_files();
    reset_error_info();
}

}  // namespace headers
