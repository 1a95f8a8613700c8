#include "platform/Logging.h"

#include "platform/DynamicLibrary.h"
#include "platform/ThreadId.h"

namespace qvex::tools::logging {

using qvex::templates::platform::currentThreadId;
using qvex::templates::platform::ReadWriteLockGuard;
using qvex::templates::platform::RecursiveMutexGuard;

namespace {
// An address inside the module that carries the client.
const char moduleAnchor = 0;
}  // namespace

Logger::Logger(int32_t key, uint32_t level) : key_(key), threshold_(level) {}

std::unique_ptr<Logger> Logger::create(int32_t key, uint32_t level) {
    return std::unique_ptr<Logger>(new Logger(key, level));
}

bool Logger::isEnabled(uint32_t level) const {
    // A disabled level costs one comparison and takes no lock.
    if (level < threshold_.load(std::memory_order_relaxed)) {
        return false;
    }
    RecursiveMutexGuard guard(&mutedLock_);
    return !mutedThreads_.contains(currentThreadId());
}

void Logger::log(uint32_t level, const std::string& message, uint32_t arg1, uint32_t arg2) const {
    Logging::instance().log(key_, level, message.c_str(), arg1, arg2);
}

void Logger::setLevel(uint32_t level) {
    threshold_.store(level, std::memory_order_relaxed);
}

bool Logger::setEnabledForThisThread(bool enable) {
    RecursiveMutexGuard guard(&mutedLock_);
    const uint32_t self = currentThreadId();
    if (enable) {
        return mutedThreads_.erase(self) == 0;
    }
    return mutedThreads_.insert(self).second;
}

Logging::Logging() : defaultLogger_(0, kDefaultLevel) {}

Logging::~Logging() {
    if (const auto* descriptor = descriptor_.load(); descriptor != nullptr) {
        descriptor->unregisterClient(this);
    }
}

void Logging::initialise() {
    // The library is never unloaded, even when its record goes: the callbacks
    // registered below must stay valid, and so must the dispatcher's entries.
    auto library = qvex::templates::platform::loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY);
    if (!library) {
        return;
    }
    const auto* descriptor = static_cast<const QvexLogDispatcherDescriptor*>(
        library->symbol(QVEX_LOG_DISPATCHER_SYMBOL));
    if (descriptor == nullptr || descriptor->registerClient == nullptr) {
        return;
    }
    library_ = std::move(library);
    // The dispatcher keeps the callbacks registered below for good.
    qvex::templates::platform::pinModuleOf(&moduleAnchor);

    QvexLogLookupEntry lookup = nullptr;
    QvexLogWriteEntry write = nullptr;
    descriptor->registerClient(this, &onDispatcherGone, &onLevelChange, &lookup, &write);
    if (lookup == nullptr || write == nullptr) {
        return;
    }
    lookup_.store(lookup);
    write_.store(write);
    descriptor_.store(descriptor);
}

Logger& Logging::getLogger(const std::string& name) {
    if (descriptor_.load() == nullptr) {
        return defaultLogger_;
    }
    int32_t key = 0;
    uint32_t level = 0;
    lookup_.load()(name.c_str(), &key, &level);

    ReadWriteLockGuard guard(&loggersLock_, ReadWriteLockGuard::Mode::Write);
    auto [entry, inserted] = loggers_.try_emplace(key);
    if (inserted) {
        // A key seen before keeps its logger and its threshold.
        entry->second = Logger::create(key, level);
    }
    return *entry->second;
}

void Logging::log(int32_t key, uint32_t level, const char* message, uint32_t arg1,
                  uint32_t arg2) const {
    if (descriptor_.load() != nullptr) {
        write_.load()(key, level, message, arg1, arg2);
    }
}

void Logging::onDispatcherGone() {
    // Loggers handed out keep their keys and thresholds; they just go nowhere.
    instance().descriptor_.store(nullptr);
}

void Logging::onLevelChange(int32_t key, uint32_t level) {
    Logging& self = instance();
    ReadWriteLockGuard guard(&self.loggersLock_, ReadWriteLockGuard::Mode::Read);
    if (auto entry = self.loggers_.find(key); entry != self.loggers_.end()) {
        entry->second->setLevel(level);
    }
}

std::string formatLine(std::string_view text) {
    std::string line = "thread-id=";
    line += std::to_string(currentThreadId());
    line += '|';
    line += text;
    return line;
}

}  // namespace qvex::tools::logging
