// Writer of a Header Array file of real vectors through the unit table and
// the classic header writer.
#include "headers/real_vectors_file.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/run_switches.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"

namespace headers {

void write_real_vectors_file(const std::filesystem::path& path, std::span<const real_vector_header> headers_) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string errmes;
    // The writer works quietly: no echo of the header written.
    base::zvseha("off", errmes);
    int unit = 0;
    files::zvunit("new", unit, errmes);
    files::open_request rq;
    rq.name = path.string();
    rq.status = files::open_status::replace;
    rq.access = files::access_kind::stream;
    rq.form = files::form_kind::unformatted;
    if (files::open_unit(unit, rq) != files::io_ok) {
        files::zvunit("end", unit, errmes);
        throw std::runtime_error("cannot create " + path.string() + ": " + files::last_io_message());
    }
    ensure_har_file_index(unit);
    for (const real_vector_header& h : headers_) {
        const auto n = static_cast<std::int32_t>(h.values.size());
        putrm(unit, h.name, h.values, n, 1, n, 1, h.longname, errmes);
    }
    remove_har_file_index(unit);
    files::close_unit(unit);
    files::zvunit("end", unit, errmes);
}

}  // namespace headers
