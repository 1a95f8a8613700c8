// Range updaters: each recomputes one limit of a port's parameter
// information from the port's current values, so that Fg_getParameterInfo
// and the XML show what the setters accept. An updater never fails the setter
// that runs it: a failure, a result that does not fit the limit's word, or a
// missing record leaves the limit as it was.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/FgQdxWrapperImpl.h"
#include "core/SdkId.h"
#include "handlers/Geometry.h"

namespace qvex {

namespace {

// Pulse-form generators; generator g's downscale id is generator 0's plus 4g,
// its phase id one above that.
constexpr std::uint32_t kPulseFormGenerators = 4;

constexpr std::int64_t kSimulatorHeightLimit = 65536;  // height plus frame gap
constexpr std::int64_t kQueuedSoftwareTriggers = 2040;
constexpr std::int32_t kInjectMonitor = 1;

enum class Word { Minimum, Maximum };

// An integer limit as a rule gives it, in 64 bits; none where the rule gives
// no number.
using Limit = std::optional<std::int64_t>;

// Truncates toward zero, so 1234.9 gives 1234. The bounds sit inside the int64 range, which keeps
// the cast defined. NaN and both infinities fail the test, so a rate of zero that divides to
// infinity yields no limit.
Limit truncated(double value) {
    // A double beyond 64 bits (or not a number) is no limit at all.
    if (!(value > -9.2e18 && value < 9.2e18)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

// A missing side makes the whole result missing rather than falling back to the other number. So
// smaller(100, none) is none, and the record keeps its old limit.
Limit smaller(Limit a, Limit b) {
    if (!a || !b) {
        return std::nullopt;
    }
    return std::min(*a, *b);
}

// Only UINT32 records are written, and only with a value in 0..4294967295. A negative result, such
// as a width room of -8, leaves the old limit in place.
void store(ParameterInfoNode& node, Word word, Limit value) {
    if (!value || node.kind != PARAMETER_INFO_UINT32 || *value < 0 ||
        *value > std::numeric_limits<std::uint32_t>::max()) {
        return;
    }
    // The unsigned value is stored through the int32 field by bit pattern. For example, 3000000000
    // lands as -1294967296 and reads back as 3000000000 when taken as unsigned.
    const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    (word == Word::Minimum ? node.value.int32Limits.minimum : node.value.int32Limits.maximum) = v;
}

// A rate maximum is at least the smallest positive double, also where the
// quotient is not a number; one that is not finite is no limit.
void store(ParameterInfoNode& node, Word, double value) {
    // Zero, negative and NaN quotients all become DBL_MIN. A quotient of +infinity survives this
    // line and is then rejected by the finiteness test.
    const double v = std::isnan(value) ? DBL_MIN : std::max(value, DBL_MIN);
    // This overload always writes the maximum and ignores the Word argument. Records of any other
    // kind are left alone.
    if (node.kind == PARAMETER_INFO_DOUBLE && std::isfinite(v)) {
        node.value.doubleLimits.maximum = v;
    }
}

// Looks the record up first, then computes; whatever the computation throws
// ends the update.
template <typename Compute>
void updateLimit(ParameterInfoNode* node, Word word, Compute&& compute) noexcept {
    // With no record, compute never runs, so the port's values are not even read.
    if (node == nullptr) {
        return;
    }
    // Both the computation and the store sit inside the try. Because of this, the noexcept
    // updaters never let an exception escape into the setter.
    try {
        store(*node, word, compute());
    } catch (...) {
        // The limit stays as it was; the setter carries on.
    }
}

// Output bits of an FG_FORMAT value, none for a value outside the table.
Limit formatBits(std::int32_t format) {
    // Format codes that share an output width share a case. Any code not listed gives none, which
    // leaves the dependent limit unchanged.
    switch (format) {
        case 8:
            return 1;
        case 2:
        case 3:
        case 50:
            return 8;
        case 5:
        case 21:
            return 10;
        case 7:
        case 22:
            return 12;
        case 9:
        case 23:
            return 14;
        case 1:
        case 6:
            return 16;
        case 4:
        case 20:
            return 32;
        default:
            return std::nullopt;
    }
}

// The simulator's values as its getters report them: the applied width, the
// gaps that the select mode keeps, the rates last set.
struct SimulatorValues {
    // Select mode as the code uses it. Mode 0 keeps both gaps. Mode 1 keeps only the frame gap,
    // and the width is bounded by the line rate. Mode 2 keeps neither gap and is bounded by the
    // frame rate.
    std::int32_t mode;
    std::int64_t width;
    std::int64_t lineGap;
    // The height field is read as an unsigned 32-bit value before it is widened to 64 bits.
    std::int64_t height;
    std::int64_t frameGap;
    double lineRate;
    double frameRate;
};

// Gaps that the mode does not keep read as 0 whatever their fields hold. For example, in mode 1 a
// stored line gap of 20 gives lineGap 0.
SimulatorValues simulatorValues(const PortParameters& r) {
    const auto mode = r.cameraSimulatorSelectMode;
    return {mode,
            r.simulatorWidth,
            mode == 0 ? std::int64_t{r.simulatorLineGap} : 0,
            static_cast<std::uint32_t>(r.cameraSimulatorHeight),
            mode == 2 ? 0 : std::int64_t{r.simulatorFrameGap},
            r.cameraSimulatorLineRate,
            r.cameraSimulatorFrameRate};
}

// The walk is depth first along each sibling chain through next. Categories themselves never
// match. The first non-category whose id equals the wanted id is returned.
const ParameterInfoNode* searchTree(const ParameterInfoNode* node, std::int32_t id,
                                    std::set<const ParameterInfoNode*>& seen) {
    // The seen set ends a tree whose links run in a circle.
    for (; node != nullptr && seen.insert(node).second; node = node->next) {
        if (node->kind != PARAMETER_INFO_CATEGORY) {
            if (node->id == id) {
                return node;
            }
            continue;
        }
        const auto& category = node->value.category;
        // A category with null children or a childCount of 0 or less contributes nothing beyond
        // its next link.
        for (std::int32_t i = 0; category.children != nullptr && i < category.childCount; ++i) {
            const ParameterInfoNode* child = category.children[i];
            // A direct child is matched before the seen check that the recursion applies. So a
            // matching child is found even if it was already visited through another path.
            if (child != nullptr && child->kind != PARAMETER_INFO_CATEGORY && child->id == id) {
                return child;
            }
            // The recursion also walks the child's own next chain, not just its subtree.
            if (const auto* found = searchTree(child, id, seen)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

const ParameterInfoNode* FgQdxWrapperImpl::findDesignTreeNodeById(const ParameterInfoNode* root,
                                                                  std::int32_t id) {
    // Each lookup starts with an empty seen set, so one search cannot hide nodes from the next.
    std::set<const ParameterInfoNode*> seen;
    return searchTree(root, id, seen);
}

// ---- geometry -------------------------------------------------------------------

void FgQdxWrapperImpl::updateGeometryLimits(std::uint32_t port, unsigned limits) noexcept {
    using Updater = void (FgQdxWrapperImpl::*)(std::uint32_t) noexcept;
    // Each bit set in limits picks one entry, and the entries run in table order. Bits that match
    // no entry are ignored.
    static constexpr std::pair<GeometryLimit, Updater> kUpdaters[] = {
        {SensorWidthMax, &FgQdxWrapperImpl::updateSensorWidthMax},
        {SensorHeightMax, &FgQdxWrapperImpl::updateSensorHeightMax},
        {WidthMax, &FgQdxWrapperImpl::updateWidthMax},
        {HeightMax, &FgQdxWrapperImpl::updateHeightMax},
        {XOffsetMax, &FgQdxWrapperImpl::updateXOffsetMax},
        {YOffsetMax, &FgQdxWrapperImpl::updateYOffsetMax},
    };
    for (const auto& [limit, update] : kUpdaters) {
        if ((limits & limit) != 0) {
            (this->*update)(port);
        }
    }
}

void FgQdxWrapperImpl::updateSensorWidthMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_SENSORWIDTH), Word::Maximum,
                [&]() -> Limit {
                    const auto g = regionOf(record(port));
                    return sensorWidthCap(port, g, knownBitsPerPixel(g));
                });
}

void FgQdxWrapperImpl::updateSensorHeightMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_SENSORHEIGHT), Word::Maximum,
                [&]() -> Limit {
                    const auto g = regionOf(record(port));
                    return sensorHeightCap(port, g, knownBitsPerPixel(g));
                });
}

void FgQdxWrapperImpl::updateWidthMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_WIDTH), Word::Maximum,
                [&]() -> Limit {
                    const auto g = regionOf(record(port));
                    // The same horizontal room is paired with the x offset here and with the width
                    // in updateXOffsetMax, so each of these two limits depends on the other's
                    // current value.
                    return roomLeft(horizontalRoom(port, g, knownBitsPerPixel(g)), g.xOffset);
                });
}

void FgQdxWrapperImpl::updateXOffsetMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_XOFFSET), Word::Maximum,
                [&]() -> Limit {
                    const auto g = regionOf(record(port));
                    return roomLeft(horizontalRoom(port, g, knownBitsPerPixel(g)), g.width);
                });
}

void FgQdxWrapperImpl::updateHeightMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_HEIGHT), Word::Maximum,
                [&]() -> Limit {
                    const auto g = regionOf(record(port));
                    // Vertical room is paired with the y offset here and with the height in
                    // updateYOffsetMax.
                    return verticalRoom(g, g.yOffset);
                });
}

void FgQdxWrapperImpl::updateYOffsetMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_YOFFSET), Word::Maximum,
                [&]() -> Limit {
                    const auto g = regionOf(record(port));
                    return verticalRoom(g, g.height);
                });
}

// ---- output format -----------------------------------------------------------------

void FgQdxWrapperImpl::updateCustomBitShiftRightMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_CUSTOM_BIT_SHIFT_RIGHT),
                Word::Maximum, [&]() -> Limit {
                    const auto bits = formatBits(record(port).format);
                    // The shift maximum is one below the output bits. A 12-bit format gives 11,
                    // and the 1-bit format gives 0.
                    return bits ? Limit{*bits - 1} : std::nullopt;
                });
}

// ---- camera simulator --------------------------------------------------------------
// R is the simulator's highest pixel rate, K its line overhead (a clock's
// pixels), W its limit of width plus line gap.

void FgQdxWrapperImpl::updateCameraSimulatorWidthMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_CAMERASIMULATOR_WIDTH), Word::Maximum,
                [&]() -> Limit {
                    const auto s = simulatorValues(record(port));
                    const auto& sim = description_.cameraSimulator;
                    // Outside mode 0 the line gap is already 0, so the overhead is just K.
                    const double overhead = static_cast<double>(s.lineGap) + sim.pixelsPerClock;
                    // In mode 0 only the line gap is subtracted. For example, with W 8192 and a
                    // line gap of 32, the result is 8160.
                    Limit limit = std::int64_t{sim.widthLimit} - s.lineGap;
                    if (s.mode == 1) {
                        // Take R = 400e6, a line rate of 100000 and K = 8. Then R/lineRate is
                        // 4000, minus 8 gives 3992, and min(8192, 3992) = 3992. A line rate of 0
                        // divides to infinity, so the limit stays unchanged.
                        limit = smaller(limit, truncated(sim.maxPixelRate / s.lineRate - overhead));
                    } else if (s.mode == 2) {
                        // Mode 2 spreads R over height times frame rate. With a height of 1000 and
                        // a rate of 100, R/1e5 = 4000, and minus K gives 3992.
                        limit = smaller(
                            limit, truncated(sim.maxPixelRate /
                                                 (static_cast<double>(s.height) * s.frameRate) -
                                             overhead));
                    }
                    return limit;
                });
}

void FgQdxWrapperImpl::updateCameraSimulatorLineGapMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_CAMERASIMULATOR_LINE_GAP), Word::Maximum,
                [&]() -> Limit {
                    const auto s = simulatorValues(record(port));
                    const auto& sim = description_.cameraSimulator;
                    // Take W 8192 and a width of 4000, which gives a room of 4192.
                    const Limit room = std::int64_t{sim.widthLimit} - s.width;
                    if (s.mode == 1) {
                        // Here R/lineRate - width - K may go negative. For example, 4000 - 4000 -
                        // 8 = -8, which store rejects, so the old maximum stays.
                        return smaller(
                            room, truncated(sim.maxPixelRate / s.lineRate -
                                            static_cast<double>(s.width) - sim.pixelsPerClock));
                    }
                    // Mode 2 keeps no line gap, so its maximum is 0.
                    return s.mode == 2 ? Limit{0} : room;
                });
}

void FgQdxWrapperImpl::updateCameraSimulatorHeightMax(std::uint32_t port) noexcept {
    updateLimit(
        parameterNode(static_cast<std::int32_t>(port), sdk::FG_CAMERASIMULATOR_HEIGHT), Word::Maximum,
        [&]() -> Limit {
            const auto s = simulatorValues(record(port));
            const auto& sim = description_.cameraSimulator;
            // Mode 2 reads the frame gap as 0, so its room is the full 65536.
            const Limit room = kSimulatorHeightLimit - s.frameGap;
            if (s.mode != 2) {
                return room;
            }
            // With a width of 4000, K 8 and a frame rate of 100: 400e6/(4008*100) ≈ 998.0, which
            // gives 998.
            return smaller(
                room, truncated(sim.maxPixelRate /
                                (static_cast<double>(s.width + sim.pixelsPerClock) * s.frameRate)));
        });
}

void FgQdxWrapperImpl::updateCameraSimulatorFrameGapMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_CAMERASIMULATOR_FRAME_GAP), Word::Maximum,
                [&]() -> Limit {
                    const auto s = simulatorValues(record(port));
                    // Only mode 0 keeps a frame gap. A height above 65536 gives a negative value,
                    // which store drops.
                    return s.mode == 0 ? kSimulatorHeightLimit - s.height : 0;
                });
}

void FgQdxWrapperImpl::updateCameraSimulatorLineRateMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_CAMERASIMULATOR_LINERATE), Word::Maximum,
                [&] {
                    const auto s = simulatorValues(record(port));
                    const auto& sim = description_.cameraSimulator;
                    // The pixel rate is divided by the width plus K, ignoring the line gap.
                    // 400e6/4008 ≈ 99800.4. If the width plus K is 0, the quotient is infinite
                    // (for R > 0) and is not stored.
                    return sim.maxPixelRate / static_cast<double>(s.width + sim.pixelsPerClock);
                });
}

void FgQdxWrapperImpl::updateCameraSimulatorFrameRateMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_CAMERASIMULATOR_FRAMERATE),
                Word::Maximum, [&] {
                    const auto s = simulatorValues(record(port));
                    const auto& sim = description_.cameraSimulator;
                    // Same as the line rate, further divided by the height and ignoring both gaps.
                    // 400e6/(4008*1000) ≈ 99.8.
                    return sim.maxPixelRate / (static_cast<double>(s.width + sim.pixelsPerClock) *
                                               static_cast<double>(s.height));
                });
}

// ---- trigger dividers and queue ------------------------------------------------------

namespace {

// The phase of a divider runs below its downscale.
Limit downscaleMinimum(std::int32_t phase) {
    // A phase of 3 makes 4 the smallest downscale.
    return std::int64_t{phase} + 1;
}
Limit phaseMaximum(std::int32_t downscale) {
    // A downscale of 0 or 1 allows only phase 0. A downscale of 5 allows phases up to 4. A
    // negative downscale yields a negative maximum, which store drops.
    return downscale == 0 || downscale == 1 ? 0 : std::int64_t{downscale} - 1;
}

}  // namespace

// This pair reads each other's parameter: setting the phase moves the downscale minimum, and
// setting the downscale moves the phase maximum.
void FgQdxWrapperImpl::updateTriggerInDownscaleMin(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_TRIGGERIN_DOWNSCALE),
                Word::Minimum,
                [&] { return downscaleMinimum(record(port).triggerInDownscalePhase); });
}

void FgQdxWrapperImpl::updateTriggerInDownscalePhaseMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_TRIGGERIN_DOWNSCALE_PHASE),
                Word::Maximum, [&] { return phaseMaximum(record(port).triggerInDownscale); });
}

void FgQdxWrapperImpl::updateSendSoftwareTriggerMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_SENDSOFTWARETRIGGER),
                Word::Maximum, [&]() -> Limit {
                    // Queue mode 1 allows up to 2040 pending software triggers. Every other mode
                    // allows 1.
                    return record(port).triggerQueueMode == 1 ? kQueuedSoftwareTriggers : 1;
                });
}

void FgQdxWrapperImpl::updateTriggerPulseFormGenDownscaleMin(std::uint32_t port,
                                                             std::uint32_t generator) noexcept {
    // This check runs before the id is built and before pulseFormGenerators is indexed.
    if (generator >= kPulseFormGenerators) {
        return;
    }
    // Generator ids are four apart, so generator 2 uses the generator 0 id plus 8.
    const auto id = sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE + 4 * static_cast<std::int32_t>(generator);
    updateLimit(parameterNode(static_cast<std::int32_t>(port), id), Word::Minimum, [&] {
        return downscaleMinimum(record(port).pulseFormGenerators[generator].downscalePhase);
    });
}

void FgQdxWrapperImpl::updateTriggerPulseFormGenDownscalePhaseMax(
    std::uint32_t port, std::uint32_t generator) noexcept {
    if (generator >= kPulseFormGenerators) {
        return;
    }
    // The phase id is one above the generator's downscale id, so generator 2's phase is the base
    // plus 9.
    const auto id = sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE + 4 * static_cast<std::int32_t>(generator) + 1;
    updateLimit(parameterNode(static_cast<std::int32_t>(port), id), Word::Maximum, [&] {
        return phaseMaximum(record(port).pulseFormGenerators[generator].downscale);
    });
}

// ---- debug ---------------------------------------------------------------------------

void FgQdxWrapperImpl::updateDebugOutPixelMax(std::uint32_t port) noexcept {
    updateLimit(parameterNode(static_cast<std::int32_t>(port), sdk::FG_DEBUGOUTPIXEL), Word::Maximum,
                [&]() -> Limit {
                    const auto& r = record(port);
                    // Casting to unsigned turns a negative source into a huge index, so it fails
                    // the bound check below.
                    const auto source = static_cast<std::uint32_t>(r.debugSource);
                    if (source >= r.debugEntries.size()) {
                        return std::nullopt;  // no source of the table is selected
                    }
                    const auto& entry = r.debugEntries[source];
                    if (entry.kind != kInjectMonitor) {
                        return 0;  // only a monitoring source reports pixels
                    }
                    const auto name =
                        "Device1_Process" + std::to_string(port) + "_" + entry.path + "_PixelValue";
                    const auto id = designParameterIdByName(name.c_str());
                    // Ids below 1 are treated as not found, and the runtime tree is not searched
                    // for them.
                    const auto* node =
                        id < 1 ? nullptr : findDesignTreeNodeById(runtimeGetParameterInfo(), id);
                    // A monitoring source with no matching design record reports a maximum of 0.
                    if (node == nullptr) {
                        return 0;
                    }
                    switch (node->kind) {
                        case PARAMETER_INFO_UINT32:
                        case PARAMETER_INFO_INT32:
                            // The 32-bit maximum is read as unsigned, so a stored -1 gives
                            // 4294967295, which still fits the limit's word.
                            return static_cast<std::uint32_t>(node->value.int32Limits.maximum);
                        case PARAMETER_INFO_UINT64:
                        case PARAMETER_INFO_INT64:
                            // A 64-bit maximum outside 0..4294967295 is dropped by store, so the
                            // old limit stays.
                            return node->value.int64Limits.maximum;
                        default:
                            return 0;
                    }
                });
}

}  // namespace qvex
