#pragma once

// Control side of the stand-in logging dispatcher, libshared-log-relay.so.
//
// The applet libraries' logging client loads the dispatcher on first use of
// logging from <install>/bin, where <install> is the parent of the innermost
// "bin", "dll", "lib" or "lib64" folder on the path of the library (or test
// program) that carries the client. The build puts a symbolic link to the
// stand-in at ${CMAKE_BINARY_DIR}/bin/libshared-log-relay.so, so code built
// into ${CMAKE_BINARY_DIR}/lib or ${CMAKE_BINARY_DIR}/bin binds it without any
// environment variable (QVEXDIR5_32 and QVEXDIR5 count only when that walk
// finds no such folder).
//
// A test links the target `shared-log-relay` to reach the functions below. The
// loader maps the linked library and the one the client opens through the link
// as one object (same file), so both sides share the state kept here: every
// delivered message, the logger names with their keys and thresholds, and the
// registered clients. The state is process-wide; call clearMessages() in a
// fixture's SetUp.
//
// Every logger starts at threshold 7 (kDefaultLevel), which silences the levels
// the applets use (4, 5, 6). To see an applet's messages, lower the threshold
// of its logger ("qvex.wrapper.<Applet>"):
//     qvex::sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
//     ... call the applet ...
//     for (const auto& m : qvex::sim::logrelay::messages()) { m.logger, m.level, m.text }
// setLevel works before the client looked the name up (the level comes with
// the look-up) and after (the client is told through its level-change call).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32)
#define QVEX_LOGRELAY_API
#else
#define QVEX_LOGRELAY_API __attribute__((visibility("default")))
#endif

namespace qvex::sim::logrelay {

inline constexpr uint32_t kDefaultLevel = 7;

struct Message {
    std::string logger;  // the first name the key was given to
    int32_t key;
    uint32_t level;
    std::string text;  // as delivered, e.g. "thread-id=1234|..."
};

// Every message delivered since the last clearMessages(), in delivery order.
QVEX_LOGRELAY_API std::vector<Message> messages();
QVEX_LOGRELAY_API void clearMessages();

// Sets the threshold of the named logger (creating it when new) and tells
// every registered client.
QVEX_LOGRELAY_API void setLevel(const std::string& logger, uint32_t level);

// Gives the name a chosen key and threshold for later look-ups; several names
// may share a key. Keys handed out on their own are never below 1.
QVEX_LOGRELAY_API void defineLogger(const std::string& logger, int32_t key, uint32_t level);

// Tells every registered client that the dispatcher is gone and forgets them.
QVEX_LOGRELAY_API void announceGone();

// Clients registered and not gone or unregistered.
QVEX_LOGRELAY_API std::size_t clientCount();

}  // namespace qvex::sim::logrelay
