#include "data/logical_files.h"

#include "files/kycofl.h"
#include "model_tables/file_tables.h"

namespace data {

void kycofl_logical(std::string_view name, int unit, std::int32_t& lfnop, char lffop, char type, std::int32_t file,
                    std::int32_t column, std::string& errmes) {
    auto& fl = model_tables::fl;
    files::file_status_table afs;
    afs.mmnfl = fl.mmnfl;
    for (int f = 1; f <= fl.afs.size(); ++f) afs.rows.emplace_back(fl.afs(f).values.begin(), fl.afs(f).values.end());
    int open = lfnop;
    files::kycofl(std::string(name), unit, open, lffop, type, 'h', file, column, fl.mmnfl, afs, 0, errmes);
    lfnop = open;
    for (int f = 1; f <= fl.afs.size() && f <= static_cast<int>(afs.rows.size()); ++f) {
        const std::string& row = afs.rows[static_cast<std::size_t>(f - 1)];
        for (int k = 1; k <= model_tables::fl_slots && k <= static_cast<int>(row.size()); ++k) {
            fl.afs(f)(k) = row[static_cast<std::size_t>(k - 1)];
        }
    }
}

}  // namespace data
