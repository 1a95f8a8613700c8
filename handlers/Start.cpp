#include "handlers/Start.h"

#include <cstddef>

#include "handlers/debug/Debug.h"
#include "handlers/format/Format.h"
#include "handlers/geometry/Geometry.h"
#include "handlers/lut/Lut.h"
#include "handlers/simulator/Simulator.h"
#include "handlers/trigger/AreaTrigger.h"

namespace qvex::handlers {

namespace {

bool isArea(const applet::AppletDescription& description) {
    return description.scan == applet::ScanType::Area;
}

// The line applets' board outputs (ten outputs, two analyzers, two custom
// events, in the shared state's order) start as the first port's fields do.
void startSharedRouting(AppletState& state) {
    const auto& first = state.records.front();
    auto routing = state.shared.lineRouting.begin();
    const auto copy = [&](const auto& sources, const auto& polarities) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            *routing++ = {sources[i], polarities[i]};
        }
    };
    copy(first.triggerOutGpoSource, first.triggerOutGpoPolarity);
    copy(first.triggerOutFrontGpoSource, first.triggerOutFrontGpoPolarity);
    copy(first.signalAnalyzerSource, first.signalAnalyzerPolarity);
    copy(first.customSignalEventSource, first.customSignalEventPolarity);
}

}  // namespace

void startRecords(AppletState& state, const applet::AppletDescription& description) {
    const auto ports = static_cast<std::size_t>(description.portCount);
    state.records.resize(ports);
    state.ports.resize(ports);
    for (std::size_t port = 0; port < ports; ++port) {
        auto& record = state.records[port];
        lut::startTables(record, description);
        description.recordStarts(record, static_cast<std::uint32_t>(port));
        startSimulator(state.ports[port], description);
        startGeometry(state.ports[port]);
    }
    startSharedRouting(state);
    if (isArea(description)) {
        startSharedOutputSelects(state);
    }
}

void startFromDesign(Context& context) noexcept {
    try {
        for (std::int32_t index = 0; index < context.description.portCount; ++index) {
            const Port p = portOf(context, static_cast<std::uint32_t>(index));
            readDebugEntries(p);
            readOutputFormatInputs(p);
            startSimulator(p.state, context.description);
            startSimulatorLimits(p);
            startGeometry(p.state);
            if (isArea(context.description)) {
                // The camera's trigger as the start values have it:
                // generator mode, stopped.
                stopTriggerAtStartup(p);
                if (index == 0) {
                    startSharedOutputSelects(context.state);
                }
            }
        }
    } catch (...) {
        // What the steps did not reach keeps its start values.
    }
}

}  // namespace qvex::handlers
