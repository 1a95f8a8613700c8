/*
 * Reads whole regular files under a size cap, and saves a file by writing a temporary file beside
 * it and renaming that over the target. Both readers share openRegular, which refuses anything
 * that is not a regular file before reading. A ReplacementFile is used in order: open, any number
 * of write calls, then commit; discard or the destructor drops an unfinished save and removes its
 * temporary file. A process-wide counter and the process id keep temporary names apart.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace qvex::templates::platform {

namespace {

void closeDescriptor(int descriptor) {
    // Not retried on EINTR: the descriptor is gone either way.
    ::close(descriptor);
}

// The path is looked at before the open, so that no device or FIFO is ever
// opened, and the descriptor once more after it, in case the path was
// replaced in between; the open does not wait, whatever it meets.
FileStatus openRegular(const char* path, std::size_t maxSize, int& descriptor, std::size_t& size) {
    if (path == nullptr) {
        return FileStatus::cannotOpen;
    }
    struct stat info {};
    // stat follows links, so a link to a regular file passes this check.
    if (::stat(path, &info) != 0) {
        return FileStatus::cannotOpen;
    }
    if (!S_ISREG(info.st_mode)) {
        return FileStatus::notRegular;
    }
    // O_CLOEXEC keeps the descriptor from programs started by exec in another thread.
    const int opened = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (opened < 0) {
        return FileStatus::cannotOpen;
    }
    FileStatus status = FileStatus::ok;
    if (::fstat(opened, &info) != 0) {
        status = FileStatus::cannotOpen;
    } else if (!S_ISREG(info.st_mode)) {
        status = FileStatus::notRegular;
    } else if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxSize) {
        status = FileStatus::tooLarge;
    }
    if (status != FileStatus::ok) {
        closeDescriptor(opened);
        return status;
    }
    // The outputs are set only on ok, and the caller then owns the descriptor and must close it.
    descriptor = opened;
    size = static_cast<std::size_t>(info.st_size);
    return FileStatus::ok;
}

// A name in the target's folder that no other save uses at the same time.
std::string temporaryName(const std::string& target) {
    static std::atomic<std::uint32_t> counter{0};
    const std::size_t slash = target.rfind('/');
    // For target "/a/b.txt" and process 42 the first name is "/a/.qvex-save-42-0.tmp"; a target
    // without a slash gets a name in the working folder.
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    return folder + ".qvex-save-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

// Runs the same checks as a read, then closes at once.
FileStatus checkRegularFile(const char* path, std::size_t maxSize) {
    int descriptor = -1;
    std::size_t size = 0;
    const FileStatus status = openRegular(path, maxSize, descriptor, size);
    if (status == FileStatus::ok) {
        closeDescriptor(descriptor);
    }
    return status;
}

FileStatus readRegularFile(const char* path, std::size_t maxSize, std::string& content) {
    int descriptor = -1;
    std::size_t size = 0;
    const FileStatus opened = openRegular(path, maxSize, descriptor, size);
    if (opened != FileStatus::ok) {
        return opened;
    }
    // The file may grow after the size was taken; one byte past the limit is
    // enough to tell.
    std::string text;
    text.reserve(size);
    char buffer[16384];
    FileStatus status = FileStatus::ok;
    for (;;) {
        const ::ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            status = FileStatus::readFailed;
            break;
        }
        if (count == 0) {
            break;
        }
        // text.size() never exceeds maxSize here, so the subtraction cannot wrap; with maxSize 10
        // and a file grown to 12 bytes, a 12-byte read gives tooLarge.
        if (static_cast<std::size_t>(count) > maxSize - text.size()) {
            status = FileStatus::tooLarge;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    closeDescriptor(descriptor);
    if (status == FileStatus::ok) {
        // On any failure the caller's string is left as it was and the partial text is dropped.
        content = std::move(text);
    }
    return status;
}

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::open(const char* target) {
    // Opening again drops any earlier unfinished save first.
    discard();
    if (target == nullptr || *target == '\0') {
        return false;
    }
    std::string resolved = target;
    struct stat info {};
    bool exists = false;
    // lstat does not follow links, which is what lets a link be seen here.
    if (::lstat(target, &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            // Replacing the link itself would cut it; the file it names is
            // the one to replace.
            const std::unique_ptr<char, decltype(&std::free)> real(::realpath(target, nullptr),
                                                                   &std::free);
            if (real == nullptr || ::stat(real.get(), &info) != 0) {
                return false;
            }
            resolved = real.get();
        }
        if (!S_ISREG(info.st_mode)) {
            return false;
        }
        exists = true;
    } else if (errno != ENOENT) {
        return false;
    }

    int descriptor = -1;
    std::string temporary;
    // Only a name already taken is retried, up to 100 names; O_EXCL never reuses an existing file
    // and O_NOFOLLOW never writes through a link placed at that name.
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = temporaryName(resolved);
        descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (descriptor < 0) {
        return false;
    }
    // Ownership moves into the object before fchmod, so the discard on its failure also removes
    // the temporary file.
    target_ = std::move(resolved);
    temporary_ = std::move(temporary);
    file_ = descriptor;
    // A replaced file keeps who may read and write it.
    if (exists && ::fchmod(descriptor, info.st_mode & 0777) != 0) {
        discard();
        return false;
    }
    return true;
}

// Bytes are only buffered; nothing reaches the disk before commit.
bool ReplacementFile::write(std::string_view bytes) {
    if (!isOpen()) {
        return false;
    }
    content_.append(bytes);
    return true;
}

bool ReplacementFile::commit() {
    if (!isOpen()) {
        return false;
    }
    std::string_view rest = content_;
    bool written = true;
    while (!rest.empty()) {
        const ::ssize_t count = ::write(static_cast<int>(file_), rest.data(), rest.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (count <= 0) {
            written = false;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    const int descriptor = static_cast<int>(file_);
    // The object stops being open before the close, whatever happens next.
    file_ = kNoFile;
    const bool closed = ::close(descriptor) == 0;
    // The temporary file sits in the target's folder, so the rename stays on one file system and
    // the target is replaced in one step; a failed write or close keeps the old file.
    const bool renamed = written && closed && std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!renamed) {
        ::unlink(temporary_.c_str());
    }
    // After a commit, successful or not, the object is closed and needs a new open.
    target_.clear();
    temporary_.clear();
    content_.clear();
    return renamed;
}

void ReplacementFile::discard() noexcept {
    // Every field is reset, so a second call does nothing.
    if (file_ != kNoFile) {
        closeDescriptor(static_cast<int>(file_));
        file_ = kNoFile;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    target_.clear();
    content_.clear();
}

}  // namespace qvex::templates::platform
