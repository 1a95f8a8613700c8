// A fresh folder for one test, removed with everything in it at the end;
// optionally the working folder for its lifetime. It needs no applet and no
// test framework, so that the lower-level tests and the benchmarks use it as
// the applet tests do.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qvex::test {

class TempDir {
public:
    explicit TempDir(bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A file in the folder, as a path text; "" names the folder itself.
    std::string path(std::string_view name) const;

    // Writes the bytes as given (no line-end translation, so that tests
    // control every byte) and returns the file's path.
    std::string write(std::string_view name, std::string_view content) const;
    // A file's bytes as they are.
    static std::string read(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
    std::optional<std::filesystem::path> previous_;
};

}  // namespace qvex::test
