// Status codes inside the applet object. A refusal (a value a validator does
// not accept) is an expected outcome and travels as a returned Status; a
// failure while applying (a design write the runtime refuses) and the places
// the system's own interfaces throw travel as a thrown StatusCode, which the
// entries and exports turn back into a return value. Wrapping the integer
// keeps other exceptions from being caught by mistake.
#pragma once

#include <cstdint>
#include <type_traits>

namespace qvex {

// 0 for success, else the negative code of the refusal.
using Status = std::int32_t;

struct StatusCode {
    std::int32_t code;
};

[[noreturn]] inline void raise(std::int32_t code) {
    throw StatusCode{code};
}

// The status enumerators of the C surface match this exactly, so the C
// library's raise(int), which argument-dependent lookup finds for them where
// a system header declares it (MinGW's threads do), never competes.
template <typename Code>
requires std::is_enum_v<Code>
[[noreturn]] inline void raise(Code code) {
    raise(static_cast<std::int32_t>(code));
}

// Raises a status that is not success.
inline void raiseIfFailed(Status status) {
    if (status != 0) {
        raise(status);
    }
}

}  // namespace qvex
