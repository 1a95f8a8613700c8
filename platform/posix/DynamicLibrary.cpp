#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "platform/InstallDir.h"

namespace qvex::templates::platform {

namespace {
// Room of the path buffers of the loader and the install-directory finder,
// terminator included; a longer path counts as absent rather than cut.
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

void DynamicLibrary::load() {
    if (handle_ != nullptr) {
        return;
    }
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) {
        lastError_.clear();
        return;
    }
    const char* message = dlerror();
    lastError_ = message != nullptr ? message : "";
}

void* DynamicLibrary::symbol(const char* name) const {
    if (handle_ == nullptr || name == nullptr) {
        return nullptr;
    }
    return dlsym(handle_, name);
}

int32_t DynamicLibrary::unload() {
    if (handle_ == nullptr) {
        return 0;
    }
    if (dlclose(handle_) != 0) {
        return -1;
    }
    handle_ = nullptr;
    return 0;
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
    path += "/bin/lib";
    path += name;
    path += ".so";
    if (path.size() >= kPathRoom) {
        return nullptr;
    }
    auto library = std::make_unique<DynamicLibrary>(std::move(path), false, true);
    if (!library->isLoaded()) {
        return nullptr;
    }
    return library;
}

std::string modulePathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        return {};
    }
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) {
        return {};
    }
    return resolved;
}

void pinModuleOf(const void* /*address*/) {
    // Nothing to do at run time: every library that carries these services is
    // linked never to be unloaded (-z nodelete).
}

}  // namespace qvex::templates::platform
