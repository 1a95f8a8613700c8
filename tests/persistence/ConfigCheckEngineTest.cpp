// The checks a configuration load makes before it stores a value come from
// the applet's description (tables, fixed limits, steps). They must never be
// stricter than the parameter's setter: a value just outside them is one
// that the setter refuses too, on every port. Built once per applet with
// its generated sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "EngineApplet.h"
#include "handlers/ValueTable.h"

namespace qvex::test {
namespace {

using applet::ConfigCheckKind;
using applet::ConfigKeyDef;
using applet::ConfigRead;

using Probe = std::variant<std::int32_t, double>;

// Values just outside what the key's check lets through.
std::vector<Probe> probesOf(const ConfigKeyDef& key, std::uint32_t port) {
    const auto& c = key.check;
    std::vector<Probe> probes;
    probes.reserve(4);
    switch (c.kind) {
        case ConfigCheckKind::None:
            break;
        case ConfigCheckKind::Table: {
            // Next to the lowest and the highest row.
            const auto rows = applet::valueTable(c.table, static_cast<std::int32_t>(port));
            std::int32_t lowest = rows.front().value;
            std::int32_t highest = lowest;
            for (const auto& row : rows) {
                lowest = std::min(lowest, row.value);
                highest = std::max(highest, row.value);
            }
            probes.push_back(lowest - 1);
            probes.push_back(highest + 1);
            break;
        }
        case ConfigCheckKind::Unsigned:
        case ConfigCheckKind::Signed: {
            const double low = c.kind == ConfigCheckKind::Unsigned ? 0.0 : -2147483648.0;
            const double high = c.kind == ConfigCheckKind::Unsigned ? 4294967295.0 : 2147483647.0;
            const auto probe = [&](double v) {
                probes.push_back(static_cast<std::int32_t>(static_cast<std::int64_t>(v)));
            };
            if (c.hasMinimum && c.minimum > low) {
                probe(c.minimum - 1);
            }
            if (c.hasMaximum && c.maximum < high) {
                probe(c.maximum + 1);
            }
            if (c.quantum > 1) {
                probe((c.hasMinimum ? c.minimum : 0.0) + c.quantum + 1);
            }
            break;
        }
        case ConfigCheckKind::Real:
            if (c.hasMinimum) {
                probes.push_back(std::nextafter(c.minimum, -HUGE_VAL));
            }
            if (c.hasMaximum) {
                probes.push_back(std::nextafter(c.maximum, HUGE_VAL));
            }
            break;
    }
    return probes;
}

std::string text(const Probe& p) {
    return std::visit([](auto v) { return std::to_string(v); }, p);
}

class ConfigCheckEngineTest : public AppletTest {};

TEST_F(ConfigCheckEngineTest, SettersRefuseWhatTheLoadsChecksKeepOut) {
    EngineApplet applet;
    ASSERT_EQ(applet.status(), 0);
    const auto& description = applet->description();
    std::size_t probed = 0;
    for (std::uint32_t port = 0; port < static_cast<std::uint32_t>(description.portCount); ++port) {
        for (const auto& key : description.configKeys) {
            if (key.field == nullptr) {
                continue;
            }
            for (const auto& probe : probesOf(key, port)) {
                SCOPED_TRACE(std::string(key.name) + "=" + text(probe) + " on port " +
                             std::to_string(port));
                auto p = applet.port(port);
                const auto& set = key.binding->set;
                const std::int32_t status = outcomeOf([&]() -> Status {
                    if (const auto* f = std::get_if<handlers::SetInt32>(&set)) {
                        return (*f)(p, std::get<std::int32_t>(probe), false);
                    }
                    return std::get<handlers::SetDouble>(set)(p, std::get<double>(probe), false);
                });
                EXPECT_NE(status, 0);
                ++probed;
            }
        }
    }
    // Tables, fixed limits and steps of every family were probed.
    EXPECT_GT(probed, 60u);
}

}  // namespace
}  // namespace qvex::test
