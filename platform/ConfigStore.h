#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/RecursiveMutex.h"

namespace qvex::templates::platform {

// Text values under text keys, safe for several threads, optionally in
// sections (keys "section::key") and optionally case-insensitive (keys folded
// to upper case), fillable from a simple sectioned text file:
//   # comment, also after text          [section]          key = value
// Lines are trimmed; a header needs at least three characters; an entry line
// is split at its first "="; in a sectioned store entry lines outside a
// (non-empty) section are ignored.
class ConfigStore final {
public:
    ConfigStore(bool sectioned, bool caseSensitive);

    // Switch the layout before anything is stored; keys already stored keep
    // the form they were stored in.
    void setSectioned(bool sectioned);
    void setCaseSensitive(bool caseSensitive);

    // False, storing nothing, for an empty key and, in a sectioned store, for
    // a key whose first "::" is missing, at its start or at its end.
    bool set(const std::string& key, const std::string& value);
    // The stored value, or the empty text; found (when given) says which.
    std::string lookup(const std::string& key, bool* found = nullptr) const;
    // The key parts ("key" of "section::key", as stored) of the section's
    // entries; empty in a store without sections.
    std::set<std::string> keysOfSection(const std::string& section) const;
    // False, changing nothing, when the file cannot be opened. Without
    // keepExisting the store is emptied first; without overwrite a key already
    // present keeps its value.
    bool loadFile(const std::string& path, bool keepExisting, bool overwrite);

private:
    std::string fold(std::string text) const;

    std::map<std::string, std::string> entries_;
    bool sectioned_;
    bool caseSensitive_;
    mutable RecursiveMutex mutex_;
};

}  // namespace qvex::templates::platform
