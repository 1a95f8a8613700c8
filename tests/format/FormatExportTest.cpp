// The output-format path through the exports, on an image whose camera
// processes describe their output-format inputs. Start-up reads that
// description; where it has not (the reader is not in this build yet),
// these tests skip instead of failing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "FormatCases.h"
#include "GeometryTest.h"
#include "RegistryTest.h"

namespace qvex::test {
namespace {

// The applet's generated image with these inputs on every camera process
// instead of any it describes itself.
std::string imageWithInputs(const std::string& applet, const std::vector<FormatInput>& inputs) {
    // Matches each process's described output-format lines (input count, maximal bits, input
    // entries, converter trash switches), so the image keeps none of its own and takes only the
    // inputs appended below.
    static const std::regex described(
        "^param Device1_Process\\d+_OutputFormat_(FG_FORMAT_(NoOfInputs|MaxBits|Input)|Convert\\d+_"
        "VirtualTrash).*");
    std::string text;
    bool twoPorts = false;
    for (const auto& line : generatedImageLines(applet)) {
        if (!std::regex_match(line, described)) {
            text += line + "\n";
        }
        // Any line naming Process1's output format, kept or dropped, marks a second port (rfind at
        // 0 is a prefix test); the loop below then appends the inputs for ports 0 and 1, otherwise
        // for port 0 only.
        twoPorts = twoPorts || line.rfind("param Device1_Process1_OutputFormat_", 0) == 0;
    }
    for (std::uint32_t port = 0; port < (twoPorts ? 2u : 1u); ++port) {
        text += outputFormatImage(port, inputs);
    }
    return text;
}

// A journal call ending in _NoOfInputs is taken as the sign that start-up read the description;
// the journal must reach this call as start-up left it, so nothing may clear it in between.
bool startUpReadTheOutputFormat() {
    for (const auto& c : sim::journal()) {
        if (c.name.ends_with("_OutputFormat_FG_FORMAT_NoOfInputs")) {
            return true;
        }
    }
    return false;
}

// An applet started on such an image, without the defaults.
struct DescribedApplet {
    // Members start in declaration order: the image exists before the applet starts on it, and
    // described is read right after start-up.
    DescribedApplet(const std::string& applet, const std::vector<FormatInput>& inputs)
        : image(applet, imageWithInputs(applet, inputs)),
          started(AppletLibrary::named(applet), 0, kSkipDefaults),
          described(startUpReadTheOutputFormat()) {}
    ExternalImage image;
    StartedApplet started;
    bool described;
};

class FormatExportTest : public GeometryTest {};

TEST_F(FormatExportTest, DynamicShiftFollowsTheAlignmentAndTheFormatsBits) {
    for (const auto& c : kShiftCases) {
        SCOPED_TRACE(std::string(c.applet) + ", format " + std::to_string(c.format) + ", shift " +
                     std::to_string(c.customShift) + ", alignment " + std::to_string(c.alignment));
        // The fixture's set-up runs again for each case, so that no case sees what the last one
        // left.
        SetUp();
        DescribedApplet a(c.applet, inputsOf(c.applet));
        ASSERT_TRUE(a.described);
        setAll(a.started, {{kFormat, c.format}, {kCustomBitShiftRight, c.customShift}});
        sim::clearJournal();
        // Only the alignment's writes are counted: one per input of the applet plus two, with the
        // shift value second from the end.
        ASSERT_EQ(set(a.started, kBitAlignment, c.alignment), 0);
        const auto writes = portWrites(0);
        ASSERT_EQ(writes.size(), inputsOf(c.applet).size() + 2);
        EXPECT_EQ(writes[writes.size() - 2],
                  "OutputFormat_DynamicShift_Shift_Value=" + std::to_string(c.shift));
        EXPECT_EQ(get(a.started, kBitAlignment), c.alignment);
    }
}

TEST_F(FormatExportTest, ConverterSwitchesGoOutAsTheFirstChannelFromEitherPort) {
    DescribedApplet a("Tarvik", kColourInputs);
    ASSERT_TRUE(a.described);
    sim::clearJournal();
    // Format 6 on port 1: the converter switches still go out on DMA 0, one per colour input,
    // before port 1 gets its shift and its source.
    ASSERT_EQ(set(a.started, kFormat, 6, 1), 0);
    std::vector<std::string> expected;
    for (std::size_t j = 0; j < kColourInputs.size(); ++j) {
        // Only the fifth input's switch is off: j = 4 gives "=0", every other j gives "=1".
        expected.push_back(trashSwitch(1, j) + "@0=" + (j == 4 ? "0" : "1"));
    }
    expected.push_back("Device1_Process1_OutputFormat_DynamicShift_Shift_Value@1=0");
    expected.push_back("Device1_Process1_OutputFormat_FG_FORMAT_SelectSource@1=4");
    std::vector<std::string> writes;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        writes.push_back(c.name + "@" + std::to_string(c.dma) + "=" +
                         std::to_string(std::get<std::int32_t>(c.value)));
    }
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(infoMaximum(a.started, 1, kCustomBitShiftRight), 15u);
}

TEST_F(FormatExportTest, AFormatTheDesignLacksIsRefusedBeforeAnyWrite) {
    DescribedApplet a("Tarvik", {kColourInputs.front(), kColourInputs.back()});
    ASSERT_TRUE(a.described);
    sim::clearJournal();
    // With only the first and last colour inputs described, format 5 is refused, nothing reaches
    // the design, and the format stays at 2.
    EXPECT_EQ(set(a.started, kFormat, 5), FG_ERROR_VALUE_NOT_ALLOWED);
    EXPECT_EQ(designWrites(), std::vector<std::string>{});
    EXPECT_EQ(get(a.started, kFormat), 2);
}

}  // namespace
}  // namespace qvex::test
