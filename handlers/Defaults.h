// The start-up defaults: each port's list of setter calls from the applet's
// description.
#pragma once

#include "handlers/Port.h"

namespace qvex::handlers {

// Calls every default's setter, port 0's list first, with throwOnError false:
// a setter that refuses its value keeps its old one and the list goes on. A
// refusal is logged at level 4.
void applyDefaults(Context& context);

}  // namespace qvex::handlers
