// The runtime binding of one applet object: the SDK runtime library with its
// resolved functions and handle, the hardware-applet image, the parameter
// information and the last error.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "info/ParameterInfoTable.h"
#include "registry/Runtime.h"

namespace qvex::templates::platform {
class DynamicLibrary;
}

namespace qvex {

class LastErrorCell {
public:
    std::int32_t set(std::int32_t code) {
        value_.store(code, std::memory_order_relaxed);
        return code;
    }
    std::int32_t get() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> value_{0};
};

struct WrapperState {
    explicit WrapperState(std::int32_t portCount);
    // Unloads the runtime library, then releases the image.
    ~WrapperState();
    WrapperState(const WrapperState&) = delete;
    WrapperState& operator=(const WrapperState&) = delete;

    Runtime runtime;
    std::int32_t boardIndex = 0;
    void* imageHandle = nullptr;
    std::unique_ptr<templates::platform::DynamicLibrary> runtimeModule;
    std::unique_ptr<ParameterInfoTable> parameterInfo;
    LastErrorCell lastError;
};

}  // namespace qvex
