/*
 * Board-access library: 64-bit design-register access on a board. Linked by
 * operation name; on Windows by ordinal (qvex_hw/qvex_hw.def).
 */
#ifndef QVEX_QVEX_HW_H
#define QVEX_QVEX_HW_H

#include <stdint.h>

#if defined(__GNUC__) && !defined(_WIN32)
#define QVEX_HW_API __attribute__((visibility("default")))
#else
#define QVEX_HW_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

QVEX_HW_API int32_t hwWriteDesignRegister(int32_t boardIndex, uint32_t registerId, uint32_t low,
                                          uint32_t high);
/* words[0] receives the low 32 bits, words[1] the high 32 bits. */
QVEX_HW_API int32_t hwReadDesignRegister(int32_t boardIndex, uint32_t registerId,
                                         uint32_t* words);

#ifdef __cplusplus
}
#endif

#endif /* QVEX_QVEX_HW_H */
