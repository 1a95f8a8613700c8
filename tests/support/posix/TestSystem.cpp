#include "TestSystem.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace qvex::test::system {

std::string appletFileName(const std::string& applet) {
    return applet + ".so";
}

std::string runtimeFileName() {
    return "libgrablib5.so";
}

void* openLibrary(const std::filesystem::path& path, std::string* error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && error != nullptr) {
        const char* message = dlerror();
        *error = message != nullptr ? message : "";
    }
    return library;
}

void* librarySymbol(void* library, const char* name) {
    return dlsym(library, name);
}

bool isLoaded(const std::string& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

void setEnvironment(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string textModeBytes(std::string_view text) {
    return std::string(text);
}

std::uint32_t processId() {
    return static_cast<std::uint32_t>(getpid());
}

std::uint32_t threadId() {
    return static_cast<std::uint32_t>(syscall(SYS_gettid));
}

}  // namespace qvex::test::system
