// The two debug categories of a port's parameter information: the image's
// registers ("Direct Register Access") and the design parameters offered for
// direct access, described as the runtime's own tree describes them
// ("Direct Qdx Access").
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "info/ParameterInfoTable.h"
#include "registry/ParameterNodeIndex.h"

namespace qvex {

// One u32 or u64 record per register of the image, id register id + 1000000.
void addRegisterAccessCategory(ParameterInfoTable& table, ParameterNodeIndex& index, void* image,
                               std::int32_t port);

// One record per entry of the DQDXA_ name-to-id map whose design parameter
// the runtime's tree describes as a value, under copies of its categories.
void addDesignAccessCategory(ParameterInfoTable& table, ParameterNodeIndex& index,
                             const std::map<std::string, std::int32_t>& designAccessIds,
                             const ParameterInfoNode* runtimeRoot, std::int32_t port);

}  // namespace qvex
