#include "handlers/Defaults.h"

#include <string>
#include <variant>

#include "handlers/Binding.h"

namespace qvex::handlers {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

Status applyDefault(Port& port, const applet::DefaultValue& d) {
    return std::visit(
        Overloaded{
            [](std::monostate) -> Status { return FG_ERROR_NOT_AVAILABLE; },
            [&](SetInt32 f) { return f(port, static_cast<std::int32_t>(d.integer), false); },
            [&](SetInt64 f) { return f(port, static_cast<std::uint64_t>(d.integer), false); },
            [&](SetDouble f) {
                return f(port,
                         d.kind == applet::DefaultKind::Double ? d.real
                                                               : static_cast<double>(d.integer),
                         false);
            },
            [&](SetText f) { return f(port, d.text, false); },
            [](SetRecord) -> Status { return FG_ERROR_INVALID_ARGUMENT; },
        },
        d.binding->set);
}

}  // namespace

void applyDefaults(AppletServices& applet) {
    const auto& description = applet.description();
    for (std::int32_t index = 0; index < description.portCount && index < 2; ++index) {
        Port port = portOf(applet, static_cast<std::uint32_t>(index));
        for (const auto& d : description.defaults[index]) {
            const Status status = applyDefault(port, d);
            if (status != 0 && applet.logEnabled(4)) {
                applet.log(4, std::string("cannot apply default of SDK parameter '") + d.name +
                                  "' on process " + std::to_string(index) + ": " +
                                  std::to_string(status));
            }
        }
    }
}

}  // namespace qvex::handlers
