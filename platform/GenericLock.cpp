/*
 * Adds a held mark around a derived lock's lock and unlock, so re-entry by the holder, leaving
 * while free and destroying while held raise std::logic_error; the guard enters and leaves around
 * a scope.
 */
#include "platform/GenericLock.h"

#include <stdexcept>

namespace qvex::templates::patterns {

namespace {
constexpr const char* kEnteredTwice = "GenericLock object got lock but is already marked as locked";
constexpr const char* kLeftWhileFree = "GenericLock::leave() called with lock not held";
constexpr const char* kDestroyedHeld = "GenericLock object destroyed with lock still held";
}  // namespace

GenericLock::~GenericLock() noexcept(false) {
    checkNotHeldOnDestroy();
}

void GenericLock::checkNotHeldOnDestroy() {
    if (locked_) {
        // Cleared before throwing, so the base destructor that runs next finds it free and stays
        // quiet.
        locked_ = false;
        throw std::logic_error(kDestroyedHeld);
    }
}

void GenericLock::enter() {
    lock();
    if (locked_) {
        // The holder came in again: undo this entry only, the outer hold stays.
        unlock();
        throw std::logic_error(kEnteredTwice);
    }
    locked_ = true;
}

void GenericLock::leave() {
    if (!locked_) {
        throw std::logic_error(kLeftWhileFree);
    }
    locked_ = false;
    unlock();
}

GenericLockGuard::GenericLockGuard(GenericLock* lock, bool ownsLock)
    : Guard(lock), ownsLock_(ownsLock) {
    if (held()) {
        lock->enter();
    }
}

GenericLockGuard::~GenericLockGuard() {
    if (held()) {
        lock()->leave();
    }
    if (ownsLock_) {
        // Deleted only after leave, so the lock is free when its destructor checks it.
        delete lock();
    }
}

}  // namespace qvex::templates::patterns
