// The set and get dispatchers: they turn the DMA index into the port's
// process, then the id into a call of that port's handler, by the applet's
// dispatch table. They validate nothing of the value: that is the handlers'.
#pragma once

#include <cstdint>

#include "handlers/Port.h"
#include "registry/Status.h"

namespace qvex::handlers {

// The design process of a port; -2070 for an index that is no port.
Status portProcess(const Context& context, std::uint32_t dmaIndex, std::int32_t& process);

// Both run under the applet lock. The set dispatcher returns the setter's
// refusal; a failure while applying is thrown, as is every failure of a get.
Status dispatchSet(Context& context, std::int32_t id, const void* value, std::uint32_t dmaIndex,
                   std::int32_t typeCode);
void dispatchGet(Context& context, std::int32_t id, void* value, std::uint32_t dmaIndex,
                 std::int32_t typeCode);

}  // namespace qvex::handlers
