/*
 * Checks Logger's level threshold, its per-thread muting and the thread-id prefix that formatLine
 * adds. Each logger comes from Logger::create, whose second argument is the threshold, and
 * isEnabled lets a level through when it is at or above that threshold, compared as unsigned.
 * Muting through setEnabledForThisThread is checked from a second thread started with std::async,
 * which must still see the logger enabled. formatLine is compared with the id that the test system
 * reports for the same thread.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "TestSystem.h"
#include "platform/Logging.h"

namespace {

using qvex::tools::logging::formatLine;
using qvex::tools::logging::Logger;

// One row: a logger built with `threshold`, asked about `level`, and the answer isEnabled must
// give.
struct ThresholdCase {
    uint32_t threshold;
    uint32_t level;
    bool enabled;
};

class LoggerThreshold : public testing::TestWithParam<ThresholdCase> {};

TEST_P(LoggerThreshold, LevelPassesFromTheThresholdUpUnsigned) {
    const auto logger = Logger::create(1, GetParam().threshold);
    EXPECT_EQ(logger->isEnabled(GetParam().level), GetParam().enabled);
}

// Around threshold 7, levels 4 and 6 fall below it and 7 passes exactly. 0x80000000 passes only
// because levels compare as unsigned. Threshold 0 lets level 0 through.
INSTANTIATE_TEST_SUITE_P(Levels, LoggerThreshold,
                         testing::Values(ThresholdCase{7, 4, false}, ThresholdCase{7, 6, false},
                                         ThresholdCase{7, 7, true},
                                         ThresholdCase{7, 0x80000000u, true},
                                         ThresholdCase{3, 4, true}, ThresholdCase{3, 2, false},
                                         ThresholdCase{0, 0, true}));

TEST(Logger, SetLevelMovesTheThreshold) {
    const auto logger = Logger::create(1, 7);
    logger->setLevel(4);
    EXPECT_TRUE(logger->isEnabled(4));
    EXPECT_FALSE(logger->isEnabled(3));
}

// Blocks until the other thread answers, so the result reflects that thread's own mute state and
// not the caller's.
bool enabledOnOtherThread(const Logger& logger) {
    return std::async(std::launch::async, [&logger] { return logger.isEnabled(4); }).get();
}

TEST(Logger, MutesAndUnmutesOnlyTheCallingThread) {
    // Threshold 0 lets every level through, so only the mute can turn level 4 off.
    const auto logger = Logger::create(1, 0);
    EXPECT_TRUE(logger->setEnabledForThisThread(false));
    EXPECT_FALSE(logger->isEnabled(4));
    EXPECT_TRUE(enabledOnOtherThread(*logger));
    // setEnabledForThisThread returns the state before the call: true on the first mute, false
    // while muted, and true again after the unmute.
    EXPECT_FALSE(logger->setEnabledForThisThread(false));
    EXPECT_FALSE(logger->setEnabledForThisThread(true));
    EXPECT_TRUE(logger->isEnabled(4));
    EXPECT_TRUE(logger->setEnabledForThisThread(true));
}

std::string threadIdFromTheSystem() {
    return std::to_string(qvex::test::system::threadId());
}

TEST(FormatLine, PrefixesTheCallingThreadsId) {
    EXPECT_EQ(formatLine("text"), "thread-id=" + threadIdFromTheSystem() + "|text");
    // The second line is made on another thread, whose id must differ from the caller's.
    const auto [line, id] = std::async(std::launch::async, [] {
                                return std::make_pair(formatLine(""), threadIdFromTheSystem());
                            }).get();
    EXPECT_EQ(line, "thread-id=" + id + "|");
    EXPECT_NE(line, formatLine(""));
}

}  // namespace
