/*
 * Hardware-applet runtime: opens a hardware-applet image and answers
 * questions about its registers and events. Linked by operation name; on
 * Windows by ordinal (hapsvc/hapsvc.def).
 */
#ifndef QVEX_HAPSVC_H
#define QVEX_HAPSVC_H

#include <stdint.h>

#if defined(__GNUC__) && !defined(_WIN32)
#define HAPSVC_API __attribute__((visibility("default")))
#else
#define HAPSVC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HapHandle;

/* One event of the design; the applet reads the name and the kind. */
typedef struct HapEventDescriptor {
    int32_t index;
    const char* name;
    int32_t reserved;
    int32_t kind; /* 1: an event the applet registers under its own name */
} HapEventDescriptor;

HAPSVC_API HapHandle hapLoadFromMemory(const void* data, uint32_t size, int32_t mode);
HAPSVC_API HapHandle hapLoadFromFile(const char* fileName, int32_t version, int32_t mode);
HAPSVC_API void hapRelease(HapHandle image);
HAPSVC_API const HapEventDescriptor* hapEventByIndex(HapHandle image, int32_t index);
HAPSVC_API int32_t hapDesignParameterCount(HapHandle image);
HAPSVC_API const char* hapDesignParameterName(HapHandle image, int32_t number);
HAPSVC_API int32_t hapDesignParameterId(HapHandle image, const char* name);
HAPSVC_API int32_t hapDesignParameterBits(HapHandle image, int32_t registerId);
HAPSVC_API int32_t hapDesignParameterWritable(HapHandle image, int32_t registerId);

#ifdef __cplusplus
}
#endif

#endif /* QVEX_HAPSVC_H */
