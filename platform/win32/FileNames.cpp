/*
 * Uses Windows naming: backslash separators and "foo" becoming "foo.dll".
 */
#include "platform/FileNames.h"

namespace qvex::templates::platform {

char pathSeparator() {
    return '\\';
}

std::string sharedLibraryFileName(std::string_view name) {
    std::string file(name);
    file += ".dll";
    return file;
}

}  // namespace qvex::templates::platform
