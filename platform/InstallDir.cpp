#include "platform/InstallDir.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/AsciiCase.h"
#include "platform/SpinLock.h"

// What is the same in every form; the walk over a module path, the
// environment and the module's own path live in posix/InstallDir.cpp and
// win32/InstallDir.cpp.
namespace qvex::templates::platform {

namespace {

// Room of the cached folder, terminator included.
constexpr std::size_t kRoom = 1024;

constexpr std::array<std::string_view, 5> kMarkerFolders = {"bin", "dll", "Hardware Applets", "lib",
                                                            "lib64"};

// The cache of findInstallDir: written only under its spin lock and only
// until filled, so the text it gives never changes afterwards.
struct InstallDirCache {
    std::atomic<int32_t> lock{0};
    bool filled = false;
    char text[kRoom] = {};
};

InstallDirCache cache;

}  // namespace

bool isInstallMarkerFolder(std::string_view name) {
    for (std::string_view marker : kMarkerFolders) {
        if (equalsIgnoringCase(name, marker)) {
            return true;
        }
    }
    return false;
}

const char* findInstallDir() {
    SpinLockVariableGuard guard(cache.lock);
    if (cache.filled) {
        return cache.text;
    }
    std::optional<std::string> folder = installDirFromModulePath(installSearchPath(&cache));
    if (!folder) {
        folder = installDirFromEnvironment();
    }
    if (!folder) {
        return nullptr;
    }
    // Both sources keep below kRoom characters.
    std::memcpy(cache.text, folder->c_str(), folder->size() + 1);
    cache.filled = true;
    return cache.text;
}

}  // namespace qvex::templates::platform
