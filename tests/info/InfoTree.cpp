/*
 * Flattens a port's parameter-information tree for tests and formats its records as text. The
 * constructor follows the root list through next and hands each root to collect. collect recurses
 * depth first, appending each category before its children and each non-category record with the "
 * > "-joined display names above it. The lookups then scan those flat lists. describe builds one
 * line per record from kindName and limits, which read the value union member that fits the
 * record's kind.
 */
#include "InfoTree.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace qvex::test {
namespace {

void collect(const ParameterInfoNode* category, const std::string& path, InfoTree& tree) {
    // The category is pushed before its children, so categories come out in preorder.
    tree.categories.push_back(category);
    const std::string here =
        path.empty() ? category->displayName : path + " > " + category->displayName;
    const auto& c = category->value.category;
    for (std::int32_t i = 0; i < c.childCount; ++i) {
        const ParameterInfoNode* child = c.children[i];
        if (child->kind == PARAMETER_INFO_CATEGORY) {
            collect(child, here, tree);
        } else {
            tree.records.push_back({here, child});
        }
    }
}

// Whole numbers in full ("100000", not "1e+05"), others as short as they
// read back exactly.
std::string number(double value) {
    char text[400];
    // Values at or above 1e15 in size use the shortest form even when whole, for example "1e+20".
    // This keeps fixed output short.
    const bool whole = std::fabs(value) < 1e15 && value == std::floor(value);
    const auto result =
        whole ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
              : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

template <typename T>
std::string range(T minimum, T maximum) {
    // Doubles go through number. Integer types go through std::to_string.
    if constexpr (std::is_same_v<T, double>) {
        return number(minimum) + " .. " + number(maximum);
    } else {
        return std::to_string(minimum) + " .. " + std::to_string(maximum);
    }
}

std::string entry(const ParameterInfoNode& node, std::int32_t i) {
    const auto& e = node.value.enumeration;
    // For example, "a=-1=MINUS<1>". A null name or description shows as "(none)".
    return std::string(e.entryNames[i] != nullptr ? e.entryNames[i] : "(none)") + "=" +
           std::to_string(e.entryValues[i]) + "=" +
           (e.entryDescriptions[i] != nullptr ? e.entryDescriptions[i] : "(none)");
}

std::string limits(const ParameterInfoNode& node) {
    const auto& v = node.value;
    switch (node.kind) {
        case PARAMETER_INFO_UINT32:
            // 32-bit words are shown as unsigned for UINT32 records, for example -1 shows as
            // 4294967295.
            return range(static_cast<std::uint32_t>(v.int32Limits.minimum),
                         static_cast<std::uint32_t>(v.int32Limits.maximum)) +
                   " step " + std::to_string(static_cast<std::uint32_t>(v.int32Limits.step));
        case PARAMETER_INFO_INT32:
            return range(v.int32Limits.minimum, v.int32Limits.maximum) + " step " +
                   std::to_string(v.int32Limits.step);
        case PARAMETER_INFO_UINT64:
            return range(static_cast<std::uint64_t>(v.int64Limits.minimum),
                         static_cast<std::uint64_t>(v.int64Limits.maximum)) +
                   " step " + std::to_string(static_cast<std::uint64_t>(v.int64Limits.step));
        case PARAMETER_INFO_INT64:
            return range(v.int64Limits.minimum, v.int64Limits.maximum) + " step " +
                   std::to_string(v.int64Limits.step);
        case PARAMETER_INFO_DOUBLE:
            return range(v.doubleLimits.minimum, v.doubleLimits.maximum) + " step " +
                   number(v.doubleLimits.step);
        case PARAMETER_INFO_UINT32_ARRAY:
            return std::to_string(v.int32ArrayLimits.elementCount) + " x " +
                   range(static_cast<std::uint32_t>(v.int32ArrayLimits.elementMinimum),
                         static_cast<std::uint32_t>(v.int32ArrayLimits.elementMaximum));
        case PARAMETER_INFO_DOUBLE_ARRAY:
            return std::to_string(v.doubleArrayLimits.elementCount) + " x " +
                   range(v.doubleArrayLimits.elementMinimum, v.doubleArrayLimits.elementMaximum);
        case PARAMETER_INFO_STRING:
            return v.string.filter != nullptr ? std::string("filter ") + v.string.filter
                                              : "no filter";
        case PARAMETER_INFO_ENUMERATION: {
            const std::int32_t count = v.enumeration.entryCount;
            std::string text = std::to_string(count) + " entries:";
            for (std::int32_t i = 0; i < count; ++i) {
                // With more than four entries, after the first two the loop writes " ..," and
                // jumps to the last. For 6 entries this gives "6 entries: e0, e1, .., e5".
                if (count > 4 && i == 2) {
                    text += " ..,";
                    i = count - 1;
                }
                text += " " + entry(node, i) + (i + 1 < count ? "," : "");
            }
            return text;
        }
        default:
            // Kinds without a format, categories included, show their number.
            return "kind " + std::to_string(node.kind);
    }
}

const char* kindName(std::int32_t kind) {
    switch (kind) {
        case PARAMETER_INFO_UINT32:
            return "u32";
        case PARAMETER_INFO_INT32:
            return "s32";
        case PARAMETER_INFO_UINT64:
            return "u64";
        case PARAMETER_INFO_INT64:
            return "s64";
        case PARAMETER_INFO_DOUBLE:
            return "double";
        case PARAMETER_INFO_ENUMERATION:
            return "enum";
        case PARAMETER_INFO_STRING:
            return "string";
        case PARAMETER_INFO_UINT32_ARRAY:
            return "u32array";
        case PARAMETER_INFO_DOUBLE_ARRAY:
            return "doublearray";
        default:
            return "other";
    }
}

}  // namespace

InfoTree::InfoTree(const ParameterInfoNode* root) {
    for (const auto* node = root; node != nullptr; node = node->next) {
        roots.push_back(node);
        collect(node, "", *this);
    }
}

const ParameterInfoNode* InfoTree::find(const std::string& name) const {
    // A linear scan of records in depth-first order, skipping records without a name.
    for (const auto& r : records) {
        if (r.node->name != nullptr && name == r.node->name) {
            return r.node;
        }
    }
    return nullptr;
}

const ParameterInfoNode* InfoTree::rootNamed(const std::string& displayName) const {
    for (const auto* root : roots) {
        if (displayName == root->displayName) {
            return root;
        }
    }
    return nullptr;
}

std::vector<std::string> InfoTree::rootNames() const {
    std::vector<std::string> names;
    for (const auto* root : roots) {
        names.emplace_back(root->displayName);
    }
    return names;
}

std::vector<std::string> InfoTree::childNames(const ParameterInfoNode* category) {
    std::vector<std::string> names;
    const auto& c = category->value.category;
    for (std::int32_t i = 0; i < c.childCount; ++i) {
        names.emplace_back(c.children[i]->displayName);
    }
    return names;
}

std::size_t InfoTree::entryCount() const {
    // The total over all enumeration records, counting entries with and without names.
    std::size_t count = 0;
    for (const auto& r : records) {
        if (r.node->kind == PARAMETER_INFO_ENUMERATION) {
            count += static_cast<std::size_t>(r.node->value.enumeration.entryCount);
        }
    }
    return count;
}

std::string describe(const InfoRecord& record) {
    const auto& n = *record.node;
    // A null name and a null unit show as "(none)" and "no unit".
    return record.path + " | " + n.displayName + " | " + (n.name != nullptr ? n.name : "(none)") +
           " " + std::to_string(n.id) + " | " + kindName(n.kind) + " " + std::to_string(n.access) +
           "/" + std::to_string(n.rangeClass) + " | " + limits(n) + " | " +
           (n.unit != nullptr ? "unit \"" + std::string(n.unit) + "\"" : "no unit");
}

}  // namespace qvex::test
