/*
 * A reader–writer lock built from two manual-reset events, both created signalled, and a critical
 * section guarding the reader count, the waiting-writer count and the writer flag. Threads wait on
 * the events, then decide under the critical section and loop back when the state refuses them;
 * unlock releases whichever side the writer flag says holds the lock.
 */
#include "platform/ReadWriteLock.h"

#include "platform/win32/WinApi.h"

namespace qvex::templates::platform {

namespace {

CRITICAL_SECTION* sectionOf(void* section) {
    return static_cast<CRITICAL_SECTION*>(section);
}

// Holds the state critical section for one scope.
class StateGuard {
public:
    explicit StateGuard(void* section) : section_(sectionOf(section)) {
        EnterCriticalSection(section_);
    }
    ~StateGuard() { LeaveCriticalSection(section_); }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    CRITICAL_SECTION* section_;
};

}  // namespace

ReadWriteLock::ReadWriteLock()
    : noReaders_(CreateEventA(nullptr, TRUE, TRUE, nullptr)),
      noWriter_(CreateEventA(nullptr, TRUE, TRUE, nullptr)),
      state_(new CRITICAL_SECTION) {
    InitializeCriticalSection(sectionOf(state_));
}

ReadWriteLock::~ReadWriteLock() {
    DeleteCriticalSection(sectionOf(state_));
    delete sectionOf(state_);
    CloseHandle(noReaders_);
    CloseHandle(noWriter_);
}

void ReadWriteLock::lockRead() {
    for (;;) {
        WaitForSingleObject(noWriter_, INFINITE);
        {
            StateGuard state(state_);
            // A reader enters only with no writer inside or announced, so waiting writers are not
            // starved by new readers; the reset makes writers block on noReaders_.
            if (!writerInside_ && waitingWriters_ == 0) {
                ++readers_;
                ResetEvent(noReaders_);
                return;
            }
        }
        // A writer has announced itself but is not inside yet, so its event
        // still lets readers through: give it the processor and look again.
        SwitchToThread();
    }
}

void ReadWriteLock::lockWrite() {
    {
        StateGuard state(state_);
        // Counted before waiting, so readers that arrive from now on step back.
        ++waitingWriters_;
    }
    for (;;) {
        WaitForSingleObject(noReaders_, INFINITE);
        WaitForSingleObject(noWriter_, INFINITE);
        StateGuard state(state_);
        // Another writer may have passed the same waits first, so recheck and loop.
        if (readers_ == 0 && !writerInside_) {
            --waitingWriters_;
            writerInside_ = true;
            ResetEvent(noWriter_);
            return;
        }
    }
}

void ReadWriteLock::unlock() {
    StateGuard state(state_);
    if (writerInside_) {
        writerInside_ = false;
        SetEvent(noWriter_);
        return;
    }
    if (--readers_ == 0) {
        SetEvent(noReaders_);
    }
}

int32_t ReadWriteLock::waitingWriters() const {
    StateGuard state(state_);
    return waitingWriters_;
}

}  // namespace qvex::templates::platform
