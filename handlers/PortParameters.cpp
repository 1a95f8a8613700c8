/*
 * Maps each SDK parameter name to the field of a port's PortParameters record that caches it.
 * buildFields assembles a table of accessors once: plain members go through field, and the
 * numbered groups (camera GPOs, trigger outputs, analyzers, custom events, pulse-form generators)
 * go through loops that spell out each name. recordField looks a name up in that table and applies
 * the accessor to the record it is given, so one table serves every port's record. The fields kept
 * beside the cached values, such as bayerOrder, the simulator widths and gaps and debugEntries,
 * have no entry, so no name reaches them.
 */
#include "handlers/PortParameters.h"

#include <functional>
#include <map>

namespace qvex {

namespace {

using Accessor = std::function<RecordFieldRef(PortParameters&)>;

// Turns a pointer to a member into an accessor that returns that member's address in whichever
// record it is called on. The address converts into RecordFieldRef, so a member whose type is not
// one of the variant's five pointer targets fails to compile here.
template <typename T>
Accessor field(T PortParameters::*member) {
    return [member](PortParameters& r) -> RecordFieldRef { return &(r.*member); };
}

// The std::less<> comparator makes the map transparent, which lets recordField look up a
// std::string_view without building a std::string.
std::map<std::string, Accessor, std::less<>> buildFields() {
    using P = PortParameters;
    // Each name here points at one plain member; lookups compare names exactly, case included.
    std::map<std::string, Accessor, std::less<>> f{
        {"FG_TIMEOUT", field(&P::timeout)},
        {"FG_DEBUGSOURCE", field(&P::debugSource)},
        {"FG_DEBUGINENABLE", field(&P::debugInEnable)},
        {"FG_DEBUGFILE", field(&P::debugFile)},
        {"FG_DEBUGINSERT", field(&P::debugInsert)},
        {"FG_DEBUGWRITEPIXEL", field(&P::debugWritePixel)},
        {"FG_DEBUGWRITEFLAG", field(&P::debugWriteFlag)},
        {"FG_DEBUGOUTENABLE", field(&P::debugOutEnable)},
        {"FG_DEBUGSAVECONFIG", field(&P::debugSaveConfig)},
        {"FG_PIXELFORMAT", field(&P::pixelFormat)},
        {"FG_CXP_TRIGGER_PACKET_MODE", field(&P::cxpTriggerPacketMode)},
        {"FG_VANTAGEPOINT", field(&P::vantagePoint)},
        {"FG_SENSORWIDTH", field(&P::sensorWidth)},
        {"FG_SENSORHEIGHT", field(&P::sensorHeight)},
        {"FG_WIDTH", field(&P::width)},
        {"FG_HEIGHT", field(&P::height)},
        {"FG_XOFFSET", field(&P::xOffset)},
        {"FG_YOFFSET", field(&P::yOffset)},
        {"FG_FORMAT", field(&P::format)},
        {"FG_BITALIGNMENT", field(&P::bitAlignment)},
        {"FG_CUSTOM_BIT_SHIFT_RIGHT", field(&P::customBitShiftRight)},
        {"FG_CAMERASIMULATOR_ENABLE", field(&P::cameraSimulatorEnable)},
        {"FG_CAMERASIMULATOR_WIDTH", field(&P::cameraSimulatorWidth)},
        {"FG_CAMERASIMULATOR_LINE_GAP", field(&P::cameraSimulatorLineGap)},
        {"FG_CAMERASIMULATOR_HEIGHT", field(&P::cameraSimulatorHeight)},
        {"FG_CAMERASIMULATOR_FRAME_GAP", field(&P::cameraSimulatorFrameGap)},
        {"FG_CAMERASIMULATOR_PATTERN", field(&P::cameraSimulatorPattern)},
        {"FG_CAMERASIMULATOR_PATTERN_OFFSET", field(&P::cameraSimulatorPatternOffset)},
        {"FG_CAMERASIMULATOR_ROLL", field(&P::cameraSimulatorRoll)},
        {"FG_CAMERASIMULATOR_SELECT_MODE", field(&P::cameraSimulatorSelectMode)},
        {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", field(&P::cameraSimulatorPixelFrequency)},
        {"FG_CAMERASIMULATOR_LINERATE", field(&P::cameraSimulatorLineRate)},
        {"FG_CAMERASIMULATOR_FRAMERATE", field(&P::cameraSimulatorFrameRate)},
        {"FG_CAMERASIMULATOR_TRIGGER_MODE", field(&P::cameraSimulatorTriggerMode)},
        {"FG_IMG_SELECT_PERIOD", field(&P::imgSelectPeriod)},
        {"FG_IMG_SELECT", field(&P::imgSelect)},
        {"FG_LUT_ENABLE", field(&P::lutEnable)},
        {"FG_LUT_TYPE", field(&P::lutType)},
        {"FG_LUT_VALUE_RED", field(&P::lutValueRed)},
        {"FG_LUT_VALUE_GREEN", field(&P::lutValueGreen)},
        {"FG_LUT_VALUE_BLUE", field(&P::lutValueBlue)},
        {"FG_LUT_VALUE", field(&P::lutValue)},
        {"FG_LUT_CUSTOM_FILE", field(&P::lutCustomFile)},
        {"FG_LUT_SAVE_FILE", field(&P::lutSaveFile)},
        {"FG_PROCESSING_OFFSET", field(&P::processingOffset)},
        {"FG_PROCESSING_GAIN", field(&P::processingGain)},
        {"FG_PROCESSING_GAMMA", field(&P::processingGamma)},
        {"FG_PROCESSING_INVERT", field(&P::processingInvert)},
        {"FG_SCALINGFACTOR_GREEN", field(&P::scalingFactorGreen)},
        {"FG_SCALINGFACTOR_RED", field(&P::scalingFactorRed)},
        {"FG_SCALINGFACTOR_BLUE", field(&P::scalingFactorBlue)},
        {"FG_AREATRIGGERMODE", field(&P::areaTriggerMode)},
        {"FG_TRIGGERSTATE", field(&P::triggerState)},
        {"FG_TRIGGER_FRAMESPERSECOND", field(&P::triggerFramesPerSecond)},
        {"FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR", field(&P::triggerExceededPeriodLimitsClear)},
        {"FG_TRIGGERIN_DEBOUNCE", field(&P::triggerInDebounce)},
        {"FG_TRIGGERIN_SRC", field(&P::triggerInSrc)},
        {"FG_TRIGGERIN_POLARITY", field(&P::triggerInPolarity)},
        {"FG_TRIGGERIN_DOWNSCALE", field(&P::triggerInDownscale)},
        {"FG_TRIGGERIN_DOWNSCALE_PHASE", field(&P::triggerInDownscalePhase)},
        {"FG_SENDSOFTWARETRIGGER", field(&P::sendSoftwareTrigger)},
        {"FG_TRIGGERIN_STATS_SOURCE", field(&P::triggerInStatsSource)},
        {"FG_TRIGGERIN_STATS_POLARITY", field(&P::triggerInStatsPolarity)},
        {"FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR", field(&P::triggerInStatsPulseCountClear)},
        {"FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR",
         field(&P::triggerInStatsMinMaxFrequencyClear)},
        {"FG_TRIGGER_MULTIPLY_PULSES", field(&P::triggerMultiplyPulses)},
        {"FG_TRIGGERQUEUE_MODE", field(&P::triggerQueueMode)},
        {"FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD",
         field(&P::triggerQueueFillLevelEventOnThreshold)},
        {"FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD",
         field(&P::triggerQueueFillLevelEventOffThreshold)},
        {"FG_TRIGGERCAMERA_OUT_SELECT", field(&P::triggerCameraOutSelect)},
        {"FG_TRIGGEROUT_STATS_SOURCE", field(&P::triggerOutStatsSource)},
        {"FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR", field(&P::triggerOutStatsPulseCountClear)},
        {"FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR", field(&P::missingCameraFrameResponseClear)},
        {"FG_TRIGGER_OUTPUT_EVENT_SELECT", field(&P::triggerOutputEventSelect)},
        {"FG_LINETRIGGERMODE", field(&P::lineTriggerMode)},
        {"FG_EXSYNCON", field(&P::exsyncOn)},
        {"FG_LINETRIGGERINSRC", field(&P::lineTriggerInSrc)},
        {"FG_LINETRIGGERINPOLARITY", field(&P::lineTriggerInPolarity)},
        {"FG_LINETRIGGERDEBOUNCING", field(&P::lineTriggerDebouncing)},
        {"FG_LINE_DOWNSCALE", field(&P::lineDownscale)},
        {"FG_LINE_DOWNSCALEINIT", field(&P::lineDownscaleInit)},
        {"FG_SHAFTENCODERON", field(&P::shaftEncoderOn)},
        {"FG_SHAFTENCODERMODE", field(&P::shaftEncoderMode)},
        {"FG_SHAFTENCODERINSRC", field(&P::shaftEncoderInSrc)},
        {"FG_SHAFTENCODERLEADING", field(&P::shaftEncoderLeading)},
        {"FG_SHAFTENCODER_COMPENSATION_ENABLE", field(&P::shaftEncoderCompensationEnable)},
        {"FG_SHAFTENCODER_COMPENSATION_COUNT", field(&P::shaftEncoderCompensationCount)},
        {"FG_LINEPERIODE", field(&P::linePeriode)},
        {"FG_LINEEXPOSURE", field(&P::lineExposure)},
        {"FG_EXSYNCPOLARITY", field(&P::exsyncPolarity)},
        {"FG_LINETRIGGERDELAY", field(&P::lineTriggerDelay)},
        {"FG_IMGTRIGGERMODE", field(&P::imgTriggerMode)},
        {"FG_IMGTRIGGERON", field(&P::imgTriggerOn)},
        {"FG_FLASHON", field(&P::flashOn)},
        {"FG_IMGTRIGGER_ASYNC_HEIGHT", field(&P::imgTriggerAsyncHeight)},
        {"FG_IMGTRIGGERINSRC", field(&P::imgTriggerInSrc)},
        {"FG_IMGTRIGGERINPOLARITY", field(&P::imgTriggerInPolarity)},
        {"FG_IMGTRIGGERGATEDELAY", field(&P::imgTriggerGateDelay)},
        {"FG_IMGTRIGGERDEBOUNCING", field(&P::imgTriggerDebouncing)},
        {"FG_FLASH_POLARITY", field(&P::flashPolarity)},
        {"FG_STROBEPULSEDELAY", field(&P::strobePulseDelay)},
        {"FG_SETSOFTWARETRIGGER", field(&P::setSoftwareTrigger)},
        {"FG_DIGIO_OUTPUT", field(&P::digioOutput)},
        {"FG_SIGNAL_ANALYZER_CLEAR", field(&P::signalAnalyzerClear)},
    };
    // Adds two entries for one source/polarity pair: the prefix plus "_SOURCE" and the prefix plus
    // "_POLARITY". select picks the SignalRouting out of a record and is copied into both
    // accessors. f is taken by reference, which holds because routing is only called before
    // buildFields returns. operator[] inserts a name or replaces an entry of the same name.
    auto routing = [&f](const std::string& prefix, auto select) {
        f[prefix + "_SOURCE"] = [select](PortParameters& r) -> RecordFieldRef {
            return &select(r).source;
        };
        f[prefix + "_POLARITY"] = [select](PortParameters& r) -> RecordFieldRef {
            return &select(r).polarity;
        };
    };
    // For example, "FG_TRIGGERCAMERA_SOURCE" yields &r.triggerCamera.source and
    // "FG_TRIGGERCAMERA_POLARITY" yields &r.triggerCamera.polarity.
    routing("FG_TRIGGERCAMERA", [](PortParameters& r) -> SignalRouting& { return r.triggerCamera; });
    // The bound 8 matches the sizes of triggerCameraGpo, triggerOutSelectGpo and triggerOutGpo.
    // Each accessor captures n by value, so it indexes the same element whenever it runs.
    for (std::size_t n = 0; n < 8; ++n) {
        const auto i = std::to_string(n);
        // The spellings differ by family: n = 3 gives "FG_TRIGGERCAMERA_GPO3" with no underscore
        // before the digit, but "FG_TRIGGEROUT_SELECT_GPO_3" and "FG_TRIGGEROUT_GPO_3_SOURCE" with
        // one.
        f["FG_TRIGGERCAMERA_GPO" + i] = [n](PortParameters& r) -> RecordFieldRef {
            return &r.triggerCameraGpo[n];
        };
        f["FG_TRIGGEROUT_SELECT_GPO_" + i] = [n](PortParameters& r) -> RecordFieldRef {
            return &r.triggerOutSelectGpo[n];
        };
        routing("FG_TRIGGEROUT_GPO_" + i,
                [n](PortParameters& r) -> SignalRouting& { return r.triggerOutGpo[n]; });
    }
    // The bound 2 matches triggerOutSelectFrontGpo, triggerOutFrontGpo, signalAnalyzer and
    // customSignalEvent. For instance, n = 1 gives "FG_SIGNAL_ANALYZER_1_POLARITY" for
    // &r.signalAnalyzer[1].polarity.
    for (std::size_t n = 0; n < 2; ++n) {
        const auto i = std::to_string(n);
        f["FG_TRIGGEROUT_SELECT_FRONT_GPO_" + i] = [n](PortParameters& r) -> RecordFieldRef {
            return &r.triggerOutSelectFrontGpo[n];
        };
        routing("FG_TRIGGEROUT_FRONT_GPO_" + i,
                [n](PortParameters& r) -> SignalRouting& { return r.triggerOutFrontGpo[n]; });
        routing("FG_SIGNAL_ANALYZER_" + i,
                [n](PortParameters& r) -> SignalRouting& { return r.signalAnalyzer[n]; });
        routing("FG_CUSTOM_SIGNAL_EVENT_" + i,
                [n](PortParameters& r) -> SignalRouting& { return r.customSignalEvent[n]; });
    }
    // Four pulse-form generators, one per element of pulseFormGenerators. The digit follows
    // "PULSEFORMGEN" directly, so n = 2 gives "FG_TRIGGER_PULSEFORMGEN2_DELAY" for
    // &r.pulseFormGenerators[2].delay and "FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE" for its
    // downscalePhase.
    for (std::size_t n = 0; n < 4; ++n) {
        const auto prefix = "FG_TRIGGER_PULSEFORMGEN" + std::to_string(n);
        f[prefix + "_DOWNSCALE"] = [n](PortParameters& r) -> RecordFieldRef {
            return &r.pulseFormGenerators[n].downscale;
        };
        f[prefix + "_DOWNSCALE_PHASE"] = [n](PortParameters& r) -> RecordFieldRef {
            return &r.pulseFormGenerators[n].downscalePhase;
        };
        f[prefix + "_DELAY"] = [n](PortParameters& r) -> RecordFieldRef {
            return &r.pulseFormGenerators[n].delay;
        };
        f[prefix + "_WIDTH"] = [n](PortParameters& r) -> RecordFieldRef {
            return &r.pulseFormGenerators[n].width;
        };
    }
    return f;
}

}  // namespace

// Returns the address of the named field inside record, so the pointer stays valid only as long as
// that record does; the variant's active pointer type tells the field's type. A name the table
// lacks, including a wrongly cased one, gives nullopt.
std::optional<RecordFieldRef> recordField(PortParameters& record, std::string_view name) {
    // The table is a function-local static, so it is built once, on the first call, and C++ makes
    // that first initialisation thread-safe. After that it is only read.
    static const auto fields = buildFields();
    const auto it = fields.find(name);
    if (it == fields.end()) {
        return std::nullopt;
    }
    // Calling the accessor copies nothing from the record; it only forms the field's address.
    return it->second(record);
}

}  // namespace qvex
