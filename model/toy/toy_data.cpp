// Writer of the toy model's data set through the project's Header Array
// writer.
#include "model/toy/toy_data.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/run_switches.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"

namespace model::toy {

// Writes the levels in toy_x_levels as 4-byte reals under the one header XLEV of toydata.har,
// replacing a file of that name. A unit is taken, opened and indexed before the header is written,
// then the steps are undone in reverse order. A directory that cannot be created does not throw at
// once; it shows as a failed open, which does.
void write_toy_data(const std::filesystem::path& outdir) {
    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    const std::filesystem::path path = outdir / "toydata.har";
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
        // The throw skips the clean-up at the end, so the unit number is given back here first.
        files::zvunit("end", unit, errmes);
        throw std::runtime_error("cannot create " + path.string() + ": " + files::last_io_message());
    }
    headers::ensure_har_file_index(unit);
    const std::vector<float> x(toy_x_levels.begin(), toy_x_levels.end());
    const auto n = static_cast<std::int32_t>(x.size());
    headers::putrm(unit, "XLEV", x, n, 1, n, 1, "Levels of X", errmes);
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
    files::zvunit("end", unit, errmes);
}

}  // namespace model::toy
