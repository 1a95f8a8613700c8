// The area trigger's mode (where the pulses come from) and state (running or
// stopped), and the software trigger. A change of either runs the trigger
// steps of the transition from the old pair to the new one, then opens the
// port's trigger parameters again; only external mode keeps the software
// trigger closed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/trigger/AreaTrigger.h"
#include "handlers/trigger/TriggerBlock.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;

namespace trigger {

namespace {

enum class Step : std::uint8_t {
    Hold,
    Release,
    ExtOn,
    ExtOff,
    SlaveOn,
    SlaveOff,
    EnableOn,
    EnableOff,
    Reset,
    GenOn,
    GenOff,
    // downscale clear; queue start; generators clear downscale; reset; release
    Restart,
};

struct Steps {
    std::array<Step, 6> list{};
    std::size_t count = 0;

    constexpr Steps() = default;
    constexpr Steps(std::initializer_list<Step> steps) {
        for (const Step s : steps) {
            list[count++] = s;
        }
    }
};

using enum Step;

// Modes 1 generator, 2 external, 4 software, and 3 synchronized (camera 1
// slaved to camera 0; port 1 of the two-camera applets only), in this order.
constexpr std::array<std::int32_t, 4> kModes = {1, 2, 4, 3};
constexpr std::size_t kNoMode = kModes.size();

constexpr std::size_t modeIndex(std::int32_t mode) {
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        if (kModes[i] == mode) {
            return i;
        }
    }
    return kNoMode;
}

using ModeTable = std::array<std::array<Steps, 4>, 4>;  // [old mode][new mode]

// A change of mode while the trigger runs.
constexpr ModeTable kActiveModeChange = {{
    {{{}, {Hold, Restart, ExtOn}, {Hold, Restart}, {Hold, SlaveOn, Reset, Release, EnableOn}}},
    {{{ExtOff, Hold, Reset, Release, GenOn},
      {},
      {ExtOff, Hold, Restart},
      {ExtOff, Hold, SlaveOn, Reset, Release, EnableOn}}},
    {{{Hold, Reset, Release, GenOn},
      {Hold, Restart, ExtOn},
      {},
      {Hold, SlaveOn, Reset, Release, EnableOn}}},
    {{{Hold, SlaveOff, Reset, Release, GenOn},
      {Hold, SlaveOff, Restart, ExtOn},
      {Hold, SlaveOff, Restart},
      {}}},
}};

// A change of mode while the trigger is stopped, by the stop (1 async, 2
// sync). Only the source is switched: the start that follows does the rest.
// Leaving mode 3 takes camera 1 out of slave mode at once, as the start in
// the new mode would not.
constexpr std::array<ModeTable, 2> kStoppedModeChange = {{
    {{
        {{{}, {}, {}, {SlaveOn, EnableOff}}},
        {{{GenOff}, {}, {}, {SlaveOn, EnableOff}}},
        {{{GenOff}, {}, {}, {SlaveOn, EnableOff}}},
        {{{SlaveOff}, {SlaveOff}, {SlaveOff}, {}}},
    }},
    {{
        {{{}, {}, {}, {Hold, SlaveOn, EnableOff}}},
        {{{GenOff}, {}, {}, {Hold, SlaveOn, EnableOff}}},
        {{{GenOff}, {}, {}, {Hold, SlaveOn, EnableOff}}},
        {{{SlaveOff}, {SlaveOff}, {SlaveOff}, {}}},
    }},
}};

// A change of state in a mode: [mode][old state][new state], states 0
// active, 1 async stop, 2 sync stop. An async stop holds the pulse-form
// generators at once, a sync stop only takes the source away; every start
// from a sync stop resets before the source runs again.
constexpr std::array<std::array<std::array<Steps, 3>, 3>, 4> kStateChange = {{
    {{{{{}, {Hold, GenOff}, {GenOff}}},
      {{{Reset, Release, GenOn}, {}, {}}},
      {{{Reset, GenOn}, {Hold}, {}}}}},
    {{{{{}, {Hold, ExtOff}, {ExtOff}}},
      {{{Restart, ExtOn}, {}, {}}},
      {{{Hold, Restart, ExtOn}, {Hold}, {}}}}},
    {{{{{}, {Hold}, {}}}, {{{Restart}, {}, {}}}, {{{Hold, Restart}, {Hold}, {}}}}},
    {{{{{}, {Hold, EnableOff}, {EnableOff}}},
      {{{Reset, Release, EnableOn}, {}, {}}},
      {{{Hold, Reset, Release, EnableOn}, {Hold}, {}}}}},
}};

void restart(const Port& p) {
    applyTriggerDownscaleClear(p);
    reapplyTriggerGeneratorsQueued(p);
    applyGeneratorDownscaleClear(p);
    applyTriggerReset(p);
    applyPulseFormGeneratorsRun(p, true);
}

void run(const Port& p, const Steps& steps) {
    for (std::size_t i = 0; i < steps.count; ++i) {
        switch (steps.list[i]) {
            case Hold:
                applyPulseFormGeneratorsRun(p, false);
                break;
            case Release:
                applyPulseFormGeneratorsRun(p, true);
                break;
            case ExtOn:
            case ExtOff:
                applyTriggerSelectExternal(p, steps.list[i] == ExtOn);
                break;
            case SlaveOn:
            case SlaveOff:
                applyTriggerSynchronizeSlave(p, steps.list[i] == SlaveOn);
                break;
            case EnableOn:
            case EnableOff:
                applyPulseFormGeneratorsEnable(p, steps.list[i] == EnableOn);
                break;
            case Reset:
                applyTriggerReset(p);
                break;
            case GenOn:
            case GenOff:
                reapplyTriggerGenerators(p, steps.list[i] == GenOn);
                break;
            case Restart:
                restart(p);
                break;
        }
    }
}

// Each setter changes one of mode and state, so one of the two parts is
// empty. Values outside the tables (a configuration load can leave any)
// select no steps.
void applyTriggerTransition(const Port& p, std::int32_t oldMode, std::int32_t oldState,
                            std::int32_t newMode, std::int32_t newState) {
    const auto from = modeIndex(oldMode);
    const auto to = modeIndex(newMode);
    if (from != kNoMode && to != kNoMode) {
        if (oldState == 0) {
            run(p, kActiveModeChange[from][to]);
        } else if (oldState == 1 || oldState == 2) {
            run(p, kStoppedModeChange[static_cast<std::size_t>(oldState - 1)][from][to]);
        }
    }
    const auto inRange = [](std::int32_t state) { return state >= 0 && state <= 2; };
    if (to != kNoMode && oldMode == newMode && inRange(oldState) && inRange(newState)) {
        run(p, kStateChange[to][static_cast<std::size_t>(oldState)]
                           [static_cast<std::size_t>(newState)]);
    }
}

void refreshTriggerAccess(const Port& p, std::int32_t mode) {
    setAccess(p, sdk::areaTriggerGroup, kReadWrite);
    // External mode takes its pulses from the input only.
    if (auto* node = p.node(sdk::FG_SENDSOFTWARETRIGGER); node != nullptr && mode == 2) {
        node->access = kReadOnly;
    }
}

Status setAreaTriggerMode(Port& p, std::int32_t mode, bool throwOnError) {
    const auto oldMode = p.record.areaTriggerMode;
    return runSetter(
        p.record.areaTriggerMode, mode, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::AreaTriggerMode, mode); },
        [&] {
            const auto state = p.record.triggerState;
            applyTriggerTransition(p, oldMode, state, mode, state);
        },
        [&] { refreshTriggerAccess(p, mode); });
}

Status setTriggerState(Port& p, std::int32_t state, bool throwOnError) {
    const auto oldState = p.record.triggerState;
    return runSetter(
        p.record.triggerState, state, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::TriggerState, state); },
        [&] {
            const auto mode = p.record.areaTriggerMode;
            applyTriggerTransition(p, mode, oldState, mode, state);
        },
        [&] { refreshTriggerAccess(p, p.record.areaTriggerMode); });
}

// Sends the pulses one by one; each needs 80 ns before the next may follow.
Status setSendSoftwareTrigger(Port& p, std::int32_t value, bool throwOnError) {
    const auto count = static_cast<std::uint32_t>(value);
    const bool queued = p.record.triggerQueueMode == 1;
    return runSetter(
        p.record.sendSoftwareTrigger, value, throwOnError,
        [&] {
            return count < 1 || count > (queued ? kQueueSize : 1u) ? FG_ERROR_VALUE_NOT_ALLOWED : 0;
        },
        [&] {
            if (p.record.areaTriggerMode != 4) {
                raise(FG_ERROR_SOFTWARE_TRIGGER_MODE);
            }
            if (p.record.triggerState != 0) {
                raise(FG_ERROR_SOFTWARE_TRIGGER_INACTIVE);
            }
            // Without the queue a pulse that comes while the last is still
            // being processed would be lost.
            if (!queued && softwareTriggerIsBusy(p) == 1) {
                raise(FG_ERROR_SOFTWARE_TRIGGER_BUSY);
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                writeWord(p, DesignKey::TriggerTriggerCamTriggerModeSoftwareTriggerMode, 2);
                p.context.services.sleep({0, 80});
            }
        });
}

}  // namespace

}  // namespace trigger

using namespace trigger;

constinit const HandlerBinding AreaTriggerMode{setAreaTriggerMode,
                                               getCached<&PortRecord::areaTriggerMode>};
constinit const HandlerBinding TriggerState{setTriggerState, getCached<&PortRecord::triggerState>};
constinit const HandlerBinding SendSoftwareTrigger{setSendSoftwareTrigger,
                                                   getCached<&PortRecord::sendSoftwareTrigger>};

}  // namespace qvex::handlers
