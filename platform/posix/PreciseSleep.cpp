/*
 * Waits for a duration by spinning on the monotonic clock in nanosecond ticks, never sleeping, and
 * always returns 0.
 */
#include "platform/PreciseSleep.h"

#include <time.h>

#include <limits>

namespace qvex::templates::platform {

namespace {

constexpr int64_t kTicksPerSecond = 1'000'000'000;

int64_t readCounter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec;
}

// seconds * frequency + (nanoseconds / 1000) * frequency / 1000000, held at
// the largest span instead of overflowing.
int64_t targetTicks(const Duration& duration) {
    // The fraction is cut to whole microseconds first: 1500 nanoseconds give 1 microsecond, that
    // is 1000 ticks.
    const int64_t fraction = (duration.nanoseconds / 1000) * kTicksPerSecond / 1'000'000;
    int64_t whole = 0;
    int64_t total = 0;
    if (__builtin_mul_overflow(duration.seconds, kTicksPerSecond, &whole) ||
        __builtin_add_overflow(whole, fraction, &total)) {
        // On overflow a negative duration waits not at all and a positive one waits for the
        // largest span.
        return duration.seconds < 0 ? 0 : std::numeric_limits<int64_t>::max();
    }
    return total;
}

}  // namespace

int32_t preciseSleep(const Duration& duration, const void* /*unused*/) {
    const int64_t start = readCounter();
    const int64_t target = targetTicks(duration);
    // A target of zero or below ends the loop at once.
    while (readCounter() - start < target) {
    }
    return 0;
}

}  // namespace qvex::templates::platform
