/*
 * Bridges untyped setter and getter variants to their concrete forms. set turns a Value into the
 * argument type of the setter's form and refuses, without calling it, what does not convert.
 * valueAt builds a Value from caller memory according to the same setter form, so its result suits
 * set for that setter. get fills caller memory from a getter, copying numbers through aligned
 * locals. No state is kept between calls.
 */
#include "handlers/Binding.h"

#include <cstring>
#include <type_traits>

#include "handlers/Port.h"

namespace qvex::handlers {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

template <typename T>
T readValue(const void* memory) {
    T v;
    // memcpy rather than a pointer cast, so memory needs no alignment for T.
    std::memcpy(&v, memory, sizeof v);
    return v;
}

// The value as a setter form's argument, or none.
template <typename Target>
std::optional<Target> convert(const Value& value) {
    // Only the exact type or an integer into a number converts: an int32 of 5 reaches a SetDouble
    // as 5.0, a double never reaches an integer setter, and text reaches only SetText.
    return std::visit(
        [](auto v) -> std::optional<Target> {
            using Source = decltype(v);
            if constexpr (std::is_same_v<Source, Target>) {
                return v;
            } else if constexpr (std::is_integral_v<Source> && std::is_arithmetic_v<Target>) {
                return static_cast<Target>(v);
            } else {
                return std::nullopt;
            }
        },
        value);
}

template <typename Target, typename Function>
Status callWith(Function f, Port& p, const Value& value, bool throwOnError) {
    const auto argument = convert<Target>(value);
    // A value that does not convert never calls the setter.
    return argument ? f(p, *argument, throwOnError) : FG_ERROR_INVALID_ARGUMENT;
}

// A number getter through an aligned local that starts as the memory holds.
template <typename T, typename Function>
void getNumber(Function f, Port& p, void* memory) {
    auto v = readValue<T>(memory);
    // A getter that leaves its output untouched writes back what memory already held.
    f(p, &v);
    std::memcpy(memory, &v, sizeof v);
}

}  // namespace

Status set(Port& p, const Setter& setter, const Value& value, bool throwOnError) {
    // A binding without a setter reports not available, not invalid argument.
    return std::visit(
        Overloaded{
            [](std::monostate) -> Status { return FG_ERROR_NOT_AVAILABLE; },
            [&](SetInt32 f) { return callWith<std::int32_t>(f, p, value, throwOnError); },
            [&](SetInt64 f) { return callWith<std::uint64_t>(f, p, value, throwOnError); },
            [&](SetDouble f) { return callWith<double>(f, p, value, throwOnError); },
            [&](SetText f) { return callWith<const char*>(f, p, value, throwOnError); },
            [&](SetRecord f) { return callWith<const void*>(f, p, value, throwOnError); },
        },
        setter);
}

Value valueAt(const Setter& setter, const void* memory) {
    // A binding without a setter yields the address itself as its Value.
    return std::visit(Overloaded{
                          [&](std::monostate) -> Value { return memory; },
                          [&](SetInt32) -> Value { return readValue<std::int32_t>(memory); },
                          [&](SetInt64) -> Value {
                              // The bits go in as signed, and convert's cast back to uint64 for
                              // SetInt64 restores them: 2^64−1 travels as −1.
                              return static_cast<std::int64_t>(readValue<std::uint64_t>(memory));
                          },
                          [&](SetDouble) -> Value { return readValue<double>(memory); },
                          [&](SetText) -> Value { return static_cast<const char*>(memory); },
                          [&](SetRecord) -> Value { return memory; },
                      },
                      setter);
}

void get(Port& p, const Getter& getter, void* memory, std::size_t room) {
    // Unlike set, a binding without a getter throws instead of returning a code.
    std::visit(Overloaded{
                   [](std::monostate) { raise(FG_ERROR_INVALID_ARGUMENT); },
                   [&](GetInt32 f) { getNumber<std::int32_t>(f, p, memory); },
                   [&](GetInt64 f) { getNumber<std::uint64_t>(f, p, memory); },
                   [&](GetDouble f) { getNumber<double>(f, p, memory); },
                   [&](GetText f) { f(p, static_cast<char*>(memory), room); },
                   [&](GetRecord f) { f(p, memory); },
               },
               getter);
}

}  // namespace qvex::handlers
