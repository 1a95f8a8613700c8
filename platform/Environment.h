#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvex::templates::platform {

// The value of an environment variable; nothing when it is not set (an empty
// value is a set one).
std::optional<std::string> environmentValue(const char* name);

// The switches read from the environment or from "inspect.conf": "yes",
// "true", "on" or "1", case ignored, with nothing before or after.
bool isYesValue(std::string_view value);

}  // namespace qvex::templates::platform
