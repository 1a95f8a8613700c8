/*
 * Lets many readers or one writer in, built on one mutex and two condition variables.
 */
#include "platform/ReadWriteLock.h"

namespace qvex::templates::platform {

ReadWriteLock::ReadWriteLock() = default;

ReadWriteLock::~ReadWriteLock() = default;

void ReadWriteLock::lockRead() {
    std::unique_lock state(state_);
    // Readers also wait while any writer is queued, so a steady flow of readers cannot starve a
    // writer.
    readerGate_.wait(state, [this] { return !writerInside_ && waitingWriters_ == 0; });
    ++readers_;
}

void ReadWriteLock::lockWrite() {
    std::unique_lock state(state_);
    ++waitingWriters_;
    // The writer counts itself as waiting before it blocks, which stops new readers from entering.
    writerGate_.wait(state, [this] { return readers_ == 0 && !writerInside_; });
    --waitingWriters_;
    writerInside_ = true;
}

void ReadWriteLock::unlock() {
    std::unique_lock state(state_);
    if (writerInside_) {
        writerInside_ = false;
        state.unlock();
        writerGate_.notify_one();
        // One writer is woken along with all readers; woken readers still wait if another writer
        // is queued.
        readerGate_.notify_all();
        return;
    }
    if (--readers_ == 0) {
        state.unlock();
        // Only the last reader out wakes a writer, since earlier ones leave the count above zero.
        writerGate_.notify_one();
    }
}

int32_t ReadWriteLock::waitingWriters() const {
    std::lock_guard state(state_);
    return waitingWriters_;
}

}  // namespace qvex::templates::platform
