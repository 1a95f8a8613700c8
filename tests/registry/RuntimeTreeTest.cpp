// The walks of the runtime's parameter tree, on trees laid out by hand: the
// order in which each meets the records, and the links that cannot stop them.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "registry/RuntimeTree.h"

namespace qvex::registry {
namespace {

// Hand-built records of a runtime tree.
class Tree {
public:
    ParameterInfoNode* value(std::int32_t id) {
        auto& n = nodes_.emplace_back();
        n.kind = PARAMETER_INFO_INT32;
        n.id = id;
        return &n;
    }
    ParameterInfoNode* category(std::vector<ParameterInfoNode*> children) {
        auto& list = lists_.emplace_back(std::move(children));
        auto& n = nodes_.emplace_back();
        n.kind = PARAMETER_INFO_CATEGORY;
        n.value.category.childCount = static_cast<std::int32_t>(list.size());
        n.value.category.children = list.data();
        return &n;
    }

private:
    std::deque<ParameterInfoNode> nodes_;
    std::deque<std::vector<ParameterInfoNode*>> lists_;
};

TEST(RuntimeTreeTest, TheTreeSearchFindsTheFirstValueDepthFirst) {
    Tree t;
    EXPECT_EQ(findDepthFirstInCreationOrder(nullptr, 5), nullptr);

    // Children before the further nodes: the deep one, not the root's next.
    auto* deep = t.value(5);
    auto* root = t.category({t.category({t.value(1), t.category({deep})}), t.value(2)});
    root->next = t.value(5);
    EXPECT_EQ(findDepthFirstInCreationOrder(root, 5), deep);
    EXPECT_EQ(findDepthFirstInCreationOrder(root, 2), root->value.category.children[1]);
    EXPECT_EQ(findDepthFirstInCreationOrder(root, 9), nullptr);

    // A category is searched where it stands among its siblings.
    auto* nested = t.value(7);
    auto* later = t.value(7);
    EXPECT_EQ(findDepthFirstInCreationOrder(t.category({t.category({nested}), later}), 7), nested);
    // A category's own id is not a match.
    auto* named = t.category({});
    named->id = 3;
    EXPECT_EQ(findDepthFirstInCreationOrder(named, 3), nullptr);
    // A value child's further nodes come before its next sibling.
    auto* first = t.value(1);
    first->next = t.value(8);
    auto* sibling = t.value(8);
    EXPECT_EQ(findDepthFirstInCreationOrder(t.category({first, sibling}), 8), first->next);

    // Links that run in a circle end the search.
    auto* loop = t.category({t.value(1)});
    loop->next = loop;
    EXPECT_EQ(findDepthFirstInCreationOrder(loop, 4), nullptr);
    auto* inner = t.category({nullptr});
    auto* outer = t.category({inner, t.value(4)});
    inner->value.category.children[0] = outer;  // a child list that holds an ancestor
    EXPECT_EQ(findDepthFirstInCreationOrder(outer, 4), outer->value.category.children[1]);
    EXPECT_EQ(findDepthFirstInCreationOrder(outer, 6), nullptr);

    // A deep tree does not exhaust the stack.
    ParameterInfoNode* chain = t.value(42);
    auto* bottom = chain;
    for (int i = 0; i < 100000; ++i) {
        chain = t.category({chain});
    }
    EXPECT_EQ(findDepthFirstInCreationOrder(chain, 42), bottom);
}

// One tree, met in three orders: what each walk's name promises.
TEST(RuntimeTreeTest, EachWalkMeetsTheRecordsInItsOwnOrder) {
    Tree t;
    auto* first = t.value(1);
    first->next = t.value(2);  // a value's successor: only the search follows it
    auto* a = t.category({t.value(2)});
    auto* b = t.category({t.value(3)});
    auto* root = t.category({first, a, b});
    root->next = t.category({t.value(4)});
    root->id = 10;
    a->id = 20;
    b->id = 30;
    root->next->id = 40;
    const auto label = [](const ParameterInfoNode* node) {
        return node == nullptr ? std::string("none") : std::to_string(node->id);
    };

    std::vector<std::string> met;
    walkDepthFirstLastFoundFirst(
        root, [&](const ParameterInfoNode& value) { met.push_back(label(&value)); });
    EXPECT_EQ(met, (std::vector<std::string>{"1", "4", "3", "2"}));

    met.clear();
    walkBreadthFirst(
        root,
        [&](const ParameterInfoNode& category, const ParameterInfoNode* parent) {
            met.push_back(label(&category) + " in " + label(parent));
        },
        [&](const ParameterInfoNode& value, const ParameterInfoNode& parent) {
            met.push_back(label(&value) + " in " + label(&parent));
        });
    EXPECT_EQ(met, (std::vector<std::string>{"10 in none", "1 in 10", "20 in 10", "30 in 10",
                                             "40 in none", "2 in 20", "3 in 30", "4 in 40"}));

    EXPECT_EQ(findDepthFirstInCreationOrder(root, 2), first->next);
    EXPECT_EQ(findDepthFirstInCreationOrder(root, 4), root->next->value.category.children[0]);

    // A root that is no category has nothing for the other two walks.
    met.clear();
    walkDepthFirstLastFoundFirst(first, [&](const ParameterInfoNode&) { met.push_back("value"); });
    walkBreadthFirst(
        first,
        [&](const ParameterInfoNode&, const ParameterInfoNode*) { met.push_back("category"); },
        [&](const ParameterInfoNode&, const ParameterInfoNode&) { met.push_back("value"); });
    walkDepthFirstLastFoundFirst(nullptr,
                                 [&](const ParameterInfoNode&) { met.push_back("value"); });
    EXPECT_EQ(met, std::vector<std::string>{});
    EXPECT_EQ(findDepthFirstInCreationOrder(first, 1), first);
}

}  // namespace
}  // namespace qvex::registry
