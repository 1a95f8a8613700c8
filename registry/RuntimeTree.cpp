/*
 * Carries out the three walks of the runtime's parameter tree with explicit containers instead of
 * recursion: a vector used as a stack for the two depth-first walks and a deque for the
 * breadth-first one. Each walk keeps a set of the pointers it has already taken, so a node reached
 * twice through children or successor links is handled once and a cycle ends the walk. Only the
 * search steps into value records and follows their successors; the other two follow categories
 * only and pass value children to callbacks. No state outlives a call.
 */
#include "registry/RuntimeTree.h"

#include <deque>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qvex::registry {

namespace {

// A null pointer counts as no category, which is how null roots and null successors drop out of
// the category-only walks.
bool isCategory(const ParameterInfoNode* node) {
    return node != nullptr && node->kind == PARAMETER_INFO_CATEGORY;
}

}  // namespace

void walkDepthFirstLastFoundFirst(
    const ParameterInfoNode* root,
    const std::function<void(const ParameterInfoNode& value)>& visit) {
    std::set<const ParameterInfoNode*> walked;
    std::vector<const ParameterInfoNode*> stack{root};
    while (!stack.empty()) {
        const ParameterInfoNode* node = stack.back();
        stack.pop_back();
        // The kind test comes first, so only categories enter `walked`; a category reached a
        // second time through another parent or a cycle is skipped here, since its first pass
        // already reported its value children.
        if (!isCategory(node) || !walked.insert(node).second) {
            continue;
        }
        const auto& category = node->value.category;
        // A null `children` with a positive `childCount` means no children; the loop re-checks the
        // pointer on every pass.
        for (std::int32_t i = 0; category.children != nullptr && i < category.childCount; ++i) {
            const ParameterInfoNode* child = category.children[i];
            if (child == nullptr) {
                continue;
            }
            if (isCategory(child)) {
                stack.push_back(child);
            } else {
                visit(*child);
            }
        }
        // The successor is pushed after the child categories, so it is popped and walked before
        // them.
        if (isCategory(node->next)) {
            stack.push_back(node->next);
        }
    }
}

void walkBreadthFirst(const ParameterInfoNode* root,
                      const std::function<void(const ParameterInfoNode& category,
                                               const ParameterInfoNode* parent)>& visitCategory,
                      const std::function<void(const ParameterInfoNode& value,
                                               const ParameterInfoNode& parent)>& visitValue) {
    if (!isCategory(root)) {
        return;
    }
    // Each queued category with the category it belongs to.
    std::deque<std::pair<const ParameterInfoNode*, const ParameterInfoNode*>> queue{
        {root, nullptr}};
    // A category is marked when it is enqueued, not when it is taken, so `visitCategory` runs once
    // even when two links reach it before it leaves the queue.
    std::set<const ParameterInfoNode*> queued{root};
    visitCategory(*root, nullptr);
    while (!queue.empty()) {
        const auto [node, parent] = queue.front();
        queue.pop_front();
        const auto& category = node->value.category;
        for (std::int32_t i = 0; category.children != nullptr && i < category.childCount; ++i) {
            const ParameterInfoNode* child = category.children[i];
            if (child == nullptr) {
                continue;
            }
            if (!isCategory(child)) {
                // Value children are not deduplicated: a value record listed under two categories
                // is reported once under each.
                visitValue(*child, *node);
            } else if (queued.insert(child).second) {
                visitCategory(*child, node);
                queue.emplace_back(child, node);
            }
        }
        const ParameterInfoNode* next = node->next;
        if (isCategory(next) && queued.insert(next).second) {
            // A successor inherits its predecessor's parent; the root's successors get null.
            visitCategory(*next, parent);
            queue.emplace_back(next, parent);
        }
    }
}

const ParameterInfoNode* findDepthFirstInCreationOrder(const ParameterInfoNode* root,
                                                       std::int32_t id) {
    std::vector<const ParameterInfoNode*> pending{root};
    std::unordered_set<const ParameterInfoNode*> visited;
    while (!pending.empty()) {
        const ParameterInfoNode* node = pending.back();
        pending.pop_back();
        // Value records enter `visited` too, so a value reached twice is compared only once.
        if (node == nullptr || !visited.insert(node).second) {
            continue;
        }
        if (!isCategory(node)) {
            if (node->id == id) {
                return node;
            }
            pending.push_back(node->next);
            continue;
        }
        // Stacked in reverse, so that the children come off first, in order,
        // and the successor after all of them.
        pending.push_back(node->next);
        const auto& category = node->value.category;
        if (category.children != nullptr) {
            // `i-- > 0` counts from childCount−1 down to 0 and does nothing for a count of 0 or
            // less; with childCount 3 it pushes children 2, 1, 0, so child 0 is popped first.
            for (std::int32_t i = category.childCount; i-- > 0;) {
                pending.push_back(category.children[i]);
            }
        }
    }
    return nullptr;
}

}  // namespace qvex::registry
