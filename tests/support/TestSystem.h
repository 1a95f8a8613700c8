// What the tests need of the operating system, apart from the platform layer
// they test: library files and loading, the environment, process and thread
// ids, text-mode files and the entries of a folder that are no regular file.
// One form per system (posix/, win32/), chosen by the build.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qvex::test::system {

// The file of an applet library: <applet>.so, or <applet>.dll on Windows.
std::string appletFileName(const std::string& applet);
// The file name by which an applet loads the SDK runtime.
std::string runtimeFileName();

// Opens a library by path as the SDK runtime opens an applet; null on
// failure, with the loader's message in `error` (when given).
void* openLibrary(const std::filesystem::path& path, std::string* error = nullptr);
// An exported function or object of an opened library, or null.
void* librarySymbol(void* library, const char* name);
// Whether a library of that file name (a bare name is matched as the loader
// matches it) is loaded in this process; loads nothing.
bool isLoaded(const std::string& file);

// The process environment as the libraries read it: set (value) or removed
// (null), and read back; nothing for a variable that is not set.
void setEnvironment(const char* name, const char* value);
std::optional<std::string> environment(const char* name);

// What a file written in the system's text mode holds for `text`: the same
// bytes, except that Windows writes each line feed as CR LF.
std::string textModeBytes(std::string_view text);
// The text such a file reads as: its bytes, except that Windows' CR LF is one
// line feed.
std::string textModeText(std::string_view bytes);

// A FIFO at `path`, whose reader would wait for a writer that never comes.
// Windows has none in a folder: there it is a named pipe of this process,
// with the path's file name, that nobody writes. It lasts as long as the
// object.
class Fifo {
public:
    explicit Fifo(const std::filesystem::path& path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    // Empty when it could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::intptr_t pipe_ = -1;
};

// A name in the folder of `path`, with its extension, that stands for an
// endless device: a link to /dev/zero at `path`, or on Windows the null
// device's name, which every folder has.
std::string makeDevice(const std::filesystem::path& path);

// A symbolic link at `link` to `target`; false where the system makes none
// for this process (Windows without the right to, or a system that only
// pretends to).
bool makeLink(const std::filesystem::path& target, const std::filesystem::path& link);

// Whether a folder without write permission keeps this process from making
// files in it: not for the superuser, and not on Windows, whose read-only
// attribute folders ignore.
bool readOnlyFoldersRefuseWrites();

// A limit on the size of the files this process writes, so that a write
// fails part way as on a full disk; the signal it raises is ignored
// meanwhile. Windows has no such limit: there ok() is false.
class FileSizeLimit {
public:
    // Whether the system has the limit at all.
    static bool available();
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    std::uint64_t previous_[2] = {};
    void (*previousSignal_)(int) = nullptr;
    bool changed_ = false;
    bool ok_ = false;
};

std::uint32_t processId();
// The system's id of the calling thread, read without the platform layer.
std::uint32_t threadId();

}  // namespace qvex::test::system
