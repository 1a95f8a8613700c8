// What the lookup-table tests share: the SDK ids, typed sets and gets
// through the exports, the table access records, and the lookup-table writes
// the board recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {

inline constexpr std::int32_t kLutType = 110017;
inline constexpr std::int32_t kLutEnable = 12030;
inline constexpr std::int32_t kLutImplementationType = 300006;
inline constexpr std::int32_t kLutInBits = 300007;
inline constexpr std::int32_t kLutOutBits = 300008;
inline constexpr std::int32_t kLutValue = 300001;
inline constexpr std::int32_t kLutValueRed = 300009;
inline constexpr std::int32_t kLutValueGreen = 300010;
inline constexpr std::int32_t kLutValueBlue = 300011;
inline constexpr std::int32_t kLutCustomFile = 300000;
inline constexpr std::int32_t kLutSaveFile = 110021;
inline constexpr std::int32_t kProcessingGain = 300002;
inline constexpr std::int32_t kProcessingGamma = 300003;
inline constexpr std::int32_t kProcessingOffset = 300004;
inline constexpr std::int32_t kProcessingInvert = 300005;
inline constexpr std::int32_t kScalingFactorRed = 13000;
inline constexpr std::int32_t kScalingFactorBlue = 13010;
inline constexpr std::int32_t kScalingFactorGreen = 13030;
inline constexpr std::int32_t kDebugSaveConfig = 900013;

inline constexpr std::int32_t kTypeCustom = 0;
inline constexpr std::int32_t kTypeProcessing = 3;

// The values of one table access, as the caller's record holds them.
struct Access {
    std::int32_t elementType = 2;
    std::uint32_t start = 0;
    std::uint32_t count = 0;
};

// A lookup-table write the board recorded.
struct LutWrite {
    std::string table;  // "R", "G", "B" or "LookupTable"
    std::uint32_t dma;
    std::int32_t typeCode;
    std::uint32_t start;
    std::vector<std::int32_t> values;
};

class LutTest : public AppletTest {
protected:
    static std::int32_t setInt(StartedApplet& a, std::int32_t id, std::int32_t value,
                               std::uint32_t port = 0);
    static std::int32_t setDouble(StartedApplet& a, std::int32_t id, double value,
                                  std::uint32_t port = 0);
    static std::int32_t setText(StartedApplet& a, std::int32_t id, const std::string& value,
                                std::uint32_t port = 0);
    // The cached values; the get must succeed.
    static std::int32_t getInt(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);
    static double getDouble(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);
    static std::string getText(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);

    // One entry (type code 4098) and runs (type code 4096).
    static std::int32_t setEntry(StartedApplet& a, std::int32_t id, std::uint32_t index,
                                 std::int32_t value, std::uint32_t port = 0);
    static std::int32_t getEntry(StartedApplet& a, std::int32_t id, std::uint32_t index,
                                 std::int32_t& value, std::uint32_t port = 0);
    static std::int32_t setRun(StartedApplet& a, std::int32_t id, const Access& run,
                               const std::int32_t* data, std::uint32_t port = 0);
    static std::int32_t getRun(StartedApplet& a, std::int32_t id, const Access& run,
                               std::int32_t* data, std::uint32_t port = 0);
    // A whole table of `entries`; the read must succeed.
    static std::vector<std::int32_t> table(StartedApplet& a, std::int32_t id, std::uint32_t entries,
                                           std::uint32_t port = 0);
};

// The lookup-table writes since the journal was cleared, in order.
std::vector<LutWrite> lutWrites();

// Whether the journal holds any write of a lookup table.
inline bool anyLutWrite() {
    return !lutWrites().empty();
}

// A fresh folder for a test's files.
class LutFolder {
protected:
    TempDir dir;
    std::string path(const std::string& name) const { return (dir.path() / name).string(); }
    // Writes the bytes as given and answers the file's path.
    std::string write(const std::string& name, const std::string& content) const {
        dir.write(name, content);
        return path(name);
    }
};

// The bytes of a file; empty when it cannot be read.
std::string fileBytes(const std::filesystem::path& path);

// The text of a table as the writer gives it: "i,value;\n" per entry.
std::string elementLines(const std::vector<std::int32_t>& values);

}  // namespace qvex::test
