// The data files that kyoadf creates before any pass writes them, and their
// removal after a fatal error: a file created only to prove that it can be
// written must not stay behind looking like a result of a run that stopped.
#include <filesystem>
#include <system_error>

#include "base/run_state.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/output_record.h"
#include "run_files/data_file_work.h"
#include "run_files/data_files.h"

namespace run_files {

namespace fs = std::filesystem;

void note_created_data_file(int row, int column) {
    std::error_code ec;
    const fs::path path = fs::absolute(detail::afn(row, column), ec);
    if (ec) return;
    unwritten_data_files.created.push_back({row, column, path.string()});
    files::forget_complete_output(path.string());
}

void remove_unwritten_data_files(bool after_error) {
    bool stopping = false;
    base::zvistp(stopping);
    const bool say = (after_error || stopping) && !base::run_has_ended();
    auto& created = unwritten_data_files.created;
    for (const created_data_file& f : created) {
        if (f.row < 1 || f.row > model_tables::fl.afs.size()) continue;
        char& status = detail::afs(f.row, f.column);
        // Column 1 "d": only the Creation Information, as kyoadf wrote it;
        // column 2 "n": still to be written. Any other status means a pass
        // has written (or is writing) the file.
        const bool unwritten = (f.column == 1 && status == 'd') || (f.column == 2 && status == 'n');
        if (!unwritten) continue;
        // Only the run's own file: never a link, a folder or another file put
        // in its place.
        std::error_code ec;
        const bool removed = fs::exists(fs::symlink_status(f.path, ec));
        if (removed && !files::remove_own_file(f.path)) continue;
        status = 'n';
        // A stop says what it removes: the file may have replaced the result
        // of an earlier run.
        if (removed && say) files::say_deleted_at_stop(f.path);
    }
    created.clear();
}

}  // namespace run_files
