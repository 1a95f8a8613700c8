#include "platform/DynamicLibrary.h"

#include "platform/FileNames.h"
#include "platform/InstallDir.h"

// What is the same in every form; the loader's side lives in
// posix/DynamicLibrary.cpp and win32/DynamicLibrary.cpp.
namespace qvex::templates::platform {

namespace {
// Room of the dispatcher's path, terminator included; a longer path counts
// as absent rather than cut.
constexpr std::size_t kPathRoom = 1024;
}  // namespace

DynamicLibrary::DynamicLibrary(std::string path, bool unloadOnDestroy, bool loadNow)
    : unloadOnDestroy_(unloadOnDestroy), path_(std::move(path)) {
    if (loadNow) {
        load();
    }
}

DynamicLibrary::~DynamicLibrary() {
    if (unloadOnDestroy_) {
        unload();
    }
}

std::unique_ptr<DynamicLibrary> loadDispatcherLibrary(std::string_view name,
                                                      const char* installDir) {
    if (installDir == nullptr) {
        installDir = findInstallDir();
        if (installDir == nullptr) {
            return nullptr;
        }
    }
    std::string path = installDir;
    path += pathSeparator();
    path += "bin";
    path += pathSeparator();
    path += sharedLibraryFileName(name);
    if (path.size() >= kPathRoom) {
        return nullptr;
    }
    auto library = std::make_unique<DynamicLibrary>(std::move(path), false, true);
    if (!library->isLoaded()) {
        return nullptr;
    }
    return library;
}

}  // namespace qvex::templates::platform
