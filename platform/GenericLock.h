#pragma once

#if !defined(_WIN32)
#include <mutex>
#endif

#include "platform/Guard.h"

namespace qvex::templates::patterns {

// A lock that refuses misuse: entering it again on the holding thread, leaving
// it while free and destroying it while held each raise std::logic_error.
class GenericLock {
public:
    GenericLock() = default;
    GenericLock(const GenericLock&) = delete;
    GenericLock& operator=(const GenericLock&) = delete;
    // Throws when the lock is still held; see checkNotHeldOnDestroy.
    virtual ~GenericLock() noexcept(false);

    virtual void lock() = 0;
    virtual bool tryLock() = 0;
    virtual void unlock() = 0;

    void enter();
    void leave();

protected:
    // Derived locks call this first in their destructor, before their own
    // operating-system object goes, so a held mutex is never destroyed. It
    // clears the mark before throwing, so the base destructor stays quiet.
    void checkNotHeldOnDestroy();

private:
    // Written only by the holder, while it holds the lock.
    bool locked_ = false;
};

// Scope guard over a GenericLock; with ownsLock it also destroys the lock.
class GenericLockGuard : public Guard<GenericLock*> {
public:
    GenericLockGuard(GenericLock* lock, bool ownsLock);
    ~GenericLockGuard() override;

private:
    bool ownsLock_;
};

}  // namespace qvex::templates::patterns

namespace qvex::templates::platform {

// The non-re-entrant lock of the system. The lock underneath lets its holder
// in again (a Win32 critical section, a recursive mutex elsewhere) so that a
// second enter on the holding thread gets in and reports the misuse instead of
// deadlocking. Either form leaves a lock still held at destruction alone.
class CriticalSection final : public patterns::GenericLock {
public:
    CriticalSection();
    ~CriticalSection() noexcept(false) override;

    void lock() override;
    bool tryLock() override;
    void unlock() override;

private:
#if defined(_WIN32)
    // The Win32 critical section, made in the constructor.
    void* section_;
#else
    // Destroyed by hand.
    union {
        std::recursive_mutex mutex_;
    };
#endif
};

class CriticalSectionGuard final : public patterns::GenericLockGuard {
public:
    explicit CriticalSectionGuard(CriticalSection* lock) : GenericLockGuard(lock, false) {}
};

}  // namespace qvex::templates::platform
