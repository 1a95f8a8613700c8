#include "platform/ThreadId.h"

#include <unistd.h>

namespace qvex::templates::platform {

// Uses the kernel's thread id, not the C++ library's id.
uint32_t currentThreadId() {
    return static_cast<uint32_t>(gettid());
}

}  // namespace qvex::templates::platform
