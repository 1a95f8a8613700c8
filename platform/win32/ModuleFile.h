#pragma once

#include <cstddef>
#include <string>

namespace qvex::templates::platform {

// The file path of the loaded module (library or program) that contains the
// address, found without changing the module's reference count and read into
// `room` characters (terminator included); empty when there is no such
// module or the path does not fit.
std::string moduleFileName(const void* address, std::size_t room);

}  // namespace qvex::templates::platform
