// What a port keeps beside its cached SDK values: values that start-up reads
// from the design and that the apply steps keep. No SDK name reaches them and
// setters never roll them back. And what both ports of an applet share.
// Each family owns its part of the state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvex::handlers {

// A debug module of a camera process as the design describes it.
struct DebugEntry {
    std::int32_t kind = 0;  // 0 Inject, 1 InjectMonitor
    std::string name;
    std::string path;  // the module's path inside its design-parameter names
};

// An input of the output-format stage as the design describes it.
struct OutputFormatInput {
    std::int32_t format = 0;   // the FG_FORMAT value it delivers
    std::int32_t bits = 0;     // its bits per component
    bool convert = false;      // a conversion branch with a trash switch
    std::int32_t trashId = 0;  // design id of that switch; 0 without one
};

// The output-format description start-up reads; the format family uses it.
// A port without inputs delivers no format at all.
struct OutputFormatState {
    std::int32_t maxBits = 0;  // width of the word the dynamic shift works in
    std::vector<OutputFormatInput> inputs;
};

// The camera simulator as last applied: width and gaps as the design runs
// them (the width and line gap raised to whole clocks), its pixel rate and
// the frame rate last computed by a timing change.
struct SimulatorState {
    std::uint32_t appliedSimWidth = 0;
    std::uint32_t appliedSimLineGap = 0;
    std::uint32_t appliedSimFrameGap = 0;
    double simMaxPixelRate = 0.0;  // pixels a second; the applet's own
    double simFrameRate = 0.0;
};

// Start values come from the families' start steps (handlers/Start.cpp).
struct PortState {
    std::int32_t bayerOrder = 0;  // the Bayer order last applied (Bayer applets)
    SimulatorState simulator;
    OutputFormatState outputFormat;
    std::vector<DebugEntry> debugEntries;
};

struct SignalRouting {
    std::int32_t source = 0;
    std::int32_t polarity = 1;
};

// Board values both ports share: the area applets' output selects, and the
// line applets' routing of the ten outputs, two analyzers and two custom
// events (in that order).
struct SharedState {
    std::array<std::int32_t, 10> outputSelects{};
    std::array<SignalRouting, 14> lineRouting{};
};

}  // namespace qvex::handlers
