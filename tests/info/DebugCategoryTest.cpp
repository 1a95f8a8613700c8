// The debug categories of the parameter information: the image's registers
// when register access is on, and the design parameters offered for direct
// access, described from the runtime's own tree.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppletHarness.h"
#include "InfoTree.h"

namespace qvex::test {
namespace {

// Checks the two debug root categories that Fg_getParameterInfo adds. The register category
// appears only when QVEX_ENABLE_DRA holds a true-like value. The design category appears when
// QVEX_ENABLE_DQDXA is on and the applet has design parameters. Tests start applets under scoped
// environment variables, often loading a temporary image through __QVEX_FORCE_EXTERNAL_HAP, and
// compare each port's parsed InfoTree with the DRA_ and DQDXA_ parameters the applet registers.
// RuntimeTree and OverrideGuard replace the simulated runtime's tree with a hand-built one.
constexpr const char* kRegisters = "Direct Register Access";
constexpr const char* kDesign = "Direct Qdx Access";

class DebugCategoryTest : public AppletTest {};

using NamedIds = std::set<std::pair<std::string, std::int32_t>>;

// Collects the records at root or nested below it. Matching on root plus " > " keeps out a sibling
// root that merely begins with the same text.
NamedIds recordsUnder(const InfoTree& tree, const std::string& root) {
    NamedIds out;
    for (const auto& r : tree.records) {
        // rfind with position 0 is a starts-with test.
        if (r.path == root || r.path.rfind(root + " > ", 0) == 0) {
            out.emplace(r.node->name, r.node->id);
        }
    }
    return out;
}

// The registered names with a prefix; ids from the registry, or for DQDXA_
// names (found by index only) from the board.
NamedIds registeredWithPrefix(StartedApplet& applet, const std::string& prefix) {
    NamedIds out;
    const std::int32_t count = applet->Fg_getNrOfParameter(applet.handle());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = applet->Fg_getParameterName(applet.handle(), i);
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        // Design ids are the design's id plus 2000000. For example, design id 100001 becomes
        // 2100001, as in the cyclic-tree test.
        out.emplace(name, prefix == "DQDXA_" ? sim::designId(name.substr(prefix.size())) + 2000000
                                             : applet->Fg_getParameterId(applet.handle(), i));
    }
    return out;
}

TEST_F(DebugCategoryTest, RegisterCategoryFollowsTheRegisterAccessSwitch) {
    struct Case {
        const char* value;
        bool offered;
    };
    // nullptr leaves the variable unset. "no" and "0" switch register access off, while "1",
    // "TRUE" and "On" switch it on in varying spellings.
    const Case cases[] = {{nullptr, false}, {"no", false},  {"0", false},
                          {"1", true},      {"TRUE", true}, {"On", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        SetUp();
        ScopedEnvironment dra("QVEX_ENABLE_DRA", c.value);
        StartedApplet applet(AppletLibrary::named("Tarvik"));
        ASSERT_NE(applet.object(), nullptr);
        const NamedIds registered = registeredWithPrefix(applet, "DRA_");
        // DRA_ parameters are registered exactly when the category is offered.
        EXPECT_EQ(registered.empty(), !c.offered);
        for (std::int32_t port = 0; port < 2; ++port) {
            const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), port));
            EXPECT_EQ(tree.rootNamed(kRegisters) != nullptr, c.offered);
            if (c.offered) {
                // When offered, the register category is the first root and holds exactly the
                // registered DRA_ names with the same ids.
                EXPECT_EQ(tree.rootNames().front(), kRegisters);
                EXPECT_EQ(recordsUnder(tree, kRegisters), registered);
            }
        }
    }
}

TEST_F(DebugCategoryTest, RegisterRecordsFollowTheWidthAndWritabilityOfEachRegister) {
    TempDir folder(true);
    // Each register line gives a name, an address, a width and a flag. Ids are 1000000 plus the
    // address (4096 gives 1004096). Widths up to 32 give u32 and wider ones u64, with the maximum
    // 2^width - 1, so 33 bits give 8589934591. A flag of 1 gives 7 in the described access field
    // and 0 gives 1.
    folder.write("Tarvik.hap",
                 "QVEXHAP 1\napplet Tarvik\nparam Device1_Process0_X int32 7\n"
                 "register Wide32 4096 32 1\n"
                 "register Odd33 4104 33 0\n"
                 "register Full64 4112 64 1\n"
                 "register Bit 4120 1 0\n"
                 "register Beyond 1000001 8 1\n");
    // Forces the image in the temporary folder to be loaded in place of the built-in one.
    ScopedEnvironment force("__QVEX_FORCE_EXTERNAL_HAP", "1");
    ScopedEnvironment dra("QVEX_ENABLE_DRA", "yes");
    StartedApplet applet(AppletLibrary::named("Tarvik"), 0, 1);
    ASSERT_NE(applet.object(), nullptr);

    // Registers in image order; one whose id would leave the register range
    // is offered neither as a parameter nor as a record.
    const std::vector<std::string> expected = {
        "Direct Register Access | Wide32 (32) | DRA_Wide32 1004096 | u32 7/1 | "
        "0 .. 4294967295 step 1 | no unit",
        "Direct Register Access | Odd33 (33) | DRA_Odd33 1004104 | u64 1/1 | "
        "0 .. 8589934591 step 1 | no unit",
        "Direct Register Access | Full64 (64) | DRA_Full64 1004112 | u64 7/1 | "
        "0 .. 18446744073709551615 step 1 | no unit",
        "Direct Register Access | Bit (1) | DRA_Bit 1004120 | u32 1/1 | 0 .. 1 step 1 | no unit",
    };
    // Address 1000001 would give id 2001001, at or past the 2000000 base of the design ids, so no
    // parameter of that name exists.
    EXPECT_EQ(applet->Fg_getParameterIdByName(applet.handle(), "DRA_Beyond"),
              FG_ERROR_INVALID_ARGUMENT);
    for (std::int32_t port = 0; port < 2; ++port) {
        const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), port));
        std::vector<std::string> seen;
        for (const auto& r : tree.records) {
            if (r.path == kRegisters) {
                seen.push_back(describe(r));
                // Every register record carries the port of the tree it came from.
                EXPECT_EQ(r.node->port, port);
            }
        }
        EXPECT_EQ(seen, expected) << "port " << port;
        EXPECT_EQ(recordsUnder(tree, kRegisters), registeredWithPrefix(applet, "DRA_"));
    }
}

TEST_F(DebugCategoryTest, AnImageWithoutRegistersGivesAnEmptyRegisterCategory) {
    TempDir folder(true);
    folder.write("Quobel.hap", "QVEXHAP 1\napplet Quobel\nparam Device1_Process0_X int32 7\n");
    ScopedEnvironment force("__QVEX_FORCE_EXTERNAL_HAP", "1");
    ScopedEnvironment dra("QVEX_ENABLE_DRA", "1");
    StartedApplet applet(AppletLibrary::named("Quobel"), 0, 1);
    ASSERT_NE(applet.object(), nullptr);
    const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), 0));
    ASSERT_EQ(tree.rootNames().front(), kRegisters);
    // Register access is on but the image has no register lines: the category is still the first
    // root, now with zero children.
    EXPECT_EQ(tree.roots.front()->value.category.childCount, 0);
}

TEST_F(DebugCategoryTest, DesignAccessDescribesEveryOfferedDesignParameterAsTheRuntimeDoes) {
    ScopedEnvironment dra("QVEX_ENABLE_DRA", "1");
    ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "yes");
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    ASSERT_NE(applet.object(), nullptr);
    const NamedIds registered = registeredWithPrefix(applet, "DQDXA_");
    ASSERT_FALSE(registered.empty());
    const std::string width = "Device1_Process1_Buffer_0_XLength";
    const std::int32_t widthId = sim::designId(width) + 2000000;
    // A result above the base shows that designId knew the name.
    ASSERT_GT(widthId, 2000000);

    for (std::int32_t port = 0; port < 2; ++port) {
        SCOPED_TRACE(port);
        const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), port));
        const auto roots = tree.rootNames();
        // Root order is design access, then registers, then Miscellaneous, with CoaXPress last.
        ASSERT_GE(roots.size(), 4u);
        EXPECT_EQ(roots[0], kDesign);
        EXPECT_EQ(roots[1], kRegisters);
        EXPECT_EQ(roots[2], "Miscellaneous");
        EXPECT_EQ(roots.back(), "CoaXPress");
        EXPECT_EQ(recordsUnder(tree, kDesign), registered);

        // Each record sits under copies of the runtime's categories.
        for (const auto& r : tree.records) {
            if (r.path.rfind(kDesign, 0) != 0) {
                continue;
            }
            // substr(6) removes "DQDXA_". "Device1_" is 8 characters, so the search from 8 finds
            // the underscore after the process part. For example,
            // "DQDXA_Device1_Process1_Buffer_0_XLength" gives "Device1_Process1" and then the path
            // "Direct Qdx Access > Device1 > Process1".
            const std::string design = std::string(r.node->name).substr(6);
            const std::string process = design.substr(0, design.find('_', 8));
            EXPECT_EQ(r.path, std::string(kDesign) + " > Device1 > " + process.substr(8))
                << r.node->name;
        }
        const InfoRecord* record = nullptr;
        // The last match wins, so a duplicated id would go unnoticed here; the set comparison
        // above covers duplicates.
        for (const auto& r : tree.records) {
            if (r.node->id == widthId) {
                record = &r;
            }
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(describe(*record), "Direct Qdx Access > Device1 > Process1 | " + width +
                                         " | DQDXA_" + width + " " + std::to_string(widthId) +
                                         " | s32 3/1 | 0 .. 2147483647 step 1 | no unit");
    }
}

TEST_F(DebugCategoryTest, NoDesignAccessCategoryWithoutOfferedDesignParameters) {
    StartedApplet applet(AppletLibrary::named("Harlox"));
    ASSERT_TRUE(registeredWithPrefix(applet, "DQDXA_").empty());
    for (std::int32_t port = 0; port < 2; ++port) {
        const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), port));
        // Harlox registers no DQDXA_ names, so no design root is offered, and with no DRA_
        // variable set Miscellaneous comes first.
        EXPECT_EQ(tree.rootNamed(kDesign), nullptr);
        EXPECT_EQ(tree.rootNames().front(), "Miscellaneous");
    }
}

// A runtime tree of the test's own making, in place of the one the
// simulated runtime builds from the image.
class RuntimeTree {
public:
    // A category node has id 0 and takes its children later through children().
    ParameterInfoNode* category(const char* display, const char* name) {
        return node(PARAMETER_INFO_CATEGORY, display, name, 0);
    }
    // Nodes live in a deque, so the addresses returned stay valid as more nodes are added. The
    // defaults access 3 and rangeClass 1 show up as "3/1" in the described records. The
    // const_casts only satisfy the char* fields; the literals must never be written.
    ParameterInfoNode* node(std::int32_t kind, const char* display, const char* name,
                            std::int32_t id) {
        auto& n = nodes_.emplace_back();
        n.kind = kind;
        n.displayName = const_cast<char*>(display);
        n.name = const_cast<char*>(name);
        n.id = id;
        n.access = 3;
        n.rangeClass = 1;
        n.visible = 1;
        return &n;
    }
    void children(ParameterInfoNode* parent, std::vector<ParameterInfoNode*> list) {
        // The list is moved into a deque of vectors that are never resized afterwards, so the
        // data() pointer kept by the parent stays valid for the RuntimeTree's lifetime.
        auto& kept = lists_.emplace_back(std::move(list));
        parent->value.category.childCount = static_cast<std::int32_t>(kept.size());
        parent->value.category.children = kept.data();
    }

private:
    std::deque<ParameterInfoNode> nodes_{};
    std::deque<std::vector<ParameterInfoNode*>> lists_;
};

// Installs the hand-built root for the simulated runtime and removes it on scope exit. It is
// declared before the applet, so it is destroyed after the applet and the override outlives the
// applet's use of it.
struct OverrideGuard {
    explicit OverrideGuard(ParameterInfoNode* root) { sim::overrideParameterInfo(root); }
    ~OverrideGuard() { sim::clearParameterInfoOverride(); }
};

// The tree loops back to its root through a child and through `next`; the
// search still ends, finds each design id once and copies each category
// once per port.
TEST_F(DebugCategoryTest, DesignAccessCopiesACyclicRuntimeTreeOnce) {
    TempDir folder(true);
    folder.write("Tarvik.hap",
                 "QVEXHAP 1\napplet Tarvik\n"
                 "param Device1_Process0_A int32 1\n"     // 100001
                 "param Device1_Process0_B int64 2\n"     // 100002
                 "param Device1_Process0_C double 0.5\n"  // 100003
                 "param Device1_Process0_D string x\n"    // 100004
                 "param Device1_Process0_F int32 0\n"     // 100005
                 "param Device1_Process0_G int32 0\n"     // 100006
                 "param Device1_Process0_H int32 0\n");   // 100007
    ScopedEnvironment force("__QVEX_FORCE_EXTERNAL_HAP", "1");
    ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "on");

    RuntimeTree t;
    // The root's display name and name differ, and the process category has a null name; the
    // copies keep both, as the checks on DEV and the null name show.
    auto* root = t.category("Device1", "DEV");
    auto* process = t.category("Process0", nullptr);
    auto* extra = t.category("Extra", "EXTRA");
    auto* a = t.node(PARAMETER_INFO_UINT32, "Alpha", "Device1_Process0_A", 100001);
    // Every field of Alpha differs from the defaults, and each change surfaces in the copy: "u32
    // 1/2", the unit "ms", and visible 0.
    a->value.int32Limits = {0, 4095, 1};
    a->access = 1;
    a->rangeClass = 2;
    a->visible = 0;
    a->unit = const_cast<char*>("ms");
    auto* b = t.node(PARAMETER_INFO_INT64, "Beta", "Device1_Process0_B", 100002);
    b->value.int64Limits = {-5, 5, 1};
    auto* c = t.node(PARAMETER_INFO_DOUBLE, "Gamma", "Device1_Process0_C", 100003);
    c->value.doubleLimits = {0.25, 2.5, 0.25};
    auto* d = t.node(PARAMETER_INFO_STRING, "Delta", "Device1_Process0_D", 100004);
    d->value.string.filter = const_cast<char*>("*.txt");
    auto* f = t.node(PARAMETER_INFO_ENUMERATION, "Phi", "Device1_Process0_F", 100005);
    // These arrays are declared before the applet and therefore outlive it.
    char* entryNames[] = {const_cast<char*>("Low"), const_cast<char*>("High")};
    std::int32_t entryValues[] = {0, 1};
    // A null entry description is described as "(none)".
    char* entryDescriptions[] = {const_cast<char*>("LOW"), nullptr};
    f->value.enumeration.entryCount = 2;
    f->value.enumeration.entryNames = entryNames;
    f->value.enumeration.entryValues = entryValues;
    f->value.enumeration.entryDescriptions = entryDescriptions;
    // G is first met as an array, which has no direct-access form; the value
    // record of the same id further on is not looked at.
    auto* gArray = t.node(PARAMETER_INFO_UINT32_ARRAY, "G array", "Device1_Process0_G", 100006);
    auto* gValue = t.node(PARAMETER_INFO_INT32, "G value", "Device1_Process0_G", 100006);
    // H carries an id the design does not give it: not found.
    auto* h = t.node(PARAMETER_INFO_INT32, "Eta", "Device1_Process0_H", 999);
    // The process category lists the root as a child, and root and extra point to each other
    // through next. The walk meets Process0 (A, B, C, D, then the root again, not revisited), the
    // G array (skipped), then extra (F, the G value already met, and H with a wrong id), and
    // finally the root again through next.
    t.children(root, {process, gArray});
    t.children(process, {a, b, c, d, root});
    t.children(extra, {f, gValue, h});
    root->next = extra;
    extra->next = root;
    OverrideGuard guard(root);

    StartedApplet applet(AppletLibrary::named("Tarvik"), 0, 1);
    ASSERT_NE(applet.object(), nullptr);
    // All seven image parameters are registered as DQDXA_ names, including G and H, which get no
    // record.
    ASSERT_EQ(registeredWithPrefix(applet, "DQDXA_").size(), 7u);

    // Only five records result: A to D under Process0 and F under Extra.
    const std::vector<std::string> expected = {
        "Direct Qdx Access > Device1 > Process0 | Alpha | DQDXA_Device1_Process0_A 2100001 | "
        "u32 1/2 | 0 .. 4095 step 1 | unit \"ms\"",
        "Direct Qdx Access > Device1 > Process0 | Beta | DQDXA_Device1_Process0_B 2100002 | "
        "s64 3/1 | -5 .. 5 step 1 | no unit",
        "Direct Qdx Access > Device1 > Process0 | Gamma | DQDXA_Device1_Process0_C 2100003 | "
        "double 3/1 | 0.25 .. 2.5 step 0.25 | no unit",
        "Direct Qdx Access > Device1 > Process0 | Delta | DQDXA_Device1_Process0_D 2100004 | "
        "string 3/1 | filter *.txt | no unit",
        "Direct Qdx Access > Extra | Phi | DQDXA_Device1_Process0_F 2100005 | enum 3/1 | "
        "2 entries: Low=0=LOW, High=1=(none) | no unit",
    };
    for (std::int32_t port = 0; port < 2; ++port) {
        SCOPED_TRACE(port);
        const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), port));
        const auto* top = tree.rootNamed(kDesign);
        ASSERT_NE(top, nullptr);
        // The copied Device1 keeps only Process0, because the array child has no direct-access
        // form.
        ASSERT_EQ(InfoTree::childNames(top), (std::vector<std::string>{"Device1", "Extra"}));
        const auto* device = top->value.category.children[0];
        EXPECT_STREQ(device->name, "DEV");
        EXPECT_STREQ(top->value.category.children[1]->name, "EXTRA");
        ASSERT_EQ(InfoTree::childNames(device), (std::vector<std::string>{"Process0"}));
        // The copy keeps the process category's null name and records "Device1" as its parent
        // name.
        EXPECT_EQ(device->value.category.children[0]->name, nullptr);
        EXPECT_STREQ(device->value.category.children[0]->parentName, "Device1");

        std::vector<std::string> seen;
        for (const auto& r : tree.records) {
            if (r.path.rfind(kDesign, 0) == 0) {
                seen.push_back(describe(r));
            }
        }
        EXPECT_EQ(seen, expected);
        const auto* alpha = tree.find("DQDXA_Device1_Process0_A");
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->visible, 0);
        EXPECT_EQ(alpha->port, port);
    }
}

}  // namespace
}  // namespace qvex::test
