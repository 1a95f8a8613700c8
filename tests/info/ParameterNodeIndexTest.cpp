// The applet object's index of parameter-information records, which range
// updaters and setters use to change limits and access in place: the engine
// and Tarvik's generated sources are built into this program, so that the
// object is reachable.
#include <gtest/gtest.h>

#include <memory>

#include "AppletHarness.h"
#include "InfoTree.h"
#include "EngineApplet.h"

namespace qvex::test {
namespace {

class ParameterNodeIndexTest : public AppletTest {};

TEST_F(ParameterNodeIndexTest, EveryParameterRecordIsFoundUnderItsPortAndId) {
    ScopedEnvironment dra("QVEX_ENABLE_DRA", "1");
    ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "1");
    EngineApplet object;
    ASSERT_EQ(object.status(), 0);

    std::size_t debugRecords = 0;
    for (std::int32_t port = 0; port < 2; ++port) {
        SCOPED_TRACE(port);
        const InfoTree tree(object->getParameterInfoTable().getRoot(port));
        ASSERT_GT(tree.records.size(), 154u);
        for (const auto& r : tree.records) {
            EXPECT_EQ(object->parameterNode(port, r.node->id), r.node) << r.node->name;
            debugRecords += r.node->id > QVEX_REGISTER_ID_BASE ? 1 : 0;
        }
        // Categories carry no id of their own and are not in the index.
        EXPECT_EQ(object->parameterNode(port, 0), nullptr);
        // The runtime's own ids have no record.
        EXPECT_EQ(object->parameterNode(port, 3070), nullptr);
    }
    EXPECT_GT(debugRecords, 0u);
    EXPECT_NE(object->parameterNode(0, 100), object->parameterNode(1, 100));
    EXPECT_EQ(object->parameterNode(1, 100)->port, 1);
    EXPECT_EQ(object->parameterNode(2, 100), nullptr);
    EXPECT_EQ(object->parameterNode(-1, 100), nullptr);
}

}  // namespace
}  // namespace qvex::test
