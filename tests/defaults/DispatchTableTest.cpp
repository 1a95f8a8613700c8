// The complete dispatch tables: every registered id is served on every port,
// exactly the read-only ones refuse a set, and a few ids of the tables reach
// the handler their applet gives them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "DefaultCases.h"
#include "InfoTree.h"

namespace qvex::test {
namespace {

constexpr std::int32_t kParamDescr = 24114;
constexpr std::int32_t kNrOfProcesses = 3070;
// Read-only without an information record: the runtime's own values, the
// number of processes and the description query.
const std::pair<std::int32_t, const char*> kWithoutRecord[] = {
    {601, "FG_APC_STOP_TIMEOUT"}, {3050, "FG_NR_OF_DMAS"},        {3060, "FG_NR_OF_CAMS"},
    {3070, "FG_NR_OF_PROCESSES"}, {3080, "FG_DMA_PORT"},          {3090, "FG_CAM_PORT"},
    {5210, "FG_TRANSFER_LEN"},    {kParamDescr, "FG_PARAM_DESCR"}};

class DispatchTableTest : public AppletTest {
protected:
    // The SDK ids of the registry (the design and register ids it also
    // lists go to the design, not through the tables) and the description
    // query, which is served without being registered.
    static std::vector<std::int32_t> sdkIds(StartedApplet& a) {
        std::vector<std::int32_t> ids;
        const std::int32_t count = a->Fg_getNrOfParameter(a.handle());
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t id = a->Fg_getParameterId(a.handle(), i);
            if (id < QVEX_REGISTER_ID_BASE) {
                ids.push_back(id);
            }
        }
        ids.push_back(kParamDescr);
        return ids;
    }
    static std::map<std::int32_t, const ParameterInfoNode*> recordsOf(StartedApplet& a,
                                                                      std::uint32_t port) {
        std::map<std::int32_t, const ParameterInfoNode*> records;
        for (const auto& r :
             InfoTree(a->Fg_getParameterInfo(a.handle(), static_cast<std::int32_t>(port)))
                 .records) {
            records.emplace(r.node->id, r.node);
        }
        return records;
    }
    static std::vector<std::string> linesStartingWith(const std::string& applet,
                                                      const std::string& start) {
        std::vector<std::string> found;
        for (const auto& t : logTexts(loggerOf(applet), 4)) {
            if (t.rfind(start, 0) == 0) {
                found.push_back(t);
            }
        }
        return found;
    }
};

// A get in the form the id's record gives (a 32-bit value for the ids
// without one); text ids also once handed out and freed. The result, or the
// first failure.
std::int32_t getInItsForm(StartedApplet& a, std::int32_t id, std::uint32_t port,
                          const ParameterInfoNode* record) {
    std::array<char, 4096> buffer{};  // zeroes: also {value 0, index 0} of an entry
    const auto get = [&](std::int32_t typeCode) {
        return a->Fg_getParameterWithType(a.handle(), id, buffer.data(), port, typeCode);
    };
    if (id == kParamDescr) {
        std::strcpy(buffer.data(), "FG_TIMEOUT");
        return get(FG_PARAM_TYPE_CHAR_PTR);
    }
    switch (record == nullptr ? PARAMETER_INFO_UINT32 : record->kind) {
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_INT64:
            return get(FG_PARAM_TYPE_UINT64_T);
        case PARAMETER_INFO_DOUBLE:
        case PARAMETER_INFO_DOUBLE_ARRAY:
            return get(FG_PARAM_TYPE_DOUBLE);
        case PARAMETER_INFO_STRING: {
            if (const auto s = get(FG_PARAM_TYPE_CHAR_PTR)) {
                return s;
            }
            char* handed = nullptr;
            const auto s = a->Fg_getParameterWithType(a.handle(), id, &handed, port,
                                                      FG_PARAM_TYPE_CHAR_PTR_PTR);
            if (s == 0) {
                return a->Fg_freeParameterStringWithType(a.handle(), id, handed, port,
                                                         FG_PARAM_TYPE_CHAR_PTR_PTR);
            }
            return s;
        }
        default:
            return get(FG_PARAM_TYPE_UINT32_T);
    }
}

TEST_F(DispatchTableTest, EveryRegisteredIdAnswersAGetOnEveryPort) {
    // The rows of each applet's table, the description query included.
    const std::map<std::string, std::size_t> rows = {
        {"Tarvik", 162}, {"Selmor", 163}, {"Dunvel", 158}, {"Harlox", 166}, {"Pernid", 161},
        {"Quobel", 162}, {"Ristan", 163}, {"Velmok", 166}, {"Zandor", 157}, {"Fennic", 160}};
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        SetUp();
        sim::logrelay::setLevel(loggerOf(name), 4);
        StartedApplet a(AppletLibrary::named(name));
        ASSERT_NE(a.object(), nullptr);
        const auto ids = sdkIds(a);
        EXPECT_EQ(ids.size(), rows.at(name));
        for (std::uint32_t port = 0; port < portsOf(a); ++port) {
            const auto records = recordsOf(a, port);
            std::vector<std::string> failed;
            for (const auto id : ids) {
                const auto it = records.find(id);
                const auto status =
                    getInItsForm(a, id, port, it == records.end() ? nullptr : it->second);
                if (status != 0) {
                    failed.push_back(std::to_string(id) + ": " + std::to_string(status));
                }
            }
            EXPECT_EQ(failed, std::vector<std::string>{}) << "port " << port;
        }
        // -2070 is also a result some getters give; the log tells the
        // unknown id apart.
        EXPECT_EQ(linesStartingWith(name, "trying to get unknown"), std::vector<std::string>{});
    }
}

TEST_F(DispatchTableTest, PortsOutsideTheAppletAreRefusedSilently) {
    struct Case {
        const char* applet;
        std::int32_t id;
        std::uint32_t port;
        std::int32_t status;
        std::int32_t value;  // what the get leaves
    };
    const Case cases[] = {
        {"Quobel", 600, 1, FG_ERROR_INVALID_ARGUMENT, -1},
        {"Fennic", 100, 1, FG_ERROR_INVALID_ARGUMENT, -1},
        {"Tarvik", 600, 2, FG_ERROR_INVALID_ARGUMENT, -1},
        // The number of processes is answered for any port.
        {"Tarvik", kNrOfProcesses, 5, 0, 2},
        {"Velmok", kNrOfProcesses, 5, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + std::to_string(c.id));
        SetUp();
        sim::logrelay::setLevel(loggerOf(c.applet), 4);
        StartedApplet a(AppletLibrary::named(c.applet));
        std::int32_t value = -1;
        EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), c.id, &value, c.port, 2), c.status);
        EXPECT_EQ(value, c.value);
        EXPECT_TRUE(logTexts(loggerOf(c.applet), 4).empty());
    }
}

// Compared against the access the records start with (before the defaults,
// which switch some of it): read-only exactly where it is 1, and for the
// ids without a record.
TEST_F(DispatchTableTest, ExactlyTheReadOnlyIdsRefuseASetOnEveryPort) {
    const std::map<std::string, std::size_t> readOnlyCount = {
        {"Tarvik", 56}, {"Selmor", 56}, {"Dunvel", 56}, {"Quobel", 56}, {"Ristan", 56},
        {"Zandor", 56}, {"Harlox", 55}, {"Pernid", 55}, {"Velmok", 55}, {"Fennic", 55}};
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        SetUp();
        sim::logrelay::setLevel(loggerOf(name), 4);
        StartedApplet a(AppletLibrary::named(name), 0, kSkipDefaults);
        ASSERT_NE(a.object(), nullptr);
        for (std::uint32_t port = 0; port < portsOf(a); ++port) {
            SCOPED_TRACE(port);
            std::map<std::int32_t, std::string> readOnly;
            for (const auto& [id, record] : recordsOf(a, port)) {
                if (record->access == 1) {
                    readOnly.emplace(id, record->name);
                }
            }
            readOnly.insert(std::begin(kWithoutRecord), std::end(kWithoutRecord));
            EXPECT_EQ(readOnly.size(), readOnlyCount.at(name));
            for (const auto& [id, sdkName] : readOnly) {
                SCOPED_TRACE(id);
                sim::logrelay::clearMessages();
                std::array<char, 64> value{};
                EXPECT_EQ(a->Fg_setParameterWithType(a.handle(), id, value.data(), port, 2),
                          FG_ERROR_NOT_AVAILABLE);
                EXPECT_EQ(
                    logTexts(loggerOf(name), 4),
                    std::vector<std::string>{"trying to set read-only SDK parameter '" + sdkName +
                                             "' on process " + std::to_string(port) + "!"});
            }
        }
    }
}

// Ids that some applets serve and others lack, or that two scan types serve
// with different handlers; each value is passed in its parameter's form
// whatever the type code says.
TEST_F(DispatchTableTest, SetsReachTheHandlerOfTheirApplet) {
    using Value = std::variant<std::int32_t, std::uint64_t, double>;
    struct Case {
        const char* what;
        const char* applet;
        std::int32_t id;
        std::uint32_t port;
        std::int32_t typeCode;
        Value value;
        std::int32_t status;
        const char* line;  // the dispatcher's, or null
    };
    const Case cases[] = {
        {"area trigger mode on a line applet", "Harlox", 300200, 0, 2, 1, FG_ERROR_INVALID_ARGUMENT,
         "trying to set unknown SDK parameter '300200' on process 0!"},
        {"lookup-table switch where the table has none", "Tarvik", 12030, 0, 2, 0,
         FG_ERROR_INVALID_ARGUMENT, "trying to set unknown SDK parameter '12030' on process 0!"},
        {"lookup-table switch's own range on port 1", "Selmor", 12030, 1, 2, 2,
         FG_ERROR_VALUE_NOT_ALLOWED, nullptr},
        {"line software trigger's values", "Harlox", 8800, 0, 2, 2, FG_ERROR_VALUE_NOT_ALLOWED,
         nullptr},
        {"area software trigger's limit with the queue off", "Tarvik", 8800, 0, 2, 2,
         FG_ERROR_VALUE_NOT_ALLOWED, nullptr},
        {"area software trigger in generator mode", "Tarvik", 8800, 1, 2, 1,
         FG_ERROR_SOFTWARE_TRIGGER_MODE, nullptr},
        // Read as 32 bits, the high word would be lost and the value fit.
        {"64-bit pixel value", "Tarvik", 900010, 0, 4, std::uint64_t{0x0200000000000000},
         FG_ERROR_VALUE_NOT_ALLOWED, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        sim::logrelay::setLevel(loggerOf(c.applet), 4);
        StartedApplet a(AppletLibrary::named(c.applet));
        std::visit(
            [&](auto v) {
                EXPECT_EQ(a->Fg_setParameterWithType(a.handle(), c.id, &v, c.port, c.typeCode),
                          c.status);
            },
            c.value);
        EXPECT_EQ(logTexts(loggerOf(c.applet), 4),
                  c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST_F(DispatchTableTest, TriggerRateIsReadAsADoubleWhateverTheTypeCode) {
    StartedApplet a(AppletLibrary::named("Tarvik"));
    const double rate = 10.0;
    ASSERT_EQ(a->Fg_setParameterWithType(a.handle(), 90, &rate, 1, 2), 0);
    double read = 0.0;
    ASSERT_EQ(a->Fg_getParameterWithType(a.handle(), 90, &read, 1, 5), 0);
    EXPECT_NEAR(read, 10.0, 1e-9);
}

// The gray lookup table's runs: Dunvel's after the defaults hold the
// processing curve of 14 bits in, 16 out; Tarvik has colour tables only.
TEST_F(DispatchTableTest, GrayTableRunsAreServedWhereTheAppletHasThem) {
    constexpr std::int32_t kLutValue = 300001;
    struct Case {
        const char* applet;
        std::int32_t status;
        std::vector<std::uint32_t> entries;  // 98 to 101
        const char* line;
    };
    const Case cases[] = {
        {"Dunvel", 0, {392, 396, 400, 404}, nullptr},
        {"Tarvik",
         FG_ERROR_INVALID_ARGUMENT,
         {7, 7, 7, 7},
         "trying to get unknown SDK parameter '300001' on process 0!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        SetUp();
        sim::logrelay::setLevel(loggerOf(c.applet), 4);
        StartedApplet a(AppletLibrary::named(c.applet));
        std::vector<std::uint32_t> entries(4, 7);
        FieldAccessRecord run{2, 98, 4, entries.data()};
        EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), kLutValue, &run, 0,
                                             FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS),
                  c.status);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(logTexts(loggerOf(c.applet), 4),
                  c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace qvex::test
