// How the dispatchers reach the handlers of an SDK parameter. Each handler
// pair is a setter and a getter of the applet object taking the port as its
// first argument; an applet's dispatch table (generated from its description)
// names the binding of each parameter it serves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

namespace qvex {

class FgQdxWrapperImpl;

namespace handlers {

// Setter forms by the value the dispatcher takes from the caller: 32-bit,
// 64-bit (low word first), double, a text (the pointer itself) or a record
// (the pointer itself: IndexedIntValue or FieldAccessRecord).
using SetInt32 = void (FgQdxWrapperImpl::*)(std::uint32_t, std::int32_t, bool);
using SetInt64 = void (FgQdxWrapperImpl::*)(std::uint32_t, std::uint64_t, bool);
using SetDouble = void (FgQdxWrapperImpl::*)(std::uint32_t, double, bool);
using SetText = void (FgQdxWrapperImpl::*)(std::uint32_t, const char*, bool);
using SetRecord = void (FgQdxWrapperImpl::*)(std::uint32_t, const void*, bool);
using Setter = std::variant<std::monostate, SetInt32, SetInt64, SetDouble, SetText, SetRecord>;

// Getter forms: each writes its own width. A text getter is told how much
// room the buffer has (the caller's buffer of a type-6 get carries no size).
using GetInt32 = void (FgQdxWrapperImpl::*)(std::uint32_t, std::int32_t*);
using GetInt64 = void (FgQdxWrapperImpl::*)(std::uint32_t, std::uint64_t*);
using GetDouble = void (FgQdxWrapperImpl::*)(std::uint32_t, double*);
using GetText = void (FgQdxWrapperImpl::*)(std::uint32_t, char*, std::size_t);
using GetRecord = void (FgQdxWrapperImpl::*)(std::uint32_t, void*);
using Getter = std::variant<std::monostate, GetInt32, GetInt64, GetDouble, GetText, GetRecord>;

struct HandlerBinding {
    Setter set;
    Getter get;
    // The forms of type code 4096 (a FieldAccessRecord), where the parameter
    // has them.
    Setter setArray{};
    Getter getArray{};
};

// The bindings, one per served parameter; the descriptions name them.
extern const HandlerBinding Timeout;
// Sensor geometry, region of interest and pixel format (Geometry.cpp).
extern const HandlerBinding PixelFormat;
extern const HandlerBinding VantagePoint;
extern const HandlerBinding SensorWidth;
extern const HandlerBinding SensorHeight;
extern const HandlerBinding Width;
extern const HandlerBinding Height;
extern const HandlerBinding XOffset;
extern const HandlerBinding YOffset;

}  // namespace handlers
}  // namespace qvex
