// The board index and image handle of the most recent successful start-up,
// shared by every applet object of the process and read by Info.
#pragma once

#include <cstdint>

namespace qvex {

// A nonzero argument is stored and returned; zero returns the stored value
// (0 before any start-up).
std::int32_t lastBoardIndex(std::int32_t boardIndex);
void* lastHapHandle(void* imageHandle);

}  // namespace qvex
