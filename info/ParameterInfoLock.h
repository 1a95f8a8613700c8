// Keeps the readers that write a port's records out whole (the GenICam
// document) apart from the setters that change a record's limits or access
// in place, so that no reader sees a record half changed. The applet lock
// cannot serve: the readers run without it.
#pragma once

#include <mutex>

namespace qvex {

class ParameterInfoLock {
public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

private:
    std::mutex mutex_;
};

}  // namespace qvex
