#pragma once

#include <cstdint>
#if !defined(_WIN32)
#include <condition_variable>
#include <mutex>
#endif

#include "platform/Guard.h"

namespace qvex::templates::platform {

// Shared/exclusive lock that prefers writers: once a writer has announced
// itself no new reader is admitted; readers already inside finish normally.
// Neither mode may be taken again by its holder.
class ReadWriteLock final {
public:
    ReadWriteLock();
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void lockRead();
    void lockWrite();
    // Releases whichever mode the caller holds.
    void unlock();

    // Writers announced but not yet inside; for diagnostics and tests.
    int32_t waitingWriters() const;

private:
    int32_t readers_ = 0;
    int32_t waitingWriters_ = 0;
    bool writerInside_ = false;
#if defined(_WIN32)
    // Manual-reset events, signalled while no reader (no writer) is inside,
    // and the critical section that guards the three counters above.
    void* noReaders_;
    void* noWriter_;
    void* state_;
#else
    mutable std::mutex state_;
    std::condition_variable readerGate_;  // readers wait for no writer, inside or waiting
    std::condition_variable writerGate_;  // writers wait for no reader and no writer inside
#endif
};

class ReadWriteLockGuard final : public patterns::Guard<ReadWriteLock*> {
public:
    enum class Mode : int32_t { Read = 1, Write = 2 };

    ReadWriteLockGuard(ReadWriteLock* lock, Mode mode);
    ~ReadWriteLockGuard() override;
};

}  // namespace qvex::templates::platform
