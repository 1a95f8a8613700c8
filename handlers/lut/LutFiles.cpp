// The files of the lookup-table family: the user's lookup-table file that
// fills the tables while the type is the file, the file the tables are saved
// to, and the path handed to the runtime's own configuration save.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/lut/Lut.h"
#include "persistence/LutFile.h"

namespace qvex::handlers {

namespace lut {

namespace {

// A channel of the file can replace the first nrOfElements entries of its
// table only when the file holds all of them and each fits an entry.
bool fitsTable(const LutChannel& c, std::uint32_t maximum) {
    return c.nrOfElements >= 1 && c.sectionFound && c.elementLinesFound == c.values.size() &&
           std::all_of(c.values.begin(), c.values.end(), [&](std::int32_t v) {
               return v >= 0 && static_cast<std::uint32_t>(v) <= maximum;
           });
}

}  // namespace

void applyLutContent(const Port& p, const std::string& path) {
    if (p.record.lutType != kLutTypeCustom || path.empty()) {
        return;
    }
    if (!TextFile::exists(path)) {
        raise(FG_ERROR_FILE_MISSING);
    }
    // The whole file is read and checked before any table changes.
    const auto channels = channelsOf(p);
    const auto entries = p.description().lutEntries;
    std::array<LutChannel, 3> read;
    const int status = isColourApplet(p)
                           ? TextFile::readRgbLut(path, read[0], read[1], read[2], entries)
                           : TextFile::readLutChannel(path, read[0], "[gray]", entries);
    const auto maximum = lutValueMax(p);
    // -5001 stands for a file that is no lookup-table file of this applet.
    if (status != 0 || !std::all_of(read.begin(), read.begin() + channels.size(),
                                    [&](const LutChannel& c) { return fitsTable(c, maximum); })) {
        raise(FG_ERROR_FILE_NOT_WRITABLE);
    }
    // Entries beyond the file's keep their values.
    for (std::size_t i = 0; i < channels.size(); ++i) {
        auto& table = p.record.*channels[i].table;
        const auto count = std::min(read[i].values.size(), table.size());
        std::copy_n(read[i].values.begin(), count,
                    count == table.size() ? table.overwrite() : table.writable());
    }
    for (const auto& c : channels) {
        writeTable(p, c);
    }
}

void saveLutFile(const Port& p, const std::string& path) {
    if (path.empty()) {
        return;
    }
    const auto channels = channelsOf(p);
    std::array<LutChannel, 3> save;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const auto& table = p.record.*channels[i].table;
        save[i].values.assign(table.begin(), table.end());
        save[i].id = channels[i].fileId;
    }
    const int status = isColourApplet(p) ? TextFile::writeRgbLut(path, save[0], save[1], save[2])
                                         : TextFile::writeGrayLut(path, save[0]);
    if (status != 0) {
        raise(FG_ERROR_FILE_NOT_WRITABLE);
    }
}

}  // namespace lut

namespace {

using namespace lut;

// A value of a configuration-file line ends at its line end: a path with a
// line break would not load back.
Status checkSingleLine(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos ? 0 : FG_ERROR_VALUE_NOT_ALLOWED;
}

constexpr auto kAnyPath = [](std::string_view) { return Status{0}; };

template <typename Validate, typename Apply>
Status setPath(std::string& field, const char* path, bool throwOnError, Validate&& validate,
               Apply&& apply) {
    if (path == nullptr) {
        return FG_ERROR_VALUE_NOT_ALLOWED;
    }
    const std::string_view text(path);
    return runSetter(
        field, std::string(text), throwOnError, [&] { return validate(text); },
        std::forward<Apply>(apply));
}

Status setLutCustomFile(Port& p, const char* path, bool throwOnError) {
    return setPath(p.record.lutCustomFile, path, throwOnError, checkSingleLine,
                   [&] { applyLutContent(p, p.record.lutCustomFile); });
}

Status setLutSaveFile(Port& p, const char* path, bool throwOnError) {
    return setPath(p.record.lutSaveFile, path, throwOnError, kAnyPath,
                   [&] { saveLutFile(p, p.record.lutSaveFile); });
}

// A save the runtime refuses, or cannot make, is reported; the path is then
// the one before.
Status setDebugSaveConfig(Port& p, const char* path, bool throwOnError) {
    return setPath(p.record.debugSaveConfig, path, throwOnError, kAnyPath, [&] {
        raiseIfFailed(p.context.design.saveConfig(p.record.debugSaveConfig.c_str()));
    });
}

// A cached text with its end, cut to the room the caller's buffer has.
void copyText(const std::string& text, char* out, std::size_t room) {
    requireOutput(out);
    if (room == 0) {
        return;
    }
    const auto n = std::min(text.size(), room - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void getLutCustomFile(Port& p, char* out, std::size_t room) {
    copyText(p.record.lutCustomFile, out, room);
}
void getLutSaveFile(Port& p, char* out, std::size_t room) {
    copyText(p.record.lutSaveFile, out, room);
}
void getDebugSaveConfig(Port& p, char* out, std::size_t room) {
    copyText(p.record.debugSaveConfig, out, room);
}

}  // namespace

constinit const HandlerBinding LutCustomFile{setLutCustomFile, getLutCustomFile};
constinit const HandlerBinding LutSaveFile{setLutSaveFile, getLutSaveFile};
constinit const HandlerBinding DebugSaveConfig{setDebugSaveConfig, getDebugSaveConfig};

}  // namespace qvex::handlers
