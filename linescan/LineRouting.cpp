// The line applets' signal routing: which signal drives each camera's
// trigger, the board's outputs, the two signal analyzers and the two custom
// events, and the analyzers' measurements. Only the camera trigger belongs
// to a port; the other routing points exist once on the board, so both ports
// write the same design parameters and read one applet-wide value back.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "handlers/Bindings.h"
#include "linescan/LineTrigger.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;
using namespace linescan;

namespace {

constexpr std::int32_t kGnd = 4;
constexpr std::int32_t kVcc = 5;

// Routing points: 0-7 the GPOs, 8-9 the front GPOs, 10-11 the analyzers,
// 12-13 the custom events (their places in the shared routing record), and
// the port's camera trigger.
constexpr std::size_t kFrontGpo = 8;
constexpr std::size_t kAnalyzer = 10;
constexpr std::size_t kEvent = 12;
constexpr std::size_t kCameraTrigger = 14;
constexpr std::size_t kGpo3 = 3;
constexpr std::size_t kGpo7 = 7;

struct RoutingKeys {
    DesignKey selector;
    DesignKey invert;
};
constexpr RoutingKeys kRoutingKeys[] = {
    {DesignKey::TriggerOutputMappingSelectGPOSelect0SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectGPOSelect0PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectGPOSelect1SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectGPOSelect1PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectGPOSelect2SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectGPOSelect2PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectGPOSelect3SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectGPOSelect3PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectGPOSelect4SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectGPOSelect4PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectGPOSelect5SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectGPOSelect5PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectGPOSelect6SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectGPOSelect6PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectGPOSelect7SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectGPOSelect7PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectFrontGPOSelect0SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectFrontGPOSelect0PolarityInvert},
    {DesignKey::TriggerOutputMappingSelectFrontGPOSelect1SelectSignalSelect,
     DesignKey::TriggerOutputMappingSelectFrontGPOSelect1PolarityInvert},
    {DesignKey::TriggerAnalyzerAnalyzer0SelectSelectSignalSelect,
     DesignKey::TriggerAnalyzerAnalyzer0SelectPolarityInvert},
    {DesignKey::TriggerAnalyzerAnalyzer1SelectSelectSignalSelect,
     DesignKey::TriggerAnalyzerAnalyzer1SelectPolarityInvert},
    {DesignKey::TriggerEventsSelectCustomSignalEvent0SelectSignalSelect,
     DesignKey::TriggerEventsSelectCustomSignalEvent0PolarityInvert},
    {DesignKey::TriggerEventsSelectCustomSignalEvent1SelectSignalSelect,
     DesignKey::TriggerEventsSelectCustomSignalEvent1PolarityInvert},
    // CamTrigger<c>: the key resolves to the port's own camera.
    {DesignKey::TriggerOutputMappingCamTriggerSelectTriggerSelectSignalSelect,
     DesignKey::TriggerOutputMappingCamTriggerSelectTriggerPolarityInvert},
};

// Outputs choose among the cameras' signals and the inputs; the analyzers
// and events also see the transfer signals.
constexpr ValueTableId sourceTableOf(std::size_t point) {
    return point >= kAnalyzer && point < kCameraTrigger ? ValueTableId::LineEventSignal
                                                        : ValueTableId::LineOutputSignal;
}

// The port's cached source or polarity of a routing point.
std::int32_t& cachedValue(PortRecord& r, std::size_t point, bool source) {
    if (point < kFrontGpo) {
        return (source ? r.triggerOutGpoSource : r.triggerOutGpoPolarity)[point];
    }
    if (point < kAnalyzer) {
        return (source ? r.triggerOutFrontGpoSource
                       : r.triggerOutFrontGpoPolarity)[point - kFrontGpo];
    }
    if (point < kEvent) {
        return (source ? r.signalAnalyzerSource : r.signalAnalyzerPolarity)[point - kAnalyzer];
    }
    if (point < kCameraTrigger) {
        return (source ? r.customSignalEventSource : r.customSignalEventPolarity)[point - kEvent];
    }
    return source ? r.triggerCameraSource : r.triggerCameraPolarity;
}

// The selector's index of each signal (GND and VCC aside).
constexpr std::pair<std::int32_t, std::int32_t> kSignalIndices[] = {
    {2000, 1},  {2001, 2},  {2002, 3},  {2007, 4},  {2008, 5},   // camera 0
    {2010, 6},  {2011, 7},  {2012, 8},  {2017, 9},  {2018, 10},  // camera 1
    {1001, 21}, {1011, 22}, {1021, 23}, {1031, 24}, {1041, 25},
    {1051, 26}, {1061, 27}, {1071, 28},              // GPI 0-7
    {1081, 29}, {1091, 30}, {1101, 31}, {1111, 32},  // front GPI 0-3
    {2100, 33}, {2101, 34}, {2102, 35}, {2103, 36},  // camera 0 transfers
    {2110, 37}, {2111, 38}, {2112, 39}, {2113, 40},  // camera 1 transfers
};

struct SignalSelect {
    std::int32_t index;
    std::int32_t invert;
};

// GND and VCC are index 0 with the invert bit as the level, whatever the
// polarity; a signal the applet does not have (a second camera's, in a
// one-camera applet) has no index.
SignalSelect mapSignalSource(const Port& p, std::int32_t source, std::int32_t polarity) {
    if (source == kGnd || source == kVcc) {
        return {0, source == kVcc ? 1 : 0};
    }
    if (checkPortTable(p, ValueTableId::LineEventSignal, source) == 0) {
        for (const auto& [value, index] : kSignalIndices) {
            if (value == source) {
                return {index, polarity == 0 ? 1 : 0};
            }
        }
    }
    raise(FG_ERROR_RUNTIME_UNAVAILABLE);  // -2031: no such signal here
}

template <std::size_t Point, bool Source>
Status setRouting(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        cachedValue(p.record, Point, Source), value, throwOnError,
        [&] {
            return checkPortTable(p, Source ? sourceTableOf(Point) : ValueTableId::OutputPolarity,
                                  value);
        },
        [&] {
            // The partner is the port's own for the camera trigger, the
            // board's for every other point.
            auto& shared = p.shared().lineRouting;
            SignalRouting routing;
            if constexpr (Point == kCameraTrigger) {
                routing = {p.record.triggerCameraSource, p.record.triggerCameraPolarity};
            } else {
                routing = shared[Point];
            }
            (Source ? routing.source : routing.polarity) = value;
            const auto select = mapSignalSource(p, routing.source, routing.polarity);
            p.writeInt(kRoutingKeys[Point].selector, select.index);
            p.writeInt(kRoutingKeys[Point].invert, select.invert);
            // Both ports read what the board now holds.
            if constexpr (Point != kCameraTrigger) {
                shared[Point] = routing;
            }
        });
}

template <std::size_t Point, bool Source>
void getRouting(Port& p, std::int32_t* out) {
    requireOutput(out);
    if constexpr (Point == kCameraTrigger) {
        *out = cachedValue(p.record, Point, Source);
    } else {
        const auto& routing = p.shared().lineRouting[Point];
        *out = Source ? routing.source : routing.polarity;
    }
}

template <std::size_t Point, bool Source>
constexpr HandlerBinding routing() {
    return {setRouting<Point, Source>, getRouting<Point, Source>};
}

constexpr bool kSource = true;
constexpr bool kPolarity = false;

// Drives GPO 3 (bit 0) and GPO 7 (bit 1) as constant levels; -1 leaves the
// outputs as they are.
Status setDigioOutput(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.digioOutput, value, throwOnError,
        [&] { return checkRange<std::int64_t>(value, -1, 3); },
        [&] {
            if (value == -1) {
                return;
            }
            raiseIfFailed(setRouting<kGpo3, kSource>(p, (value & 1) != 0 ? kVcc : kGnd, true));
            raiseIfFailed(setRouting<kGpo7, kSource>(p, (value & 2) != 0 ? kVcc : kGnd, true));
        });
}

// The levels of GPO 3 and 7, or -1 while either carries a signal.
void getDigioOutput(Port& p, std::int32_t* out) {
    requireOutput(out);
    const auto& shared = p.shared().lineRouting;
    const auto s3 = shared[kGpo3].source;
    const auto s7 = shared[kGpo7].source;
    const auto level = [](std::int32_t s) { return s == kGnd || s == kVcc; };
    *out = level(s3) && level(s7) ? (s3 == kVcc ? 1 : 0) | (s7 == kVcc ? 2 : 0) : -1;
}

Status setSignalAnalyzerClear(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.signalAnalyzerClear, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::ApplyCommand, value); },
        [&] {
            p.writeInt(DesignKey::TriggerAnalyzerClearValue, 1);
            p.writeInt(DesignKey::TriggerAnalyzerClearValue, 0);
        });
}

// Analyzer 0's count minus analyzer 1's, a 33-bit two's-complement field;
// the bits above it carry nothing.
void getSignalAnalyzerPulseCountDifference(Port& p, std::uint64_t* out) {
    requireOutput(out);
    std::uint64_t raw = 0;
    p.read(DesignKey::TriggerAnalyzerDifferenceStatus, &raw);
    auto difference = static_cast<std::int64_t>(raw & 0x1FFFFFFFFull);
    if ((difference & (std::int64_t{1} << 32)) != 0) {
        difference -= std::int64_t{1} << 33;
    }
    *out = static_cast<std::uint64_t>(difference);
}

template <DesignKey Key>
constexpr HandlerBinding readOut() {
    return {{}, readDesignValue<Key, std::int32_t>};
}
template <DesignKey Key>
constexpr HandlerBinding periodReadOut() {
    return {{}, readDesignValue<Key, double>};
}

}  // namespace

// clang-format off
constinit const HandlerBinding TriggerCameraSource = routing<kCameraTrigger, kSource>();
constinit const HandlerBinding TriggerCameraPolarity = routing<kCameraTrigger, kPolarity>();
constinit const HandlerBinding TriggerOutGpo0Source = routing<0, kSource>();
constinit const HandlerBinding TriggerOutGpo0Polarity = routing<0, kPolarity>();
constinit const HandlerBinding TriggerOutGpo1Source = routing<1, kSource>();
constinit const HandlerBinding TriggerOutGpo1Polarity = routing<1, kPolarity>();
constinit const HandlerBinding TriggerOutGpo2Source = routing<2, kSource>();
constinit const HandlerBinding TriggerOutGpo2Polarity = routing<2, kPolarity>();
constinit const HandlerBinding TriggerOutGpo3Source = routing<3, kSource>();
constinit const HandlerBinding TriggerOutGpo3Polarity = routing<3, kPolarity>();
constinit const HandlerBinding TriggerOutGpo4Source = routing<4, kSource>();
constinit const HandlerBinding TriggerOutGpo4Polarity = routing<4, kPolarity>();
constinit const HandlerBinding TriggerOutGpo5Source = routing<5, kSource>();
constinit const HandlerBinding TriggerOutGpo5Polarity = routing<5, kPolarity>();
constinit const HandlerBinding TriggerOutGpo6Source = routing<6, kSource>();
constinit const HandlerBinding TriggerOutGpo6Polarity = routing<6, kPolarity>();
constinit const HandlerBinding TriggerOutGpo7Source = routing<7, kSource>();
constinit const HandlerBinding TriggerOutGpo7Polarity = routing<7, kPolarity>();
constinit const HandlerBinding TriggerOutFrontGpo0Source = routing<kFrontGpo, kSource>();
constinit const HandlerBinding TriggerOutFrontGpo0Polarity = routing<kFrontGpo, kPolarity>();
constinit const HandlerBinding TriggerOutFrontGpo1Source = routing<kFrontGpo + 1, kSource>();
constinit const HandlerBinding TriggerOutFrontGpo1Polarity = routing<kFrontGpo + 1, kPolarity>();
constinit const HandlerBinding SignalAnalyzer0Source = routing<kAnalyzer, kSource>();
constinit const HandlerBinding SignalAnalyzer0Polarity = routing<kAnalyzer, kPolarity>();
constinit const HandlerBinding SignalAnalyzer1Source = routing<kAnalyzer + 1, kSource>();
constinit const HandlerBinding SignalAnalyzer1Polarity = routing<kAnalyzer + 1, kPolarity>();
constinit const HandlerBinding CustomSignalEvent0Source = routing<kEvent, kSource>();
constinit const HandlerBinding CustomSignalEvent0Polarity = routing<kEvent, kPolarity>();
constinit const HandlerBinding CustomSignalEvent1Source = routing<kEvent + 1, kSource>();
constinit const HandlerBinding CustomSignalEvent1Polarity = routing<kEvent + 1, kPolarity>();

constinit const HandlerBinding DigioOutput{setDigioOutput, getDigioOutput};
constinit const HandlerBinding DigioInput = readOut<DesignKey::TriggerInputsInputStatusStatus>();

constinit const HandlerBinding SignalAnalyzer0PeriodCurrent = periodReadOut<DesignKey::TriggerAnalyzerAnalyzer0PeriodCurrent>();
constinit const HandlerBinding SignalAnalyzer0PeriodMax = periodReadOut<DesignKey::TriggerAnalyzerAnalyzer0PeriodMax>();
constinit const HandlerBinding SignalAnalyzer0PeriodMin = periodReadOut<DesignKey::TriggerAnalyzerAnalyzer0PeriodMin>();
constinit const HandlerBinding SignalAnalyzer0PulseCount = readOut<DesignKey::TriggerAnalyzerAnalyzer0PulseCountSignalStatus>();
constinit const HandlerBinding SignalAnalyzer1PeriodCurrent = periodReadOut<DesignKey::TriggerAnalyzerAnalyzer1PeriodCurrent>();
constinit const HandlerBinding SignalAnalyzer1PeriodMax = periodReadOut<DesignKey::TriggerAnalyzerAnalyzer1PeriodMax>();
constinit const HandlerBinding SignalAnalyzer1PeriodMin = periodReadOut<DesignKey::TriggerAnalyzerAnalyzer1PeriodMin>();
constinit const HandlerBinding SignalAnalyzer1PulseCount = readOut<DesignKey::TriggerAnalyzerAnalyzer1PulseCountSignalStatus>();
constinit const HandlerBinding SignalAnalyzerPulseCountDifference{{}, getSignalAnalyzerPulseCountDifference};
constinit const HandlerBinding SignalAnalyzerClear{setSignalAnalyzerClear, getCached<&PortRecord::signalAnalyzerClear>};
// clang-format on

}  // namespace qvex::handlers
