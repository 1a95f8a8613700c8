// A failure inside the applet object travels as a thrown StatusCode; the
// entries and exports turn it back into a return value. Wrapping the integer
// keeps other exceptions from being caught by mistake.
#pragma once

#include <cstdint>

namespace qvex {

struct StatusCode {
    std::int32_t code;
};

[[noreturn]] inline void raise(std::int32_t code) { throw StatusCode{code}; }

}  // namespace qvex
