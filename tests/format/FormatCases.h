// The output-format cases that the engine tests (with the port's
// output-format description set directly) and the export tests (with the
// description in the image, read at start-up) share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvex::test {

inline constexpr std::int32_t kFormat = 700;
inline constexpr std::int32_t kBitAlignment = 4010;
inline constexpr std::int32_t kCustomBitShiftRight = 200396;

// An input of a port's output-format stage as the design describes it.
struct FormatInput {
    const char* name;  // as the design reports it
    std::int32_t format;
    std::int32_t bits;
    bool convert;  // with a trash switch
};

inline const std::vector<FormatInput> kColourInputs = {
    {"FG_COL24", 2, 8, true},  {"FG_COL30", 5, 10, true}, {"FG_COL36", 7, 12, true},
    {"FG_COL42", 9, 14, true}, {"FG_COL48", 6, 16, true},
};
inline const std::vector<FormatInput> kGrayInputs = {
    {"FG_GRAY", 3, 8, true},     {"FG_GRAY10", 21, 10, true}, {"FG_GRAY12", 22, 12, true},
    {"FG_GRAY14", 23, 14, true}, {"FG_GRAY16", 1, 16, true},
};
inline constexpr std::int32_t kMaxBits = 16;

inline std::string processPrefix(std::uint32_t port) {
    return "Device1_Process" + std::to_string(port) + "_";
}

inline std::string trashSwitch(std::uint32_t port, std::size_t input) {
    return processPrefix(port) + "OutputFormat_Convert" + std::to_string(input) +
           "_VirtualTrash_EnableTrash_Value";
}

// The image lines that describe a port's inputs, and their trash switches.
inline std::string outputFormatImage(std::uint32_t port, const std::vector<FormatInput>& inputs) {
    const auto name = processPrefix(port) + "OutputFormat_FG_FORMAT_";
    std::string text = "param " + name + "NoOfInputs string " + std::to_string(inputs.size()) +
                       "\nparam " + name + "MaxBits string " + std::to_string(kMaxBits) + "\n";
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        text += "param " + name + "Input" + std::to_string(j) + " string " + inputs[j].name + "\n";
        text += "param " + name + "InputFlag" + std::to_string(j) + " string " +
                (inputs[j].convert ? "1" : "0") + "\n";
        text += "param " + trashSwitch(port, j) + " int32 0\n";
    }
    return text;
}

inline const std::vector<FormatInput>& inputsOf(const std::string& applet) {
    const bool gray =
        applet == "Dunvel" || applet == "Pernid" || applet == "Zandor" || applet == "Fennic";
    return gray ? kGrayInputs : kColourInputs;
}

// Format, then custom shift, then alignment set on port 0 of an applet whose
// port offers every input of its colour: the last dynamic shift written.
struct ShiftCase {
    const char* applet;
    std::int32_t format;
    std::int32_t customShift;
    std::int32_t alignment;
    std::int32_t shift;
};

inline const std::vector<ShiftCase> kShiftCases = {
    // 8 bits: left and right alike, custom further right.
    {"Tarvik", 2, 3, 1, 8},
    {"Tarvik", 2, 3, 0, 8},
    {"Tarvik", 2, 3, 2, 11},
    {"Tarvik", 9, 13, 1, 2},
    {"Tarvik", 9, 13, 0, 2},
    // the largest custom shift a format allows is the largest shift
    {"Tarvik", 9, 13, 2, 15},
    // Right alignment keeps 14 data bits in the Bayer applets.
    {"Tarvik", 6, 15, 1, 0},
    {"Tarvik", 6, 15, 0, 2},
    {"Tarvik", 6, 15, 2, 15},
    {"Quobel", 6, 0, 0, 2},
    {"Selmor", 6, 0, 0, 0},
    {"Dunvel", 3, 0, 0, 8},
    {"Dunvel", 1, 0, 0, 0},
    {"Dunvel", 22, 11, 2, 15},
};

}  // namespace qvex::test
