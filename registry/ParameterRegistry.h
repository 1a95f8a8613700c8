// The registry of an applet object: its SDK parameters, events and debug
// parameters, filled once at start-up and only read afterwards. The fixed
// SDK parameters (names, ids, index order, descriptions) are the applet
// description's constant tables; only what start-up finds in the image, the
// runtime and "inspect.conf" (the debug parameters, the events) is kept in
// containers. Names compare byte-wise.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "registry/AppletDescription.h"

namespace qvex {

struct ParameterRegistry {
    // The applet's fixed SDK parameters, in index order.
    const applet::AppletDescription* description = nullptr;
    std::map<std::string, std::int32_t> registerIds;      // DRA_ names
    std::vector<std::string> registerNames;               // DRA_ names in register order
    std::map<std::string, std::int32_t> designAccessIds;  // DQDXA_ names
    // The events: each name with its mask in the order registered, and the
    // name of each bit of a mask. The names are the description's constants,
    // or copies of the image's in imageEventNames.
    struct Event {
        const char* name;
        std::uint64_t mask;
    };
    std::vector<Event> events;
    std::array<const char*, 64> eventNames{};
    std::deque<std::string> imageEventNames;

    // A port the applet has (its camera process is the port).
    bool hasPort(std::uint32_t dmaIndex) const;
    // The id of a fixed or DRA_ name; DQDXA_ names have none here.
    std::optional<std::int32_t> idOf(const char* name) const;
    // The name at an index: the fixed names, then the DRA_, then the DQDXA_
    // names; null outside.
    const char* nameAt(std::int32_t index) const;
    std::int32_t count() const;
    // The description of a fixed name, the same on every port; null for any
    // other name.
    const char* descriptionOf(const char* name) const;
    // The mask of an event name; the latest registered of a name counts.
    std::optional<std::uint64_t> eventMask(const char* name) const;
    // The latest name registered for a mask of one bit; null for any other.
    const char* eventName(std::uint64_t mask) const;

private:
    const applet::SdkParameterDef* fixed(const char* name) const;
};

}  // namespace qvex
