// Parsed form of a simulated hardware-applet image (see IMAGE_FORMAT.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qvex::sim {

using Value = std::variant<std::int32_t, std::int64_t, double, std::string, std::vector<std::int32_t>>;

struct ImageParameter {
    std::string name;
    Value start;
    bool hasLimits = false;
    double minimum = 0;
    double maximum = 0;
};

struct ImageRegister {
    std::string name;
    std::int32_t id = 0;
    std::int32_t bits = 32;
    bool writable = true;
};

struct ImageEvent {
    std::string name;
    std::int32_t kind = 0;
};

struct Image {
    std::string applet;
    std::vector<ImageParameter> parameters;
    std::vector<ImageRegister> registers;
    std::vector<ImageEvent> events;
};

// Parses an image; nullopt when the text does not follow the format.
std::optional<Image> parseImage(std::string_view text);

// Design process of a name "Device1_Process<n>_...", or -1.
int processOf(std::string_view designName);

}  // namespace qvex::sim
