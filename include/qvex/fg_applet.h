/*
 * Exports of an acquisition applet library.
 *
 * The SDK runtime loads an applet library (Tarvik.so, Selmor.so, ...; on
 * Windows Tarvik.dll, ..., whose exports are these plain C names) by name,
 * creates an applet object with Std_entry and passes the address of its own
 * variable that holds the object pointer (the handle) to every other export.
 * Every text handed out by an applet is NUL-terminated 8-bit text.
 */
#ifndef QVEX_FG_APPLET_H
#define QVEX_FG_APPLET_H

#include <stddef.h>
#include <stdint.h>

#include "qvex/fg_records.h"

#if defined(__GNUC__) && !defined(_WIN32)
#define QVEX_API __attribute__((visibility("default")))
#else
#define QVEX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque applet object; the handle of the exports is the address of the
 * caller's variable that holds it. */
typedef struct QvexApplet QvexApplet;

/* ---- exports ------------------------------------------------------------ */

/* Creates and starts an applet object; flags bit 0 skips the defaults.
 * status (may be null) receives 0 or the failure code. */
QVEX_API QvexApplet* Std_entry(int32_t boardIndex, int32_t* status, int32_t flags);

QVEX_API int32_t Fg_setParameterWithType(QvexApplet** handle, int32_t id, const void* value,
                                         uint32_t dmaIndex, int32_t typeCode);
/* FG_PARAM_DESCR (24114) with a type code other than 22 copies the
 * description over the caller's buffer, which holds the SDK name on entry;
 * the interface carries no size, so the buffer must hold the longest
 * description with its terminator: QVEX_PARAM_DESCR_BUFFER_SIZE bytes. */
#define QVEX_PARAM_DESCR_BUFFER_SIZE 881
QVEX_API int32_t Fg_getParameterWithType(QvexApplet** handle, int32_t id, void* value,
                                         uint32_t dmaIndex, int32_t typeCode);
QVEX_API int32_t Fg_freeParameterStringWithType(QvexApplet** handle, int32_t id, void* value,
                                                uint32_t dmaIndex, int32_t typeCode);
QVEX_API int32_t Fg_getNrOfParameter(QvexApplet** handle);
QVEX_API const char* Fg_getParameterName(QvexApplet** handle, int32_t index);
QVEX_API int32_t Fg_getParameterId(QvexApplet** handle, int32_t index);
QVEX_API int32_t Fg_getParameterIdByName(QvexApplet** handle, const char* name);
QVEX_API ParameterInfoNode* Fg_getParameterInfo(QvexApplet** handle, int32_t port);
/* The port's parameters as a GenICam register description, in two calls:
 * with a null buffer *size becomes the text's length plus one; with a buffer
 * of *size bytes the text and its NUL are copied (-500 when they do not fit,
 * *size unchanged). */
QVEX_API int32_t Fg_getParameterInfoXML(QvexApplet** handle, int32_t port, char* buffer,
                                        size_t* size);
QVEX_API int32_t Fg_saveConfig(QvexApplet** handle, const char* fileName);
QVEX_API int32_t Fg_loadConfig(QvexApplet** handle, const char* fileName);

QVEX_API int32_t Fg_getAppletId(QvexApplet** handle, int32_t arg);
QVEX_API int32_t Fg_getStatusEx(QvexApplet** handle, int32_t a, int32_t b, int32_t c, int32_t d);
QVEX_API int32_t Fg_AcquireEx(QvexApplet** handle, int32_t a, int32_t b, int32_t c, int32_t d);
QVEX_API int32_t Fg_stopAcquireEx(QvexApplet** handle, int32_t a, int32_t b, int32_t c);
QVEX_API int32_t Fg_getLastPicNumberEx(QvexApplet** handle, int32_t a, int32_t b);
QVEX_API int32_t Fg_getLastPicNumberBlockingEx(QvexApplet** handle, int32_t a, int32_t b,
                                               int32_t c, int32_t d);
QVEX_API int32_t Fg_FreeGrabber(QvexApplet** handle);
QVEX_API int32_t Fg_getLastErrorNumber(QvexApplet** handle);

QVEX_API void* Fg_AllocShading(QvexApplet** handle, int32_t a, int32_t b);
QVEX_API int32_t Fg_FreeShading(QvexApplet** handle, int32_t a);
QVEX_API int32_t Shad_SetSubValueLine(QvexApplet** handle, int32_t a, int32_t b, int32_t c,
                                      float value);
QVEX_API int32_t Shad_SetMultValueLine(QvexApplet** handle, int32_t a, int32_t b, int32_t c,
                                       float value);
QVEX_API int32_t Shad_SetFixedPatternNoiseLine(QvexApplet** handle, int32_t a, int32_t b,
                                               int32_t c, int32_t d);
QVEX_API int32_t Shad_GetMaxLine(QvexApplet** handle, int32_t a);
QVEX_API int32_t Shad_GetAccess(QvexApplet** handle, int32_t a);
QVEX_API int32_t Shad_FreeAccess(QvexApplet** handle, int32_t a);
QVEX_API int32_t Shad_WriteActLine(QvexApplet** handle, int32_t a, int32_t b);

QVEX_API uint64_t Fg_getEventMask(QvexApplet** handle, const char* name);
QVEX_API const char* Fg_getEventName(QvexApplet** handle, uint64_t mask);

/* Library queries without an applet object. For query 4352 `value` is not an
 * output but the name to look up. */
QVEX_API int32_t Info(int32_t query, uint32_t index, int32_t arg, int32_t* value,
                      const void** out);

#ifdef __cplusplus
}
#endif

#endif /* QVEX_FG_APPLET_H */
