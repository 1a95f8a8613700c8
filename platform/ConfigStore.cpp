/*
 * Keeps text values under text keys in a map, each public method holding the recursive mutex for
 * its whole body. Keys pass through fold on both storing and looking up, so a case-insensitive
 * store compares them in upper case. In a sectioned store a key is "section::key", and
 * keysOfSection splits stored keys at their first "::". loadFile reads a file line by line into
 * the same map.
 */
#include "platform/ConfigStore.h"

#include <cctype>
#include <fstream>
#include <string_view>

namespace qvex::templates::platform {

namespace {

constexpr std::string_view kSeparator = "::";

std::string_view trim(std::string_view text) {
    // The cast to unsigned char keeps std::isspace defined for bytes above 127.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

ConfigStore::ConfigStore(bool sectioned, bool caseSensitive)
    : sectioned_(sectioned), caseSensitive_(caseSensitive) {}

void ConfigStore::setSectioned(bool sectioned) {
    RecursiveMutexGuard guard(&mutex_);
    sectioned_ = sectioned;
}

void ConfigStore::setCaseSensitive(bool caseSensitive) {
    RecursiveMutexGuard guard(&mutex_);
    caseSensitive_ = caseSensitive;
}

// Uses std::toupper, so letters outside A to Z fold as the C locale decides.
std::string ConfigStore::fold(std::string text) const {
    if (!caseSensitive_) {
        for (char& c : text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return text;
}

bool ConfigStore::set(const std::string& key, const std::string& value) {
    RecursiveMutexGuard guard(&mutex_);
    if (key.empty()) {
        return false;
    }
    if (sectioned_) {
        const std::size_t separator = key.find(kSeparator);
        // For example "cam::" fails because the separator ends the key, and "::gain" fails because
        // it starts it.
        if (separator == std::string::npos || separator == 0 ||
            separator + kSeparator.size() == key.size()) {
            return false;
        }
    }
    entries_[fold(key)] = value;
    return true;
}

std::string ConfigStore::lookup(const std::string& key, bool* found) const {
    RecursiveMutexGuard guard(&mutex_);
    const auto entry = entries_.find(fold(key));
    const bool present = entry != entries_.end();
    if (found != nullptr) {
        *found = present;
    }
    return present ? entry->second : std::string();
}

std::set<std::string> ConfigStore::keysOfSection(const std::string& section) const {
    RecursiveMutexGuard guard(&mutex_);
    std::set<std::string> keys;
    if (!sectioned_) {
        return keys;
    }
    const std::string wanted = fold(section);
    // Entries loaded under a header such as "[a::b]" are stored as "A::B::k" and so show up here
    // under section "A" as key "B::k".
    for (const auto& [key, value] : entries_) {
        const std::size_t separator = key.find(kSeparator);
        if (separator != std::string::npos &&
            std::string_view(key).substr(0, separator) == wanted) {
            keys.insert(key.substr(separator + kSeparator.size()));
        }
    }
    return keys;
}

bool ConfigStore::loadFile(const std::string& path, bool keepExisting, bool overwrite) {
    RecursiveMutexGuard guard(&mutex_);
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    if (!keepExisting) {
        entries_.clear();
    }
    std::string section;
    std::string rawLine;
    while (std::getline(file, rawLine)) {
        std::string_view line = rawLine;
        // Everything from the first '#' is dropped, even inside a value, so "k = x#y" stores "x".
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        if (sectioned_) {
            if (line.front() == '[') {
                // Skips "[]" and "[x"; a line starting with '[' and not ending in ']' is read as
                // an entry line.
                if (line.size() < 3) {
                    continue;
                }
                if (line.back() == ']') {
                    section = fold(std::string(trim(line.substr(1, line.size() - 2))));
                    continue;
                }
            }
            if (section.empty()) {
                continue;
            }
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        // Unlike set, an empty key is accepted here, so "= v" stores "SECTION::".
        std::string key(trim(line.substr(0, equals)));
        if (sectioned_) {
            key = section + std::string(kSeparator) + key;
        }
        key = fold(std::move(key));
        // Within one file the first of two equal keys wins without overwrite and the last wins
        // with it.
        if (!overwrite && entries_.contains(key)) {
            continue;
        }
        entries_[key] = std::string(trim(line.substr(equals + 1)));
    }
    return true;
}

}  // namespace qvex::templates::platform
