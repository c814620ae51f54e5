// Whose a file is, from the user database, and whether the sticky bit of
// its folder keeps it from this user.
#include "platform/file_owners.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace platform {

std::string user_name_of(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> text(16384);
    if (::getpwuid_r(uid, &entry, text.data(), text.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr) {
        return {};
    }
    return found->pw_name;
}

std::optional<uid_t> kept_by_sticky_folder(const std::string& name) {
    const uid_t self = ::geteuid();
    if (self == 0) return std::nullopt;
    struct stat file {};
    if (::lstat(name.c_str(), &file) != 0 || file.st_uid == self) return std::nullopt;
    std::filesystem::path folder = std::filesystem::path(name).parent_path();
    if (folder.empty()) folder = ".";
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & S_ISVTX) == 0 || st.st_uid == self) return std::nullopt;
    return file.st_uid;
}

}  // namespace platform
