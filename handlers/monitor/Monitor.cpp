// What the applet reports of itself and of the board: its fixed properties,
// the board's system monitor, the buffer's fill level and overflow, and the
// camera status derived from them. Read-only; every value is read afresh.
#include <cstdint>
#include <string>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/debug/NamedDesign.h"
#include "handlers/trigger/AreaTrigger.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::DesignKey;

namespace {

constexpr std::int32_t kAppletVersion = 2;
constexpr std::int32_t kAppletRevision = 1;
constexpr DesignKey kFillLevels[] = {
    DesignKey::Buffer0DramDramA0FillLevel,
    DesignKey::Buffer0DramDramA1FillLevel,
    DesignKey::Buffer0DramDramA2FillLevel,
    DesignKey::Buffer0DramDramA3FillLevel,
};

template <std::int32_t Value>
void getConstant(Port&, std::int32_t* out) {
    requireOutput(out);
    *out = Value;
}

void getHapFile(Port& p, char* out, std::size_t room) {
    requireOutput(out);
    copyText(std::string(p.description().name) + ".hap", out, room);
}

template <DesignKey Key>
void getDesignText(Port& p, char* out, std::size_t room) {
    requireOutput(out);
    DesignText text;
    copyText(text.read(p, Key), out, room);
}

// A design value as the board reports it; a refused read passes the
// runtime's status on.
template <typename T, DesignKey Key>
void getDesignValue(Port& p, T* out) {
    requireOutput(out);
    p.read(Key, out);
}

// The runtime's own status of the port's DMA channel.
void getDmaStatus(Port& p, std::int32_t* out) {
    requireOutput(out);
    raiseIfFailed(p.context.design.get(sdk::FG_DMASTATUS, out, p.index, FG_PARAM_TYPE_UINT32_T));
}

// The design tells whether the usual detection is on; the parameter tells
// whether the alternative one is.
void getAlternativeBoardDetection(Port& p, std::int32_t* out) {
    requireOutput(out);
    const std::int32_t usual = p.readInt(DesignKey::BoardStatusAlternativeBoardDetection);
    *out = 0;
    if (usual != 0 && usual != 1) {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    *out = usual == 0 ? 1 : 0;
}

// ---- buffer -------------------------------------------------------------------

std::int32_t overflow(const Port& p) {
    return p.readInt(DesignKey::OverflowOverflowOccurred);
}

// 100 in overflow, else the fullest of the port's DRAM banks.
std::uint32_t fillLevel(const Port& p) {
    if (overflow(p) == 1) {
        return 100;
    }
    const auto banks = std::min<std::size_t>(p.description().geometry.dramBanks, 4);
    std::uint32_t level = 0;
    for (std::size_t n = 0; n < banks; ++n) {
        level = std::max(level, static_cast<std::uint32_t>(p.readInt(kFillLevels[n])));
    }
    return level;
}

void getFillLevel(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = static_cast<std::int32_t>(fillLevel(p));
}

void getOverflow(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = overflow(p);
}

// Bit 0 always set, bit 5 the overflow, bits 6 and 7 the quarter of the fill
// level.
std::int32_t camStatusExtended(const Port& p) {
    const std::uint32_t level = fillLevel(p);
    const std::int32_t overflowBit = overflow(p) == 1 ? 1 : 0;
    const std::int32_t quarter = level < 25 ? 0 : level < 50 ? 2 : level < 75 ? 4 : 6;
    return ((quarter | overflowBit) << 5) | 1;
}

void getCamStatusExtended(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = camStatusExtended(p);
}

void getCamStatus(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = camStatusExtended(p) & 1;
}

// ---- software trigger ---------------------------------------------------------

constexpr std::int32_t kSoftwareMode = 4;

// Pulses still to come: queued triggers times the pulses each one makes. The
// product keeps its low 32 bits, unsigned, as the design's counters do.
void getSoftwareTriggerQueueFillLevel(Port& p, std::int32_t* out) {
    requireOutput(out);
    if (p.record.areaTriggerMode != kSoftwareMode) {
        *out = 0;
        return;
    }
    std::int32_t queued = 0;
    getTriggerQueueFillLevel(p, &queued);
    const std::uint64_t pulses = std::uint64_t{static_cast<std::uint32_t>(queued)} *
                                 static_cast<std::uint32_t>(p.record.triggerMultiplyPulses);
    *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(pulses));
}

}  // namespace

constinit const HandlerBinding AppletVersion{{}, getConstant<kAppletVersion>};
constinit const HandlerBinding AppletRevision{{}, getConstant<kAppletRevision>};
constinit const HandlerBinding PixelDepth{{}, getCached<&PortRecord::pixelDepth>};
constinit const HandlerBinding HapFile{{}, getHapFile};
constinit const HandlerBinding AppletId{{}, getDesignText<DesignKey::AppletPropertiesAppletUid>};
constinit const HandlerBinding AppletBuildTime{{},
                                               getDesignText<DesignKey::AppletPropertiesBuildTime>};
constinit const HandlerBinding DmaStatus{{}, getDmaStatus};
constinit const HandlerBinding SystemMonitorFpgaTemperature{
    {}, getDesignValue<double, DesignKey::BoardStatusFpgaTemperature>};
constinit const HandlerBinding SystemMonitorFpgaVccInt{
    {}, getDesignValue<double, DesignKey::BoardStatusFpgaVccInt>};
constinit const HandlerBinding SystemMonitorFpgaVccAux{
    {}, getDesignValue<double, DesignKey::BoardStatusFpgaVccAux>};
constinit const HandlerBinding SystemMonitorFpgaVccBram{
    {}, getDesignValue<double, DesignKey::BoardStatusFpgaVccBram>};
constinit const HandlerBinding SystemMonitorCurrentLinkWidth{
    {}, getDesignValue<std::int32_t, DesignKey::BoardStatusPcieCurrentLinkWidth>};
constinit const HandlerBinding SystemMonitorCurrentLinkSpeed{
    {}, getDesignValue<double, DesignKey::BoardStatusPcieCurrentLinkSpeed>};
constinit const HandlerBinding SystemMonitorPcieLinkGen2Capable{
    {}, getDesignValue<std::int32_t, DesignKey::BoardStatusPcieLinkGen2Capable>};
constinit const HandlerBinding SystemMonitorPcieLinkPartnerGen2Capable{
    {}, getDesignValue<std::int32_t, DesignKey::BoardStatusPcieLinkPartnerGen2Capable>};
constinit const HandlerBinding SystemMonitorPcieTrainedPayloadSize{
    {}, getDesignValue<std::int32_t, DesignKey::BoardStatusPcieTrainedPayloadSize>};
constinit const HandlerBinding SystemMonitorExtensionConnectorPresent{
    {}, getDesignValue<std::int32_t, DesignKey::BoardStatusExtensionConnectorPresent>};
constinit const HandlerBinding AlternativeBoardDetection{{}, getAlternativeBoardDetection};
constinit const HandlerBinding SystemMonitorFpgaDna{
    {}, getDesignValue<std::uint64_t, DesignKey::BoardStatusFpgaDNA>};
constinit const HandlerBinding FillLevel{{}, getFillLevel};
constinit const HandlerBinding Overflow{{}, getOverflow};
constinit const HandlerBinding CamStatusExtended{{}, getCamStatusExtended};
constinit const HandlerBinding CamStatus{{}, getCamStatus};
constinit const HandlerBinding SoftwareTriggerQueueFillLevel{{}, getSoftwareTriggerQueueFillLevel};

}  // namespace qvex::handlers
