/*
 * Loads a library by path, finds its exported functions, and maps a code address to the file of
 * the module holding it or pins that module. Failures keep both the system error code and its
 * text.
 */
#include "platform/DynamicLibrary.h"

#include "platform/win32/ModuleFile.h"
#include "platform/win32/WinApi.h"

namespace qvex::templates::platform {

namespace {

HMODULE moduleOf(void* handle) {
    return static_cast<HMODULE>(handle);
}

// The system's text for an error code, as it gives it (line end included);
// empty when it has none.
std::string systemMessage(DWORD code) {
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text, which is why it is freed
    // with LocalFree; the returned length does not count the terminator.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0,
        nullptr);
    std::string message;
    if (length != 0 && text != nullptr) {
        message.assign(text, length);
    }
    if (text != nullptr) {
        LocalFree(text);
    }
    return message;
}

HMODULE moduleContaining(const void* address, DWORD flags) {
    HMODULE module = nullptr;
    // FROM_ADDRESS takes the pointer as an address inside the module, not as a name.
    if (address == nullptr || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | flags,
                                                  static_cast<LPCSTR>(address), &module)) {
        return nullptr;
    }
    return module;
}

}  // namespace

void DynamicLibrary::load() {
    if (handle_ != nullptr) {
        return;
    }
    // A load that fails keeps both the code and the text, since the text can be empty for a code
    // the system has no message for.
    handle_ = LoadLibraryA(path_.c_str());
    if (handle_ != nullptr) {
        lastErrorCode_ = 0;
        lastError_.clear();
        return;
    }
    lastErrorCode_ = GetLastError();
    lastError_ = systemMessage(lastErrorCode_);
}

void* DynamicLibrary::symbol(const char* name) const {
    if (handle_ == nullptr || name == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(moduleOf(handle_), name));
}

int32_t DynamicLibrary::unload() {
    if (handle_ == nullptr) {
        return 0;
    }
    // On failure the handle is kept and -1 returned, so the library stays loaded and usable.
    if (!FreeLibrary(moduleOf(handle_))) {
        return -1;
    }
    handle_ = nullptr;
    return 0;
}

std::string moduleFileName(const void* address, std::size_t room) {
    // UNCHANGED_REFCOUNT leaves the module's load count as it is, so nothing must be freed
    // afterwards.
    const HMODULE module = moduleContaining(address, GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
    if (module == nullptr || room == 0) {
        return {};
    }
    std::string path(room, '\0');
    const DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(room));
    // A path that fills the room was cut short.
    if (length == 0 || length >= room) {
        return {};
    }
    path.resize(length);
    return path;
}

std::string modulePathOf(const void* address) {
    // Paths longer than MAX_PATH come back empty.
    return moduleFileName(address, MAX_PATH);
}

void pinModuleOf(const void* address) {
    // PIN keeps the module loaded until the process ends; the returned handle is not needed.
    moduleContaining(address, GET_MODULE_HANDLE_EX_FLAG_PIN);
}

}  // namespace qvex::templates::platform
