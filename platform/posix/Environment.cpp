#include <cstdlib>

#include "platform/Environment.h"

namespace qvex::templates::platform {

// Copies the value, so later changes to the environment do not alter it; a set but empty variable
// gives an empty string, not nullopt.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace qvex::templates::platform
