// What the tests need of the operating system, apart from the platform layer
// they test: library files and loading, the environment, process and thread
// ids. One form per system (posix/, win32/), chosen by the build.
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

std::uint32_t processId();
// The system's id of the calling thread, read without the platform layer.
std::uint32_t threadId();

}  // namespace qvex::test::system
