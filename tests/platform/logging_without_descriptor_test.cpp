// The logging client when <install>/bin holds a library of the dispatcher's
// name that lacks the dispatcher's descriptor: this program lives in such a
// bin folder, beside library_without_descriptor.cpp built under that name.

#include <gtest/gtest.h>

#include "TestSystem.h"
#include "platform/Logging.h"

namespace {

using qvex::tools::logging::Logger;
using qvex::tools::logging::Logging;

bool libraryLoaded() {
    return qvex::test::system::isLoaded(QVEX_TEST_FAKE_RELAY_PATH);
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
