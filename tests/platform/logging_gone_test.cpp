// The logging client after the stand-in dispatcher announced that it is gone.
// Its own program: a client that saw its dispatcher go never binds again.

#include <gtest/gtest.h>

#include <string>

#include "platform/Logging.h"
#include "sim/logrelay/logrelay_control.h"

namespace {

namespace relay = qvex::sim::logrelay;
using qvex::tools::logging::Logger;
using qvex::tools::logging::Logging;

TEST(DispatcherGone, LoggersKeepTheirThresholdButDeliverNothing) {
    const std::string name = "qvex.wrapper.Gone";
    relay::setLevel(name, 4);
    Logger& logger = Logging::instance().getLogger(name);
    logger.log(4, "before", 0, 0);
    ASSERT_EQ(relay::messages().size(), 1u);

    relay::announceGone();
    EXPECT_EQ(relay::clientCount(), 0u);
    EXPECT_TRUE(logger.isEnabled(4));
    logger.log(4, "after", 0, 0);
    EXPECT_EQ(relay::messages().size(), 1u);

    // Every name now gets the silent default logger.
    Logger& fallback = Logging::instance().getLogger(name);
    EXPECT_NE(&fallback, &logger);
    EXPECT_EQ(&Logging::instance().getLogger("qvex.wrapper.Other"), &fallback);
    EXPECT_FALSE(fallback.isEnabled(6));
}

}  // namespace
