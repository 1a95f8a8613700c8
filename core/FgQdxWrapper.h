// The interface through which the exports reach an applet object, and the
// part of it that is the same for every applet: the runtime binding,
// configuration files, the parameter-information XML, the inert shading
// operations and the event scans over the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/WrapperState.h"
#include "info/ParameterInfoLock.h"

namespace qvex::tools::logging {
class Logger;
}

namespace qvex {

class Fg_ConfigFileParser;

class FgQdxWrapper {
public:
    explicit FgQdxWrapper(std::int32_t portCount);

    // The virtual operations, in interface order.
    virtual tools::logging::Logger& getLogger();
    virtual bool loadConfiguration(Fg_ConfigFileParser& parser) = 0;
    virtual void saveConfiguration(Fg_ConfigFileParser& parser) = 0;
    virtual std::int32_t processChannelToDma(std::uint32_t process, std::uint32_t channel) = 0;
    virtual std::int32_t mapDmaToFormat(std::uint32_t dma) = 0;
    virtual std::int32_t setDmaAlignment(std::uint32_t dma, std::uint32_t alignment) = 0;
    virtual std::int32_t getDmaAlignment(std::uint32_t dma) = 0;
    // A held applet lock makes destruction raise its logic error.
    virtual ~FgQdxWrapper() noexcept(false);
    virtual void buildParameterInfo() = 0;
    virtual std::int32_t setParameterWithType(std::int32_t id, const void* value,
                                              std::uint32_t dmaIndex, std::int32_t typeCode) = 0;
    virtual std::int32_t getParameterWithType(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                              std::int32_t typeCode) = 0;
    virtual std::int32_t freeParameterStringWithType(std::int32_t id, void* value,
                                                     std::uint32_t dmaIndex,
                                                     std::int32_t typeCode) = 0;
    virtual std::int32_t getParameterIdByName(const char* name) = 0;
    virtual const char* getParameterName(std::int32_t index) = 0;
    virtual std::int32_t getParameterId(std::int32_t index) = 0;
    virtual std::int32_t getNrOfParameter() = 0;
    virtual std::int32_t saveConfig(RuntimeHandle handle, const char* fileName);
    virtual std::int32_t loadConfig(RuntimeHandle handle, const char* fileName);
    // The two-call protocol: without a buffer the size becomes the text's
    // length plus one; with one, the text and its NUL are copied when they fit.
    virtual std::int32_t getParameterInfoXML(const void* callerHandle, std::int32_t port,
                                             char* buffer, std::size_t* size);
    virtual void* allocShading(std::int32_t a, std::int32_t b);
    virtual std::int32_t freeShading(std::int32_t a);
    virtual std::int32_t setSubValueLine(std::int32_t a, std::int32_t b, std::int32_t c, float v);
    virtual std::int32_t setMultValueLine(std::int32_t a, std::int32_t b, std::int32_t c, float v);
    virtual std::int32_t setFixedPatternNoiseLine(std::int32_t a, std::int32_t b, std::int32_t c,
                                                  std::int32_t d);
    virtual std::int32_t getMaxLine(std::int32_t a);
    virtual std::int32_t getAccess(std::int32_t a);
    virtual std::int32_t freeAccess(std::int32_t a);
    virtual std::int32_t writeActLine(std::int32_t a, std::int32_t b);
    virtual std::uint64_t getEventMask(const char* name);
    virtual const char* getEventName(std::uint64_t mask);
    virtual const char* getVendorName() = 0;
    virtual const char* getAppletName() = 0;
    virtual const char* getVersion() = 0;
    virtual std::int32_t getLoadAppletId() = 0;

    FgQdxWrapper(const FgQdxWrapper&) = delete;
    FgQdxWrapper& operator=(const FgQdxWrapper&) = delete;

    // Start-up.
    std::int32_t bindRuntime(const char* libraryName);
    std::int32_t initRuntimeHandle(const std::string& imageName, std::int32_t boardIndex,
                                   void* imageHandle, std::int32_t flags);
    void setBoardAndHap(std::int32_t boardIndex, void* imageHandle);

    // The runtime as start-up bound it.
    const Runtime& runtime() const { return state_.runtime; }
    // The forwarding rule of the acquisition, status, applet-id exports.
    template <typename Function, typename... Args>
    std::int32_t forward(Function RuntimeFunctionTable::*entry, Args... args);
    // Frees the runtime handle through the runtime (Fg_FreeGrabber); the
    // runtime's result, or 0 when it was not called.
    std::int32_t freeRuntimeHandle();

    const RuntimeFunctionTable& getRuntimeFunctions() const { return state_.runtime.functions; }
    RuntimeHandle getRuntimeHandle() const { return state_.runtime.handle; }
    void* getHapHandle() const { return state_.imageHandle; }
    std::int32_t getBoardIndex() const { return state_.boardIndex; }
    ParameterInfoTable& getParameterInfoTable() { return *state_.parameterInfo; }
    // Taken by whatever changes a record's limits or access, and by the
    // GenICam writer while it reads them.
    ParameterInfoLock& getParameterInfoLock() { return parameterInfoLock_; }
    LastErrorCell& getLastErrorCell() { return state_.lastError; }
    std::int32_t setLastError(std::int32_t code) { return state_.lastError.set(code); }
    ParameterInfoNode* getParameterInfoRoot(std::int32_t port) const;
    bool registerAccessEnabled() const { return registerAccess_; }

protected:
    void setRegisterAccess(bool on) { registerAccess_ = on; }
    // Logs one line through the object's logger when the level is enabled.
    void logLine(std::uint32_t level, const std::string& text);

private:
    tools::logging::Logger* logger_ = nullptr;
    WrapperState state_;
    ParameterInfoLock parameterInfoLock_;
    bool registerAccess_ = false;
};

template <typename Function, typename... Args>
std::int32_t FgQdxWrapper::forward(Function RuntimeFunctionTable::*entry, Args... args) {
    const auto& r = state_.runtime;
    const auto function = r.functions.*entry;
    if (function == nullptr || r.handle == nullptr) {
        return setLastError(FG_ERROR_NOT_AVAILABLE);
    }
    const std::int32_t result = function(r.handle, args...);
    setLastError(result < 0 ? r.lastErrorNumber() : 0);
    return result;
}

}  // namespace qvex
