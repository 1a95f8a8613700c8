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
#include "handlers/Geometry.h"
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

    // Sensor geometry, region of interest and pixel format (handlers/Geometry.cpp).
    void setPixelFormat(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getPixelFormat(std::uint32_t port, std::int32_t* out);
    void setVantagePoint(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getVantagePoint(std::uint32_t port, std::int32_t* out);
    void setSensorWidth(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getSensorWidth(std::uint32_t port, std::int32_t* out);
    void setSensorHeight(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getSensorHeight(std::uint32_t port, std::int32_t* out);
    void setWidth(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getWidth(std::uint32_t port, std::int32_t* out);
    void setHeight(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getHeight(std::uint32_t port, std::int32_t* out);
    void setXOffset(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getXOffset(std::uint32_t port, std::int32_t* out);
    void setYOffset(std::uint32_t port, std::int32_t value, bool throwOnError);
    void getYOffset(std::uint32_t port, std::int32_t* out);
    // Raise -6000 when offset + size leaves the room of the vantage point.
    void checkRoiExtentX(std::uint32_t vantagePoint, std::uint32_t sensorWidth,
                         std::uint32_t offset, std::uint32_t size) const;
    void checkRoiExtentY(std::uint32_t vantagePoint, std::uint32_t sensorHeight,
                         std::uint32_t offset, std::uint32_t size) const;
    // The largest extent of one image dimension that the port's DRAM holds
    // while the other is `lines`; 0 where the inputs give none.
    std::uint32_t computeDramMaxExtent(std::uint32_t port, std::uint32_t lines,
                                       std::uint32_t bitsPerPixel);
    // Writes the port's buffer geometry; the previous vantage point orders the
    // mirror writes.
    void applyRoi(std::uint32_t port, const RegionGeometry& region,
                  std::uint32_t previousVantagePoint, std::uint32_t bitsPerComponent);
    void applyBayerPhase(std::uint32_t port, std::int32_t bayerOrder, std::uint32_t vantagePoint);

    // Line-scan geometry (linescan/LineScanGeometry.cpp).
    void checkLineScanExtentY(std::uint32_t vantagePoint, std::uint32_t sensorHeight,
                              std::uint32_t offset, std::uint32_t size) const;
    void applyLineScanRoi(std::uint32_t port, const RegionGeometry& region,
                          std::uint32_t previousVantagePoint, std::uint32_t bitsPerComponent);
    void applyLineScanHeight(std::uint32_t port, std::uint32_t yOffset, std::uint32_t height,
                             std::int32_t imageTriggerMode);

    // Range updaters (info/RangeUpdaters.cpp): each recomputes one limit of a
    // port's parameter information and swallows every failure, leaving the
    // limit as it was. updateGeometryLimits runs those of a GeometryLimit set.
    void updateGeometryLimits(std::uint32_t port, unsigned limits) noexcept;
    void updateSensorWidthMax(std::uint32_t port) noexcept;
    void updateSensorHeightMax(std::uint32_t port) noexcept;
    void updateWidthMax(std::uint32_t port) noexcept;
    void updateHeightMax(std::uint32_t port) noexcept;
    void updateXOffsetMax(std::uint32_t port) noexcept;
    void updateYOffsetMax(std::uint32_t port) noexcept;
    void updateCustomBitShiftRightMax(std::uint32_t port) noexcept;
    void updateCameraSimulatorWidthMax(std::uint32_t port) noexcept;
    void updateCameraSimulatorLineGapMax(std::uint32_t port) noexcept;
    void updateCameraSimulatorHeightMax(std::uint32_t port) noexcept;
    void updateCameraSimulatorFrameGapMax(std::uint32_t port) noexcept;
    void updateCameraSimulatorLineRateMax(std::uint32_t port) noexcept;
    void updateCameraSimulatorFrameRateMax(std::uint32_t port) noexcept;
    void updateTriggerInDownscaleMin(std::uint32_t port) noexcept;
    void updateTriggerInDownscalePhaseMax(std::uint32_t port) noexcept;
    void updateSendSoftwareTriggerMax(std::uint32_t port) noexcept;
    // Pulse-form generators 0 to 3.
    void updateTriggerPulseFormGenDownscaleMin(std::uint32_t port,
                                               std::uint32_t generator) noexcept;
    void updateTriggerPulseFormGenDownscalePhaseMax(std::uint32_t port,
                                                    std::uint32_t generator) noexcept;
    void updateDebugOutPixelMax(std::uint32_t port) noexcept;
    // The first value record of the runtime's tree with the design id,
    // depth first, or null.
    static const ParameterInfoNode* findDesignTreeNodeById(const ParameterInfoNode* root,
                                                           std::int32_t id);

    const applet::AppletDescription& description() const { return description_; }
    // The parameter-information record of an SDK id on a port (its camera
    // process), or null; range updaters and setters change its limits and
    // access in place.
    ParameterInfoNode* parameterNode(std::int32_t port, std::int32_t id) const;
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

    template <typename Design, typename Register, typename Dispatch>
    std::int32_t route(std::int32_t id, const void* value, Design design, Register board,
                       Dispatch dispatch);
    std::int32_t writeRegister(std::uint32_t registerId, const void* value, std::int32_t typeCode);
    std::int32_t readRegister(std::uint32_t registerId, void* value, std::int32_t typeCode);
    void locateInspectConfiguration();
    void initialiseRecords();
    const applet::DispatchRow* dispatchRow(std::int32_t id) const;
    void answerParameterDescription(std::uint32_t port, void* value, std::int32_t typeCode);
    // Geometry steps the setters share (handlers/Geometry.cpp).
    template <typename Validate>
    void setRegionValue(std::uint32_t port, std::int32_t PortParameters::*field,
                        std::int32_t value, bool throwOnError, Validate&& validate,
                        unsigned steps, unsigned limits);
    void applyRegion(std::uint32_t port, std::uint32_t previousVantagePoint, unsigned steps);
    // Raises -2075 for a pixel format the decoding does not know.
    static std::uint32_t knownBitsPerPixel(const RegionGeometry& region);
    std::uint32_t linkPixelParallelism(std::uint32_t port);
    std::uint32_t sensorWidthCap(std::uint32_t port, const RegionGeometry& region,
                                 std::uint32_t bitsPerPixel);
    std::uint32_t sensorHeightCap(std::uint32_t port, const RegionGeometry& region,
                                  std::uint32_t bitsPerPixel);
    std::uint32_t horizontalRoom(std::uint32_t port, const RegionGeometry& region,
                                 std::uint32_t bitsPerPixel);
    std::uint32_t verticalRoom(const RegionGeometry& region, std::uint32_t used) const;
    // A width or x-offset must fit the room the other of the pair leaves, on
    // the quantum; a height or y-offset likewise.
    void requireHorizontalRoom(std::uint32_t port, std::uint32_t value,
                               std::uint32_t RegionGeometry::*other);
    void requireVerticalRoom(std::uint32_t port, std::uint32_t value,
                             std::uint32_t RegionGeometry::*other);
    void writeBufferGeometry(std::uint32_t port, const RegionGeometry& region,
                             std::uint32_t previousVantagePoint, std::uint32_t bitsPerComponent,
                             bool withYOffset);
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
    // Filled by buildParameterInfo; the records belong to the table.
    ParameterNodeIndex parameterNodes_;
};

}  // namespace qvex
