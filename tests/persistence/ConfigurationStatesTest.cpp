// A saved configuration loads whole into an applet in any state: a value is
// judged against the other values of its file, not against what the applet
// held before the load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigurationFixture.h"

namespace qvex::test {
namespace {

constexpr double kNotRead = -1.0;

double getDouble(StartedApplet& applet, const char* name, std::uint32_t port) {
    double value = kNotRead;
    const std::int32_t id = applet->Fg_getParameterIdByName(applet.handle(), name);
    EXPECT_EQ(
        applet->Fg_getParameterWithType(applet.handle(), id, &value, port, FG_PARAM_TYPE_DOUBLE), 0)
        << name;
    return value;
}

// The frame rate's setter runs before the delay's: against the delay the
// applet held, the file's rate does not fit, against the file's own delay it
// does.
TEST_F(ConfigurationTest, AValueThatFitsItsFilesOtherValuesIsTakenWhateverTheAppletHeld) {
    start("Tarvik");
    ASSERT_EQ(set({"FG_TRIGGER_FRAMESPERSECOND", 1000.0}, 0), 0);
    const std::string file = saved("file.grc");
    ASSERT_EQ(set({"FG_TRIGGER_FRAMESPERSECOND", 1.0}, 0), 0);
    ASSERT_EQ(set({"FG_TRIGGER_PULSEFORMGEN0_DELAY", 100000.0}, 0), 0);
    // Loaded in its file's order, the rate would meet the held delay first.
    ASSERT_EQ(set({"FG_TRIGGER_FRAMESPERSECOND", 1000.0}, 0), FG_ERROR_RATE_NOT_ATTAINABLE);
    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
    sim::logrelay::clearMessages();
    ASSERT_EQ(load("file.grc"), 0);
    EXPECT_EQ(getDouble(*applet_, "FG_TRIGGER_FRAMESPERSECOND", 0), 1000.0);
    EXPECT_NEAR(getDouble(*applet_, "FG_TRIGGER_PULSEFORMGEN0_DELAY", 0), 0.008, 1e-9);
    EXPECT_EQ(saved("after.grc"), file);
    EXPECT_EQ(logTexts("qvex.wrapper.Tarvik", 4), std::vector<std::string>{});
}

// Neither the generator's delay nor its width fits the file's rate while
// the other still has the value the applet held, and the rate does not fit
// them until both are in: the file's values come back all the same.
TEST_F(ConfigurationTest, ValuesThatOnlyFitTogetherAreTakenTogether) {
    start("Tarvik");
    ASSERT_EQ(set({"FG_TRIGGER_FRAMESPERSECOND", 1000.0}, 0), 0);
    const std::string file = saved("file.grc");
    ASSERT_EQ(set({"FG_TRIGGER_FRAMESPERSECOND", 1.0}, 0), 0);
    ASSERT_EQ(set({"FG_TRIGGER_PULSEFORMGEN0_DELAY", 400000.0}, 0), 0);
    ASSERT_EQ(set({"FG_TRIGGER_PULSEFORMGEN0_WIDTH", 500000.0}, 0), 0);
    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
    sim::logrelay::clearMessages();
    ASSERT_EQ(load("file.grc"), 0);
    EXPECT_EQ(saved("after.grc"), file);
    EXPECT_EQ(logTexts("qvex.wrapper.Tarvik", 4), std::vector<std::string>{});
}

// ---- random states ---------------------------------------------------------------------

// A key of a port's section: the port and the key's name.
using PortKey = std::pair<std::uint32_t, std::string>;

// Families whose values are one whole: a value held on a port can move the
// others of its family there. The sensor and region with the pixel format
// the buffer's room depends on; the camera simulator's sizes, gaps, rates
// and select mode.
const std::set<std::string> kFamilies[] = {
    {"FG_PIXELFORMAT", "FG_VANTAGEPOINT", "FG_SENSORWIDTH", "FG_SENSORHEIGHT", "FG_WIDTH",
     "FG_HEIGHT", "FG_XOFFSET", "FG_YOFFSET"},
    {"FG_CAMERASIMULATOR_WIDTH", "FG_CAMERASIMULATOR_LINE_GAP", "FG_CAMERASIMULATOR_HEIGHT",
     "FG_CAMERASIMULATOR_FRAME_GAP", "FG_CAMERASIMULATOR_SELECT_MODE",
     "FG_CAMERASIMULATOR_PIXEL_FREQUENCY", "FG_CAMERASIMULATOR_LINERATE",
     "FG_CAMERASIMULATOR_FRAMERATE"},
};

// A number the parameter's information allows, or one just around its
// limits: its limits themselves, one spread evenly over them, or a small
// step above the minimum, so that long ranges give plausible numbers too.
// Doubles keep six significant digits, which a save writes back exactly.
Value candidate(const ParameterInfoNode& node, std::mt19937& random) {
    const auto pick = [&](double lo, double hi) {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0:
                return lo;
            case 1:
                return hi;
            case 2:
                return std::uniform_real_distribution<double>(lo, hi)(random);
            default: {
                const double magnitude = std::uniform_real_distribution<double>(-2.0, 5.0)(random);
                return std::min(hi, lo + std::pow(10.0, magnitude));
            }
        }
    };
    const auto integer = [&](std::int64_t lo, std::int64_t hi, std::int64_t step) {
        auto v = static_cast<std::int64_t>(
            std::llround(pick(static_cast<double>(lo), static_cast<double>(hi))));
        if (step > 1) {
            v = lo + (v - lo) / step * step;
        }
        return static_cast<std::int32_t>(std::clamp(v, lo, hi));
    };
    switch (node.kind) {
        case PARAMETER_INFO_ENUMERATION: {
            const auto& e = node.value.enumeration;
            return e.entryValues[std::uniform_int_distribution<std::int32_t>(
                0, e.entryCount - 1)(random)];
        }
        case PARAMETER_INFO_UINT32: {
            const auto& l = node.value.int32Limits;
            return integer(
                static_cast<std::uint32_t>(l.minimum),
                std::min<std::int64_t>(static_cast<std::uint32_t>(l.maximum), 0x7FFFFFFF), l.step);
        }
        case PARAMETER_INFO_INT32: {
            const auto& l = node.value.int32Limits;
            return integer(l.minimum, l.maximum, l.step);
        }
        default: {
            const auto& l = node.value.doubleLimits;
            std::ostringstream text;
            text.imbue(std::locale::classic());
            text << std::setprecision(6) << pick(l.minimum, l.maximum);
            std::istringstream in(text.str());
            in.imbue(std::locale::classic());
            double v = 0.0;
            in >> v;
            return v;
        }
    }
}

bool isNumber(const ParameterInfoNode& node) {
    return node.kind == PARAMETER_INFO_ENUMERATION || node.kind == PARAMETER_INFO_UINT32 ||
           node.kind == PARAMETER_INFO_INT32 || node.kind == PARAMETER_INFO_DOUBLE;
}

// The value text of a key's line in a port's section.
std::string valueText(const std::string& file, std::uint32_t port, const std::string& key) {
    const auto line = lineOf(file, port, key);
    const auto begin = line.find('=') + 1;
    return line.substr(begin, line.rfind(';') - begin);
}

class AnyState : public ConfigurationTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string logger() const { return "qvex.wrapper." + GetParam(); }

    // The parameter-information record of a key on its port, or null.
    const ParameterInfoNode* info(const PortKey& key) {
        const auto id = (*applet_)->Fg_getParameterIdByName(h(), key.second.c_str());
        return infoRecord(*applet_, key.first, id);
    }

    // The keys of the file that a load reads, whose value is a number on
    // every port: without its line, the load rejects the file.
    std::vector<PortKey> numericKeys(const std::string& file) {
        std::vector<PortKey> numeric;
        for (const auto& key : keysOf(file)) {
            std::string without = file;
            for (std::uint32_t port = 0; port < ports(); ++port) {
                without = replaced(without, lineOf(file, port, key) + "\n", "");
            }
            if (loadText(without) != FG_ERROR_CONFIG_REJECTED) {
                continue;
            }
            for (std::uint32_t port = 0; port < ports(); ++port) {
                if (const auto* node = info({port, key}); node != nullptr && isNumber(*node)) {
                    numeric.emplace_back(port, key);
                }
            }
        }
        return numeric;
    }

    // Drives the started applet with sets of random numbers until it has
    // taken `count` of them (or a bounded number of tries ran out).
    void drive(const std::vector<PortKey>& keys, std::mt19937& random, std::size_t count) {
        std::size_t taken = 0;
        for (std::size_t tries = 0; taken < count && tries < count * 20; ++tries) {
            const auto& key =
                keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)];
            const auto* node = info(key);
            if (node == nullptr || (node->access & 2) == 0) {
                continue;
            }
            if (set({key.second.c_str(), candidate(*node, random)}, key.first) == 0) {
                ++taken;
            }
        }
        EXPECT_EQ(taken, count);
    }

    // Whether the key's setter takes the key's value in the file, in the
    // applet's state now.
    bool takes(const std::string& file, const PortKey& key) {
        const auto& [port, name] = key;
        std::istringstream in(valueText(file, port, name));
        in.imbue(std::locale::classic());
        Value value;
        if (info(key)->kind == PARAMETER_INFO_DOUBLE) {
            double v = 0.0;
            in >> v;
            value = v;
        } else {
            std::int64_t v = 0;
            in >> v;
            value = static_cast<std::int32_t>(v);
        }
        return set({name.c_str(), value}, port) == 0;
    }

    // The keys whose value in the saved file their own setter refuses when
    // set again in the state that saved it: the file cannot bring them back.
    std::set<PortKey> heldValues(const std::string& file, const std::vector<PortKey>& keys) {
        std::set<PortKey> held;
        for (const auto& key : keys) {
            if ((info(key)->access & 2) != 0 && !takes(file, key)) {
                held.insert(key);
            }
        }
        return held;
    }

    // Loads the file into the started applet. Returns what the load left
    // different from the file or logged as refused, but for the held values
    // and what derives from them: on a port where a value was held, the rest
    // of its family, and any key whose own setter still refuses the file's
    // value in the state the load left.
    std::vector<std::string> loadAndCompare(const std::string& file,
                                            const std::vector<PortKey>& keys,
                                            const std::set<PortKey>& held) {
        sim::logrelay::clearMessages();
        EXPECT_EQ(load("file.grc"), 0);
        const std::string after = saved("after.grc");
        std::map<PortKey, std::string> suspects;
        for (const auto& [port, key] : keys) {
            if (!held.contains({port, key}) &&
                lineOf(after, port, key) != lineOf(file, port, key)) {
                suspects[{port, key}] =
                    lineOf(file, port, key) + " loaded as " + lineOf(after, port, key);
            }
        }
        for (const auto& text : logTexts(logger(), 4)) {
            const auto begin = text.find('\'') + 1;
            const auto key = text.substr(begin, text.find('\'', begin) - begin);
            const auto at = text.find("on process ");
            const auto port = static_cast<std::uint32_t>(
                at == std::string::npos ? 99 : std::stoul(text.substr(at + 11)));
            if (!held.contains({port, key})) {
                suspects[{port, key}] += " " + text;
            }
        }
        const auto holds = [&](std::uint32_t port, const std::set<std::string>* among) {
            return std::any_of(held.begin(), held.end(), [&](const PortKey& k) {
                return k.first == port && (among == nullptr || among->contains(k.second));
            });
        };
        std::vector<std::string> faults;
        for (const auto& [where, what] : suspects) {
            const auto& [port, key] = where;
            const bool familyHolds = std::any_of(
                std::begin(kFamilies), std::end(kFamilies),
                [&](const auto& family) { return family.contains(key) && holds(port, &family); });
            if (!familyHolds && (!holds(port, nullptr) || takes(file, where))) {
                faults.push_back("port " + std::to_string(port) + " " + key + ": " + what);
            }
        }
        return faults;
    }
};

// Random states S and T, each of 200 sets the applet took: a file S saved
// loads into a fresh applet and into one in state T alike, and both save
// S's values back and log no refusal, but for the values S held that their
// own setter refuses and what derives from them.
TEST_P(AnyState, ASavedStateLoadsWholeIntoAFreshAndIntoAnotherState) {
    constexpr std::size_t kStates = 20;
    constexpr std::size_t kSets = 200;
    sim::setQuiet(true);
    struct Loud {
        ~Loud() { sim::setQuiet(false); }
    } loud;
    sim::logrelay::setLevel(logger(), 4);
    std::seed_seq seed(GetParam().begin(), GetParam().end());
    std::mt19937 random(seed);
    std::vector<PortKey> keys;
    for (std::size_t s = 0; s < kStates; ++s) {
        SCOPED_TRACE("state " + std::to_string(s));
        start(GetParam());
        if (keys.empty()) {
            keys = numericKeys(saved("fresh.grc"));
            ASSERT_FALSE(keys.empty());
        }
        drive(keys, random, kSets);
        const std::string file = saved("file.grc");
        const auto held = heldValues(file, keys);
        for (const bool fresh : {true, false}) {
            start(GetParam());
            if (!fresh) {
                drive(keys, random, kSets);
            }
            const auto faults = loadAndCompare(file, keys, held);
            EXPECT_EQ(faults, std::vector<std::string>{}) << (fresh ? "fresh" : "another state");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Applets, AnyState, ::testing::ValuesIn(appletNames()),
                         [](const auto& test) { return test.param; });

}  // namespace
}  // namespace qvex::test
