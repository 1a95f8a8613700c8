#pragma once

namespace qvex::templates::patterns {

// Base of the scope guards: one derived guard per kind of lock acquires in its
// constructor and releases in its destructor, so every path out of a scope,
// exceptions included, lets the lock go. A null lock is never touched.
template <typename LockPointer>
class Guard {
public:
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    virtual ~Guard() = default;

    LockPointer lock() const noexcept { return lock_; }
    bool held() const noexcept { return held_; }

protected:
    explicit Guard(LockPointer lock) noexcept : lock_(lock), held_(lock != nullptr) {}

private:
    LockPointer lock_;
    bool held_;
};

}  // namespace qvex::templates::patterns
