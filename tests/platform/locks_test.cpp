/*
 * Tests the platform locks through their observable behaviour. CriticalSection misuse must raise
 * std::logic_error with exact messages and leave the hold count unchanged. Guards must release on
 * every exit path, and an owning guard must also delete its lock. ReadWriteLock must let readers
 * share while making a waiting writer go before later readers. SpinLockVariableGuard works on
 * caller-owned atomics and lets the owning thread through again. GuardedSingleton must build one
 * instance across racing threads. Lock state is checked with freeForOtherThreads, a probe run from
 * a thread that holds nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/GenericLock.h"
#include "platform/GuardedSingleton.h"
#include "platform/ReadWriteLock.h"
#include "platform/SpinLock.h"
#include "platform/ThreadId.h"

namespace {

using qvex::templates::patterns::GenericLock;
using qvex::templates::patterns::GenericLockGuard;
using qvex::templates::platform::CriticalSection;
using qvex::templates::platform::CriticalSectionGuard;
using qvex::templates::platform::currentThreadId;
using qvex::templates::platform::ReadWriteLock;
using qvex::templates::platform::ReadWriteLockGuard;
using qvex::templates::platform::SpinLockVariableGuard;

// Fails the test if action returns normally or throws a logic_error whose message differs. Other
// exception types are not caught here and go up to the test framework.
template <class Action>
void expectLogicError(Action action, const char* text) {
    try {
        action();
        ADD_FAILURE() << "no logic error, expected: " << text;
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), text);
    }
}

// Whether another thread could take the lock right now.
bool freeForOtherThreads(GenericLock& lock) {
    // The probe runs on a new thread and get() waits for it. A successful tryLock is undone at
    // once, so the probe leaves the lock as it found it.
    return std::async(std::launch::async,
                      [&lock] {
                          if (!lock.tryLock()) {
                              return false;
                          }
                          lock.unlock();
                          return true;
                      })
        .get();
}

// After the rejected second enter the lock is still held, and one leave frees it, so the failed
// call added no hold.
TEST(GenericLock, SecondEnterOnHoldingThreadThrowsAndKeepsExactlyOneHold) {
    CriticalSection lock;
    lock.enter();
    expectLogicError([&] { lock.enter(); },
                     "GenericLock object got lock but is already marked as locked");
    EXPECT_FALSE(freeForOtherThreads(lock));
    lock.leave();
    EXPECT_TRUE(freeForOtherThreads(lock));
}

TEST(GenericLock, LeaveWithoutHoldThrowsAndChangesNothing) {
    CriticalSection lock;
    expectLogicError([&] { lock.leave(); }, "GenericLock::leave() called with lock not held");
    lock.enter();
    EXPECT_FALSE(freeForOtherThreads(lock));
    lock.leave();
    EXPECT_TRUE(freeForOtherThreads(lock));
}

TEST(GenericLock, DestroyingAHeldLockThrows) {
    auto* lock = new CriticalSection;
    lock->enter();
    expectLogicError([&] { delete lock; }, "GenericLock object destroyed with lock still held");
}

// A GenericLock that writes down what happens to it.
class RecordingLock final : public GenericLock {
public:
    // events is held by reference and must outlive the lock, since its destructor writes to it.
    // tryLock always succeeds and records nothing.
    explicit RecordingLock(std::vector<std::string>& events) : events_(events) {}
    ~RecordingLock() override { events_.push_back("destroyed"); }
    void lock() override { events_.push_back("lock"); }
    bool tryLock() override { return true; }
    void unlock() override { events_.push_back("unlock"); }

private:
    std::vector<std::string>& events_;
};

TEST(GenericLockGuard, OwningGuardDestroysTheLockAfterLeavingIt) {
    std::vector<std::string> events;
    {
        // The second argument gives the guard ownership, so on leaving scope it unlocks first and
        // then deletes the lock.
        GenericLockGuard guard(new RecordingLock(events), true);
        EXPECT_TRUE(guard.held());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"lock", "unlock", "destroyed"}));
}

// An exception leaves the scope, yet the lock ends up free again.
TEST(CriticalSectionGuard, ReleasesOnEveryPathAndNeverDestroysItsLock) {
    CriticalSection lock;
    try {
        CriticalSectionGuard guard(&lock);
        EXPECT_FALSE(freeForOtherThreads(lock));
        throw std::runtime_error("leaving the scope early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(freeForOtherThreads(lock));

    {
        CriticalSectionGuard outer(&lock);
        // A rejected inner guard is never constructed, so it releases nothing.
        EXPECT_THROW(CriticalSectionGuard inner(&lock), std::logic_error);
        EXPECT_FALSE(freeForOtherThreads(lock));
    }
    EXPECT_TRUE(freeForOtherThreads(lock));
}

// One reader holds the lock, and a second reader gets in alongside it, which proves sharing. A
// writer then queues, and a late reader arrives only after waitingWriters reports it. The writer
// may run only after both readers leave, and the late reader only after the writer.
TEST(ReadWriteLock, ReadersShareAndAWaitingWriterGoesBeforeLaterReaders) {
    ReadWriteLock lock;
    std::mutex orderLock;
    std::vector<std::string> order;
    auto note = [&](const char* event) {
        std::lock_guard guard(orderLock);
        order.emplace_back(event);
    };

    lock.lockRead();
    std::latch secondReaderInside(1);
    std::latch secondReaderMayLeave(1);
    std::thread secondReader([&] {
        lock.lockRead();
        secondReaderInside.count_down();
        secondReaderMayLeave.wait();
        note("second reader leaves");
        lock.unlock();
    });
    secondReaderInside.wait();  // two readers inside together

    std::thread writer([&] {
        ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Mode::Write);
        note("writer");
    });
    // Spin until the writer is counted as waiting, so the late reader surely arrives behind it.
    while (lock.waitingWriters() == 0) {
        std::this_thread::yield();
    }
    // Arrives while the writer waits: must not get in before the writer.
    std::thread lateReader([&] {
        ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Mode::Read);
        note("late reader");
    });

    // Noted before unlock, and the second reader is released only afterwards, which fixes the
    // first two entries of the order.
    note("first reader leaves");
    lock.unlock();
    secondReaderMayLeave.count_down();
    secondReader.join();
    writer.join();
    lateReader.join();

    EXPECT_EQ(order, (std::vector<std::string>{"first reader leaves", "second reader leaves",
                                               "writer", "late reader"}));
}

// first and second are plain ints, so a read that saw them differ would show a writer and a reader
// inside together.
TEST(ReadWriteLock, WritersExcludeEveryoneElse) {
    ReadWriteLock lock;
    int64_t first = 0;
    int64_t second = 0;  // always equal to first outside a write
    std::atomic<int> tornReads{0};
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // For each thread, (i + t) % 2 makes exactly half of its 200 rounds writes, so 4
                // threads make 400 increments, which is the 4 * kRounds / 2 checked below.
                if ((i + t) % 2 == 0) {
                    ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Mode::Write);
                    ++first;
                    ++second;
                } else {
                    ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Mode::Read);
                    if (first != second) {
                        ++tornReads;
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_EQ(first, 4 * kRounds / 2);
}

// The outer guard sets lockVariable to 1 and owner to this thread. The inner guard sees itself as
// the owner, passes without holding, and releases nothing when it ends.
TEST(SpinLockVariableGuard, OwnerThreadPassesThroughAndOnlyTheOuterGuardReleases) {
    std::atomic<int32_t> lockVariable{0};
    std::atomic<uint32_t> owner{0};
    {
        SpinLockVariableGuard outer(lockVariable, &owner);
        EXPECT_TRUE(outer.held());
        EXPECT_EQ(owner.load(), currentThreadId());
        {
            SpinLockVariableGuard inner(lockVariable, &owner);
            EXPECT_FALSE(inner.held());
        }
        EXPECT_EQ(lockVariable.load(), 1);
        EXPECT_EQ(owner.load(), currentThreadId());
    }
    // Only the outer guard's end clears both the variable and the owner.
    EXPECT_EQ(lockVariable.load(), 0);
    EXPECT_EQ(owner.load(), 0u);
}

// counter is not atomic, so reaching 4 * kRounds = 4000 needs every increment to run alone.
TEST(SpinLockVariableGuard, KeepsOtherThreadsOutWhileHeld) {
    std::atomic<int32_t> lockVariable{0};
    std::atomic<uint32_t> owner{0};
    int64_t counter = 0;
    constexpr int kRounds = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                SpinLockVariableGuard guard(lockVariable, &owner);
                ++counter;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 4 * kRounds);
    EXPECT_EQ(lockVariable.load(), 0);
}

// The constructor is private and the base is a friend, so only GuardedSingleton creates it;
// created counts constructions across all threads.
class CountedSingleton final : public GuardedSingleton<CountedSingleton> {
public:
    static inline std::atomic<int> created{0};
    bool reachedItselfWhileInitialising = false;

    // True only if instance() called during initialisation returns this object instead of blocking
    // or building a second one.
    void initialise() override { reachedItselfWhileInitialising = (&instance() == this); }

private:
    friend class GuardedSingleton<CountedSingleton>;
    CountedSingleton() { ++created; }
};

// Four threads race for the first instance(); all must get the same pointer from exactly one
// construction, and instanceCell must point to it.
TEST(GuardedSingleton, IsCreatedOnceAndReachableFromItsOwnInitialisation) {
    std::vector<std::future<CountedSingleton*>> callers;
    for (int t = 0; t < 4; ++t) {
        callers.push_back(
            std::async(std::launch::async, [] { return &CountedSingleton::instance(); }));
    }
    CountedSingleton* first = callers.front().get();
    for (std::size_t t = 1; t < callers.size(); ++t) {
        EXPECT_EQ(callers[t].get(), first);
    }
    EXPECT_EQ(CountedSingleton::created.load(), 1);
    EXPECT_TRUE(first->reachedItselfWhileInitialising);
    EXPECT_EQ(*first->instanceCell(), first);
}

}  // namespace
