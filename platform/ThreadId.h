#pragma once

#include <cstdint>

namespace qvex::templates::platform {

// The operating system's id of the calling thread (never 0).
uint32_t currentThreadId();

}  // namespace qvex::templates::platform
