// Test controls of the simulated hardware-applet runtime (libhapsvc.so).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hapsvc.h"
#include "image/Image.h"

namespace qvex::sim::hap {

struct LoadCall {
    std::string source;  // "memory", or the file name given
    std::int32_t number; // the size for memory loads, the second argument for file loads
    std::int32_t mode;
    HapHandle result;
};

HAPSVC_API std::vector<LoadCall> loads();
HAPSVC_API int openImages();
HAPSVC_API int releases();
// Releases of a handle that was not open (a second release, a stray value).
HAPSVC_API int strayReleases();
// While set, every load fails.
HAPSVC_API void failLoads(bool fail);
HAPSVC_API void reset();

// The parsed image behind a handle, or null; the simulated runtime reads it.
// It stays valid after the handle's release, until the process ends.
HAPSVC_API const Image* imageOf(HapHandle handle);

}  // namespace qvex::sim::hap
