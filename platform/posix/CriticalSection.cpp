/*
 * Wraps a standard recursive mutex, so a thread that already holds the section may lock it again;
 * each lock needs a matching unlock.
 */
#include <mutex>

#include "platform/GenericLock.h"

namespace qvex::templates::platform {

CriticalSection::CriticalSection() : mutex_() {}

CriticalSection::~CriticalSection() noexcept(false) {
    checkNotHeldOnDestroy();
    mutex_.~recursive_mutex();
}

void CriticalSection::lock() {
    mutex_.lock();
}

bool CriticalSection::tryLock() {
    return mutex_.try_lock();
}

void CriticalSection::unlock() {
    mutex_.unlock();
}

}  // namespace qvex::templates::platform
