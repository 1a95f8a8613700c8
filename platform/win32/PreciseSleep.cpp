#include "platform/PreciseSleep.h"

#include <algorithm>
#include <limits>

#include "platform/win32/WinApi.h"

namespace qvex::templates::platform {

namespace {

int64_t readCounter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// seconds * frequency + (nanoseconds / 1000) * frequency / 1000000, held at
// the largest span instead of overflowing.
int64_t targetTicks(const Duration& duration, int64_t frequency) {
    int64_t fraction = 0;
    int64_t whole = 0;
    int64_t total = 0;
    if (__builtin_mul_overflow(static_cast<int64_t>(duration.nanoseconds / 1000), frequency,
                               &fraction) ||
        __builtin_mul_overflow(duration.seconds, frequency, &whole) ||
        __builtin_add_overflow(whole, fraction / 1'000'000, &total)) {
        return duration.seconds < 0 ? 0 : std::numeric_limits<int64_t>::max();
    }
    return total;
}

}  // namespace

int32_t preciseSleep(const Duration& duration, const void* /*unused*/) {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
        // Whole milliseconds; a negative span sleeps none and a span beyond
        // what the system's sleep takes sleeps the longest finite one.
        int64_t milliseconds = 0;
        if (__builtin_mul_overflow(duration.seconds, int64_t{1000}, &milliseconds)) {
            milliseconds = duration.seconds < 0 ? 0 : std::numeric_limits<int64_t>::max();
        } else if (__builtin_add_overflow(milliseconds, duration.nanoseconds / 1'000'000,
                                          &milliseconds)) {
            milliseconds = std::numeric_limits<int64_t>::max();
        }
        Sleep(static_cast<DWORD>(std::clamp<int64_t>(milliseconds, 0, INFINITE - 1)));
        return 0;
    }
    const int64_t start = readCounter();
    const int64_t target = targetTicks(duration, frequency.QuadPart);
    while (readCounter() - start < target) {
    }
    return 0;
}

}  // namespace qvex::templates::platform
