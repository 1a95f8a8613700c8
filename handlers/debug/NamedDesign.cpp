/*
 * Turns run-time names into design ids and runtime accesses, mapping any unknown name or refused
 * access to -2031; DesignText reads texts into one large buffer it terminates itself, and copyText
 * and describedDigit take those texts apart.
 */
#include "handlers/debug/NamedDesign.h"

#include <algorithm>
#include <cstring>

#include "registry/Status.h"

namespace qvex::handlers {

std::string processPrefix(std::uint32_t port) {
    return "Device1_Process" + std::to_string(port) + "_";
}

std::int32_t namedDesignId(const Port& p, const std::string& name) {
    const std::int32_t id = p.context.design.idByName(name.c_str());
    if (id < 1) {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    return id;
}

void readNamed(const Port& p, const std::string& name, void* value, std::int32_t typeCode,
               std::uint32_t dmaIndex) {
    const std::int32_t id = namedDesignId(p, name);
    if (p.context.design.get(id, value, dmaIndex, typeCode) != 0) {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
}

void writeNamed(const Port& p, const std::string& name, const void* value, std::int32_t typeCode) {
    const std::int32_t id = namedDesignId(p, name);
    if (p.context.design.set(id, value, p.index, typeCode) != 0) {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
}

// The buffer starts uninitialised: each read empties its first character and text() zeroes its
// last.
DesignText::DesignText() : buffer_(std::make_unique_for_overwrite<char[]>(kCharacters + 1)) {}

std::string_view DesignText::readNamed(const Port& p, const std::string& name) {
    buffer_[0] = '\0';
    handlers::readNamed(p, name, buffer_.get(), FG_PARAM_TYPE_CHAR_PTR, p.index);
    return text();
}

std::string_view DesignText::read(const Port& p, applet::DesignKey key) {
    buffer_[0] = '\0';
    p.read(key, buffer_.get());
    return text();
}

std::string_view DesignText::text() {
    // The runtime gets no length, so the last place is forced to zero and the view stops at
    // kCharacters characters at most.
    buffer_[kCharacters] = '\0';
    return buffer_.get();
}

std::int32_t describedDigit(std::string_view text, std::size_t position) {
    if (position >= text.size() || text[position] < '0' || text[position] > '9') {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    // '7' gives 7; a single digit bounds counts to 0 to 9.
    return text[position] - '0';
}

void copyText(std::string_view text, char* out, std::size_t room) {
    // No room leaves out untouched, without even a terminator.
    if (room == 0) {
        return;
    }
    // Room 4 with "Top-Left" copies "Top" and the zero.
    const auto n = std::min(text.size(), room - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace qvex::handlers
