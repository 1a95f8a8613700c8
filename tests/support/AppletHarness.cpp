/*
 * Gives the applet tests one way to load an applet library, start it through its exports and read
 * back what the simulated platform recorded. AppletLibrary::named opens each applet's library once
 * and resolves all of its exports, and StartedApplet calls Std_entry on those exports and frees
 * the handle at scope end. AppletTest::SetUp clears the simulation state and the log relay, so
 * journal and log queries see only the current test. callsOf, designWrites, infoRecord and
 * logTexts turn that recorded state into values that are easy to compare, and withThreadPrefix
 * builds the log line form that logTexts strips.
 */
#include "AppletHarness.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "TestSystem.h"
#include "hapsvc/HapControl.h"
#include "qvex_hw/HwControl.h"

namespace qvex::test {

const std::vector<std::string>& appletNames() {
    // A function-local static, so the list is built once on first use and every caller shares the
    // same vector.
    static const std::vector<std::string> names = {"Tarvik", "Selmor", "Dunvel", "Harlox",
                                                   "Pernid", "Quobel", "Ristan", "Velmok",
                                                   "Zandor", "Fennic"};
    return names;
}

std::filesystem::path libraryDir() {
    return QVEX_TEST_LIB_DIR;
}

namespace {

// Throws when the export is missing, so a library that lacks any listed function fails at
// construction rather than at first call.
template <typename Function>
void resolve(void* library, const char* name, Function& entry) {
    void* address = system::librarySymbol(library, name);
    if (address == nullptr) {
        throw std::runtime_error(std::string("missing export ") + name);
    }
    // The symbol comes back as an object pointer, and a static_cast cannot turn that into a
    // function pointer, so its bytes are copied into the typed entry.
    std::memcpy(&entry, &address, sizeof entry);
}

}  // namespace

AppletLibrary::AppletLibrary(const std::filesystem::path& path) {
    std::string error;
    // Opening and resolving both throw, so a constructed AppletLibrary always has every entry of
    // exports_ filled.
    void* library = system::openLibrary(path, &error);
    if (library == nullptr) {
        throw std::runtime_error(std::string("cannot open ") + path.string() + ": " + error);
    }
    auto& e = exports_;
    resolve(library, "Std_entry", e.Std_entry);
    resolve(library, "Fg_setParameterWithType", e.Fg_setParameterWithType);
    resolve(library, "Fg_getParameterWithType", e.Fg_getParameterWithType);
    resolve(library, "Fg_freeParameterStringWithType", e.Fg_freeParameterStringWithType);
    resolve(library, "Fg_getNrOfParameter", e.Fg_getNrOfParameter);
    resolve(library, "Fg_getParameterName", e.Fg_getParameterName);
    resolve(library, "Fg_getParameterId", e.Fg_getParameterId);
    resolve(library, "Fg_getParameterIdByName", e.Fg_getParameterIdByName);
    resolve(library, "Fg_getParameterInfo", e.Fg_getParameterInfo);
    resolve(library, "Fg_getParameterInfoXML", e.Fg_getParameterInfoXML);
    resolve(library, "Fg_saveConfig", e.Fg_saveConfig);
    resolve(library, "Fg_loadConfig", e.Fg_loadConfig);
    resolve(library, "Fg_getAppletId", e.Fg_getAppletId);
    resolve(library, "Fg_getStatusEx", e.Fg_getStatusEx);
    resolve(library, "Fg_AcquireEx", e.Fg_AcquireEx);
    resolve(library, "Fg_stopAcquireEx", e.Fg_stopAcquireEx);
    resolve(library, "Fg_getLastPicNumberEx", e.Fg_getLastPicNumberEx);
    resolve(library, "Fg_getLastPicNumberBlockingEx", e.Fg_getLastPicNumberBlockingEx);
    resolve(library, "Fg_FreeGrabber", e.Fg_FreeGrabber);
    resolve(library, "Fg_getLastErrorNumber", e.Fg_getLastErrorNumber);
    resolve(library, "Fg_AllocShading", e.Fg_AllocShading);
    resolve(library, "Fg_FreeShading", e.Fg_FreeShading);
    resolve(library, "Shad_SetSubValueLine", e.Shad_SetSubValueLine);
    resolve(library, "Shad_SetMultValueLine", e.Shad_SetMultValueLine);
    resolve(library, "Shad_SetFixedPatternNoiseLine", e.Shad_SetFixedPatternNoiseLine);
    resolve(library, "Shad_GetMaxLine", e.Shad_GetMaxLine);
    resolve(library, "Shad_GetAccess", e.Shad_GetAccess);
    resolve(library, "Shad_FreeAccess", e.Shad_FreeAccess);
    resolve(library, "Shad_WriteActLine", e.Shad_WriteActLine);
    resolve(library, "Fg_getEventMask", e.Fg_getEventMask);
    resolve(library, "Fg_getEventName", e.Fg_getEventName);
    resolve(library, "Info", e.Info);
}

const AppletLibrary& AppletLibrary::named(const std::string& applet) {
    // A std::map of unique_ptr keeps each object at a fixed address, so the returned reference
    // stays valid for the process. If construction throws, the slot stays null and the next call
    // for that applet tries again.
    static std::map<std::string, std::unique_ptr<AppletLibrary>> opened;
    auto& entry = opened[applet];
    if (!entry) {
        entry = std::make_unique<AppletLibrary>(libraryDir() / system::appletFileName(applet));
    }
    return *entry;
}

StartedApplet::StartedApplet(const AppletLibrary& library, std::int32_t boardIndex,
                             std::int32_t flags)
    : library_(&library) {
    // Std_entry writes its status into status_ even when it returns no object, so tests can
    // inspect a failed start.
    object_ = library->Std_entry(boardIndex, &status_, flags);
}

StartedApplet::~StartedApplet() {
    if (object_ != nullptr) {
        // Given the address of object_, so the export receives the same double pointer that
        // handle() exposes.
        library_->exports().Fg_FreeGrabber(&object_);
    }
}

void AppletTest::SetUp() {
    // Resets every simulated layer and clears the recorded log, so each test starts with an empty
    // journal and log.
    sim::reset();
    sim::hap::reset();
    sim::hw::reset();
    sim::logrelay::clearMessages();
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value)
    : name_(name), old_(system::environment(name)) {
    system::setEnvironment(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    system::setEnvironment(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

std::vector<sim::Call> callsOf(const std::string& function) {
    std::vector<sim::Call> calls;
    for (auto& c : sim::journal()) {
        if (c.function == function) {
            calls.push_back(std::move(c));
        }
    }
    return calls;
}

namespace {

// Formats by variant index: alternatives 0 and 1 use to_string, 2 is streamed, a string is quoted
// ("abc" becomes 'abc'), and an array shows only its size ("[3 elements]").
std::string text(const sim::Value& v) {
    switch (v.index()) {
        case 0:
            return std::to_string(std::get<0>(v));
        case 1:
            return std::to_string(std::get<1>(v));
        case 2: {
            std::ostringstream s;
            s << std::get<2>(v);
            return s.str();
        }
        case 3:
            return "'" + std::get<3>(v) + "'";
        default: {
            const auto& a = std::get<4>(v);
            return "[" + std::to_string(a.size()) + " elements]";
        }
    }
}

}  // namespace

std::vector<std::string> designWrites() {
    std::vector<std::string> writes;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        // Falls back to the numeric id when the call carried no name. For example, an unnamed
        // write of id 17 with the integer 5 gives "17=5".
        writes.push_back((c.name.empty() ? std::to_string(c.id) : c.name) + "=" + text(c.value));
    }
    return writes;
}

namespace {

// Depth-first search that returns the first match in child order. Only non-category nodes are
// compared by id; a category's own id is never matched.
const ParameterInfoNode* search(const ParameterInfoNode* node, std::int32_t id) {
    if (node == nullptr) {
        return nullptr;
    }
    if (node->kind != PARAMETER_INFO_CATEGORY) {
        return node->id == id ? node : nullptr;
    }
    for (std::int32_t i = 0; i < node->value.category.childCount; ++i) {
        if (const auto* found = search(node->value.category.children[i], id)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

const ParameterInfoNode* infoRecord(StartedApplet& a, std::uint32_t port, std::int32_t id) {
    // The info comes back as a list of trees linked through next; each tree is searched in turn.
    for (const auto* root = a->Fg_getParameterInfo(a.handle(), static_cast<std::int32_t>(port));
         root != nullptr; root = root->next) {
        if (const auto* found = search(root, id)) {
            return found;
        }
    }
    return nullptr;
}

std::vector<std::string> logTexts(const std::string& logger, std::uint32_t level) {
    std::vector<std::string> texts;
    for (const auto& m : sim::logrelay::messages()) {
        if (m.logger == logger && m.level == level) {
            // Only the text after the first '|' is kept, so "thread-id=42|ready" gives "ready". A
            // message with no bar is kept whole.
            const auto bar = m.text.find('|');
            texts.push_back(bar == std::string::npos ? m.text : m.text.substr(bar + 1));
        }
    }
    return texts;
}

std::string withThreadPrefix(const std::string& text) {
    return "thread-id=" + std::to_string(system::threadId()) + "|" + text;
}

}  // namespace qvex::test
