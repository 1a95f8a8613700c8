// The output-format path in the engine, with the port's output-format
// description set directly: which input delivers a format, the converter
// switches, the dynamic shift of each alignment, what a refusal leaves and
// the custom-shift limit. Built once per colour (Tarvik and Dunvel); each
// table keeps the cases of the applet the program was built with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineApplet.h"
#include "FormatCases.h"
#include "handlers/Bindings.h"
#include "handlers/format/Format.h"

namespace qvex::test {
namespace {

using handlers::BitAlignment;
using handlers::CustomBitShiftRight;
using handlers::Format;

// Three statuses: kRefused is what a handler returns for a value it refuses; kRefusal is a code
// forced onto a board write to check that it is passed back unchanged; kUntouched is a marker put
// into a limit so a call that leaves the limit alone can be seen.
constexpr std::int32_t kRefused = FG_ERROR_VALUE_NOT_ALLOWED;
constexpr std::int32_t kRefusal = -2022;
constexpr std::int32_t kUntouched = 777777;

// The applet the program was built with; every case keyed to another applet is skipped, so each
// table only runs the cases for this build.
const std::string kApplet = applet::appletDescription().name;

// A handler binding and the value to set through it, as run passes it to set.
struct Step {
    const handlers::HandlerBinding* binding;
    std::int32_t value;
};

// The engine on its own image with every port's output-format inputs in it.
class FormatEngine : public EngineApplet {
public:
    // The image lists every port's inputs for this applet's colour, so the trash switch names that
    // describe refers to already exist in the design.
    FormatEngine() : EngineApplet(image()) {}

    // Gives a port these inputs, each with the design id of its switch.
    void describe(std::uint32_t port, const std::vector<FormatInput>& inputs) const {
        // Writes the port's output-format state directly, bypassing the image; clearing first
        // makes a second describe replace the inputs rather than append to them.
        auto& outputs = object().portState(port).outputFormat;
        outputs.maxBits = kMaxBits;
        outputs.inputs.clear();
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            // An input without a converter gets design id 0; the third FormatSelects case shows
            // that such an input produces no switch write.
            outputs.inputs.push_back({inputs[j].format, inputs[j].bits, inputs[j].convert,
                                      inputs[j].convert ? sim::designId(trashSwitch(port, j)) : 0});
        }
    }
    // outcomeOf turns the setter's result into a status code, so refusals come back as codes the
    // cases compare; the port defaults to 0.
    std::int32_t run(const Step& step, std::uint32_t port = 0) const {
        return outcomeOf([&] { return set(*step.binding, port, step.value); });
    }

private:
    // One outputFormatImage block per port, portCount ports in all, each with the full input list
    // of the applet's colour.
    static std::string image() {
        std::string text;
        for (std::int32_t port = 0; port < applet::appletDescription().portCount; ++port) {
            text += outputFormatImage(static_cast<std::uint32_t>(port), inputsOf(kApplet));
        }
        return text;
    }
};

// The design writes since the journal was cleared, as
// "<name after Device1_>@<DMA index>=<value>"; every one 32-bit.
std::vector<std::string> formatWrites() {
    std::vector<std::string> writes;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        // Every design write on this path is expected to be 32-bit; any other value is shown as
        // "?" so the mismatch shows up in the list comparison.
        EXPECT_EQ(c.typeCode, FG_PARAM_TYPE_UINT32_T) << c.name;
        const auto* value = std::get_if<std::int32_t>(&c.value);
        writes.push_back(c.name.substr(std::string("Device1_").size()) + "@" +
                         std::to_string(c.dma) + "=" +
                         (value != nullptr ? std::to_string(*value) : "?"));
    }
    return writes;
}

// Builds an expected entry in formatWrites' form; for example, written(1,
// "DynamicShift_Shift_Value", 1, 8) gives "Process1_OutputFormat_DynamicShift_Shift_Value@1=8".
std::string written(std::uint32_t port, const std::string& name, std::uint32_t dma,
                    std::int32_t value) {
    return "Process" + std::to_string(port) + "_OutputFormat_" + name + "@" + std::to_string(dma) +
           "=" + std::to_string(value);
}
std::string trash(std::uint32_t port, std::size_t input, std::int32_t value) {
    // the switches go out as the board's first DMA channel from every port
    return written(port, "Convert" + std::to_string(input) + "_VirtualTrash_EnableTrash_Value", 0,
                   value);
}
// The shift and the source select go out on the port's own DMA index, while the switches always go
// out on index 0.
std::string shift(std::uint32_t port, std::int32_t value) {
    return written(port, "DynamicShift_Shift_Value", port, value);
}
std::string source(std::uint32_t port, std::int32_t value) {
    return written(port, "FG_FORMAT_SelectSource", port, value);
}

class FormatEngineTest : public AppletTest {};

// Sets format, then custom shift, then alignment on port 0, clearing the journal before each step
// so only the last step's writes are checked. In the cases, 8-bit format 2 shifts 8 to fill
// kMaxBits 16, and alignment 2 adds the custom shift 3, giving 11.
TEST_F(FormatEngineTest, DynamicShiftFollowsTheAlignmentAndTheFormatsBits) {
    for (const auto& c : kShiftCases) {
        if (kApplet != c.applet) {
            continue;
        }
        SCOPED_TRACE("format " + std::to_string(c.format) + ", shift " +
                     std::to_string(c.customShift) + ", alignment " + std::to_string(c.alignment));
        SetUp();
        FormatEngine engine;
        ASSERT_EQ(engine.status(), 0);
        engine.describe(0, inputsOf(kApplet));
        for (const auto& step : {Step{&Format, c.format}, Step{&CustomBitShiftRight, c.customShift},
                                 Step{&BitAlignment, c.alignment}}) {
            sim::clearJournal();
            ASSERT_EQ(engine.run(step), 0);
        }
        // The alignment re-ran the whole path: switches, shift, source.
        const auto writes = formatWrites();
        // Every input in inputsOf has a converter, so the alignment writes one switch per input,
        // then the shift, then the source; the shift is therefore second to last.
        ASSERT_EQ(writes.size(), inputsOf(kApplet).size() + 2);
        EXPECT_EQ(writes[writes.size() - 2], shift(0, c.shift));
    }
}

TEST_F(FormatEngineTest, FormatSelectsTheLastInputThatCarriesItAndTrashesTheOthers) {
    const FormatInput col24{"FG_COL24", 2, 8, true};
    const FormatInput col48{"FG_COL48", 6, 16, true};
    const FormatInput gray{"FG_GRAY", 3, 8, true};
    const FormatInput gray16{"FG_GRAY16", 1, 16, true};
    const auto noSwitch = [](FormatInput in) {
        in.convert = false;
        return in;
    };
    struct Case {
        const char* applet;
        std::uint32_t port;
        std::vector<FormatInput> inputs;
        std::int32_t format;
        std::vector<std::string> writes;
    };
    // The two-col24 case shows that every input carrying the format keeps its switch at 0 and the
    // source is the last one (1). The noSwitch case writes no switch for input 0.
    const Case cases[] = {
        {"Tarvik",
         0,
         {col24, col48},
         6,
         {trash(0, 0, 1), trash(0, 1, 0), shift(0, 0), source(0, 1)}},
        {"Tarvik",
         1,
         {col24, col48},
         6,
         {trash(1, 0, 1), trash(1, 1, 0), shift(1, 0), source(1, 1)}},
        {"Tarvik", 0, {noSwitch(col24), col48}, 6, {trash(0, 1, 0), shift(0, 0), source(0, 1)}},
        {"Tarvik",
         0,
         {col24, col24},
         2,
         {trash(0, 0, 0), trash(0, 1, 0), shift(0, 8), source(0, 1)}},
        {"Dunvel",
         1,
         {gray16, gray},
         3,
         {trash(1, 0, 1), trash(1, 1, 0), shift(1, 8), source(1, 1)}},
    };
    for (const auto& c : cases) {
        if (kApplet != c.applet) {
            continue;
        }
        SCOPED_TRACE("port " + std::to_string(c.port) + ", format " + std::to_string(c.format));
        SetUp();
        FormatEngine engine;
        ASSERT_EQ(engine.status(), 0);
        engine.describe(c.port, c.inputs);
        sim::clearJournal();
        EXPECT_EQ(engine.run({&Format, c.format}, c.port), 0);
        EXPECT_EQ(formatWrites(), c.writes);
        // The stored record takes the new format only once the whole path has been written.
        EXPECT_EQ(engine->record(c.port).format, c.format);
    }
}

TEST_F(FormatEngineTest, ARefusedValueLeavesTheValuesAndTheDesignAsTheyWere) {
    const auto all = inputsOf(kApplet);
    const std::vector<FormatInput> twoInputs = {all.front(), all.back()};
    const auto firstFormat = all.front().format;  // 8 bits
    const auto lastFormat = all.back().format;    // 16 bits
    struct Case {
        const char* what;
        std::vector<FormatInput> inputs;
        std::vector<Step> setup;
        Step step;
        std::int32_t status;
    };
    // Tarvik is a colour applet and gets gray format 3; Dunvel is gray and gets colour format 2.
    // twoInputs holds only the first and last inputs, so all[1].format matches none of them.
    const Case cases[] = {
        {"a format of the other colour", all, {}, {&Format, kApplet == "Tarvik" ? 3 : 2}, kRefused},
        {"a format no input carries", twoInputs, {}, {&Format, all[1].format}, kRefused},
        {"a port without inputs", {}, {}, {&Format, firstFormat}, kRefused},
        {"alignment 3", all, {}, {&BitAlignment, 3}, kRefused},
        {"a shift beyond 8 bits",
         all,
         {{&Format, firstFormat}},
         {&CustomBitShiftRight, 8},
         kRefused},
        {"a shift beyond 16 bits",
         all,
         {{&Format, lastFormat}},
         {&CustomBitShiftRight, 16},
         kRefused},
        {"a negative shift", all, {}, {&CustomBitShiftRight, -1}, kRefused},
        // The path is checked before its first write: a shift the new format
        // cannot take leaves the switches of the old one.
        {"a custom shift too large for the new format",
         all,
         {{&Format, lastFormat}, {&CustomBitShiftRight, 15}, {&BitAlignment, 2}},
         {&Format, firstFormat},
         kRefused},
        {"the custom alignment with a stored shift too large",
         all,
         {{&Format, lastFormat}, {&CustomBitShiftRight, 15}, {&Format, firstFormat}},
         {&BitAlignment, 2},
         kRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        FormatEngine engine;
        ASSERT_EQ(engine.status(), 0);
        engine.describe(0, c.inputs);
        for (const auto& step : c.setup) {
            ASSERT_EQ(engine.run(step), 0);
        }
        // auto copies the port state, so the comparisons below see the values as they were before
        // the refused step.
        const auto before = engine.port0();
        sim::clearJournal();
        EXPECT_EQ(engine.run(c.step), c.status);
        EXPECT_EQ(formatWrites(), std::vector<std::string>{});
        const auto& after = engine.port0();
        EXPECT_EQ(after.format, before.format);
        EXPECT_EQ(after.bitAlignment, before.bitAlignment);
        EXPECT_EQ(after.customBitShiftRight, before.customBitShiftRight);
    }
    // The limits of the custom shift: the format's bits less one.
    FormatEngine engine;
    engine.describe(0, inputsOf(kApplet));
    // The bounds are inclusive: an 8-bit format accepts 7 and a 16-bit format accepts 15, while 8
    // and 16 were refused above.
    EXPECT_EQ(engine.run({&Format, firstFormat}), 0);
    EXPECT_EQ(engine.run({&CustomBitShiftRight, 7}), 0);
    EXPECT_EQ(engine.run({&Format, lastFormat}), 0);
    EXPECT_EQ(engine.run({&CustomBitShiftRight, 15}), 0);
    // A format the shift table does not know refuses every shift.
    engine.port0().format = 99;
    EXPECT_EQ(engine.run({&CustomBitShiftRight, 0}), FG_ERROR_RUNTIME_UNAVAILABLE);
}

TEST_F(FormatEngineTest, ABoardRefusalRestoresTheValueAndPassesTheCodeOn) {
    const auto& inputs = inputsOf(kApplet);
    const auto sixteenBits = inputs.back().format;
    struct Case {
        const char* refused;
        Step step;
        std::int32_t status;
        std::vector<std::string> writes;  // the refused one included
    };
    // The expected switch writes when input chosen delivers the format: 0 for that input and 1 for
    // every other.
    const auto trashAll = [&](std::int32_t chosen) {
        std::vector<std::string> w;
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            w.push_back(trash(0, j, j == static_cast<std::size_t>(chosen) ? 0 : 1));
        }
        return w;
    };
    // Takes a by value so it can append b and return the joined list.
    const auto then = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // For alignment and custom shift the expected writes run the path for the first input, with
    // shift 8 and source 0, because the port's format is left as the engine starts it.
    const Case cases[] = {
        {"OutputFormat_FG_FORMAT_SelectSource",
         {&Format, sixteenBits},
         kRefusal,
         then(trashAll(4), {shift(0, 0), source(0, 4)})},
        {"OutputFormat_FG_FORMAT_SelectSource",
         {&BitAlignment, 0},
         kRefusal,
         then(trashAll(0), {shift(0, 8), source(0, 0)})},
        {"OutputFormat_FG_FORMAT_SelectSource",
         {&CustomBitShiftRight, 3},
         kRefusal,
         then(trashAll(0), {shift(0, 8), source(0, 0)})},
        {"OutputFormat_DynamicShift_Shift_Value",
         {&Format, sixteenBits},
         kRefusal,
         then(trashAll(4), {shift(0, 0)})},
        // A refused switch is reported as the runtime's failure; the ones
        // before it stay.
        {"OutputFormat_Convert1_VirtualTrash_EnableTrash_Value",
         {&Format, sixteenBits},
         FG_ERROR_RUNTIME_UNAVAILABLE,
         {trash(0, 0, 1), trash(0, 1, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        SetUp();
        FormatEngine engine;
        ASSERT_EQ(engine.status(), 0);
        engine.describe(0, inputs);
        const auto before = engine.port0();
        // The simulator returns kRefusal for a set of this one design name; the journal still
        // records the refused write, so each case's list ends with it.
        sim::forceResult(processPrefix(0) + c.refused, sim::Direction::Set, kRefusal);
        sim::clearJournal();
        EXPECT_EQ(engine.run(c.step), c.status);
        EXPECT_EQ(formatWrites(), c.writes);
        EXPECT_EQ(engine.port0().format, before.format);
        EXPECT_EQ(engine.port0().bitAlignment, before.bitAlignment);
        EXPECT_EQ(engine.port0().customBitShiftRight, before.customBitShiftRight);
        // Without throwOnError the code is returned the same way.
        auto port = engine.port(0);
        EXPECT_EQ(std::get<handlers::SetInt32>(c.step.binding->set)(port, c.step.value, false),
                  c.status);
    }
}

TEST_F(FormatEngineTest, CustomShiftLimitIsTheFormatsBitsLessOne) {
    FormatEngine engine;
    ASSERT_EQ(engine.status(), 0);
    // The custom-shift parameter node of port 0, whose int32 maximum updateCustomBitShiftRightMax
    // rewrites.
    auto* node = engine->parameterNode(0, kCustomBitShiftRight);
    ASSERT_NE(node, nullptr);
    struct Case {
        std::int32_t format;
        std::int32_t maximum;
    };
    const Case cases[] = {{8, 0},  {3, 7},   {50, 7},  {1, 15},          {6, 15},         {20, 31},
                          {21, 9}, {22, 11}, {23, 13}, {99, kUntouched}, {-1, kUntouched}};
    // The marker is reset before each call, so formats 99 and -1 prove that an unknown format
    // leaves the maximum as it was. The gray formats 21, 22 and 23 (10, 12 and 14 bits) give 9, 11
    // and 13.
    for (const auto& c : cases) {
        engine.port0().format = c.format;
        node->value.int32Limits.maximum = kUntouched;
        handlers::updateCustomBitShiftRightMax(engine.port(0));
        EXPECT_EQ(node->value.int32Limits.maximum, c.maximum) << "format " << c.format;
    }
    // And the format setter keeps it.
    engine.describe(0, inputsOf(kApplet));
    // Index 3 is the 14-bit input in both colour lists (FG_COL42 and FG_GRAY14), so the format
    // setter must leave the maximum at 13.
    const auto& fourteenBits = inputsOf(kApplet)[3];
    ASSERT_EQ(engine.run({&Format, fourteenBits.format}), 0);
    EXPECT_EQ(node->value.int32Limits.maximum, 13);
}

}  // namespace
}  // namespace qvex::test
