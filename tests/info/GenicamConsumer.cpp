/*
 * Backs a GenICam document with an aravis device subclass whose memory and register accesses go
 * straight to a RegisterMemory, so nodes parsed from the XML read and write plain bytes.
 * GenicamDocument creates that device, points it at its own memory_ and then hands it to
 * arv_gc_new. It then tightens the parser's range, access and cache policies. RegisterMemory keeps
 * bytes in a sparse map and journals each write whole, so a test can check where a set wrote and
 * which bytes it wrote. The destructor releases the parser before the device.
 */
#include "GenicamConsumer.h"

#include <arv.h>

#include <cstring>

namespace qvex::test {
namespace {

// A device class of the consumer whose registers are a RegisterMemory.
struct MemoryDevice {
    // The GObject parent instance must come first so that a pointer to the instance can be cast to
    // MemoryDevice and back.
    ArvDevice parent;
    RegisterMemory* memory;
};

struct MemoryDeviceClass {
    ArvDeviceClass parent;
};

// Valid only for instances of memoryDeviceType whose memory pointer the GenicamDocument
// constructor has already set.
RegisterMemory& memoryOf(ArvDevice* device) {
    return *reinterpret_cast<MemoryDevice*>(device)->memory;
}

// All four callbacks report success and never fill the GError, so a refusal seen by a test comes
// from the parser, not from this device.
gboolean readMemory(ArvDevice* device, guint64 address, guint32 size, void* buffer, GError**) {
    memoryOf(device).read(address, size, buffer);
    return TRUE;
}

gboolean writeMemory(ArvDevice* device, guint64 address, guint32 size, void* buffer, GError**) {
    memoryOf(device).write(address, size, buffer);
    return TRUE;
}

gboolean readRegister(ArvDevice* device, guint64 address, guint32* value, GError**) {
    // Reads sizeof(guint32), four bytes, copied byte by byte into the value in host byte order.
    memoryOf(device).read(address, sizeof *value, value);
    return TRUE;
}

gboolean writeRegister(ArvDevice* device, guint64 address, guint32 value, GError**) {
    memoryOf(device).write(address, sizeof value, &value);
    return TRUE;
}

// Class initialiser that installs the four accessors in the ArvDeviceClass vtable, so every device
// access lands in RegisterMemory.
void initClass(gpointer type, gpointer) {
    auto* device = static_cast<ArvDeviceClass*>(type);
    device->read_memory = readMemory;
    device->write_memory = writeMemory;
    device->read_register = readRegister;
    device->write_register = writeRegister;
}

GType memoryDeviceType() {
    // The function-local static registers the type once, on first use, and returns the same GType
    // afterwards.
    static const GType type = g_type_register_static_simple(
        ARV_TYPE_DEVICE, "QvexTestMemoryDevice", sizeof(MemoryDeviceClass), initClass,
        sizeof(MemoryDevice), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

}  // namespace

// Addresses never written read as zero. For example, reading 4 bytes at 10 after only 10 and 11
// were written yields those two bytes and then 0, 0.
void RegisterMemory::read(std::uint64_t address, std::uint32_t size, void* buffer) const {
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::uint32_t i = 0; i < size; ++i) {
        const auto it = bytes_.find(address + i);
        out[i] = it == bytes_.end() ? 0 : it->second;
    }
}

void RegisterMemory::write(std::uint64_t address, std::uint32_t size, const void* buffer) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    // The journal keeps each write as one entry with all its bytes, before the bytes are merged
    // into the map.
    writes_.push_back({address, std::vector<std::uint8_t>(in, in + size)});
    for (std::uint32_t i = 0; i < size; ++i) {
        bytes_[address + i] = in[i];
    }
}

GenicamDocument::GenicamDocument(std::string_view xml) {
    device_ = static_cast<ArvDevice*>(g_object_new(memoryDeviceType(), nullptr));
    // Set before arv_gc_new, so any access through the device already finds this object's memory.
    reinterpret_cast<MemoryDevice*>(device_)->memory = &memory_;
    gc_ = arv_gc_new(device_, xml.data(), xml.size());
    if (gc_ != nullptr) {
        // Refuse what the document does not allow, as a strict client does.
        arv_gc_set_range_check_policy(gc_, ARV_RANGE_CHECK_POLICY_ENABLE);
        arv_gc_set_access_check_policy(gc_, ARV_ACCESS_CHECK_POLICY_ENABLE);
        // With the cache off, each get reaches readMemory and each set reaches writeMemory, so the
        // write journal sees every set.
        arv_gc_set_register_cache_policy(gc_, ARV_REGISTER_CACHE_POLICY_DISABLE);
    }
}

GenicamDocument::~GenicamDocument() {
    if (gc_ != nullptr) {
        g_object_unref(gc_);
    }
    g_object_unref(device_);
}

ArvGcNode* GenicamDocument::node(const std::string& name) const {
    // Null both when the document failed to parse and when it has no node of that name.
    return gc_ == nullptr ? nullptr : arv_gc_get_node(gc_, name.c_str());
}

}  // namespace qvex::test
