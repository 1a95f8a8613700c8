/*
 * A recursive lock on an unnamed, initially unowned Windows mutex; the owning thread may lock
 * again and must unlock as often.
 */
#include "platform/RecursiveMutex.h"

#include "platform/win32/WinApi.h"

namespace qvex::templates::platform {

RecursiveMutex::RecursiveMutex() : handle_(CreateMutexA(nullptr, FALSE, nullptr)) {}

RecursiveMutex::~RecursiveMutex() {
    CloseHandle(handle_);
}

void RecursiveMutex::lock() {
    WaitForSingleObject(handle_, INFINITE);
}

void RecursiveMutex::unlock() {
    ReleaseMutex(handle_);
}

}  // namespace qvex::templates::platform
