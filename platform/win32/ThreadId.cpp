/*
 * Returns the calling thread's Windows id as an unsigned 32-bit value.
 */
#include "platform/ThreadId.h"

#include "platform/win32/WinApi.h"

namespace qvex::templates::platform {

uint32_t currentThreadId() {
    return static_cast<uint32_t>(GetCurrentThreadId());
}

}  // namespace qvex::templates::platform
