// A work file of one use: an unnamed unformatted sequential file created
// exclusively in the run's scratch directory (the current directory when
// the run has none), so that no two runs share it and nothing is left
// behind. It is closed and its unit returned when the object goes, also
// when the run stops on the way.
#pragma once

#include <string>
#include <string_view>

namespace memory {

class scratch_work_file {
public:
    // Takes a unit described by `description` and opens the file on it; a
    // file that cannot be made stops the run as a user error of `routine`
    // (is_open() then tells, where the stop returns).
    scratch_work_file(std::string_view routine, std::string description, std::string& errmes);
    scratch_work_file(const scratch_work_file&) = delete;
    scratch_work_file& operator=(const scratch_work_file&) = delete;
    ~scratch_work_file();

    int unit() const { return unit_; }
    bool is_open() const { return open_; }
    // Back to the first record; a failure is a program error of `routine`.
    void rewind(std::string_view routine, std::string& errmes);
    // Closes the file (deleting it) through the file layer and returns the
    // unit, at the normal end of its use.
    void close(std::string& errmes);

private:
    int unit_ = 0;
    bool have_unit_ = false;
    bool open_ = false;
};

}  // namespace memory
