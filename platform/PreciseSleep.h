#pragma once

#include <cstdint>

namespace qvex::templates::platform {

struct Duration {
    int64_t seconds;
    int32_t nanoseconds;
};

// Busy-waits on the monotonic clock for the duration, counted in whole
// microseconds beyond the seconds (a span under 1000 ns ends at the first
// reading). It neither sleeps nor yields. The second argument is ignored.
// Always gives 0.
int32_t preciseSleep(const Duration& duration, const void* unused = nullptr);

}  // namespace qvex::templates::platform
