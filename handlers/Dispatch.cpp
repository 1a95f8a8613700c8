#include "handlers/Dispatch.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "handlers/Binding.h"
#include "qvex/fg_applet.h"
#include "registry/InfoQuery.h"
#include "registry/ParameterRegistry.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

namespace {

// Room of a caller's text buffer of a type-6 get: the interface carries none.
constexpr std::size_t kUnknownRoom = std::numeric_limits<std::size_t>::max();

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

template <typename T>
T readValue(const void* value) {
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

bool present(const Setter& s) {
    return !std::holds_alternative<std::monostate>(s);
}
bool present(const Getter& g) {
    return !std::holds_alternative<std::monostate>(g);
}

const applet::DispatchRow* dispatchRow(const AppletServices& applet, std::int32_t id) {
    const auto rows = applet.description().dispatch;
    const auto it =
        std::lower_bound(rows.begin(), rows.end(), id,
                         [](const applet::DispatchRow& r, std::int32_t v) { return r.id < v; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

void logRefusal(AppletServices& applet, const std::string& text) {
    if (applet.logEnabled(4)) {
        applet.log(4, text);
    }
}

// FG_PARAM_DESCR: the caller's buffer holds an SDK name and receives its
// description ("-" for a name without one).
void answerParameterDescription(AppletServices& applet, void* value, std::int32_t typeCode) {
    const char* found = applet.registry().descriptionOf(static_cast<const char*>(value));
    const std::string_view text = found == nullptr ? "-" : found;
    if (typeCode == FG_PARAM_TYPE_CHAR_PTR_PTR) {
        applet.handOutText(
            [&](char* buffer, std::size_t room) {
                const auto n = std::min(text.size(), room - 1);
                std::memcpy(buffer, text.data(), n);
                buffer[n] = '\0';
            },
            value);
    } else {
        std::memcpy(value, text.data(), text.size());
        static_cast<char*>(value)[text.size()] = '\0';
    }
}

}  // namespace

Status portProcess(const AppletServices& applet, std::uint32_t dmaIndex, std::int32_t& process) {
    // Each port is its own camera process.
    if (!applet.registry().hasPort(dmaIndex)) {
        return FG_ERROR_INVALID_ARGUMENT;
    }
    process = static_cast<std::int32_t>(dmaIndex);
    return 0;
}

Status dispatchSet(AppletServices& applet, std::int32_t id, const void* value,
                   std::uint32_t dmaIndex, std::int32_t typeCode) {
    std::int32_t process = 0;
    if (const Status s = portProcess(applet, dmaIndex, process)) {
        return s;
    }
    const auto* row = dispatchRow(applet, id);
    if (row == nullptr) {
        logRefusal(applet, "trying to set unknown SDK parameter '" + std::to_string(id) +
                               "' on process " + std::to_string(process) + "!");
        return FG_ERROR_INVALID_ARGUMENT;
    }
    const Setter* setter = nullptr;
    if (row->set == applet::SetTreatment::Handler && row->handler != nullptr) {
        setter =
            typeCode == FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS && present(row->handler->setArray)
                ? &row->handler->setArray
                : &row->handler->set;
    }
    if (setter == nullptr || !present(*setter)) {
        logRefusal(applet, std::string("trying to set read-only SDK parameter '") + row->name +
                               "' on process " + std::to_string(process) + "!");
        return FG_ERROR_NOT_AVAILABLE;
    }
    Port port = portOf(applet, dmaIndex);
    return std::visit(
        Overloaded{
            [](std::monostate) -> Status { return FG_ERROR_NOT_AVAILABLE; },
            [&](SetInt32 f) { return f(port, readValue<std::int32_t>(value), true); },
            [&](SetInt64 f) { return f(port, readValue<std::uint64_t>(value), true); },
            [&](SetDouble f) { return f(port, readValue<double>(value), true); },
            [&](SetText f) { return f(port, static_cast<const char*>(value), true); },
            [&](SetRecord f) { return f(port, value, true); },
        },
        *setter);
}

void dispatchGet(AppletServices& applet, std::int32_t id, void* value, std::uint32_t dmaIndex,
                 std::int32_t typeCode) {
    if (id == sdk::FG_NR_OF_PROCESSES) {
        const std::int32_t processes =
            Info(static_cast<std::int32_t>(InfoQuery::ProcessCount), 0, 0, nullptr, nullptr);
        std::memcpy(value, &processes, sizeof processes);
        return;
    }
    std::int32_t process = 0;
    raiseIfFailed(portProcess(applet, dmaIndex, process));
    const auto* row = dispatchRow(applet, id);
    if (row == nullptr) {
        logRefusal(applet, "trying to get unknown SDK parameter '" + std::to_string(id) +
                               "' on process " + std::to_string(process) + "!");
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    switch (row->get) {
        case applet::GetTreatment::Runtime:
            raiseIfFailed(applet.runtimeGetParameter(id, value, dmaIndex, typeCode));
            return;
        case applet::GetTreatment::ParamDescr:
            answerParameterDescription(applet, value, typeCode);
            return;
        case applet::GetTreatment::NrOfProcesses:
        case applet::GetTreatment::Handler:
            break;
    }
    const auto& binding = *row->handler;
    const Getter& getter =
        typeCode == FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS && present(binding.getArray)
            ? binding.getArray
            : binding.get;
    Port port = portOf(applet, dmaIndex);
    // Values go through aligned locals that start as the caller's (a getter
    // may leave its output as it was): the caller's memory may be unaligned.
    std::visit(Overloaded{
                   [](std::monostate) { raise(FG_ERROR_INVALID_ARGUMENT); },
                   [&](GetInt32 f) {
                       auto v = readValue<std::int32_t>(value);
                       f(port, &v);
                       std::memcpy(value, &v, sizeof v);
                   },
                   [&](GetInt64 f) {
                       auto v = readValue<std::uint64_t>(value);
                       f(port, &v);
                       std::memcpy(value, &v, sizeof v);
                   },
                   [&](GetDouble f) {
                       auto v = readValue<double>(value);
                       f(port, &v);
                       std::memcpy(value, &v, sizeof v);
                   },
                   [&](GetText f) {
                       if (typeCode == FG_PARAM_TYPE_CHAR_PTR_PTR) {
                           applet.handOutText(
                               [&](char* buffer, std::size_t room) { f(port, buffer, room); },
                               value);
                       } else {
                           f(port, static_cast<char*>(value), kUnknownRoom);
                       }
                   },
                   [&](GetRecord f) { f(port, value); },
               },
               getter);
}

}  // namespace qvex::handlers
