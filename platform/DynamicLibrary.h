#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qvex::templates::platform {

// A library loaded at run time by path.
class DynamicLibrary final {
public:
    DynamicLibrary(std::string path, bool unloadOnDestroy, bool loadNow);
    // Unloads only with unloadOnDestroy; otherwise the library stays loaded
    // until the process ends.
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads unless loaded; a failure keeps the loader's message in lastError()
    // (the system's text for its error code, line end included, on Windows).
    void load();
    bool isLoaded() const noexcept { return handle_ != nullptr; }
    // Null when not loaded or when the symbol is missing.
    void* symbol(const char* name) const;
    // 0 when nothing is loaded or the library was freed; -1 when the loader
    // refused, and the library stays loaded.
    int32_t unload();

    const std::string& path() const noexcept { return path_; }
    // Empty after a successful load.
    const std::string& lastError() const noexcept { return lastError_; }
    // The system's error code of the last failed load, 0 after a successful
    // one; the POSIX loader gives a message only, so there it stays 0.
    std::uint32_t lastErrorCode() const noexcept { return lastErrorCode_; }

private:
    void* handle_ = nullptr;
    bool unloadOnDestroy_;
    std::string path_;
    std::uint32_t lastErrorCode_ = 0;
    std::string lastError_;
};

// Loads <installDir>/bin/lib<name>.so (<installDir>\bin\<name>.dll on
// Windows), never to be unloaded. Without an install directory it takes
// findInstallDir(). Null when there is no install directory, the path would
// not fit 1023 characters, or the load fails.
std::unique_ptr<DynamicLibrary> loadDispatcherLibrary(std::string_view name,
                                                      const char* installDir = nullptr);

// Full path of the loaded module (library or program) that contains the
// address (links resolved where the system has them); empty when it cannot
// be found or is longer than the system's path limit.
std::string modulePathOf(const void* address);

// Keeps the module that contains the address loaded until the process ends,
// whoever frees it: callbacks into it have been handed out for good.
void pinModuleOf(const void* address);

}  // namespace qvex::templates::platform
