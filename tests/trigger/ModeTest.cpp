// The area trigger's mode and state transitions, the queue and the software
// trigger through the exports: the ordered design writes of every change, and
// what stays cached when the board refuses a write.
#include <algorithm>

#include "TriggerTest.h"

namespace qvex::test {
namespace {

// The writes of each trigger step on camera c of the two-camera applets.
// The rate is the start value, 8.0, whose period is 15624990 + 9 ticks.
Writes hold(std::uint32_t c) {
    // Clear mode 1 holds the pulse-form generators, mode 0 releases them, and mode 2, written in
    // reset, clears them.
    return {cam(c) + "PulseFormGenerators_Clear_Mode=1"};
}
Writes release(std::uint32_t c) {
    return {cam(c) + "PulseFormGenerators_Clear_Mode=0"};
}
Writes external(std::uint32_t c, bool on) {
    return {cam(c) + "TriggerMode_SelectExternal_Select=" + (on ? "1" : "0")};
}
Writes slave(bool on) {
    return {cam(1) + "Synchronize_SlaveMode_Select=" + (on ? "1" : "0")};
}
Writes enable(std::uint32_t c, bool on) {
    return {cam(c) + "PulseFormGenerators_Enable_Select=" + (on ? "1" : "0")};
}
// Resets the camera's missing-frame check in the monitoring process, then clears the pulse-form
// generators.
Writes reset(std::uint32_t c) {
    return {monitoring() + "CheckForMissingFrame_Cam" + std::to_string(c) + "_ResetMissing_Mode=2",
            cam(c) + "PulseFormGenerators_Clear_Mode=2"};
}
// ClearQueuePulse is held at 1 while the queue choice, the start rate's period and the enable are
// written, then set back to 0. genOn uses this sequence without the queue.
Writes generatorStart(std::uint32_t c, bool queued) {
    return {cam(c) + "Generators_ClearQueuePulse_Mode=1",
            cam(c) + "Generators_EnableQueue_Select=" + (queued ? "1" : "0"),
            cam(c) + "Generators_Generator_MinimumPeriod_Number=15624990",
            cam(c) + "PulseFormGenerators_Enable_Select=1",
            cam(c) + "Generators_ClearQueuePulse_Mode=0"};
}
Writes genOn(std::uint32_t c) {
    return generatorStart(c, false);
}
// Stopping the generator writes only the queue-pulse hold.
Writes genOff(std::uint32_t c) {
    return {cam(c) + "Generators_ClearQueuePulse_Mode=1"};
}
// Clears the input divider, starts the generator with its queue, clears the generator divider, and
// resets. The release is written last.
Writes restart(std::uint32_t c) {
    return Writes{cam(c) + "Downscale_Clear_Mode=2"} + generatorStart(c, true) +
           Writes{cam(c) + "Generators_ClearDownscale_Mode=2"} + reset(c) + release(c);
}

class ModeTest : public TriggerTest {
protected:
    // The applet is the two-camera one unless a case names another.
    struct Case {
        std::string what;
        std::vector<Request> setup;
        Request request;
        std::int32_t status;
        Writes writes;
        std::int32_t mode;
        std::int32_t state;
        const char* applet = "Tarvik";
    };

    // Each case gets a fresh applet and applies its setup before the journal is cleared. It then
    // compares only the request's writes on the request's port, along with the mode and state read
    // back there.
    void check(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SetUp();
            StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
            setAll(a, c.setup);
            sim::clearJournal();
            EXPECT_EQ(set(a, c.request), c.status);
            EXPECT_EQ(writesOf(c.request.port), c.writes);
            EXPECT_EQ(get(a, id::kMode, c.request.port), c.mode);
            EXPECT_EQ(get(a, id::kState, c.request.port), c.state);
        }
    }
};

TEST_F(ModeTest, ModeChangesWhileActiveSwitchTheSourceAndRestart) {
    // Going by the writes, mode 1 runs the generator, 2 selects the external input, 3 slaves
    // camera 1, and 4 restarts without a source of its own. Leaving mode 2 turns the external
    // select off before anything else; entering it turns the select on after the restart. Mode 3
    // appears only on port 1.
    check({
        {"1 to 2",
         into(0, 1, 0),
         {id::kMode, 2},
         0,
         hold(0) + restart(0) + external(0, true),
         2,
         0},
        {"1 to 4", into(0, 1, 0), {id::kMode, 4}, 0, hold(0) + restart(0), 4, 0},
        {"2 to 1",
         into(0, 2, 0),
         {id::kMode, 1},
         0,
         external(0, false) + hold(0) + reset(0) + release(0) + genOn(0),
         1,
         0},
        {"2 to 4",
         into(0, 2, 0),
         {id::kMode, 4},
         0,
         external(0, false) + hold(0) + restart(0),
         4,
         0},
        {"4 to 1",
         into(0, 4, 0),
         {id::kMode, 1},
         0,
         hold(0) + reset(0) + release(0) + genOn(0),
         1,
         0},
        {"4 to 2",
         into(0, 4, 0),
         {id::kMode, 2},
         0,
         hold(0) + restart(0) + external(0, true),
         2,
         0},
        {"1 to 3",
         into(1, 1, 0),
         {id::kMode, 3, 1},
         0,
         hold(1) + slave(true) + reset(1) + release(1) + enable(1, true),
         3,
         0},
        {"2 to 3",
         into(1, 2, 0),
         {id::kMode, 3, 1},
         0,
         external(1, false) + hold(1) + slave(true) + reset(1) + release(1) + enable(1, true),
         3,
         0},
        {"4 to 3",
         into(1, 4, 0),
         {id::kMode, 3, 1},
         0,
         hold(1) + slave(true) + reset(1) + release(1) + enable(1, true),
         3,
         0},
        {"3 to 1",
         into(1, 3, 0),
         {id::kMode, 1, 1},
         0,
         hold(1) + slave(false) + reset(1) + release(1) + genOn(1),
         1,
         0},
        {"3 to 2",
         into(1, 3, 0),
         {id::kMode, 2, 1},
         0,
         hold(1) + slave(false) + restart(1) + external(1, true),
         2,
         0},
        {"3 to 4", into(1, 3, 0), {id::kMode, 4, 1}, 0, hold(1) + slave(false) + restart(1), 4, 0},
        {"the same mode again", into(0, 4, 0), {id::kMode, 4}, 0, {}, 4, 0},
    });
}

TEST_F(ModeTest, ModeChangesWhileStoppedOnlySwitchTheSource) {
    // Nothing restarts while stopped. Entering mode 1 writes genOff, so its generator stays quiet.
    // Entering 3 disables camera 1's pulse-form generators, and a sync stop also holds them first.
    // The last case, with no setup, runs from the start mode 1 and state 2.
    check({
        {"2 to 1, sync stop", into(0, 2, 2), {id::kMode, 1}, 0, genOff(0), 1, 2},
        {"4 to 1, async stop", into(0, 4, 1), {id::kMode, 1}, 0, genOff(0), 1, 1},
        {"2 to 4", into(0, 2, 2), {id::kMode, 4}, 0, {}, 4, 2},
        {"1 to 2", into(0, 1, 1), {id::kMode, 2}, 0, {}, 2, 1},
        {"1 to 3, async stop",
         into(1, 1, 1),
         {id::kMode, 3, 1},
         0,
         slave(true) + enable(1, false),
         3,
         1},
        {"1 to 3, sync stop",
         into(1, 1, 2),
         {id::kMode, 3, 1},
         0,
         hold(1) + slave(true) + enable(1, false),
         3,
         2},
        // Camera 1 leaves slave mode at once, not only at the next start.
        {"3 to 1, sync stop", into(1, 3, 2), {id::kMode, 1, 1}, 0, slave(false), 1, 2},
        {"3 to 2, async stop", into(1, 3, 1), {id::kMode, 2, 1}, 0, slave(false), 2, 1},
        {"3 to 4, sync stop", into(1, 3, 2), {id::kMode, 4, 1}, 0, slave(false), 4, 2},
        {"the same mode again", {}, {id::kMode, 1}, 0, {}, 1, 2},
    });
}

TEST_F(ModeTest, StateChangesStartAndStopTheModesSource) {
    struct Cell {
        std::int32_t mode;
        std::int32_t from;
        std::int32_t to;
        Writes writes;
    };
    const std::uint32_t c1 = 1;
    // State 0 runs, 1 is named an async stop and 2 a sync stop. Going to 1 holds the pulse-form
    // generators, and going to 2 does not. Starting from 1 needs no hold, while starting from 2 in
    // modes 2, 3 and 4 holds first. Both 1 to 2 and an unchanged state write nothing.
    const Cell cells[] = {
        {1, 0, 1, hold(0) + genOff(0)},
        {1, 0, 2, genOff(0)},
        {1, 1, 0, reset(0) + release(0) + genOn(0)},
        {1, 2, 0, reset(0) + genOn(0)},
        {1, 2, 1, hold(0)},
        {1, 1, 2, {}},
        {2, 0, 1, hold(0) + external(0, false)},
        {2, 0, 2, external(0, false)},
        {2, 1, 0, restart(0) + external(0, true)},
        {2, 2, 0, hold(0) + restart(0) + external(0, true)},
        {2, 2, 1, hold(0)},
        {2, 1, 2, {}},
        {4, 0, 1, hold(0)},
        {4, 0, 2, {}},
        {4, 1, 0, restart(0)},
        {4, 2, 0, hold(0) + restart(0)},
        {4, 2, 1, hold(0)},
        {4, 1, 2, {}},
        {3, 0, 1, hold(c1) + enable(c1, false)},
        {3, 0, 2, enable(c1, false)},
        {3, 1, 0, reset(c1) + release(c1) + enable(c1, true)},
        {3, 2, 0, hold(c1) + reset(c1) + release(c1) + enable(c1, true)},
        {3, 2, 1, hold(c1)},
        {3, 1, 2, {}},
        {4, 0, 0, {}},
    };
    std::vector<Case> cases;
    for (const auto& cell : cells) {
        // Mode 3 exists only on port 1, so its cells run there.
        const std::uint32_t port = cell.mode == 3 ? 1 : 0;
        cases.push_back({"mode " + std::to_string(cell.mode) + ", state " +
                             std::to_string(cell.from) + " to " + std::to_string(cell.to),
                         into(port, cell.mode, cell.from),
                         {id::kState, cell.to, port},
                         0,
                         cell.writes,
                         cell.mode,
                         cell.to});
    }
    check(cases);
}

TEST_F(ModeTest, ModesAndStatesOutsideThePortsTablesAreRefused) {
    constexpr auto refused = FG_ERROR_VALUE_NOT_ALLOWED;
    // Every refusal leaves the start values, mode 1 and state 2. The one-camera applet refuses
    // mode 3 as well.
    check({
        {"synchronized on port 0", {}, {id::kMode, 3}, refused, {}, 1, 2},
        {"synchronized on a one-camera applet", {}, {id::kMode, 3}, refused, {}, 1, 2, "Quobel"},
        {"mode 5", {}, {id::kMode, 5, 1}, refused, {}, 1, 2},
        {"state 3", {}, {id::kState, 3}, refused, {}, 1, 2},
    });
}

TEST_F(ModeTest, OneCameraAppletsDriveTheirTriggerInProcessOne) {
    StartedApplet a(AppletLibrary::named("Quobel"), 0, kSkipDefaults);
    const auto c0 = cam(0, 1);
    // Entering mode 4 while stopped writes nothing. The start then runs the hold and restart
    // sequence in process 1.
    runSteps(
        a, {{{id::kMode, 4}, 0, {}},
            {{id::kState, 0},
             0,
             {c0 + "PulseFormGenerators_Clear_Mode=1", c0 + "Downscale_Clear_Mode=2",
              c0 + "Generators_ClearQueuePulse_Mode=1", c0 + "Generators_EnableQueue_Select=1",
              c0 + "Generators_Generator_MinimumPeriod_Number=15624990",
              c0 + "PulseFormGenerators_Enable_Select=1", c0 + "Generators_ClearQueuePulse_Mode=0",
              c0 + "Generators_ClearDownscale_Mode=2",
              monitoring(1) + "CheckForMissingFrame_Cam0_ResetMissing_Mode=2",
              c0 + "PulseFormGenerators_Clear_Mode=2", c0 + "PulseFormGenerators_Clear_Mode=0"}}});
}

// The smallest rate's round trip lands below the rate setter's range; a
// start keeps it inside, so the generator gets its period back.
TEST_F(ModeTest, StartAtTheSmallestRateKeepsItsPeriod) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    setAll(a, {{id::kRate, 0.0291038304567337}});
    sim::clearJournal();
    EXPECT_EQ(set(a, id::kState, 0), 0);
    const auto writes = writesOf(0);
    EXPECT_NE(std::find(writes.begin(), writes.end(),
                        cam(0) + "Generators_Generator_MinimumPeriod_Number=4294967287"),
              writes.end());
    // The rate reads back below the value set, yet the later stop and start still succeed.
    EXPECT_EQ(getDouble(a, id::kRate), 0.029103830456733697);
    EXPECT_EQ(set(a, id::kState, 2), 0);
    EXPECT_EQ(set(a, id::kState, 0), 0);
}

TEST_F(ModeTest, RefusedWriteEndsTheTransitionAndKeepsTheOldMode) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    setAll(a, into(0, 1, 0));
    const auto enableQueue = cam(0) + "Generators_EnableQueue_Select";
    // Makes the board refuse each set of the queue enable with kIndexOutOfRange; the journal marks
    // that write as refused.
    sim::forceResult(enableQueue, sim::Direction::Set, sim::kIndexOutOfRange);
    sim::clearJournal();
    EXPECT_EQ(set(a, id::kMode, 2), sim::kIndexOutOfRange);
    const Writes refused = {cam(0) + "Downscale_Clear_Mode=2",
                            cam(0) + "Generators_ClearQueuePulse_Mode=1",
                            enableQueue + "=1 refused"};
    // Writes stop at the refused one, nothing after it runs, and the cached mode stays 1.
    EXPECT_EQ(writesOf(0), hold(0) + refused);
    EXPECT_EQ(get(a, id::kMode), 1);

    // The change starts again from mode 1.
    sim::forceResult(enableQueue, sim::Direction::Set, std::nullopt);
    sim::clearJournal();
    EXPECT_EQ(set(a, id::kMode, 2), 0);
    EXPECT_EQ(writesOf(0), hold(0) + restart(0) + external(0, true));
}

TEST_F(ModeTest, QueueModeProgramsTheQueueOutsideGeneratorMode) {
    const auto generators = cam(0) + "Generators_";
    // In mode 2, queue mode 0 writes period 10, a queue size of 1 and queue off. Queue mode 1
    // writes the start rate's period, 2040 and queue on.
    const Writes queueOff = {generators + "Generator_MinimumPeriod_Number=10",
                             generators + "Queue_QueueFullValue_Number=1",
                             generators + "Queue_QueueEnabled_Select=0"};
    const Writes queueOn = {generators + "Generator_MinimumPeriod_Number=15624990",
                            generators + "Queue_QueueFullValue_Number=2040",
                            generators + "Queue_QueueEnabled_Select=1"};
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    runSteps(a, {
                    // The generator keeps its own period.
                    {{id::kQueueMode, 1}, 0, {}},
                    {{id::kQueueMode, 0}, 0, {}},
                    {{id::kMode, 2}, 0, {}},
                    {{id::kQueueMode, 0}, 0, queueOff},
                    {{id::kQueueMode, 1}, 0, queueOn},
                    {{id::kQueueMode, 2}, FG_ERROR_VALUE_NOT_ALLOWED, {}},
                });
    // The refused value 2 leaves 1 cached.
    EXPECT_EQ(get(a, id::kQueueMode), 1);

    // A refused period leaves the queue as it was.
    SetUp();
    StartedApplet b(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    setAll(b, {{id::kMode, 4}});
    // The period is the first queue write. Refusing it stops the sequence before any queue write,
    // and queue mode 0 stays cached.
    sim::forceResult(generators + "Generator_MinimumPeriod_Number", sim::Direction::Set,
                     sim::kIndexOutOfRange);
    runSteps(b, {{{id::kQueueMode, 1},
                  sim::kIndexOutOfRange,
                  {generators + "Generator_MinimumPeriod_Number=15624990 refused"}}});
    EXPECT_EQ(get(b, id::kQueueMode), 0);
}

class SoftwareTriggerTest : public TriggerTest {};

TEST_F(SoftwareTriggerTest, PulsesAreSentOnlyInSoftwareModeWhileActive) {
    const auto generators = cam(0) + "Generators_";
    struct Case {
        std::string what;
        std::vector<Request> setup;
        std::int32_t count;
        std::int32_t status;
        std::size_t pulses;
        std::int32_t get;
        std::uint32_t maximumReached = 1;
        std::uint32_t queueValue = 0;
    };
    // Prepends queue mode 1 so it is set before the mode and state requests.
    const auto queued = [](std::vector<Request> r) {
        r.insert(r.begin(), {id::kQueueMode, 1});
        return r;
    };
    constexpr auto refused = FG_ERROR_VALUE_NOT_ALLOWED;
    // Without the queue only one pulse per request is accepted; with it, up to 2040. Zero and
    // negative counts are refused. A maximum-reached status of 0, or a nonzero queue value, makes
    // a lone pulse busy, but queue mode accepts pulses anyway. Refused requests send nothing, and
    // the getter keeps 1.
    const Case cases[] = {
        {"one pulse", into(0, 4, 0), 1, 0, 1, 1},
        {"two pulses without the queue", into(0, 4, 0), 2, refused, 0, 1},
        {"a full queue", queued(into(0, 4, 0)), 2040, 0, 2040, 2040},
        {"more than the queue holds", queued(into(0, 4, 0)), 2041, refused, 0, 1},
        {"no pulse", queued(into(0, 4, 0)), 0, refused, 0, 1},
        {"a negative count", queued(into(0, 4, 0)), -1, refused, 0, 1},
        {"external mode", queued(into(0, 2, 0)), 7, FG_ERROR_SOFTWARE_TRIGGER_MODE, 0, 1},
        {"stopped", queued(into(0, 4, 2)), 7, FG_ERROR_SOFTWARE_TRIGGER_INACTIVE, 0, 1},
        {"still busy", into(0, 4, 0), 1, FG_ERROR_SOFTWARE_TRIGGER_BUSY, 0, 1, 0},
        {"pulses still queued", into(0, 4, 0), 1, FG_ERROR_SOFTWARE_TRIGGER_BUSY, 0, 1, 1, 3},
        {"busy, but queued", queued(into(0, 4, 0)), 7, 0, 7, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The status registers are preset before the applet starts.
        preset(generators + "Generator_MaximumReached_Status", c.maximumReached);
        preset(generators + "QueueValue_Status", c.queueValue);
        StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
        setAll(a, c.setup);
        sim::clearJournal();
        EXPECT_EQ(set(a, id::kSoftwareTrigger, c.count), c.status);
        // Each pulse is one write of SoftwareTrigger mode 2, so the journal length equals the
        // pulses sent.
        EXPECT_EQ(writesOf(0), Writes(c.pulses, cam(0) + "TriggerMode_SoftwareTrigger_Mode=2"));
        EXPECT_EQ(get(a, id::kSoftwareTrigger), c.get);
    }
}

}  // namespace
}  // namespace qvex::test
