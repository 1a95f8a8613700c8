/*
 * Takes the requested mode for the scope and gives it back through unlock, which releases either
 * mode; a null lock is skipped.
 */
#include "platform/ReadWriteLock.h"

namespace qvex::templates::platform {

ReadWriteLockGuard::ReadWriteLockGuard(ReadWriteLock* lock, Mode mode) : Guard(lock) {
    if (!held()) {
        return;
    }
    if (mode == Mode::Write) {
        lock->lockWrite();
    } else {
        lock->lockRead();
    }
}

ReadWriteLockGuard::~ReadWriteLockGuard() {
    if (held()) {
        lock()->unlock();
    }
}

}  // namespace qvex::templates::platform
