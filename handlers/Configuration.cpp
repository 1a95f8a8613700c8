// The port sections of configuration files, driven by the applet's key list:
// a save writes each key's value as the port's getter gives it; a load reads
// every key of every port first and stores nothing unless all of them could
// be read, then per port stores the values that pass their parameter's
// context-free check in the record (pass 1) and hands them to the setters
// (pass 2), so that each setter checks against the file's other values.
// The passes are rehearsed first, on copies, until no setter refuses a value
// that is left: a refused value would stay in the record, where another
// setter's apply takes it up and writes it to the design. So a load leaves
// every key with the file's value, taken by its own setter, or with the one
// it had, and writes only values the setters took. The caller holds the
// applet lock; the setters and getters called here never enter the set and
// get entries.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "handlers/Binding.h"
#include "handlers/Configuration.h"
#include "handlers/Contract.h"
#include "handlers/Rehearsal.h"
#include "handlers/ValueTable.h"
#include "handlers/simulator/Simulator.h"
#include "persistence/ConfigFileParser.h"
#include "registry/ParameterRegistry.h"
#include "registry/Status.h"

namespace qvex::handlers {

using applet::ConfigCheckKind;
using applet::ConfigKeyDef;
using applet::ConfigRead;
using applet::ConfigType;

namespace {

// Room for a text a getter writes; a longer one is cut there.
constexpr std::size_t kTextRoom = 4096;

using ConfigValue = std::variant<std::int32_t, std::int64_t, double, std::string>;

// Whether a getter has the form of a key's value type.
bool hasForm(const Getter& getter, ConfigType type) {
    switch (type) {
        case ConfigType::Int32:
            return std::holds_alternative<GetInt32>(getter);
        case ConfigType::Int64:
            return std::holds_alternative<GetInt64>(getter);
        case ConfigType::Double:
            return std::holds_alternative<GetDouble>(getter);
        case ConfigType::Text:
            return std::holds_alternative<GetText>(getter);
    }
    return false;
}

// The getter of a key with its output preset, as a getter that has nothing to
// report may leave it. Throws the getter's status code; a binding whose
// getter does not have the key's form counts as a getter without a value.
ConfigValue savedValue(Port& p, const ConfigKeyDef& key) {
    const auto& getter = key.binding->get;
    if (!hasForm(getter, key.type)) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    switch (key.type) {
        case ConfigType::Int32: {
            std::int32_t value = 0;
            get(p, getter, &value, 0);
            return value;
        }
        case ConfigType::Int64: {
            std::uint64_t value = 0;
            get(p, getter, &value, 0);
            return static_cast<std::int64_t>(value);
        }
        case ConfigType::Double: {
            double value = 0.0;
            get(p, getter, &value, 0);
            return value;
        }
        case ConfigType::Text:
            break;
    }
    std::string text(kTextRoom, '\0');
    get(p, getter, text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    return text;
}

void writeKey(Fg_ConfigFileParser& parser, const char* key, const ConfigValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                parser.writeConfigFileIntKey(key, v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                parser.writeConfigFileUInt64Key(key, v);
            } else if constexpr (std::is_same_v<T, double>) {
                parser.wrtiteConfigFileDoubleKey(key, v);
            } else {
                parser.writeConfigFile(key, v);
            }
        },
        value);
}

bool readsInPass1(ConfigRead read) {
    return read == ConfigRead::Pass1 || read == ConfigRead::Both;
}
bool readsInPass2(ConfigRead read) {
    return read == ConfigRead::Pass2 || read == ConfigRead::Both;
}

// The value of a key in a port's section; none where a value is missing or
// no number of the key's type.
std::optional<ConfigValue> readKey(Fg_ConfigFileParser& parser, std::uint32_t port,
                                   const ConfigKeyDef& key) {
    std::int32_t result = Fg_ConfigFileParser::kReadFailed;
    ConfigValue value;
    switch (key.type) {
        case ConfigType::Int32: {
            std::int32_t v = 0;
            result = parser.parsePortIntKey(port, key.name, v);
            value = v;
            break;
        }
        case ConfigType::Double: {
            double v = 0.0;
            result = parser.parsePortDoubleKey(port, key.name, v);
            value = v;
            break;
        }
        case ConfigType::Text: {
            std::string v;
            result = parser.parsePortStringKey(port, key.name, v);
            value = std::move(v);
            break;
        }
        case ConfigType::Int64:
            break;  // read-outs only: never loaded
    }
    if (result != 0) {
        return std::nullopt;
    }
    return value;
}

// The checks of the key's setter that need no other value: a row of its
// table, the limits no run-time value changes, its quantum, a finite number.
bool passesCheck(const Port& p, const applet::ConfigCheck& check, const ConfigValue& value) {
    const auto* integer = std::get_if<std::int32_t>(&value);
    const auto* real = std::get_if<double>(&value);
    const auto within = [&](double v) {
        return (!check.hasMinimum || v >= check.minimum) &&
               (!check.hasMaximum || v <= check.maximum);
    };
    switch (check.kind) {
        case ConfigCheckKind::None:
            return real == nullptr || std::isfinite(*real);
        case ConfigCheckKind::Table:
            return integer != nullptr && checkPortTable(p, check.table, *integer) == 0;
        case ConfigCheckKind::Unsigned: {
            if (integer == nullptr) {
                return false;
            }
            const auto v = static_cast<std::uint32_t>(*integer);
            return within(static_cast<double>(v)) && v % check.quantum == 0;
        }
        case ConfigCheckKind::Signed:
            return integer != nullptr && within(static_cast<double>(*integer)) &&
                   *integer % static_cast<std::int32_t>(check.quantum) == 0;
        case ConfigCheckKind::Real:
            return real != nullptr && std::isfinite(*real) && within(*real);
    }
    return false;
}

// What the record field of a key holds; none for a key without a field.
std::optional<ConfigValue> fieldValue(PortRecord& record, const ConfigKeyDef& key) {
    if (key.field == nullptr) {
        return std::nullopt;
    }
    return std::visit(
        [](auto field) -> std::optional<ConfigValue> {
            if constexpr (std::is_pointer_v<decltype(field)>) {
                return ConfigValue(*field);
            } else {
                return std::nullopt;
            }
        },
        key.field(record));
}

void storeInField(PortRecord& record, const ConfigKeyDef& key, const ConfigValue& value) {
    std::visit(
        [&](auto field) {
            if constexpr (std::is_pointer_v<decltype(field)>) {
                using T = std::remove_pointer_t<decltype(field)>;
                if (const auto* v = std::get_if<T>(&value)) {
                    *field = *v;
                }
            }
        },
        key.field(record));
}

// The setter's outcome: 0, a refusal, or the code of a failure it returned
// or threw.
Status applyWithSetter(Port& p, const ConfigKeyDef& key, const ConfigValue& value) {
    const Value argument = std::visit(
        [](const auto& v) -> Value {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                return v.c_str();
            } else {
                return v;
            }
        },
        value);
    try {
        return set(p, key.binding->set, argument, false);
    } catch (const StatusCode& s) {
        return s.code;
    }
}

// What families do between the passes, in order, once pass 1 has stored
// the values: the simulator takes the stored frame rate as the one its
// select mode's setter applies, so that the file's rate is not lost.
constexpr void (*kAfterStoring[])(const Port&) noexcept = {adoptStoredFrameRate};

// One port's share of a load: the value of each key of the list, none for a
// key the load does not hand over.
using PortValues = std::span<const std::optional<ConfigValue>>;
// A key a setter refused, with its code.
using Refusal = std::pair<std::size_t, Status>;

// Both passes over the values a load hands over, on a port whose keys held
// `before` when the load began. Returns the refusals.
std::vector<Refusal> runPasses(Port& p, std::span<const ConfigKeyDef> keys, PortValues values,
                               PortValues before) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        const auto& value = values[k];
        // A value its setter would refuse on its own never reaches the
        // record, where another setter's apply could take it up.
        if (value && readsInPass1(key.read) && key.field != nullptr &&
            passesCheck(p, key.check, *value)) {
            storeInField(p.record, key, *value);
        }
    }
    for (const auto step : kAfterStoring) {
        step(p);
    }
    std::vector<Refusal> refusals;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (values[k] && readsInPass2(keys[k].read)) {
            if (const Status status = applyWithSetter(p, keys[k], *values[k])) {
                refusals.emplace_back(k, status);
            }
        }
    }
    // A setter that refused its value while a key after it still held the
    // value from before the load is asked again once the rest is applied,
    // so that the file's values are judged against each other, not against
    // the order of its keys. Where no refused key is taken any more, each
    // one's record field goes back to the value it had before the load,
    // and they are asked once more: the setters check some values against
    // the record and others against the design, and a refused value in the
    // record can hold back what it needs first (a rate the generator does
    // not run yet holds back the shorter delay and width that let it run).
    // Every round takes a key or puts a field back, so the rounds end; a
    // load that refuses nothing never gets here.
    std::vector<bool> putBack;
    while (!refusals.empty()) {
        std::vector<Refusal> still;
        for (const auto& [k, refused] : refusals) {
            if (const Status status = applyWithSetter(p, keys[k], *values[k])) {
                still.emplace_back(k, status);
            }
        }
        const bool took = still.size() < refusals.size();
        refusals = std::move(still);
        if (took) {
            continue;
        }
        bool anyPutBack = false;
        putBack.resize(keys.size());
        for (const auto& [k, refused] : refusals) {
            if (!putBack[k]) {
                if (const auto& old = before[k]) {
                    putBack[k] = true;
                    anyPutBack = true;
                    storeInField(p.record, keys[k], *old);
                }
            }
        }
        if (!anyPutBack) {
            break;
        }
    }
    return refusals;
}

// Whether a file's value is what the port's getter reports, as a save
// writes it (doubles to twelve significant digits).
bool reportsValue(Port& p, const ConfigKeyDef& key, const ConfigValue& value) {
    try {
        const ConfigValue reported = savedValue(p, key);
        const auto* a = std::get_if<double>(&reported);
        const auto* b = std::get_if<double>(&value);
        if (a != nullptr && b != nullptr) {
            return std::fabs(*a - *b) <= 1e-11 * std::max(std::fabs(*a), std::fabs(*b));
        }
        return reported == value;
    } catch (const StatusCode&) {
        return false;
    }
}

// A value of the file that only pass 1 reads and that a setter can judge.
bool judgeablePassOneValue(const ConfigKeyDef& key, const std::optional<ConfigValue>& value) {
    return value && key.read == ConfigRead::Pass1 && present(key.binding->set);
}

// The keys that pass 1 alone reads, after a rehearsal of both passes that
// refused nothing: each value its own setter takes there, on a copy of that
// state, counts as taken. So does a value the port's parameter information
// shows read-only there, as long as it is the one the getter reports: a
// rate the select mode derives, which the applet saves as it reports it and
// which no setter applies in that mode. A value the key held before the
// load and still holds after the rehearsal needs no judging: keeping it is
// what a refusal would do. One that another setter changed on the way does.
std::vector<Refusal> judgePassOneKeys(Rehearsal& rehearsal, std::uint32_t port,
                                      std::span<const ConfigKeyDef> keys, PortValues values,
                                      PortValues before) {
    Port p = rehearsal.port(port);
    std::vector<Refusal> refusals;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        if (!judgeablePassOneValue(key, values[k]) ||
            (before[k] == values[k] && fieldValue(p.record, key) == values[k])) {
            continue;
        }
        Rehearsal judge(rehearsal.context());
        Port trial = judge.port(port);
        const Status status = applyWithSetter(trial, key, *values[k]);
        if (status == 0) {
            continue;
        }
        const auto id = rehearsal.context().registry.idOf(key.name);
        const ParameterInfoNode* node = id ? p.node(*id) : nullptr;
        const bool readOnly = node != nullptr && (node->access & 2) == 0;
        if (!readOnly || !reportsValue(p, key, *values[k])) {
            refusals.emplace_back(k, status);
        }
    }
    return refusals;
}

// The keys that pass 1 alone reads whose value their own setter refuses in
// the state the file's other values give: each one changed by the file is
// left out of a rehearsal of both passes, and its setter is asked there.
// Where the end state refuses a value of pass 1, one of these may have come
// in through another setter's apply of the record at that value's cost (the
// simulator's select mode applies the stored width, in whole clocks, and
// lowers the stored line rate to fit it); its own refusal is the one that
// stands.
std::vector<Refusal> passOneKeysTheRestRefuses(Context& context, std::uint32_t port,
                                               std::span<const ConfigKeyDef> keys,
                                               PortValues values, PortValues before) {
    std::vector<Refusal> refusals;
    std::vector<std::optional<ConfigValue>> rest(values.begin(), values.end());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        if (!judgeablePassOneValue(key, values[k]) || before[k] == values[k]) {
            continue;
        }
        rest[k].reset();
        Rehearsal rehearsal(context);
        Port trial = rehearsal.port(port);
        runPasses(trial, keys, rest, before);
        if (const Status status = applyWithSetter(trial, key, *values[k])) {
            refusals.emplace_back(k, status);
        }
        rest[k] = values[k];
    }
    return refusals;
}

}  // namespace

void saveConfiguration(Context& context, Fg_ConfigFileParser& parser) {
    for (std::int32_t index = 0; index < context.description.portCount; ++index) {
        const auto portIndex = static_cast<std::uint32_t>(index);
        parser.writePortSection(portIndex);
        Port p = portOf(context, portIndex);
        for (const auto& key : context.description.configKeys) {
            try {
                writeKey(parser, key.name, savedValue(p, key));
            } catch (const StatusCode&) {
                // A value the design cannot give leaves its key out.
            }
        }
    }
}

bool loadConfiguration(Context& context, Fg_ConfigFileParser& parser) {
    const auto& keys = context.description.configKeys;
    const auto ports = static_cast<std::size_t>(context.description.portCount);
    // Every value first: a key missing from its own port's section, or a
    // value that is no number of its type, rejects the file before anything
    // changed.
    std::vector<std::optional<ConfigValue>> values(ports * keys.size());
    for (std::size_t index = 0; index < ports; ++index) {
        const auto portIndex = static_cast<std::uint32_t>(index);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const auto& key = keys[k];
            if (key.read == ConfigRead::Save) {
                continue;
            }
            if (!parser.hasPortKey(portIndex, key.name)) {
                if (key.optional) {
                    continue;
                }
                return false;
            }
            auto& value = values[index * keys.size() + k];
            value = readKey(parser, portIndex, key);
            if (!value) {
                return false;
            }
        }
    }
    for (std::size_t index = 0; index < ports; ++index) {
        const auto portIndex = static_cast<std::uint32_t>(index);
        const std::span<std::optional<ConfigValue>> portValues(values.data() + index * keys.size(),
                                                               keys.size());
        const auto logRefusal = [&](const Refusal& refusal) {
            context.log(4, std::string("configuration file: SDK parameter '") +
                               keys[refusal.first].name + "' on process " + std::to_string(index) +
                               " refused its value: " + std::to_string(refusal.second));
        };
        std::vector<std::optional<ConfigValue>> before(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (portValues[k]) {
                before[k] = fieldValue(context.state.records[index], keys[k]);
            }
        }
        // Each round that refuses a value leaves that key out of the next,
        // so the rounds end; the last one refused nothing.
        for (;;) {
            Rehearsal rehearsal(context);
            Port trial = rehearsal.port(portIndex);
            auto refusals = runPasses(trial, keys, portValues, before);
            if (refusals.empty()) {
                refusals = judgePassOneKeys(rehearsal, portIndex, keys, portValues, before);
                if (!refusals.empty()) {
                    if (auto culprits =
                            passOneKeysTheRestRefuses(context, portIndex, keys, portValues, before);
                        !culprits.empty()) {
                        refusals = std::move(culprits);
                    }
                }
            }
            if (refusals.empty()) {
                break;
            }
            for (const auto& refusal : refusals) {
                logRefusal(refusal);
                portValues[refusal.first].reset();
            }
        }
        Port p = portOf(context, portIndex);
        // What the rehearsal took, the board takes too, unless it refuses a
        // write: that key keeps its value from before the load.
        for (const auto& refusal : runPasses(p, keys, portValues, before)) {
            logRefusal(refusal);
            if (const auto& old = before[refusal.first]) {
                storeInField(p.record, keys[refusal.first], *old);
            }
        }
    }
    return true;
}

}  // namespace qvex::handlers
