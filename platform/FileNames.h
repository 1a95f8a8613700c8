#pragma once

#include <string>
#include <string_view>

namespace qvex::templates::platform {

// The separator between folder names in the paths the system gives ("/", or
// "\" on Windows).
char pathSeparator();

// The file name under which the system's loader finds the shared library
// `name` by name alone: lib<name>.so, or <name>.dll on Windows.
std::string sharedLibraryFileName(std::string_view name);

}  // namespace qvex::templates::platform
