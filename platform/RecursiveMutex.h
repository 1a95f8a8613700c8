#pragma once

#include <mutex>

#include "platform/Guard.h"

namespace qvex::templates::platform {

// A lock its holder may take again; it must unlock as often as it locked.
class RecursiveMutex final {
public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

class RecursiveMutexGuard final : public patterns::Guard<RecursiveMutex*> {
public:
    explicit RecursiveMutexGuard(RecursiveMutex* mutex) : Guard(mutex) {
        if (held()) {
            mutex->lock();
        }
    }
    ~RecursiveMutexGuard() override {
        if (held()) {
            lock()->unlock();
        }
    }
};

}  // namespace qvex::templates::platform
