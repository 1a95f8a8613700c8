// The per-port record: the last accepted value of every SDK parameter of one
// port. The member initialisers are the start values of the two-port area
// Bayer applet; an applet's description overrides those that differ. The
// record holds the fields of every applet family; an applet reaches only the
// fields of its own parameters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qvex {

struct PulseFormGeneratorFields {
    std::int32_t downscale = 1;
    std::int32_t downscalePhase = 0;
    double delay = 0.0;
    double width = 4.0;
};

struct SignalRouting {
    std::int32_t source = 0;
    std::int32_t polarity = 1;
};

// A debug module of a camera process as the design describes it.
struct DebugEntry {
    std::int32_t kind = 0;  // 0 Inject, 1 InjectMonitor
    std::string name;
    std::string path;       // the module's path inside its design-parameter names
};

struct PortParameters {
    std::int32_t timeout = 1000000;
    std::int32_t debugSource = 0;
    std::int32_t debugInEnable = 0;
    std::string debugFile;
    std::int32_t debugInsert = 1;
    std::uint64_t debugWritePixel = 0;
    std::int32_t debugWriteFlag = 0;
    std::int32_t debugOutEnable = 0;
    std::string debugSaveConfig;
    std::int32_t pixelFormat = 785;
    std::int32_t cxpTriggerPacketMode = 0;
    std::int32_t vantagePoint = 0;
    std::int32_t sensorWidth = 1024;
    std::int32_t sensorHeight = 1024;
    std::int32_t width = 1024;
    std::int32_t height = 1024;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::int32_t format = 2;
    std::int32_t bitAlignment = 1;
    std::int32_t customBitShiftRight = 0;
    std::int32_t cameraSimulatorEnable = 0;
    std::int32_t cameraSimulatorWidth = 1024;
    std::int32_t cameraSimulatorLineGap = 0;
    std::int32_t cameraSimulatorHeight = 1024;
    std::int32_t cameraSimulatorFrameGap = 0;
    std::int32_t cameraSimulatorPattern = 3;
    std::int32_t cameraSimulatorPatternOffset = 0;
    std::int32_t cameraSimulatorRoll = 1;
    std::int32_t cameraSimulatorSelectMode = 2;
    double cameraSimulatorPixelFrequency = 40.0;
    double cameraSimulatorLineRate = 10240.0;
    double cameraSimulatorFrameRate = 10.0;
    std::int32_t cameraSimulatorTriggerMode = 0;
    std::int32_t imgSelectPeriod = 1;
    std::int32_t imgSelect = 0;
    std::int32_t lutEnable = 0;
    std::int32_t lutType = 3;
    // One table per colour channel (red, green, blue), or the gray table alone.
    std::vector<std::uint32_t> lutValueRed;
    std::vector<std::uint32_t> lutValueGreen;
    std::vector<std::uint32_t> lutValueBlue;
    std::vector<std::uint32_t> lutValue;
    std::string lutCustomFile;
    std::string lutSaveFile;
    double processingOffset = 0.0;
    double processingGain = 1.0;
    double processingGamma = 1.0;
    std::int32_t processingInvert = 0;
    double scalingFactorGreen = 1.0;
    double scalingFactorRed = 1.0;
    double scalingFactorBlue = 1.0;

    // Area trigger.
    std::int32_t areaTriggerMode = 1;
    std::int32_t triggerState = 2;
    double triggerFramesPerSecond = 8.0;
    std::int32_t triggerExceededPeriodLimitsClear = 1;
    double triggerInDebounce = 1.0;
    std::int32_t triggerInSrc = 0;
    std::int32_t triggerInPolarity = 0;
    std::int32_t triggerInDownscale = 1;
    std::int32_t triggerInDownscalePhase = 0;
    std::int32_t sendSoftwareTrigger = 1;
    std::int32_t triggerInStatsSource = 0;
    std::int32_t triggerInStatsPolarity = 0;
    std::int32_t triggerInStatsPulseCountClear = 1;
    std::int32_t triggerInStatsMinMaxFrequencyClear = 1;
    std::int32_t triggerMultiplyPulses = 1;
    std::int32_t triggerQueueMode = 0;
    std::int32_t triggerQueueFillLevelEventOnThreshold = 2047;
    std::int32_t triggerQueueFillLevelEventOffThreshold = 2;
    std::array<PulseFormGeneratorFields, 4> pulseFormGenerators{};
    std::int32_t triggerCameraOutSelect = 0;
    std::array<std::int32_t, 8> triggerCameraGpo{4, 4, 4, 4, 4, 4, 4, 4};
    std::array<std::int32_t, 8> triggerOutSelectGpo{60, 61, 5, 5, 6, 7, 5, 5};
    std::array<std::int32_t, 2> triggerOutSelectFrontGpo{60, 64};
    std::int32_t triggerOutStatsSource = 0;
    std::int32_t triggerOutStatsPulseCountClear = 1;
    std::int32_t missingCameraFrameResponseClear = 1;
    std::int32_t triggerOutputEventSelect = 0;

    // Line trigger.
    std::int32_t lineTriggerMode = 1;
    std::int32_t exsyncOn = 1;
    std::int32_t lineTriggerInSrc = 1;
    std::int32_t lineTriggerInPolarity = 0;
    double lineTriggerDebouncing = 0.112;
    std::int32_t lineDownscale = 1;
    std::int32_t lineDownscaleInit = 1;
    std::int32_t shaftEncoderOn = 0;
    std::int32_t shaftEncoderMode = 1;
    std::int32_t shaftEncoderInSrc = 2;
    std::int32_t shaftEncoderLeading = 0;
    std::int32_t shaftEncoderCompensationEnable = 1;
    std::int32_t shaftEncoderCompensationCount = 0;
    double linePeriode = 200.0;
    double lineExposure = 19.0;
    std::int32_t exsyncPolarity = 1;
    double lineTriggerDelay = 0.0;
    std::int32_t imgTriggerMode = 0;
    std::int32_t imgTriggerOn = 1;
    std::int32_t flashOn = 1;
    std::int32_t imgTriggerAsyncHeight = 1024;
    std::int32_t imgTriggerInSrc = 0;
    std::int32_t imgTriggerInPolarity = 0;
    std::int32_t imgTriggerGateDelay = 0;
    double imgTriggerDebouncing = 0.112;
    std::int32_t flashPolarity = 1;
    std::int32_t strobePulseDelay = 0;
    std::int32_t setSoftwareTrigger = 0;
    SignalRouting triggerCamera{2000, 1};
    std::array<SignalRouting, 8> triggerOutGpo{
        {{2002, 1}, {2001, 1}, {2000, 1}, {5, 1}, {2012, 1}, {2011, 1}, {2010, 1}, {5, 1}}};
    std::array<SignalRouting, 2> triggerOutFrontGpo{{{2002, 1}, {2001, 1}}};
    std::int32_t digioOutput = 3;
    std::array<SignalRouting, 2> signalAnalyzer{{{2000, 1}, {2100, 1}}};
    std::int32_t signalAnalyzerClear = 1;
    std::array<SignalRouting, 2> customSignalEvent{{{2000, 1}, {2002, 1}}};

    // Beside the cached values: what start-up reads from the design and the
    // applies keep. No SDK name reaches these and setters never roll them back.
    std::int32_t bayerOrder = 2;  // the Bayer order last applied (Bayer applets)
    // The camera simulator's width and gaps as last applied.
    std::uint32_t simulatorWidth = 1024;
    std::uint32_t simulatorLineGap = 0;
    std::uint32_t simulatorFrameGap = 0;
    std::vector<DebugEntry> debugEntries;
};

// Board values both ports share: the area applets' output selects, and the
// line applets' routing of the ten outputs, two analyzers and two custom
// events (in that order).
struct SharedTriggerBlock {
    std::array<std::int32_t, 10> outputSelects{};
    std::array<SignalRouting, 14> lineRouting{};
};

// A field of the record, found by its SDK name.
using RecordFieldRef = std::variant<std::int32_t*, std::uint64_t*, double*, std::string*,
                                    std::vector<std::uint32_t>*>;

// The field that caches the named SDK parameter, or nullopt for a name the
// record does not hold.
std::optional<RecordFieldRef> recordField(PortParameters& record, std::string_view name);

}  // namespace qvex
