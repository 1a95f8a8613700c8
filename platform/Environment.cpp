/*
 * Switch values count as on only when one of four yes words matches whole, case ignored; anything
 * else, empty included, is off.
 */
#include "platform/Environment.h"

#include <array>

#include "platform/AsciiCase.h"

namespace qvex::templates::platform {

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
