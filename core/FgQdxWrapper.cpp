/*
 * Implements the part of the wrapper that is the same for every applet. Start-up binds the runtime
 * library's exported functions into the function table held in WrapperState, then asks the runtime
 * for a handle on the image, and teardown frees that handle and releases the image. bindRuntime
 * must succeed before initRuntimeHandle, which dereferences the stored module without a check.
 * Results are recorded through setLastError in the state's last-error cell. The shading operations
 * answer with fixed codes, and the event queries scan 64 event slots of the image.
 */
#include "core/FgQdxWrapper.h"

#include <cstring>

#include "hapsvc.h"
#include "info/StartupRecord.h"
#include "platform/DynamicLibrary.h"
#include "platform/Logging.h"

namespace qvex {

using templates::platform::DynamicLibrary;

namespace {

// Resolves one runtime function by name; an absent one leaves the entry empty.
template <typename Function>
void resolve(const DynamicLibrary& library, const char* name, Function& entry) {
    // The symbol comes back as a data pointer, and standard C++ has no direct cast from it to a
    // function pointer. Copying its bytes into the entry avoids that cast, and the static_assert
    // ensures both have the same width, so no byte is lost.
    void* address = library.symbol(name);
    static_assert(sizeof(Function) == sizeof(address));
    std::memcpy(&entry, &address, sizeof entry);
}

}  // namespace

WrapperState::WrapperState(std::int32_t portCount)
    : parameterInfo(std::make_unique<ParameterInfoTable>(portCount)) {}

// Teardown runs in a fixed order: the runtime library is unloaded first, then a stored image
// handle is released through hapRelease, and the parameter-information table goes last.
WrapperState::~WrapperState() {
    runtimeModule.reset();
    if (imageHandle != nullptr) {
        hapRelease(imageHandle);
    }
    parameterInfo.reset();
}

FgQdxWrapper::FgQdxWrapper(std::int32_t portCount) : state_(portCount) {}

// noexcept(false) lets an exception from a member's destructor leave the destructor instead of
// terminating the program.
FgQdxWrapper::~FgQdxWrapper() noexcept(false) = default;

tools::logging::Logger& FgQdxWrapper::getLogger() {
    if (logger_ == nullptr) {
        logger_ = &tools::logging::Logging::instance().getLogger("qvex.wrapper.FgQdxWrapper");
    }
    return *logger_;
}

void FgQdxWrapper::logLine(std::uint32_t level, const std::string& text) {
    auto& logger = getLogger();
    // Checking the level first spares the formatting of lines that would be dropped.
    if (logger.isEnabled(level)) {
        logger.log(level, tools::logging::formatLine(text), 0, 0);
    }
}

std::int32_t FgQdxWrapper::bindRuntime(const char* libraryName) {
    auto library = std::make_unique<DynamicLibrary>(libraryName, true, true);
    if (!library->isLoaded()) {
        logLine(6, std::string("error opening dll '") + libraryName + "'");
        return setLastError(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    // Fg_getParameterIdByName is stored on the Runtime itself; every other symbol here goes into
    // its function table.
    auto& r = state_.runtime;
    auto& t = r.functions;
    resolve(*library, "Fg_getAppletId", t.getAppletId);
    resolve(*library, "Fg_setParameter", t.setParameter);
    resolve(*library, "Fg_setParameterWithType", t.setParameterWithType);
    resolve(*library, "Fg_getParameter", t.getParameter);
    resolve(*library, "Fg_getParameterWithType", t.getParameterWithType);
    resolve(*library, "Fg_freeParameterStringWithType", t.freeParameterStringWithType);
    resolve(*library, "Fg_saveConfig", t.saveConfig);
    resolve(*library, "Fg_loadConfig", t.loadConfig);
    resolve(*library, "Fg_Acquire", t.acquire);
    resolve(*library, "Fg_stopAcquire", t.stopAcquire);
    resolve(*library, "Fg_getLastPicNumberBlockingEx", t.getLastPicNumberBlockingEx);
    resolve(*library, "Fg_getLastPicNumberEx", t.getLastPicNumberEx);
    resolve(*library, "Fg_FreeGrabber", t.freeGrabber);
    resolve(*library, "Fg_getLastErrorNumber", t.getLastErrorNumber);
    resolve(*library, "Fg_getStatusEx", t.getStatusEx);
    resolve(*library, "Fg_AcquireEx", t.acquireEx);
    resolve(*library, "Fg_stopAcquireEx", t.stopAcquireEx);
    resolve(*library, "Fg_getParameterInfo", t.getParameterInfo);
    resolve(*library, "Fg_AllocShading", t.allocShading);
    resolve(*library, "Fg_FreeShading", t.freeShading);
    resolve(*library, "Shad_SetSubValueLine", t.shadSetSubValueLine);
    resolve(*library, "Shad_SetMultValueLine", t.shadSetMultValueLine);
    resolve(*library, "Shad_SetFixedPatternNoiseLine", t.shadSetFixedPatternNoiseLine);
    resolve(*library, "Shad_GetMaxLine", t.shadGetMaxLine);
    resolve(*library, "Shad_GetAccess", t.shadGetAccess);
    resolve(*library, "Shad_FreeAccess", t.shadFreeAccess);
    resolve(*library, "Shad_WriteActLine", t.shadWriteActLine);
    resolve(*library, "Fg_getParameterIdByName", r.getParameterIdByName);
    // The module is stored before the required-function check, so it stays loaded even when that
    // check fails, and it is unloaded with the state.
    state_.runtimeModule = std::move(library);

    // Every design-parameter access goes through these without a presence
    // check, so a runtime without them cannot serve an applet at all.
    const std::pair<const char*, bool> required[] = {
        {"Fg_getParameterIdByName", r.getParameterIdByName != nullptr},
        {"Fg_setParameterWithType", t.setParameterWithType != nullptr},
        {"Fg_getParameterWithType", t.getParameterWithType != nullptr},
        {"Fg_freeParameterStringWithType", t.freeParameterStringWithType != nullptr},
    };
    for (const auto& [name, present] : required) {
        if (!present) {
            logLine(6, std::string("cannot resolve function '") + name + "'");
            return setLastError(FG_ERROR_RUNTIME_UNAVAILABLE);
        }
    }
    return 0;
}

std::int32_t FgQdxWrapper::initRuntimeHandle(const std::string& imageName, std::int32_t boardIndex,
                                             void* imageHandle, std::int32_t flags) {
    // Fg_getLastErrorNumber is looked up again here into the Runtime's own entry, so the function
    // table bindRuntime filled is left as it was.
    const auto& library = *state_.runtimeModule;
    auto& r = state_.runtime;
    resolve(library, "Fg_InitHandleSlaveAware", r.initHandleSlaveAware);
    resolve(library, "Fg_InitHandle", r.initHandle);
    resolve(library, "Fg_getLastErrorNumber", r.getLastErrorNumber);
    if (r.initHandleSlaveAware == nullptr && r.initHandle == nullptr) {
        logLine(6, "cannot resolve function 'Fg_InitHandle' and/or 'Fg_InitHandleSlaveAware'");
        return setLastError(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    // The slave-aware variant wins when both are exported, and only it receives the flags.
    const bool slaveAware = r.initHandleSlaveAware != nullptr;
    r.handle = slaveAware
                   ? r.initHandleSlaveAware(imageName.c_str(), boardIndex, imageHandle, flags)
                   : r.initHandle(imageName.c_str(), boardIndex, imageHandle);
    // Board index and image handle are recorded only when the runtime actually returned a handle.
    if (r.handle != nullptr) {
        lastBoardIndex(boardIndex);
        lastHapHandle(imageHandle);
        return 0;
    }
    logLine(5, std::string(slaveAware ? "error calling 'Fg_InitHandleSlaveAware' (hapName = '"
                                      : "error calling 'Fg_InitHandle' (hapName = '") +
                   imageName + "')");
    // With no handle yet, the error number is asked for with null; a runtime that does not export
    // the function yields FG_ERROR_HAP_NOT_OPENED instead.
    std::int32_t code =
        r.getLastErrorNumber != nullptr ? r.getLastErrorNumber(nullptr) : FG_ERROR_HAP_NOT_OPENED;
    // Without a handle nothing can work; a runtime that reports no error for
    // that still must not let start-up succeed.
    if (code >= 0) {
        code = FG_ERROR_HAP_NOT_OPENED;
    }
    return setLastError(code);
}

void FgQdxWrapper::setBoardAndHap(std::int32_t boardIndex, void* imageHandle) {
    state_.boardIndex = boardIndex;
    state_.imageHandle = imageHandle;
}

std::int32_t FgQdxWrapper::freeRuntimeHandle() {
    auto& r = state_.runtime;
    // Clearing the handle after the call makes a second call return 0 instead of freeing again.
    if (r.functions.freeGrabber == nullptr || r.handle == nullptr) {
        return 0;
    }
    const auto result = r.functions.freeGrabber(r.handle);
    r.handle = nullptr;
    return result;
}

ParameterInfoNode* FgQdxWrapper::getParameterInfoRoot(std::int32_t port) const {
    return state_.parameterInfo->getRoot(port);
}

// These shading operations ignore their arguments and never call the shading entries that
// bindRuntime resolved: allocation yields null, the rest FG_ERROR_NOT_SUPPORTED.
void* FgQdxWrapper::allocShading(std::int32_t, std::int32_t) {
    return nullptr;
}
std::int32_t FgQdxWrapper::freeShading(std::int32_t) {
    return FG_ERROR_NOT_SUPPORTED;
}
std::int32_t FgQdxWrapper::setSubValueLine(std::int32_t, std::int32_t, std::int32_t, float) {
    return FG_ERROR_NOT_SUPPORTED;
}
std::int32_t FgQdxWrapper::setMultValueLine(std::int32_t, std::int32_t, std::int32_t, float) {
    return FG_ERROR_NOT_SUPPORTED;
}
std::int32_t FgQdxWrapper::setFixedPatternNoiseLine(std::int32_t, std::int32_t, std::int32_t,
                                                    std::int32_t) {
    return FG_ERROR_NOT_SUPPORTED;
}
std::int32_t FgQdxWrapper::getMaxLine(std::int32_t) {
    return FG_ERROR_NOT_SUPPORTED;
}
std::int32_t FgQdxWrapper::getAccess(std::int32_t) {
    return FG_ERROR_NOT_SUPPORTED;
}
std::int32_t FgQdxWrapper::freeAccess(std::int32_t) {
    return FG_ERROR_NOT_SUPPORTED;
}
std::int32_t FgQdxWrapper::writeActLine(std::int32_t, std::int32_t) {
    return FG_ERROR_NOT_SUPPORTED;
}

std::uint64_t FgQdxWrapper::getEventMask(const char* name) {
    if (name == nullptr) {
        return 0;
    }
    // Slot index and bit position coincide, and the first slot with a matching name wins; a match
    // at slot 3 gives 1 << 3 = 0x8. A null name or no match gives 0, and the last error is left
    // untouched.
    for (std::int32_t index = 0; index < 64; ++index) {
        const auto* event = hapEventByIndex(state_.imageHandle, index);
        if (event != nullptr && event->name != nullptr && std::strcmp(event->name, name) == 0) {
            return std::uint64_t{1} << index;
        }
    }
    return 0;
}

const char* FgQdxWrapper::getEventName(std::uint64_t mask) {
    // Only a mask with exactly one bit set can match: 0x8 finds slot 3, while 0x6 or 0 matches no
    // slot and yields null.
    for (std::int32_t index = 0; index < 64; ++index) {
        const auto* event = hapEventByIndex(state_.imageHandle, index);
        if (event != nullptr && (std::uint64_t{1} << index) == mask) {
            return event->name;
        }
    }
    return nullptr;
}

}  // namespace qvex
