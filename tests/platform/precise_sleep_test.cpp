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

// "At once" measured with room for a loaded machine, which may hold a thread
// back for a while: the bound is far beyond any such pause and far below what
// these spans would take if their nanoseconds were counted as seconds or the
// hour's sign were lost.
TEST(PreciseSleep, SpansWithoutAWholeMicrosecondOrNegativeReturnAtOnce) {
    for (const Duration& span : {Duration{0, 80}, Duration{0, 999}, Duration{-3600, 0}}) {
        EXPECT_LT(timed(span), std::chrono::seconds(30))
            << span.seconds << " s " << span.nanoseconds;
    }
}

}  // namespace
