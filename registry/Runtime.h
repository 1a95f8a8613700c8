// The SDK runtime as start-up binds it: the functions it resolved by name
// (any may be missing) and the handle of the applet's design, which every
// call passes first.
#pragma once

#include <cstdint>

#include "registry/RuntimeFunctionTable.h"

namespace qvex {

struct Runtime {
    RuntimeFunctionTable functions;
    // Beside the table: resolved with the handle-creation functions, and
    // asked without a handle when creating one fails.
    runtime::InitHandleSlaveAware initHandleSlaveAware = nullptr;
    runtime::InitHandle initHandle = nullptr;
    runtime::GetParameterIdByName getParameterIdByName = nullptr;
    runtime::GetLastErrorNumber getLastErrorNumber = nullptr;
    RuntimeHandle handle = nullptr;

    // The design operations: start-up refuses a runtime that lacks them.
    std::int32_t idByName(const char* name) const { return getParameterIdByName(handle, name); }
    std::int32_t set(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                     std::int32_t typeCode) const {
        return functions.setParameterWithType(handle, id, value, dmaIndex, typeCode);
    }
    std::int32_t get(std::int32_t id, void* value, std::uint32_t dmaIndex,
                     std::int32_t typeCode) const {
        return functions.getParameterWithType(handle, id, value, dmaIndex, typeCode);
    }
    std::int32_t freeString(std::int32_t id, void* value, std::uint32_t dmaIndex,
                            std::int32_t typeCode) const {
        return functions.freeParameterStringWithType(handle, id, value, dmaIndex, typeCode);
    }
    // The runtime's parameter tree; none where the runtime lacks the function.
    ParameterInfoNode* tree() const {
        return functions.getParameterInfo == nullptr ? nullptr
                                                     : functions.getParameterInfo(handle, 0);
    }
    // -12 where the runtime lacks the function or the handle is missing.
    std::int32_t lastErrorNumber() const {
        if (functions.getLastErrorNumber == nullptr || handle == nullptr) {
            return FG_ERROR_NOT_AVAILABLE;
        }
        return functions.getLastErrorNumber(handle);
    }
    std::int32_t saveConfig(const char* fileName) const {
        if (functions.saveConfig == nullptr || handle == nullptr) {
            return FG_ERROR_NOT_AVAILABLE;
        }
        return functions.saveConfig(handle, fileName);
    }
};

}  // namespace qvex
