#include <gtest/gtest.h>

#include <chrono>

#include "platform/PreciseSleep.h"

namespace {

using qvex::templates::platform::Duration;
using qvex::templates::platform::preciseSleep;

std::chrono::nanoseconds timed(const Duration& duration) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(preciseSleep(duration, nullptr), 0);
    return std::chrono::steady_clock::now() - start;
}

TEST(PreciseSleep, WaitsAtLeastTheWholeMicroseconds) {
    EXPECT_GE(timed({0, 999999}), std::chrono::microseconds(999));
    EXPECT_GE(timed({0, 2500}), std::chrono::microseconds(2));
}

TEST(PreciseSleep, SpansWithoutAWholeMicrosecondOrNegativeReturnAtOnce) {
    EXPECT_LT(timed({0, 80}), std::chrono::milliseconds(100));
    EXPECT_LT(timed({-5, 0}), std::chrono::milliseconds(100));
}

}  // namespace
