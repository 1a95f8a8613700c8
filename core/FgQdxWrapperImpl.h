// The applet object: one per opened applet. It holds every piece of
// per-instance state, supplies the applet-specific operations of the
// interface from the applet's description, and offers the handler families
// its services (design access, records, parameter information, runtime,
// logging). The families themselves live in handlers/ and linescan/.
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
#include "info/ParameterNodeIndex.h"
#include "platform/ConfigStore.h"
#include "platform/GenericLock.h"
#include "registry/AppletDescription.h"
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

    // The services of the handler families.
    const applet::AppletDescription& description() const override { return description_; }
    const ParameterRegistry& registry() const override { return registry_; }
    PortParameters& record(std::uint32_t port) override { return records_[port]; }
    handlers::PortState& portState(std::uint32_t port) override { return portStates_[port]; }
    handlers::SharedState& sharedState() override { return shared_; }
    void writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                     std::int32_t typeCode) override;
    void readDesign(applet::DesignKey key, std::uint32_t port, void* value) override;
    bool hasDesignParameter(applet::DesignKey key, std::uint32_t port) const override;
    std::int32_t designIdByName(const char* name) override;
    std::int32_t runtimeSetParameter(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                                     std::int32_t typeCode) override;
    std::int32_t runtimeGetParameter(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                     std::int32_t typeCode) override;
    const ParameterInfoNode* runtimeParameterInfo() override;
    std::int32_t runtimeSaveConfig(const char* fileName) override;
    void sleep(const templates::platform::Duration& duration) override;
    // Replaces the waits of the handlers (engine tests record them); null
    // restores preciseSleep.
    void setSleeper(std::function<void(const templates::platform::Duration&)> sleeper) {
        sleeper_ = std::move(sleeper);
    }
    ParameterInfoNode* parameterNode(std::uint32_t port, std::int32_t id) override;
    bool logEnabled(std::uint32_t level) override;
    void log(std::uint32_t level, const std::string& text) override;
    void handOutText(const std::function<void(char*, std::size_t)>& fill,
                     void* callerPointer) override;

    // A port's context for the handler families; the port must exist.
    handlers::Port port(std::uint32_t index) { return handlers::portOf(*this, index); }

    // The design-parameter accessors: one runtime call by the id resolved at
    // start-up, with the port as DMA index and the parameter's own type code
    // unless one is given. A refused access throws the runtime's status when
    // throwOnError is set; a null value throws -2070 without a call.
    void writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                     bool throwOnError = true);
    void writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                     std::int32_t typeCode, bool throwOnError);
    void readDesign(applet::DesignKey key, std::uint32_t port, void* value, bool throwOnError);
    // The list entry of a key on a port; throws -2070 when the applet has none.
    const applet::DesignParameterDef& designParameter(applet::DesignKey key,
                                                      std::uint32_t port) const;
    std::int32_t designId(applet::DesignKey key, std::uint32_t port) const;
    const std::vector<std::int32_t>& designIds() const { return designIds_; }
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
    void initialiseRecords();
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
    std::vector<std::int32_t> designIds_;
    std::vector<PortParameters> records_;
    std::vector<handlers::PortState> portStates_;
    handlers::SharedState shared_;
    ParameterRegistry registry_;
    // Filled by buildParameterInfo; the records belong to the table.
    ParameterNodeIndex parameterNodes_;
    std::function<void(const templates::platform::Duration&)> sleeper_;
};

}  // namespace qvex
