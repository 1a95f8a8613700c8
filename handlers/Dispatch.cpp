// The set and get dispatchers: they turn the DMA index into the port's
// process, then the id into a call of that port's handler, by the applet's
// dispatch table. They validate nothing of the value: that is the handlers'.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "core/FgQdxWrapperImpl.h"
#include "core/SdkId.h"
#include "core/StatusCode.h"
#include "handlers/Handlers.h"
#include "qvex/fg_applet.h"

namespace qvex {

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

bool present(const handlers::Setter& s) { return !std::holds_alternative<std::monostate>(s); }
bool present(const handlers::Getter& g) { return !std::holds_alternative<std::monostate>(g); }

}  // namespace

const applet::DispatchRow* FgQdxWrapperImpl::dispatchRow(std::int32_t id) const {
    const auto rows = description_.dispatch;
    const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const applet::DispatchRow& r, std::int32_t v) {
                                         return r.id < v;
                                     });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

void FgQdxWrapperImpl::setSdkParameter(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                                       std::int32_t typeCode) {
    const std::int32_t process = getPortProcess(dmaIndex);
    const auto port = dmaIndex;
    const auto* row = dispatchRow(id);
    if (row == nullptr) {
        logLine(4, "trying to set unknown SDK parameter '" + std::to_string(id) + "' on process " +
                       std::to_string(process) + "!");
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    const handlers::Setter* setter = nullptr;
    if (row->set == applet::SetTreatment::Handler && row->handler != nullptr) {
        setter = typeCode == FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS && present(row->handler->setArray)
                     ? &row->handler->setArray
                     : &row->handler->set;
    }
    if (setter == nullptr || !present(*setter)) {
        logLine(4, std::string("trying to set read-only SDK parameter '") + row->name +
                       "' on process " + std::to_string(process) + "!");
        raise(FG_ERROR_NOT_AVAILABLE);
    }
    std::visit(
        Overloaded{
            [](std::monostate) {},
            [&](handlers::SetInt32 f) { (this->*f)(port, readValue<std::int32_t>(value), true); },
            [&](handlers::SetInt64 f) { (this->*f)(port, readValue<std::uint64_t>(value), true); },
            [&](handlers::SetDouble f) { (this->*f)(port, readValue<double>(value), true); },
            [&](handlers::SetText f) { (this->*f)(port, static_cast<const char*>(value), true); },
            [&](handlers::SetRecord f) { (this->*f)(port, value, true); },
        },
        *setter);
}

void FgQdxWrapperImpl::getSdkParameter(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                       std::int32_t typeCode) {
    if (id == sdk::FG_NR_OF_PROCESSES) {
        const std::int32_t processes = Info(4608, 0, 0, nullptr, nullptr);
        std::memcpy(value, &processes, sizeof processes);
        return;
    }
    const std::int32_t process = getPortProcess(dmaIndex);
    const auto port = dmaIndex;
    const auto* row = dispatchRow(id);
    if (row == nullptr) {
        logLine(4, "trying to get unknown SDK parameter '" + std::to_string(id) + "' on process " +
                       std::to_string(process) + "!");
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    switch (row->get) {
        case applet::GetTreatment::Runtime: {
            const std::int32_t status = runtimeGetParameterWithType(id, value, dmaIndex, typeCode);
            if (status != 0) {
                raise(status);
            }
            return;
        }
        case applet::GetTreatment::ParamDescr:
            answerParameterDescription(port, value, typeCode);
            return;
        case applet::GetTreatment::NrOfProcesses:
        case applet::GetTreatment::Handler:
            break;
    }
    const auto& binding = *row->handler;
    const handlers::Getter& getter =
        typeCode == FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS && present(binding.getArray)
            ? binding.getArray
            : binding.get;
    // Values go through aligned locals: the caller's memory may be unaligned.
    std::visit(Overloaded{
                   [](std::monostate) { raise(FG_ERROR_INVALID_ARGUMENT); },
                   [&](handlers::GetInt32 f) {
                       std::int32_t v = 0;
                       (this->*f)(port, &v);
                       std::memcpy(value, &v, sizeof v);
                   },
                   [&](handlers::GetInt64 f) {
                       std::uint64_t v = 0;
                       (this->*f)(port, &v);
                       std::memcpy(value, &v, sizeof v);
                   },
                   [&](handlers::GetDouble f) {
                       double v = 0;
                       (this->*f)(port, &v);
                       std::memcpy(value, &v, sizeof v);
                   },
                   [&](handlers::GetText f) {
                       if (typeCode == FG_PARAM_TYPE_CHAR_PTR_PTR) {
                           handOutFromScratch(
                               [&](char* buffer, std::size_t room) { (this->*f)(port, buffer, room); },
                               value);
                       } else {
                           (this->*f)(port, static_cast<char*>(value), kUnknownRoom);
                       }
                   },
                   [&](handlers::GetRecord f) { (this->*f)(port, value); },
               },
               getter);
}

// FG_PARAM_DESCR: the caller's buffer holds an SDK name and receives its
// description ("-" for a name without one).
void FgQdxWrapperImpl::answerParameterDescription(std::uint32_t port, void* value,
                                                  std::int32_t typeCode) {
    const auto& descriptions = registry_.descriptions[port];
    const auto it = descriptions.find(static_cast<const char*>(value));
    const std::string& text = it == descriptions.end() ? std::string("-") : it->second;
    if (typeCode == FG_PARAM_TYPE_CHAR_PTR_PTR) {
        handOutFromScratch(
            [&](char* buffer, std::size_t room) {
                const auto n = std::min(text.size(), room - 1);
                std::memcpy(buffer, text.data(), n);
                buffer[n] = '\0';
            },
            value);
    } else {
        std::memcpy(value, text.c_str(), text.size() + 1);
    }
}

// Lets `fill` write a text into the scratch buffer, then hands a copy out:
// the caller's text-pointer variable receives a block the applet owns until
// it is released.
void FgQdxWrapperImpl::handOutFromScratch(const std::function<void(char*, std::size_t)>& fill,
                                          void* value) {
    scratch_[0] = '\0';
    fill(scratch_.get(), kScratchCharacters + 1);
    scratch_[kScratchCharacters] = '\0';
    handOutText(scratch_.get(), value);
}

void FgQdxWrapperImpl::readDesignDescription() {}

void FgQdxWrapperImpl::setAllDefaults() {}

}  // namespace qvex
