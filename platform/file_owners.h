// Whose a file is, and why another user's file in a folder with the sticky
// bit stays where it is: the system lets only the file's owner (or the
// folder's, or root) move or delete it there.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

// The user name of `uid` as the user database gives it; "" where it has none.
std::string user_name_of(uid_t uid);

// The owner of the file at `name` (never followed, where it is a symbolic
// link) where the sticky bit of its folder keeps this process from moving
// or deleting it: the folder has the bit, and neither the file nor the
// folder is this user's (nor is the user root). Nothing otherwise.
std::optional<uid_t> kept_by_sticky_folder(const std::string& name);

}  // namespace platform
