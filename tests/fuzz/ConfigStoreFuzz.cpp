// Arbitrary bytes as an "inspect.conf", loaded into a store laid out the way
// each of its users lays one out (the first byte chooses sections and case),
// then asked as the applets ask it. Besides the sanitizers, the harness stops
// on any broken promise of the store:
// - every key a section lists can be looked up in that section;
// - loading the file again without overwriting changes no value, and with
//   overwriting gives the same values again;
// - a key the store accepts reads back the value set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/ConfigStore.h"

namespace {

using qvex::fuzz::require;
using qvex::fuzz::workPath;

using qvex::templates::platform::ConfigStore;

// Section names the text may hold: whatever stands between a "[" and the
// last "]" of a line before its comment, untrimmed and trimmed. Over-collecting costs nothing:
// a name that is no section lists no keys.
std::set<std::string> candidateSections(std::string_view text) {
    std::set<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find('\n', start), text.size());
        auto line = text.substr(start, end - start);
        line = line.substr(0, line.find('#'));
        const auto open = line.find('[');
        const auto close = line.rfind(']');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
            std::string name(line.substr(open + 1, close - open - 1));
            names.insert(name);
            const auto first = name.find_first_not_of(" \t\r\v\f");
            const auto last = name.find_last_not_of(" \t\r\v\f");
            if (first != std::string::npos) {
                names.insert(name.substr(first, last - first + 1));
            }
        }
        start = end + 1;
    }
    return names;
}

// Every key of every candidate section with the value it looks up to.
std::map<std::string, std::string> contents(const ConfigStore& store,
                                            const std::set<std::string>& sections) {
    std::map<std::string, std::string> values;
    for (const auto& section : sections) {
        for (const auto& key : store.keysOfSection(section)) {
            bool found = false;
            const std::string full = section + "::" + key;
            const std::string value = store.lookup(full, &found);
            require(found, "a listed key cannot be looked up");
            values[full] = value;
        }
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool sectioned = (data[0] & 1) == 0;
    const bool caseSensitive = (data[0] & 2) == 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = workPath("store", "inspect.conf");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));

    ConfigStore store(sectioned, caseSensitive);
    require(store.loadFile(path, false, true), "file not loaded");
    const auto sections = candidateSections(text);
    const auto loaded = contents(store, sections);
    if (!sectioned) {
        require(loaded.empty(), "a store without sections lists keys");
    }

    // A second load changes nothing, whether it may overwrite or not.
    require(store.loadFile(path, true, false), "file not loaded again");
    require(contents(store, sections) == loaded, "a load without overwriting changed a value");
    require(store.loadFile(path, true, true), "file not loaded a third time");
    require(contents(store, sections) == loaded, "loading the same file changed a value");

    // Keys from the text, set and read back.
    const auto half = text.substr(0, text.size() / 2);
    const std::string key(half.substr(0, half.find('\n')));
    const std::string value(text.substr(half.size()));
    if (store.set(key, value)) {
        bool found = false;
        require(store.lookup(key, &found) == value && found, "a set value does not read back");
    }
    for (const auto& section : sections) {
        const std::string full = section + "::" + key;
        if (store.set(full, value)) {
            bool found = false;
            require(store.lookup(full, &found) == value && found, "a set value does not read back");
        }
    }

    std::filesystem::remove(path);
    return 0;
}
