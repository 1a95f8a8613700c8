// The steps through which trigger mode and state changes, and start-up,
// start, stop and reset a port's trigger block. They cache nothing and roll
// nothing back: a refused write ends the step with the earlier writes done.
#include <cstdint>

#include "handlers/trigger/AreaTrigger.h"
#include "handlers/trigger/TriggerBlock.h"

namespace qvex::handlers {

using applet::DesignKey;
using trigger::writeWord;

namespace {

std::uint32_t flag(bool on) {
    return on ? 1u : 0u;
}

// The frame-rate generator starts from a cleared queue with its period
// applied again.
void startGenerator(const Port& p, bool queued) {
    writeWord(p, DesignKey::TriggerTriggerCamGeneratorsClearQueuePulseMode, 1);
    writeWord(p, DesignKey::TriggerTriggerCamGeneratorsEnableQueueSelect, flag(queued));
    trigger::reapplyRate(p);
    writeWord(p, DesignKey::TriggerTriggerCamPulseFormGeneratorsEnableSelect, 1);
    writeWord(p, DesignKey::TriggerTriggerCamGeneratorsClearQueuePulseMode, 0);
}

}  // namespace

void applyPulseFormGeneratorsRun(const Port& p, bool run) {
    writeWord(p, DesignKey::TriggerTriggerCamPulseFormGeneratorsClearMode, run ? 0u : 1u);
}

void applyTriggerSelectExternal(const Port& p, bool external) {
    writeWord(p, DesignKey::TriggerTriggerCamTriggerModeSelectExternalSelect, flag(external));
}

void applyTriggerSynchronizeSlave(const Port& p, bool slave) {
    writeWord(p, DesignKey::TriggerTriggerCamSynchronizeSlaveModeSelect, flag(slave));
}

void applyPulseFormGeneratorsEnable(const Port& p, bool enable) {
    writeWord(p, DesignKey::TriggerTriggerCamPulseFormGeneratorsEnableSelect, flag(enable));
}

void applyTriggerReset(const Port& p) {
    writeWord(p, DesignKey::TriggerMonitoringCheckForMissingFrameCamResetMissingMode, 2);
    writeWord(p, DesignKey::TriggerTriggerCamPulseFormGeneratorsClearMode, 2);
}

void applyTriggerDownscaleClear(const Port& p) {
    writeWord(p, DesignKey::TriggerTriggerCamDownscaleClearMode, 2);
}

void applyGeneratorDownscaleClear(const Port& p) {
    writeWord(p, DesignKey::TriggerTriggerCamGeneratorsClearDownscaleMode, 2);
}

void reapplyTriggerGenerators(const Port& p, bool run) {
    if (run) {
        startGenerator(p, false);
    } else {
        // Holds the queue cleared.
        writeWord(p, DesignKey::TriggerTriggerCamGeneratorsClearQueuePulseMode, 1);
    }
}

void reapplyTriggerGeneratorsQueued(const Port& p) {
    startGenerator(p, true);
}

void stopTriggerAtStartup(const Port& p) {
    applyPulseFormGeneratorsRun(p, false);
    reapplyTriggerGenerators(p, false);
    applyPulseFormGeneratorsRun(p, true);
}

}  // namespace qvex::handlers
