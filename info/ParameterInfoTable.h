// Per-port owner of the parameter-information records that applications get
// from Fg_getParameterInfo. The records have the fixed ParameterInfoNode
// layout; the table owns every text and array they point to.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "qvex/fg_records.h"

namespace qvex {

// The applet object's way to a parameter's record: process (the port's camera
// process, equal to the port) to SDK id to record. Categories are not in it;
// the table owns the records.
using ParameterNodeIndex = std::map<std::int32_t, std::map<std::int32_t, ParameterInfoNode*>>;

class ParameterInfoTable {
public:
    explicit ParameterInfoTable(std::int32_t portCount);
    ~ParameterInfoTable();
    ParameterInfoTable(const ParameterInfoTable&) = delete;
    ParameterInfoTable& operator=(const ParameterInfoTable&) = delete;

    std::int32_t portCount() const { return portCount_; }

    // Frees the port's records and empties its root list; resetPort also
    // lifts the seal.
    void resetPort(std::int32_t port);
    void clearPort(std::int32_t port);

    // Creators: the new record, or null when refused: a port out of range or
    // sealed, a parameter without parent, a parent that is no category or
    // belongs to another port. A category's `name` is none unless sdkName
    // gives one.
    ParameterInfoNode* addCategory(std::int32_t port, ParameterInfoNode* parent, const char* name,
                                   const char* sdkName = nullptr);
    ParameterInfoNode* addEnumeration(ParameterInfoNode* parent, const char* displayName,
                                      const char* name, std::int32_t entryCount,
                                      std::int32_t access, std::int32_t rangeClass,
                                      std::int32_t visible, const char* unit, std::int32_t id,
                                      std::int32_t port);
    ParameterInfoNode* addUInt32(ParameterInfoNode* parent, const char* displayName,
                                 const char* name, std::uint32_t minimum, std::uint32_t maximum,
                                 std::uint32_t step, std::int32_t access, std::int32_t rangeClass,
                                 std::int32_t visible, const char* unit, std::int32_t id,
                                 std::int32_t port);
    ParameterInfoNode* addInt32(ParameterInfoNode* parent, const char* displayName,
                                const char* name, std::int32_t minimum, std::int32_t maximum,
                                std::int32_t step, std::int32_t access, std::int32_t rangeClass,
                                std::int32_t visible, const char* unit, std::int32_t id,
                                std::int32_t port);
    ParameterInfoNode* addUInt64(ParameterInfoNode* parent, const char* displayName,
                                 const char* name, std::uint64_t minimum, std::uint64_t maximum,
                                 std::uint64_t step, std::int32_t access, std::int32_t rangeClass,
                                 std::int32_t visible, const char* unit, std::int32_t id,
                                 std::int32_t port);
    ParameterInfoNode* addInt64(ParameterInfoNode* parent, const char* displayName,
                                const char* name, std::int64_t minimum, std::int64_t maximum,
                                std::int64_t step, std::int32_t access, std::int32_t rangeClass,
                                std::int32_t visible, const char* unit, std::int32_t id,
                                std::int32_t port);
    ParameterInfoNode* addDouble(ParameterInfoNode* parent, const char* displayName,
                                 const char* name, double minimum, double maximum, double step,
                                 std::int32_t access, std::int32_t rangeClass, std::int32_t visible,
                                 const char* unit, std::int32_t id, std::int32_t port);
    ParameterInfoNode* addUInt32Array(ParameterInfoNode* parent, const char* displayName,
                                      const char* name, std::int32_t elementCount,
                                      std::uint32_t elementMinimum, std::uint32_t elementMaximum,
                                      std::uint32_t step, std::int32_t access,
                                      std::int32_t rangeClass, std::int32_t visible,
                                      const char* unit, std::int32_t id, std::int32_t port);
    ParameterInfoNode* addInt32Array(ParameterInfoNode* parent, const char* displayName,
                                     const char* name, std::int32_t elementCount,
                                     std::int32_t elementMinimum, std::int32_t elementMaximum,
                                     std::int32_t step, std::int32_t access,
                                     std::int32_t rangeClass, std::int32_t visible,
                                     const char* unit, std::int32_t id, std::int32_t port);
    ParameterInfoNode* addDoubleArray(ParameterInfoNode* parent, const char* displayName,
                                      const char* name, std::int32_t elementCount,
                                      double elementMinimum, double elementMaximum, double step,
                                      std::int32_t access, std::int32_t rangeClass,
                                      std::int32_t visible, const char* unit, std::int32_t id,
                                      std::int32_t port);
    ParameterInfoNode* addString(ParameterInfoNode* parent, const char* displayName,
                                 const char* name, const char* filter, std::int32_t access,
                                 std::int32_t rangeClass, std::int32_t visible, const char* unit,
                                 std::int32_t id, std::int32_t port);

    // Fills entry `index` of an enumeration node: 0; -500 when the name cannot
    // be stored; -2070, changing nothing, for a node that is no enumeration,
    // an index outside its entries or no name.
    std::int32_t setEnumEntry(ParameterInfoNode* node, std::int32_t index, const char* name,
                              std::int32_t value, const char* description);

    ParameterInfoNode* getRoot(std::int32_t port) const;
    ParameterInfoNode* getNextRoot(ParameterInfoNode* node, std::int32_t port) const;
    std::int32_t sealPort(std::int32_t port);

private:
    struct Port {
        ParameterInfoNode* root = nullptr;
        std::vector<ParameterInfoNode*> nodes;
        bool sealed = false;
    };

    bool accepts(std::int32_t port, const ParameterInfoNode* parent) const;
    ParameterInfoNode* newParameter(ParameterInfoNode* parent, std::int32_t kind,
                                    const char* displayName, const char* name, std::int32_t access,
                                    std::int32_t rangeClass, std::int32_t visible, const char* unit,
                                    std::int32_t id, std::int32_t port);
    ParameterInfoNode* newNode(std::int32_t port, ParameterInfoNode* parent, std::int32_t kind,
                               const char* displayName);
    static void appendChild(ParameterInfoNode* parent, ParameterInfoNode* child);
    static void freeNode(ParameterInfoNode* node);

    std::int32_t portCount_;
    std::vector<Port> ports_;
};

}  // namespace qvex
