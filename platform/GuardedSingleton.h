#pragma once

#include <atomic>
#include <cstdint>

#include "platform/SpinLock.h"

// Base of the lazily created process-wide singletons. A singleton lives until
// the process ends; nothing tears it down.
class GuardedSingletonBase {
public:
    GuardedSingletonBase(const GuardedSingletonBase&) = delete;
    GuardedSingletonBase& operator=(const GuardedSingletonBase&) = delete;
    virtual ~GuardedSingletonBase() = default;

    // Address of the process-wide cell that holds the instance pointer.
    virtual GuardedSingletonBase** instanceCell() = 0;

protected:
    GuardedSingletonBase() = default;
};

// T derives from GuardedSingleton<T> and befriends it, so that instance() can
// create it. instance() runs under the class's own spin lock; the instance is
// stored before initialise() runs, and the owner cell lets a call from inside
// initialise() on the same thread through to find it.
template <class T>
class GuardedSingleton : public GuardedSingletonBase {
public:
    static T& instance() {
        qvex::templates::platform::SpinLockVariableGuard guard(lockVariable_, &ownerCell_);
        if (cell_ == nullptr) {
            T* created = new T();
            cell_ = created;
            created->initialise();
        }
        return *static_cast<T*>(cell_);
    }

    GuardedSingletonBase** instanceCell() override { return &cell_; }

    virtual void initialise() {}

private:
    static inline GuardedSingletonBase* cell_ = nullptr;
    static inline std::atomic<int32_t> lockVariable_{0};
    static inline std::atomic<uint32_t> ownerCell_{0};
};
