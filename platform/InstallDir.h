#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvex::templates::platform {

// The installation folder of the frame-grabber runtime, without trailing
// separator ("" stands for the root folder, "D:" for the root of a Windows
// drive), or null. Found once per process: from the path of the library that
// holds this code, else from QVEXDIR5_32 or QVEXDIR5. A failed search is tried
// again on the next call; a found folder stays the same for the rest of the
// process.
const char* findInstallDir();

// The walk over a module path ("/" between folders; "\" on Windows, where the
// drive or server is never a folder): the parent of the innermost folder named
// "bin", "dll", "Hardware Applets", "lib" or "lib64" (case ignored). Nothing
// for a path that is not absolute, has no folder, or is 1024 characters or
// longer.
std::optional<std::string> installDirFromModulePath(std::string_view modulePath);

// Whether a folder name marks the installation's own folders: "bin", "dll",
// "Hardware Applets", "lib" or "lib64", case ignored.
bool isInstallMarkerFolder(std::string_view name);

// The file path of the module that holds `address`, as the search reads it
// (in 1024 characters of room on Windows); empty when it cannot be found or
// does not fit.
std::string installSearchPath(const void* address);

// QVEXDIR5_32, or QVEXDIR5 where the first is unset, each taken only when it
// holds an absolute path of at most 1023 characters; trailing separators ("/",
// or "\" on Windows) removed.
std::optional<std::string> installDirFromEnvironment();

}  // namespace qvex::templates::platform
