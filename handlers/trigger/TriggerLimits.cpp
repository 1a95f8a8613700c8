// The range updaters of the area trigger's dividers and queue.
#include <cstdint>

#include "handlers/Limits.h"
#include "handlers/trigger/AreaTrigger.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

namespace {

// Pulse-form generators; generator g's downscale id is generator 0's plus 4g,
// its phase id one above that.
constexpr std::uint32_t kPulseFormGenerators = 4;
constexpr std::int64_t kQueuedSoftwareTriggers = 2040;

// The phase of a divider runs below its downscale.
Limit downscaleMinimum(std::int32_t phase) {
    // The phase is widened to 64 bits before the increment, so even the largest int32 phase yields
    // a minimum without overflow; for example, phase 3 gives a downscale minimum of 4.
    return std::int64_t{phase} + 1;
}
Limit phaseMaximum(std::int32_t downscale) {
    // A downscale of 0 or 1 allows only phase 0; otherwise the maximum phase is one below the
    // downscale, so downscale 5 allows phases 0 to 4.
    return downscale == 0 || downscale == 1 ? 0 : std::int64_t{downscale} - 1;
}

std::int32_t pulseFormGenDownscaleId(std::uint32_t generator) {
    // Generator ids are spaced 4 apart; for example, generator 2 has its downscale id at the base
    // id plus 8 and its phase id at the base plus 9.
    return sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE + 4 * static_cast<std::int32_t>(generator);
}

}  // namespace

void updateTriggerInDownscaleMin(const Port& p) noexcept {
    // The bound is computed from the phase in the port record, so it follows the last stored phase
    // and not the one in the design.
    updateLimit(p.node(sdk::FG_TRIGGERIN_DOWNSCALE), Word::Minimum,
                [&] { return downscaleMinimum(p.record.triggerInDownscalePhase); });
}

void updateTriggerInDownscalePhaseMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_TRIGGERIN_DOWNSCALE_PHASE), Word::Maximum,
                [&] { return phaseMaximum(p.record.triggerInDownscale); });
}

void updateSendSoftwareTriggerMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_SENDSOFTWARETRIGGER), Word::Maximum, [&]() -> Limit {
        // Queue mode 1 raises the maximum count to 2040; any other mode allows one pulse per send.
        return p.record.triggerQueueMode == 1 ? kQueuedSoftwareTriggers : 1;
    });
}

void updateTriggerPulseFormGenDownscaleMin(const Port& p, std::uint32_t generator) noexcept {
    // Indices 4 and above would index past the record's per-generator arrays and the four id
    // blocks, so they leave every limit unchanged.
    if (generator >= kPulseFormGenerators) {
        return;
    }
    updateLimit(p.node(pulseFormGenDownscaleId(generator)), Word::Minimum,
                [&] { return downscaleMinimum(p.record.pulseFormGenDownscalePhase[generator]); });
}

void updateTriggerPulseFormGenDownscalePhaseMax(const Port& p, std::uint32_t generator) noexcept {
    if (generator >= kPulseFormGenerators) {
        return;
    }
    // The phase id sits one above the generator's downscale id.
    updateLimit(p.node(pulseFormGenDownscaleId(generator) + 1), Word::Maximum,
                [&] { return phaseMaximum(p.record.pulseFormGenDownscale[generator]); });
}

}  // namespace qvex::handlers
