#include "platform/Environment.h"

#include <array>
#include <cstdlib>

#include "platform/AsciiCase.h"

namespace qvex::templates::platform {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

bool isYesValue(std::string_view value) {
    constexpr std::array<std::string_view, 4> kYes = {"yes", "true", "on", "1"};
    for (std::string_view yes : kYes) {
        if (equalsIgnoringCase(value, yes)) {
            return true;
        }
    }
    return false;
}

}  // namespace qvex::templates::platform
