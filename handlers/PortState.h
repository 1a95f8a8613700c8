// What a port keeps beside its cached SDK values: values that start-up reads
// from the design and that the apply steps keep. No SDK name reaches them and
// setters never roll them back. And what both ports of an applet share.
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

struct PortState {
    std::int32_t bayerOrder = 2;  // the Bayer order last applied (Bayer applets)
    // The camera simulator's width and gaps as last applied.
    std::uint32_t simulatorWidth = 1024;
    std::uint32_t simulatorLineGap = 0;
    std::uint32_t simulatorFrameGap = 0;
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
