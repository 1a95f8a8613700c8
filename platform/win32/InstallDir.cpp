#include "platform/InstallDir.h"

#include "platform/Environment.h"
#include "platform/win32/ModuleFile.h"

namespace qvex::templates::platform {

namespace {

// Room of the installation folder's text and of the module path, terminator
// included.
constexpr std::size_t kRoom = 1024;

std::size_t backOverSeparators(std::string_view path, std::size_t end) {
    while (end > 0 && path[end - 1] == '\\') {
        --end;
    }
    return end;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// A path from the root of a drive (D: and a separator) or from a server (two
// separators first); a path relative to the working folder or to the current
// drive does not name an installation.
bool isAbsolute(std::string_view path) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && isSeparator(path[2])) {
        return true;
    }
    return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

// An absolute path, set and short enough, without its trailing backslashes.
std::optional<std::string> absoluteFolder(const std::optional<std::string>& value) {
    if (!value || !isAbsolute(*value) || value->size() >= kRoom) {
        return std::nullopt;
    }
    return value->substr(0, backOverSeparators(*value, value->size()));
}

}  // namespace

std::optional<std::string> installDirFromModulePath(std::string_view path) {
    if (path.size() >= kRoom || !isAbsolute(path)) {
        return std::nullopt;
    }
    // The file name itself is never compared: start at the last backslash.
    std::size_t end = path.rfind('\\');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t serverNameBegin = isSeparator(path[0]) && isSeparator(path[1]) ? 2 : 0;
    while (end > 0) {
        const std::size_t nameEnd = backOverSeparators(path, end);
        if (nameEnd == 0) {
            break;
        }
        // The first component, a drive (D:) or the server of a network path
        // (the name after its two leading backslashes), is no folder and
        // never matches.
        const std::size_t before = path.rfind('\\', nameEnd - 1);
        const std::size_t nameBegin = before + 1;
        if (before == std::string_view::npos || nameBegin <= serverNameBegin) {
            break;
        }
        if (isInstallMarkerFolder(path.substr(nameBegin, nameEnd - nameBegin))) {
            return std::string(path.substr(0, backOverSeparators(path, nameBegin)));
        }
        end = before;
    }
    return std::nullopt;
}

std::optional<std::string> installDirFromEnvironment() {
    const std::optional<std::string> preferred = environmentValue("QVEXDIR5_32");
    if (preferred) {
        // Set but unusable: the fallback is for an unset QVEXDIR5_32 only.
        return absoluteFolder(preferred);
    }
    return absoluteFolder(environmentValue("QVEXDIR5"));
}

std::string installSearchPath(const void* address) {
    return moduleFileName(address, kRoom);
}

}  // namespace qvex::templates::platform
