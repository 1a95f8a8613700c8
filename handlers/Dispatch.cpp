/*
 * Routes a port's SDK set and get calls. A binary search of the description's dispatch rows finds
 * the parameter's row, and the row's treatment chooses the handler binding, the design's runtime
 * get, or a built-in answer. The type code chooses between a binding's plain and array forms. Set
 * failures come back as status codes; get failures are raised.
 */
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

// lower_bound needs the rows sorted by ascending id. With rows 10, 20 and 30, id 20 finds the
// second row, while id 25 lands on 30, fails the equality check and gives null.
const applet::DispatchRow* dispatchRow(const Context& context, std::int32_t id) {
    const auto rows = context.description.dispatch;
    const auto it =
        std::lower_bound(rows.begin(), rows.end(), id,
                         [](const applet::DispatchRow& r, std::int32_t v) { return r.id < v; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

// FG_PARAM_DESCR: the caller's buffer holds an SDK name and receives its
// description ("-" for a name without one).
void answerParameterDescription(Context& context, void* value, std::int32_t typeCode) {
    const char* found = context.registry.descriptionOf(static_cast<const char*>(value));
    const std::string_view text = found == nullptr ? "-" : found;
    // A char** caller gets its buffer and room from the services' hand-out, and the copy stops at
    // room - 1 characters to leave space for the end. Any other type overwrites the caller's
    // buffer, where the name was.
    if (typeCode == FG_PARAM_TYPE_CHAR_PTR_PTR) {
        context.services.handOutText(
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

// A dma index the registry knows maps to the process of the same number. An unknown one gives
// -2070 and leaves process as it was.
Status portProcess(const Context& context, std::uint32_t dmaIndex, std::int32_t& process) {
    // Each port is its own camera process.
    if (!context.registry.hasPort(dmaIndex)) {
        return FG_ERROR_INVALID_ARGUMENT;
    }
    process = static_cast<std::int32_t>(dmaIndex);
    return 0;
}

Status dispatchSet(Context& context, std::int32_t id, const void* value, std::uint32_t dmaIndex,
                   std::int32_t typeCode) {
    std::int32_t process = 0;
    if (const Status s = portProcess(context, dmaIndex, process)) {
        return s;
    }
    const auto* row = dispatchRow(context, id);
    if (row == nullptr) {
        context.log(4, "trying to set unknown SDK parameter '" + std::to_string(id) +
                           "' on process " + std::to_string(process) + "!");
        return FG_ERROR_INVALID_ARGUMENT;
    }
    // The array setter is chosen only for a type-4096 call whose binding has one. Rows without a
    // handler, or without the chosen setter, count as read-only.
    const Setter* setter = nullptr;
    if (row->set == applet::SetTreatment::Handler && row->handler != nullptr) {
        setter =
            typeCode == FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS && present(row->handler->setArray)
                ? &row->handler->setArray
                : &row->handler->set;
    }
    if (setter == nullptr || !present(*setter)) {
        context.log(4, std::string("trying to set read-only SDK parameter '") + row->name +
                           "' on process " + std::to_string(process) + "!");
        return FG_ERROR_NOT_AVAILABLE;
    }
    Port port = portOf(context, dmaIndex);
    // With throwOnError set, an apply failure is rethrown after the roll-back.
    return set(port, *setter, valueAt(*setter, value), true);
}

void dispatchGet(Context& context, std::int32_t id, void* value, std::uint32_t dmaIndex,
                 std::int32_t typeCode) {
    // Answered before the port check, so any dma index gets the process count.
    if (id == sdk::FG_NR_OF_PROCESSES) {
        const std::int32_t processes =
            Info(static_cast<std::int32_t>(InfoQuery::ProcessCount), 0, 0, nullptr, nullptr);
        std::memcpy(value, &processes, sizeof processes);
        return;
    }
    std::int32_t process = 0;
    raiseIfFailed(portProcess(context, dmaIndex, process));
    const auto* row = dispatchRow(context, id);
    if (row == nullptr) {
        context.log(4, "trying to get unknown SDK parameter '" + std::to_string(id) +
                           "' on process " + std::to_string(process) + "!");
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    switch (row->get) {
        case applet::GetTreatment::Runtime:
            raiseIfFailed(context.design.get(id, value, dmaIndex, typeCode));
            return;
        case applet::GetTreatment::ParamDescr:
            answerParameterDescription(context, value, typeCode);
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
    Port port = portOf(context, dmaIndex);
    // A text getter on a char** call writes into the hand-out's buffer within its room. Every
    // other call passes the caller's memory with an unlimited room.
    if (typeCode == FG_PARAM_TYPE_CHAR_PTR_PTR && std::holds_alternative<GetText>(getter)) {
        context.services.handOutText(
            [&](char* buffer, std::size_t room) { get(port, getter, buffer, room); }, value);
    } else {
        get(port, getter, value, kUnknownRoom);
    }
}

}  // namespace qvex::handlers
