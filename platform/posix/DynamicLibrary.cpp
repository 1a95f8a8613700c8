/*
 * Loads a shared library by path and finds symbols in it through the dynamic loader, and maps a
 * code address to the absolute path of the file that holds it.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace qvex::templates::platform {

void DynamicLibrary::load() {
    // Loading twice is harmless: a library already open is kept, and its handle is not opened
    // again.
    if (handle_ != nullptr) {
        return;
    }
    // RTLD_NOW resolves every undefined symbol at once, so a library with a missing dependency
    // fails here and not at a later call; RTLD_LOCAL keeps its symbols from being used to resolve
    // other libraries.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) {
        lastError_.clear();
        return;
    }
    const char* message = dlerror();
    // The loader's own text is kept for the caller; a failure with no text leaves an empty
    // message.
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
    // On failure the handle is kept and -1 returned, so the caller can still use it or try again.
    if (dlclose(handle_) != 0) {
        return -1;
    }
    handle_ = nullptr;
    return 0;
}

std::string modulePathOf(const void* address) {
    Dl_info info{};
    // dladdr names the loaded object whose mapping covers the address; an unknown address or an
    // unnamed object gives an empty path.
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        return {};
    }
    char resolved[PATH_MAX];
    // realpath turns a relative or linked name into an absolute one without links.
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
