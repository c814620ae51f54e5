#include "data/logical_files.h"

#include "base/fixed_text.h"
#include "files/kycofl.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "model_tables/file_tables.h"
#include "run_files/pass_state.h"
#include "text_data/text_data.h"

namespace data {

void kycofl_logical(std::string_view name, int unit, std::int32_t& lfnop, char lffop, char type, std::int32_t file,
                    std::int32_t column, std::string& errmes, char form) {
    auto& fl = model_tables::fl;
    files::file_status_table afs;
    afs.mmnfl = fl.mmnfl;
    for (int f = 1; f <= fl.afs.size(); ++f) afs.rows.emplace_back(fl.afs(f).values.begin(), fl.afs(f).values.end());
    // A text file being read is left where its reads stopped.
    auto& positions = run_files::kyrun1.units.text_read_positions;
    if (type == 'r' && lfnop >= 1 && lfnop <= fl.numfl && fl.flfm(lfnop) == 't') {
        files::unit_inquiry info;
        if (files::inquire_unit(unit, info) == files::io_ok && info.opened) positions[lfnop] = info.position;
    }
    int open = lfnop;
    files::kycofl(std::string(name), unit, open, lffop, type, form == 't' ? 't' : 'h', file, column, fl.mmnfl, afs, 0, errmes);
    lfnop = open;
    // A text file read before in this pass: on from where its reads stopped.
    const auto saved = positions.find(file);
    if (type == 'r' && form == 't' && lfnop == file && saved != positions.end()) {
        std::string line;
        files::unit_inquiry info;
        while (files::inquire_unit(unit, info) == files::io_ok && info.position < saved->second) {
            if (files::read_line(unit, line) != files::io_ok) break;
        }
    }
    for (int f = 1; f <= fl.afs.size() && f <= static_cast<int>(afs.rows.size()); ++f) {
        const std::string& row = afs.rows[static_cast<std::size_t>(f - 1)];
        for (int k = 1; k <= model_tables::fl_slots && k <= static_cast<int>(row.size()); ++k) {
            fl.afs(f)(k) = row[static_cast<std::size_t>(k - 1)];
        }
    }
}

namespace {

// What the text file `name` holds after byte `position`, read on a unit of
// its own.
std::optional<std::string> text_after(const std::string& name, std::int64_t position, std::string& errmes) {
    int unit = 0;
    files::zvunit("new", unit, errmes);
    files::open_request request;
    request.name = name;
    request.status = files::open_status::old_file;
    request.action = files::open_action::read;
    std::optional<std::string> rest;
    if (files::open_unit(unit, request) == files::io_ok) {
        std::string line;
        files::unit_inquiry info;
        while (files::inquire_unit(unit, info) == files::io_ok && info.position < position) {
            if (files::read_line(unit, line) != files::io_ok) break;
        }
        rest = text_data::text_after_last_read(unit);
        files::close_unit(unit);
    }
    files::zvunit("end", unit, errmes);
    return rest;
}

}  // namespace

void warn_of_unread_text_data(std::string& errmes) {
    const auto& fl = model_tables::fl;
    const auto& units = run_files::kyrun1.units;
    const auto name_of = [&](int file) { return std::string(base::trim_right(fl.afn(file)(units.rdfsno))); };
    const auto warn = [](const std::string& name, const std::string& rest) {
        text_data::warn_of_unread_text("text data file", name, rest, "the last array that the run reads from it");
    };
    // The text files that the read unit left for another file, from where
    // their reads stopped; then the one still open on it, read on to its end.
    for (const auto& [file, position] : units.text_read_positions) {
        if (file == units.lfnord) continue;
        const std::string name = name_of(file);
        if (name.empty()) continue;
        if (const auto rest = text_after(name, position, errmes)) warn(name, *rest);
    }
    if (units.lfnord >= 1 && units.lfnord <= fl.numfl && fl.flfm(units.lfnord) == 't') {
        if (const auto rest = text_data::text_after_last_read(units.rdun)) warn(name_of(units.lfnord), *rest);
    }
}

}  // namespace data
