#include "platform/InstallDir.h"

#include <cstdlib>
#include <cstring>

#include "platform/DynamicLibrary.h"

namespace qvex::templates::platform {

namespace {

// Room of the installation folder's text, terminator included.
constexpr std::size_t kRoom = 1024;

std::size_t backOverSeparators(std::string_view path, std::size_t end) {
    while (end > 0 && path[end - 1] == '/') {
        --end;
    }
    return end;
}

// An absolute path, set and short enough, without its trailing separators.
std::optional<std::string> absoluteFolder(const char* value) {
    if (value == nullptr || value[0] != '/' || std::strlen(value) >= kRoom) {
        return std::nullopt;
    }
    std::string_view folder(value);
    return std::string(folder.substr(0, backOverSeparators(folder, folder.size())));
}

}  // namespace

std::optional<std::string> installDirFromModulePath(std::string_view path) {
    if (path.size() >= kRoom || path.empty() || path[0] != '/') {
        return std::nullopt;
    }
    // The file name itself is never compared: start at the last separator.
    std::size_t end = path.rfind('/');
    while (end > 0) {
        const std::size_t nameEnd = backOverSeparators(path, end);
        if (nameEnd == 0) {
            break;
        }
        const std::size_t nameBegin = path.rfind('/', nameEnd - 1) + 1;
        if (isInstallMarkerFolder(path.substr(nameBegin, nameEnd - nameBegin))) {
            return std::string(path.substr(0, backOverSeparators(path, nameBegin)));
        }
        end = nameBegin - 1;
    }
    return std::nullopt;
}

std::optional<std::string> installDirFromEnvironment() {
    const char* preferred = secure_getenv("QVEXDIR5_32");
    if (auto folder = absoluteFolder(preferred)) {
        return folder;
    }
    if (preferred != nullptr) {
        // Set but unusable: the fallback is for an unset QVEXDIR5_32 only.
        return std::nullopt;
    }
    return absoluteFolder(secure_getenv("QVEXDIR5"));
}

std::string installSearchPath(const void* address) {
    return modulePathOf(address);
}

}  // namespace qvex::templates::platform
