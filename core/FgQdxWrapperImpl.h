// The applet object: one per opened applet. It holds every piece of
// per-instance state, supplies the applet-specific operations of the
// interface from the applet's description, and wires the handler families
// (handlers/, linescan/) to the exports, start-up and the lock: it gathers
// their context (its description, registry, the families' state, the design
// binding, the parameter-information records) and offers them what is its
// own (text hand-out, waits, its logger).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/FgQdxWrapper.h"
#include "handlers/Port.h"
#include "info/ParameterInfoTable.h"
#include "platform/ConfigStore.h"
#include "platform/GenericLock.h"
#include "registry/AppletDescription.h"
#include "registry/DesignBinding.h"
#include "registry/ParameterNodeIndex.h"
#include "registry/ParameterRegistry.h"
#include "registry/Registry.h"

namespace qvex {

class FgQdxWrapperImpl final : public FgQdxWrapper, public handlers::AppletServices {
public:
    // Size of the scratch buffer a getter writes a handed-out text into.
    static constexpr std::size_t kScratchCharacters = 655360;

    explicit FgQdxWrapperImpl(const applet::AppletDescription& description);
    ~FgQdxWrapperImpl() noexcept(false) override;

    // Interface operations supplied here.
    tools::logging::Logger& getLogger() override;
    bool loadConfiguration(Fg_ConfigFileParser& parser) override;
    void saveConfiguration(Fg_ConfigFileParser& parser) override;
    std::int32_t processChannelToDma(std::uint32_t process, std::uint32_t channel) override;
    std::int32_t mapDmaToFormat(std::uint32_t dma) override;
    std::int32_t setDmaAlignment(std::uint32_t dma, std::uint32_t alignment) override;
    std::int32_t getDmaAlignment(std::uint32_t dma) override;
    void buildParameterInfo() override;
    std::int32_t setParameterWithType(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                                      std::int32_t typeCode) override;
    std::int32_t getParameterWithType(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                      std::int32_t typeCode) override;
    std::int32_t freeParameterStringWithType(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                             std::int32_t typeCode) override;
    std::int32_t getParameterIdByName(const char* name) override;
    const char* getParameterName(std::int32_t index) override;
    std::int32_t getParameterId(std::int32_t index) override;
    std::int32_t getNrOfParameter() override;
    std::uint64_t getEventMask(const char* name) override;
    const char* getEventName(std::uint64_t mask) override;
    const char* getVendorName() override;
    const char* getAppletName() override;
    const char* getVersion() override;
    std::int32_t getLoadAppletId() override;

    // Start-up steps after the runtime handle exists.
    void initParameterRegistry();
    void resolveDesignParameterIds();
    void readDesignDescription();
    void setAllDefaults();

    // What the families work on.
    const applet::AppletDescription& description() const { return description_; }
    const ParameterRegistry& registry() const { return registry_; }
    PortRecord& record(std::uint32_t port) { return families_.records[port]; }
    handlers::PortState& portState(std::uint32_t port) { return families_.ports[port]; }
    handlers::SharedState& sharedState() { return families_.shared; }
    DesignBinding& design() { return design_; }
    ParameterInfoNode* parameterNode(std::uint32_t port, std::int32_t id) {
        return parameterNodes_.find(static_cast<std::int32_t>(port), id);
    }
    // A port's context for the handler families; the port must exist.
    handlers::Port port(std::uint32_t index) { return handlers::portOf(context_, index); }

    // What is the applet object's own.
    void sleep(const templates::platform::Duration& duration) override;
    // Replaces the waits of the handlers (engine tests record them); null
    // restores preciseSleep.
    void setSleeper(std::function<void(const templates::platform::Duration&)> sleeper) {
        sleeper_ = std::move(sleeper);
    }
    bool logEnabled(std::uint32_t level) override;
    void log(std::uint32_t level, const std::string& text) override;
    void handOutText(const std::function<void(char*, std::size_t)>& fill,
                     void* callerPointer) override;

    const std::string& moduleSectionName() const { return sectionName_; }
    templates::platform::ConfigStore& configStore() { return store_; }

private:
    template <typename Design, typename Register, typename Dispatch>
    std::int32_t route(std::int32_t id, const void* value, Design design, Register board,
                       Dispatch dispatch);
    std::int32_t writeRegister(std::uint32_t registerId, const void* value, std::int32_t typeCode);
    std::int32_t readRegister(std::uint32_t registerId, void* value, std::int32_t typeCode);
    void locateInspectConfiguration();
    registry::RegistryInputs registryInputs();
    // Hands out a copy of a text for type code 22; the caller's text-pointer
    // variable receives its address.
    void handOutCopy(const char* text, void* callerPointer);

    const applet::AppletDescription& description_;
    tools::logging::Logger* logger_ = nullptr;
    templates::platform::CriticalSection lock_;
    templates::platform::ConfigStore store_;
    std::string sectionName_;
    std::set<char*> handedOut_;
    std::unique_ptr<char[]> scratch_;
    handlers::AppletState families_;
    ParameterRegistry registry_;
    DesignBinding design_;
    // Filled by buildParameterInfo; the records belong to the table.
    ParameterNodeIndex parameterNodes_;
    handlers::Context context_;
    std::function<void(const templates::platform::Duration&)> sleeper_;
};

}  // namespace qvex
