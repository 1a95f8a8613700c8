#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/GuardedSingleton.h"
#include "platform/LogDispatcherAbi.h"
#include "platform/ReadWriteLock.h"
#include "platform/RecursiveMutex.h"

namespace qvex::templates::platform {
class DynamicLibrary;
}

namespace qvex::tools::logging {

// Threshold of every logger until the dispatcher sets one; it silences every
// level the applets use (4, 5 and 6).
inline constexpr uint32_t kDefaultLevel = 7;

// The handle through which code asks whether a level is enabled and sends a
// message. Loggers belong to the Logging singleton; users keep a reference.
// Ask isEnabled first and compose the message only when it says true.
class Logger final {
public:
    static std::unique_ptr<Logger> create(int32_t key, uint32_t level);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // True when the level is at least the threshold and this thread is not muted.
    bool isEnabled(uint32_t level) const;
    // Forwards to the dispatcher with this logger's key; does not test isEnabled.
    void log(uint32_t level, const std::string& message, uint32_t arg1, uint32_t arg2) const;
    void setLevel(uint32_t level);
    // Mutes (false) or unmutes (true) the calling thread; gives whether it was
    // enabled before.
    bool setEnabledForThisThread(bool enable);

    int32_t key() const noexcept { return key_; }

private:
    friend class Logging;
    Logger(int32_t key, uint32_t level);

    const int32_t key_;
    std::atomic<uint32_t> threshold_;
    mutable qvex::templates::platform::RecursiveMutex mutedLock_;
    std::set<uint32_t> mutedThreads_;
};

// The process-wide logging client. It binds the optional dispatcher library
// on first use; without it every name gets one silent default logger and
// nothing is written anywhere.
class Logging final : public GuardedSingleton<Logging> {
public:
    ~Logging() override;

    // The logger the dispatcher assigns to the name, or the default logger.
    Logger& getLogger(const std::string& name);
    void log(int32_t key, uint32_t level, const char* message, uint32_t arg1, uint32_t arg2) const;

    void initialise() override;

private:
    friend class GuardedSingleton<Logging>;
    Logging();

    static void onDispatcherGone();
    static void onLevelChange(int32_t key, uint32_t level);

    Logger defaultLogger_;
    std::atomic<QvexLogLookupEntry> lookup_{nullptr};
    std::atomic<QvexLogWriteEntry> write_{nullptr};
    // Null while no dispatcher is bound, and again once it has gone.
    std::atomic<const QvexLogDispatcherDescriptor*> descriptor_{nullptr};
    std::unique_ptr<qvex::templates::platform::DynamicLibrary> library_;
    qvex::templates::platform::ReadWriteLock loggersLock_;
    std::map<int32_t, std::unique_ptr<Logger>> loggers_;
};

// The line every log message carries: "thread-id=" + the calling thread's id
// in decimal + "|" + text.
std::string formatLine(std::string_view text);

}  // namespace qvex::tools::logging
