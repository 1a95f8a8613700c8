// The applet object: one per opened applet. It holds every piece of
// per-instance state and supplies the applet-specific operations of the
// interface from the applet's description.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/AppletDescription.h"
#include "core/FgQdxWrapper.h"
#include "handlers/PortParameters.h"
#include "platform/ConfigStore.h"
#include "platform/GenericLock.h"
#include "registry/ParameterRegistry.h"

namespace qvex {

class FgQdxWrapperImpl final : public FgQdxWrapper {
public:
    // Size of the scratch buffer a getter writes a handed-out text into.
    static constexpr std::size_t kScratchCharacters = 655360;

    FgQdxWrapperImpl(const applet::AppletDescription& description);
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

    // The design process of a port; throws -2070 for an index that is no port.
    std::int32_t getPortProcess(std::uint32_t dmaIndex) const;

    // Design-parameter accessors: one runtime call by the id resolved at
    // start-up, with the port as DMA index and the parameter's own type code
    // unless one is given. A refused access throws the runtime's status when
    // throwOnError is set; a null value throws -2070 without a call.
    void writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                     bool throwOnError = true);
    void writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                     std::int32_t typeCode, bool throwOnError);
    void readDesign(applet::DesignKey key, std::uint32_t port, void* value,
                    bool throwOnError = true);
    // The list entry of a key on a port; throws -2070 when the applet has none.
    const applet::DesignParameterDef& designParameter(applet::DesignKey key,
                                                      std::uint32_t port) const;
    std::int32_t designId(applet::DesignKey key, std::uint32_t port) const;

    // The cached values of a port; the port must exist.
    PortParameters& record(std::uint32_t port) { return records_[port]; }
    SharedTriggerBlock& sharedTrigger() { return shared_; }

    // Handlers of the SDK parameters, one pair per parameter, the port first.
    void setTimeout(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getTimeout(std::uint32_t port, std::int32_t* out);

    const applet::AppletDescription& description() const { return description_; }
    const ParameterRegistry& registry() const { return registry_; }
    const std::vector<std::int32_t>& designIds() const { return designIds_; }
    const std::string& moduleSectionName() const { return sectionName_; }
    templates::platform::ConfigStore& configStore() { return store_; }

private:
    // The set and get dispatchers, reached under the applet lock.
    void setSdkParameter(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                         std::int32_t typeCode);
    void getSdkParameter(std::int32_t id, void* value, std::uint32_t dmaIndex,
                         std::int32_t typeCode);

    std::int32_t writeRegister(std::uint32_t registerId, const void* value, std::int32_t typeCode);
    std::int32_t readRegister(std::uint32_t registerId, void* value, std::int32_t typeCode);
    void locateInspectConfiguration();
    void initialiseRecords();
    const applet::DispatchRow* dispatchRow(std::int32_t id) const;
    void answerParameterDescription(std::uint32_t port, void* value, std::int32_t typeCode);
    void handOutFromScratch(const std::function<void(char*, std::size_t)>& fill, void* value);
    // Hands out a copy of a text for type code 22; the caller's text-pointer
    // variable receives its address.
    void handOutText(const char* text, void* callerPointer);

    // Start-up registry steps.
    void markRuntimeTreeForDebugAccess();
    void registerRegisterParameters();
    void registerDesignAccessParameters();
    void registerEvents();

    const applet::AppletDescription& description_;
    tools::logging::Logger* logger_ = nullptr;
    templates::platform::CriticalSection lock_;
    templates::platform::ConfigStore store_;
    std::string sectionName_;
    std::set<char*> handedOut_;
    std::unique_ptr<char[]> scratch_;
    std::vector<std::int32_t> designIds_;
    std::vector<PortParameters> records_;
    SharedTriggerBlock shared_;
    ParameterRegistry registry_;
    // DRA_ names in register order, for the parameter index.
    std::vector<std::string> registerNames_;
};

}  // namespace qvex
