// Status codes inside the applet object. A refusal (a value a validator does
// not accept) is an expected outcome and travels as a returned Status; a
// failure while applying (a design write the runtime refuses) and the places
// the system's own interfaces throw travel as a thrown StatusCode, which the
// entries and exports turn back into a return value. Wrapping the integer
// keeps other exceptions from being caught by mistake.
#pragma once

#include <cstdint>

namespace qvex {

// 0 for success, else the negative code of the refusal.
using Status = std::int32_t;

struct StatusCode {
    std::int32_t code;
};

[[noreturn]] inline void raise(std::int32_t code) {
    throw StatusCode{code};
}

// Raises a status that is not success.
inline void raiseIfFailed(Status status) {
    if (status != 0) {
        raise(status);
    }
}

}  // namespace qvex
