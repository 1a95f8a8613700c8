// The walks of the runtime's parameter tree: categories with children in
// creation order, and successors (`next`) that stand beside a node. The
// records are the runtime's, so no walk trusts their shape: a null child is
// passed over, a node linked twice is walked once and links that run in a
// circle end the walk; none recurses, so a deep tree cannot exhaust the stack.
//
// Three walks and not one, because their users differ in what they follow
// and in which record comes first, and two of those differences show outside:
// - the search follows the successors of value records too, and where two
//   records carry one id the first depth first in creation order is the one
//   whose limit the debug family reports;
// - the design-access category mirrors, for each id, the first record breadth
//   first and the categories on the way to it;
// - the marking of every design value for direct access follows what the
//   breadth-first walk follows. Its order shows nowhere (the marks all say the
//   same and land in a sorted store), so it stays as it has always been
//   rather than change for the sake of sharing a walk.
#pragma once

#include <cstdint>
#include <functional>

#include "qvex/fg_records.h"

namespace qvex::registry {

// Each category's value children, for the marking of design values.
// Depth first from a stack, the category found last walked first: a
// category's value children are visited in their order when it is walked,
// then the categories it leads to are stacked, its child categories in their
// order and its successor after them, so that the successor is walked before
// the child categories and those from the last to the first. Only categories
// are followed, through children and successors; a root that is no category
// has nothing.
void walkDepthFirstLastFoundFirst(const ParameterInfoNode* root,
                                  const std::function<void(const ParameterInfoNode& value)>& visit);

// Every category and every value child with the category it belongs to, for
// the design-access category. Breadth first, the root first: each category's
// children in their order, a category when it is first reached and a value
// child each time, then the category's successor, which belongs where the
// category belongs (the root and its successors to no category). Only
// categories are followed, through children and successors; a root that is
// no category has nothing.
void walkBreadthFirst(const ParameterInfoNode* root,
                      const std::function<void(const ParameterInfoNode& category,
                                               const ParameterInfoNode* parent)>& visitCategory,
                      const std::function<void(const ParameterInfoNode& value,
                                               const ParameterInfoNode& parent)>& visitValue);

// The first value record with the id, or null. Depth first in creation
// order: a node, then its children in their order, then its successor, for
// categories and value records alike. A category's own id is no match.
const ParameterInfoNode* findDepthFirstInCreationOrder(const ParameterInfoNode* root,
                                                       std::int32_t id);

}  // namespace qvex::registry
