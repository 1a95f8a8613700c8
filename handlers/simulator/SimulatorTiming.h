// What the camera simulator's setters, getters and range updaters share:
// the values in effect, the rates they give, the limits they leave, and the
// two applies that turn a size and its gap into the design's counters.
// The simulator runs on an 8 ns clock that moves Q pixels per tick (the
// applet's pixels per clock, also its line overhead). Sums and products of
// sizes are formed in 64 bits, so that no value a configuration load leaves
// in the record can wrap a check.
#pragma once

#include <cstdint>

#include "handlers/Limits.h"
#include "handlers/Port.h"

namespace qvex::handlers::simulator {

inline constexpr double kTick = 8e-9;                   // seconds
inline constexpr std::uint32_t kSequenceClocks = 2000;  // of the pixel-frequency mode
inline constexpr std::int64_t kFrameLimit = 65536;      // height plus frame gap

enum SelectMode : std::int32_t { PixelFrequency = 0, LineRate = 1, FrameRate = 2 };

// The simulator's sizes as its getters report them: the applied width, the
// gaps the select mode keeps, the cached height.
struct Effective {
    std::int32_t mode;
    std::int64_t width;
    std::int64_t lineGap;
    std::int64_t height;
    std::int64_t frameGap;
};
Effective effective(const Port& p);

std::int64_t pixelsPerClock(const Port& p);
double maxPixelRate(const Port& p);

// Rates of a select mode's formula in MHz, lines or frames a second; the
// gaps that enter them follow the cached mode. The rate modes read the
// design's counters (a refused read throws); another mode throws -2075.
double camSimPixelFrequency(const Port& p, std::int32_t mode);
double camSimLineRate(const Port& p, std::int32_t mode);
double camSimFrameRate(const Port& p, std::int32_t mode);

// The largest value each setter accepts in the current state, as the
// parameter information shows it; none where the state gives no number.
Limit widthMax(const Port& p);
Limit lineGapMax(const Port& p);
Limit heightMax(const Port& p);
Limit frameGapMax(const Port& p);
double lineRateMax(const Port& p);
double frameRateMax(const Port& p);

// Raise width and gap to whole clocks and write the line counters; -6000
// when the line is too long. The applied values change only once both
// writes are through.
void applyCamSimWidth(const Port& p, std::uint32_t width, std::uint32_t lineGap);
// Writes the frame counters; -6000 when the frame is too long.
void applyCamSimHeight(const Port& p, std::uint32_t height, std::uint32_t frameGap);

}  // namespace qvex::handlers::simulator
