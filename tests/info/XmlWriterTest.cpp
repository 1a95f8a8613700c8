// The GenICam document of one port, written from a table built here: its
// exact text, the texts and numbers inside it, its categories and its lock.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <future>
#include <string>

#include "info/ParameterInfoBuilderXML.h"
#include "info/xml/XmlText.h"

namespace qvex {
namespace {

// Passed as the visibility argument of each record. FG_HIDDEN below passes 0 instead and is left
// out of the document.
constexpr std::int32_t kVisible = 1;

// Each call makes its own lock, which no other thread holds, so buildXml never waits. The applet
// name defaults to the ModelName that kHeader carries.
std::string documentOf(const ParameterInfoTable& table, std::int32_t port,
                       const std::string& applet = "Tarvik") {
    ParameterInfoLock lock;
    ParameterInfoBuilderXML writer(table, applet, port, lock);
    return writer.buildXml();
}

// The exact prefix of every document built by documentOf with the default applet name.
const char* const kHeader =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "\n"
    "<RegisterDescription\n"
    "ModelName=\"Tarvik\"\n"
    "VendorName=\"Norvalt\"\n"
    "StandardNameSpace=\"None\"\n"
    "SchemaMajorVersion=\"1\"\n"
    "SchemaMinorVersion=\"0\"\n"
    "SchemaSubMinorVersion=\"1\"\n"
    "MajorVersion=\"1\"\n"
    "MinorVersion=\"0\"\n"
    "SubMinorVersion=\"0\"\n"
    "ProductGuid=\"0\"\n"
    "VersionGuid=\"0\"\n"
    "xmlns=\"http://www.genicam.org/GenApi/Version_1_0\"\n"
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
    "xsi:schemaLocation=\"http://www.genicam.org/GenApi/Version_1_0 "
    "GenApiSchema_Version_1_0.xsd\">\n";

// One parameter of every written kind, one of every skipped kind, and the
// register category, in three roots.
TEST(XmlWriter, WritesTheWholeDocumentToTheCharacter) {
    // The table has two ports: every category is added to port 0 except "Other", which is on port
    // 1.
    ParameterInfoTable table(2);
    ParameterInfoNode* roi = table.addCategory(0, nullptr, "ROI");
    // Access 3 is written as RW, and the unit "pixel" does not appear anywhere in the expected
    // text.
    table.addUInt32(roi, "Width", "FG_WIDTH", 16, 16384, 8, 3, 2, kVisible, "pixel", 100, 0);
    ParameterInfoNode* pulse = table.addCategory(0, roi, "Pulse Form Generator 0");
    // The maximum 999.9999999999999 appears as 1000 because numbers are written with 12
    // significant digits.
    table.addDouble(pulse, "Delay", "FG_DELAY", 0.048, 999.9999999999999, 0.024, 7, 1, kVisible,
                    QVEX_UNIT_MICROSECONDS, 200, 0);
    // An empty description produces no Description element. Access 1 gives an RO register, and the
    // signed kind gives Sign Signed.
    table.addInt32(pulse, "", "FG_SHIFT", -1, 10, 0, 1, 1, kVisible, "", 210, 0);
    // An array record is skipped entirely: neither it nor a register for it appears in the
    // expected text.
    table.addUInt32Array(pulse, "Lut", "FG_LUT_VALUE_RED", 4, 0, 255, 1, 7, 1, kVisible, "", 220,
                         0);
    // The string becomes a single StringReg with a Length of 4096; its "*.lut" value is not
    // written.
    table.addString(roi, "File", "FG_FILE", "*.lut", 7, 1, kVisible, "", 300, 0);
    ParameterInfoNode* mode =
        table.addEnumeration(roi, "Mode", "FG_MODE", 4, 7, 1, kVisible, "", 400, 0);
    // Enumeration entries are written sorted by value. The entry with no name is left out, and
    // when two entries share value 1, only the later one, MODE_A2, remains.
    table.setEnumEntry(mode, 0, "Three", 3, "MODE_C");
    table.setEnumEntry(mode, 1, "One", 1, "MODE_A");
    table.setEnumEntry(mode, 2, "Two", 2, nullptr);
    table.setEnumEntry(mode, 3, "One again", 1, "MODE_A2");
    // The 64-bit record is skipped, and so is FG_HIDDEN, whose visibility is 0.
    table.addUInt64(roi, "Big", "FG_BIG", 0, 1, 1, 7, 1, kVisible, "", 500, 0);
    table.addUInt32(roi, "Hidden", "FG_HIDDEN", 0, 1, 1, 7, 1, 0, "", 510, 0);
    // This category and its record at id 1000001 are both absent from the expected document,
    // including the Root category's list.
    ParameterInfoNode* registers = table.addCategory(0, nullptr, "Direct Register Access");
    table.addUInt32(registers, "reg (32)", "DRA_reg", 0, 4294967295u, 1, 7, 1, kVisible, nullptr,
                    1000001, 0);
    ParameterInfoNode* misc = table.addCategory(0, nullptr, "Miscellaneous");
    ParameterInfoNode* source =
        table.addEnumeration(misc, "Source", "FG_SOURCE", 2, 7, 1, kVisible, "", 600, 0);
    table.setEnumEntry(source, 0, "GPI 0", 0, "GPI_0");
    table.setEnumEntry(source, 1, "Software", -1, "SOFTWARE");
    // With id 0, the register is written without an Address element. Access 1 makes it RO.
    table.addUInt32(misc, "Phase", "FG_PHASE", 0, 4294967295u, 1, 1, 1, kVisible, "", 0, 0);
    table.addUInt32(table.addCategory(1, nullptr, "Other"), "Other", "FG_OTHER", 0, 1, 1, 7, 1,
                    kVisible, "", 700, 1);

    // Features are written in the order they were added within each root, with nested categories'
    // records inline, and roots run from newest to oldest. An Enumeration's register follows it
    // after a blank line, while other registers precede their feature. Root then lists every
    // category that directly holds written features, flat and unnested.
    const std::string expected = std::string(kHeader) +
                                 // Miscellaneous, the newest root, comes first.
                                 "<Enumeration Name='FG_SOURCE'>\n"
                                 "<Description>Source</Description>\n"
                                 "<EnumEntry Name=\"SOFTWARE\">\n"
                                 "<Value>-1</Value>\n"
                                 "</EnumEntry>\n"
                                 "<EnumEntry Name=\"GPI_0\">\n"
                                 "<Value>0</Value>\n"
                                 "</EnumEntry>\n"
                                 "<pValue>FG_SOURCE_Reg</pValue>\n"
                                 "</Enumeration>\n"
                                 "\n"
                                 "<IntReg Name=\"FG_SOURCE_Reg\">\n"
                                 "<Address>600</Address>\n"
                                 "<Length>4</Length>\n"
                                 "<AccessMode>RW</AccessMode>\n"
                                 "<pPort>DevicePort</pPort>\n"
                                 "<Sign>Signed</Sign>\n"
                                 "<Endianess>LittleEndian</Endianess>\n"
                                 "</IntReg>\n\r"
                                 "<IntReg Name=\"FG_PHASE_Reg\">\n"
                                 "<Length>4</Length>\n"
                                 "<AccessMode>RO</AccessMode>\n"
                                 "<pPort>DevicePort</pPort>\n"
                                 "<Sign>Unsigned</Sign>\n"
                                 "<Endianess>LittleEndian</Endianess>\n"
                                 "</IntReg>\n"
                                 "<Integer Name='FG_PHASE'>\n"
                                 "<Description>Phase</Description>\n"
                                 "<pValue>FG_PHASE_Reg</pValue>\n"
                                 "<Min>0</Min>\n"
                                 "<Max>4294967295</Max>\n"
                                 "<Inc>1</Inc>\n"
                                 "</Integer>\n\r"
                                 // The register category leaves no trace.
                                 "<IntReg Name=\"FG_WIDTH_Reg\">\n"
                                 "<Address>100</Address>\n"
                                 "<Length>4</Length>\n"
                                 "<AccessMode>RW</AccessMode>\n"
                                 "<pPort>DevicePort</pPort>\n"
                                 "<Sign>Unsigned</Sign>\n"
                                 "<Endianess>LittleEndian</Endianess>\n"
                                 "</IntReg>\n"
                                 "<Integer Name='FG_WIDTH'>\n"
                                 "<Description>Width</Description>\n"
                                 "<pValue>FG_WIDTH_Reg</pValue>\n"
                                 "<Min>16</Min>\n"
                                 "<Max>16384</Max>\n"
                                 "<Inc>8</Inc>\n"
                                 "</Integer>\n\r"
                                 "<FloatReg Name=\"FG_DELAY_Reg\">\n"
                                 "<Address>200</Address>\n"
                                 "<Length>8</Length>\n"
                                 "<AccessMode>RW</AccessMode>\n"
                                 "<pPort>DevicePort</pPort>\n"
                                 "<Endianess>LittleEndian</Endianess>\n"
                                 "</FloatReg>\n"
                                 "<Float Name=\"FG_DELAY\">\n"
                                 "<Description>Delay</Description>\n"
                                 "<pValue>FG_DELAY_Reg</pValue>\n"
                                 "<Min>0.048</Min>\n"
                                 "<Max>1000</Max>\n"
                                 "</Float>\n\r"
                                 "<IntReg Name=\"FG_SHIFT_Reg\">\n"
                                 "<Address>210</Address>\n"
                                 "<Length>4</Length>\n"
                                 "<AccessMode>RO</AccessMode>\n"
                                 "<pPort>DevicePort</pPort>\n"
                                 "<Sign>Signed</Sign>\n"
                                 "<Endianess>LittleEndian</Endianess>\n"
                                 "</IntReg>\n"
                                 "<Integer Name='FG_SHIFT'>\n"
                                 "<pValue>FG_SHIFT_Reg</pValue>\n"
                                 "<Min>-1</Min>\n"
                                 "<Max>10</Max>\n"
                                 "</Integer>\n\r"
                                 "<StringReg Name=\"FG_FILE\">\n"
                                 "<Description>File</Description>\n"
                                 "<Address>300</Address>\n"
                                 "<Length>4096</Length>\n"
                                 "<AccessMode>RW</AccessMode>\n"
                                 "<pPort>DevicePort</pPort>\n"
                                 "</StringReg>\n\r"
                                 "<Enumeration Name='FG_MODE'>\n"
                                 "<Description>Mode</Description>\n"
                                 "<EnumEntry Name=\"MODE_A2\">\n"
                                 "<Value>1</Value>\n"
                                 "</EnumEntry>\n"
                                 "<EnumEntry Name=\"MODE_C\">\n"
                                 "<Value>3</Value>\n"
                                 "</EnumEntry>\n"
                                 "<pValue>FG_MODE_Reg</pValue>\n"
                                 "</Enumeration>\n"
                                 "\n"
                                 "<IntReg Name=\"FG_MODE_Reg\">\n"
                                 "<Address>400</Address>\n"
                                 "<Length>4</Length>\n"
                                 "<AccessMode>RW</AccessMode>\n"
                                 "<pPort>DevicePort</pPort>\n"
                                 "<Sign>Unsigned</Sign>\n"
                                 "<Endianess>LittleEndian</Endianess>\n"
                                 "</IntReg>\n\r"
                                 "<Category Name='Root' NameSpace='Standard' >\n"
                                 "<pFeature>Miscellaneous</pFeature>\n"
                                 "<pFeature>ROI</pFeature>\n"
                                 "<pFeature>PulseFormGenerator0</pFeature>\n"
                                 "</Category>\n"
                                 "<Category Name='Miscellaneous'  >\n"
                                 "<pFeature>FG_SOURCE</pFeature>\n"
                                 "<pFeature>FG_PHASE</pFeature>\n"
                                 "</Category>\n"
                                 "<Category Name='ROI'  >\n"
                                 "<pFeature>FG_WIDTH</pFeature>\n"
                                 "<pFeature>FG_FILE</pFeature>\n"
                                 "<pFeature>FG_MODE</pFeature>\n"
                                 "</Category>\n"
                                 "<Category Name='PulseFormGenerator0'  >\n"
                                 "<pFeature>FG_DELAY</pFeature>\n"
                                 "<pFeature>FG_SHIFT</pFeature>\n"
                                 "</Category>\n"
                                 "<Port Name=\"DevicePort\"></Port>\n"
                                 "</RegisterDescription>\n";
    EXPECT_EQ(documentOf(table, 0), expected);

    // Port 1: the same header over its own tree.
    const std::string other = documentOf(table, 1);
    // rfind with a start position of 0 is a prefix check: port 1's document starts with the same
    // header.
    EXPECT_EQ(other.rfind(kHeader, 0), 0u);
    EXPECT_NE(other.find("<Integer Name='FG_OTHER'>"), std::string::npos);
    // Port 0's records never leak into port 1's document.
    EXPECT_EQ(other.find("FG_WIDTH"), std::string::npos);
}

TEST(XmlWriter, NumbersAreWrittenAsPercentGWithTwelveDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Written with 12 significant digits in the style of printf's %g. For example, 123456789012
    // has 12 digits and stays fixed, while 1234567890123 has 13 and switches to an exponent.
    // Exponents keep at least two digits, as in 1e-05.
    const Case cases[] = {
        {0.048, "0.048"},
        {999.9999999999999, "1000"},
        {2.2250738585072014e-308, "2.22507385851e-308"},
        {0.0, "0"},
        {-1.5, "-1.5"},
        {100000.0, "100000"},
        {123456789012.0, "123456789012"},
        {1234567890123.0, "1.23456789012e+12"},
        {1e-5, "1e-05"},
        {DBL_MAX, "1.79769313486e+308"},
        {2.220446049250313e-16, "2.22044604925e-16"},
    };
    for (const auto& c : cases) {
        std::string out;
        xml::appendDouble(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
    std::string integers;
    xml::appendUnsigned(integers, 4294967295u);
    integers += ' ';
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    xml::appendSigned(integers, -2147483647 - 1);
    EXPECT_EQ(integers, "4294967295 -2147483648");
}

TEST(XmlWriter, TextsBecomeUtf8MarkupThatReadsBackTheSameEverywhere) {
    struct Case {
        const char* text;
        const char* markup;
    };
    // Bytes from 0xA0 up are read as Latin-1 and re-encoded as two-byte UTF-8, for example 0xE9
    // becoming C3 A9. Control bytes, including 0x80 to 0x9F and DEL, are dropped. Tab, newline and
    // carriage return are kept as numeric character references.
    const Case cases[] = {
        {"Width", "Width"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"x'y\"z&", "x&apos;y&quot;z&amp;"},
        {QVEX_UNIT_MICROSECONDS, "\xc2\xb5s"},           // Latin-1 micro sign
        {"\xe9t\xe9\xff", "\xc3\xa9t\xc3\xa9\xc3\xbf"},  // accented letters
        {"a\x01"
         "b\x1f\x7f"
         "c\x85\x9f"
         "d",
         "abcd"},  // C0, DEL and C1 controls
        {"t\tn\nr\r", "t&#9;n&#10;r&#13;"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        xml::appendEscaped(out, c.text);
        EXPECT_EQ(out, c.markup) << c.text;
    }
    std::string none;
    // A null text appends nothing, just as an empty one does.
    xml::appendEscaped(none, nullptr);
    EXPECT_EQ(none, "");
}

TEST(XmlWriter, CategoryNamesKeepLettersAndLaterDigitsAndUnderscores) {
    struct Case {
        const char* text;
        const char* name;
    };
    // Letters are always kept. Digits and underscores are kept everywhere except as the first
    // character of the input, so "_1st" loses its underscore and "0_x" loses its zero. Every other
    // character is dropped, including spaces, slashes and non-ASCII bytes.
    const Case cases[] = {
        {"Pulse Form Generator 0", "PulseFormGenerator0"},
        {"FG_WIDTH", "FG_WIDTH"},
        {"Shaft Encoder A/B Filter", "ShaftEncoderABFilter"},
        {"Line Trigger / ExSync", "LineTriggerExSync"},
        {"Digital I/O", "DigitalIO"},
        {"_1st", "1st"},
        {"0_x", "_x"},
        {"Gr\xf6\xdf"
         "e",
         "Gre"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xml::identifier(c.text), c.name) << c.text;
    }
}

// A feature's Name and its category's pFeature spell it alike, whatever the
// record's name holds.
TEST(XmlWriter, CategoriesListFeaturesByTheNameTheirNodesCarry) {
    // A single port with nested categories, where two of the categories share the title
    // "Statistics".
    ParameterInfoTable table(1);
    ParameterInfoNode* first = table.addCategory(0, nullptr, "First");
    ParameterInfoNode* stats = table.addCategory(0, first, "Statistics");
    // This record name needs every kind of escaping. Its escaped spelling must be the same in the
    // feature's Name, in its pValue and in the category's pFeature.
    table.addUInt32(stats, "A", "FG_<A>&'\"\t\xb5\x01", 0, 1, 1, 7, 1, kVisible, "", 10, 0);
    // This category's title is empty. Its feature is still written, but no Category element lists
    // it, and Root does not name the category.
    ParameterInfoNode* unnamed = table.addCategory(0, first, "");
    table.addUInt32(unnamed, "B", "FG_B", 0, 1, 1, 7, 1, kVisible, "", 11, 0);
    ParameterInfoNode* second = table.addCategory(0, first, "Second");
    // This second "Statistics" under Second merges with the first one into a single Category that
    // lists both FG_A's spelling and FG_C.
    ParameterInfoNode* again = table.addCategory(0, second, "Statistics");
    table.addDouble(again, "C", "FG_C", 0, 1, 0, 7, 1, kVisible, "", 12, 0);
    // Second lists only its own record, not its nested Statistics. First holds no feature
    // directly, so it gets no Category at all.
    table.addUInt32(second, "D", "FG_D", 0, 1, 1, 7, 1, kVisible, "", 13, 0);

    const std::string doc = documentOf(table, 0);
    const std::string spelled = "FG_&lt;A&gt;&amp;&apos;&quot;&#9;\xc2\xb5";
    EXPECT_NE(doc.find("<Integer Name='" + spelled + "'>"), std::string::npos);
    EXPECT_NE(doc.find("<pValue>" + spelled + "_Reg</pValue>"), std::string::npos);
    // FG_B is written, but its category has no name to file it under.
    EXPECT_NE(doc.find("<Integer Name='FG_B'>"), std::string::npos);
    // Takes everything from the first Category element to the end of the document, because the
    // categories come last.
    const auto categories = doc.substr(doc.find("<Category "));
    EXPECT_EQ(categories,
              "<Category Name='Root' NameSpace='Standard' >\n"
              "<pFeature>Statistics</pFeature>\n"
              "<pFeature>Second</pFeature>\n"
              "</Category>\n"
              "<Category Name='Statistics'  >\n"
              "<pFeature>" +
                  spelled +
                  "</pFeature>\n"
                  "<pFeature>FG_C</pFeature>\n"
                  "</Category>\n"
                  "<Category Name='Second'  >\n"
                  "<pFeature>FG_D</pFeature>\n"
                  "</Category>\n"
                  "<Port Name=\"DevicePort\"></Port>\n"
                  "</RegisterDescription>\n");
}

TEST(XmlWriter, AccessModesAndRegisterSigns) {
    struct Case {
        std::int32_t kind;
        std::int32_t access;
        const char* mode;
        const char* sign;
    };
    // Bit 0 of the access value gives read and bit 1 gives write, so 1 is RO, 2 is WO, and 3 or 7
    // is RW. Access 4 alone leaves the AccessMode element empty. Sign depends only on the record's
    // kind.
    const Case cases[] = {
        {PARAMETER_INFO_UINT32, 1, "RO", "Unsigned"}, {PARAMETER_INFO_UINT32, 3, "RW", "Unsigned"},
        {PARAMETER_INFO_INT32, 7, "RW", "Signed"},    {PARAMETER_INFO_INT32, 2, "WO", "Signed"},
        {PARAMETER_INFO_UINT32, 4, "", "Unsigned"},
    };
    for (const auto& c : cases) {
        // A fresh table for each case means each document holds exactly one register, so the
        // searches cannot match another record.
        ParameterInfoTable table(1);
        ParameterInfoNode* category = table.addCategory(0, nullptr, "C");
        if (c.kind == PARAMETER_INFO_UINT32) {
            table.addUInt32(category, "X", "FG_X", 0, 1, 1, c.access, 1, kVisible, "", 5, 0);
        } else {
            table.addInt32(category, "X", "FG_X", 0, 1, 1, c.access, 1, kVisible, "", 5, 0);
        }
        const std::string doc = documentOf(table, 0);
        SCOPED_TRACE(c.access);
        EXPECT_NE(doc.find(std::string("<AccessMode>") + c.mode + "</AccessMode>\n"),
                  std::string::npos);
        EXPECT_NE(doc.find(std::string("<Sign>") + c.sign + "</Sign>\n"), std::string::npos);
    }
}

// The setters change limits under the same lock; the writer waits for them.
TEST(XmlWriter, WaitsForTheLockBeforeReadingTheRecords) {
    ParameterInfoTable table(1);
    ParameterInfoNode* category = table.addCategory(0, nullptr, "ROI");
    ParameterInfoNode* width =
        table.addUInt32(category, "Width", "FG_WIDTH", 16, 100, 8, 3, 2, kVisible, "", 100, 0);
    ParameterInfoLock lock;
    // The writer is handed the same lock that the test takes next.
    ParameterInfoBuilderXML writer(table, "Tarvik", 0, lock);

    // The test thread holds the lock before the writer's thread starts, so buildXml must block.
    lock.lock();
    auto text = std::async(std::launch::async, [&writer] { return writer.buildXml(); });
    // A document with one parameter would be built well within 200 ms, so a timeout here means the
    // writer is waiting on the lock.
    EXPECT_EQ(text.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // The limit is raised while the writer waits. If the records were read before the lock was
    // taken, the document would show the old maximum of 100.
    width->value.int32Limits.maximum = 4096;  // a setter's change, made under the lock
    lock.unlock();
    // get() waits for the writer's thread, which can only finish after the unlock above.
    const std::string doc = text.get();
    EXPECT_NE(doc.find("<Max>4096</Max>"), std::string::npos);
}

}  // namespace
}  // namespace qvex
