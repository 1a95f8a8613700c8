/*
 * Turns the line-based image text into an Image and reads the process number out of a design name.
 * parseImage walks the text line by line, skipping blank lines and '#' comments, and demands the
 * header line first. It then dispatches each later line on its first field to build the applet
 * name, parameters, limits, registers and events, using the field and number helpers above it. Any
 * line that breaks the format rejects the whole text with nullopt rather than a partial image.
 */
#include "image/Image.h"

#include <charconv>

namespace qvex::sim {
namespace {

// Strips only blanks, tabs and carriage returns, so lines ending in CR LF read like lines ending
// in LF.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the next blank-separated field.
std::string_view nextField(std::string_view& rest) {
    // Splits on a single blank: "a  b" gives "a" and leaves " b", so doubled blanks produce an
    // empty field. Without a blank the whole text is the field and rest becomes empty.
    const auto blank = rest.find(' ');
    const auto field = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    return field;
}

template <typename T>
bool parseInteger(std::string_view text, T& out) {
    if (text.empty()) {
        return false;
    }
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

bool parseDouble(std::string_view text, double& out) {
    if (text.empty()) {
        return false;
    }
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

bool parseParameter(std::string_view rest, ImageParameter& out) {
    out.name = std::string(nextField(rest));
    const auto type = nextField(rest);
    if (out.name.empty()) {
        return false;
    }
    if (type == "string") {
        // A string start value takes the rest of the line verbatim, blanks included, and may be
        // empty.
        out.start = std::string(rest);
        return true;
    }
    if (type == "int32") {
        std::int32_t v = 0;
        if (!parseInteger(rest, v)) {
            return false;
        }
        out.start = v;
        return true;
    }
    if (type == "int64") {
        std::int64_t v = 0;
        if (!parseInteger(rest, v)) {
            return false;
        }
        out.start = v;
        return true;
    }
    if (type == "double") {
        double v = 0;
        if (!parseDouble(rest, v)) {
            return false;
        }
        out.start = v;
        return true;
    }
    if (type == "int32array") {
        std::uint32_t length = 0;
        std::int32_t fill = 0;
        // An array line reads "<length> <fill>": "4 -1" gives {-1, -1, -1, -1}, and lengths above
        // 1 << 24 are refused.
        if (!parseInteger(nextField(rest), length) || !parseInteger(rest, fill) ||
            length > (1u << 24)) {
            return false;
        }
        out.start = std::vector<std::int32_t>(length, fill);
        return true;
    }
    return false;
}

}  // namespace

std::optional<Image> parseImage(std::string_view text) {
    Image image;
    bool headerSeen = false;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        auto line = trimmed(text.substr(0, eol));
        // The last line needs no trailing newline.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (!headerSeen) {
            if (line != "QVEXHAP 1") {
                return std::nullopt;
            }
            headerSeen = true;
            continue;
        }
        auto rest = line;
        const auto keyword = nextField(rest);
        if (keyword == "applet") {
            image.applet = std::string(rest);
        } else if (keyword == "param") {
            ImageParameter p;
            if (!parseParameter(rest, p)) {
                return std::nullopt;
            }
            image.parameters.push_back(std::move(p));
        } else if (keyword == "info") {
            // Limits belong to the parameter on the line just before: "param Gain double 1" then
            // "info Gain 0 4" sets 0 to 4, while any other name rejects the text.
            const auto name = nextField(rest);
            double lo = 0;
            double hi = 0;
            if (image.parameters.empty() || image.parameters.back().name != name ||
                !parseDouble(nextField(rest), lo) || !parseDouble(rest, hi)) {
                return std::nullopt;
            }
            image.parameters.back().hasLimits = true;
            image.parameters.back().minimum = lo;
            image.parameters.back().maximum = hi;
        } else if (keyword == "register") {
            ImageRegister r;
            r.name = std::string(nextField(rest));
            int writable = 0;
            // A register line reads "<name> <id> <bits> <writable>", with bits from 1 to 64 and
            // writable exactly 0 or 1.
            if (r.name.empty() || !parseInteger(nextField(rest), r.id) ||
                !parseInteger(nextField(rest), r.bits) || !parseInteger(rest, writable) ||
                r.bits < 1 || r.bits > 64 || (writable != 0 && writable != 1)) {
                return std::nullopt;
            }
            r.writable = writable == 1;
            image.registers.push_back(std::move(r));
        } else if (keyword == "event") {
            ImageEvent e;
            e.name = std::string(nextField(rest));
            if (e.name.empty() || !parseInteger(rest, e.kind)) {
                return std::nullopt;
            }
            image.events.push_back(std::move(e));
        } else {
            return std::nullopt;
        }
    }
    // Text with no header, such as empty text or comments only, is rejected.
    if (!headerSeen) {
        return std::nullopt;
    }
    return image;
}

int processOf(std::string_view designName) {
    constexpr std::string_view prefix = "Device1_Process";
    if (designName.substr(0, prefix.size()) != prefix) {
        return -1;
    }
    designName.remove_prefix(prefix.size());
    int process = 0;
    const auto* end = designName.data() + designName.size();
    const auto [ptr, ec] = std::from_chars(designName.data(), end, process);
    // Only the leading digits after the prefix count: "Device1_Process3_Cam" gives 3, while
    // "Device1_Process_Cam" has none and gives -1.
    if (ec != std::errc{} || ptr == designName.data()) {
        return -1;
    }
    return process;
}

}  // namespace qvex::sim
