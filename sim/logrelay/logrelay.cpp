// Stand-in logging dispatcher: keeps logger names, keys and thresholds of its
// own, records every message delivered to it and lets tests change levels or
// withdraw the dispatcher (see logrelay_control.h).

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/LogDispatcherAbi.h"
#include "sim/logrelay/logrelay_control.h"

namespace qvex::sim::logrelay {

namespace {

// A registered client: id only serves to find it again on unregister, and either callback may be
// null.
struct Client {
    void* id;
    QvexLogDispatcherGone onGone;
    QvexLogLevelChange onLevelChange;
};

struct LoggerEntry {
    int32_t key;
    uint32_t level;
};

struct State {
    std::mutex mutex;
    std::vector<Client> clients;
    std::map<std::string, LoggerEntry, std::less<>> loggers;
    // Keeps for each key the first name given it; emplace never overwrites, so later names sharing
    // the key do not replace it.
    std::map<int32_t, std::string> firstNames;
    int32_t nextKey = 1;
    std::vector<Message> messages;

    // Under the mutex.
    LoggerEntry& entry(const std::string& name) {
        auto found = loggers.find(name);
        if (found == loggers.end()) {
            const int32_t key = nextKey++;
            firstNames.emplace(key, name);
            found = loggers.emplace(name, LoggerEntry{key, kDefaultLevel}).first;
        }
        return found->second;
    }
};

State& state() {
    static State shared;
    return shared;
}

// A look-up never fails for a non-null name: an unknown name is created, so its key and level come
// back at once.
int32_t lookupLogger(const char* name, int32_t* key, uint32_t* level) {
    if (name == nullptr) {
        return -1;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    const LoggerEntry& found = s.entry(name);
    if (key != nullptr) {
        *key = found.key;
    }
    if (level != nullptr) {
        *level = found.level;
    }
    return 0;
}

// A key with no name gives an empty logger name, and a null text an empty text; the last two
// arguments are ignored.
int32_t writeMessage(int32_t key, uint32_t level, const char* message, uint32_t, uint32_t) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const auto name = s.firstNames.find(key);
    s.messages.push_back(Message{name != s.firstNames.end() ? name->second : std::string(), key,
                                 level, message != nullptr ? message : ""});
    return 0;
}

int32_t registerClient(void* client, QvexLogDispatcherGone onGone, QvexLogLevelChange onLevelChange,
                       QvexLogLookupEntry* lookup, QvexLogWriteEntry* write) {
    // Both entry points are handed out before the client is recorded; registering the same client
    // twice records it twice.
    if (lookup == nullptr || write == nullptr) {
        return -1;
    }
    *lookup = &lookupLogger;
    *write = &writeMessage;
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.clients.push_back(Client{client, onGone, onLevelChange});
    return 0;
}

int32_t unregisterClient(void* client) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Removes every record of the client and reports success even when it was not registered.
    std::erase_if(s.clients, [client](const Client& c) { return c.id == client; });
    return 0;
}

}  // namespace

std::vector<Message> messages() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.messages;
}

void clearMessages() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.messages.clear();
}

void setLevel(const std::string& logger, uint32_t level) {
    State& s = state();
    std::vector<Client> clients;
    int32_t key = 0;
    {
        std::lock_guard lock(s.mutex);
        LoggerEntry& found = s.entry(logger);
        found.level = level;
        key = found.key;
        clients = s.clients;
    }
    // Clients are called without the lock: they may look names up meanwhile.
    for (const Client& client : clients) {
        if (client.onLevelChange != nullptr) {
            client.onLevelChange(key, level);
        }
    }
}

void defineLogger(const std::string& logger, int32_t key, uint32_t level) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Overwrites any earlier key and level of the name; nextKey moves past the key, so defining
    // key 10 gives the next new name 11.
    s.loggers[logger] = LoggerEntry{key, level};
    s.firstNames.emplace(key, logger);
    s.nextKey = std::max(s.nextKey, key + 1);
}

void announceGone() {
    State& s = state();
    std::vector<Client> clients;
    {
        std::lock_guard lock(s.mutex);
        // Swapping the list out empties it before any callback runs, so clientCount() is already 0
        // while clients hear they are gone.
        clients.swap(s.clients);
    }
    for (const Client& client : clients) {
        if (client.onGone != nullptr) {
            client.onGone();
        }
    }
}

std::size_t clientCount() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.clients.size();
}

}  // namespace qvex::sim::logrelay

// The exported C descriptor is how the logging client reaches the register and unregister entry
// points.
extern "C" QVEX_LOGRELAY_API const QvexLogDispatcherDescriptor logging_dispatcher_descriptor = {
    &qvex::sim::logrelay::registerClient, &qvex::sim::logrelay::unregisterClient};
