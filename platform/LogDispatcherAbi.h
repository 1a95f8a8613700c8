/*
 * Binary interface between the logging client and the optional logging
 * dispatcher library (lib<QVEX_LOG_DISPATCHER_LIBRARY>.so in the "bin" folder
 * of the installation). The library exports one data object named
 * QVEX_LOG_DISPATCHER_SYMBOL of type QvexLogDispatcherDescriptor; the client
 * relies on its first two fields only.
 *
 * Registration hands the client's two callbacks to the dispatcher and must
 * fill both entries the client calls afterwards before it returns. The
 * dispatcher may call the level-change callback at any time, also from inside
 * the register entry. Results of the dispatcher's entries are not used.
 */
#ifndef QVEX_PLATFORM_LOG_DISPATCHER_ABI_H
#define QVEX_PLATFORM_LOG_DISPATCHER_ABI_H

#include <stdint.h>

#define QVEX_LOG_DISPATCHER_LIBRARY "shared-log-relay"
#define QVEX_LOG_DISPATCHER_SYMBOL "logging_dispatcher_descriptor"

#ifdef __cplusplus
extern "C" {
#endif

/* Client callbacks. */
typedef void (*QvexLogDispatcherGone)(void);
typedef void (*QvexLogLevelChange)(int32_t key, uint32_t level);

/* Entries the dispatcher hands out at registration. The lookup stores the
 * dispatcher's key and level threshold for a logger name; the log entry takes
 * one finished message and two further values (0 from the applets). */
typedef int32_t (*QvexLogLookupEntry)(const char* name, int32_t* key, uint32_t* level);
typedef int32_t (*QvexLogWriteEntry)(int32_t key, uint32_t level, const char* message,
                                     uint32_t arg1, uint32_t arg2);

/* The client is an opaque reference, the same at registration and removal. */
typedef int32_t (*QvexLogRegisterEntry)(void* client, QvexLogDispatcherGone onGone,
                                        QvexLogLevelChange onLevelChange,
                                        QvexLogLookupEntry* lookup, QvexLogWriteEntry* write);
typedef int32_t (*QvexLogUnregisterEntry)(void* client);

typedef struct QvexLogDispatcherDescriptor {
    QvexLogRegisterEntry registerClient;
    QvexLogUnregisterEntry unregisterClient;
} QvexLogDispatcherDescriptor;

#ifdef __cplusplus
}
#endif

#endif /* QVEX_PLATFORM_LOG_DISPATCHER_ABI_H */
