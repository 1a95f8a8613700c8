/*
 * Owns the parameter information tree of each port. Records built one at a time by the add calls
 * are separate heap nodes, listed per port so that they can be freed. A planned layout instead
 * takes one zeroed allocation from addPlannedBlock, holding every record and then the child
 * pointer slots, and its roots are joined by linkPlannedRoot. Roots form a doubly linked list
 * headed by the newest root, and each category holds an array of child pointers that is replaced
 * on every append. sealPort stops further additions, resetPort frees everything and unseals the
 * port, and the destructor clears all ports.
 */
#include "info/ParameterInfoTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qvex {

// The record is shared with the runtime and applications: in a 32-bit
// process it must keep its fixed layout.
static_assert(sizeof(void*) != 4 ||
              (sizeof(ParameterInfoNode) == 88 && offsetof(ParameterInfoNode, access) == 16 &&
               offsetof(ParameterInfoNode, id) == 28 && offsetof(ParameterInfoNode, value) == 32 &&
               offsetof(ParameterInfoNode, next) == 64 && offsetof(ParameterInfoNode, unit) == 80 &&
               offsetof(ParameterInfoNode, port) == 84));
// The offset of the description array is fixed for both pointer widths.
static_assert(offsetof(ParameterInfoValue, enumeration.entryDescriptions) ==
              (sizeof(void*) == 4 ? 20 : 32));

namespace {

// A null text stays null, so optional texts such as a unit, filter or SDK name remain absent
// rather than empty. Copies are released with delete[] in freeNode.
char* copyText(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const auto length = std::strlen(text);
    auto* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Fills the minimum, maximum and step of a node's limits block, when the
// node was created.
template <typename Block, typename T>
ParameterInfoNode* withLimits(ParameterInfoNode* node, Block ParameterInfoValue::*block, T minimum,
                              T maximum, T step) {
    // A refused creation passes through as null, so each add call that uses this returns null as
    // well.
    if (node != nullptr) {
        auto& limits = node->value.*block;
        limits.minimum = minimum;
        limits.maximum = maximum;
        limits.step = step;
    }
    return node;
}

}  // namespace

ParameterInfoTable::ParameterInfoTable(std::int32_t portCount)
    : portCount_(portCount < 0 ? 0 : portCount), ports_(static_cast<std::size_t>(portCount_)) {
    for (std::int32_t p = 0; p < portCount_; ++p) {
        resetPort(p);
    }
}

ParameterInfoTable::~ParameterInfoTable() {
    for (std::int32_t p = 0; p < portCount_; ++p) {
        clearPort(p);
    }
}

// Clears the port and unseals it; this is the only call that reopens a sealed port.
void ParameterInfoTable::resetPort(std::int32_t port) {
    if (port < 0 || port >= portCount_) {
        return;
    }
    clearPort(port);
    auto& p = ports_[static_cast<std::size_t>(port)];
    p.root = nullptr;
    p.sealed = false;
}

void ParameterInfoTable::clearPort(std::int32_t port) {
    if (port < 0 || port >= portCount_) {
        return;
    }
    auto& p = ports_[static_cast<std::size_t>(port)];
    // Only records made by newNode are on this list; planned records live inside the block and go
    // with it when it is freed.
    for (auto* node : p.nodes) {
        freeNode(node);
    }
    p.nodes.clear();
    // These are planned categories whose child array was replaced by a heap array. This loop must
    // run before the block is freed, because the categories it reads live inside the block.
    for (auto* category : p.grown) {
        delete[] category->value.category.children;
    }
    p.grown.clear();
    // free on null does nothing, so ports that were never planned pass through.
    std::free(p.block.memory);
    p.block = {};
    // The root was one of the records: keep no dangling head.
    p.root = nullptr;
}

bool ParameterInfoTable::Block::holds(const void* p) const {
    const auto* begin = static_cast<const std::byte*>(memory);
    const auto* at = static_cast<const std::byte*>(p);
    // A half-open test: the first byte past the block is already outside it.
    return memory != nullptr && at >= begin && at < begin + bytes;
}

bool ParameterInfoTable::isPlanned(const ParameterInfoNode* node) const {
    // The node's own port field chooses the block to test, so the node must not be null.
    return node->port >= 0 && node->port < portCount_ &&
           ports_[static_cast<std::size_t>(node->port)].block.holds(node);
}

ParameterInfoTable::PlannedBlock ParameterInfoTable::addPlannedBlock(std::int32_t port,
                                                                     std::size_t records,
                                                                     std::size_t childSlots) {
    // A port gets at most one block until it is cleared, and sealed or out-of-range ports get
    // none; a refusal returns an empty pair.
    if (!accepts(port, nullptr) || ports_[static_cast<std::size_t>(port)].block.memory != nullptr) {
        return {};
    }
    auto& block = ports_[static_cast<std::size_t>(port)].block;
    // Records first: a record's alignment serves the pointers after them.
    static_assert(sizeof(ParameterInfoNode) % alignof(ParameterInfoNode*) == 0);
    // In a 32-bit process, 3 records and 5 slots take 3*88 = 264 bytes of records plus 5*4 = 20
    // bytes of pointers, 284 in all, and the pointers start at offset 264.
    const std::size_t recordBytes = records * sizeof(ParameterInfoNode);
    block.bytes = recordBytes + childSlots * sizeof(ParameterInfoNode*);
    // Zero bytes are a null pointer and an all-zero record.
    block.memory = std::calloc(block.bytes == 0 ? 1 : block.bytes, 1);
    if (block.memory == nullptr) {
        // A failed allocation throws, so an empty result from this call always means the port
        // refused.
        throw std::bad_alloc();
    }
    auto* base = static_cast<std::byte*>(block.memory);
    return {reinterpret_cast<ParameterInfoNode*>(base),
            reinterpret_cast<ParameterInfoNode**>(base + recordBytes)};
}

void ParameterInfoTable::linkPlannedRoot(std::int32_t port, ParameterInfoNode* category) {
    if (port < 0 || port >= portCount_ || category == nullptr) {
        return;
    }
    auto& p = ports_[static_cast<std::size_t>(port)];
    // The category goes to the head of the root list as addCategory does, so roots read back
    // newest first. The depth is forced to 0 whatever the plan set.
    category->next = p.root;
    if (p.root != nullptr) {
        p.root->previous = category;
    }
    category->depth = 0;
    p.root = category;
}

void ParameterInfoTable::freeNode(ParameterInfoNode* node) {
    // delete[] on null does nothing, so absent texts are fine. An enumeration's slots that were
    // never set are still null, because its arrays start zeroed.
    delete[] node->displayName;
    delete[] node->parentName;
    delete[] node->name;
    delete[] node->unit;
    switch (node->kind) {
        case PARAMETER_INFO_CATEGORY:
            delete[] node->value.category.children;
            break;
        case PARAMETER_INFO_ENUMERATION: {
            auto& e = node->value.enumeration;
            for (std::int32_t i = 0; i < e.entryCount; ++i) {
                delete[] e.entryNames[i];
                delete[] e.entryDescriptions[i];
            }
            delete[] e.entryNames;
            delete[] e.entryDescriptions;
            delete[] e.entryValues;
            break;
        }
        case PARAMETER_INFO_STRING:
            delete[] node->value.string.filter;
            break;
        default:
            break;
    }
    delete node;
}

// A parent from another port would outlive a clear of this one, and any
// other kind has no child list to extend.
bool ParameterInfoTable::accepts(std::int32_t port, const ParameterInfoNode* parent) const {
    if (port < 0 || port >= portCount_ || ports_[static_cast<std::size_t>(port)].sealed) {
        return false;
    }
    // A null parent stands for a root category. Otherwise the parent must be a category on the
    // same port.
    return parent == nullptr || (parent->kind == PARAMETER_INFO_CATEGORY && parent->port == port);
}

ParameterInfoNode* ParameterInfoTable::newNode(std::int32_t port, ParameterInfoNode* parent,
                                               std::int32_t kind, const char* displayName) {
    // Value-initialised, so every pointer starts null and every count starts at zero.
    auto* node = new ParameterInfoNode{};
    // The node is listed before any text is copied, so a copy that throws still leaves the node to
    // be freed when the port is cleared.
    ports_[static_cast<std::size_t>(port)].nodes.push_back(node);
    node->kind = kind;
    if (parent != nullptr) {
        // The parent's counter gives the position: its third child gets 2. This matches the child
        // array as long as every node is then appended.
        node->indexInParent = parent->value.category.nextChildIndex++;
    }
    // A null display name becomes an empty copy, so records built here never carry a null display
    // name.
    node->displayName = copyText(displayName == nullptr ? "" : displayName);
    node->port = port;
    return node;
}

void ParameterInfoTable::appendChild(ParameterInfoNode* parent, ParameterInfoNode* child) {
    auto& c = parent->value.category;
    const auto count = c.childCount + 1;
    // Each append allocates an array one longer and copies the old pointers: a category with 2
    // children gets a new array of 3. Filling a category one by one therefore costs quadratic
    // copying.
    auto** children = new ParameterInfoNode*[static_cast<std::size_t>(count)]();
    for (std::int32_t i = 0; i < c.childCount; ++i) {
        children[i] = c.children[i];
    }
    children[count - 1] = child;
    // A planned category's children start in the block; the first array of
    // its own is remembered, to be freed with the port.
    auto& grown = ports_[static_cast<std::size_t>(parent->port)].grown;
    // A planned category's first array lies in the block and must not be deleted, so it is only
    // recorded. Later growth of the same category, like any heap array, deletes the array it
    // replaces.
    if (isPlanned(parent) && std::find(grown.begin(), grown.end(), parent) == grown.end()) {
        grown.push_back(parent);
    } else {
        delete[] c.children;
    }
    c.children = children;
    c.childCount = count;
}

ParameterInfoNode* ParameterInfoTable::addCategory(std::int32_t port, ParameterInfoNode* parent,
                                                   const char* name, const char* sdkName) {
    if (!accepts(port, parent)) {
        return nullptr;
    }
    auto* node = newNode(port, parent, PARAMETER_INFO_CATEGORY, name);
    node->name = copyText(sdkName);
    auto& p = ports_[static_cast<std::size_t>(port)];
    // A new root goes to the head of the list; a subcategory is one level deeper than its parent
    // and keeps a copy of the parent's display name.
    if (parent == nullptr) {
        node->next = p.root;
        if (p.root != nullptr) {
            p.root->previous = node;
        }
        node->depth = 0;
        p.root = node;
    } else {
        node->depth = parent->depth + 1;
        node->parentName = copyText(parent->displayName);
        appendChild(parent, node);
    }
    return node;
}

ParameterInfoNode* ParameterInfoTable::newParameter(ParameterInfoNode* parent, std::int32_t kind,
                                                    const char* displayName, const char* name,
                                                    std::int32_t access, std::int32_t rangeClass,
                                                    std::int32_t visible, const char* unit,
                                                    std::int32_t id, std::int32_t port) {
    // Parameters need a parent category: a null parent is refused here, even though accepts would
    // allow one for categories.
    if (parent == nullptr || !accepts(port, parent)) {
        return nullptr;
    }
    auto* node = newNode(port, parent, kind, displayName);
    // A null SDK name becomes empty, while a null unit stays null.
    node->name = copyText(name == nullptr ? "" : name);
    node->unit = copyText(unit);
    node->access = access;
    node->rangeClass = rangeClass;
    node->visible = visible;
    node->id = id;
    appendChild(parent, node);
    return node;
}

ParameterInfoNode* ParameterInfoTable::addEnumeration(ParameterInfoNode* parent,
                                                      const char* displayName, const char* name,
                                                      std::int32_t entryCount, std::int32_t access,
                                                      std::int32_t rangeClass, std::int32_t visible,
                                                      const char* unit, std::int32_t id,
                                                      std::int32_t port) {
    auto* node = newParameter(parent, PARAMETER_INFO_ENUMERATION, displayName, name, access,
                              rangeClass, visible, unit, id, port);
    if (node != nullptr) {
        // A negative count gives no entries. The zeroed arrays leave every name and description
        // null until setEnumEntry fills them.
        const auto count = static_cast<std::size_t>(entryCount < 0 ? 0 : entryCount);
        auto& e = node->value.enumeration;
        e.entryCount = static_cast<std::int32_t>(count);
        e.entryNames = new char*[count]();
        e.entryValues = new std::int32_t[count]();
        e.entryDescriptions = new char*[count]();
    }
    return node;
}

ParameterInfoNode* ParameterInfoTable::addUInt32(ParameterInfoNode* parent, const char* displayName,
                                                 const char* name, std::uint32_t minimum,
                                                 std::uint32_t maximum, std::uint32_t step,
                                                 std::int32_t access, std::int32_t rangeClass,
                                                 std::int32_t visible, const char* unit,
                                                 std::int32_t id, std::int32_t port) {
    // Unsigned limits are stored in the signed fields, so a maximum of 4294967295 reads back as
    // -1.
    return withLimits(newParameter(parent, PARAMETER_INFO_UINT32, displayName, name, access,
                                   rangeClass, visible, unit, id, port),
                      &ParameterInfoValue::int32Limits, static_cast<std::int32_t>(minimum),
                      static_cast<std::int32_t>(maximum), static_cast<std::int32_t>(step));
}

ParameterInfoNode* ParameterInfoTable::addInt32(ParameterInfoNode* parent, const char* displayName,
                                                const char* name, std::int32_t minimum,
                                                std::int32_t maximum, std::int32_t step,
                                                std::int32_t access, std::int32_t rangeClass,
                                                std::int32_t visible, const char* unit,
                                                std::int32_t id, std::int32_t port) {
    return withLimits(newParameter(parent, PARAMETER_INFO_INT32, displayName, name, access,
                                   rangeClass, visible, unit, id, port),
                      &ParameterInfoValue::int32Limits, minimum, maximum, step);
}

ParameterInfoNode* ParameterInfoTable::addUInt64(ParameterInfoNode* parent, const char* displayName,
                                                 const char* name, std::uint64_t minimum,
                                                 std::uint64_t maximum, std::uint64_t step,
                                                 std::int32_t access, std::int32_t rangeClass,
                                                 std::int32_t visible, const char* unit,
                                                 std::int32_t id, std::int32_t port) {
    // The same conversion applies to 64-bit limits: values above the int64 maximum read back as
    // negative.
    return withLimits(newParameter(parent, PARAMETER_INFO_UINT64, displayName, name, access,
                                   rangeClass, visible, unit, id, port),
                      &ParameterInfoValue::int64Limits, static_cast<std::int64_t>(minimum),
                      static_cast<std::int64_t>(maximum), static_cast<std::int64_t>(step));
}

ParameterInfoNode* ParameterInfoTable::addInt64(ParameterInfoNode* parent, const char* displayName,
                                                const char* name, std::int64_t minimum,
                                                std::int64_t maximum, std::int64_t step,
                                                std::int32_t access, std::int32_t rangeClass,
                                                std::int32_t visible, const char* unit,
                                                std::int32_t id, std::int32_t port) {
    return withLimits(newParameter(parent, PARAMETER_INFO_INT64, displayName, name, access,
                                   rangeClass, visible, unit, id, port),
                      &ParameterInfoValue::int64Limits, minimum, maximum, step);
}

ParameterInfoNode* ParameterInfoTable::addDouble(ParameterInfoNode* parent, const char* displayName,
                                                 const char* name, double minimum, double maximum,
                                                 double step, std::int32_t access,
                                                 std::int32_t rangeClass, std::int32_t visible,
                                                 const char* unit, std::int32_t id,
                                                 std::int32_t port) {
    return withLimits(newParameter(parent, PARAMETER_INFO_DOUBLE, displayName, name, access,
                                   rangeClass, visible, unit, id, port),
                      &ParameterInfoValue::doubleLimits, minimum, maximum, step);
}

ParameterInfoNode* ParameterInfoTable::addUInt32Array(
    ParameterInfoNode* parent, const char* displayName, const char* name, std::int32_t elementCount,
    std::uint32_t elementMinimum, std::uint32_t elementMaximum, std::uint32_t /*step*/,
    std::int32_t access, std::int32_t rangeClass, std::int32_t visible, const char* unit,
    std::int32_t id, std::int32_t port) {
    // Arrays keep no step. The element minimum is written twice, in two separate fields.
    auto* node = newParameter(parent, PARAMETER_INFO_UINT32_ARRAY, displayName, name, access,
                              rangeClass, visible, unit, id, port);
    if (node != nullptr) {
        auto& a = node->value.int32ArrayLimits;
        a.elementMinimum = static_cast<std::int32_t>(elementMinimum);
        a.elementMaximum = static_cast<std::int32_t>(elementMaximum);
        a.elementCount = elementCount;
        a.zero = 0;
        a.elementMinimumAgain = static_cast<std::int32_t>(elementMinimum);
    }
    return node;
}

ParameterInfoNode* ParameterInfoTable::addInt32Array(
    ParameterInfoNode* parent, const char* displayName, const char* name, std::int32_t elementCount,
    std::int32_t elementMinimum, std::int32_t elementMaximum, std::int32_t /*step*/,
    std::int32_t access, std::int32_t rangeClass, std::int32_t visible, const char* unit,
    std::int32_t id, std::int32_t port) {
    auto* node = newParameter(parent, PARAMETER_INFO_INT32_ARRAY, displayName, name, access,
                              rangeClass, visible, unit, id, port);
    if (node != nullptr) {
        auto& a = node->value.int32ArrayLimits;
        a.elementMinimum = elementMinimum;
        a.elementMaximum = elementMaximum;
        a.elementCount = elementCount;
        a.zero = 0;
        a.elementMinimumAgain = elementMinimum;
    }
    return node;
}

ParameterInfoNode* ParameterInfoTable::addDoubleArray(
    ParameterInfoNode* parent, const char* displayName, const char* name, std::int32_t elementCount,
    double elementMinimum, double elementMaximum, double /*step*/, std::int32_t access,
    std::int32_t rangeClass, std::int32_t visible, const char* unit, std::int32_t id,
    std::int32_t port) {
    auto* node = newParameter(parent, PARAMETER_INFO_DOUBLE_ARRAY, displayName, name, access,
                              rangeClass, visible, unit, id, port);
    if (node != nullptr) {
        auto& a = node->value.doubleArrayLimits;
        a.elementMinimum = elementMinimum;
        a.elementMaximum = elementMaximum;
        a.elementCount = elementCount;
        a.zero = 0;
        a.elementMinimumAgain = elementMinimum;
    }
    return node;
}

ParameterInfoNode* ParameterInfoTable::addString(ParameterInfoNode* parent, const char* displayName,
                                                 const char* name, const char* filter,
                                                 std::int32_t access, std::int32_t rangeClass,
                                                 std::int32_t visible, const char* unit,
                                                 std::int32_t id, std::int32_t port) {
    auto* node = newParameter(parent, PARAMETER_INFO_STRING, displayName, name, access, rangeClass,
                              visible, unit, id, port);
    if (node != nullptr) {
        node->value.string.zero = 0;
        node->value.string.filter = copyText(filter);
        node->value.string.zero2 = 0;
    }
    return node;
}

std::int32_t ParameterInfoTable::setEnumEntry(ParameterInfoNode* node, std::int32_t index,
                                              const char* name, std::int32_t value,
                                              const char* description) {
    // The entry arrays hold exactly entryCount slots; a planned record's are
    // constants.
    if (node == nullptr || node->kind != PARAMETER_INFO_ENUMERATION || index < 0 ||
        index >= node->value.enumeration.entryCount || name == nullptr || isPlanned(node)) {
        return FG_ERROR_INVALID_ARGUMENT;
    }
    auto& e = node->value.enumeration;
    // The old texts are freed and their slots nulled first, so a failed allocation leaves a null
    // slot and no dangling pointer. The old value stays in place in that case.
    delete[] e.entryNames[index];
    e.entryNames[index] = nullptr;
    delete[] e.entryDescriptions[index];
    e.entryDescriptions[index] = nullptr;
    const auto length = std::strlen(name) + 1;
    // The name is allocated without throwing, so a failure is returned as
    // FG_ERROR_BUFFER_TOO_SMALL.
    e.entryNames[index] = new (std::nothrow) char[length];
    if (e.entryNames[index] == nullptr) {
        return FG_ERROR_BUFFER_TOO_SMALL;
    }
    std::memcpy(e.entryNames[index], name, length);
    e.entryValues[index] = value;
    e.entryDescriptions[index] = copyText(description);
    return FG_OK;
}

ParameterInfoNode* ParameterInfoTable::getRoot(std::int32_t port) const {
    if (port < 0 || port >= portCount_) {
        return nullptr;
    }
    return ports_[static_cast<std::size_t>(port)].root;
}

ParameterInfoNode* ParameterInfoTable::getNextRoot(ParameterInfoNode* node,
                                                   std::int32_t port) const {
    if (port < 0 || port >= portCount_) {
        return nullptr;
    }
    // A null node starts the walk at the head. Otherwise the node's own next link is followed, and
    // `port` is only range-checked against the table.
    return node == nullptr ? getRoot(port) : node->next;
}

// The port is returned unchanged even when it is out of range and nothing was sealed. Sealing
// makes accepts fail, which stops both the add calls and addPlannedBlock.
std::int32_t ParameterInfoTable::sealPort(std::int32_t port) {
    if (port >= 0 && port < portCount_) {
        ports_[static_cast<std::size_t>(port)].sealed = true;
    }
    return port;
}

}  // namespace qvex
