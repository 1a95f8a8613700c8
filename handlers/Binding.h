// How the dispatchers reach the handlers of an SDK parameter: a binding is a
// constant pair of a setter and a getter, free functions on a port. Each
// parameter's catalogue entry names its binding; the family that serves the
// parameter defines it (handlers/Bindings.h, generated, declares them all).
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

#include "handlers/Status.h"

namespace qvex::handlers {

struct Port;

// Setter forms by the value the dispatcher takes from the caller: 32-bit,
// 64-bit (low word first), double, a text (the pointer itself) or a record
// (the pointer itself: IndexedIntValue or FieldAccessRecord). A setter
// returns its validator's refusal, or 0; a failure while applying is thrown
// when throwOnError is set and otherwise returned after the roll-back.
using SetInt32 = Status (*)(Port&, std::int32_t, bool throwOnError);
using SetInt64 = Status (*)(Port&, std::uint64_t, bool throwOnError);
using SetDouble = Status (*)(Port&, double, bool throwOnError);
using SetText = Status (*)(Port&, const char*, bool throwOnError);
using SetRecord = Status (*)(Port&, const void*, bool throwOnError);
using Setter = std::variant<std::monostate, SetInt32, SetInt64, SetDouble, SetText, SetRecord>;

// Getter forms: each writes its own width and throws its failure. A text
// getter is told how much room the buffer has (the caller's buffer of a
// type-6 get carries no size).
using GetInt32 = void (*)(Port&, std::int32_t*);
using GetInt64 = void (*)(Port&, std::uint64_t*);
using GetDouble = void (*)(Port&, double*);
using GetText = void (*)(Port&, char*, std::size_t room);
using GetRecord = void (*)(Port&, void*);
using Getter = std::variant<std::monostate, GetInt32, GetInt64, GetDouble, GetText, GetRecord>;

struct HandlerBinding {
    Setter set;
    Getter get;
    // The forms of type code 4096 (a FieldAccessRecord), where the parameter
    // has them.
    Setter setArray{};
    Getter getArray{};
};

}  // namespace qvex::handlers
