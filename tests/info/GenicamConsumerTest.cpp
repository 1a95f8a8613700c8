// Every applet's GenICam document, on every port, read by a real GenICam
// consumer: each feature the applet writes is reachable from Root, its limits
// and entries evaluate to the record's, and a value set through the consumer
// lands at the parameter's id with the bytes it stands for.
#include <arv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppletHarness.h"
#include "GenicamConsumer.h"
#include "InfoTree.h"
#include "info/ParameterInfoBuilderXML.h"

namespace qvex::test {
namespace {

// Owns a GError the consumer hands out; the text of its message, or "".
class Error {
public:
    // Frees whatever error the last call left behind.
    ~Error() { g_clear_error(&error_); }
    GError** out() {
        // Clears any earlier error first, since GLib expects the slot to be null before a call may
        // fill it.
        g_clear_error(&error_);
        return &error_;
    }
    std::string text() const { return error_ == nullptr ? "" : error_->message; }
    explicit operator bool() const { return error_ != nullptr; }

private:
    GError* error_ = nullptr;
};

// What the writer offers of a port: every visible integer, float, string and
// enumeration record outside the register category, filed under a named
// category; by name, with the name the consumer reads back (UTF-8).
std::map<std::string, const ParameterInfoNode*> offeredFeatures(const InfoTree& tree) {
    // Goes over every category in the tree, nested ones included, and takes only that category's
    // direct children.
    std::map<std::string, const ParameterInfoNode*> offered;
    for (const ParameterInfoNode* category : tree.categories) {
        const std::string parent = category->displayName;
        // Skips categories without a display name and the register category by its display name.
        // Records filed only there are not offered.
        if (parent.empty() || parent == "Direct Register Access") {
            continue;
        }
        const auto& c = category->value.category;
        for (std::int32_t i = 0; i < c.childCount; ++i) {
            const ParameterInfoNode* child = c.children[i];
            switch (child->kind) {
                case PARAMETER_INFO_UINT32:
                case PARAMETER_INFO_INT32:
                case PARAMETER_INFO_DOUBLE:
                case PARAMETER_INFO_STRING:
                case PARAMETER_INFO_ENUMERATION:
                    if (child->visible != 0) {
                        // emplace keeps the first record when two records share a name.
                        offered.emplace(child->name, child);
                    }
                    break;
                default:
                    break;
            }
        }
    }
    return offered;
}

// The described entries of an enumeration record, as the document lists them.
std::map<std::int64_t, std::string> describedEntries(const ParameterInfoNode& record) {
    // Keyed by value, so two entries with the same value keep the last description. The consumer's
    // entry names are later compared against these descriptions.
    std::map<std::int64_t, std::string> entries;
    const auto& e = record.value.enumeration;
    for (std::int32_t i = 0; i < e.entryCount; ++i) {
        if (e.entryDescriptions[i] != nullptr) {
            entries[e.entryValues[i]] = e.entryDescriptions[i];
        }
    }
    return entries;
}

// A record's 32-bit limit word as the consumer should show it: unsigned for UINT32, for example -1
// becomes 4294967295, and sign-extended otherwise.
std::int64_t limit(const ParameterInfoNode& record, std::int32_t word) {
    return record.kind == PARAMETER_INFO_UINT32 ? std::int64_t{static_cast<std::uint32_t>(word)}
                                                : std::int64_t{word};
}

// Lowest byte first. For example, 0x0102 with length 4 gives 02 01 00 00.
std::vector<std::uint8_t> littleEndian(std::uint64_t value, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// Reads the document as a client does, from Root down, and records what it
// finds and every way it falls short.
class ConsumerCheck {
public:
    explicit ConsumerCheck(GenicamDocument& doc) : doc_(doc) {}

    // Root is walked at depth 0, its categories at depth 1 and their features at depth 2. A
    // category met at depth 2 is reported and not entered.
    void walk(const std::string& name, int depth) {
        ArvGcNode* node = doc_.node(name);
        if (node == nullptr) {
            fail(name, "listed but not in the document");
            return;
        }
        if (ARV_IS_GC_CATEGORY(node)) {
            // Root holds categories, which hold features: no deeper.
            if (depth > 1) {
                fail(name, "category below a category");
                return;
            }
            for (const GSList* f = arv_gc_category_get_features(ARV_GC_CATEGORY(node));
                 f != nullptr; f = f->next) {
                walk(static_cast<const char*>(f->data), depth + 1);
            }
            return;
        }
        // Every non-category node reached is recorded once. A second listing, even under another
        // category, is a problem.
        if (!reached.insert(name).second) {
            fail(name, "listed twice");
        }
    }

    // Limits, entries and the current value, then a value set and read back.
    void evaluate(const std::string& name, const ParameterInfoNode& record) {
        ArvGcNode* node = doc_.node(name);
        // Each kind goes to its own check. Any other kind is reported, since offeredFeatures
        // offers only these five.
        switch (record.kind) {
            case PARAMETER_INFO_UINT32:
            case PARAMETER_INFO_INT32:
                evaluateInteger(name, node, record);
                break;
            case PARAMETER_INFO_DOUBLE:
                evaluateFloat(name, node, record);
                break;
            case PARAMETER_INFO_STRING:
                evaluateString(name, node, record);
                break;
            case PARAMETER_INFO_ENUMERATION:
                evaluateEnumeration(name, node, record);
                break;
            default:
                fail(name, "not a kind the document offers");
        }
    }

    std::set<std::string> reached;
    std::vector<std::string> problems;

private:
    // Problems are gathered instead of failing at once, so one run reports every feature that
    // falls short.
    void fail(const std::string& name, const std::string& what) {
        problems.push_back(name + ": " + what);
    }

    // Bit value 2 of the access field marks the record as writable.
    bool writable(const ParameterInfoNode& record) const { return (record.access & 2) != 0; }

    // The one write a set made: at the record's id, with these bytes.
    void expectWrite(const std::string& name, const ParameterInfoNode& record,
                     const std::vector<std::uint8_t>& bytes) {
        const auto& writes = doc_.memory().writes();
        // Exactly one journal entry must follow a set. A longer write is accepted if its first
        // bytes match.
        if (writes.size() != 1) {
            fail(name, std::to_string(writes.size()) + " writes for one set");
        } else if (writes[0].address != static_cast<std::uint64_t>(record.id)) {
            fail(name, "written at " + std::to_string(writes[0].address) + ", not at its id " +
                           std::to_string(record.id));
        } else if (writes[0].bytes.size() < bytes.size() ||
                   !std::equal(bytes.begin(), bytes.end(), writes[0].bytes.begin())) {
            fail(name, "written bytes differ from the value set");
        }
        // Cleared in every case, so the next set starts from an empty journal.
        doc_.memory().clearWrites();
    }

    // A read-only feature refuses the set and writes nothing.
    template <typename Set>
    void expectRefused(const std::string& name, Set set) {
        // The lambda gets a fresh error slot. The set must fill it and must leave the journal
        // empty.
        Error error;
        set(error.out());
        if (!error) {
            fail(name, "read-only, yet set without error");
        }
        if (!doc_.memory().writes().empty()) {
            fail(name, "read-only, yet written");
        }
        doc_.memory().clearWrites();
    }

    void evaluateInteger(const std::string& name, ArvGcNode* node, const ParameterInfoNode& r) {
        if (!ARV_IS_GC_INTEGER(node)) {
            return fail(name, "not an integer");
        }
        auto* integer = ARV_GC_INTEGER(node);
        Error error;
        // Each out() clears the slot, so after these four calls the error holds what the last call
        // reported.
        const std::int64_t minimum = arv_gc_integer_get_min(integer, error.out());
        const std::int64_t maximum = arv_gc_integer_get_max(integer, error.out());
        const std::int64_t inc = arv_gc_integer_get_inc(integer, error.out());
        arv_gc_integer_get_value(integer, error.out());
        if (error) {
            return fail(name, error.text());
        }
        const auto& limits = r.value.int32Limits;
        // A record step of 0 means any integer, which the consumer reports as an increment of 1.
        const std::int64_t step = limits.step != 0 ? limit(r, limits.step) : 1;
        if (minimum != limit(r, limits.minimum) || maximum != limit(r, limits.maximum) ||
            inc != step) {
            return fail(name, "limits " + std::to_string(minimum) + ".." + std::to_string(maximum) +
                                  " step " + std::to_string(inc));
        }
        // The highest value the limits allow: the top of the register's range
        // where the record reaches it.
        const std::int64_t value =
            maximum >= minimum ? minimum + (maximum - minimum) / step * step : minimum;
        if (!writable(r)) {
            return expectRefused(name,
                                 [&](GError** e) { arv_gc_integer_set_value(integer, value, e); });
        }
        arv_gc_integer_set_value(integer, value, error.out());
        if (error) {
            return fail(name, "set " + std::to_string(value) + ": " + error.text());
        }
        // Integers and enumerations are written as 4 bytes. For example, 4294967295 must arrive as
        // ff ff ff ff.
        expectWrite(name, r, littleEndian(static_cast<std::uint64_t>(value), 4));
        const std::int64_t read = arv_gc_integer_get_value(integer, error.out());
        if (error || read != value) {
            fail(name, "reads back " + std::to_string(read) + " after " + std::to_string(value));
        }
    }

    void evaluateFloat(const std::string& name, ArvGcNode* node, const ParameterInfoNode& r) {
        if (!ARV_IS_GC_FLOAT(node)) {
            return fail(name, "not a float");
        }
        auto* number = ARV_GC_FLOAT(node);
        Error error;
        const double minimum = arv_gc_float_get_min(number, error.out());
        const double maximum = arv_gc_float_get_max(number, error.out());
        arv_gc_float_get_value(number, error.out());
        if (error) {
            return fail(name, error.text());
        }
        // Twelve significant digits of the record's limits.
        const auto near = [](double a, double b) {
            // Relative tolerance 1e-11, so 2.5 and 2.500000000001 match while 2.5 and 2.5001 do
            // not.
            return std::fabs(a - b) <= 1e-11 * std::max(std::fabs(a), std::fabs(b));
        };
        const auto& limits = r.value.doubleLimits;
        if (!near(minimum, limits.minimum) || !near(maximum, limits.maximum)) {
            return fail(name, "limits differ from the record's");
        }
        if (!writable(r)) {
            // The maximum is already within the limits, so a read-only refusal cannot come from
            // the range check.
            return expectRefused(name,
                                 [&](GError** e) { arv_gc_float_set_value(number, maximum, e); });
        }
        arv_gc_float_set_value(number, maximum, error.out());
        if (error) {
            return fail(name, "set: " + error.text());
        }
        std::uint64_t bits = 0;
        // The double's raw IEEE-754 bits, so the expected write is 8 bytes lowest first.
        std::memcpy(&bits, &maximum, sizeof bits);
        expectWrite(name, r, littleEndian(bits, 8));
        if (arv_gc_float_get_value(number, error.out()) != maximum || error) {
            fail(name, "does not read back its value");
        }
    }

    void evaluateString(const std::string& name, ArvGcNode* node, const ParameterInfoNode& r) {
        if (!ARV_IS_GC_STRING(node)) {
            return fail(name, "not a string");
        }
        auto* text = ARV_GC_STRING(node);
        Error error;
        const std::int64_t length = arv_gc_string_get_max_length(text, error.out());
        arv_gc_string_get_value(text, error.out());
        // Every string feature must report a maximum length of 4096. Any error from the two reads
        // is appended to the message.
        if (error || length != 4096) {
            return fail(name, "length " + std::to_string(length) + " " + error.text());
        }
        if (!writable(r)) {
            // The consumer gets a one-character string.
            return expectRefused(name, [&](GError** e) { arv_gc_string_set_value(text, "x", e); });
        }
        arv_gc_string_set_value(text, "camera.lut", error.out());
        if (error) {
            return fail(name, "set: " + error.text());
        }
        expectWrite(
            name, r,
            std::vector<std::uint8_t>{'c', 'a', 'm', 'e', 'r', 'a', '.', 'l', 'u', 't', '\0'});
        const char* read = arv_gc_string_get_value(text, error.out());
        if (error || read == nullptr || std::string(read) != "camera.lut") {
            fail(name, "does not read back its value");
        }
    }

    void evaluateEnumeration(const std::string& name, ArvGcNode* node, const ParameterInfoNode& r) {
        if (!ARV_IS_GC_ENUMERATION(node)) {
            return fail(name, "not an enumeration");
        }
        auto* enumeration = ARV_GC_ENUMERATION(node);
        Error error;
        // Maps each entry's value to its node name, which must equal the record's description for
        // that value.
        std::map<std::int64_t, std::string> listed;
        for (const GSList* e = arv_gc_enumeration_get_entries(enumeration); e != nullptr;
             e = e->next) {
            auto* entry = ARV_GC_ENUM_ENTRY(e->data);
            const std::int64_t value = arv_gc_enum_entry_get_value(entry, error.out());
            listed[value] = arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(entry));
        }
        arv_gc_enumeration_get_int_value(enumeration, error.out());
        if (error) {
            return fail(name, error.text());
        }
        if (listed != describedEntries(r)) {
            return fail(name, "entries differ from the record's");
        }
        // Entries are tried in ascending value order. A read-only record stops after the first
        // refused set.
        for (const auto& [value, entry] : listed) {
            if (!writable(r)) {
                // The entry name is copied into the lambda.
                return expectRefused(name, [&, e = entry](GError** out) {
                    arv_gc_enumeration_set_string_value(enumeration, e.c_str(), out);
                });
            }
            arv_gc_enumeration_set_string_value(enumeration, entry.c_str(), error.out());
            if (error) {
                return fail(name, "set " + entry + ": " + error.text());
            }
            // The entry's value, not its position, is what lands at the record's id.
            expectWrite(name, r, littleEndian(static_cast<std::uint64_t>(value), 4));
            const char* read = arv_gc_enumeration_get_string_value(enumeration, error.out());
            if (error || read == nullptr || entry != read) {
                fail(name, "reads back another entry after " + entry + " " + error.text());
            }
        }
    }

    GenicamDocument& doc_;
};

// Loads a document and checks it against the features it must offer.
void checkDocument(const std::string& xml,
                   const std::map<std::string, const ParameterInfoNode*>& offered) {
    GenicamDocument doc(xml);
    // The ASSERTs end only this function, leaving the caller's loop over ports running.
    ASSERT_TRUE(doc.loaded());
    ASSERT_NE(doc.node("Root"), nullptr);
    ConsumerCheck check(doc);
    check.walk("Root", 0);
    std::set<std::string> names;
    for (const auto& [name, record] : offered) {
        names.insert(name);
    }
    // What the walk reached must equal the offered names exactly: nothing missing and nothing
    // extra.
    EXPECT_EQ(check.reached, names);
    for (const auto& [name, record] : offered) {
        // Features the walk did not reach are already reported by the comparison above and are not
        // evaluated.
        if (check.reached.count(name) != 0) {
            check.evaluate(name, *record);
        }
    }
    EXPECT_EQ(check.problems, std::vector<std::string>{});
}

std::string documentOf(StartedApplet& applet, std::int32_t port) {
    std::size_t size = 0;
    // First call with a null buffer to learn the size, then a second call to fill a buffer of that
    // size.
    EXPECT_EQ(applet->Fg_getParameterInfoXML(applet.handle(), port, nullptr, &size), 0);
    std::string text(size, '\0');
    EXPECT_EQ(applet->Fg_getParameterInfoXML(applet.handle(), port, text.data(), &size), 0);
    // The size counts a terminating zero, dropped here. A size of 0 leaves the text empty.
    text.resize(size == 0 ? 0 : size - 1);
    return text;
}

class GenicamConsumerTest : public AppletTest {
protected:
    void checkEveryPort(const std::string& name) {
        StartedApplet applet(AppletLibrary::named(name));
        ASSERT_NE(applet.object(), nullptr);
        std::int32_t ports = 0;
        // Ports are counted until the applet returns no tree for the next index.
        for (; applet->Fg_getParameterInfo(applet.handle(), ports) != nullptr; ++ports) {
            SCOPED_TRACE(name + " port " + std::to_string(ports));
            const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), ports));
            const auto offered = offeredFeatures(tree);
            // Each port must offer more than 100 features, so a nearly empty writer output cannot
            // pass.
            ASSERT_GT(offered.size(), 100u);
            checkDocument(documentOf(applet, ports), offered);
        }
        EXPECT_GE(ports, 1);
    }
};

TEST_F(GenicamConsumerTest, EveryAppletsDocumentReadsAndWritesOnEveryPort) {
    for (const auto& name : appletNames()) {
        checkEveryPort(name);
    }
}

// The debug categories add hundreds of design parameters; those under
// direct register access stay out.
TEST_F(GenicamConsumerTest, DesignAccessParametersReadAndWriteToo) {
    // Both variables are in place before checkEveryPort starts the applet.
    ScopedEnvironment dra("QVEX_ENABLE_DRA", "1");
    ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "yes");
    checkEveryPort("Tarvik");
}

// Names of any bytes stay reachable: the consumer reads every feature back
// under its record's name, in UTF-8 and without control characters. (An
// ampersand is escaped as any markup character, but this consumer keeps it
// as a reference in attributes and loses it in content, so names here have
// none; no applet's name has one.)
TEST(GenicamConsumer, FeaturesWithAnyNameStayReachable) {
    ParameterInfoTable table(1);
    // Display names with a Latin-1 byte, an ampersand and markup characters. The expected category
    // name below is "GreCo".
    ParameterInfoNode* root = table.addCategory(0, nullptr,
                                                "Gr\xf6\xdf"
                                                "e & <Co>");
    // The name mixes markup characters, quotes, a tab, byte 0xB5 and control byte 0x01. The
    // expected name keeps the tab, gives 0xB5 as the UTF-8 pair C2 B5 and drops 0x01.
    table.addUInt32(root, "A < B", "FG_<A>'\"\t\xb5\x01", 0, 7, 1, 7, 1, 1, "", 10, 0);
    table.addDouble(root, "\xb5s", "FG_Q\"\r\n", 0.5, 2.5, 0, 7, 1, 1, "", 20, 0);
    // Byte 0x7f is expected to be dropped from the name.
    table.addString(root, "S", "FG_S'\x7f", nullptr, 7, 1, 1, "", 30, 0);
    ParameterInfoNode* mode = table.addEnumeration(root, "M", "FG_M\xe9", 2, 7, 1, 1, "", 40, 0);
    // Entry descriptions with markup characters, quotes and a tab come back as the consumer's
    // entry names.
    table.setEnumEntry(mode, 0, "a", -1, "MINUS<1>");
    table.setEnumEntry(mode, 1, "b", 3, "THREE 'x'\t\xe9");
    // The record spans the whole uint32 range, so the integer check sets and expects 4294967295 at
    // id 50.
    table.addUInt32(root, "Outside", "FG_OUTSIDE", 0, 4294967295u, 1, 7, 1, 1, "", 50, 0);

    ParameterInfoLock lock;
    ParameterInfoBuilderXML writer(table, "Tarvik", 0, lock);
    const std::string xml = writer.buildXml();

    // The record as the consumer should read it back.
    ParameterInfoTable readable(1);
    // Only the map keys, ids, kinds, access and limits of these records matter to checkDocument.
    // The display names and the "x" names are not compared.
    ParameterInfoNode* copy = readable.addCategory(0, nullptr, "GreCo");
    std::map<std::string, const ParameterInfoNode*> offered{
        {"FG_<A>'\"\t\xc2\xb5", readable.addUInt32(copy, "", "x", 0, 7, 1, 7, 1, 1, "", 10, 0)},
        {"FG_Q\"\r\n", readable.addDouble(copy, "", "x", 0.5, 2.5, 0, 7, 1, 1, "", 20, 0)},
        {"FG_S'", readable.addString(copy, "", "x", nullptr, 7, 1, 1, "", 30, 0)},
        {"FG_M\xc3\xa9", readable.addEnumeration(copy, "", "x", 2, 7, 1, 1, "", 40, 0)},
        {"FG_OUTSIDE", readable.addUInt32(copy, "", "x", 0, 4294967295u, 1, 7, 1, 1, "", 50, 0)},
    };
    // The map holds const pointers, but the records belong to the non-const readable table, so
    // adding entries is allowed.
    auto* entries = const_cast<ParameterInfoNode*>(offered.at("FG_M\xc3\xa9"));
    readable.setEnumEntry(entries, 0, "a", -1, "MINUS<1>");
    readable.setEnumEntry(entries, 1, "b", 3, "THREE 'x'\t\xc3\xa9");
    checkDocument(xml, offered);
}

}  // namespace
}  // namespace qvex::test
