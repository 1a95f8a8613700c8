// Simulated hardware-applet runtime: keeps every opened image parsed in
// memory and answers from it. An image text is parsed once per process: the
// applets load the same embedded image at every start, and the parsed form is
// kept until the process ends, so what imageOf gives stays valid.
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "hapsvc/HapControl.h"

namespace qvex::sim::hap {
namespace {

// One loaded handle: the image it reads from the shared parsed list, and the event descriptors
// built from that image at load time, whose name pointers point into the image's strings.
struct OpenImage {
    const Image* image = nullptr;
    std::vector<HapEventDescriptor> events;
};

// Process-wide state of the simulated runtime; every member is read and changed only under mutex,
// by the test controls and the C entry points alike.
struct State {
    std::mutex mutex;
    std::map<std::intptr_t, std::unique_ptr<OpenImage>> open;
    // Every image text parsed so far, with its parsed form.
    std::vector<std::pair<std::string, std::unique_ptr<const Image>>> parsed;
    // Handle values count up from 1 and are never reused, so a released handle stays unknown, a
    // second release counts as stray, and a null handle is never handed out.
    std::intptr_t nextHandle = 1;
    std::vector<LoadCall> loads;
    int releases = 0;
    int strayReleases = 0;
    bool failLoads = false;
};

State& state() {
    static State s;
    return s;
}

HapHandle toHandle(std::intptr_t n) {
    return reinterpret_cast<HapHandle>(n);
}

// Looks a handle up without locking, so the caller must already hold the state's mutex; an unknown
// or released handle gives null.
OpenImage* find(HapHandle handle) {
    auto& s = state();
    const auto it = s.open.find(reinterpret_cast<std::intptr_t>(handle));
    return it == s.open.end() ? nullptr : it->second.get();
}

// The parsed form of a text, parsed at its first load; null when the text
// does not follow the format.
const Image* parsedImage(State& s, std::string_view text) {
    // Texts are compared whole, so an image loaded twice shares one parsed Image; a text that
    // fails to parse is not stored and is parsed again at each load.
    for (const auto& [known, image] : s.parsed) {
        if (known == text) {
            return image.get();
        }
    }
    auto parsed = parseImage(text);
    if (!parsed) {
        return nullptr;
    }
    s.parsed.emplace_back(std::string(text), std::make_unique<const Image>(std::move(*parsed)));
    return s.parsed.back().second.get();
}

// Records every load, failed ones included, with the handle it returned. A failed load takes no
// handle number, whether failLoads forced it or the text does not parse.
HapHandle open(std::string_view text, LoadCall call) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    HapHandle result = nullptr;
    if (!s.failLoads) {
        if (const Image* image = parsedImage(s, text)) {
            auto entry = std::make_unique<OpenImage>();
            entry->image = image;
            for (std::size_t i = 0; i < image->events.size(); ++i) {
                const auto& e = image->events[i];
                // The index is the event's position in the image and reserved is always 0; the
                // name stays valid because the parsed image is kept until the process ends.
                entry->events.push_back(
                    HapEventDescriptor{static_cast<std::int32_t>(i), e.name.c_str(), 0, e.kind});
            }
            const auto n = s.nextHandle++;
            s.open.emplace(n, std::move(entry));
            result = toHandle(n);
        }
    }
    call.result = result;
    s.loads.push_back(std::move(call));
    return result;
}

// Same locking rule as find; gives the first register whose id matches, or null for an unknown
// handle or id.
const ImageRegister* registerById(HapHandle image, std::int32_t id) {
    auto* open = find(image);
    if (open == nullptr) {
        return nullptr;
    }
    for (const auto& r : open->image->registers) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<LoadCall> loads() {
    std::lock_guard lock(state().mutex);
    return state().loads;
}

int openImages() {
    std::lock_guard lock(state().mutex);
    return static_cast<int>(state().open.size());
}

int releases() {
    std::lock_guard lock(state().mutex);
    return state().releases;
}

int strayReleases() {
    std::lock_guard lock(state().mutex);
    return state().strayReleases;
}

void failLoads(bool fail) {
    std::lock_guard lock(state().mutex);
    state().failLoads = fail;
}

// Open handles, the handle counter and parsed images survive a reset, so openImages() still counts
// images loaded before it.
void reset() {
    std::lock_guard lock(state().mutex);
    auto& s = state();
    s.loads.clear();
    s.releases = 0;
    s.strayReleases = 0;
    s.failLoads = false;
}

const Image* imageOf(HapHandle handle) {
    std::lock_guard lock(state().mutex);
    auto* open = find(handle);
    return open == nullptr ? nullptr : open->image;
}

}  // namespace qvex::sim::hap

using namespace qvex::sim;

extern "C" {

HapHandle hapLoadFromMemory(const void* data, uint32_t size, int32_t mode) {
    // A null pointer reads as empty text, which has no header and so fails to parse, giving a null
    // handle.
    const std::string_view text = data == nullptr
                                      ? std::string_view{}
                                      : std::string_view(static_cast<const char*>(data), size);
    return hap::open(text, hap::LoadCall{"memory", static_cast<std::int32_t>(size), mode, nullptr});
}

HapHandle hapLoadFromFile(const char* fileName, int32_t version, int32_t mode) {
    std::string text;
    // A null name or an unreadable file leaves the text empty, so the load fails but is still
    // recorded, with an empty source for a null name.
    if (fileName != nullptr) {
        std::ifstream in(fileName, std::ios::binary);
        if (in) {
            std::ostringstream content;
            content << in.rdbuf();
            text = content.str();
        }
    }
    return hap::open(text,
                     hap::LoadCall{fileName == nullptr ? "" : fileName, version, mode, nullptr});
}

void hapRelease(HapHandle image) {
    auto& s = hap::state();
    std::lock_guard lock(s.mutex);
    ++s.releases;
    // Every call counts as a release; erase finds nothing for a handle never given out or already
    // released, and that call also counts as stray.
    if (s.open.erase(reinterpret_cast<std::intptr_t>(image)) == 0) {
        ++s.strayReleases;
    }
}

const HapEventDescriptor* hapEventByIndex(HapHandle image, int32_t index) {
    std::lock_guard lock(hap::state().mutex);
    auto* open = hap::find(image);
    if (open == nullptr || index < 0 || static_cast<std::size_t>(index) >= open->events.size()) {
        return nullptr;
    }
    // The pointer points into the open entry, so it lives only until the handle is released.
    return &open->events[static_cast<std::size_t>(index)];
}

int32_t hapDesignParameterCount(HapHandle image) {
    std::lock_guard lock(hap::state().mutex);
    auto* open = hap::find(image);
    return open == nullptr ? 0 : static_cast<int32_t>(open->image->registers.size());
}

const char* hapDesignParameterName(HapHandle image, int32_t number) {
    std::lock_guard lock(hap::state().mutex);
    auto* open = hap::find(image);
    // Numbers are 1-based: number 1 names registers[0], and with three registers only 1 through 3
    // are accepted.
    if (open == nullptr || number < 1 ||
        static_cast<std::size_t>(number) > open->image->registers.size()) {
        return nullptr;
    }
    return open->image->registers[static_cast<std::size_t>(number - 1)].name.c_str();
}

int32_t hapDesignParameterId(HapHandle image, const char* name) {
    std::lock_guard lock(hap::state().mutex);
    auto* open = hap::find(image);
    if (open == nullptr || name == nullptr) {
        return -1;
    }
    // Matches the whole name exactly; the first register with that name wins, and -1 stands for no
    // match.
    for (const auto& r : open->image->registers) {
        if (r.name == name) {
            return r.id;
        }
    }
    return -1;
}

int32_t hapDesignParameterBits(HapHandle image, int32_t registerId) {
    std::lock_guard lock(hap::state().mutex);
    const auto* r = hap::registerById(image, registerId);
    return r == nullptr ? 0 : r->bits;
}

int32_t hapDesignParameterWritable(HapHandle image, int32_t registerId) {
    std::lock_guard lock(hap::state().mutex);
    const auto* r = hap::registerById(image, registerId);
    return r != nullptr && r->writable ? 1 : 0;
}

}  // extern "C"
