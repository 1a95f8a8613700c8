// The area-trigger family: each camera port's trigger block (input, frame-rate
// generator with queue, pulse-form generators, monitoring) and the board's
// output routing. What the other families use of it: the steps that start-up
// uses to stop the trigger, the board's output words, the queue fill level,
// and the range updaters of the dividers and the software-trigger count.
#pragma once

#include <cstdint>

#include "handlers/Port.h"

namespace qvex::handlers {

// Trigger steps of a port's trigger block. Each performs its design writes in
// order and throws the first refused write, leaving the earlier ones in place.
// Holds the pulse-form generators (run false) or lets them run (run true).
void applyPulseFormGeneratorsRun(const Port& p, bool run);
void applyTriggerSelectExternal(const Port& p, bool external);
// Camera 1's slave mode: port 1 of the two-camera applets only.
void applyTriggerSynchronizeSlave(const Port& p, bool slave);
void applyPulseFormGeneratorsEnable(const Port& p, bool enable);
// Resets the missing-frame detection and clears the pulse-form generators.
void applyTriggerReset(const Port& p);
void applyTriggerDownscaleClear(const Port& p);
void applyGeneratorDownscaleClear(const Port& p);
// Starts the frame-rate generator without its queue (run true: the rate
// setter runs again with throwOnError set), or holds its queue cleared.
void reapplyTriggerGenerators(const Port& p, bool run);
// Starts the frame-rate generator with its queue.
void reapplyTriggerGeneratorsQueued(const Port& p);
// Start-up's stop of an area port's trigger: hold, generator off, release.
void stopTriggerAtStartup(const Port& p);

// Start step: the ten board-output words that both ports share (board GPO 0
// to 7, front GPO 0 and 1) take port 0's cached codes, which are their start
// values until a setter runs.
void startSharedOutputSelects(AppletState& state);

// FG_TRIGGERQUEUE_FILLLEVEL's getter: the pulses in the port's queue.
void getTriggerQueueFillLevel(Port& p, std::int32_t* out);

void updateTriggerInDownscaleMin(const Port& p) noexcept;
void updateTriggerInDownscalePhaseMax(const Port& p) noexcept;
void updateSendSoftwareTriggerMax(const Port& p) noexcept;
// Pulse-form generators 0 to 3; another generator changes nothing.
void updateTriggerPulseFormGenDownscaleMin(const Port& p, std::uint32_t generator) noexcept;
void updateTriggerPulseFormGenDownscalePhaseMax(const Port& p, std::uint32_t generator) noexcept;

}  // namespace qvex::handlers
