// The simulated runtime's functions as the runtime's libraries export them,
// in one place for all of them: each library (the full runtime and each
// variant that lacks functions) exports its share under the C names.
#pragma once

#include <cstdint>

#include "qvex/fg_records.h"

namespace qvex::sim::calls {

// The calls namespace repeats each exported C function with the same name, parameter types and
// order, so every export in RuntimeExports.cpp forwards its arguments unchanged and returns the
// result as is; unlike the exports, none of these declarations sits behind a SIM_NO_* condition.
void* Fg_InitHandleSlaveAware(const char* hapName, int32_t boardIndex, void* image, int32_t flags);
void* Fg_InitHandle(const char* hapName, int32_t boardIndex, void* image);
int32_t Fg_getLastErrorNumber(void* handle);
int32_t Fg_getParameterIdByName(void* handle, const char* name);
// The dma and typeCode arguments travel unchanged from the export to here; the typed get and set
// differ only in whether value points to const data.
int32_t Fg_setParameterWithType(void* handle, int32_t id, const void* value, uint32_t dma,
                                int32_t typeCode);
int32_t Fg_getParameterWithType(void* handle, int32_t id, void* value, uint32_t dma,
                                int32_t typeCode);
int32_t Fg_freeParameterStringWithType(void* handle, int32_t id, void* value, uint32_t dma,
                                       int32_t typeCode);
// Returns a pointer to a ParameterInfoNode rather than a status code, so its export hands that
// pointer straight back to the C caller.
ParameterInfoNode* Fg_getParameterInfo(void* handle, int32_t port);
int32_t Fg_saveConfig(void* handle, const char* fileName);
int32_t Fg_getAppletId(void* h, int32_t a);
int32_t Fg_getStatusEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d);
int32_t Fg_AcquireEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d);
int32_t Fg_stopAcquireEx(void* h, int32_t a, int32_t b, int32_t c);
int32_t Fg_getLastPicNumberEx(void* h, int32_t a, int32_t b);
int32_t Fg_getLastPicNumberBlockingEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d);
int32_t Fg_FreeGrabber(void* handle);
int32_t Fg_setParameter(void* h, int32_t a1, const void* a2, uint32_t a3);
int32_t Fg_getParameter(void* h, int32_t a1, void* a2, uint32_t a3);
int32_t Fg_loadConfig(void* h, const char* a1);
int32_t Fg_Acquire(void* h, int32_t a1, int32_t a2);
int32_t Fg_stopAcquire(void* h, int32_t a1);
void* Fg_AllocShading(void* h, int32_t a1, int32_t a2);
int32_t Fg_FreeShading(void* h, int32_t a1);
// The Shad_ functions keep short positional names; the exports pass each one in the same position,
// including the float here, which reaches this function without conversion.
int32_t Shad_SetSubValueLine(void* h, int32_t a1, int32_t a2, int32_t a3, float a4);
int32_t Shad_SetMultValueLine(void* h, int32_t a1, int32_t a2, int32_t a3, float a4);
int32_t Shad_SetFixedPatternNoiseLine(void* h, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
int32_t Shad_GetMaxLine(void* h, int32_t a1);
int32_t Shad_GetAccess(void* h, int32_t a1);
int32_t Shad_FreeAccess(void* h, int32_t a1);
int32_t Shad_WriteActLine(void* h, int32_t a1, int32_t a2);

}  // namespace qvex::sim::calls
