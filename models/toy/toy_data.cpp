// Writer of the toy model's data set through the project's Header Array
// writer.
#include "models/toy/toy_data.h"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/run_switches.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"

namespace model::toy {

namespace {

struct toy_header {
    const char* name;
    const std::array<float, 2>* values;
    const char* longname;
};

// Writes the headers, in order, into the Header Array file at path.
void write_toy_file(const std::filesystem::path& outdir, const char* leaf, std::initializer_list<toy_header> headers_) {
    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    const std::filesystem::path path = outdir / leaf;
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
    headers::ensure_har_file_index(unit);
    for (const toy_header& h : headers_) {
        const std::vector<float> v(h.values->begin(), h.values->end());
        const auto n = static_cast<std::int32_t>(v.size());
        headers::putrm(unit, h.name, v, n, 1, n, 1, h.longname, errmes);
    }
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
    files::zvunit("end", unit, errmes);
}

}  // namespace

void write_toy_data(const std::filesystem::path& outdir) {
    write_toy_file(outdir, "toydata.har", {{"XLEV", &toy_x_levels, "Levels of X"}});
}

void write_toy_newton_data(const std::filesystem::path& outdir) {
    write_toy_file(outdir, "toynewtondata.har",
                   {{"XLEV", &toy_x_levels, "Levels of X"}, {"YLEV", &toy_y_levels, "Levels of Y"}});
}

}  // namespace model::toy
