/*
 * Forwards locking to a member mutex; the lock and unlock calls must come in pairs.
 */
#include "platform/RecursiveMutex.h"

namespace qvex::templates::platform {

RecursiveMutex::RecursiveMutex() = default;

RecursiveMutex::~RecursiveMutex() = default;

void RecursiveMutex::lock() {
    mutex_.lock();
}

void RecursiveMutex::unlock() {
    mutex_.unlock();
}

}  // namespace qvex::templates::platform
