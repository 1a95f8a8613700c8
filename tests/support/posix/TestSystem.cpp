/*
 * Implements the test system calls on POSIX: libraries are loaded with dlopen, the environment
 * uses setenv and unsetenv, and text mode leaves bytes unchanged. The Fifo, device and link
 * helpers build special files with mkfifo and symlinks. FileSizeLimit lowers RLIMIT_FSIZE for its
 * lifetime and restores it afterwards.
 */
#include "TestSystem.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <system_error>

namespace qvex::test::system {

std::string appletFileName(const std::string& applet) {
    return applet + ".so";
}

std::string runtimeFileName() {
    return "libgrablib5.so";
}

void* openLibrary(const std::filesystem::path& path, std::string* error) {
    // RTLD_NOW resolves every symbol at open, so an unresolved import fails here and not mid-test.
    // RTLD_LOCAL keeps the applet's symbols out of the global namespace.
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
    // RTLD_NOLOAD returns a handle only for a library that is already loaded. The handle still
    // counts as a reference, so it is closed again.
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

std::string textModeText(std::string_view bytes) {
    return std::string(bytes);
}

Fifo::Fifo(const std::filesystem::path& path) {
    // On failure path_ stays empty, which is how callers detect that no FIFO was made.
    if (::mkfifo(path.c_str(), 0600) == 0) {
        path_ = path.string();
    }
}

Fifo::~Fifo() = default;

std::string makeDevice(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_symlink("/dev/zero", path, error);
    return error ? std::string() : path.string();
}

bool makeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

bool readOnlyFoldersRefuseWrites() {
    // Root ignores directory permissions, so only a non-root effective user is refused.
    return ::geteuid() != 0;
}

bool FileSizeLimit::available() {
    return true;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return;
    }
    previous_[0] = limit.rlim_cur;
    previous_[1] = limit.rlim_max;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process.
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    // Set before setrlimit, so the destructor restores the signal handler even when lowering the
    // limit fails.
    changed_ = true;
    // Only the soft limit changes; a value above the hard limit makes setrlimit fail and leaves
    // ok_ false.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (changed_) {
        const rlimit limit{static_cast<rlim_t>(previous_[0]), static_cast<rlim_t>(previous_[1])};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousSignal_);
    }
}

std::uint32_t processId() {
    return static_cast<std::uint32_t>(getpid());
}

std::uint32_t threadId() {
    // Uses the kernel's thread id rather than pthread_self, so it is comparable with the ids that
    // appear in log lines.
    return static_cast<std::uint32_t>(syscall(SYS_gettid));
}

}  // namespace qvex::test::system
