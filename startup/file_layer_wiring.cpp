// A stand-in for the Header Array layer's opening services, registered at
// start-up until that layer registers its own: a text file holds no Creation
// Information and is never in the other record form.
#include <string>
#include <string_view>

#include "startup/start.h"
#include "files/file_hooks.h"

namespace startup {

void register_text_file_services() {
    const files::header_array_hooks& present = files::registered_header_array_hooks();
    if (present.rcrepw) {
        return;  // the Header Array layer has registered its own
    }
    files::header_array_hooks h = present;
    // A text file holds no Creation Information; that of a Header Array file
    // is read once the Header Array layer is part of the program.
    h.rcrepw = [](int, std::string_view type, bool, int, std::string& errmes) {
        if (type == "header") {
            errmes = "E-Creation Information not readable in this program yet";
        }
    };
    if (!h.zvcvbf) {
        h.zvcvbf = [](std::string_view filnam, bool& isconv, std::string& convnm, std::string&) {
            isconv = false;
            convnm = std::string(filnam);
        };
    }
    files::set_header_array_hooks(std::move(h));
}

}  // namespace startup
