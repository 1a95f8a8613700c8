// Per-port owner of the parameter-information records that applications get
// from Fg_getParameterInfo. The records have the fixed ParameterInfoNode
// layout. Records made one by one own copies of their texts and arrays; the
// planned records of a port come in one block whose texts and entry arrays
// are constants that outlive the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvex/fg_records.h"

namespace qvex {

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

    // A port's planned records: `records` zeroed records and `childSlots`
    // null child pointers in one block the table owns, for the caller to
    // fill; the texts and entry arrays they point at are not the table's and
    // must outlive it. Null pointers when refused: a port out of range or
    // sealed, or a port that has its block.
    struct PlannedBlock {
        ParameterInfoNode* records = nullptr;
        ParameterInfoNode** childSlots = nullptr;
    };
    PlannedBlock addPlannedBlock(std::int32_t port, std::size_t records, std::size_t childSlots);
    // Puts a root category of the port's block at the head of the port's root
    // list, as addCategory does with a new root.
    void linkPlannedRoot(std::int32_t port, ParameterInfoNode* category);

    // Fills entry `index` of an enumeration node: 0; -500 when the name cannot
    // be stored; -2070, changing nothing, for a node that is no enumeration
    // or a planned one, an index outside its entries or no name.
    std::int32_t setEnumEntry(ParameterInfoNode* node, std::int32_t index, const char* name,
                              std::int32_t value, const char* description);

    ParameterInfoNode* getRoot(std::int32_t port) const;
    ParameterInfoNode* getNextRoot(ParameterInfoNode* node, std::int32_t port) const;
    std::int32_t sealPort(std::int32_t port);

private:
    struct Block {
        void* memory = nullptr;  // calloc'd
        std::size_t bytes = 0;
        bool holds(const void* p) const;
    };
    struct Port {
        ParameterInfoNode* root = nullptr;
        std::vector<ParameterInfoNode*> nodes;
        Block block;
        // Planned categories that a record made one by one joined: their
        // child arrays are the table's.
        std::vector<ParameterInfoNode*> grown;
        bool sealed = false;
    };

    bool accepts(std::int32_t port, const ParameterInfoNode* parent) const;
    bool isPlanned(const ParameterInfoNode* node) const;
    void appendChild(ParameterInfoNode* parent, ParameterInfoNode* child);
    ParameterInfoNode* newParameter(ParameterInfoNode* parent, std::int32_t kind,
                                    const char* displayName, const char* name, std::int32_t access,
                                    std::int32_t rangeClass, std::int32_t visible, const char* unit,
                                    std::int32_t id, std::int32_t port);
    ParameterInfoNode* newNode(std::int32_t port, ParameterInfoNode* parent, std::int32_t kind,
                               const char* displayName);
    static void freeNode(ParameterInfoNode* node);

    std::int32_t portCount_;
    std::vector<Port> ports_;
};

}  // namespace qvex
