// The logging client when <install>/bin holds a library of the dispatcher's
// name that lacks the dispatcher's descriptor: this program lives in such a
// bin folder, beside library_without_descriptor.cpp built under that name.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/Logging.h"

namespace {

using qvex::tools::logging::Logger;
using qvex::tools::logging::Logging;

bool libraryLoaded() {
    void* handle = dlopen(QVEX_TEST_FAKE_RELAY_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

TEST(WithoutDispatcher, EveryNameGetsOneSilentDefaultLoggerAndTheLibraryStaysLoaded) {
    ASSERT_FALSE(libraryLoaded());
    Logger& first = Logging::instance().getLogger("qvex.wrapper.Tarvik");
    EXPECT_TRUE(libraryLoaded());

    EXPECT_EQ(&Logging::instance().getLogger("qvex.wrapper.FgQdxWrapper"), &first);
    EXPECT_FALSE(first.isEnabled(4));
    EXPECT_FALSE(first.isEnabled(5));
    EXPECT_FALSE(first.isEnabled(6));
    EXPECT_TRUE(first.isEnabled(7));
    first.log(7, "goes nowhere", 0, 0);
}

}  // namespace
