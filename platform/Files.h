// Files as the configuration files need them: a regular file read whole, and a
// file replaced in one step, so that a failed save never leaves half a file.
// The operating-system side lives in posix/Files.cpp and win32/Files.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvex::templates::platform {

enum class FileStatus {
    ok,
    cannotOpen,  // missing, no permission, or no path at all
    notRegular,  // a directory, FIFO, socket or device
    tooLarge,
    readFailed,
};

// Whether the path names a regular file of at most maxSize bytes that can be
// opened for reading; the file is closed again. Nothing but a regular file is
// ever opened, and the open never waits (a FIFO without a writer).
FileStatus checkRegularFile(const char* path, std::size_t maxSize);

// The whole content of such a file; content is changed only on ok.
FileStatus readRegularFile(const char* path, std::size_t maxSize, std::string& content);

// New content for a file: collected in memory, written to a fresh file in the
// target's folder and renamed over the target by commit(), so that readers
// see either the old file or the whole new one. The text goes out in the
// system's text mode, as the file formats have it: each line feed as it is,
// or as CR LF on Windows; nothing else changes.
class ReplacementFile final {
public:
    ReplacementFile() = default;
    // Discards what was not committed; the target stays as it was.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file beside the target (a link is followed to the
    // file it names). False when that folder cannot take it, or when the
    // target exists but is not a regular file.
    bool open(const char* target);
    bool isOpen() const noexcept { return file_ != kNoFile; }
    // False when nothing is open.
    bool write(std::string_view bytes);
    // Writes everything, closes and renames; every step is checked. False on
    // any failure, and then the temporary file is removed and the target is
    // untouched. Nothing is open afterwards either way.
    bool commit();
    void discard() noexcept;

private:
    std::string target_;
    std::string temporary_;
    std::string content_;
    // The temporary file: a descriptor, or a handle on Windows.
    static constexpr std::intptr_t kNoFile = -1;
    std::intptr_t file_ = kNoFile;
};

}  // namespace qvex::templates::platform
