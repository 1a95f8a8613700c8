// The registry of an applet object: its SDK parameters, events and debug
// parameters, filled once at start-up and only read afterwards. All
// containers are ordered by key; names compare byte-wise.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qvex {

struct ParameterRegistry {
    std::map<std::int32_t, std::int32_t> portToProcess;
    std::map<std::string, std::int32_t> parameterIds;      // fixed names, then DRA_ names
    std::map<std::string, std::int32_t> designAccessIds;   // DQDXA_ names
    std::map<std::int32_t, std::string> parameterIndex;    // fixed, DRA_, DQDXA_ names
    std::vector<std::map<std::string, std::string>> descriptions;  // one map per port
    std::map<std::string, std::uint64_t> eventMasks;
    std::map<std::uint64_t, std::string> eventNames;
};

}  // namespace qvex
