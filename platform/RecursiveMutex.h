#pragma once

#if !defined(_WIN32)
#include <mutex>
#endif

#include "platform/Guard.h"

namespace qvex::templates::platform {

// A lock its holder may take again; it must unlock as often as it locked.
class RecursiveMutex final {
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock();
    void unlock();

private:
#if defined(_WIN32)
    // An unnamed Win32 mutex, which counts its holder's recursion itself.
    void* handle_;
#else
    std::recursive_mutex mutex_;
#endif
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
