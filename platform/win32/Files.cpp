#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/win32/WinApi.h"

namespace qvex::templates::platform {

namespace {

HANDLE handleOf(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

// Opened for reading while others may still read, write or rename it, as a
// file opened by the C library would be.
HANDLE openForReading(const char* path, DWORD flags) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, flags, nullptr);
}

// A disk file that is no folder; a device, pipe or console is not one.
bool isRegular(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A folder is told apart before the open, which would refuse it; the handle
// is looked at once more after it, since a name may also stand for a device.
// Opening a device or pipe by name never waits.
FileStatus openRegular(const char* path, std::size_t maxSize, HANDLE& file, std::size_t& size) {
    if (path == nullptr) {
        return FileStatus::cannotOpen;
    }
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return FileStatus::cannotOpen;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileStatus::notRegular;
    }
    const HANDLE opened = openForReading(path, FILE_ATTRIBUTE_NORMAL);
    if (opened == INVALID_HANDLE_VALUE) {
        return FileStatus::cannotOpen;
    }
    FileStatus status = FileStatus::ok;
    LARGE_INTEGER length{};
    if (!isRegular(opened)) {
        status = FileStatus::notRegular;
    } else if (!GetFileSizeEx(opened, &length)) {
        status = FileStatus::cannotOpen;
    } else if (length.QuadPart < 0 || static_cast<std::uint64_t>(length.QuadPart) > maxSize) {
        status = FileStatus::tooLarge;
    }
    if (status != FileStatus::ok) {
        CloseHandle(opened);
        return status;
    }
    file = opened;
    size = static_cast<std::size_t>(length.QuadPart);
    return FileStatus::ok;
}

// The file a path finally names, through any links on the way; empty when
// the system cannot tell.
std::string finalPath(const char* path) {
    // Backup semantics open folders too, so that a link to one is seen as what
    // it is.
    const HANDLE file = openForReading(path, FILE_FLAG_BACKUP_SEMANTICS);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::vector<char> name(MAX_PATH + 1);
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleA(file, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0 || length < name.size()) {
            break;
        }
        // Too small: length is the room the name needs.
        name.resize(length);
    }
    CloseHandle(file);
    return length == 0 ? std::string() : std::string(name.data(), length);
}

// Puts the temporary file over the target. Another save's replacement, or a
// reader, may hold the target for a moment, and Windows refuses to replace
// it meanwhile: that is tried again for up to about a second. A read-only
// target or a folder is refused for good.
bool replaceTarget(const std::string& temporary, const std::string& target) {
    constexpr int kAttempts = 64;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExA(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesA(target.c_str());
        const bool held = (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) &&
                          attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
        if (!held || attempt == kAttempts) {
            return false;
        }
        Sleep(attempt < 4 ? 1 : 16);
    }
}

// A name in the target's folder that no other save uses at the same time.
std::string temporaryName(const std::string& target) {
    static std::atomic<std::uint32_t> counter{0};
    const std::size_t slash = target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    return folder + ".qvex-save-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

FileStatus checkRegularFile(const char* path, std::size_t maxSize) {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::size_t size = 0;
    const FileStatus status = openRegular(path, maxSize, file, size);
    if (status == FileStatus::ok) {
        CloseHandle(file);
    }
    return status;
}

FileStatus readRegularFile(const char* path, std::size_t maxSize, std::string& content) {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::size_t size = 0;
    const FileStatus opened = openRegular(path, maxSize, file, size);
    if (opened != FileStatus::ok) {
        return opened;
    }
    // The file may grow after the size was taken; one byte past the limit is
    // enough to tell. The bytes are read as they are: the readers take a
    // carriage return before a line feed as part of the line end.
    std::string text;
    text.reserve(size);
    char buffer[16384];
    FileStatus status = FileStatus::ok;
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) {
            status = FileStatus::readFailed;
            break;
        }
        if (count == 0) {
            break;
        }
        if (count > maxSize - text.size()) {
            status = FileStatus::tooLarge;
            break;
        }
        text.append(buffer, count);
    }
    CloseHandle(file);
    if (status == FileStatus::ok) {
        content = std::move(text);
    }
    return status;
}

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::open(const char* target) {
    discard();
    if (target == nullptr || *target == '\0') {
        return false;
    }
    std::string resolved = target;
    const DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // Replacing the link itself would cut it; the file it names is
            // the one to replace.
            resolved = finalPath(target);
            if (resolved.empty()) {
                return false;
            }
        }
        const HANDLE existing = openForReading(resolved.c_str(), FILE_FLAG_BACKUP_SEMANTICS);
        if (existing == INVALID_HANDLE_VALUE) {
            return false;
        }
        const bool regular = isRegular(existing);
        CloseHandle(existing);
        if (!regular) {
            return false;
        }
    } else if (const DWORD error = GetLastError();
               error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        // A missing folder shows when the temporary file cannot be made.
        return false;
    }

    HANDLE file = INVALID_HANDLE_VALUE;
    std::string temporary;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporaryName(resolved);
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // The new file gets its access from the folder, as any new file does. A
    // read-only target is not replaced: the commit fails, as opening it for
    // writing would.
    target_ = std::move(resolved);
    temporary_ = std::move(temporary);
    file_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool ReplacementFile::write(std::string_view bytes) {
    if (!isOpen()) {
        return false;
    }
    // The system's text mode: each line feed goes out as CR LF.
    for (const char c : bytes) {
        if (c == '\n') {
            content_ += '\r';
        }
        content_ += c;
    }
    return true;
}

bool ReplacementFile::commit() {
    if (!isOpen()) {
        return false;
    }
    const HANDLE file = handleOf(file_);
    file_ = kNoFile;
    std::string_view rest = content_;
    bool written = true;
    while (!rest.empty()) {
        // At most 1 MiB a call, which a DWORD count always holds.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 20));
        DWORD count = 0;
        if (!WriteFile(file, rest.data(), chunk, &count, nullptr) || count == 0) {
            written = false;
            break;
        }
        rest.remove_prefix(count);
    }
    const bool closed = CloseHandle(file) != 0;
    const bool renamed = written && closed && replaceTarget(temporary_, target_);
    if (!renamed) {
        DeleteFileA(temporary_.c_str());
    }
    target_.clear();
    temporary_.clear();
    content_.clear();
    return renamed;
}

void ReplacementFile::discard() noexcept {
    if (file_ != kNoFile) {
        CloseHandle(handleOf(file_));
        file_ = kNoFile;
    }
    if (!temporary_.empty()) {
        DeleteFileA(temporary_.c_str());
        temporary_.clear();
    }
    target_.clear();
    content_.clear();
}

}  // namespace qvex::templates::platform
