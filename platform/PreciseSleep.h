#pragma once

#include <cstdint>

namespace qvex::templates::platform {

struct Duration {
    int64_t seconds;
    int32_t nanoseconds;
};

// Busy-waits on the monotonic clock (the performance counter on Windows) for
// the duration, counted in whole microseconds beyond the seconds (a span under
// 1000 ns ends at the first reading). It neither sleeps nor yields; only a
// Windows without a performance counter sleeps instead, in whole
// milliseconds. The second argument is ignored. Always gives 0.
int32_t preciseSleep(const Duration& duration, const void* unused = nullptr);

}  // namespace qvex::templates::platform
