// How the dispatchers reach the handlers of an SDK parameter: a binding is a
// constant pair of a setter and a getter, free functions on a port. Each
// parameter's catalogue entry names its binding; the family that serves the
// parameter defines it (handlers/Bindings.h, generated, declares them all).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "registry/Status.h"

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

inline bool present(const Setter& s) {
    return !std::holds_alternative<std::monostate>(s);
}
inline bool present(const Getter& g) {
    return !std::holds_alternative<std::monostate>(g);
}

// ---- the one way to call a binding ------------------------------------------
// The set and get entries, the start-up defaults and configuration files all
// call bindings through these two.

// A value on its way to a setter: an integer, a double, a text or a record.
using Value = std::variant<std::int32_t, std::int64_t, double, const char*, const void*>;

// Runs a setter with a value. Each form takes a value of its own kind, and
// these conversions: a 32-bit setter takes a 64-bit integer's low word; a
// 64-bit setter takes either integer as its 64-bit two's complement; a double
// setter takes either integer as its nearest double. Any other value is
// -2070 without a call; no setter at all is -12.
Status set(Port& p, const Setter& setter, const Value& value, bool throwOnError);

// The setter form that reads a caller's value: the 32-bit and 64-bit forms
// and the double read their width of memory (it may be unaligned), the text
// and record forms take the address itself.
Value valueAt(const Setter& setter, const void* memory);

// Runs a getter into a caller's memory: a number form starts from the value
// the memory holds (a getter may leave its output as it is) and writes its
// own width back; a text form writes at most `room` characters with its end;
// a record form gets the memory itself. No getter at all raises -2070.
void get(Port& p, const Getter& getter, void* memory, std::size_t room);

}  // namespace qvex::handlers
