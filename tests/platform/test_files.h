#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace qvex::tests {

// Writes text into a fresh file below the test's temporary folder and gives its path.
inline std::string writeTempFile(const std::string& name, std::string_view text) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

}  // namespace qvex::tests
