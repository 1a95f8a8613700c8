#pragma once

#include <atomic>
#include <cstdint>

namespace qvex::templates::platform {

// Holds a spin lock over a process-wide variable (0 free, 1 taken) for one
// scope. With an owner cell the lock lets its owner thread in again: the inner
// guard does not wait and does not release, the outer one does. It never
// sleeps, so it guards only short, rare sections.
class SpinLockVariableGuard final {
public:
    explicit SpinLockVariableGuard(std::atomic<int32_t>& lockVariable,
                                   std::atomic<uint32_t>* ownerCell = nullptr);
    ~SpinLockVariableGuard();
    SpinLockVariableGuard(const SpinLockVariableGuard&) = delete;
    SpinLockVariableGuard& operator=(const SpinLockVariableGuard&) = delete;

    bool held() const noexcept { return held_; }

private:
    std::atomic<int32_t>& lockVariable_;
    std::atomic<uint32_t>* ownerCell_;
    bool held_ = false;
};

}  // namespace qvex::templates::platform
