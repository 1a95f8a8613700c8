/*
 * Runs each port's start-up defaults through the common set entry of Binding.h, turning each
 * description default into a setter value. No error stops the list.
 */
#include "handlers/Defaults.h"

#include <string>

#include "handlers/Binding.h"

namespace qvex::handlers {

namespace {

// A default as a setter's value: integers travel as 64-bit ones.
Value valueOf(const applet::DefaultValue& d) {
    switch (d.kind) {
        case applet::DefaultKind::Double:
            return d.real;
        case applet::DefaultKind::Text:
            return d.text;
        case applet::DefaultKind::Int32:
        case applet::DefaultKind::UInt64:
            break;
    }
    // Int32 and UInt64 defaults both travel as the 64-bit integer, so a 32-bit setter receives its
    // low word through set's conversion.
    return d.integer;
}

}  // namespace

void applyDefaults(Context& context) {
    const auto& description = context.description;
    // Stops at two ports, or at fewer when the description has fewer. A description with more
    // ports gets no defaults beyond port 1.
    for (std::int32_t index = 0; index < description.portCount && index < 2; ++index) {
        Port port = portOf(context, static_cast<std::uint32_t>(index));
        for (const auto& d : description.defaults[index]) {
            if (const Status status = set(port, d.binding->set, valueOf(d), false)) {
                context.log(4, std::string("cannot apply default of SDK parameter '") + d.name +
                                   "' on process " + std::to_string(index) + ": " +
                                   std::to_string(status));
            }
        }
    }
}

}  // namespace qvex::handlers
