#include "platform/FileNames.h"

namespace qvex::templates::platform {

char pathSeparator() {
    return '/';
}

// Uses the usual shared-object naming, so "foo" gives "libfoo.so".
std::string sharedLibraryFileName(std::string_view name) {
    std::string file = "lib";
    file += name;
    file += ".so";
    return file;
}

}  // namespace qvex::templates::platform
