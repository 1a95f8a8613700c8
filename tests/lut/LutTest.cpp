/*
 * Wraps the applet's typed parameter get and set exports for the lookup-table tests, and turns the
 * calls recorded by `callsOf` into lookup-table writes. The setters return the export's status
 * unchecked so a test can expect a refusal code as well as 0. The getters check success themselves
 * with EXPECT_EQ and hand back a preset value (-1 or "unset") when the call fails. Entry and run
 * access build the index and access records from the caller's values, and `table` reads a whole
 * table as one run.
 */
#include "LutTest.h"

#include <fstream>
#include <sstream>

namespace qvex::test {

std::int32_t LutTest::setInt(StartedApplet& a, std::int32_t id, std::int32_t value,
                             std::uint32_t port) {
    return a->Fg_setParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_INT32_T);
}

std::int32_t LutTest::setDouble(StartedApplet& a, std::int32_t id, double value,
                                std::uint32_t port) {
    return a->Fg_setParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_DOUBLE);
}

std::int32_t LutTest::setText(StartedApplet& a, std::int32_t id, const std::string& value,
                              std::uint32_t port) {
    return a->Fg_setParameterWithType(a.handle(), id, value.c_str(), port, FG_PARAM_TYPE_CHAR_PTR);
}

std::int32_t LutTest::getInt(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    // Stays -1 when the get fails, next to the failed expectation.
    std::int32_t value = -1;
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_INT32_T), 0)
        << "get " << id;
    return value;
}

double LutTest::getDouble(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    double value = -1;
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_DOUBLE), 0)
        << "get " << id;
    return value;
}

std::string LutTest::getText(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    // Preset so that a failed get returns the text "unset" rather than stray bytes.
    char buffer[4096] = "unset";
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, buffer, port, FG_PARAM_TYPE_CHAR_PTR), 0)
        << "get " << id;
    return buffer;
}

std::int32_t LutTest::setEntry(StartedApplet& a, std::int32_t id, std::uint32_t index,
                               std::int32_t value, std::uint32_t port) {
    // Brace initialisation follows the record's field order: value first, then index.
    IndexedIntValue v{value, index};
    return a->Fg_setParameterWithType(a.handle(), id, &v, port, FG_PARAM_TYPE_STRUCT_FIELDPARAMINT);
}

std::int32_t LutTest::getEntry(StartedApplet& a, std::int32_t id, std::uint32_t index,
                               std::int32_t& value, std::uint32_t port) {
    // The value starts at -1 and is copied out whatever the status, so a refused get leaves -1 in
    // the caller's variable.
    IndexedIntValue v{-1, index};
    const auto status =
        a->Fg_getParameterWithType(a.handle(), id, &v, port, FG_PARAM_TYPE_STRUCT_FIELDPARAMINT);
    value = v.value;
    return status;
}

std::int32_t LutTest::setRun(StartedApplet& a, std::int32_t id, const Access& run,
                             const std::int32_t* data, std::uint32_t port) {
    // The record holds a non-const pointer, so the caller's const data is cast to fit it for the
    // set.
    FieldAccessRecord r{run.elementType, run.start, run.count, const_cast<std::int32_t*>(data)};
    return a->Fg_setParameterWithType(a.handle(), id, &r, port,
                                      FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS);
}

std::int32_t LutTest::getRun(StartedApplet& a, std::int32_t id, const Access& run,
                             std::int32_t* data, std::uint32_t port) {
    // The export writes into `data`, so the caller's buffer must hold `run.count` elements.
    FieldAccessRecord r{run.elementType, run.start, run.count, data};
    return a->Fg_getParameterWithType(a.handle(), id, &r, port,
                                      FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS);
}

std::vector<std::int32_t> LutTest::table(StartedApplet& a, std::int32_t id, std::uint32_t entries,
                                         std::uint32_t port) {
    // Prefilled with -1 so entries the read does not reach still show as -1.
    std::vector<std::int32_t> values(entries, -1);
    // Element type 2 (the `Access` default), starting at 0 and covering all `entries`.
    EXPECT_EQ(getRun(a, id, {2, 0, entries}, values.data(), port), 0) << "table " << id;
    return values;
}

std::vector<LutWrite> lutWrites() {
    static const std::string kHead = "_LookupTable_";
    static const std::string kTail = "_LUTcontent";
    std::vector<LutWrite> writes;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        const auto head = c.name.find(kHead);
        // Keeps only calls whose name contains the table marker and ends with the content suffix.
        if (head == std::string::npos || !c.name.ends_with(kTail)) {
            continue;
        }
        // `rfind` at position 0 matches only a prefix, so the name must begin with the process of
        // its own dma; for dma 1 that is "Device1_Process1_".
        EXPECT_EQ(c.name.rfind("Device1_Process" + std::to_string(c.dma) + "_", 0), 0u) << c.name;
        // Null when the recorded value is not an int vector, and then the write carries no values.
        const auto* values = std::get_if<std::vector<std::int32_t>>(&c.value);
        // The table part runs from just after the first "_LookupTable_" up to the start of
        // "_LUTcontent", so its length is the name length minus the suffix minus `first`.
        const auto first = head + kHead.size();
        writes.push_back({c.name.substr(first, c.name.size() - kTail.size() - first), c.dma,
                          c.typeCode, c.index, values != nullptr ? *values : std::vector<int>{}});
    }
    return writes;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string elementLines(const std::vector<std::int32_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // For values {5, 7} this gives "0,5;\n1,7;\n".
        text += std::to_string(i) + "," + std::to_string(values[i]) + ";\n";
    }
    return text;
}

}  // namespace qvex::test
