#include "TempDir.h"

#include <fstream>
#include <random>
#include <sstream>

#include "TestSystem.h"

namespace qvex::test {

TempDir::TempDir(bool enter) {
    // A name no other test program of this run can hold, and a folder that is
    // new: a left-over of the same name is never reused with its contents.
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    do {
        path_ = base / ("qvex-test-" + std::to_string(system::processId()) + "-" +
                        std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
    if (enter) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
}

TempDir::~TempDir() {
    if (previous_) {
        std::filesystem::current_path(*previous_);
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::path(std::string_view name) const {
    return (path_ / name).string();
}

std::string TempDir::write(std::string_view name, std::string_view content) const {
    const std::string file = path(name);
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string TempDir::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace qvex::test
