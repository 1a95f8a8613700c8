// The output-format family's start step: the inputs of a camera process's
// output-format stage as the design lists them, kept in the port's state
// where the format setters find them. Only complete inputs are kept.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "handlers/debug/NamedDesign.h"
#include "handlers/format/Format.h"
#include "registry/Status.h"

namespace qvex::handlers {

namespace {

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

}  // namespace

void readOutputFormatInputs(const Port& p) {
    ProcessTexts texts(p);
    auto& described = p.state.outputFormat;
    const std::int32_t count = describedDigit(texts.read("OutputFormat_FG_FORMAT_NoOfInputs"), 0);
    const auto maxBits = texts.read("OutputFormat_FG_FORMAT_MaxBits");
    described.maxBits = 10 * describedDigit(maxBits, 0) + describedDigit(maxBits, 1);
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
            input.trashId = p.context.design.idByName(trash.c_str());
        }
        described.inputs.push_back(input);
    }
}

}  // namespace qvex::handlers
