// The C functions of one library of the simulated runtime: the full runtime,
// or a variant that lacks functions (the SIM_NO_* definitions). Each forwards
// to the runtime's one implementation (Runtime.cpp).
#include "grablib5/RuntimeCalls.h"
#include "grablib5/SimControl.h"

namespace qvex::sim {

// Gives the SIM_VARIANT string the build compiles into this library, letting a caller tell which
// library it loaded; it lives in qvex::sim rather than in the C block, and SimControl.h declares
// it SIM_API.
const char* variant() {
    return SIM_VARIANT;
}

}  // namespace qvex::sim

using namespace qvex::sim;

extern "C" {

#if !defined(SIM_NO_SLAVE_AWARE) && !defined(SIM_NO_CREATE)
// Needs both macros undefined, so a variant built with SIM_NO_CREATE alone loses this function as
// well as Fg_InitHandle, while SIM_NO_SLAVE_AWARE alone removes only this one.
SIM_API void* Fg_InitHandleSlaveAware(const char* hapName, int32_t boardIndex, void* image,
                                      int32_t flags) {
    return calls::Fg_InitHandleSlaveAware(hapName, boardIndex, image, flags);
}
#endif

#if !defined(SIM_NO_CREATE)
// Every export here sits inside extern "C", so it is found by its plain C name, and SIM_API gives
// it default visibility on GCC builds outside Windows and expands to nothing elsewhere.
SIM_API void* Fg_InitHandle(const char* hapName, int32_t boardIndex, void* image) {
    return calls::Fg_InitHandle(hapName, boardIndex, image);
}
#endif

#if !defined(SIM_NO_LAST_ERROR)
SIM_API int32_t Fg_getLastErrorNumber(void* handle) {
    return calls::Fg_getLastErrorNumber(handle);
}
#endif

#if !defined(SIM_NO_DESIGN_ACCESS)
// SIM_NO_DESIGN_ACCESS removes the name lookup and all three typed accessors together, so no
// variant exports a parameter id lookup without the typed get, set and free that use it.
SIM_API int32_t Fg_getParameterIdByName(void* handle, const char* name) {
    return calls::Fg_getParameterIdByName(handle, name);
}

SIM_API int32_t Fg_setParameterWithType(void* handle, int32_t id, const void* value, uint32_t dma,
                                        int32_t typeCode) {
    return calls::Fg_setParameterWithType(handle, id, value, dma, typeCode);
}

SIM_API int32_t Fg_getParameterWithType(void* handle, int32_t id, void* value, uint32_t dma,
                                        int32_t typeCode) {
    return calls::Fg_getParameterWithType(handle, id, value, dma, typeCode);
}

SIM_API int32_t Fg_freeParameterStringWithType(void* handle, int32_t id, void* value, uint32_t dma,
                                               int32_t typeCode) {
    return calls::Fg_freeParameterStringWithType(handle, id, value, dma, typeCode);
}
#endif

#if !defined(SIM_NO_PARAMETER_INFO)
// Returns the node pointer from the calls namespace unchanged; SIM_NO_PARAMETER_INFO removes only
// this export.
SIM_API ParameterInfoNode* Fg_getParameterInfo(void* handle, int32_t port) {
    return calls::Fg_getParameterInfo(handle, port);
}
#endif

// Has no condition, so every variant exports Fg_saveConfig.
SIM_API int32_t Fg_saveConfig(void* handle, const char* fileName) {
    return calls::Fg_saveConfig(handle, fileName);
}

#if !defined(SIM_NO_FORWARD)
// SIM_NO_FORWARD removes this block of seven exports, from Fg_getAppletId through Fg_FreeGrabber;
// the untyped parameter, config, acquisition and shading functions after it have no condition.
SIM_API int32_t Fg_getAppletId(void* h, int32_t a) {
    return calls::Fg_getAppletId(h, a);
}

SIM_API int32_t Fg_getStatusEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d) {
    return calls::Fg_getStatusEx(h, a, b, c, d);
}

SIM_API int32_t Fg_AcquireEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d) {
    return calls::Fg_AcquireEx(h, a, b, c, d);
}

SIM_API int32_t Fg_stopAcquireEx(void* h, int32_t a, int32_t b, int32_t c) {
    return calls::Fg_stopAcquireEx(h, a, b, c);
}

SIM_API int32_t Fg_getLastPicNumberEx(void* h, int32_t a, int32_t b) {
    return calls::Fg_getLastPicNumberEx(h, a, b);
}

SIM_API int32_t Fg_getLastPicNumberBlockingEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d) {
    return calls::Fg_getLastPicNumberBlockingEx(h, a, b, c, d);
}

// Because Fg_FreeGrabber falls under SIM_NO_FORWARD and not SIM_NO_CREATE, a variant built with
// SIM_NO_FORWARD alone still creates handles but exports no function here to free them.
SIM_API int32_t Fg_FreeGrabber(void* handle) {
    return calls::Fg_FreeGrabber(handle);
}
#endif

SIM_API int32_t Fg_setParameter(void* h, int32_t a1, const void* a2, uint32_t a3) {
    return calls::Fg_setParameter(h, a1, a2, a3);
}

SIM_API int32_t Fg_getParameter(void* h, int32_t a1, void* a2, uint32_t a3) {
    return calls::Fg_getParameter(h, a1, a2, a3);
}

SIM_API int32_t Fg_loadConfig(void* h, const char* a1) {
    return calls::Fg_loadConfig(h, a1);
}

SIM_API int32_t Fg_Acquire(void* h, int32_t a1, int32_t a2) {
    return calls::Fg_Acquire(h, a1, a2);
}

SIM_API int32_t Fg_stopAcquire(void* h, int32_t a1) {
    return calls::Fg_stopAcquire(h, a1);
}

// Returns the void pointer from the calls namespace as is, unlike the int32_t status results of
// the functions around it.
SIM_API void* Fg_AllocShading(void* h, int32_t a1, int32_t a2) {
    return calls::Fg_AllocShading(h, a1, a2);
}

SIM_API int32_t Fg_FreeShading(void* h, int32_t a1) {
    return calls::Fg_FreeShading(h, a1);
}

SIM_API int32_t Shad_SetSubValueLine(void* h, int32_t a1, int32_t a2, int32_t a3, float a4) {
    return calls::Shad_SetSubValueLine(h, a1, a2, a3, a4);
}

SIM_API int32_t Shad_SetMultValueLine(void* h, int32_t a1, int32_t a2, int32_t a3, float a4) {
    return calls::Shad_SetMultValueLine(h, a1, a2, a3, a4);
}

SIM_API int32_t Shad_SetFixedPatternNoiseLine(void* h, int32_t a1, int32_t a2, int32_t a3,
                                              int32_t a4) {
    return calls::Shad_SetFixedPatternNoiseLine(h, a1, a2, a3, a4);
}

SIM_API int32_t Shad_GetMaxLine(void* h, int32_t a1) {
    return calls::Shad_GetMaxLine(h, a1);
}

SIM_API int32_t Shad_GetAccess(void* h, int32_t a1) {
    return calls::Shad_GetAccess(h, a1);
}

SIM_API int32_t Shad_FreeAccess(void* h, int32_t a1) {
    return calls::Shad_FreeAccess(h, a1);
}

SIM_API int32_t Shad_WriteActLine(void* h, int32_t a1, int32_t a2) {
    return calls::Shad_WriteActLine(h, a1, a2);
}

}  // extern "C"
