// The start state of the handler families, in one place and in order. Each
// step is its family's own; this is where they run, and when.
#pragma once

#include "handlers/Port.h"

namespace qvex::handlers {

// At construction, before the runtime is bound: each port's record (its
// tables, then the start values in which the applet differs from the
// catalogue's) and kept state, then what the ports share.
void startRecords(AppletState& state, const applet::AppletDescription& description);

// Once the design ids are resolved and the parameter information exists,
// before the defaults: what each camera process says of itself, the start
// values that follow, and in the area applets the stop of the camera
// triggers. A failure ends it silently and leaves what it has not reached at
// the start values of construction.
void startFromDesign(Context& context) noexcept;

}  // namespace qvex::handlers
