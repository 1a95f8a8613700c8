// The start-up reader of what the design says of itself. Each camera process
// lists its debug modules and its output-format inputs as texts; the reader
// keeps them in the port's state, where the debug and output-format setters
// find them, and then gives the port the start values that depend on the
// design. Only complete entries are kept, so a failure part-way never leaves
// a module or an input that the setters could select.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "handlers/Status.h"
#include "handlers/debug/Debug.h"
#include "handlers/debug/DebugEntries.h"
#include "handlers/debug/NamedDesign.h"
#include "handlers/trigger/AreaTrigger.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::DesignKey;

namespace {

// Longest name and path of a debug module that the table keeps.
constexpr std::size_t kEntryTextCharacters = 127;

struct InputFormat {
    std::string_view name;
    std::int32_t format;
    std::int32_t bits;
};

constexpr InputFormat kInputFormats[] = {
    {"FG_GRAY", 3, 8},      {"FG_GRAY10", 21, 10},  {"FG_GRAY12", 22, 12},  {"FG_GRAY14", 23, 14},
    {"FG_GRAY16", 1, 16},   {"FG_COL24", 2, 8},     {"FG_COL30", 5, 10},    {"FG_COL36", 7, 12},
    {"FG_COL42", 9, 14},    {"FG_COL48", 6, 16},    {"FG_RGBX32", 408, 8},  {"FG_RGBX40", 410, 10},
    {"FG_RGBX48", 412, 12}, {"FG_RGBX56", 414, 14}, {"FG_RGBX64", 416, 16},
};

// The texts of one camera process, read by name with the port's DMA index.
class ProcessTexts {
public:
    explicit ProcessTexts(const Port& p) : port_(p), prefix_(processPrefix(p.index)) {}

    std::string_view read(const std::string& name) {
        return text_.readNamed(port_, prefix_ + name);
    }
    std::string_view read(const std::string& name, std::size_t index) {
        return read(name + std::to_string(index));
    }
    std::string prefix() const { return prefix_; }

private:
    const Port& port_;
    std::string prefix_;
    DesignText text_;
};

// A count or a number is its decimal digits; only one digit makes a count,
// which also keeps every table within its sixteen places.
std::int32_t digit(std::string_view text, std::size_t position) {
    if (position >= text.size() || text[position] < '0' || text[position] > '9') {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    return text[position] - '0';
}

std::string bounded(std::string_view text) {
    return std::string(text.substr(0, kEntryTextCharacters));
}

void readDebugEntries(const Port& p, ProcessTexts& texts) {
    const std::int32_t count = digit(texts.read("Debug_Entries"), 0);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        DebugEntry entry;
        entry.name = bounded(texts.read("Debug_Name", index));
        const auto type = texts.read("Debug_Type", index);
        if (type == "Inject") {
            entry.kind = kInjectModule;
        } else if (type == "InjectMonitor") {
            entry.kind = kInjectMonitorModule;
        } else {
            raise(FG_ERROR_RUNTIME_UNAVAILABLE);
        }
        entry.path = bounded(texts.read("Debug_Path", index));
        p.state.debugEntries.push_back(std::move(entry));
    }
}

void readOutputFormat(const Port& p, ProcessTexts& texts) {
    auto& described = p.state.outputFormat;
    const std::int32_t count = digit(texts.read("OutputFormat_FG_FORMAT_NoOfInputs"), 0);
    const auto maxBits = texts.read("OutputFormat_FG_FORMAT_MaxBits");
    described.maxBits = 10 * digit(maxBits, 0) + digit(maxBits, 1);
    for (std::int32_t j = 0; j < count; ++j) {
        const auto index = static_cast<std::size_t>(j);
        const auto name = texts.read("OutputFormat_FG_FORMAT_Input", index);
        const auto* known = std::find_if(std::begin(kInputFormats), std::end(kInputFormats),
                                         [&](const InputFormat& f) { return f.name == name; });
        if (known == std::end(kInputFormats)) {
            raise(FG_ERROR_RUNTIME_UNAVAILABLE);
        }
        OutputFormatInput input{known->format, known->bits, false, 0};
        input.convert = texts.read("OutputFormat_FG_FORMAT_InputFlag", index).starts_with('1');
        if (input.convert) {
            // The switch of the input's conversion branch; the format setter
            // reports a switch the design does not know when it writes it.
            const auto trash = texts.prefix() + "OutputFormat_Convert" + std::to_string(j) +
                               "_VirtualTrash_EnableTrash_Value";
            input.trashId = p.applet.designIdByName(trash.c_str());
        }
        described.inputs.push_back(input);
    }
}

void setStartValues(const Port& p) {
    const double maxPixelRate = p.description().cameraSimulator.maxPixelRate;
    auto& simulator = p.state.simulator;
    simulator.appliedSimWidth = 1024;
    simulator.appliedSimLineGap = 0;
    simulator.appliedSimFrameGap = 0;
    simulator.simMaxPixelRate = maxPixelRate;
    simulator.simFrameRate = 10.0;
    if (auto* node = p.node(sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY);
        node != nullptr && node->kind == PARAMETER_INFO_DOUBLE) {
        node->value.doubleLimits.maximum = maxPixelRate / 1e6;  // MHz
    }
    p.state.bayerOrder = 2;
}

}  // namespace

void readDesignDescription(AppletServices& applet) noexcept {
    try {
        const bool area = applet.description().scan == applet::ScanType::Area;
        for (std::int32_t port = 0; port < applet.description().portCount; ++port) {
            const Port p = portOf(applet, static_cast<std::uint32_t>(port));
            ProcessTexts texts(p);
            readDebugEntries(p, texts);
            readOutputFormat(p, texts);
            setStartValues(p);
            if (area) {
                // The camera's trigger as the start values have it:
                // generator mode, stopped.
                stopTriggerAtStartup(p);
                if (port == 0) {
                    resetSharedOutputSelects(applet);
                }
            }
        }
    } catch (...) {
        // What the reader did not reach keeps the applet's start values.
    }
}

}  // namespace qvex::handlers
