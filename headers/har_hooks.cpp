// Hooks of the Header Array layer.
#include "headers/har_hooks.h"

#include "headers/classic_headers.h"
#include "headers/create_header_methods.h"
#include "headers/creation_info.h"
#include "headers/har_files.h"
#include "headers/read_header_methods.h"
#include "headers/read_write_error_handler.h"
#include "headers/record_format.h"
#include "headers/xxnb_xxwt.h"

namespace headers {

void fill_header_array_index_hooks(files::header_array_hooks& hooks) {
    hooks.create_har_file_index = [](int unit) { create_har_file_index(unit); };
    hooks.remove_har_file_index = [](int unit) { remove_har_file_index(unit); };
}

void register_header_array_layer() {
    files::header_array_hooks h = files::registered_header_array_hooks();
    fill_header_array_index_hooks(h);
    h.zvcvbf = [](std::string_view filnam, bool& isconv, std::string& convnm, std::string& errmes) {
        zvcvbf(filnam, isconv, convnm, errmes);
    };
    h.zvlahtbf = [](std::string_view filnam, int& omess, std::string& errmes) { zvlahtbf(filnam, omess, errmes); };
    h.rcrepw = [](int unit, std::string_view type, bool write, int outunit, std::string& errmes) {
        rcrepw(unit, type, write, outunit, errmes);
    };
    h.zvflwt = [](std::string_view action, int unit, std::string& writetype, std::string& errmes) {
        zvflwt(action, unit, writetype, errmes);
    };
    h.clnwhf = [](int unit, std::string_view status, std::string& errmes) { clnwhf(unit, status, errmes); };
    files::set_header_array_hooks(std::move(h));
}

void reset_headers_state() {
    reset_har_files();
    reset_shared_element_lists();
    reset_error_info();
    reset_read_header_methods();
}

}  // namespace headers
