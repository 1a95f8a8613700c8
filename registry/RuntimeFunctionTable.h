// The SDK runtime's functions as the applet resolves them by name at start-up.
// Any entry may be empty when the runtime lacks the function.
#pragma once

#include <cstdint>

#include "qvex/fg_records.h"

namespace qvex {

using RuntimeHandle = void*;

namespace runtime {
using GetAppletId = std::int32_t (*)(RuntimeHandle, std::int32_t);
using SetParameter = std::int32_t (*)(RuntimeHandle, std::int32_t, const void*, std::uint32_t);
using GetParameter = std::int32_t (*)(RuntimeHandle, std::int32_t, void*, std::uint32_t);
using SetParameterWithType = std::int32_t (*)(RuntimeHandle, std::int32_t, const void*,
                                              std::uint32_t, std::int32_t);
using GetParameterWithType = std::int32_t (*)(RuntimeHandle, std::int32_t, void*, std::uint32_t,
                                              std::int32_t);
using SaveConfig = std::int32_t (*)(RuntimeHandle, const char*);
using Args2 = std::int32_t (*)(RuntimeHandle, std::int32_t, std::int32_t);
using Args3 = std::int32_t (*)(RuntimeHandle, std::int32_t, std::int32_t, std::int32_t);
using Args4 = std::int32_t (*)(RuntimeHandle, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t);
using FreeGrabber = std::int32_t (*)(RuntimeHandle);
using GetLastErrorNumber = std::int32_t (*)(RuntimeHandle);
using GetParameterInfo = ParameterInfoNode* (*)(RuntimeHandle, std::int32_t);
using InitHandleSlaveAware = RuntimeHandle (*)(const char*, std::int32_t, void*, std::int32_t);
using InitHandle = RuntimeHandle (*)(const char*, std::int32_t, void*);
using GetParameterIdByName = std::int32_t (*)(RuntimeHandle, const char*);
// Resolved for completeness and never called.
using Unused = void (*)();
}  // namespace runtime

// Filled by name at start-up, so a null entry means the runtime lacks that function. Callers such
// as Runtime::tree, lastErrorNumber and saveConfig test for null before calling, while the design
// set, get and freeString calls depend on start-up refusing a runtime without them. Every pointer
// takes the runtime handle first.
struct RuntimeFunctionTable {
    runtime::GetAppletId getAppletId = nullptr;
    runtime::SetParameter setParameter = nullptr;
    runtime::SetParameterWithType setParameterWithType = nullptr;
    runtime::GetParameter getParameter = nullptr;
    runtime::GetParameterWithType getParameterWithType = nullptr;
    // Shares GetParameterWithType's signature: it is given the same id, value pointer, DMA index
    // and type code as the get that handed out the string.
    runtime::GetParameterWithType freeParameterStringWithType = nullptr;
    runtime::SaveConfig saveConfig = nullptr;
    // The Unused entries keep a placeholder signature; they are stored but never called through.
    runtime::Unused loadConfig = nullptr;
    runtime::Unused acquire = nullptr;
    runtime::Unused stopAcquire = nullptr;
    // The Ex entries take only int32 arguments after the handle, so they share the Args aliases by
    // argument count.
    runtime::Args4 getLastPicNumberBlockingEx = nullptr;
    runtime::Args2 getLastPicNumberEx = nullptr;
    runtime::FreeGrabber freeGrabber = nullptr;
    runtime::GetLastErrorNumber getLastErrorNumber = nullptr;
    runtime::Args4 getStatusEx = nullptr;
    runtime::Args4 acquireEx = nullptr;
    runtime::Args3 stopAcquireEx = nullptr;
    // The second argument is a port; Runtime::tree passes 0.
    runtime::GetParameterInfo getParameterInfo = nullptr;
    runtime::Unused allocShading = nullptr;
    runtime::Unused freeShading = nullptr;
    runtime::Unused shadSetSubValueLine = nullptr;
    runtime::Unused shadSetMultValueLine = nullptr;
    runtime::Unused shadSetFixedPatternNoiseLine = nullptr;
    runtime::Unused shadGetMaxLine = nullptr;
    runtime::Unused shadGetAccess = nullptr;
    runtime::Unused shadFreeAccess = nullptr;
    runtime::Unused shadWriteActLine = nullptr;
};

}  // namespace qvex
