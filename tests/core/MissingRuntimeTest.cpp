// Start-up when the SDK runtime library cannot be loaded. This program does
// not link the runtime stand-in, and the applet runs from a copy in a folder
// of its own: its search path ($ORIGIN; on Windows this program's folder and
// the system's) holds no runtime, while the image runtime and the board
// library are already loaded by name. CTest sets QVEXDIR5 to the folder whose
// bin/ holds the logging stand-in this program links.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "TestSystem.h"
#include "hapsvc/HapControl.h"
#include "qvex/fg_applet.h"
#include "qvex_hw/HwControl.h"
#include "sim/logrelay/logrelay_control.h"

namespace qvex::test {
namespace {

namespace fs = std::filesystem;

TEST(MissingRuntime, StartUpIsRefusedWithItsLogLineBeforeTheImageIsOpened) {
    const TempDir folder;
    const fs::path copy = folder.path() / system::appletFileName("Tarvik");
    fs::copy_file(fs::path(QVEX_TEST_LIB_DIR) / system::appletFileName("Tarvik"), copy);

    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 6);
    std::string error;
    void* library = system::openLibrary(copy, &error);
    ASSERT_NE(library, nullptr) << error;
    decltype(&::Std_entry) startEntry = nullptr;
    void* address = system::librarySymbol(library, "Std_entry");
    ASSERT_NE(address, nullptr);
    std::memcpy(&startEntry, &address, sizeof startEntry);

    std::int32_t status = 0;
    EXPECT_EQ(startEntry(0, &status, 0), nullptr);
    EXPECT_EQ(status, FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_TRUE(sim::hap::loads().empty());
    EXPECT_EQ(sim::hap::openImages(), 0);
    EXPECT_TRUE(sim::hw::journal().empty());
    // The runtime never got into the process.
    EXPECT_FALSE(system::isLoaded(system::runtimeFileName()));

    const auto messages = sim::logrelay::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].logger, "qvex.wrapper.Tarvik");
    EXPECT_EQ(messages[0].level, 6u);
    EXPECT_EQ(messages[0].text.rfind("thread-id=", 0), 0u);
    EXPECT_EQ(messages[0].text.substr(messages[0].text.find('|') + 1),
              "error opening dll '" + system::runtimeFileName() + "'");
}

}  // namespace
}  // namespace qvex::test
