/*
 * Each value sits in its own process-wide atomic, so one thread may store while another loads
 * without a lock; the two cells are not updated as one.
 */
#include "info/StartupRecord.h"

#include <atomic>

namespace qvex {
namespace {
std::atomic<std::int32_t> boardIndexCell{0};
std::atomic<void*> hapHandleCell{nullptr};
}  // namespace

std::int32_t lastBoardIndex(std::int32_t boardIndex) {
    if (boardIndex != 0) {
        boardIndexCell.store(boardIndex);
        return boardIndex;
    }
    return boardIndexCell.load();
}

void* lastHapHandle(void* imageHandle) {
    if (imageHandle != nullptr) {
        hapHandleCell.store(imageHandle);
        return imageHandle;
    }
    return hapHandleCell.load();
}

}  // namespace qvex
