// The Header Array layer's services to the file layer, registered at
// start-up: the opener's Header Array branch (conversion of files in the
// other record form, the index on opening, the Creation Information, the
// write type a file records, the close of a new Header Array file), the
// release text that the Creation Information carries, and the deletion of
// the converted temporary copies at the end of the run.
#include <string>
#include <string_view>

#include "base/registry.h"
#include "base/run_state.h"
#include "files/file_hooks.h"
#include "headers/creation_info.h"
#include "headers/har_hooks.h"
#include "headers/record_format.h"
#include "startup/identity.h"
#include "startup/start.h"

namespace startup {

void register_text_file_services() {
    headers::register_header_array_layer();
    headers::set_creation_release_source([] {
        std::string release(70, ' ');
        std::string errmes(base::llerrmes, ' ');
        relinf(release, errmes);
        return release;
    });

    // The end of the run closes the unit table's temporary copies and then
    // deletes the converted copies of files in the other record form.
    base::file_layer_hooks fl = base::registered_file_layer_hooks();
    auto close_copies = fl.close_temporary_copies;
    fl.close_temporary_copies = [close_copies] {
        if (close_copies) close_copies();
        headers::delete_converted_copies();
    };
    base::set_file_layer_hooks(std::move(fl));
}

}  // namespace startup
