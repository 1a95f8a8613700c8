// What the fuzz targets share: a check that stops the run the way a
// sanitizer report does, and files of their own in the temporary folder.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace qvex::fuzz {

// Stops the run on a broken promise: libFuzzer keeps the input as a crash.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// "qvex-fuzz-<target>-<process id>-<name>" in the temporary folder, so that
// parallel fuzz jobs never share a file.
inline std::string workPath(std::string_view target, std::string_view name) {
    static const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::string file = "qvex-fuzz-";
    file.append(target).append("-").append(std::to_string(::getpid())).append("-").append(name);
    return (folder / file).string();
}

}  // namespace qvex::fuzz
