/*
 * Guards an atomic word as a spin lock, 0 free and 1 held. With an owner cell, the holder's thread
 * id is recorded so a nested guard on that thread passes through and leaves release to the outer
 * one.
 */
#include "platform/SpinLock.h"

#include "platform/ThreadId.h"

namespace qvex::templates::platform {

namespace {

inline void spinWaitHint() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

SpinLockVariableGuard::SpinLockVariableGuard(std::atomic<int32_t>& lockVariable,
                                             std::atomic<uint32_t>* ownerCell)
    : lockVariable_(lockVariable), ownerCell_(ownerCell) {
    const uint32_t self = currentThreadId();
    if (ownerCell_ != nullptr && ownerCell_->load(std::memory_order_relaxed) == self) {
        return;
    }
    int32_t expected = 0;
    while (!lockVariable_.compare_exchange_weak(expected, 1, std::memory_order_acquire,
                                                std::memory_order_relaxed)) {
        // A failed compare_exchange_weak writes the value it saw into expected, so it is reset to
        // 0 each round.
        expected = 0;
        spinWaitHint();
    }
    if (ownerCell_ != nullptr) {
        ownerCell_->store(self, std::memory_order_relaxed);
    }
    held_ = true;
}

SpinLockVariableGuard::~SpinLockVariableGuard() {
    if (!held_) {
        return;
    }
    if (ownerCell_ != nullptr) {
        ownerCell_->store(0, std::memory_order_relaxed);
    }
    lockVariable_.exchange(0, std::memory_order_release);
}

}  // namespace qvex::templates::platform
