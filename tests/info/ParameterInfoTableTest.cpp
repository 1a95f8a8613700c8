// The per-port owner of the parameter-information records: links, value
// blocks, refusals and freeing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "info/ParameterInfoTable.h"

namespace qvex {
namespace {

// Follows `next` from the port's root, which yields the roots newest first.
std::vector<std::string> rootNames(const ParameterInfoTable& table, std::int32_t port) {
    std::vector<std::string> names;
    for (auto* node = table.getRoot(port); node != nullptr; node = node->next) {
        names.emplace_back(node->displayName);
    }
    return names;
}

// A u32 record with range 1 .. 9, step 1, access 7, range class 1, visible 1 and id 100. Only the
// name and port vary between calls.
ParameterInfoNode* addNumber(ParameterInfoTable& table, ParameterInfoNode* parent,
                             std::int32_t port, const char* name = "FG_X") {
    return table.addUInt32(parent, "X", name, 1, 9, 1, 7, 1, 1, "", 100, port);
}

// Each new root goes to the front of its own port's list; port 1's root does not appear in port
// 0's list.
TEST(ParameterInfoTable, RootCategoriesFormANewestFirstListPerPort) {
    ParameterInfoTable table(2);
    EXPECT_EQ(table.getRoot(0), nullptr);
    auto* first = table.addCategory(0, nullptr, "CoaXPress");
    auto* second = table.addCategory(0, nullptr, "ROI");
    auto* third = table.addCategory(0, nullptr, "Miscellaneous");
    table.addCategory(1, nullptr, "Other port");

    EXPECT_EQ(rootNames(table, 0), (std::vector<std::string>{"Miscellaneous", "ROI", "CoaXPress"}));
    EXPECT_EQ(rootNames(table, 1), (std::vector<std::string>{"Other port"}));
    // `previous` points to the newer neighbour, so the newest root has none and the oldest has no
    // `next`.
    EXPECT_EQ(third->previous, nullptr);
    EXPECT_EQ(second->previous, third);
    EXPECT_EQ(first->previous, second);
    EXPECT_EQ(first->next, nullptr);
    // Root categories have depth 0, no parent name, no SDK name and no unit, and all three here
    // sit on port 0.
    for (auto* root : {first, second, third}) {
        EXPECT_EQ(root->kind, PARAMETER_INFO_CATEGORY);
        EXPECT_EQ(root->depth, 0);
        EXPECT_EQ(root->parentName, nullptr);
        EXPECT_EQ(root->name, nullptr);
        EXPECT_EQ(root->unit, nullptr);
        EXPECT_EQ(root->port, 0);
    }

    // A null start yields the head, and any other root yields its `next`.
    EXPECT_EQ(table.getNextRoot(nullptr, 0), third);
    EXPECT_EQ(table.getNextRoot(third, 0), second);
    EXPECT_EQ(table.getNextRoot(first, 0), nullptr);
    // Ports outside 0 .. count-1 answer with null rather than failing.
    for (const std::int32_t port : {-1, 2, 100}) {
        EXPECT_EQ(table.getRoot(port), nullptr);
        EXPECT_EQ(table.getNextRoot(nullptr, port), nullptr);
        EXPECT_EQ(table.getNextRoot(third, port), nullptr);
    }
}

// Children are stored in their parent's array in creation order, whether they are categories or
// parameters. indexInParent counts within each parent separately.
TEST(ParameterInfoTable, ChildrenKeepCreationOrderDepthAndParentName) {
    ParameterInfoTable table(1);
    auto* trigger = table.addCategory(0, nullptr, "Trigger");
    auto* input = table.addCategory(0, trigger, "Trigger Input");
    auto* mode = table.addEnumeration(trigger, "Area Trigger Mode", "FG_AREATRIGGERMODE", 3, 7, 1,
                                      1, "", 300200, 0);
    auto* external = table.addCategory(0, input, "External");
    auto* source = addNumber(table, external, 0);

    const auto& children = trigger->value.category;
    ASSERT_EQ(children.childCount, 2);
    EXPECT_EQ(children.children[0], input);
    EXPECT_EQ(children.children[1], mode);
    // nextChildIndex equals childCount after two additions, so it is the slot the next child
    // takes.
    EXPECT_EQ(children.nextChildIndex, 2);
    EXPECT_EQ(input->indexInParent, 0);
    EXPECT_EQ(mode->indexInParent, 1);
    // Both are the first child of their own parent, so both read 0 even though each is the third
    // node created.
    EXPECT_EQ(external->indexInParent, 0);
    EXPECT_EQ(source->indexInParent, 0);

    // Depth grows by one per category level: Trigger 0, Trigger Input 1, External 2.
    EXPECT_EQ(input->depth, 1);
    EXPECT_EQ(external->depth, 2);
    EXPECT_STREQ(input->parentName, "Trigger");
    EXPECT_STREQ(external->parentName, "Trigger Input");
    // Parameters carry no parent name and no root links.
    EXPECT_EQ(source->parentName, nullptr);
    EXPECT_EQ(source->next, nullptr);
    EXPECT_EQ(source->previous, nullptr);
    EXPECT_EQ(rootNames(table, 0), (std::vector<std::string>{"Trigger"}));
}

// Each creator stores access, range class, visibility, id and port as given, and fills the limits
// block that matches its kind.
TEST(ParameterInfoTable, CreatorsCopyTextsAndFillTheValueBlockOfTheirKind) {
    ParameterInfoTable table(1);
    auto* root = table.addCategory(0, nullptr, "Root", "FG_ROOT");
    EXPECT_STREQ(root->name, "FG_ROOT");

    std::string display = "Width";
    auto* u32 = table.addUInt32(root, display.c_str(), "FG_WIDTH", 16, 4294967295u, 8, 3, 2, 1,
                                "pixel", 100, 0);
    // Changing the caller's buffer after the call leaves the record's text unchanged.
    display[0] = 'X';  // the record holds its own copy
    EXPECT_STREQ(u32->displayName, "Width");
    EXPECT_STREQ(u32->name, "FG_WIDTH");
    EXPECT_STREQ(u32->unit, "pixel");
    EXPECT_EQ(u32->kind, PARAMETER_INFO_UINT32);
    EXPECT_EQ(u32->access, 3);
    EXPECT_EQ(u32->rangeClass, 2);
    EXPECT_EQ(u32->visible, 1);
    EXPECT_EQ(u32->id, 100);
    EXPECT_EQ(u32->port, 0);
    EXPECT_EQ(u32->value.int32Limits.minimum, 16);
    // The u32 limits are read through int32Limits, so the maximum is cast back to compare with
    // 4294967295.
    EXPECT_EQ(static_cast<std::uint32_t>(u32->value.int32Limits.maximum), 4294967295u);
    EXPECT_EQ(u32->value.int32Limits.step, 8);

    auto* s32 = table.addInt32(root, "Legacy", "FG_DIGIO_OUTPUT", -1, 3, 1, 7, 1, 1, "", 14020, 0);
    EXPECT_EQ(s32->kind, PARAMETER_INFO_INT32);
    EXPECT_EQ(s32->value.int32Limits.minimum, -1);

    auto* u64 = table.addUInt64(root, "Pixel", "FG_DEBUGWRITEPIXEL", 0, 144115188075855871ull, 1, 7,
                                2, 1, "", 900010, 0);
    EXPECT_EQ(u64->kind, PARAMETER_INFO_UINT64);
    EXPECT_EQ(u64->value.int64Limits.maximum, 144115188075855871ll);
    EXPECT_EQ(u64->value.int64Limits.step, 1);

    auto* s64 = table.addInt64(root, "Difference", "FG_D", -4294967296ll, 4294967295ll, 1, 1, 1, 1,
                               "", 200439, 0);
    EXPECT_EQ(s64->kind, PARAMETER_INFO_INT64);
    EXPECT_EQ(s64->value.int64Limits.minimum, -4294967296ll);

    auto* real = table.addDouble(root, "Gain", "FG_GAIN", 0.0, 3.9990234375, 0.0009765625, 7, 1, 1,
                                 nullptr, 13000, 0);
    EXPECT_EQ(real->kind, PARAMETER_INFO_DOUBLE);
    // A null unit stays null rather than becoming an empty string.
    EXPECT_EQ(real->unit, nullptr);
    EXPECT_EQ(real->value.doubleLimits.maximum, 3.9990234375);
    EXPECT_EQ(real->value.doubleLimits.step, 0.0009765625);

    // Arrays keep no step and store the element minimum twice.
    auto* lut = table.addUInt32Array(root, "LUT", "FG_LUT_VALUE", 16384, 3, 65535, 1, 7, 1, 1, "",
                                     300001, 0);
    // The step argument (1 here) is not kept; zero is stored between the count and the repeated
    // minimum.
    EXPECT_EQ(lut->kind, PARAMETER_INFO_UINT32_ARRAY);
    EXPECT_EQ(lut->value.int32ArrayLimits.elementMinimum, 3);
    EXPECT_EQ(lut->value.int32ArrayLimits.elementMaximum, 65535);
    EXPECT_EQ(lut->value.int32ArrayLimits.elementCount, 16384);
    EXPECT_EQ(lut->value.int32ArrayLimits.zero, 0);
    EXPECT_EQ(lut->value.int32ArrayLimits.elementMinimumAgain, 3);
    auto* signed32 = table.addInt32Array(root, "S", "FG_S", 4, -5, 5, 1, 7, 1, 1, "", 1, 0);
    EXPECT_EQ(signed32->kind, PARAMETER_INFO_INT32_ARRAY);
    EXPECT_EQ(signed32->value.int32ArrayLimits.elementMinimumAgain, -5);
    auto* volts = table.addDoubleArray(root, "Volt", "FG_V", 2, -100000.0, 100000.0, 0.5, 1, 1, 1,
                                       "V", 200351, 0);
    EXPECT_EQ(volts->kind, PARAMETER_INFO_DOUBLE_ARRAY);
    EXPECT_EQ(volts->value.doubleArrayLimits.elementMinimum, -100000.0);
    EXPECT_EQ(volts->value.doubleArrayLimits.elementCount, 2);
    EXPECT_EQ(volts->value.doubleArrayLimits.zero, 0);
    EXPECT_EQ(volts->value.doubleArrayLimits.elementMinimumAgain, -100000.0);

    auto* file =
        table.addString(root, "Load File", "FG_LUT_CUSTOM_FILE", "*.lut", 7, 1, 1, "", 300000, 0);
    EXPECT_EQ(file->kind, PARAMETER_INFO_STRING);
    EXPECT_STREQ(file->value.string.filter, "*.lut");
    EXPECT_EQ(file->value.string.zero, 0);
    auto* plain =
        table.addString(root, "Debug File", "FG_DEBUGFILE", nullptr, 7, 1, 1, "", 900000, 0);
    // A null filter stays null; describe() shows this case as "no filter".
    EXPECT_EQ(plain->value.string.filter, nullptr);

    // The ten parameters created above all became children of the one root.
    EXPECT_EQ(root->value.category.childCount, 10);
}

// Every refused creation returns null and leaves parents, limits and root lists as they were.
TEST(ParameterInfoTable, RefusedCreationsChangeNothing) {
    ParameterInfoTable table(2);
    auto* port0 = table.addCategory(0, nullptr, "Port 0");
    auto* parameter = addNumber(table, port0, 0);
    auto* sealedRoot = table.addCategory(1, nullptr, "Sealed");
    // sealPort answers with the port it was given, even for 5, which lies beyond this table's two
    // ports.
    EXPECT_EQ(table.sealPort(1), 1);
    EXPECT_EQ(table.sealPort(5), 5);

    struct Case {
        const char* what;
        ParameterInfoNode* node;
    };
    // The cases run in array order as the array is built, so each refusal happens before the
    // checks below.
    const Case cases[] = {
        {"category on a port beyond the count", table.addCategory(2, nullptr, "X")},
        {"category on a negative port", table.addCategory(-1, nullptr, "X")},
        {"category on a sealed port", table.addCategory(1, nullptr, "X")},
        {"category under a parameter", table.addCategory(0, parameter, "X")},
        {"category under another port's category", table.addCategory(1, port0, "X")},
        {"parameter without parent", addNumber(table, nullptr, 0)},
        {"parameter on a port beyond the count", addNumber(table, port0, 2)},
        {"parameter on a sealed port", addNumber(table, sealedRoot, 1)},
        {"parameter under a parameter", addNumber(table, parameter, 0)},
        {"parameter under another port's category", addNumber(table, sealedRoot, 0)},
        {"enumeration under a parameter",
         table.addEnumeration(parameter, "E", "FG_E", 2, 7, 1, 1, "", 1, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node, nullptr) << c.what;
    }
    // Only the one accepted parameter was added to "Port 0"; the refused attempts did not advance
    // nextChildIndex.
    EXPECT_EQ(port0->value.category.childCount, 1);
    EXPECT_EQ(port0->value.category.nextChildIndex, 1);
    EXPECT_EQ(sealedRoot->value.category.childCount, 0);
    EXPECT_EQ(parameter->value.int32Limits.minimum, 1);
    EXPECT_EQ(parameter->value.int32Limits.maximum, 9);
    EXPECT_EQ(rootNames(table, 0), (std::vector<std::string>{"Port 0"}));
    EXPECT_EQ(rootNames(table, 1), (std::vector<std::string>{"Sealed"}));

    // A reset lifts the seal.
    table.resetPort(1);
    EXPECT_EQ(table.getRoot(1), nullptr);
    EXPECT_NE(table.addCategory(1, nullptr, "Again"), nullptr);
}

// An enumeration's entries start with null names, 0 values and null descriptions, up to the count
// given at creation. setEnumEntry fills one slot and returns 0.
TEST(ParameterInfoTable, EnumerationEntriesStayEmptyUntilFilledWithinTheirCount) {
    ParameterInfoTable table(1);
    auto* root = table.addCategory(0, nullptr, "Root");
    auto* mode = table.addEnumeration(root, "Mode", "FG_MODE", 3, 7, 1, 1, "", 8102, 0);
    const auto& e = mode->value.enumeration;
    ASSERT_EQ(e.entryCount, 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(e.entryNames[i], nullptr);
        EXPECT_EQ(e.entryValues[i], 0);
        EXPECT_EQ(e.entryDescriptions[i], nullptr);
    }

    EXPECT_EQ(table.setEnumEntry(mode, 0, "Generator", 1, "ATM_GENERATOR"), 0);
    // The description may be null; only the name is required, as the refusal of a null name below
    // shows.
    EXPECT_EQ(table.setEnumEntry(mode, 2, "Software", 4, nullptr), 0);
    EXPECT_STREQ(e.entryNames[0], "Generator");
    EXPECT_EQ(e.entryValues[0], 1);
    EXPECT_STREQ(e.entryDescriptions[0], "ATM_GENERATOR");
    EXPECT_STREQ(e.entryNames[2], "Software");
    EXPECT_EQ(e.entryDescriptions[2], nullptr);
    EXPECT_EQ(e.entryNames[1], nullptr);

    // Filling again replaces the texts and drops a description not given.
    EXPECT_EQ(table.setEnumEntry(mode, 0, "External", 2, nullptr), 0);
    EXPECT_STREQ(e.entryNames[0], "External");
    EXPECT_EQ(e.entryValues[0], 2);
    EXPECT_EQ(e.entryDescriptions[0], nullptr);

    // Nothing outside the node's entries, and nothing but enumerations.
    auto* number = addNumber(table, root, 0);
    // Index 3 is one past a count of 3, and -1 is below the first slot; both return
    // FG_ERROR_INVALID_ARGUMENT.
    EXPECT_EQ(table.setEnumEntry(mode, 3, "Beyond", 9, "X"), FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(table.setEnumEntry(mode, -1, "Before", 9, "X"), FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(table.setEnumEntry(mode, 1, nullptr, 9, "X"), FG_ERROR_INVALID_ARGUMENT);
    // A non-enumeration node or a null node is refused, and its limits stay untouched.
    EXPECT_EQ(table.setEnumEntry(number, 0, "X", 9, "X"), FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(table.setEnumEntry(nullptr, 0, "X", 9, "X"), FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(e.entryNames[1], nullptr);
    EXPECT_EQ(number->value.int32Limits.minimum, 1);

    auto* empty = table.addEnumeration(root, "Empty", "FG_EMPTY", 0, 7, 1, 1, "", 1, 0);
    EXPECT_EQ(empty->value.enumeration.entryCount, 0);
    // With a count of 0, no index is accepted, not even 0.
    EXPECT_EQ(table.setEnumEntry(empty, 0, "X", 1, nullptr), FG_ERROR_INVALID_ARGUMENT);
}

// Under the address sanitizer a record freed twice, or one of the other port
// freed, fails here.
TEST(ParameterInfoTable, ClearingAPortFreesItsRecordsAndLeavesTheOtherPortIntact) {
    // Both ports get the same tree: a root with a subcategory, an enumeration with two entries, a
    // string, and a second root.
    ParameterInfoTable table(2);
    for (std::int32_t port = 0; port < 2; ++port) {
        auto* root = table.addCategory(port, nullptr, "Root");
        auto* sub = table.addCategory(port, root, "Sub");
        auto* mode = table.addEnumeration(sub, "Mode", "FG_MODE", 2, 7, 1, 1, "", 1, port);
        table.setEnumEntry(mode, 0, "On", 1, "FG_ON");
        table.setEnumEntry(mode, 1, "Off", 0, "FG_OFF");
        table.addString(sub, "File", "FG_FILE", "*.lut", 7, 1, 1, "", 2, port);
        table.addCategory(port, nullptr, "Second");
    }
    // Clearing port 0 must free only its records; the walk below reads port 1's texts to show they
    // survive.
    table.clearPort(0);
    EXPECT_EQ(table.getRoot(0), nullptr);
    ASSERT_EQ(rootNames(table, 1), (std::vector<std::string>{"Second", "Root"}));
    // getRoot(1) is "Second", the newest; its `next` is "Root", whose first child is "Sub", whose
    // first child is the Mode enumeration.
    const auto* sub = table.getRoot(1)->next->value.category.children[0];
    EXPECT_STREQ(sub->value.category.children[0]->value.enumeration.entryNames[1], "Off");

    // A cleared port builds again; clearing a port out of range does nothing.
    EXPECT_NE(table.addCategory(0, nullptr, "Rebuilt"), nullptr);
    // Ports 7 and -1 are outside the table's two ports, and clearing them leaves port 0 with just
    // "Rebuilt".
    table.clearPort(7);
    table.clearPort(-1);
    EXPECT_EQ(rootNames(table, 0), (std::vector<std::string>{"Rebuilt"}));
}

}  // namespace
}  // namespace qvex
