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
// it had, and writes only values the setters took. Both hold the applet
// lock; the setters and getters they call never enter the set and get
// entries.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/FgQdxWrapperImpl.h"
#include "handlers/Binding.h"
#include "handlers/Rehearsal.h"
#include "handlers/Status.h"
#include "handlers/ValueTable.h"
#include "handlers/simulator/Simulator.h"
#include "persistence/ConfigFileParser.h"

namespace qvex {

using applet::ConfigCheckKind;
using applet::ConfigKeyDef;
using applet::ConfigRead;
using applet::ConfigType;
using templates::platform::CriticalSectionGuard;

namespace {

// Room for a text a getter writes; a longer one is cut there.
constexpr std::size_t kTextRoom = 4096;

using ConfigValue = std::variant<std::int32_t, std::int64_t, double, std::string>;

// The getter of a key with its output preset, as a getter that has nothing to
// report may leave it. Throws the getter's status code; a binding whose
// getter does not have the key's form counts as a getter without a value.
ConfigValue savedValue(handlers::Port& p, const ConfigKeyDef& key) {
    const auto& get = key.binding->get;
    switch (key.type) {
        case ConfigType::Int32:
            if (const auto* f = std::get_if<handlers::GetInt32>(&get)) {
                std::int32_t value = 0;
                (*f)(p, &value);
                return value;
            }
            break;
        case ConfigType::Int64:
            if (const auto* f = std::get_if<handlers::GetInt64>(&get)) {
                std::uint64_t value = 0;
                (*f)(p, &value);
                return static_cast<std::int64_t>(value);
            }
            break;
        case ConfigType::Double:
            if (const auto* f = std::get_if<handlers::GetDouble>(&get)) {
                double value = 0.0;
                (*f)(p, &value);
                return value;
            }
            break;
        case ConfigType::Text:
            if (const auto* f = std::get_if<handlers::GetText>(&get)) {
                std::string text(kTextRoom, '\0');
                (*f)(p, text.data(), text.size());
                text.resize(std::strlen(text.c_str()));
                return text;
            }
            break;
    }
    raise(FG_ERROR_INVALID_ARGUMENT);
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
bool passesCheck(const handlers::Port& p, const applet::ConfigCheck& check,
                 const ConfigValue& value) {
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
            return integer != nullptr &&
                   findRow(applet::valueTable(check.table, static_cast<std::int32_t>(p.index)),
                           *integer) != nullptr;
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
std::optional<ConfigValue> fieldValue(PortParameters& record, const ConfigKeyDef& key) {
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

void storeInField(PortParameters& record, const ConfigKeyDef& key, const ConfigValue& value) {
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
Status applyWithSetter(handlers::Port& p, const ConfigKeyDef& key, const ConfigValue& value) {
    const auto& set = key.binding->set;
    try {
        if (const auto* f = std::get_if<handlers::SetInt32>(&set)) {
            if (const auto* v = std::get_if<std::int32_t>(&value)) {
                return (*f)(p, *v, false);
            }
        } else if (const auto* g = std::get_if<handlers::SetDouble>(&set)) {
            if (const auto* v = std::get_if<double>(&value)) {
                return (*g)(p, *v, false);
            }
        } else if (const auto* h = std::get_if<handlers::SetText>(&set)) {
            if (const auto* v = std::get_if<std::string>(&value)) {
                return (*h)(p, v->c_str(), false);
            }
        }
    } catch (const StatusCode& s) {
        return s.code;
    }
    return FG_ERROR_INVALID_ARGUMENT;
}

// One port's share of a load: the value of each key of the list, none for a
// key the load does not hand over.
using PortValues = std::span<const std::optional<ConfigValue>>;
// A key a setter refused, with its code.
using Refusal = std::pair<std::size_t, Status>;

// Both passes over the values a load hands over. Returns the refusals.
std::vector<Refusal> runPasses(handlers::Port& p, std::span<const ConfigKeyDef> keys,
                               PortValues values) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        const auto& value = values[k];
        // A value its setter would refuse on its own never reaches the
        // record, where another setter's apply could take it up.
        if (value && readsInPass1(key.read) && key.field != nullptr &&
            passesCheck(p, key.check, *value)) {
            storeInField(p.values, key, *value);
        }
    }
    // The select mode's setter applies the stored width; in frame-rate
    // mode the stored rate, too.
    handlers::adoptStoredFrameRate(p);
    std::vector<Refusal> refusals;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (values[k] && readsInPass2(keys[k].read)) {
            if (const Status status = applyWithSetter(p, keys[k], *values[k])) {
                refusals.emplace_back(k, status);
            }
        }
    }
    return refusals;
}

// Whether a file's value is what the port's getter reports, as a save
// writes it (doubles to twelve significant digits).
bool reportsValue(handlers::Port& p, const ConfigKeyDef& key, const ConfigValue& value) {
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

// The keys that pass 1 alone reads, after a rehearsal of both passes that
// refused nothing: each value its own setter takes there, on a copy of that
// state, counts as taken. So does a value the port's parameter information
// shows read-only there, as long as it is the one the getter reports: a
// rate the select mode derives, which the applet saves as it reports it and
// which no setter applies in that mode. A value the key held before the
// load needs no judging: keeping it is what a refusal would do.
std::vector<Refusal> judgePassOneKeys(handlers::Rehearsal& rehearsal, std::uint32_t port,
                                      std::span<const ConfigKeyDef> keys, PortValues values,
                                      PortValues before) {
    handlers::Port p = rehearsal.port(port);
    std::vector<Refusal> refusals;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        if (!values[k] || key.read != ConfigRead::Pass1 ||
            std::holds_alternative<std::monostate>(key.binding->set) || before[k] == values[k]) {
            continue;
        }
        handlers::Rehearsal judge(static_cast<handlers::AppletServices&>(rehearsal));
        handlers::Port trial = judge.port(port);
        const Status status = applyWithSetter(trial, key, *values[k]);
        if (status == 0) {
            continue;
        }
        const auto id = rehearsal.registry().idOf(key.name);
        const ParameterInfoNode* node = id ? p.node(*id) : nullptr;
        const bool readOnly = node != nullptr && (node->access & 2) == 0;
        if (!readOnly || !reportsValue(p, key, *values[k])) {
            refusals.emplace_back(k, status);
        }
    }
    return refusals;
}

}  // namespace

void FgQdxWrapperImpl::saveConfiguration(Fg_ConfigFileParser& parser) {
    CriticalSectionGuard guard(&lock_);
    for (std::int32_t index = 0; index < description_.portCount; ++index) {
        const auto portIndex = static_cast<std::uint32_t>(index);
        parser.writePortSection(portIndex);
        handlers::Port p = port(portIndex);
        for (const auto& key : description_.configKeys) {
            try {
                writeKey(parser, key.name, savedValue(p, key));
            } catch (const StatusCode&) {
                // A value the design cannot give leaves its key out.
            }
        }
    }
}

bool FgQdxWrapperImpl::loadConfiguration(Fg_ConfigFileParser& parser) {
    CriticalSectionGuard guard(&lock_);
    const auto& keys = description_.configKeys;
    const auto ports = static_cast<std::size_t>(description_.portCount);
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
    // Setters change limits and access of the parameter information, as in
    // the set entry.
    const std::lock_guard<ParameterInfoLock> info(getParameterInfoLock());
    for (std::size_t index = 0; index < ports; ++index) {
        const auto portIndex = static_cast<std::uint32_t>(index);
        const std::span<std::optional<ConfigValue>> portValues(values.data() + index * keys.size(),
                                                               keys.size());
        const auto logRefusal = [&](const Refusal& refusal) {
            if (logEnabled(4)) {
                log(4, std::string("configuration file: SDK parameter '") +
                           keys[refusal.first].name + "' on process " + std::to_string(index) +
                           " refused its value: " + std::to_string(refusal.second));
            }
        };
        std::vector<std::optional<ConfigValue>> before(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (portValues[k]) {
                before[k] = fieldValue(record(portIndex), keys[k]);
            }
        }
        // Each round that refuses a value leaves that key out of the next,
        // so the rounds end; the last one refused nothing.
        for (;;) {
            handlers::Rehearsal rehearsal(*this);
            handlers::Port trial = rehearsal.port(portIndex);
            auto refusals = runPasses(trial, keys, portValues);
            if (refusals.empty()) {
                refusals = judgePassOneKeys(rehearsal, portIndex, keys, portValues, before);
            }
            if (refusals.empty()) {
                break;
            }
            for (const auto& refusal : refusals) {
                logRefusal(refusal);
                portValues[refusal.first].reset();
            }
        }
        handlers::Port p = port(portIndex);
        // What the rehearsal took, the board takes too, unless it refuses a
        // write: that key keeps its value from before the load.
        for (const auto& refusal : runPasses(p, keys, portValues)) {
            logRefusal(refusal);
            if (const auto& old = before[refusal.first]) {
                storeInField(p.values, keys[refusal.first], *old);
            }
        }
    }
    return true;
}

}  // namespace qvex
