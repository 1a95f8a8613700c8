// The debug parameters that follow the fixed names: registers as DRA_
// parameters with register access on, and design parameters as DQDXA_
// parameters from "inspect.conf" and from the runtime's tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <sstream>

#include "RegistryTest.h"
#include "TestSystem.h"

namespace qvex::test {
namespace {

// Number of fixed parameters the Tarvik applet lists. Debug parameters start at this index.
constexpr std::int32_t kTarvikCount = 161;

class DebugParameterTest : public RegistryTest {};

// Names from index `from` up to the end of the list.
std::vector<std::string> namesFrom(const StartedApplet& applet, QvexApplet** h, std::int32_t from) {
    std::vector<std::string> names;
    const std::int32_t count = applet->Fg_getNrOfParameter(h);
    for (std::int32_t index = from; index < count; ++index) {
        const char* name = applet->Fg_getParameterName(h, index);
        // A null name is recorded as "(null)", since building a std::string from a null pointer is
        // undefined. The mismatch then shows up in the comparison.
        names.push_back(name != nullptr ? name : "(null)");
    }
    return names;
}

// DQDXA_ names are listed by index only: neither look-up of an id finds them.
void expectListedWithoutId(const StartedApplet& applet, QvexApplet** h, std::int32_t from) {
    const std::int32_t count = applet->Fg_getNrOfParameter(h);
    for (std::int32_t index = from; index < count; ++index) {
        const char* name = applet->Fg_getParameterName(h, index);
        // A null name leaves nothing to look up by name, so this check stops here.
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(applet->Fg_getParameterId(h, index), FG_ERROR_INVALID_ARGUMENT) << name;
        EXPECT_EQ(applet->Fg_getParameterIdByName(h, name), FG_ERROR_INVALID_ARGUMENT) << name;
    }
}

// For each applet, the register lines of its generated image give the expected DRA_ names and ids,
// listed after the applet's fixed count. With QVEX_ENABLE_DRA unset, the list ends at the fixed
// count and a DRA_ name is unknown.
TEST_F(DebugParameterTest, RegistersOfTheImageFollowTheFixedNamesWithRegisterAccessOn) {
    const struct {
        const char* applet;
        std::int32_t fixed;
    } cases[] = {{"Tarvik", 161}, {"Harlox", 165}, {"Fennic", 159}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        std::vector<std::pair<std::string, std::int32_t>> registers;
        for (const auto& line : generatedImageLines(c.applet)) {
            std::istringstream fields(line);
            std::string keyword, name;
            std::int32_t id = 0;
            // Only lines that parse as keyword, name and id with keyword "register" count. For
            // example, "register First 7 32 1" yields ("DRA_First", QVEX_REGISTER_ID_BASE + 7).
            if (fields >> keyword >> name >> id && keyword == "register") {
                registers.emplace_back("DRA_" + name, QVEX_REGISTER_ID_BASE + id);
            }
        }
        // An image without registers would leave the checks below with nothing to test, and
        // registers[0] would be out of range.
        ASSERT_FALSE(registers.empty());
        {
            // The scope ends this applet and restores the variable before the start with it unset.
            ScopedEnvironment dra("QVEX_ENABLE_DRA", "on");
            StartedApplet applet(AppletLibrary::named(c.applet));
            auto* h = applet.handle();
            // The count is the fixed count plus one per register, and the registers follow in
            // image order.
            ASSERT_EQ(applet->Fg_getNrOfParameter(h),
                      c.fixed + static_cast<std::int32_t>(registers.size()));
            for (std::size_t i = 0; i < registers.size(); ++i) {
                const auto index = c.fixed + static_cast<std::int32_t>(i);
                EXPECT_EQ(applet->Fg_getParameterName(h, index), registers[i].first) << index;
                EXPECT_EQ(applet->Fg_getParameterId(h, index), registers[i].second) << index;
                EXPECT_EQ(applet->Fg_getParameterIdByName(h, registers[i].first.c_str()),
                          registers[i].second);
            }
        }
        // A null value unsets the variable for the second start.
        ScopedEnvironment dra("QVEX_ENABLE_DRA", nullptr);
        StartedApplet applet(AppletLibrary::named(c.applet));
        EXPECT_EQ(applet->Fg_getNrOfParameter(applet.handle()), c.fixed);
        EXPECT_EQ(applet->Fg_getParameterIdByName(applet.handle(), registers[0].first.c_str()),
                  FG_ERROR_INVALID_ARGUMENT);
    }
}

// A register id above 1000000 would put its DRA_ id into the design-parameter
// range, where a write would reach a design parameter instead.
TEST_F(DebugParameterTest, RegisterIdsBeyondTheRegisterRangeAreNotOffered) {
    // First and Last lie in range. Edge at 1000000 is listed. Beyond at 1000001 is left out.
    ExternalImage image("Tarvik",
                        "QVEXHAP 1\napplet Tarvik\n"
                        "register First 7 32 1\n"
                        "register Edge 1000000 32 1\n"
                        "register Beyond 1000001 32 1\n"
                        "register Last 9 64 0\n");
    ScopedEnvironment dra("QVEX_ENABLE_DRA", "1");
    // Opens level 4 for the Tarvik logger at the relay so the message about Beyond is delivered
    // and can be counted.
    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    ASSERT_NE(applet.object(), nullptr);
    auto* h = applet.handle();
    EXPECT_EQ(namesFrom(applet, h, kTarvikCount),
              (std::vector<std::string>{"DRA_First", "DRA_Edge", "DRA_Last"}));
    EXPECT_EQ(applet->Fg_getParameterId(h, kTarvikCount), QVEX_REGISTER_ID_BASE + 7);
    // Edge's DRA_ id equals QVEX_DESIGN_ID_BASE.
    EXPECT_EQ(applet->Fg_getParameterId(h, kTarvikCount + 1), QVEX_DESIGN_ID_BASE);
    EXPECT_EQ(applet->Fg_getParameterId(h, kTarvikCount + 2), QVEX_REGISTER_ID_BASE + 9);
    EXPECT_EQ(applet->Fg_getParameterIdByName(h, "DRA_Beyond"), FG_ERROR_INVALID_ARGUMENT);
    // Exactly one level-4 message names 'Beyond'.
    const auto lines = logTexts("qvex.wrapper.Tarvik", 4);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("'Beyond'") != std::string::npos;
                            }),
              1);
}

// Four scalar parameters in process 0 and one int32 array in process 1. The array never becomes a
// DQDXA_ name.
const char* const kSmallImage =
    "QVEXHAP 1\napplet Tarvik\n"
    "param Device1_Process0_B int32 1\n"
    "param Device1_Process0_a int64 2\n"
    "param Device1_Process0_C double 1.5\n"
    "param Device1_Process0_S string x\n"
    "param Device1_Process1_Arr int32array 4 0\n";

// Every value of the runtime's tree but arrays, after the fixed names in
// byte-wise order, upper case before lower case.
const std::vector<std::string> kSmallImageDesignParameters = {
    "DQDXA_Device1_Process0_B", "DQDXA_Device1_Process0_C", "DQDXA_Device1_Process0_S",
    "DQDXA_Device1_Process0_a"};

// YES, On, true and 1 turn the tree on, so case does not matter for the words. A leading space, 2,
// an empty value, no, or an unset variable leave it off.
TEST_F(DebugParameterTest, RuntimeTreeIsOfferedOnlyWhenTheSwitchSaysYes) {
    const struct {
        const char* value;
        bool offered;
    } cases[] = {{"YES", true},   {"On", true},  {"true", true},  {"1", true},
                 {" yes", false}, {"2", false},  {"", false},     {"no", false},
                 {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? std::string("'") + c.value + "'" : "(unset)");
        // The fixture's SetUp is run again for each case so each start begins from the same state.
        SetUp();
        ExternalImage image("Tarvik", kSmallImage);
        ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", c.value);
        StartedApplet applet(AppletLibrary::named("Tarvik"));
        ASSERT_NE(applet.object(), nullptr);
        auto* h = applet.handle();
        EXPECT_EQ(namesFrom(applet, h, kTarvikCount),
                  c.offered ? kSmallImageDesignParameters : std::vector<std::string>{});
        // When nothing is listed, the loop checks no index and passes trivially.
        expectListedWithoutId(applet, h, kTarvikCount);
    }
}

// Registers come first in image order (R2 before R1, unsorted), then the design parameters,
// whether or not there are registers.
TEST_F(DebugParameterTest, DesignParametersFollowTheRegistersWhicheverAreThere) {
    const struct {
        const char* what;
        const char* registers;
        std::vector<std::string> registerNames;
    } cases[] = {
        {"no registers", "", {}},
        {"two registers", "register R2 2 32 1\nregister R1 1 32 1\n", {"DRA_R2", "DRA_R1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ExternalImage image("Tarvik", std::string(kSmallImage) + c.registers);
        ScopedEnvironment dra("QVEX_ENABLE_DRA", "yes");
        ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "yes");
        StartedApplet applet(AppletLibrary::named("Tarvik"));
        ASSERT_NE(applet.object(), nullptr);
        auto expected = c.registerNames;
        expected.insert(expected.end(), kSmallImageDesignParameters.begin(),
                        kSmallImageDesignParameters.end());
        EXPECT_EQ(namesFrom(applet, applet.handle(), kTarvikCount), expected);
    }
}

// A tree the test lays out itself: groups reached through children and
// through the further-node pointer, cycles both ways, null children and
// names, and leaves of every kind.
class HandMadeTree {
public:
    // Child lists live in a deque, so adding more lists never moves earlier vectors. The data()
    // pointer stored in the node stays valid until that list itself grows.
    ParameterInfoNode* group(std::vector<ParameterInfoNode*> children) {
        auto* node = add(PARAMETER_INFO_CATEGORY, nullptr);
        childLists_.push_back(std::move(children));
        node->value.category.children = childLists_.back().data();
        node->value.category.childCount = static_cast<std::int32_t>(childLists_.back().size());
        return node;
    }
    // The name pointer is stored as given, null included.
    ParameterInfoNode* leaf(std::int32_t kind, const char* name) { return add(kind, name); }
    // Children added after the group was made (for cycles).
    void adopt(ParameterInfoNode* group, ParameterInfoNode* child) {
        // Finds the group's own list by matching data() against the stored children pointer.
        for (auto& list : childLists_) {
            if (list.data() == group->value.category.children) {
                list.push_back(child);
                // data() and the count are stored again because push_back may have reallocated the
                // list.
                group->value.category.children = list.data();
                group->value.category.childCount = static_cast<std::int32_t>(list.size());
            }
        }
    }

private:
    ParameterInfoNode* add(std::int32_t kind, const char* name) {
        // Nodes live in a deque, so their addresses stay fixed as more are added.
        auto& node = nodes_.emplace_back();
        // Zeroing leaves next, children and the count null or zero unless set later.
        std::memset(&node, 0, sizeof node);
        node.kind = kind;
        // The node's name field is a non-const char*. This class only stores the literal in it.
        node.name = const_cast<char*>(name);
        return &node;
    }
    std::deque<ParameterInfoNode> nodes_;
    std::deque<std::vector<ParameterInfoNode*>> childLists_;
};

// The expected list holds each named non-array value exactly once, in sorted order, including
// YOffset, which is reachable only through next. Array leaves, the null child, the null and empty
// names, and the double leaf Device1_Process0_NotInTheDesign are not listed.
TEST_F(DebugParameterTest, RuntimeTreeWalkMarksValuesAndEndsOnCycles) {
    HandMadeTree tree;
    auto* nested = tree.group({
        tree.leaf(PARAMETER_INFO_INT64, "Device1_Process0_Buffer_0_YLength"),
        tree.leaf(PARAMETER_INFO_INT32_ARRAY, "Device1_Process0_Buffer_0_SensorWidth"),
        tree.leaf(PARAMETER_INFO_ENUMERATION, "Device1_Process0_Buffer_0_XOffset"),
        tree.leaf(PARAMETER_INFO_UINT32_ARRAY, "Device1_Process0_Buffer_0_SensorHeight"),
        tree.leaf(PARAMETER_INFO_STRING, "Device1_Process0_AppletProperties_AppletUid"),
    });
    auto* further = tree.group({tree.leaf(PARAMETER_INFO_UINT32, "Device1_Process0_Buffer_0_YOffset")});
    auto* root = tree.group({
        nested,
        tree.leaf(PARAMETER_INFO_INT32, "Device1_Process0_Buffer_0_XLength"),
        nullptr,
        tree.leaf(PARAMETER_INFO_INT32, nullptr),
        tree.leaf(PARAMETER_INFO_INT32, ""),
        tree.leaf(PARAMETER_INFO_DOUBLE, "Device1_Process0_NotInTheDesign"),
    });
    // The next pointers form the loop root, then further, then nested, then back to root.
    root->next = further;
    further->next = nested;
    nested->next = root;
    // nested also lists root and itself as children, giving cycles through the children as well.
    tree.adopt(nested, root);
    tree.adopt(nested, nested);
    tree.adopt(further, further);

    // Installs the hand-made tree as the runtime's parameter info for the start below. It is
    // cleared afterwards so other tests see the normal tree.
    sim::overrideParameterInfo(root);
    ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "on");
    {
        StartedApplet applet(AppletLibrary::named("Tarvik"));
        ASSERT_NE(applet.object(), nullptr);
        EXPECT_EQ(namesFrom(applet, applet.handle(), kTarvikCount),
                  (std::vector<std::string>{"DQDXA_Device1_Process0_AppletProperties_AppletUid",
                                            "DQDXA_Device1_Process0_Buffer_0_XLength",
                                            "DQDXA_Device1_Process0_Buffer_0_XOffset",
                                            "DQDXA_Device1_Process0_Buffer_0_YLength",
                                            "DQDXA_Device1_Process0_Buffer_0_YOffset"}));
    }
    sim::clearParameterInfoOverride();
}

// "inspect.conf" beside the library names design parameters in the section
// of the library's own base name, which here differs from the applet's name.
TEST_F(DebugParameterTest, InspectConfigurationSectionIsTheLibrarysBaseName) {
    ExternalImage image("Tarvik",
                        "QVEXHAP 1\napplet Tarvik\n"
                        "param Device1_Process0_Zeta int32 1\n"
                        "param Device1_Process0_alpha int32 2\n"
                        "param Device1_Process0_Alpha double 3.5\n"
                        "param Device1_Process0_Off int32 4\n"
                        "param Device1_Process0_Blank int32 5\n"
                        "param Device1_Process0_InAppletSection int32 6\n"
                        "param Device1_Process0_InLowerSection int32 7\n");
    const auto& folder = image.folder();
    // Only [MyTarvik] applies. yes, TRUE and on (even with a trailing # comment) select a name,
    // while off and an empty value do not. [Tarvik] and the lower-case [mytarvik] give nothing, so
    // the section name must match exactly.
    folder.write("inspect.conf",
                 "# design parameters to look at\n"
                 "[MyTarvik]\n"
                 "Device1_Process0_Zeta = yes\n"
                 "Device1_Process0_alpha = TRUE\n"
                 "Device1_Process0_Alpha = on   # after the value\n"
                 "Device1_Process0_Off = off\n"
                 "Device1_Process0_Blank =\n"
                 "Device1_Process0_Unknown = 1\n"
                 "[Tarvik]\n"
                 "Device1_Process0_InAppletSection = yes\n"
                 "[mytarvik]\n"
                 "Device1_Process0_InLowerSection = yes\n");
    // The built Tarvik library is copied under the name MyTarvik into the folder that holds
    // inspect.conf.
    std::filesystem::copy_file(libraryDir() / system::appletFileName("Tarvik"),
                               folder.path() / system::appletFileName("MyTarvik"));
    const AppletLibrary renamed(folder.path() / system::appletFileName("MyTarvik"));

    {
        StartedApplet applet(renamed);
        ASSERT_NE(applet.object(), nullptr);
        auto* h = applet.handle();
        // Unknown is looked up but not listed, and the rest sort byte-wise: Alpha, Zeta, then
        // alpha.
        EXPECT_EQ(namesFrom(applet, h, kTarvikCount),
                  (std::vector<std::string>{"DQDXA_Device1_Process0_Alpha",
                                            "DQDXA_Device1_Process0_Zeta",
                                            "DQDXA_Device1_Process0_alpha"}));
        expectListedWithoutId(applet, h, kTarvikCount);
        // Only yes-values are asked for, in key order, before the resolver
        // starts on its list.
        std::vector<std::string> asked;
        for (const auto& call : callsOf("Fg_getParameterIdByName")) {
            // Device1_Process0_Buffer_0_SensorWidth is the first name the resolver asks for, so
            // everything recorded before it came from inspect.conf.
            if (call.name == "Device1_Process0_Buffer_0_SensorWidth") {
                break;
            }
            asked.push_back(call.name);
        }
        // Byte-wise order puts Alpha, Unknown and Zeta before alpha. Off and Blank are never asked
        // for.
        EXPECT_EQ(asked, (std::vector<std::string>{
                             "Device1_Process0_Alpha", "Device1_Process0_Unknown",
                             "Device1_Process0_Zeta", "Device1_Process0_alpha"}));
    }

    // The tree switch marks every value of the section "On", over "off" too.
    SetUp();
    ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "yes");
    StartedApplet applet(renamed);
    ASSERT_NE(applet.object(), nullptr);
    // The tree also adds Blank, Off and the names from the other two sections. Unknown stays out,
    // and all of them keep byte-wise order.
    EXPECT_EQ(namesFrom(applet, applet.handle(), kTarvikCount),
              (std::vector<std::string>{
                  "DQDXA_Device1_Process0_Alpha", "DQDXA_Device1_Process0_Blank",
                  "DQDXA_Device1_Process0_InAppletSection",
                  "DQDXA_Device1_Process0_InLowerSection", "DQDXA_Device1_Process0_Off",
                  "DQDXA_Device1_Process0_Zeta", "DQDXA_Device1_Process0_alpha"}));
}

}  // namespace
}  // namespace qvex::test
