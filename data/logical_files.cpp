#include "data/logical_files.h"

#include "files/unit_runtime.h"
#include "run_files/run_state.h"

#include "files/kycofl.h"
#include "model_tables/file_tables.h"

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

}  // namespace data
