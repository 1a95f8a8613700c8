/*
 * Implements the test system calls with the Win32 API. Libraries are loaded with LoadLibraryA and
 * checked with GetModuleHandleA. The environment is written both to the C runtime's copy and to
 * the process block, and text mode converts between line feed and CR LF. Windows has no file size
 * limit, so FileSizeLimit is inert here.
 */
#include "TestSystem.h"

#include <cstdlib>
#include <vector>

#include "platform/win32/WinApi.h"

namespace qvex::test::system {

std::string appletFileName(const std::string& applet) {
    return applet + ".dll";
}

std::string runtimeFileName() {
    return "grablib5.dll";
}

void* openLibrary(const std::filesystem::path& path, std::string* error) {
    HMODULE library = LoadLibraryA(path.string().c_str());
    if (library == nullptr && error != nullptr) {
        *error = "error " + std::to_string(GetLastError());
    }
    return reinterpret_cast<void*>(library);
}

void* librarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool isLoaded(const std::string& file) {
    return GetModuleHandleA(file.c_str()) != nullptr;
}

void setEnvironment(const char* name, const char* value) {
    // The C library's copy of the environment follows along, except that it
    // cannot hold an empty value; the libraries read the process's own.
    _putenv_s(name, "");
    // A null value stops after the clearing call above. An empty value is written only to the
    // process block, since an empty string would remove the C runtime copy.
    if (value != nullptr) {
        if (value[0] != '\0') {
            _putenv_s(name, value);
        }
        SetEnvironmentVariableA(name, value);
    }
}

std::optional<std::string> environment(const char* name) {
    // With a zero-size buffer the call returns the room needed including the terminator, and zero
    // when the variable is absent. For "abc" room is 4, and the second call returns 3.
    const DWORD room = GetEnvironmentVariableA(name, nullptr, 0);
    if (room == 0) {
        return std::nullopt;
    }
    std::vector<char> value(room);
    const DWORD length = GetEnvironmentVariableA(name, value.data(), room);
    return std::string(value.data(), length);
}

std::string textModeBytes(std::string_view text) {
    std::string bytes;
    for (char c : text) {
        // Each line feed gains a preceding CR, so "a\nb" becomes "a\r\nb".
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
}

std::string textModeText(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR is dropped only when an LF follows, so "a\r\nb\r" reads as "a\nb\r" and a lone CR
        // is kept.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        text += bytes[i];
    }
    return text;
}

Fifo::Fifo(const std::filesystem::path& path) {
    // The process id and the path's file name keep pipe names apart between test programs and
    // between Fifos in one process.
    const std::string name = "\\\\.\\pipe\\qvex-" + std::to_string(GetCurrentProcessId()) + "-" +
                             path.filename().string();
    const HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                         PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) {
        // -1 marks "no pipe" in the destructor; INVALID_HANDLE_VALUE is never stored.
        pipe_ = reinterpret_cast<std::intptr_t>(pipe);
        path_ = name;
    }
}

Fifo::~Fifo() {
    if (pipe_ != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(pipe_));
    }
}

std::string makeDevice(const std::filesystem::path& path) {
    // Keeps the folder and the extension, so "dir/dev.bin" becomes "dir/NUL.bin"; nothing is
    // created.
    return (path.parent_path() / ("NUL" + path.extension().string())).string();
}

bool makeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    if (!CreateSymbolicLinkA(link.string().c_str(), target.string().c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        return false;
    }
    // Some systems report a link made that never appears.
    const DWORD attributes = GetFileAttributesA(link.string().c_str());
    // Only a reparse point attribute counts as a real link.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool readOnlyFoldersRefuseWrites() {
    return false;
}

bool FileSizeLimit::available() {
    return false;
}

// ok_ keeps its default of false, matching available().
FileSizeLimit::FileSizeLimit(std::uint64_t /*bytes*/) {}

FileSizeLimit::~FileSizeLimit() = default;

std::uint32_t processId() {
    return static_cast<std::uint32_t>(GetCurrentProcessId());
}

std::uint32_t threadId() {
    return static_cast<std::uint32_t>(GetCurrentThreadId());
}

}  // namespace qvex::test::system
