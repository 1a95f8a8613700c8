// Start-up when the SDK runtime library cannot be loaded. This program does
// not link the runtime stand-in, and the applet runs from a copy in a folder
// of its own: its search path ($ORIGIN) holds no libgrablib5.so, while the
// image runtime and the board library are already loaded by name. CTest sets
// QVEXDIR5 to the build folder, where the logging stand-in lies in bin/.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "hapsvc/HapControl.h"
#include "qvex_hw/HwControl.h"
#include "qvex/fg_applet.h"
#include "sim/logrelay/logrelay_control.h"

namespace qvex::test {
namespace {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the scope.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "qvex-no-runtime-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

TEST(MissingRuntime, StartUpIsRefusedWithItsLogLineBeforeTheImageIsOpened) {
    const ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const fs::path copy = folder.path / "Tarvik.so";
    fs::copy_file(fs::path(QVEX_TEST_LIB_DIR) / "Tarvik.so", copy);

    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 6);
    void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    decltype(&::Std_entry) startEntry = nullptr;
    void* address = dlsym(library, "Std_entry");
    ASSERT_NE(address, nullptr);
    std::memcpy(&startEntry, &address, sizeof startEntry);

    std::int32_t status = 0;
    EXPECT_EQ(startEntry(0, &status, 0), nullptr);
    EXPECT_EQ(status, FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_TRUE(sim::hap::loads().empty());
    EXPECT_EQ(sim::hap::openImages(), 0);
    EXPECT_TRUE(sim::hw::journal().empty());
    // The runtime never got into the process.
    EXPECT_EQ(dlopen("libgrablib5.so", RTLD_NOW | RTLD_NOLOAD), nullptr);

    const auto messages = sim::logrelay::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].logger, "qvex.wrapper.Tarvik");
    EXPECT_EQ(messages[0].level, 6u);
    EXPECT_EQ(messages[0].text.rfind("thread-id=", 0), 0u);
    EXPECT_EQ(messages[0].text.substr(messages[0].text.find('|') + 1),
              "error opening dll 'libgrablib5.so'");
}

}  // namespace
}  // namespace qvex::test
