// Reading a port's parameter-information tree as an application does: from
// the root through `next`, and down through each category's children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvex/fg_records.h"

namespace qvex::test {

// A parameter record with the display names of the categories above it.
struct InfoRecord {
    std::string path;  // "Trigger > Trigger Input > External"
    const ParameterInfoNode* node;
};

struct InfoTree {
    std::vector<const ParameterInfoNode*> roots;       // newest first
    std::vector<const ParameterInfoNode*> categories;  // every category, depth first
    std::vector<InfoRecord> records;                   // every parameter, depth first

    explicit InfoTree(const ParameterInfoNode* root);

    // The record of an SDK name (the first one), or null.
    const ParameterInfoNode* find(const std::string& name) const;
    const ParameterInfoNode* rootNamed(const std::string& displayName) const;
    std::vector<std::string> rootNames() const;
    // The display names of a category's children, in order.
    static std::vector<std::string> childNames(const ParameterInfoNode* category);
    std::size_t entryCount() const;
};

// One line that says everything a record tells an application:
// "path | display | name id | kind access/rangeClass | limits or entries | unit".
// Enumerations with more than four entries show the count, the first two
// and the last.
std::string describe(const InfoRecord& record);

}  // namespace qvex::test
