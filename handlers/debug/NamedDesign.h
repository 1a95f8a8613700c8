// Design parameters that the applet names at run time rather than through its
// design-parameter list: the design's description of itself, its debug
// modules and the board's camera channels. A name is looked up at every use;
// a name the design does not know and an access the runtime refuses are both
// -2031, whatever the runtime said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "handlers/Port.h"

namespace qvex::handlers {

// "Device1_Process<n>_": the camera process of a port has the port's number.
std::string processPrefix(std::uint32_t port);

// The design id of a name; raises -2031 when the design does not know it.
std::int32_t namedDesignId(const Port& p, const std::string& name);

// One runtime access of a named parameter; raises -2031 on any failure. Reads
// take their DMA index; writes use the port's.
void readNamed(const Port& p, const std::string& name, void* value, std::int32_t typeCode,
               std::uint32_t dmaIndex);
void writeNamed(const Port& p, const std::string& name, const void* value, std::int32_t typeCode);

// Room for a design text. A text read gives the runtime no length, so the
// buffer is as large as the applet's text scratch: the most any text of the
// applet may hold.
class DesignText {
public:
    static constexpr std::size_t kCharacters = 655360;

    DesignText();
    // The text of a named parameter, read with the port's DMA index.
    std::string_view readNamed(const Port& p, const std::string& name);
    // The text of a listed parameter; a refused read raises the runtime's status.
    std::string_view read(const Port& p, applet::DesignKey key);

private:
    std::string_view text();
    std::unique_ptr<char[]> buffer_;
};

// Copies a text and its terminating zero into a buffer of `room` characters,
// cut to fit.
void copyText(std::string_view text, char* out, std::size_t room);

// The texts a camera process says of itself, read by name with the port's
// DMA index, for the start steps.
class ProcessTexts {
public:
    explicit ProcessTexts(const Port& p) : port_(p), prefix_(processPrefix(p.index)) {}

    std::string_view read(const std::string& name) {
        return text_.readNamed(port_, prefix_ + name);
    }
    std::string_view read(const std::string& name, std::size_t index) {
        return read(name + std::to_string(index));
    }
    const std::string& prefix() const { return prefix_; }

private:
    const Port& port_;
    std::string prefix_;
    DesignText text_;
};

// A count or a number in such a text is its decimal digits; only one digit
// makes a count, which also keeps every table within its sixteen places.
// Raises -2031 for anything else.
std::int32_t describedDigit(std::string_view text, std::size_t position);

}  // namespace qvex::handlers
