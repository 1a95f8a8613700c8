// A GenICam document loaded into a real GenICam consumer (aravis), over a
// device that is nothing but register memory: reads come from the memory,
// writes land in it and in a journal, so a test sees where a feature's value
// goes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The consumer's C headers declare only what this header needs by name.
typedef struct _ArvGc ArvGc;
typedef struct _ArvGcNode ArvGcNode;
typedef struct _ArvDevice ArvDevice;

namespace qvex::test {

struct MemoryWrite {
    std::uint64_t address;
    std::vector<std::uint8_t> bytes;
};

// Sparse byte memory, zero where nothing was written.
class RegisterMemory {
public:
    void read(std::uint64_t address, std::uint32_t size, void* buffer) const;
    void write(std::uint64_t address, std::uint32_t size, const void* buffer);
    const std::vector<MemoryWrite>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }

private:
    std::map<std::uint64_t, std::uint8_t> bytes_;
    std::vector<MemoryWrite> writes_;
};

class GenicamDocument {
public:
    // Parses the document; `error` is set when the consumer refuses it.
    explicit GenicamDocument(std::string_view xml);
    ~GenicamDocument();
    GenicamDocument(const GenicamDocument&) = delete;
    GenicamDocument& operator=(const GenicamDocument&) = delete;

    bool loaded() const { return gc_ != nullptr; }
    ArvGc* gc() const { return gc_; }
    ArvGcNode* node(const std::string& name) const;
    RegisterMemory& memory() { return memory_; }

private:
    RegisterMemory memory_;
    ArvDevice* device_ = nullptr;
    ArvGc* gc_ = nullptr;
};

}  // namespace qvex::test
