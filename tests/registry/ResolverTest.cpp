// The design-parameter id resolver as start-up runs it: every name of the
// applet's list is asked for once, in list order, and a name the runtime
// does not know costs one level-4 line and nothing else.
#include <gtest/gtest.h>

#include <algorithm>

#include "RegistryTest.h"

namespace qvex::test {
namespace {

const std::string kUnresolved = "cannot retrieve Qdx id for Qdx parameter: ";

class ResolverTest : public RegistryTest {};

// The generated images hold the design-parameter list in list order.
TEST_F(ResolverTest, AsksForEveryListNameOnceInListOrder) {
    for (const auto& name : {"Tarvik", "Harlox", "Zandor"}) {
        SCOPED_TRACE(name);
        SetUp();
        const auto list = imageParameterNames(generatedImageLines(name));
        sim::logrelay::setLevel(std::string("qvex.wrapper.") + name, 4);
        StartedApplet applet(AppletLibrary::named(name));
        ASSERT_NE(applet.object(), nullptr);
        const auto lookUps = callsOf("Fg_getParameterIdByName");
        ASSERT_GE(lookUps.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(lookUps[i].name, list[i]) << i;
            EXPECT_GE(lookUps[i].result, 1) << list[i];
        }
        EXPECT_TRUE(levelFourLines(name, kUnresolved).empty());
    }
}

TEST_F(ResolverTest, UnknownNamesAreLoggedAndStartUpGoesOn) {
    auto lines = generatedImageLines("Tarvik");
    const auto list = imageParameterNames(lines);
    const std::string dropped = "Device1_Process0_Buffer_0_XLength";
    const auto at = std::find(list.begin(), list.end(), dropped);
    ASSERT_NE(at, list.end());
    ASSERT_NE(at + 1, list.end());
    std::string withoutOne;
    for (const auto& line : lines) {
        if (line.rfind("param " + dropped + " ", 0) != 0) {
            withoutOne += line + "\n";
        }
    }
    const struct {
        const char* what;
        std::string image;
        std::vector<std::string> unresolved;
    } cases[] = {
        {"one name missing", withoutOne, {dropped}},
        {"no design parameters", "QVEXHAP 1\napplet Tarvik\n", list},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ExternalImage image("Tarvik", c.image);
        sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
        StartedApplet applet(AppletLibrary::named("Tarvik"));
        ASSERT_NE(applet.object(), nullptr);
        EXPECT_EQ(applet.status(), 0);

        std::vector<std::string> expected;
        for (const auto& name : c.unresolved) {
            expected.push_back(kUnresolved + "'" + name + "'");
        }
        EXPECT_EQ(levelFourLines("Tarvik", kUnresolved), expected);
        // The name after the unknown one is still asked for.
        const auto lookUps = callsOf("Fg_getParameterIdByName");
        const auto index = static_cast<std::size_t>(at - list.begin());
        ASSERT_GT(lookUps.size(), index + 1);
        EXPECT_EQ(lookUps[index].name, dropped);
        EXPECT_EQ(lookUps[index].result, sim::kUnknownParameter);
        EXPECT_EQ(lookUps[index + 1].name, *(at + 1));
    }
    // The line carries the thread of the start-up.
    const auto messages = sim::logrelay::messages();
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [&](const sim::logrelay::Message& m) {
                               return m.text ==
                                      withThreadPrefix(kUnresolved + "'" + list.back() + "'");
                           }),
              messages.end());
}

}  // namespace
}  // namespace qvex::test
