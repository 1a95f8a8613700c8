// The output side of the trigger block: which signal goes to each camera's
// trigger and GPO lines and to the board's GPO and front GPO outputs, the
// output pulse counter, the output event, the missing-frame flag and the
// CoaXPress trigger-packet mode. A source code becomes a select index of
// the output multiplexer and a polarity invert flag.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/trigger/AreaTrigger.h"
#include "handlers/trigger/TriggerBlock.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;

namespace trigger {

namespace {

// Source codes by range. Select indices 0 to 3 are camera 0's pulse-form
// generators, 4 to 7 camera 1's, 8 to 15 the GPI inputs routed straight
// through, 16 to 19 the front GPI inputs, 20 the constant low level (VCC is
// it inverted). The relative codes name the generators of the port they are
// set on.
struct SourceRange {
    std::int32_t first;
    std::int32_t last;
    std::uint32_t select;  // of the first code
    bool invert;
    bool relative;
};

constexpr std::array<SourceRange, 12> kSources = {{
    {5, 5, 20, true, false},     // VCC
    {4, 4, 20, false, false},    // GND
    {50, 53, 0, false, false},   // CAM_A_PULSEGEN0..3
    {60, 63, 0, true, false},    // CAM_A_NOT_PULSEGEN0..3
    {54, 57, 4, false, false},   // CAM_B_PULSEGEN0..3
    {64, 67, 4, true, false},    // CAM_B_NOT_PULSEGEN0..3
    {10, 17, 8, false, false},   // BYPASS_GPI_0..7
    {20, 27, 8, true, false},    // NOT_BYPASS_GPI_0..7
    {30, 33, 16, false, false},  // BYPASS_FRONT_GPI_0..3
    {40, 43, 16, true, false},   // NOT_BYPASS_FRONT_GPI_0..3
    {0, 3, 0, false, true},      // PULSEGEN0..3
    {6, 9, 0, true, true},       // NOT_PULSEGEN0..3
}};
constexpr std::uint32_t kGeneratorsPerCamera = 4;
constexpr std::int32_t kCamAPulseGen = 50;
constexpr std::int32_t kCamANotPulseGen = 60;

const SourceRange* sourceRange(std::int32_t code) {
    const auto* it = std::find_if(kSources.begin(), kSources.end(), [&](const SourceRange& r) {
        return code >= r.first && code <= r.last;
    });
    return it == kSources.end() ? nullptr : it;
}

// Every setter validates its code first; a code outside the table selects 0.
std::uint32_t triggerSourceToSelect(std::uint32_t port, std::int32_t code) {
    const auto* r = sourceRange(code);
    if (r == nullptr) {
        return 0;
    }
    return r->select + static_cast<std::uint32_t>(code - r->first) +
           (r->relative ? kGeneratorsPerCamera * port : 0);
}

std::uint32_t triggerSourceToInvert(std::int32_t code) {
    const auto* r = sourceRange(code);
    return r != nullptr && r->invert ? 1 : 0;
}

// The board's outputs belong to both ports, so a relative code set on one
// becomes the CAM_A_ or CAM_B_ code of that port's camera.
std::int32_t mapTriggerOutputSelect(std::uint32_t port, std::int32_t code) {
    const auto* r = sourceRange(code);
    if (r == nullptr || !r->relative) {
        return code;
    }
    const auto camera = static_cast<std::int32_t>(kGeneratorsPerCamera * port);
    return (r->invert ? kCamANotPulseGen : kCamAPulseGen) + camera + (code - r->first);
}

void writeRouting(const Port& p, DesignKey select, DesignKey invert, std::int32_t code) {
    writeWord(p, select, triggerSourceToSelect(p.index, code));
    writeWord(p, invert, triggerSourceToInvert(code));
}

Status checkSource(const Port& p, std::int32_t code) {
    return checkPortTable(p, ValueTableId::TriggerSource, code);
}

// ---- camera outputs --------------------------------------------------------------

constexpr std::array kCameraGpoSelectKeys = {
    DesignKey::TriggerTriggerOutputCameraControlSelect0SelectSelectValue,
    DesignKey::TriggerTriggerOutputCameraControlSelect1SelectSelectValue,
    DesignKey::TriggerTriggerOutputCameraControlSelect2SelectSelectValue,
    DesignKey::TriggerTriggerOutputCameraControlSelect3SelectSelectValue,
    DesignKey::TriggerTriggerOutputCameraControlSelect4SelectSelectValue,
    DesignKey::TriggerTriggerOutputCameraControlSelect5SelectSelectValue,
    DesignKey::TriggerTriggerOutputCameraControlSelect6SelectSelectValue,
    DesignKey::TriggerTriggerOutputCameraControlSelect7SelectSelectValue,
};
constexpr std::array kCameraGpoInvertKeys = {
    DesignKey::TriggerTriggerOutputCameraControlSelect0PolarityInvert,
    DesignKey::TriggerTriggerOutputCameraControlSelect1PolarityInvert,
    DesignKey::TriggerTriggerOutputCameraControlSelect2PolarityInvert,
    DesignKey::TriggerTriggerOutputCameraControlSelect3PolarityInvert,
    DesignKey::TriggerTriggerOutputCameraControlSelect4PolarityInvert,
    DesignKey::TriggerTriggerOutputCameraControlSelect5PolarityInvert,
    DesignKey::TriggerTriggerOutputCameraControlSelect6PolarityInvert,
    DesignKey::TriggerTriggerOutputCameraControlSelect7PolarityInvert,
};

// The camera's own outputs keep the code as set: relative codes stay relative.
Status setCameraOutput(Port& p, std::int32_t& field, DesignKey select, DesignKey invert,
                       std::int32_t code, bool throwOnError) {
    return runSetter(
        field, code, throwOnError, [&] { return checkSource(p, code); },
        [&] { writeRouting(p, select, invert, code); });
}

Status setTriggerCameraOutSelect(Port& p, std::int32_t code, bool throwOnError) {
    return setCameraOutput(
        p, p.record.triggerCameraOutSelect,
        DesignKey::TriggerTriggerOutputCameraControlSelectTriggerSelectSelectValue,
        DesignKey::TriggerTriggerOutputCameraControlSelectTriggerPolarityInvert, code,
        throwOnError);
}

template <std::size_t I>
Status setTriggerCameraGpo(Port& p, std::int32_t code, bool throwOnError) {
    return setCameraOutput(p, p.record.triggerCameraGpo[I], kCameraGpoSelectKeys[I],
                           kCameraGpoInvertKeys[I], code, throwOnError);
}

template <std::size_t I>
void getTriggerCameraGpo(Port& p, std::int32_t* out) {
    copyCached(p.record.triggerCameraGpo[I], out);
}

// ---- board outputs ---------------------------------------------------------------

// In the order of the shared words: board GPO 0 to 7, then front GPO 0 and 1.
struct BoardOutput {
    DesignKey select;
    DesignKey invert;
};

constexpr std::size_t kBoardGpos = 8;

constexpr std::array<BoardOutput, 10> kBoardOutputs = {{
    {DesignKey::TriggerTriggerOutputSelectOutputSelect0SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectOutputSelect0PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectOutputSelect1SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectOutputSelect1PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectOutputSelect2SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectOutputSelect2PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectOutputSelect3SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectOutputSelect3PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectOutputSelect4SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectOutputSelect4PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectOutputSelect5SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectOutputSelect5PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectOutputSelect6SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectOutputSelect6PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectOutputSelect7SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectOutputSelect7PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectFrontOutputSelect0SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectFrontOutputSelect0PolarityInvert},
    {DesignKey::TriggerTriggerOutputSelectFrontOutputSelect1SelectSelectValue,
     DesignKey::TriggerTriggerOutputSelectFrontOutputSelect1PolarityInvert},
}};

// The port field keeps the code as received (for the roll-back and for a
// configuration load); the design and the shared word take the absolute
// code, and the last set from either port wins.
template <std::size_t W>
std::int32_t& boardOutputField(PortRecord& r) {
    if constexpr (W < kBoardGpos) {
        return r.triggerOutSelectGpo[W];
    } else {
        return r.triggerOutSelectFrontGpo[W - kBoardGpos];
    }
}

template <std::size_t W>
Status setBoardOutput(Port& p, std::int32_t code, bool throwOnError) {
    constexpr auto output = kBoardOutputs[W];
    return runSetter(
        boardOutputField<W>(p.record), code, throwOnError, [&] { return checkSource(p, code); },
        [&] {
            const auto absolute = mapTriggerOutputSelect(p.index, code);
            writeRouting(p, output.select, output.invert, absolute);
            p.shared().outputSelects[W] = absolute;
        });
}

// Both ports answer the shared word.
template <std::size_t W>
void getBoardOutput(Port& p, std::int32_t* out) {
    copyCached(p.shared().outputSelects[W], out);
}

// ---- monitoring --------------------------------------------------------------------

void getMissingCameraFrameResponse(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = statusFlag(readWord(p, DesignKey::TriggerMonitoringReadQueueStatusStatus), p,
                      kMissingFrameFlag);
}

}  // namespace

}  // namespace trigger

using namespace trigger;

void startSharedOutputSelects(AppletState& state) {
    static_assert(std::tuple_size_v<decltype(PortRecord::triggerOutSelectGpo)> +
                      std::tuple_size_v<decltype(PortRecord::triggerOutSelectFrontGpo)> ==
                  std::tuple_size_v<decltype(SharedState::outputSelects)>);
    const auto& first = state.records.front();
    auto& words = state.shared.outputSelects;
    const auto front = std::copy(first.triggerOutSelectGpo.begin(), first.triggerOutSelectGpo.end(),
                                 words.begin());
    std::copy(first.triggerOutSelectFrontGpo.begin(), first.triggerOutSelectFrontGpo.end(), front);
}

constinit const HandlerBinding TriggerCameraOutSelect{
    setTriggerCameraOutSelect, getCached<&PortRecord::triggerCameraOutSelect>};
constinit const HandlerBinding TriggerCameraGpo0{setTriggerCameraGpo<0>, getTriggerCameraGpo<0>};
constinit const HandlerBinding TriggerCameraGpo1{setTriggerCameraGpo<1>, getTriggerCameraGpo<1>};
constinit const HandlerBinding TriggerCameraGpo2{setTriggerCameraGpo<2>, getTriggerCameraGpo<2>};
constinit const HandlerBinding TriggerCameraGpo3{setTriggerCameraGpo<3>, getTriggerCameraGpo<3>};
constinit const HandlerBinding TriggerCameraGpo4{setTriggerCameraGpo<4>, getTriggerCameraGpo<4>};
constinit const HandlerBinding TriggerCameraGpo5{setTriggerCameraGpo<5>, getTriggerCameraGpo<5>};
constinit const HandlerBinding TriggerCameraGpo6{setTriggerCameraGpo<6>, getTriggerCameraGpo<6>};
constinit const HandlerBinding TriggerCameraGpo7{setTriggerCameraGpo<7>, getTriggerCameraGpo<7>};
constinit const HandlerBinding TriggerOutSelectGpo0{setBoardOutput<0>, getBoardOutput<0>};
constinit const HandlerBinding TriggerOutSelectGpo1{setBoardOutput<1>, getBoardOutput<1>};
constinit const HandlerBinding TriggerOutSelectGpo2{setBoardOutput<2>, getBoardOutput<2>};
constinit const HandlerBinding TriggerOutSelectGpo3{setBoardOutput<3>, getBoardOutput<3>};
constinit const HandlerBinding TriggerOutSelectGpo4{setBoardOutput<4>, getBoardOutput<4>};
constinit const HandlerBinding TriggerOutSelectGpo5{setBoardOutput<5>, getBoardOutput<5>};
constinit const HandlerBinding TriggerOutSelectGpo6{setBoardOutput<6>, getBoardOutput<6>};
constinit const HandlerBinding TriggerOutSelectGpo7{setBoardOutput<7>, getBoardOutput<7>};
constinit const HandlerBinding TriggerOutSelectFrontGpo0{setBoardOutput<8>, getBoardOutput<8>};
constinit const HandlerBinding TriggerOutSelectFrontGpo1{setBoardOutput<9>, getBoardOutput<9>};
constinit const HandlerBinding TriggerOutStatsSource{
    setTableValue<&PortRecord::triggerOutStatsSource, ValueTableId::PulseGeneratorSelect,
                  DesignKey::TriggerTriggerCamOutputStatisticsSelectSelect>,
    getCached<&PortRecord::triggerOutStatsSource>};
constinit const HandlerBinding TriggerOutStatsPulseCount{
    {},
    readDesignValue<DesignKey::TriggerTriggerCamOutputStatisticsReadPulsesStatus, std::int32_t>};
constinit const HandlerBinding TriggerOutStatsPulseCountClear{
    setClearCommand<&PortRecord::triggerOutStatsPulseCountClear,
                    DesignKey::TriggerTriggerCamOutputStatisticsClearPulsesMode>,
    getCached<&PortRecord::triggerOutStatsPulseCountClear>};
constinit const HandlerBinding TriggerOutputEventSelect{
    setTableValue<&PortRecord::triggerOutputEventSelect, ValueTableId::PulseGeneratorSelect,
                  DesignKey::TriggerTriggerCamOutputEventSelectSelect>,
    getCached<&PortRecord::triggerOutputEventSelect>};
constinit const HandlerBinding MissingCameraFrameResponse{{}, getMissingCameraFrameResponse};
constinit const HandlerBinding MissingCameraFrameResponseClear{
    setClearCommand<&PortRecord::missingCameraFrameResponseClear,
                    DesignKey::TriggerMonitoringClearMissingFrameCamMode>,
    getCached<&PortRecord::missingCameraFrameResponseClear>};
// The line applets' packet mode too: the port's camera process holds it.
constinit const HandlerBinding CxpTriggerPacketMode{
    setTableValue<&PortRecord::cxpTriggerPacketMode, ValueTableId::CxpTriggerPacketMode,
                  DesignKey::CameraCameraTxTriggerPacketMode>,
    getCached<&PortRecord::cxpTriggerPacketMode>};

}  // namespace qvex::handlers
